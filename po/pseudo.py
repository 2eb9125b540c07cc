#!/usr/bin/env python3
"""Writes the pseudo-language's catalogue from the template: pseudo.py POT PO.

Each line of each text is bracketed, its letters accented and each word
padded with "~" to about 40 % longer, as a longer language would be, so that a window
shows at once a text that skips the catalogue (it is not bracketed) and one
that does not fit (its end bracket is cut). Placeholders (%s, %1$s, %%) stay
as they are, and so does the letter after "&", the access key.
"""
import math
import sys

ACCENTED = dict(zip(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "åƀçđéƒĝĥîĵķļɱñöþǫŕšţûṽŵẋýžÅƁÇĐÉƑĜĤÎĴĶĻṀÑÖÞǪŔŠŢÛṼŴẊÝŽ"))


def pseudo_line(line):
    if not line:
        return line
    out = []
    i = 0
    while i < len(line):
        c = line[i]
        if c == "%":
            end = i + 1
            while end < len(line) and (line[end].isdigit() or line[end] == "$"):
                end += 1
            out.append(line[i:end + 1])
            i = end + 1
        elif c == "&" and i + 1 < len(line):
            out.append(line[i:i + 2])
            i += 2
        else:
            out.append(ACCENTED.get(c, c))
            i += 1
    # Each word about 40 % longer, so that the text wraps as a language's would.
    words = "".join(out).split(" ")
    return "[" + " ".join(w + "~" * math.ceil(len(w) * 0.4) if w else w for w in words) + "]"


def pseudo(text):
    return "\n".join(pseudo_line(line) for line in text.split("\n"))


ESCAPES = {"n": "\n", "t": "\t", "\"": "\"", "\\": "\\"}


def unquote(literal):
    body = literal.strip()[1:-1]
    out, i = [], 0
    while i < len(body):
        if body[i] == "\\" and i + 1 < len(body):
            out.append(ESCAPES[body[i + 1]])
            i += 2
        else:
            out.append(body[i])
            i += 1
    return "".join(out)


def quote(text):
    escaped = (text.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n")
               .replace("\t", "\\t"))
    return "\"" + escaped + "\""


def messages(pot):
    """The template's msgids, each with its flags."""
    msgid, flags, field = None, [], None
    for line in pot.splitlines() + [""]:
        if line.startswith("#,"):
            flags.append(line)
        elif line.startswith("msgid "):
            msgid, field = unquote(line[6:]), "msgid"
        elif line.startswith("msgstr "):
            field = "msgstr"
        elif line.startswith("\"") and field == "msgid":
            msgid += unquote(line)
        elif not line.strip():
            if msgid:
                yield msgid, flags
            msgid, flags, field = None, [], None


def main():
    pot_path, po_path = sys.argv[1], sys.argv[2]
    with open(pot_path, encoding="utf-8") as f:
        pot = f.read()
    out = ["msgid \"\"", "msgstr \"\"",
           "\"Project-Id-Version: Tarvelin\\n\"",
           "\"PO-Revision-Date: 2026-01-01 00:00+0000\\n\"",
           "\"Last-Translator: po/pseudo.py\\n\"",
           "\"Language-Team: none\\n\"",
           "\"Language: en@pseudo\\n\"",
           "\"MIME-Version: 1.0\\n\"",
           "\"Content-Type: text/plain; charset=UTF-8\\n\"",
           "\"Content-Transfer-Encoding: 8bit\\n\"", ""]
    for msgid, flags in messages(pot):
        out += flags + ["msgid " + quote(msgid), "msgstr " + quote(pseudo(msgid)), ""]
    with open(po_path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
