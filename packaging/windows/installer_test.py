"""Checks the Windows installer: as a file (any build), and under Wine (a build
Wine can run) as a user installs, upgrades and uninstalls Tarvelin with it,
silently, in one prefix on one virtual X display.

Usage: installer_test.py INSTALLER TARVELIN_EXE VERSION [unittest names...]
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))
sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path[:0] = [os.path.join(SOURCE_DIR, "tests", "e2e"), os.path.join(SOURCE_DIR, "app", "windows")]
import harness  # noqa: E402
from exe_test import RT_ICON_GROUP, RT_MANIFEST, WINDOWS_GUI, PortableExecutable  # noqa: E402

INSTALLER = PROGRAM = VERSION = None
CURRENT_VERSION = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion"
RUN_KEY = CURRENT_VERSION + r"\Run"
UNINSTALL_KEY = CURRENT_VERSION + r"\Uninstall\Tarvelin"
SECURITY_DIRECTORY = 4  # where a PE file's Authenticode signature is


def icon_sizes(pe):
    group = pe.resources(RT_ICON_GROUP)[0]
    count = struct.unpack_from("<H", group, 4)[0]
    return sorted(group[6 + 14 * i] or 256 for i in range(count))


def signed(path):
    return PortableExecutable(path).directories[SECURITY_DIRECTORY] != (0, 0)


class InstallerFile(unittest.TestCase):
    def test_runs_where_the_program_runs_without_elevation_under_its_icon(self):
        installer, program = PortableExecutable(INSTALLER), PortableExecutable(PROGRAM)
        self.assertEqual(installer.machine, program.machine)
        self.assertEqual(installer.subsystem, WINDOWS_GUI)
        manifest = installer.resources(RT_MANIFEST)[0].decode("utf-8")
        self.assertIn('level="asInvoker"', manifest)
        self.assertEqual(icon_sizes(installer), icon_sizes(program))


class UnderWine(unittest.TestCase):
    """Each case starts from a prefix without Tarvelin and leaves it so.
    Every Wine process takes seconds to start: the cases start few."""

    @classmethod
    def setUpClass(cls):
        cls.desktop = harness.Desktop(PROGRAM)
        # No menu entries made from the Start menu's shortcut.
        cls.desktop.env["WINEDLLOVERRIDES"] = "mscoree,mshtml,winemenubuilder.exe="
        user = cls.desktop.wine_user_dir
        cls.install_dir = os.path.join(user, "AppData", "Local", "Programs", "Tarvelin")
        cls.installed_exe = os.path.join(cls.install_dir, "tarvelin.exe")
        cls.shortcut = os.path.join(user, "AppData", "Roaming", "Microsoft", "Windows",
                                    "Start Menu", "Programs", "Tarvelin.lnk")
        cls.exe_windows_path = ("C:\\users\\%s\\AppData\\Local\\Programs\\Tarvelin\\tarvelin.exe"
                                % os.path.basename(user))
        # Each Wine process starts faster with a server that stays.
        subprocess.run(["wineserver", "-p"], env=cls.desktop.env, check=True)
        # Wine passes for Windows 7 unless told otherwise; Tarvelin needs 10.
        cls.remove_tarvelin(windows_version='"win10"')

    @classmethod
    def tearDownClass(cls):
        cls.remove_tarvelin(windows_version="-")
        cls.desktop.close()

    @classmethod
    def remove_tarvelin(cls, windows_version=None):
        """Removes what an install leaves, and sets the Windows version Wine
        passes for ("-": its own)."""
        removal = os.path.join(cls.desktop.folder, "remove.reg")
        with open(removal, "w") as f:
            f.write("REGEDIT4\n\n[-%s]\n\n[%s]\n\"Tarvelin\"=-\n" % (UNINSTALL_KEY, RUN_KEY))
            if windows_version:
                f.write("\n[HKEY_CURRENT_USER\\Software\\Wine]\n\"Version\"=%s\n" % windows_version)
        cls.wine("regedit", "/s", "Z:" + removal.replace("/", "\\"))
        shutil.rmtree(cls.install_dir, ignore_errors=True)
        if os.path.exists(cls.shortcut):
            os.remove(cls.shortcut)
        shutil.rmtree(os.path.dirname(cls.desktop.settings_file), ignore_errors=True)

    @classmethod
    def wine(cls, *args):
        """A Windows program (a path) or one of Wine's own (a name)."""
        runner = harness.WINE_RUN if os.path.isabs(args[0]) else harness.WINE
        # A file, not a pipe: the session's own processes, which the first
        # program starts, keep what they were given open.
        with tempfile.TemporaryFile("w+") as out:
            done = subprocess.run([runner, *args], env=cls.desktop.env, stdout=out,
                                  stderr=subprocess.DEVNULL, text=True, timeout=60)
            out.seek(0)
            done.stdout = out.read()
        return done

    def registry(self):
        """The values of the Run key and of Tarvelin's Apps & features entry
        (None where there is no entry), by name."""
        out = self.wine("reg", "query", CURRENT_VERSION, "/s").stdout
        keys, values = {}, None
        for line in out.splitlines():
            if line.startswith("HKEY_"):
                values = keys.setdefault(line.strip(), {})
            elif m := re.match(r"^\s+(\S+)\s+(REG_\w+)\s+(.*)$", line):
                values[m[1]] = m[3]
        return keys.get(RUN_KEY, {}), keys.get(UNINSTALL_KEY)

    def install(self, *args):
        self.assertEqual(self.wine(INSTALLER, *args).returncode, 0)

    def uninstall(self, *args):
        """The uninstaller, which runs on from a copy of itself in the
        temporary folder: done when the program's folder is gone."""
        self.assertEqual(self.wine(os.path.join(self.install_dir, "uninstall.exe"), *args).returncode, 0)
        deadline = time.monotonic() + 30
        while os.path.exists(self.install_dir):
            self.assertLess(time.monotonic(), deadline, "the program's folder stays")
            time.sleep(0.2)
        time.sleep(0.5)  # the settings' section follows

    def assert_installed(self, greets_at_login):
        with open(self.installed_exe, "rb") as f, open(PROGRAM, "rb") as built:
            self.assertEqual(f.read(), built.read())
        # The uninstaller as the installer packed it: signed when the installer is.
        uninstaller = os.path.join(self.install_dir, "uninstall.exe")
        self.assertEqual(signed(uninstaller), signed(INSTALLER))
        self.assertTrue(os.path.exists(self.shortcut))
        run, entry = self.registry()
        self.assertEqual(run.get("Tarvelin"), '"%s"' % self.exe_windows_path if greets_at_login else None)
        self.assertEqual(entry["DisplayName"], "Tarvelin")
        self.assertEqual(entry["DisplayVersion"], VERSION)
        self.assertEqual(entry["Publisher"], "The Tarvelin contributors")
        self.assertEqual(entry["DisplayIcon"], '"%s",0' % self.exe_windows_path)
        self.assertGreater(int(entry["EstimatedSize"], 16), 100)  # KiB

    def assert_shows_welcome(self):
        self.desktop.program = self.installed_exe
        window = self.desktop.start()
        found = self.desktop.xdotool("search", "--onlyvisible", "--name", "^Welcome$")
        self.assertIn(window, found.split())
        self.desktop.key(window, "Return")
        self.assertEqual(self.desktop.exit_status(timeout=10), 0)

    def test_install_upgrade_and_uninstall(self):
        settings = ['"Kept"', '"Kept title"']
        for install, greets, start_it, upgrade, greets_after, uninstall, settings_kept in (
                (["/S"], True, True, ["/S"], True, ["/S"], True),
                (["/S", "/AUTOSTART=0"], False, False, ["/S"], False,
                 ["/S", "/REMOVESETTINGS=1"], False),
                (["/S", "/AUTOSTART=1"], True, False, ["/S", "/AUTOSTART=0"], False,
                 ["/S", "/REMOVESETTINGS=0"], True)):
            with self.subTest(install=install, upgrade=upgrade, uninstall=uninstall):
                try:
                    self.install(*install)
                    self.assert_installed(greets)
                    if start_it:
                        self.assert_shows_welcome()

                    self.desktop.write_settings(settings)
                    with open(self.installed_exe, "wb") as f:
                        f.write(b"an older version")
                    self.install(*upgrade)
                    self.assert_installed(greets_after)
                    self.assertEqual(self.desktop.read_settings(), "".join(s + "\r\n" for s in settings))

                    self.uninstall(*uninstall)
                    self.assertFalse(os.path.exists(self.shortcut))
                    run, entry = self.registry()
                    self.assertIsNone(entry)
                    self.assertNotIn("Tarvelin", run)
                    self.assertEqual(os.path.exists(self.desktop.settings_file), settings_kept)
                    self.assertEqual(os.path.exists(os.path.dirname(self.desktop.settings_file)),
                                     settings_kept)
                    shutil.rmtree(os.path.dirname(self.desktop.settings_file), ignore_errors=True)
                except BaseException:
                    self.remove_tarvelin()
                    raise

    def test_a_login_choice_other_than_0_or_1_or_an_older_windows_stops_it(self):
        for version, args, status in (("win10", ["/S", "/AUTOSTART=yes"], 2),
                                      ("win81", ["/S"], 3)):
            with self.subTest(version=version, args=args):
                self.wine("reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d", version, "/f")
                self.assertEqual(self.wine(INSTALLER, *args).returncode, status)
                self.assertFalse(os.path.exists(self.install_dir))
        self.wine("reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d", "win10", "/f")


if __name__ == "__main__":
    INSTALLER, PROGRAM, VERSION = sys.argv[1:4]
    names = sys.argv[4:]
    if any(n.startswith("UnderWine") for n in names) and not harness.runnable(PROGRAM):
        sys.exit(77)
    unittest.main(argv=[sys.argv[0], "-v", *names])
