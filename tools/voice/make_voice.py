#!/usr/bin/env python3
"""Makes the game's speech: one Ogg Vorbis file per line a child hears, and lines.json with
each line's text, length and the time each of its words starts.

The lines come from the scene files (dialogue lines of the trigger points, every label and
prompt), from the lists of lines the code says (game/core/SpokenLines.h) and from the pictures'
names. Speech is festival with the cmu_us_slt_arctic_hts voice (flite when festival is missing);
the encoder gets a fixed stream serial, so a second run writes the same bytes (a test checks it).

Every other language with a catalogue (assets/lang/<code>.mo, made by tools/lang) gets the same
lines in its own words in assets/voice/<code>/, spoken by espeak-ng's voice of that language
(Debian has no festival voice for Spanish); its word times come from espeak-ng's word events.

    make_voice.py            write assets/voice/ and assets/voice/<code>/
    make_voice.py --check    make everything in a scratch folder and compare; exit 1 on a
                             difference, 77 when festival, espeak-ng or oggenc is not installed
"""
import array
import ctypes
import gettext
import hashlib
import json
import multiprocessing
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import wave

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
sys.path.insert(0, os.path.join(ROOT, "tools", "lang"))
import make_catalogue  # noqa: E402  (the scene files' walk)
OUT = os.path.join(ASSETS, "voice")
SPOKEN_LINES = os.path.join(ROOT, "game", "core", "SpokenLines.h")
VOICE = "cmu_us_slt_arctic_hts"
LANG = os.path.join(ASSETS, "lang")
# espeak-ng's voice per language, and its speed in words a minute (its own default is 175: a
# child of five follows a slower one).
ESPEAK_VOICES = {"es": "es"}
ESPEAK_RATE = 140
# espeak-ng's voice has little above 8 kHz: stored at 16 kHz it is the same to the ear and a
# fifth smaller, which the web page's download needs.
ESPEAK_STORED_RATE = 16000
RATE = 22050
PEAK = 0.7

# Texts drawn with letters that are symbols, not words; and the objective label's placeholder.
NOT_SPOKEN = {"O", "II", "X", "?", "--"}

# How a few written words are said: the texts keep their spelling, the voice says these.
SAY_AS = {
    "Baloon": "Balloon",
    "Its Your Turn": "It's your turn",
    "Freeze All Your Friend": "Freeze all your friends",
    "Coninue": "Continue",
    "Porvide": "Provide",
    "II": "pause",
}


def normalise(text):
    """The line as the game looks it up: runs of white space are one space, no space at the ends."""
    return " ".join(text.split())


