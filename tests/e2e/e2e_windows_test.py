"""End-to-end tests of what only the Windows program does, under Wine: the
settings file that older versions left in the Windows directory, the
system's font chooser, the
command line's answers, and the languages of the catalogues inside it.

Usage: e2e_windows_test.py TARVELIN_EXE [unittest names...]
"""

import re
import subprocess
import sys
import unittest

import harness
from harness import PATIENCE, Desktop

PROGRAM = None


def legacy_lines(title, message="Bonjour", password=None):
    """A file as older versions wrote it: clear text, the password too."""
    return ['"%s"' % message, '"%s"' % title, '"Times New Roman"', "14.25", "#FALSE#", "#FALSE#",
            "#FALSE#", "#FALSE#", "0", '"true"' if password is not None else "#FALSE#",
            '"%s"' % (password or ""), "#FALSE#", '"10"']


class WindowsTest(unittest.TestCase):
    def setUp(self):
        self.s = Desktop(PROGRAM)
        self.addCleanup(self.s.close)

    def other_window(self, title, than, timeout=10):
        """A window with the title that is not `than` (a prompt followed by a
        message box: both are titled Tarvelin)."""
        return self.s.wait_for_window(lambda t: t == title, timeout, other_than=(than,))

    def open_settings(self, welcome, password):
        self.s.key(welcome, "alt+s")
        prompt = self.s.wait_for_title("Tarvelin", timeout=10)
        self.s.type(prompt, password)
        self.s.key(prompt, "Return")
        return prompt


class OlderFiles(WindowsTest):
    def test_windows_directory_file_shows_and_the_first_save_goes_to_appdata(self):
        # Written in the ANSI code page, as older versions did.
        self.s.write_settings(legacy_lines("Café du matin", password="secret"),
                              path=self.s.windows_dir_file, encoding="cp1252")
        with open(self.s.windows_dir_file, "rb") as f:
            legacy = f.read()
        w = self.s.start()
        self.assertEqual(self.s.title(w), "Café du matin")

        self.open_settings(w, "secret")  # the clear-text password of older files
        d = self.s.wait_for_title("Settings", timeout=10)
        self.s.key(d, "Tab", "Tab", "space")  # message, title, then OK
        first = self.s.wait_for_title("Tarvelin", timeout=10)  # the new password
        self.s.type(first, "newpass")
        self.s.key(first, "Return")
        again = self.other_window("Tarvelin", first)
        self.s.type(again, "newpass")
        self.s.key(again, "Return")
        self.s.wait_for_settings_file()

        lines = self.s.read_settings().split("\r\n")
        self.assertEqual(lines[1], '"Café du matin"')
        self.assertEqual(lines[9], '"true"')
        self.assertTrue(lines[10].startswith('"$argon2id$'), lines[10])
        with open(self.s.windows_dir_file, "rb") as f:
            self.assertEqual(f.read(), legacy, "the Windows directory is never written")


class FontChooser(WindowsTest):
    def test_the_font_chooser_opens_and_its_cancel_changes_nothing(self):
        w = self.s.start()
        self.s.key(w, "alt+s")
        d = self.s.wait_for_title("Settings")
        self.s.key(d, "Tab", "Tab", "Tab", "Tab", "space")  # title, OK, Cancel, Font
        f = self.s.wait_for_title("Font", timeout=10)
        self.s.key(f, "Escape")
        self.s.wait_until_hidden(f)
        self.assertNotIn("Font", [self.s.title(x) for x in self.s.windows()])
        self.s.key(d, "shift+Tab", "shift+Tab", "space")  # OK saves what the dialog holds
        self.s.wait_for_settings_file()
        lines = self.s.read_settings().split("\r\n")
        self.assertEqual(lines[2:9], ['"Times New Roman"', "14.25", "#FALSE#", "#FALSE#",
                                      "#FALSE#", "#FALSE#", "0"])


