"""The installer's own texts: its English LangStrings in installer.nsi, for
the translation template, and their translations, for the installer.

  nsis_strings.py pot INSTALLER_NSI OUTPUT
      writes them as a PO template (make-pot.sh joins it to tarvelin.pot);
  nsis_strings.py nsh INSTALLER_NSI OUTPUT LANGUAGE=CATALOGUE.mo...
      writes, for each language, NSIS's own texts in it (MUI_LANGUAGE) and
      the LangStrings translated by its compiled catalogue, English where
      the catalogue has none.

A `; TRANSLATORS:` comment above a LangString goes to the translators. In a
message, $\\" is a quotation mark; $R1, $Greeting and the like are filled in
by the installer, and a translation keeps each of them.
"""

import gettext
import re
import sys

# NSIS's name of each language in po/LINGUAS.
NSIS_LANGUAGES = {
    "ar": "Arabic", "de": "German", "es": "Spanish", "fi": "Finnish", "fr": "French",
    "it": "Italian", "ja": "Japanese", "pl": "Polish", "pt_BR": "PortugueseBR",
    "ru": "Russian", "sv": "Swedish", "zh_CN": "SimpChinese",
}
LANG_STRING = re.compile(r'^LangString (\w+) \$\{LANG_ENGLISH\} "(.*)"$')
PLACEHOLDER = re.compile(r"\$\w+")


def english_strings(nsi):
    """(name, text, translators' comment) of each English LangString."""
    strings, comment = [], []
    with open(nsi, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("; TRANSLATORS:") or (comment and line.startswith(";")):
                comment.append(line[1:].strip())
            elif m := LANG_STRING.match(line):
                strings.append((m[1], m[2].replace('$\\"', '"'), " ".join(comment)))
                comment = []
            else:
                comment = []
    return strings


def po_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def write_pot(nsi, location, output):
    with open(output, "w", encoding="utf-8") as f:
        f.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n')
        for _, text, comment in english_strings(nsi):
            f.write("\n")
            if comment:
                f.write("#. %s\n" % comment)
            f.write("#: %s\nmsgid %s\nmsgstr \"\"\n" % (location, po_string(text)))


def write_nsh(nsi, output, catalogues):
    strings = english_strings(nsi)
    lines = ["; Made by nsis_strings.py from installer.nsi and the translations."]
    for language, mo in catalogues:
        if language not in NSIS_LANGUAGES:
            sys.exit("nsis_strings.py: NSIS's name of the language %s is not known" % language)
        name = NSIS_LANGUAGES[language]
        with open(mo, "rb") as f:
            catalogue = gettext.GNUTranslations(f)
        lines += ["", '!insertmacro MUI_LANGUAGE "%s"' % name]
        for key, text, _ in strings:
            translated = catalogue.gettext(text)
            if sorted(PLACEHOLDER.findall(translated)) != sorted(PLACEHOLDER.findall(text)):
                sys.exit("nsis_strings.py: %s: the translation of %r does not keep its placeholders"
                         % (mo, text))
            if "\n" in translated:
                sys.exit("nsis_strings.py: %s: the translation of %r has a line break" % (mo, text))
            lines.append('LangString %s ${LANG_%s} "%s"' % (key, name.upper(), translated.replace('"', '$\\"')))
    # With a byte order mark, makensis reads it as UTF-8.
    with open(output, "w", encoding="utf-8-sig") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    mode, nsi, output = sys.argv[1:4]
    if mode == "pot":
        write_pot(nsi, nsi, output)
    elif mode == "nsh":
        write_nsh(nsi, output, [arg.split("=", 1) for arg in sys.argv[4:]])
    else:
        sys.exit(__doc__)
