#!/usr/bin/env python3
"""Checks that users are told the exit statuses of app/exit_status.h, no more
and no fewer: check_exit_statuses.py SOURCE_DIR

They are told in --help (its "Exit status:" paragraph, in English as the
template po/tarvelin.pot holds it and in each catalogue of po/LINGUAS), in the
manual page's EXIT STATUS and in the README's table under "Command line".
"""

import re
import sys
from pathlib import Path


def numbers(text):
    return sorted({int(n) for n in re.findall(r"\b\d+\b", text)})


def table(source):
    header = (source / "app/exit_status.h").read_text(encoding="utf-8")
    return sorted({int(n) for n in re.findall(r"inline constexpr int exit\w+ = (\d+);", header)})


def help_paragraphs(source):
    """The help's paragraph of exit statuses, by catalogue."""
    sys.path.insert(0, str(source / "po"))
    from access_keys import entries

    catalogues = [source / "po/tarvelin.pot"]
    for line in (source / "po/LINGUAS").read_text(encoding="utf-8").splitlines():
        if line.strip() and not line.startswith("#"):
            catalogues.append(source / "po" / f"{line.strip()}.po")
    for catalogue in catalogues:
        found = [(english, translation) for english, translation in entries(catalogue).items()
                 if english.startswith("Exit status:")]
        if len(found) != 1:
            yield catalogue.relative_to(source), ""
            continue
        english, translation = found[0]
        yield catalogue.relative_to(source), translation or english


def manual_page(source):
    """The statuses that the EXIT STATUS section's paragraphs (.TP) name."""
    lines = (source / "desktop/tarvelin.1.in").read_text(encoding="utf-8").splitlines()
    start = lines.index(".SH EXIT STATUS") + 1
    end = next((i for i in range(start, len(lines)) if lines[i].startswith(".SH")), len(lines))
    section = lines[start:end]
    return " ".join(section[i + 1] for i in range(len(section) - 1) if section[i] == ".TP")


def readme_table(source):
    """The first column of the tables in the README's section "Command line"."""
    text = (source / "README.md").read_text(encoding="utf-8")
    section = text.split("\n## Command line\n", 1)[1].split("\n## ", 1)[0]
    return " ".join(re.findall(r"^\|\s*(\d+)\s*\|", section, re.MULTILINE))


def main():
    source = Path(sys.argv[1])
    expected = table(source)
    told = [(f"{path}, --help's paragraph \"Exit status:\"", paragraph)
            for path, paragraph in help_paragraphs(source)]
    told.append(("desktop/tarvelin.1.in, EXIT STATUS", manual_page(source)))
    told.append(("README.md, the table under \"Command line\"", readme_table(source)))
    status = 0
    for where, text in told:
        if numbers(text) != expected:
            print(f"{where} lists the statuses {numbers(text)}, app/exit_status.h has {expected}",
                  file=sys.stderr)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
