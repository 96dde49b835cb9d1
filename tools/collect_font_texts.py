#!/usr/bin/env python3
"""Collects every character the game can show from its shipped texts, for the font subset.

  collect_font_texts.py <repository> <output file>

Reads the strings of assets/Localization/*.json and assets/Data/*.json and the string literals of
src/ (C++ escapes decoded), and writes the distinct characters, UTF-8, one line. The file is
rewritten only when its content changes, so the fonts are subset again only when a text changed.
"""
import json
import pathlib
import re
import sys

LITERAL = re.compile(r'(?<![A-Za-z0-9_\'])(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'", "?": "?",
                  "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def decode_literal(body):
    """The text of a C++ string literal's body; \\x bytes are taken as UTF-8."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\" or i + 1 == len(body):
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            m = re.match(r"[0-9A-Fa-f]{1,2}", body[i + 2:])
            if m:
                out.append(int(m.group(0), 16))
                i += 2 + len(m.group(0))
                continue
        elif e in "uU":
            n = 4 if e == "u" else 8
            digits = body[i + 2:i + 2 + n]
            if re.fullmatch(r"[0-9A-Fa-f]{%d}" % n, digits):
                out += chr(int(digits, 16)).encode("utf-8")
                i += 2 + n
                continue
        elif e in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
            continue
        out += SIMPLE_ESCAPES.get(e, e).encode("utf-8")
        i += 2
    return out.decode("utf-8", errors="ignore")


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from json_strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from json_strings(v)


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: collect_font_texts.py <repository> <output file>\n")
        return 2
    root = pathlib.Path(sys.argv[1])
    out = pathlib.Path(sys.argv[2])
    chars = set()
    for folder in ("assets/Localization", "assets/Data"):
        for path in sorted((root / folder).glob("*.json")):
            try:
                data = json.loads(path.read_text(encoding="utf-8"))
            except (OSError, ValueError) as e:
                sys.stderr.write("collect_font_texts: cannot read %s: %s\n" % (path, e))
                return 1
            for s in json_strings(data):
                chars.update(s)
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        text = path.read_text(encoding="utf-8", errors="ignore")
        for m in LITERAL.finditer(text):
            chars.update(decode_literal(m.group(1)))
    text = "".join(sorted(c for c in chars if c.isprintable() and c != "\ufeff")) + "\n"
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