def line_key(text):
    """FNV-1a 64 of the normalised UTF-8 text, 16 hex digits; the game computes the same."""
    h = 0xcbf29ce484222325
    for b in normalise(text).encode("utf-8"):
        h ^= b
        h = (h * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def file_name(text):
    plain = "".join(c for c in unicodedata.normalize("NFKD", normalise(text).lower()) if not unicodedata.combining(c))
    words = re.findall(r"[a-z0-9]+", plain)[:4]
    return "-".join(words or ["line"]) + "-" + line_key(text)[:8] + ".ogg"


def spoken(text):
    return bool(re.search(r"[A-Za-z0-9]", text)) and normalise(text) not in NOT_SPOKEN


class English:
    """The game's own language: every text as it is written."""
    code = "en"

    def text(self, t):
        return t

    def picture_line(self, templ, picture):
        return templ.replace("%s", picture)


class Translated:
    """A language of the catalogues, read from the .mo file the game reads; the game's
    Language::Tr and Language::PictureLine do the same."""

    def __init__(self, code):
        self.code = code
        with open(os.path.join(LANG, code + ".mo"), "rb") as f:
            self.mo = gettext.GNUTranslations(f)

    def find(self, t, context=None):
        """The translation, or None when the catalogue has none (the empty text is the header)."""
        if not t:
            return None
        return self.mo._catalog.get((context + "\x04" + t) if context else t)

    def text(self, t):
        got = self.find(t)
        return t if got is None else got

    def picture_line(self, templ, picture):
        line = self.find(templ)
        if line is None:
            return templ.replace("%s", picture)
        name = self.find(picture) if templ == "%s" else (self.find(picture, "the picture") or self.find(picture))
        name = name or picture
        out, at = "", 0
        while True:
            i = line.find("%s", at)
            if i < 0:
                return out + line[at:]
            out += line[at:i]
            # A name that begins a sentence ("¡%s!") begins with a capital.
            before = out.rstrip(" ")
            starts = templ != "%s" and (before == "" or before[-1] in "¡¿")
            out += capital(name) if starts else name
            at = i + 2


def capital(s):
    """The first letter in capitals: a-z and the Latin-1 letters à-þ (the game does the same)."""
    if not s:
        return s
    c = ord(s[0])
    if ord("a") <= c <= ord("z") or (0xE0 <= c <= 0xFE and c != 0xF7):
        return chr(c - 0x20) + s[1:]
    return s


def languages():
    """English, then every language with a catalogue."""
    out = [English()]
    if os.path.isdir(LANG):
        out += [Translated(n[:-3]) for n in sorted(os.listdir(LANG)) if n.endswith(".mo")]
    return out


def scene_texts(tr=English()):
    """Every dialogue line and label text of every scene and prefab, and every picture named."""
    texts, pictures = set(), set()

    def labels(o):
        out = []
        for c in o.get("components", []):
            if c.get("type") == "Text" and isinstance(c.get("text"), str) and spoken(tr.text(c["text"])):
                out.append(normalise(tr.text(c["text"])))
        for ch in o.get("children", []):
            out += labels(ch)
        return out

    def walk(o):
        if o.get("tag") == "GrownUps":
            return  # the gate and the progress view are for grown-ups and never spoken
        # A held button says the words of its labels, in order.
        # Words first, then numbers ("Day 3").
        if any(c.get("type") == "Button" for c in o.get("components", [])) and labels(o):
            ls = labels(o)
            texts.add(" ".join([w for w in ls if not w.isdigit()] + [w for w in ls if w.isdigit()]))
        for c in o.get("components", []):
            t = c.get("type")
            if t == "Text" and isinstance(c.get("text"), str):
                texts.add(tr.text(c["text"]))
            if t == "PositioningEventTrigger" and isinstance(c.get("Dlg"), str):
                texts.add(tr.text(c["Dlg"]))
            if t == "Puzzle" and isinstance(c.get("PictureName"), str):
                texts.add(tr.text(c["PictureName"]))
            if t == "SpokenName":
                # What a button with no word says when held, and a switch in each of its states.
                texts.update(tr.text(n) for n in [c.get("text")] + list(c.get("names", [])) if isinstance(n, str))
            if t == "Puzzle" and isinstance(c.get("PictureNames"), list):
                texts.update(tr.text(n) for n in c["PictureNames"] if isinstance(n, str))
            walk_values(c)
        for ch in o.get("children", []):
            walk(ch)

    def walk_values(v):
        if isinstance(v, dict):
            for x in v.values():
                walk_values(x)
        elif isinstance(v, list):
            for x in v:
                walk_values(x)
        elif isinstance(v, str) and v.startswith("pics/"):
            pictures.add(v[len("pics/"):])

    for _, o in make_catalogue.scene_roots(ASSETS):
        walk(o)
    for name in os.listdir(os.path.join(ASSETS, "pictures", "pics")):
        if name.endswith(".png"):
            pictures.add(name[:-4])
    return texts, pictures


def code_lines():
    """The string literals of the k...Lines lists; kPictureLines holds the per-picture ones."""
    with open(SPOKEN_LINES, encoding="utf-8") as f:
        src = f.read()
    lists = {}
    for m in re.finditer(r"inline constexpr const char\* (k\w+Lines)\[\] = \{(.*?)\};", src, re.S):
        lists[m.group(1)] = [json.loads('"' + s + '"') for s in re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(2))]
    return lists


