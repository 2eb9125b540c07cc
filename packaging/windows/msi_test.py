"""Checks the MSI: as a file (any build), and under Wine's msiexec (a build
Wine can run) as an administrator installs, upgrades and uninstalls Tarvelin
with it for every user, silently, in a Wine prefix of its own on one virtual
X display.

Usage: msi_test.py CLASS MSI TARVELIN_EXE VERSION MSIINFO MSIEXTRACT MAKE_MSI_SCRIPT
                   CMAKE -D...  (make_msi.cmake's arguments but VERSION and OUTPUT)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))
sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path[:0] = [os.path.join(SOURCE_DIR, "tests", "e2e"), os.path.join(SOURCE_DIR, "app", "windows")]
import harness  # noqa: E402
from exe_test import PortableExecutable  # noqa: E402

MSI = PROGRAM = VERSION = MSIINFO = MSIEXTRACT = MAKE_MSI_SCRIPT = None
MAKE_MSI = []
CURRENT_VERSION = r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion"
RUN_KEY = CURRENT_VERSION + r"\Run"
UNINSTALL_KEY = CURRENT_VERSION + r"\Uninstall"
WINDOWS_NT = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion"
# msiexec's status when the install fails, a launch condition among others.
# Wine's loader exits with its lowest byte.
INSTALL_FAILURE = 1603 & 0xFF
MACHINES = {0x8664: "x64", 0x14C: "Intel"}


def msiinfo(*args):
    return subprocess.run([MSIINFO, *args], check=True, capture_output=True, text=True).stdout


def make_msi(version, output):
    subprocess.run([*MAKE_MSI, "-DVERSION=" + version, "-DOUTPUT=" + output, "-P", MAKE_MSI_SCRIPT],
                   check=True, capture_output=True)


class MsiFile(unittest.TestCase):
    def test_packs_the_program_for_its_machine_and_version(self):
        summary = msiinfo("suminfo", MSI)
        self.assertIn("Template: %s;1033\n" % MACHINES[PortableExecutable(PROGRAM).machine], summary)
        properties = dict(line.split("\t", 1) for line in msiinfo("export", MSI, "Property").splitlines()[3:])
        self.assertEqual(properties["ProductVersion"], VERSION)
        self.assertEqual(properties["Manufacturer"], "The Tarvelin contributors")
        self.assertEqual(properties["ALLUSERS"], "1")
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run([MSIEXTRACT, "-C", folder, MSI], check=True, capture_output=True)
            found = [os.path.join(d, f) for d, _, files in os.walk(folder) for f in files]
            self.assertEqual([os.path.basename(f) for f in found], ["tarvelin.exe"])
            with open(found[0], "rb") as f, open(PROGRAM, "rb") as built:
                self.assertEqual(f.read(), built.read())


class UnderWine(unittest.TestCase):
    """Each case starts from a prefix without Tarvelin and leaves it so.
    Every Wine process takes seconds to start: the cases start few."""

    @classmethod
    def setUpClass(cls):
        build = os.path.dirname(os.path.abspath(MSI))
        cls.folder = os.path.join(build, "msi-test")
        shutil.rmtree(cls.folder, ignore_errors=True)
        os.makedirs(cls.folder)
        cls.addClassCleanup(shutil.rmtree, cls.folder, ignore_errors=True)
        # A newer version of the same program, to upgrade to.
        cls.newer_version = VERSION + ".1"
        cls.newer_msi = os.path.join(cls.folder, "newer.msi")
        make_msi(cls.newer_version, cls.newer_msi)

        os.environ["WINEPREFIX"] = os.path.join(cls.folder, "wine-prefix")
        cls.desktop = harness.Desktop(PROGRAM)
        cls.addClassCleanup(cls.desktop.close)
        # No menu entries made from the Start menu's shortcut.
        cls.desktop.env["WINEDLLOVERRIDES"] = "mscoree,mshtml,winemenubuilder.exe="
        program_files = "Program Files"  # a 64-bit Tarvelin's
        cls.install_dir = cls.desktop.wine_path(program_files, "Tarvelin")
        cls.installed_exe = os.path.join(cls.install_dir, "tarvelin.exe")
        cls.exe_windows_path = "C:\\%s\\Tarvelin\\tarvelin.exe" % program_files
        # Wine's Windows Installer puts the shortcut of a per-machine install in
        # the user's Start menu; Windows puts it in the one for all users.
        cls.shortcut = os.path.join(cls.desktop.wine_user_dir, "AppData", "Roaming", "Microsoft",
                                    "Windows", "Start Menu", "Programs", "Tarvelin.lnk")
        cls.greeting_dir = cls.desktop.wine_path("ProgramData", "Tarvelin")
        cls.greeting = os.path.join(cls.folder, "greeting.dat")
        with open(cls.greeting, "wb") as f:
            f.write(b'"Hello, everyone"\r\n')
        # Each Wine process starts faster with a server that stays.
        subprocess.run(["wineserver", "-p"], env=cls.desktop.env, check=True)
        cls.set_windows_10(True)

    @classmethod
    def set_windows_10(cls, yes):
        """Wine passes for Windows 7 unless told otherwise; Windows 10 and
        later have the registry value that tells them from older ones."""
        if yes:
            cls.wine("reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d", "win10", "/f")
            cls.wine("reg", "add", WINDOWS_NT, "/v", "CurrentMajorVersionNumber", "/t", "REG_DWORD",
                     "/d", "10", "/f")
        else:
            cls.wine("reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d", "win81", "/f")
            cls.wine("reg", "delete", WINDOWS_NT, "/v", "CurrentMajorVersionNumber", "/f")

    @classmethod
    def wine(cls, *args):
        """One of Wine's own programs, by name."""
        # A file, not a pipe: the session's own processes, which the first
        # program starts, keep what they were given open.
        with tempfile.TemporaryFile("w+") as out:
            done = subprocess.run([harness.WINE, *args], env=cls.desktop.env, stdout=out,
                                  stderr=subprocess.DEVNULL, text=True, timeout=120)
            out.seek(0)
            done.stdout = out.read()
        return done

    @classmethod
    def windows_path(cls, path):
        return "Z:" + path.replace("/", "\\")

    @classmethod
    def msiexec(cls, *args):
        return cls.wine("msiexec", *args).returncode

    def registry(self):
        """The values of the Run key, and Tarvelin's Apps & features entries
        by their key's name."""
        keys, values = {}, None
        for key in RUN_KEY, UNINSTALL_KEY:
            for line in self.wine("reg", "query", key, "/s").stdout.splitlines():
                if line.startswith("HKEY_"):
                    values = keys.setdefault(line.strip(), {})
                elif m := re.match(r"^\s+(\S+)\s+(REG_\w+)\s+(.*)$", line):
                    values[m[1]] = m[3]
        entries = {k.rsplit("\\", 1)[1]: v for k, v in keys.items()
                   if k.startswith(UNINSTALL_KEY + "\\") and v.get("DisplayName") == "Tarvelin"}
        return keys.get(RUN_KEY, {}), entries

    def assert_installed(self, version, greets_at_login):
        with open(self.installed_exe, "rb") as f, open(PROGRAM, "rb") as built:
            self.assertEqual(f.read(), built.read())
        self.assertTrue(os.path.exists(self.shortcut))
        run, entries = self.registry()
        self.assertEqual(run.get("Tarvelin"), '"%s"' % self.exe_windows_path if greets_at_login else None)
        self.assertEqual(len(entries), 1, entries)
        [(product_code, entry)] = entries.items()
        self.assertEqual(entry["DisplayVersion"], version)
        self.assertEqual(entry["Publisher"], "The Tarvelin contributors")
        self.assertEqual(entry["UninstallString"], "MsiExec.exe /X" + product_code)
        self.assertEqual(entry["NoModify"], "0x1")
        # The icon of the entry (ARPPRODUCTICON), kept by Windows Installer.
        self.assertTrue(os.path.exists(self.desktop.wine_path("windows", "Installer", product_code,
                                                              "tarvelin.ico")))

    def assert_shows_welcome(self):
        self.desktop.program = self.installed_exe
        window = self.desktop.start()
        found = self.desktop.xdotool("search", "--onlyvisible", "--name", "^Welcome$")
        self.assertIn(window, found.split())
        self.desktop.key(window, "Return")
        self.assertEqual(self.desktop.exit_status(timeout=10), 0)

    def assert_greeting(self, given):
        """The machine-wide greeting: the given file's copy, or none."""
        path = os.path.join(self.greeting_dir, "tarvelin.dat")
        self.assertEqual(os.path.exists(path), given)
        if given:
            with open(path, "rb") as f:
                self.assertEqual(f.read(), b'"Hello, everyone"\r\n')

    def assert_nothing_installed(self):
        self.assertFalse(os.path.exists(self.install_dir))
        self.assertFalse(os.path.exists(self.shortcut))
        run, entries = self.registry()
        self.assertEqual(entries, {})
        self.assertNotIn("Tarvelin", run)

    def remove_tarvelin(self):
        self.msiexec("/x", self.windows_path(self.newer_msi), "/qn")
        self.msiexec("/x", self.windows_path(MSI), "/qn")
        shutil.rmtree(self.greeting_dir, ignore_errors=True)

    def test_install_upgrade_and_uninstall(self):
        settings = ['"Kept"', '"Kept title"']
        greeting = "GREETING=" + self.windows_path(self.greeting)
        for install, greets, start_it, greeting_given, upgrade, greets_after in (
                ([], False, False, False, [], False),
                (["AUTOSTART=0", greeting], False, False, True, ["AUTOSTART=1"], True),
                (["AUTOSTART=1"], True, True, False, [], False)):
            with self.subTest(install=install, upgrade=upgrade):
                try:
                    self.assertEqual(self.msiexec("/i", self.windows_path(MSI), "/qn", *install), 0)
                    self.assert_installed(VERSION, greets)
                    if start_it:  # as Windows does at login, from the Run value
                        self.assert_shows_welcome()
                    self.assert_greeting(greeting_given)

                    # A major upgrade: the one entry is the newer version's,
                    # the program its own, the login greeting as it is told.
                    self.desktop.write_settings(settings)
                    with open(self.installed_exe, "wb") as f:
                        f.write(b"an older version")
                    self.assertEqual(
                        self.msiexec("/i", self.windows_path(self.newer_msi), "/qn", *upgrade), 0)
                    self.assert_installed(self.newer_version, greets_after)
                    self.assert_greeting(greeting_given)

                    self.assertEqual(self.msiexec("/x", self.windows_path(self.newer_msi), "/qn"), 0)
                    self.assert_nothing_installed()
                    self.assertEqual(self.desktop.read_settings(), "".join(s + "\r\n" for s in settings))
                    self.assert_greeting(greeting_given)
                    shutil.rmtree(os.path.dirname(self.desktop.settings_file))
                    shutil.rmtree(self.greeting_dir, ignore_errors=True)
                except BaseException:
                    self.remove_tarvelin()
                    raise

    def test_a_login_choice_other_than_0_or_1_an_older_windows_or_a_downgrade_stops_it(self):
        # Each with its message, which Windows shows when not silent and
        # writes to the log (Wine's Windows Installer does neither).
        for windows_10, installed, properties in ((True, None, ["AUTOSTART=2"]),
                                                  (False, None, []),
                                                  (True, self.newer_msi, [])):
            with self.subTest(windows_10=windows_10, installed=installed, properties=properties):
                self.set_windows_10(windows_10)
                try:
                    if installed:
                        self.assertEqual(self.msiexec("/i", self.windows_path(installed), "/qn"), 0)
                    self.assertEqual(self.msiexec("/i", self.windows_path(MSI), "/qn", *properties),
                                     INSTALL_FAILURE)
                    if installed:
                        self.assert_installed(self.newer_version, greets_at_login=False)
                    else:
                        self.assert_nothing_installed()
                finally:
                    self.set_windows_10(True)
                    self.remove_tarvelin()

if __name__ == "__main__":
    names = [sys.argv[1]]
    MSI, PROGRAM, VERSION, MSIINFO, MSIEXTRACT, MAKE_MSI_SCRIPT = sys.argv[2:8]
    MAKE_MSI = sys.argv[8:]
    # Under Wine, the 64-bit build's alone: in the emulated PC that runs the
    # 32-bit build's tests, msiexec's runs would take most of its time, and
    # both builds' MSIs are made by the one script that the file checks cover.
    if names[0] == "UnderWine" and (PortableExecutable(PROGRAM).machine != 0x8664
                                    or not harness.runnable(PROGRAM)):
        print("skipped: the MSI is installed under Wine for the 64-bit build only")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0], "-v", *names])
