#!/usr/bin/env python3
"""Makes the game's text catalogues: po/schoolday.pot with every text a child (or a grown-up) sees
or hears, and assets/lang/<code>.mo compiled by msgfmt from each po/<code>.po.

English is the game's own language and each text is its own msgid, so the scenes and the code
stay in English and need no keys. The texts come from the scene and prefab files as the
generators write them (labels, dialogue lines, puzzle and quiz names, dropdown choices), from the
game's code (literals given to SetText, Language::Tr, Language::Format, Language::PictureLine or
marked with CatalogueText, the constants given to SetText, the lists of game/core/SpokenLines.h
and every k...Words list) and from the pictures' names, each also in the context "the picture" (its name with its article, for the lines about a
picture: "Find the %s!" becomes "¡Busca %s!" with "el gato").

    make_catalogue.py            write po/schoolday.pot and assets/lang/*.mo; list what a .po lacks
    make_catalogue.py --check    make both in a scratch folder and compare with the committed
                                 ones; exit 1 on a difference, 77 when msgfmt is not installed
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import json

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
PO = os.path.join(ROOT, "po")
POT = os.path.join(PO, "schoolday.pot")
LANG = os.path.join(ASSETS, "lang")
GAME = os.path.join(ROOT, "game")
PICTURE_CONTEXT = "the picture"
# Optional: more names the name quiz accepts for a picture, separated by commas ("bici").
OTHER_NAMES_CONTEXT = "another name"


def shown(text):
    """A text worth translating: it has a letter (symbols and numbers are the same everywhere)."""
    return isinstance(text, str) and re.search(r"[^\W\d_]", text) is not None and text.strip() not in ("O", "II", "X")


def c_string(body):
    """The value of a C++ string literal's body (the escapes the game's code uses)."""
    out, i = bytearray(), 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        n = body[i + 1]
        if n in "nt\"\\'":
            out += {"n": b"\n", "t": b"\t", '"': b'"', "\\": b"\\", "'": b"'"}[n]
            i += 2
        elif n == "x":
            m = re.match(r"[0-9A-Fa-f]{1,2}", body[i + 2:])
            out.append(int(m.group(0), 16))
            i += 2 + len(m.group(0))
        elif n in "uU":
            k = 4 if n == "u" else 8
            out += chr(int(body[i + 2:i + 2 + k], 16)).encode("utf-8")
            i += 2 + k
        else:
            raise ValueError("escape \\%s in %r" % (n, body))
    return out.decode("utf-8")


LITERAL = r'"((?:[^"\\]|\\.)*)"'


def scene_roots(assets):
    """(file, root object) of every scene and prefab file, in name order: "assets/scenes/x.json"."""
    for folder in ("scenes", "prefabs"):
        d = os.path.join(assets, folder)
        for name in sorted(os.listdir(d)):
            if not name.endswith(".json") or name == "build.json":
                continue
            with open(os.path.join(d, name), encoding="utf-8") as f:
                data = json.load(f)
            for o in data.get("objects", []) + ([data["object"]] if "object" in data else []):
                yield "assets/%s/%s" % (folder, name), o


def scene_texts(add):
    def walk(o, where):
        for c in o.get("components", []):
            t = c.get("type")
            if t == "Text":
                add(c.get("text"), where)
            elif t == "PositioningEventTrigger":
                add(c.get("Dlg"), where)
            elif t == "Puzzle":
                add(c.get("PictureName"), where)
                for x in c.get("PictureNames", []):
                    add(x, where)
            elif t == "Dropdown":
                for x in c.get("options", []):
                    add(x, where)
            elif t == "NamePictureQuiz":
                for q in c.get("AllQuestions", []):
                    add(q.get("Name"), where)
                    add(q.get("Name1"), where)
            elif t == "Testing":
                for x in c.get("Questions", []):
                    add(x, where)
            elif t == "SpokenName":
                for x in [c.get("text")] + list(c.get("names", [])):
                    add(x, where)
        for ch in o.get("children", []):
            walk(ch, where)

    for where, o in scene_roots(ASSETS):
        walk(o, where)


def code_texts(add):
    sources = []
    for base, _, files in os.walk(GAME):
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                path = os.path.join(base, name)
                with open(path, encoding="utf-8") as f:
                    sources.append((os.path.relpath(path, ROOT), f.read()))
    sources.sort()
    constants, used = {}, set()
    for where, src in sources:
        for m in re.finditer(r"(?:SetText|Language::Tr|Language::Format|Language::PictureLine|CatalogueText)\(\s*" + LITERAL, src):
            add(c_string(m.group(1)), where)
        for m in re.finditer(r"constexpr const char\* (k\w+) = " + LITERAL + ";", src):
            constants.setdefault(m.group(1), (c_string(m.group(2)), where))
        for m in re.finditer(r"(?:SetText\(|SetLabel\([^,()]*,)\s*(?:\w+::)?(k\w+)\)", src):
            used.add(m.group(1))
        for m in re.finditer(r"const char\* (k\w+(?:Lines|Words))\[\] = \{(.*?)\};", src, re.S):
            for s in re.findall(LITERAL, m.group(2)):
                add(c_string(s), where)
    for k in sorted(used):
        if k in constants:
            add(*constants[k])


def pictures():
    names = set()
    d = os.path.join(ASSETS, "pictures", "pics")
    for name in os.listdir(d):
        if name.endswith(".png"):
            names.add(name[:-4])
    return sorted(names)


def extract():
    """msgid -> sorted list of the files it comes from; and the pictures' names."""
    found = {}

    def add(text, where):
        if shown(text):
            found.setdefault(text, set()).add(where)

    scene_texts(add)
    code_texts(add)
    pics = pictures()
    for p in pics:
        add(p, "assets/pictures/pics")
    return {k: sorted(v) for k, v in found.items()}, pics