def all_lines(tr=English()):
    texts, pictures = scene_texts(tr)
    lists = code_lines()
    templates = lists.pop("kPictureLines", [])
    for v in lists.values():
        texts.update(tr.text(t) for t in v)
    for p in pictures:
        for t in templates:
            texts.add(tr.picture_line(t, p))
    by_key = {}
    for t in texts:
        if spoken(t):
            by_key[line_key(t)] = normalise(t)
    return by_key


def say_as(text):
    for a, b in SAY_AS.items():
        text = re.sub(r"\b" + re.escape(a) + r"\b", b, text)
    return text


def scheme_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


FESTIVAL_HELPERS = """
(define (sd_leaves it)
  (if (item.daughters it) (apply append (mapcar sd_leaves (item.daughters it))) (list it)))
(define (sd_start tk)
  (let ((best -1))
    (mapcar (lambda (lf)
       (if (and (< best 0) (item.relation lf 'SylStructure))
           (set! best (item.feat lf "R:SylStructure.daughter1.daughter1.segment_start"))))
     (sd_leaves tk))
    best))
(define (sd_line key text wav)
  (let ((utt (SynthText text)) (tk nil))
    (format t "L\\t%s\\n" key)
    (set! tk (utt.relation.first utt 'Token))
    (while tk
      (format t "T\\t%s\\t%f\\n" (item.name tk) (sd_start tk))
      (set! tk (item.next tk)))
    (utt.save.wave utt wav 'riff)))
"""


def synth_festival(lines, work):
    """lines: key -> text. Writes work/<key>.wav; returns key -> [token start seconds]."""
    script = os.path.join(work, "lines.scm")
    with open(script, "w", encoding="utf-8") as f:
        f.write("(voice_%s)\n" % VOICE)
        f.write(FESTIVAL_HELPERS)
        for key in sorted(lines):
            f.write("(sd_line %s %s %s)\n" % (scheme_string(key), scheme_string(say_as(lines[key])),
                                               scheme_string(os.path.join(work, key + ".wav"))))
    out = subprocess.run(["festival", "-b", script], check=True, capture_output=True, text=True).stdout
    starts, key = {}, None
    for row in out.splitlines():
        parts = row.split("\t")
        if parts[0] == "L":
            key = parts[1]
            starts[key] = []
        elif parts[0] == "T" and key:
            starts[key].append(float(parts[2]))
    return starts


def synth_flite(lines, work):
    starts = {}
    for key, text in lines.items():
        subprocess.run(["flite", "-t", say_as(text), "-o", os.path.join(work, key + ".wav")], check=True)
        starts[key] = None  # flite gives no word times: spread the words by their letters
    return starts


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2 and w.getnchannels() == 1
        rate = w.getframerate()
        samples = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    return rate, samples


def write_wav(path, rate, samples):
    if sys.byteorder == "big":
        samples = array.array("h", samples)
        samples.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(samples.tobytes())


def word_times(text, token_starts, length):
    """Start time of every white-space word of the text, non-decreasing, in milliseconds."""
    words = normalise(text).split(" ")
    times = None
    if token_starts is not None and len(token_starts) == len(words):
        times, last = [], 0.0
        for s in token_starts:
            # A word with no sound of its own (a dash) starts where the one before it did.
            if s <= last and times:
                s = last
            times.append(max(0.0, s))
            last = times[-1]
    if times is None:
        total = sum(len(w) for w in words) or 1
        times, at = [], 0.05
        for w in words:
            times.append(at)
            at += (length - 0.1) * len(w) / total
    return [[w, int(round(t * 1000))] for w, t in zip(words, times)]


class EspeakEvent(ctypes.Structure):
    # espeak_EVENT of speak_lib.h
    _fields_ = [("type", ctypes.c_int), ("unique_identifier", ctypes.c_uint), ("text_position", ctypes.c_int),
                ("length", ctypes.c_int), ("audio_position", ctypes.c_int), ("sample", ctypes.c_int),
                ("user_data", ctypes.c_void_p), ("id", ctypes.c_char * 8)]


