"""Takes the screenshots in docs/ of the real program under a virtual X display.

Usage: screenshots.py PROGRAM DOCS_DIR [NAME_PREFIX]
  e.g. screenshots.py build/windows-x64/app/tarvelin.exe docs windows-
"""

import os
import sys

from harness import Desktop


def main(program, docs, prefix=""):
    s = Desktop(program)
    try:
        w = s.start()
        s.screenshot(w, os.path.join(docs, prefix + "welcome.png"))
        s.key(w, "alt+s")
        d = s.wait_for_title("Settings")
        s.type(d, "Good morning!")
        s.key(d, "Return")
        s.type(d, "Have a splendid day.")
        s.key(d, "Tab")
        s.type(d, "Hello")
        s.screenshot(d, os.path.join(docs, prefix + "settings.png"))
        s.key(d, "Tab", "Tab", "Tab", "space")  # Font
        f = s.wait_for_title("Font")
        s.screenshot(f, os.path.join(docs, prefix + "font-chooser.png"))
        s.key(f, "Escape")
        s.key(d, "shift+Tab", "shift+Tab", "space")  # OK
        s.wait_for_settings_file()
        s.proc.kill()
        s.proc.wait()

        # The saved message and title in another font and colour. (Written
        # whole: the saved message holds a line break, CR LF on Windows.)
        s.write_settings(['"Good morning!\nHave a splendid day."', '"Hello"', '"DejaVu Serif"',
                          "20", "#FALSE#", "#TRUE#", "#FALSE#", "#FALSE#", str(0x8B0000),
                          "#FALSE#", '""', "#FALSE#", '"10"'])
        w = s.start()
        s.screenshot(w, os.path.join(docs, prefix + "welcome-saved.png"))
        s.key(w, "alt+a")
        a = s.wait_for_title("Tarvelin")
        s.screenshot(a, os.path.join(docs, prefix + "about.png"))
    finally:
        s.close()


if __name__ == "__main__":
    main(*sys.argv[1:4])
