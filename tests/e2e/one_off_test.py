"""The real program as scripts use it, with a one-off message and its exit
statuses, and on a desktop of two monitors.

Usage: one_off_test.py PROGRAM [unittest names...]
"""

import os
import subprocess
import sys
import time
import unittest

import harness
from harness import Desktop
from e2e_test import ACT_SECONDS, settings_lines

PROGRAM = None


class OneOffMessage(unittest.TestCase):
    """A saved greeting that closes itself after a second is in place: the
    one-off message must take neither its text, its title nor its timer, and
    must leave the settings directory as it was."""

    def setUp(self):
        self.s = Desktop(PROGRAM)
        self.addCleanup(self.s.close)
        self.s.write_settings(settings_lines(title="Saved title", seconds="1"))
        self.saved = self.directory()

    def directory(self):
        folder = os.path.dirname(self.s.settings_file)
        files = {}
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                files[name] = f.read()
        return files

    def assertNothingWritten(self):
        self.assertEqual(self.directory(), self.saved)

    def test_timeout_ends_it_with_status_5_never_early(self):
        w = self.s.start("--message", "Backup finished", "--title", "Sauvegarde Ω",
                         "--timeout", str(ACT_SECONDS))
        self.assertEqual(self.s.title(w), "Sauvegarde Ω")  # whole, on Windows too
        status = self.s.exit_status(15)
        elapsed = self.s.elapsed()
        self.assertEqual(status, 5)
        self.assertGreaterEqual(elapsed, ACT_SECONDS)
        self.assertNothingWritten()

    def test_keys_give_their_statuses(self):
        for key, status in [("Return", 0), ("space", 0), ("Escape", 1)]:
            with self.subTest(key=key):
                w = self.s.start("--message", "Press a key", "--title", "Keys")
                self.assertEqual(self.s.title(w), "Keys")
                self.s.key(w, key)
                self.assertEqual(self.s.exit_status(10), status)
        self.assertNothingWritten()

    def test_message_from_standard_input_has_no_menu_and_an_empty_title(self):
        w = self.s.start("--message", "-", "--font", "DejaVu Sans Mono", "--size", "18", "--bold",
                         "--color", "#1E90FF", stdin="Line one\nLine two\n".encode())
        self.assertEqual(self.s.title(w), "")
        self.s.key(w, "alt+s")
        self.s.key(w, "alt+a")
        time.sleep(0.5)
        self.assertEqual(self.s.windows(), [w], "no menu opened another window")
        self.s.key(w, "Return")
        self.assertEqual(self.s.exit_status(10), 0)
        self.assertNothingWritten()


class Monitors(unittest.TestCase):
    """Two monitors side by side; the right one is primary, so "the first
    monitor" and "the primary monitor" differ."""

    LEFT = (0, 1280)
    RIGHT = (1280, 2560)

    def setUp(self):
        self.s = Desktop(PROGRAM, screen="2560x1024x24")
        self.addCleanup(self.s.close)
        for monitor in ["left 1280/340x1024/270+0+0 screen",
                        "*right 1280/340x1024/270+1280+0 none"]:
            subprocess.run(["xrandr", "--setmonitor", *monitor.split()], env=self.s.env,
                           check=True, capture_output=True, timeout=20)
        if self.s.wine:
            # Wine's RandR driver sees outputs, not monitors; through Xinerama,
            # which the X server answers from its RandR monitors, it sees both.
            self.wine_x11_driver("add", "/v", "UseXRandR", "/d", "N", "/f")
            self.addCleanup(self.wine_x11_driver, "delete", "/v", "UseXRandR", "/f")

    def wine_x11_driver(self, *args):
        subprocess.run([harness.WINE, "reg", args[0], r"HKCU\Software\Wine\X11 Driver", *args[1:]],
                       env=self.s.env, check=True, capture_output=True, timeout=120)

    def assertCentredOn(self, window, monitor):
        g = self.s.geometry(window)
        centre = g["X"] + g["WIDTH"] / 2
        self.assertAlmostEqual(centre, sum(monitor) / 2, delta=2, msg=g)

    def move_to_the_left_monitor(self, window):
        if not self.s.wine:
            self.s.xdotool("windowmove", "--sync", window, 300, 300)
            return
        # Wine keeps its own place for the windows it frames: the user's drag
        # by the title bar, which Wine draws into the window.
        g = self.s.geometry(window)
        self.s.xdotool("mousemove", g["X"] + g["WIDTH"] // 2, g["Y"] + 10)
        self.s.xdotool("mousedown", 1)
        for x in range(g["X"] + g["WIDTH"] // 2, 500, -100):
            self.s.xdotool("mousemove", x, 300)
            time.sleep(0.05)
        self.s.xdotool("mouseup", 1)
        self.s.wait_until(lambda: self.s.geometry(window)["X"] < self.LEFT[1] - g["WIDTH"], 10,
                          "the window on the left monitor")

    def test_welcome_window_on_the_primary_and_about_box_on_the_welcome_windows(self):
        w = self.s.start()
        self.assertCentredOn(w, self.RIGHT)
        self.move_to_the_left_monitor(w)
        self.s.key(w, "alt+a")
        about = self.s.wait_for_title("Tarvelin", timeout=10)
        self.assertCentredOn(about, self.LEFT)


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    if not harness.runnable(PROGRAM):
        sys.exit(77)
    harness.run_tests([sys.argv[0], *sys.argv[2:]])
