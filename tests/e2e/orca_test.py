"""A real screen reader: Orca beside the real program under a virtual X
display, on the accessibility bus of a D-Bus session of the test's own. What
Orca speaks is read from its debug log (its lines "SPEECH OUTPUT: '...'"):
it needs no sound device. The program is not told to make its accessibility
interfaces: it makes them because a screen reader runs.

Usage: dbus-run-session -- /usr/bin/python3 orca_test.py PROGRAM [unittest names...]
with TARVELIN_VERSION set to the program's version.
"""

import os
import re
import subprocess
import sys
import time

import e2e_test
import harness
from e2e_test import E2ETest, settings_lines

VERSION = os.environ["TARVELIN_VERSION"]
# One utterance of the log: its text up to the quote that ends the line (then
# the voice's settings); the text may run over several lines.
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*(?:\{[^\n]*\})?\n", re.S)


def words(text):
    """A text as heard: its words, with what ends a sentence left out."""
    return " ".join(text.split()).rstrip(".")


class Orca:
    """Orca on the desktop's display, speaking in English whatever the
    program's language, so that what it adds (a window's kind, a control's)
    reads the same in every test."""

    def __init__(self, desktop):
        self.log = os.path.join(desktop.folder, "orca.log")
        data = os.path.join(desktop.folder, "orca-data")
        os.makedirs(os.path.join(data, "orca"))
        # Orca runs its user's customizations at its start: there, its log is
        # written line by line, for the test to read while Orca runs.
        with open(os.path.join(data, "orca", "orca-customizations.py"), "w") as f:
            f.write("import orca.debug\n"
                    "if orca.debug.debugFile:\n"
                    "    orca.debug.debugFile.reconfigure(line_buffering=True)\n")
        env = dict(desktop.env, LANG="C.UTF-8", LC_ALL="C.UTF-8", XDG_DATA_HOME=data)
        env.pop("LANGUAGE", None)
        self.proc = subprocess.Popen(["orca", "--debug-file=" + self.log], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.heard = 0  # utterances already heard by the test
        self.hear("Screen reader on", timeout=30)

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()

    def utterances(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                return [words(u) for u in UTTERANCE.findall(f.read())]
        except FileNotFoundError:
            return []

    def hear(self, *parts, timeout=20):
        """Waits for an utterance, after those heard before, that says each
        part in turn, and gives it; what came between is passed over (keys
        echoed, the window the focus left)."""
        wanted = [words(p) for p in parts]
        deadline = time.monotonic() + timeout * harness.PATIENCE
        while True:
            spoken = self.utterances()
            for i in range(self.heard, len(spoken)):
                if says(spoken[i], wanted):
                    self.heard = i + 1
                    return spoken[i]
            if time.monotonic() > deadline:
                raise AssertionError("Orca did not say %r; it said %r"
                                     % (" … ".join(wanted), spoken[self.heard:]))
            time.sleep(0.1)


def says(utterance, parts):
    at = 0
    for part in parts:
        found = utterance.find(part, at)
        if found < 0:
            return False
        at = found + len(part)
    return True


class ScreenReaderTest(E2ETest):
    def setUp(self):
        super().setUp()
        self.orca = Orca(self.s)
        self.addCleanup(self.orca.close)

    def hear_message(self, title, *lines):
        """A window that presents a message, as Orca speaks a message box: its
        title, then its text (these lines of it, in one utterance), then the
        focused button."""
        self.orca.hear("alert " + title)
        self.orca.hear(*lines)
        self.orca.hear("OK push button")


class Greeting(ScreenReaderTest):
    def test_the_greeting_is_spoken_whole_when_it_appears_and_after_the_about_box(self):
        self.s.write_settings(settings_lines(message="Library closes at 6 today",
                                             title="Front desk", auto=False))
        w = self.s.start()
        self.hear_message("Front desk", "Library closes at 6 today")

        self.s.key(w, "alt+a")
        self.hear_message("Tarvelin", "Tarvelin " + VERSION, "by the Tarvelin contributors")
        about = self.s.wait_for_title("Tarvelin")
        self.s.key(about, "Return")
        self.s.wait_until_hidden(about)
        self.s.focus(w)  # as a window manager gives it back
        self.orca.hear("alert Front desk")
        self.orca.hear("Library closes at 6 today")

    def test_a_one_off_message_is_spoken_whole(self):
        self.s.start("--message", "Backup finished", "--title", "Backup")
        self.hear_message("Backup", "Backup finished")


if __name__ == "__main__":
    e2e_test.PROGRAM = sys.argv[1]
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    try:
        harness.run_tests([sys.argv[0], *sys.argv[2:]])
    finally:
        launcher.terminate()
        launcher.wait()
