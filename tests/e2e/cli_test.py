"""The program's command line, run with no display at all.

Usage: cli_test.py PROGRAM VERSION
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from e2e_test import settings_lines
from harness import LANGUAGES, LOCALES, own_folders, translations

PROGRAM = None
VERSION = None


class CommandLine(unittest.TestCase):
    def setUp(self):
        folder = tempfile.mkdtemp(prefix="tarvelin-cli-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE",
                                 "LC_ALL", "LC_MESSAGES", "LANG")}
        self.env.update(own_folders(folder), LANG="C.UTF-8")
        self.config = self.env["XDG_CONFIG_HOME"]

    def run_program(self, *args):
        return subprocess.run([PROGRAM, *args], env=self.env, capture_output=True, text=True,
                              timeout=30)

    def test_answers_print_to_stdout_without_a_display(self):
        """What each option answers is the parser's (command_line_test.cpp);
        here, that the answers reach stdout with status 0 and no display."""
        out = self.run_program("--version")
        self.assertEqual((out.returncode, out.stdout, out.stderr),
                         (0, "tarvelin %s\n" % VERSION, ""))
        out = self.run_program("--help")
        self.assertEqual((out.returncode, out.stderr), (0, ""))
        self.assertRegex(out.stdout, r"^Usage: \S*tarvelin \[options\]\n")
        self.assertNotIn("-platform", out.stdout)

    def test_a_mistake_prints_an_error_and_the_usage_to_stderr(self):
        out = self.run_program("--bogus")
        self.assertEqual((out.returncode, out.stdout), (2, ""))
        first, rest = out.stderr.split("\n", 1)
        self.assertEqual(first, "tarvelin: Unknown option 'bogus'.")
        self.assertTrue(rest.startswith("Usage: "), rest)

    def test_a_message_on_standard_input_stops_at_the_settings_files_limit(self):
        out = subprocess.run([PROGRAM, "--message", "-"], env=self.env, capture_output=True,
                             input=b"x" * (1024 * 1024 + 1), timeout=30)
        self.assertEqual(out.returncode, 2)
        self.assertIn(b"larger than 1 MiB", out.stderr)

    def test_no_display_is_one_line_and_a_status_of_its_own_in_both_modes(self):
        """No display set, one that does not answer, and a Wayland socket with
        no compositor behind it; Qt itself would abort."""
        for display in ({}, {"DISPLAY": ":159"}, {"WAYLAND_DISPLAY": "tarvelin-no-compositor"}):
            for args in ([], ["--message", "hi", "--timeout", "1"]):
                with self.subTest(display=display, args=args):
                    env = dict(self.env, **display)
                    started = time.monotonic()
                    out = subprocess.run([PROGRAM, *args], env=env, capture_output=True,
                                         text=True, timeout=30)
                    self.assertLess(time.monotonic() - started, 2)
                    self.assertEqual(out.returncode, 3, out.stderr)
                    self.assertEqual(len(out.stderr.splitlines()), 1, out.stderr)
                    self.assertIn("display", out.stderr)
                    self.assertEqual(os.listdir(self.config), [])

    def test_it_speaks_the_language_the_locale_names(self):
        """The catalogue chosen as gettext chooses it: LANGUAGE first (under a
        real locale), then LC_ALL, LC_MESSAGES and LANG; English otherwise."""
        unknown = "Unknown option %s."
        cases = [
            ({"LANG": "%s.UTF-8" % LOCALES[lang]}, lang) for lang in LANGUAGES
        ] + [
            ({"LANG": "de_DE.UTF-8", "LANGUAGE": "fi"}, "fi"),
            ({"LANG": "de_DE.UTF-8", "LC_MESSAGES": "sv_SE.UTF-8"}, "sv"),
            ({"LANG": "de_DE.UTF-8", "LC_ALL": "ja_JP.UTF-8"}, "ja"),
            ({"LANG": "C", "LANGUAGE": "de"}, None),  # gettext's rule under plain C
            ({"LANG": "en_GB.UTF-8"}, None),
            ({"LANG": "nl_NL.UTF-8"}, None),  # no catalogue
        ]
        for variables, lang in cases:
            with self.subTest(variables=variables):
                env = dict(self.env, **variables)
                out = subprocess.run([PROGRAM, "--bogus"], env=env, capture_output=True,
                                     text=True, timeout=30)
                pattern = translations(lang).get(unknown, unknown) if lang else unknown
                self.assertEqual(out.stderr.split("\n", 1)[0],
                                 "tarvelin: " + pattern.replace("%s", "'bogus'"))
                usage = translations(lang).get("Usage: %s [options]") if lang else None
                self.assertIn("\n" + (usage or "Usage: %s [options]") % "tarvelin" + "\n",
                              out.stderr)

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
