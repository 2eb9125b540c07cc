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
        """Waits until Orca says each part in turn, in one utterance after
        those heard before or in a few in a row (it speaks a control's name
        and its kind apart at times), and gives what it said; what came
        before is passed over (keys echoed, the window the focus left)."""
        wanted = [words(p) for p in parts]
        deadline = time.monotonic() + timeout * harness.PATIENCE
        while True:
            spoken = self.utterances()
            for i in range(self.heard, len(spoken)):
                for j in range(i + 1, min(i + 4, len(spoken) + 1)):
                    if says(" ".join(spoken[i:j]), wanted):
                        self.heard = j
                        return " ".join(spoken[i:j])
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
    def start_greeting(self):
        """The program with a saved greeting, heard whole as it appears."""
        self.s.write_settings(settings_lines(message="Library closes at 6 today",
                                             title="Front desk", auto=False))
        w = self.s.start()
        self.hear_message("Front desk", "Library closes at 6 today")
        return w

    def test_the_greeting_is_spoken_whole_when_it_appears_and_after_the_about_box(self):
        w = self.start_greeting()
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

    def test_a_greeting_changed_in_the_settings_dialog_is_spoken_when_it_returns(self):
        w = self.start_greeting()
        self.s.key(w, "alt+s")
        d = self.s.wait_for_title("Settings")
        self.orca.hear("Type message text here:", "text")
        self.s.key(d, "ctrl+a")
        self.s.type(d, "Library closes at 5 today")
        self.s.key(d, "Tab", "Tab")
        self.orca.hear("OK push button")
        self.s.key(d, "Return")
        self.s.wait_until_hidden(d)
        self.s.focus(w)  # as a window manager gives it back
        self.hear_message("Front desk", "Library closes at 5 today")


class Boxes(ScreenReaderTest):
    def test_a_prompt_and_a_message_box_are_spoken_whole(self):
        w = self.s.start()
        self.orca.hear("OK push button")
        self.s.key(w, "alt+s")
        d = self.s.wait_for_title("Settings")
        self.orca.hear("Type message text here:", "text")
        self.s.key(d, *["Tab"] * 5, "space", *["shift+Tab"] * 3, "space")  # Use Password, OK
        prompt = self.s.wait_for_title("Tarvelin")
        self.orca.hear("Tarvelin dialog", "Input the password you would like to use")
        self.orca.hear("Input the password you would like to use", "password text")
        self.s.type(prompt, "first")
        self.s.key(prompt, "Return")
        self.orca.hear("Input the password again to confirm it", "password text")
        self.s.type(self.s.wait_for_title("Tarvelin"), "second")
        self.s.key(self.s.wait_for_title("Tarvelin"), "Return")
        self.hear_message("Tarvelin", "The two passwords are not the same",
                          "Please input the password again")


