#!/usr/bin/env python3
"""Checks the access keys of translations: access_keys.py CATALOGUE...

Each text with an access key ("&" before a letter) keeps exactly one, and the
keys of one window differ from each other. A window's texts are listed here by
their English; where a translation lacks one, the English counts.
"""

import re
import sys

WINDOWS = {
    "the welcome window's menu": ["&Settings", "&About"],
    "the font chooser": ["&Font:", "Font st&yle:", "&Size:", "Stri&keout", "&Underline",
                         "Co&lor:"],
}


def entries(path):
    """The catalogue's messages, English to translation."""
    found, field, parts = {}, None, {"msgid": "", "msgstr": ""}
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}

    def unquote(text):
        return re.sub(r"\\(.)", lambda m: escapes[m.group(1)], text.strip()[1:-1])

    with open(path, encoding="utf-8") as po:
        for line in po:
            if line.startswith(("msgid ", "msgstr ")):
                field, rest = line.split(" ", 1)
                if field == "msgid" and parts["msgid"]:
                    found[parts["msgid"]] = parts["msgstr"]
                    parts = {"msgid": "", "msgstr": ""}
                parts[field] = unquote(rest)
            elif line.startswith('"') and field:
                parts[field] += unquote(line)
            elif not line.strip():
                field = None
    found[parts["msgid"]] = parts["msgstr"]
    return found


def keys(text):
    """The letters after each single "&"."""
    return [m.group(1).lower() for m in re.finditer(r"(?<!&)&([^&])", text)]


def main(paths):
    faults = []
    for path in paths:
        translated = entries(path)
        for window, texts in WINDOWS.items():
            seen = {}
            for english in texts:
                text = translated.get(english) or english
                found = keys(text)
                if len(found) != 1:
                    faults.append("%s: %r has %d access keys" % (path, text, len(found)))
                    continue
                if found[0] in seen:
                    faults.append("%s: %r and %r share the key %r in %s"
                                  % (path, seen[found[0]], text, found[0], window))
                seen[found[0]] = text
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