def po_string(s):
    s = s.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    if "\n" in s.rstrip("\n"):
        parts = s.split("\n")
        lines = [p + "\\n" for p in parts[:-1]] + ([parts[-1]] if parts[-1] else [])
        return '""\n' + "\n".join('"%s"' % l for l in lines)
    return '"%s"' % s.replace("\n", "\\n")


def write_pot(path):
    texts, pics = extract()
    with open(path, "w", encoding="utf-8") as f:
        f.write('# The texts of School Day. Made by tools/lang/make_catalogue.py: do not edit.\n')
        f.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n"Content-Transfer-Encoding: 8bit\\n"\n')
        for text in sorted(texts):
            f.write("\n#: %s\n" % " ".join(texts[text]))
            if "%" in text:
                f.write("#, no-c-format\n")
            f.write("msgid %s\nmsgstr \"\"\n" % po_string(text))
        for p in pics:
            f.write("\n#. the picture's name with its article, for the lines about it\n")
            f.write("msgctxt %s\nmsgid %s\nmsgstr \"\"\n" % (po_string(PICTURE_CONTEXT), po_string(p)))
            f.write("\n#. optional: more names the name quiz accepts, separated by commas\n")
            f.write("msgctxt %s\nmsgid %s\nmsgstr \"\"\n" % (po_string(OTHER_NAMES_CONTEXT), po_string(p)))
    return texts, pics


def read_po(path):
    """(context, msgid) -> msgstr of a .po file (the parts the game uses)."""
    entries, cur, field = {}, {}, None

    def flush():
        if "msgid" in cur:
            entries[(cur.get("msgctxt"), cur["msgid"])] = cur.get("msgstr", "")
        cur.clear()

    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#"):
                if not line:
                    flush()
                continue
            m = re.match(r'(msgctxt|msgid|msgstr)\s+(".*")$', line)
            if m:
                if m.group(1) in ("msgctxt",) or (m.group(1) == "msgid" and "msgid" in cur):
                    flush()
                field = m.group(1)
                cur[field] = json.loads(m.group(2))
            elif line.startswith('"') and field:
                cur[field] += json.loads(line)
    flush()
    return entries


def languages():
    return sorted(n[:-3] for n in os.listdir(PO) if n.endswith(".po"))


def compile_all(lang_dir):
    os.makedirs(lang_dir, exist_ok=True)
    for code in languages():
        subprocess.run(["msgfmt", "--check-format", "-o", os.path.join(lang_dir, code + ".mo"),
                        os.path.join(PO, code + ".po")], check=True)


def missing(texts, pics):
    """What each .po lacks: (code, context, msgid)."""
    out = []
    for code in languages():
        have = read_po(os.path.join(PO, code + ".po"))
        for t in sorted(texts):
            if not have.get((None, t)):
                out.append((code, None, t))
        for p in pics:
            if not have.get((PICTURE_CONTEXT, p)):
                out.append((code, PICTURE_CONTEXT, p))
    return out


def same_files(a, b):
    names = sorted(set(os.listdir(a)) | set(os.listdir(b)))
    bad = []
    for n in names:
        pa, pb = os.path.join(a, n), os.path.join(b, n)
        if not (os.path.isfile(pa) and os.path.isfile(pb)) or open(pa, "rb").read() != open(pb, "rb").read():
            bad.append(n)
    return bad


def main():
    check = "--check" in sys.argv[1:]
    if not shutil.which("msgfmt"):
        print("make_catalogue: msgfmt is not installed (./setup.sh installs gettext); catalogues not made")
        return 77 if check else 1
    if not check:
        texts, pics = write_pot(POT)
        compile_all(LANG)
        gaps = missing(texts, pics)
        for code, ctx, t in gaps[:40]:
            print("make_catalogue: po/%s.po has no translation of %s%r" % (code, "(%s) " % ctx if ctx else "", t))
        print("make_catalogue: %d texts and %d pictures in %s; %s" % (len(texts), len(pics), os.path.relpath(POT, ROOT),
              ", ".join("assets/lang/%s.mo" % c for c in languages())))
        return 0
    scratch = tempfile.mkdtemp(prefix="sd-lang-check-")
    try:
        write_pot(os.path.join(scratch, "schoolday.pot"))
        compile_all(os.path.join(scratch, "lang"))
        bad = []
        if open(os.path.join(scratch, "schoolday.pot"), "rb").read() != open(POT, "rb").read() if os.path.exists(POT) else True:
            bad.append("po/schoolday.pot")
        bad += ["assets/lang/" + n for n in same_files(os.path.join(scratch, "lang"), LANG if os.path.isdir(LANG) else scratch + "/none")]
        for n in bad:
            print("make_catalogue: %s is not what the tool makes" % n)
        if bad:
            print("make_catalogue: run tools/lang/make_catalogue.py and commit the result")
            return 1
        print("make_catalogue: po/schoolday.pot and assets/lang are current")
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
