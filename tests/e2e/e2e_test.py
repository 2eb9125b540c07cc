"""End-to-end tests: the real program under a virtual X display.

Usage: e2e_test.py PROGRAM [unittest names...]
"""

import os
import subprocess
import sys
import time
import unittest

import harness
from harness import PATIENCE, Desktop

PROGRAM = None

# Saved seconds of the close timer that leave the test time to act before
# it fires: what a user does within 2 seconds, an emulated PC needs longer for.
ACT_SECONDS = round(2 * PATIENCE)


def settings_lines(message="Saved message", title="Saved title", auto=True, seconds="2",
                   password=None):
    """A settings file; a password in clear text, as older versions kept it."""
    return ['"%s"' % message, '"%s"' % title, '"DejaVu Sans"', "20", "#TRUE#", "#FALSE#",
            "#FALSE#", "#FALSE#", "255", '"true"' if password else "#FALSE#",
            '"%s"' % (password or ""), "#TRUE#" if auto else "#FALSE#", '"%s"' % seconds]


class E2ETest(unittest.TestCase):
    def setUp(self):
        self.s = Desktop(PROGRAM)
        self.addCleanup(self.s.close)

    def assertEndsWithin(self, seconds):
        status = self.s.exit_status(seconds)
        self.assertIsNotNone(status, "the program is still running")
        self.assertEqual(status, 0)


class WelcomeWindow(E2ETest):
    def test_first_start_is_titled_welcome_and_each_key_of_ok_ends_it(self):
        """Space and Enter press the focused OK; Esc ends the saved greeting
        as OK does."""
        for key in ("space", "Return", "Escape"):
            with self.subTest(key=key):
                w = self.s.start()
                self.assertEqual(self.s.title(w), "Welcome")
                self.s.key(w, key)
                self.assertEndsWithin(10)

    def test_saved_settings_show_and_close_it_after_their_seconds(self):
        self.s.write_settings(settings_lines(seconds=str(ACT_SECONDS)))
        w = self.s.start()
        self.assertEqual(self.s.title(w), "Saved title")
        # The timer runs from the load, before the window shows; counting from
        # the window keeps a slow start (Wine's, on a busy machine) out of it.
        self.assertEndsWithin(ACT_SECONDS + 2)
        self.assertGreaterEqual(self.s.elapsed(), ACT_SECONDS, "ended before its seconds")

    def test_an_empty_saved_title_stays_empty(self):
        self.s.write_settings(settings_lines(title="", auto=False))
        w = self.s.start()
        self.assertEqual(self.s.net_wm_name(w), "")
        # OK in the settings dialog sets the title again.
        self.s.key(w, "alt+s")
        d = self.s.wait_for_title("Settings", timeout=5)
        self.s.key(d, "Tab", "Tab", "space")  # message, title, then OK
        self.s.wait_until_hidden(d)
        self.assertEqual(self.s.net_wm_name(w), "")
        self.assertEqual(self.s.read_settings().split("\r\n")[1], '""')


class Harness(E2ETest):
    def test_finds_only_the_programs_windows(self):
        other = subprocess.Popen(["xmessage", "-title", "Another program", "hello"],
                                 env=self.s.env, stderr=subprocess.DEVNULL)
        self.addCleanup(other.wait)
        self.addCleanup(other.kill)
        w = self.s.start()
        self.s.wait_until(lambda: self.s.xdotool("search", "--onlyvisible", "--name", "^Another program$"),
                          10, "the other program's window")
        self.assertEqual(self.s.windows(), [w])


class SettingsDialog(E2ETest):
    def test_keyboard_only_settings_apply_at_once_and_are_saved(self):
        w = self.s.start()
        self.s.key(w, "alt+s")
        d = self.s.wait_for_title("Settings")
        self.s.type(d, "Hello from the keyboard")      # the message box has the focus
        self.s.key(d, "Tab")
        self.s.type(d, "Keyboard title")
        # OK, Cancel, Font, Use Password, then the chosen option; the arrow
        # keys move between options
        self.s.key(d, "Tab", "Tab", "Tab", "Tab", "Tab", "Right")
        self.s.key(d, "Tab", "ctrl+a")
        self.s.type(d, str(ACT_SECONDS))
        # message, title, then OK
        self.s.key(d, "Tab", "Tab", "Tab", "space")
        pressed = time.monotonic()
        self.s.wait_for_title("Keyboard title", timeout=5)
        status = self.s.exit_status(ACT_SECONDS + 6)
        self.assertEqual(status, 0, "ends by itself")
        self.assertGreater(time.monotonic() - pressed, 1.0)

        lines = self.s.read_settings().split("\r\n")
        self.assertEqual(lines[0], '"Hello from the keyboard"')
        self.assertEqual(lines[1], '"Keyboard title"')
        self.assertEqual(lines[9:14], ["#FALSE#", '""', "#TRUE#", '"%d"' % ACT_SECONDS, ""])

        w = self.s.start()
        self.assertEqual(self.s.title(w), "Keyboard title")

    def test_ok_asks_before_replacing_a_save_made_while_it_was_open(self):
        self.s.write_settings(settings_lines(auto=False))
        w = self.s.start()
        self.s.key(w, "alt+s")
        d = self.s.wait_for_title("Settings")
        self.s.key(d, "ctrl+a")
        self.s.type(d, "Mine")
        # Another program saves while the dialog is open.
        self.s.write_settings(settings_lines(message="Theirs", auto=False))
        theirs = self.s.read_settings()
        self.s.key(d, "Tab", "Tab", "space")  # message, title, then OK
        question = self.s.wait_for_title("Tarvelin", timeout=10)
        self.s.key(question, "Return")  # No, the default
        self.s.wait_until_hidden(question)
        self.assertEqual(self.s.read_settings(), theirs, "nothing written on No")
        self.assertIn(d, self.s.windows(), "the dialog stays open")

        self.s.key(d, "space")  # OK keeps the focus; asked again, Yes
        question = self.s.wait_for_title("Tarvelin", timeout=10)
        self.s.key(question, "shift+Tab", "space")
        self.s.wait_until_hidden(d)
        self.assertEqual(self.s.read_settings().split("\r\n")[0], '"Mine"')


