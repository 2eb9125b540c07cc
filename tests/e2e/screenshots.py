"""Takes the screenshots in docs/ of the real program under a virtual X display.

Usage: screenshots.py PROGRAM DOCS_DIR
"""

import os
import sys

from harness import Desktop


def main(program, docs):
    s = Desktop(program)
    try:
        w = s.start()
        s.screenshot(w, os.path.join(docs, "welcome.png"))
        s.key(w, "alt+s")
        d = s.wait_for_title("Settings")
        s.type(d, "Good morning!")
        s.key(d, "Return")
        s.type(d, "Have a splendid day.")
        s.key(d, "Tab")
        s.type(d, "Hello")
        s.screenshot(d, os.path.join(docs, "settings.png"))
        s.key(d, "Tab", "Tab", "Tab", "space")  # Font
        f = s.wait_for_title("Font")
        s.screenshot(f, os.path.join(docs, "font-chooser.png"))
        s.key(f, "Escape")
        s.key(d, "shift+Tab", "shift+Tab", "space")  # OK
        s.proc.kill()
        s.proc.wait()

        with open(s.settings_file, "rb") as f:
            saved = f.read().decode().split("\r\n")
        saved[2:9] = ['"DejaVu Serif"', "20", "#FALSE#", "#TRUE#", "#FALSE#", "#FALSE#", str(0x8B0000)]
        s.write_settings(saved[:13])
        w = s.start()
        s.screenshot(w, os.path.join(docs, "welcome-saved.png"))
        s.key(w, "alt+a")
        a = s.wait_for_title("Tarvelin")
        s.screenshot(a, os.path.join(docs, "about.png"))
    finally:
        s.close()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