def espeak_library():
    try:
        return ctypes.CDLL("libespeak-ng.so.1")
    except OSError:
        return None


def espeak_line(job):
    """One line in a fresh process: espeak-ng's output depends on what it said before, so each
    line starts from the same state and a change to one line leaves the others' speech alone.
    Writes work/<key>.wav; returns (key, [word start seconds] or None)."""
    key, line, work, code = job
    lib = espeak_library()
    rate = lib.espeak_Initialize(2, 0, None, 0)  # AUDIO_OUTPUT_SYNCHRONOUS
    if rate <= 0 or lib.espeak_SetVoiceByName(ESPEAK_VOICES.get(code, code).encode()) != 0:
        raise SystemExit("make_voice: espeak-ng has no voice for '%s'" % code)
    lib.espeak_SetParameter(1, ESPEAK_RATE, 0)  # espeakRATE
    samples, events = array.array("h"), []
    callback_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(ctypes.c_short), ctypes.c_int, ctypes.POINTER(EspeakEvent))

    def heard(wav, n, ev):
        if wav and n > 0:
            samples.extend(ctypes.cast(wav, ctypes.POINTER(ctypes.c_short * n)).contents)
        i = 0
        while ev[i].type != 0:  # espeakEVENT_LIST_TERMINATED
            if ev[i].type == 1:  # espeakEVENT_WORD: 1-based character position, milliseconds
                events.append((ev[i].text_position - 1, ev[i].audio_position / 1000.0))
            i += 1
        return 0

    callback = callback_type(heard)
    lib.espeak_SetSynthCallback(callback)
    text = say_as(line)
    # Words that are only symbols ("▶", "☀️") are not said: espeak-ng would name them. Each of
    # their characters becomes a space, so the word events keep their positions.
    said = " ".join(w if re.search(r"\w", w) else " " * len(w) for w in text.split(" "))
    data = said.encode("utf-8")
    lib.espeak_Synth(data, len(data) + 1, 0, 1, 0, 1, None, None)  # POS_CHARACTER, espeakCHARS_UTF8
    lib.espeak_Synchronize()
    write_wav(os.path.join(work, key + ".wav"), rate, samples)
    # Each white-space word starts with the first word event inside it.
    spans, at = [], 0
    for w in text.split(" "):
        spans.append((at, at + len(w)))
        at += len(w) + 1
    times = []
    for b, e in spans:
        t = next((s for p, s in events if b <= p < e), None)
        times.append(t if t is not None else (times[-1] if times else 0.0))
    return key, times if len(spans) == len(normalise(line).split(" ")) else None


def synth_espeak(lines, work, code):
    """espeak-ng through its library (a build-time tool only: the game never links it), for the
    word events that say where each word starts. Returns key -> [word start seconds]."""
    jobs = [(key, lines[key], work, code) for key in sorted(lines)]
    with multiprocessing.get_context("fork").Pool(processes=min(4, os.cpu_count() or 1), maxtasksperchild=1) as pool:
        return dict(pool.map(espeak_line, jobs, chunksize=1))


def write_index(path, voice, index):
    """lines.json, one spoken line to a line of the file and no indentation: the game reads it as
    a scene starts, and the indented file took it three times as long."""
    def compact(value):
        return json.dumps(value, sort_keys=True, ensure_ascii=False, separators=(",", ":"))
    with open(path, "w", encoding="utf-8") as f:
        f.write('{"voice":%s,"lines":{\n' % compact(voice))
        f.write(",\n".join("%s:%s" % (compact(key), compact(index[key])) for key in sorted(index)))
        f.write("\n}}\n")