class PasswordGate(E2ETest):
    def test_a_wrong_password_is_refused_and_the_right_one_opens_the_settings(self):
        self.s.write_settings(settings_lines(title="Guarded", auto=False, password="secret"))
        w = self.s.start()
        for password, opens in (("wrong", False), ("secret", True)):
            with self.subTest(password=password):
                self.s.key(w, "alt+s")
                prompt = self.s.wait_for_title("Tarvelin", timeout=10)
                self.s.type(prompt, password)
                self.s.key(prompt, "Return")
                if opens:
                    self.s.wait_for_title("Settings", timeout=10)
                    continue
                refusal = self.s.wait_for_window(lambda t: t == "Tarvelin", 10, other_than=(prompt,))
                self.assertNotIn("Settings", [self.s.title(x) for x in self.s.windows()])
                self.s.key(refusal, "Return")
                self.s.wait_until_hidden(refusal)
                self.assertNotIn("Settings", [self.s.title(x) for x in self.s.windows()])


class AboutBox(E2ETest):
    def test_about_pauses_the_close_timer_until_its_ok(self):
        self.s.write_settings(settings_lines(seconds=str(ACT_SECONDS)))
        w = self.s.start()
        self.s.key(w, "alt+a")
        a = self.s.wait_for_title("Tarvelin", timeout=5)
        time.sleep(2 * ACT_SECONDS)
        self.assertTrue(self.s.running(), "paused while the about box is open")
        self.s.key(a, "Return")
        closed = time.monotonic()
        self.assertEqual(self.s.exit_status(8), 0)
        self.assertGreater(time.monotonic() - closed, ACT_SECONDS / 2)


class Language(E2ETest):
    def test_the_windows_speak_the_locales_language(self):
        """The catalogue the locale names reaches the windows: the first
        start's title, the menu's access key and the dialog it opens."""
        harness.require_locale(self, "de_DE.UTF-8")
        german = harness.translations("de")
        self.s.env.pop("LC_ALL")
        self.s.env["LANG"] = "de_DE.UTF-8"
        w = self.s.start()
        self.assertEqual(self.s.title(w), german["Welcome"])
        settings = german["&Settings"]
        key = settings[settings.index("&") + 1].lower()
        self.s.key(w, "alt+" + key)
        d = self.s.wait_for_title(german["Settings"], timeout=5)
        self.s.key(d, "Escape")
        self.s.wait_until_hidden(d)

    def test_a_save_in_another_language_writes_the_same_bytes(self):
        """The file is not translated: values, numbers and booleans are
        written as in English, whatever the interface's language."""
        harness.require_locale(self, "de_DE.UTF-8")
        german = harness.translations("de")
        lines = settings_lines(auto=False)
        lines[3] = "14.25"
        self.s.write_settings(lines)
        before = self.s.read_settings()
        self.s.env.pop("LC_ALL")
        self.s.env.update(LANG="de_DE.UTF-8", LC_MESSAGES="de_DE.UTF-8")
        w = self.s.start()
        settings = german["&Settings"]
        self.s.key(w, "alt+" + settings[settings.index("&") + 1].lower())
        d = self.s.wait_for_title(german["Settings"], timeout=5)
        read = os.stat(self.s.settings_file).st_ino
        self.s.key(d, "Tab", "Tab", "space")  # from the message past the title to OK
        self.s.wait_until_hidden(d)
        # A save puts a new file in the old one's place.
        self.assertNotEqual(os.stat(self.s.settings_file).st_ino, read, "not saved")
        self.assertEqual(self.s.read_settings(), before)


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    if not harness.runnable(PROGRAM):
        sys.exit(77)
    harness.run_tests([sys.argv[0], *sys.argv[2:]])
