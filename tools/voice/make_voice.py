#!/usr/bin/env python3
"""Makes the game's speech: one Ogg Vorbis file per line a child hears, and lines.json with
each line's text, length and the time each of its words starts.

The lines come from the scene files (dialogue lines of the trigger points, every label and
prompt), from the lists of lines the code says (game/core/SpokenLines.h) and from the pictures'
names. Speech is festival with the cmu_us_slt_arctic_hts voice (flite when festival is missing);
the encoder gets a fixed stream serial, so a second run writes the same bytes (a test checks it).

    make_voice.py            write assets/voice/
    make_voice.py --check    make everything in a scratch folder and compare; exit 1 on a
                             difference, 77 when festival or oggenc is not installed
"""
import array
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
OUT = os.path.join(ASSETS, "voice")
SPOKEN_LINES = os.path.join(ROOT, "game", "core", "SpokenLines.h")
VOICE = "cmu_us_slt_arctic_hts"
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
    words = re.findall(r"[a-z0-9]+", normalise(text).lower())[:4]
    return "-".join(words or ["line"]) + "-" + line_key(text)[:8] + ".ogg"


def spoken(text):
    return bool(re.search(r"[A-Za-z0-9]", text)) and normalise(text) not in NOT_SPOKEN


def scene_texts():
    """Every dialogue line and label text of every scene and prefab, and every picture named."""
    texts, pictures = set(), set()

    def labels(o):
        out = []
        for c in o.get("components", []):
            if c.get("type") == "Text" and isinstance(c.get("text"), str) and spoken(c["text"]):
                out.append(normalise(c["text"]))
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
                texts.add(c["text"])
            if t == "PositioningEventTrigger" and isinstance(c.get("Dlg"), str):
                texts.add(c["Dlg"])
            if t == "Puzzle" and isinstance(c.get("PictureName"), str):
                texts.add(c["PictureName"])
            if t == "Puzzle" and isinstance(c.get("PictureNames"), list):
                texts.update(n for n in c["PictureNames"] if isinstance(n, str))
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

    for folder in ("scenes", "prefabs"):
        d = os.path.join(ASSETS, folder)
        for name in sorted(os.listdir(d)):
            if not name.endswith(".json") or name == "build.json":
                continue
            with open(os.path.join(d, name), encoding="utf-8") as f:
                data = json.load(f)
            for o in data.get("objects", []) + ([data["object"]] if "object" in data else []):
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


def all_lines():
    texts, pictures = scene_texts()
    lists = code_lines()
    templates = lists.pop("kPictureLines", [])
    for v in lists.values():
        texts.update(v)
    for p in pictures:
        for t in templates:
            texts.add(t.replace("%s", p))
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


def make(out_dir):
    lines = all_lines()
    work = tempfile.mkdtemp(prefix="sd-voice-")
    try:
        engine = "festival" if shutil.which("festival") else "flite"
        starts = synth_festival(lines, work) if engine == "festival" else synth_flite(lines, work)
        os.makedirs(out_dir, exist_ok=True)
        index = {}
        for key in sorted(lines):
            text = lines[key]
            rate, samples = read_wav(os.path.join(work, key + ".wav"))
            peak = max((abs(s) for s in samples), default=0)
            if peak > 0:
                g = PEAK * 32767 / peak
                samples = array.array("h", (int(round(s * g)) for s in samples))
            plain = os.path.join(work, key + "-n.wav")
            write_wav(plain, rate, samples)
            name = file_name(text)
            subprocess.run(["oggenc", "-Q", "--serial", str(int(key[:7], 16)), "-q", "0", "--resample", str(RATE),
                            "-o", os.path.join(out_dir, name), plain], check=True)
            length = len(samples) / rate
            index[key] = {"text": text, "file": name, "length_ms": int(round(length * 1000)),
                          "words": word_times(text, starts.get(key), length)}
        with open(os.path.join(out_dir, "lines.json"), "w", encoding="utf-8") as f:
            json.dump({"voice": VOICE if engine == "festival" else "flite", "lines": index}, f, indent=1,
                      sort_keys=True, ensure_ascii=False)
            f.write("\n")
        # Files of lines no longer said go.
        keep = {v["file"] for v in index.values()} | {"lines.json"}
        for name in os.listdir(out_dir):
            if name not in keep:
                os.remove(os.path.join(out_dir, name))
        return index
    finally:
        shutil.rmtree(work, ignore_errors=True)


def digest(folder):
    d = {}
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        with open(os.path.join(folder, name), "rb") as f:
            d[name] = hashlib.sha256(f.read()).hexdigest()
    return d


def main():
    check = "--check" in sys.argv[1:]
    if not shutil.which("festival") or not shutil.which("oggenc"):
        print("make_voice: festival or oggenc is not installed (./setup.sh installs them); speech not made")
        return 77 if check else 1
    if not check:
        index = make(OUT)
        print("make_voice: %d lines in %s" % (len(index), os.path.relpath(OUT, ROOT)))
        return 0
    scratch = tempfile.mkdtemp(prefix="sd-voice-check-")
    try:
        make(scratch)
        want, have = digest(scratch), digest(OUT)
        bad = sorted(n for n in set(want) | set(have) if want.get(n) != have.get(n))
        for n in bad[:20]:
            print("make_voice: assets/voice/%s %s" % (n, "is missing" if n not in have else
                                                      "is not made any more" if n not in want else "differs"))
        if bad:
            print("make_voice: assets/voice is not what the tool makes: run tools/voice/make_voice.py and commit it")
            return 1
        print("make_voice: assets/voice is current (%d files)" % len(want))
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