def make(out_dir, tr=English()):
    lines = all_lines(tr)
    work = tempfile.mkdtemp(prefix="sd-voice-")
    try:
        if tr.code == "en":
            engine = "festival" if shutil.which("festival") else "flite"
            starts = synth_festival(lines, work) if engine == "festival" else synth_flite(lines, work)
            voice = VOICE if engine == "festival" else "flite"
        else:
            starts = synth_espeak(lines, work, tr.code)
            voice = "espeak-ng " + ESPEAK_VOICES.get(tr.code, tr.code)
        os.makedirs(out_dir, exist_ok=True)
        index = {}
        said = {}  # lines said alike ("Balloon", "Baloon") share one file
        for key in sorted(lines):
            text = lines[key]
            if say_as(text) in said:
                first = index[said[say_as(text)]]
                index[key] = dict(first, text=text, words=word_times(text, starts.get(key), first["length_ms"] / 1000))
                continue
            said[say_as(text)] = key
            rate, samples = read_wav(os.path.join(work, key + ".wav"))
            peak = max((abs(s) for s in samples), default=0)
            if peak > 0:
                g = PEAK * 32767 / peak
                samples = array.array("h", (int(round(s * g)) for s in samples))
            plain = os.path.join(work, key + "-n.wav")
            write_wav(plain, rate, samples)
            name = file_name(text)
            stored = RATE if tr.code == "en" else ESPEAK_STORED_RATE
            subprocess.run(["oggenc", "-Q", "--serial", str(int(key[:7], 16)), "-q", "0", "--resample", str(stored),
                            "-o", os.path.join(out_dir, name), plain], check=True)
            length = len(samples) / rate
            index[key] = {"text": text, "file": name, "length_ms": int(round(length * 1000)),
                          "words": word_times(text, starts.get(key), length)}
        write_index(os.path.join(out_dir, "lines.json"), voice, index)
        # Files of lines no longer said go (the folders of the other languages stay).
        keep = {v["file"] for v in index.values()} | {"lines.json"}
        for name in os.listdir(out_dir):
            if name not in keep and os.path.isfile(os.path.join(out_dir, name)):
                os.remove(os.path.join(out_dir, name))
        return index
    finally:
        shutil.rmtree(work, ignore_errors=True)


def out_dir(root, tr):
    return root if tr.code == "en" else os.path.join(root, tr.code)


def digest(folder):
    d = {}
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not os.path.isfile(os.path.join(folder, name)):
            continue
        with open(os.path.join(folder, name), "rb") as f:
            d[name] = hashlib.sha256(f.read()).hexdigest()
    return d


def main():
    check = "--check" in sys.argv[1:]
    if not shutil.which("festival") or not shutil.which("oggenc"):
        print("make_voice: festival or oggenc is not installed (./setup.sh installs them); speech not made")
        return 77 if check else 1
    langs = languages()
    if len(langs) > 1 and not espeak_library():
        print("make_voice: espeak-ng is not installed (./setup.sh installs it); speech not made")
        return 77 if check else 1
    if not check:
        for tr in langs:
            index = make(out_dir(OUT, tr), tr)
            print("make_voice: %d lines in %s" % (len(index), os.path.relpath(out_dir(OUT, tr), ROOT)))
        return 0
    scratch = tempfile.mkdtemp(prefix="sd-voice-check-")
    try:
        bad_any = False
        for tr in langs:
            mine, theirs = out_dir(scratch, tr), out_dir(OUT, tr)
            make(mine, tr)
            want, have = digest(mine), digest(theirs)
            bad = sorted(n for n in set(want) | set(have) if want.get(n) != have.get(n))
            folder = os.path.relpath(theirs, ROOT)
            for n in bad[:20]:
                print("make_voice: %s/%s %s" % (folder, n, "is missing" if n not in have else
                                                "is not made any more" if n not in want else "differs"))
            if bad:
                print("make_voice: %s is not what the tool makes: run tools/voice/make_voice.py and commit it" % folder)
                bad_any = True
            else:
                print("make_voice: %s is current (%d files)" % (folder, len(want)))
        return 1 if bad_any else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