class SettingsDialog(ScreenReaderTest):
    """Each control of the settings dialog and of its font chooser, spoken
    with its label as Tab and its access key reach it: in English here, in
    German and in Arabic (right to left) below, each with an Orca of its
    own. Orca speaks English, so its words for a control's kind stay."""
    language = "en"

    def setUp(self):
        self.t = {}
        if self.language != "en":
            locale = harness.LOCALES[self.language] + ".UTF-8"
            harness.require_locale(self, locale)
            self.t = harness.translations(self.language)
        super().setUp()
        if self.t:
            self.s.env.pop("LC_ALL")
            self.s.env["LANG"] = locale
            self.map_access_keys()
        self.s.write_settings(settings_lines(message="Library closes at 6 today",
                                             title="Front desk", auto=False))

    def _(self, text):
        """The text as the program shows it, without its access key's mark."""
        return self.t.get(text, text).replace("&", "")

    def number(self, digits):
        """A number as the program writes it: Arabic in Egypt writes it in
        Arabic-Indic digits."""
        if self.language == "ar":
            return digits.translate(str.maketrans("0123456789", "٠١٢٣٤٥٦٧٨٩"))
        return digits

    CAPTIONS = ("&Settings", "&Font:", "Font st&yle:", "&Size:", "Stri&keout", "&Underline",
                "Co&lor:")

    def map_access_keys(self):
        """Gives each letter of an access key that the display's keyboard
        lacks (an Arabic one) a key of its own before the program starts.
        xdotool would map one for each press and take it back at once, and the
        program may read the keyboard's map after it was taken back."""
        keys = subprocess.run(["xmodmap", "-pke"], env=self.s.env, capture_output=True,
                              text=True, check=True).stdout.splitlines()
        free = [line.split()[1] for line in keys if line.split()[2:] == ["="]]
        letters = {self.t[c][self.t[c].index("&") + 1] for c in self.CAPTIONS}
        mapping = ["keycode %s = U%04X" % (free.pop(), ord(letter))
                   for letter in sorted(letters) if not letter.isascii()]
        if mapping:
            subprocess.run(["xmodmap", *sum((["-e", m] for m in mapping), [])],
                           env=self.s.env, check=True)

    def alt(self, caption):
        """The keys of the caption's access key."""
        translated = self.t.get(caption, caption)
        key = translated[translated.index("&") + 1]
        return "alt+" + (key.lower() if key.isascii() else "U%04X" % ord(key))

    def open_settings(self):
        w = self.s.start()
        self.orca.hear(self._("OK"), "push button")
        self.s.key(w, self.alt("&Settings"))
        d = self.s.wait_for_title(self._("Settings"))
        self.orca.hear(self._("Type message text here:"), "text")
        return d

    def hear_each_by_tab(self, window, controls):
        for name, *kind in controls:
            with self.subTest(control=name):
                self.s.key(window, "Tab")
                self.orca.hear(name, *kind)

    def test_each_control_of_the_dialog_is_spoken_with_its_label(self):
        d = self.open_settings()
        self.hear_each_by_tab(d, [
            (self._("Type title bar text here:"), "text"), (self._("OK"), "push button"),
            (self._("Cancel"), "push button"), (self._("Font"), "push button"),
            (self._("Use Password"), "check box not checked"),
            (self._("Auto Disappear: Off"), "selected radio button")])
        # The interval's box takes the keyboard once the window closes by itself.
        self.s.key(d, "Left" if self.language == "ar" else "Right")  # On, beside Off
        self.orca.hear(self._("On"), "selected radio button")
        self.hear_each_by_tab(d, [(self._("Interval, in seconds"), "text"),
                                  (self._("Type message text here:"), "text")])

    def test_each_control_of_the_font_chooser_is_spoken_by_tab_and_by_access_key(self):
        d = self.open_settings()
        self.s.key(d, "Tab", "Tab", "Tab", "Tab", "space")
        f = self.s.wait_for_title(self._("Font"))
        self.orca.hear(self._("Font"), "dialog")
        self.orca.hear(self._("&Font:"), "text")
        # A list says its current item, the box its choice: the saved font,
        # style, size and colour.
        self.hear_each_by_tab(f, [
            (self._("Font"), "List with", "DejaVu Sans"),
            (self._("Font style"), "List with 4 items", self._("Bold")),
            (self._("&Size:"), "text"), (self._("Size"), "List with 16 items", self.number("20")),
            (self._("Stri&keout"), "check box not checked"),
            (self._("&Underline"), "check box not checked"),
            (self._("Co&lor:"), "combo box", self._("Red")),
            (self._("OK"), "push button"), (self._("Cancel"), "push button")])
        # The style list is named by its label, without the colon.
        for caption, name, *kind in [
                ("&Font:", self._("&Font:"), "text"),
                ("Font st&yle:", self._("Font style"), "List with 4 items", self._("Bold")),
                ("&Size:", self._("&Size:"), "text"), ("Co&lor:", self._("Co&lor:"), "combo box", self._("Red")),
                ("Stri&keout", self._("Stri&keout"), "check box"),
                ("&Underline", self._("&Underline"), "check box")]:
            with self.subTest(access_key=caption):
                self.s.key(f, self.alt(caption))
                self.orca.hear(name, *kind)
        self.s.key(f, "Escape")
        self.s.wait_until_hidden(f)


class SettingsDialogInGerman(SettingsDialog):
    language = "de"


class SettingsDialogInArabic(SettingsDialog):
    language = "ar"


if __name__ == "__main__":
    e2e_test.PROGRAM = sys.argv[1]
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    try:
        harness.run_tests([sys.argv[0], *sys.argv[2:]])
    finally:
        launcher.terminate()
        launcher.wait()
