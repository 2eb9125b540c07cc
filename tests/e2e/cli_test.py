"""The program's command line, run with no display at all.

Usage: cli_test.py PROGRAM VERSION
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from e2e_test import settings_lines
from harness import own_folders

PROGRAM = None
VERSION = None


class CommandLine(unittest.TestCase):
    def setUp(self):
        folder = tempfile.mkdtemp(prefix="tarvelin-cli-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.env.update(own_folders(folder))
        self.config = self.env["XDG_CONFIG_HOME"]

    def run_program(self, *args):
        return subprocess.run([PROGRAM, *args], env=self.env, capture_output=True, text=True,
                              timeout=30)

    def test_version_and_help_print_to_stdout_without_a_display(self):
        for args in (["--version"], ["-v"], ["-platform", "offscreen", "--version"]):
            with self.subTest(args=args):
                out = self.run_program(*args)
                self.assertEqual((out.returncode, out.stdout, out.stderr),
                                 (0, "tarvelin %s\n" % VERSION, ""))
        for args in (["--help"], ["-h"], ["--help", "--version"]):
            with self.subTest(args=args):
                out = self.run_program(*args)
                self.assertEqual((out.returncode, out.stderr), (0, ""))
                self.assertRegex(out.stdout, r"^Usage: \S*tarvelin \[options\]\n")
                self.assertIn("-v, --version", out.stdout)
                self.assertNotIn("-platform", out.stdout)

    def test_mistakes_print_an_error_and_the_usage_to_stderr(self):
        for args, error in [(["--bogus"], "Unknown option 'bogus'."),
                            (["--version", "-x"], "Unknown option 'x'."),
                            (["extra"], "Unexpected argument 'extra'."),
                            (["-platform"], "Missing value after '-platform'.")]:
            with self.subTest(args=args):
                out = self.run_program(*args)
                self.assertEqual((out.returncode, out.stdout), (2, ""))
                first, rest = out.stderr.split("\n", 1)
                self.assertEqual(first, "tarvelin: " + error)
                self.assertTrue(rest.startswith("Usage: "), rest)

    def test_no_display_is_an_error_not_a_crash(self):
        out = self.run_program()
        self.assertEqual(out.returncode, 1)
        self.assertIn("no display", out.stderr)

    def test_qt_options_reach_qt(self):
        """Without a display the program runs only on the platform the option
        names; its saved settings close it after a second."""
        with open(os.path.join(self.config, "tarvelin.dat"), "wb") as f:
            f.write("".join(line + "\r\n" for line in settings_lines(seconds="1")).encode())
        for args in (["-platform", "offscreen"],
                     ["--platform", "offscreen", "-style", "Fusion", "-reverse"]):
            with self.subTest(args=args):
                out = self.run_program(*args)
                self.assertEqual(out.returncode, 0, out.stderr)


if __name__ == "__main__":
    PROGRAM, VERSION = sys.argv[1:3]
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[3:]])