class CommandLine(WindowsTest):
    """What a script sees of tarvelin.exe, a windowed program: its answers on
    the handles the script redirected, the statuses, and its arguments split
    as Windows splits them, without loading shell32 for it."""

    def run_program(self, *args):
        return subprocess.run([harness.WINE_RUN, PROGRAM, *args], env=self.s.env,
                              capture_output=True, timeout=120)

    def test_answers_and_mistakes_reach_the_redirected_handles(self):
        out = self.run_program("--version")
        self.assertEqual(out.returncode, 0)
        self.assertRegex(out.stdout, rb"^tarvelin\.exe \d+\.\d+\n$")
        out = self.run_program("--help")
        self.assertEqual(out.returncode, 0)
        self.assertTrue(out.stdout.startswith(b"Usage: tarvelin.exe [options]\n"), out.stdout)
        self.assertIn(b"%APPDATA%\\Tarvelin\\tarvelin.dat", out.stdout)
        out = self.run_program("--message", "hi", "--timeout", "soon")
        self.assertEqual((out.returncode, out.stdout), (2, b""))
        self.assertTrue(out.stderr.startswith(b"tarvelin.exe: --timeout takes"), out.stderr)

    def test_starts_without_shell32_and_takes_quoted_arguments_whole(self):
        # Wine's loader names each DLL a process loads. An empty title, quotes
        # and backslashes in the message: split wrongly, the options after
        # them would be a mistake (status 2), not the timeout's status 5.
        env = dict(self.s.env, WINEDEBUG="+pid,+loaddll")
        out = subprocess.run([harness.WINE_RUN, PROGRAM, "--message", 'Say "hi" \\ to C:\\a b\\',
                              "--title", "", "--timeout", "1"],
                             env=env, capture_output=True, timeout=120)
        self.assertEqual(out.returncode, 5, out.stderr[-2000:])
        loads = re.findall(r"^([0-9a-f]+):[0-9a-f]+:trace:loaddll:\w+ Loaded L\"([^\"]+)\"",
                           out.stderr.decode(errors="replace"), re.M)
        program = {pid for pid, dll in loads if dll.lower().endswith("\\tarvelin.exe")}
        self.assertEqual(len(program), 1, loads)
        own = {dll.lower().rsplit("\\", 1)[-1] for pid, dll in loads if pid in program}
        self.assertIn("user32.dll", own)
        self.assertNotIn("shell32.dll", own)


class Language(WindowsTest):
    """The catalogue inside the program for the user's interface language,
    which Wine derives from the locale."""

    def speak(self, language):
        locale = harness.LOCALES[language] + ".UTF-8"
        harness.require_locale(self, locale)
        self.s.env.update(LANG=locale, LC_ALL=locale)
        return harness.translations(language)

    def button(self, window, caption):
        buttons = [c for c in window["controls"]
                   if c["class"].lower() == "button" and c["text"] == caption]
        self.assertEqual(len(buttons), 1, window["controls"])
        return buttons[0]["place"]

    def test_german_title_message_and_settings_by_its_access_key(self):
        german = self.speak("de")
        w = self.s.start()
        self.assertEqual(self.s.title(w), german["Welcome"])
        message = german["Welcome to Tarvelin %s. Use the menu to change the text of this field "
                         "and the Title Bar."]
        pattern = r"\d+\.\d+".join(map(re.escape, message.split("%s")))
        texts = [c["text"] for c in self.s.window_texts(german["Welcome"])["controls"]]
        self.assertTrue(any(re.fullmatch(pattern, t) for t in texts), texts)

        settings = german["&Settings"]
        self.s.key(w, "alt+" + settings[settings.index("&") + 1].lower())
        self.s.wait_for_title(german["Settings"], timeout=10)

    def test_arabic_title_and_the_window_mirrored(self):
        """OK stands as far from the right edge of the Arabic window as from
        the left of the English one."""
        harness.require_locale(self, harness.LOCALES["ar"] + ".UTF-8")
        w = self.s.start()
        english = self.s.window_texts("Welcome")
        self.assertFalse(english["mirrored"])
        ok = self.button(english, "OK")
        from_left = ok[0] - english["client"][0]
        self.s.key(w, "Return")
        self.assertEqual(self.s.exit_status(10), 0)

        arabic = self.speak("ar")
        w = self.s.start()
        self.assertEqual(self.s.title(w), arabic["Welcome"])
        mirrored = self.s.window_texts(arabic["Welcome"])
        self.assertTrue(mirrored["mirrored"])
        ok_there = self.button(mirrored, arabic["OK"])
        self.assertEqual(mirrored["client"][2] - mirrored["client"][0],
                         english["client"][2] - english["client"][0])
        self.assertAlmostEqual(mirrored["client"][2] - ok_there[2], from_left, delta=1)
        self.assertEqual(ok_there[2] - ok_there[0], ok[2] - ok[0])


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    if not harness.runnable(PROGRAM):
        sys.exit(77)
    harness.run_tests([sys.argv[0], *sys.argv[2:]])
