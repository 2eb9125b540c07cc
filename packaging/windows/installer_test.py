"""Checks the Windows installer: as a file (any build), and under Wine (a build
Wine can run) as a user installs, upgrades and uninstalls Tarvelin with it,
for themselves and for all users of the computer (Wine's user is an
administrator), silently, in one prefix on one virtual X display.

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
CURRENT_VERSION = r"\Software\Microsoft\Windows\CurrentVersion"
RUN_KEY = CURRENT_VERSION + r"\Run"
UNINSTALL_KEY = CURRENT_VERSION + r"\Uninstall\Tarvelin"
USER, MACHINE = "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"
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


class Install:
    """Where one kind of install puts Tarvelin: its registry root, its folder
    (here and as Windows names it) and its Start menu shortcut."""

    def __init__(self, root, folder, windows_folder, shortcut):
        self.root, self.folder, self.shortcut = root, folder, shortcut
        self.exe = os.path.join(folder, "tarvelin.exe")
        self.windows_folder = windows_folder
        self.exe_windows_path = windows_folder + "\\tarvelin.exe"
        self.uninstaller_windows_path = windows_folder + "\\uninstall.exe"


class UnderWine(unittest.TestCase):
    """Each case starts from a prefix without Tarvelin and leaves it so.
    Every Wine process takes seconds to start: the cases start few."""

    @classmethod
    def setUpClass(cls):
        cls.desktop = harness.Desktop(PROGRAM)
        # No menu entries made from the Start menu's shortcut.
        cls.desktop.env["WINEDLLOVERRIDES"] = "mscoree,mshtml,winemenubuilder.exe="
        user, wine_path = cls.desktop.wine_user_dir, cls.desktop.wine_path
        start_menu = ("Microsoft", "Windows", "Start Menu", "Programs", "Tarvelin.lnk")
        cls.mine = Install(USER, os.path.join(user, "AppData", "Local", "Programs", "Tarvelin"),
                           "C:\\users\\%s\\AppData\\Local\\Programs\\Tarvelin"
                           % os.path.basename(user),
                           os.path.join(user, "AppData", "Roaming", *start_menu))
        cls.everyones = Install(MACHINE, wine_path("Program Files", "Tarvelin"),
                                "C:\\Program Files\\Tarvelin", wine_path("ProgramData", *start_menu))
        # The greeting an administrator gives, and where every user's Tarvelin reads it.
        cls.given_greeting = wine_path("greeting.dat")
        cls.machine_greeting = wine_path("ProgramData", "Tarvelin", "tarvelin.dat")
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
            f.write("REGEDIT4\n")
            for root in (USER, MACHINE):
                f.write("\n[-%s%s]\n\n[%s%s]\n\"Tarvelin\"=-\n" % (root, UNINSTALL_KEY, root, RUN_KEY))
            if windows_version:
                f.write("\n[HKEY_CURRENT_USER\\Software\\Wine]\n\"Version\"=%s\n" % windows_version)
        cls.wine("regedit", "/s", "Z:" + removal.replace("/", "\\"))
        for install in (cls.mine, cls.everyones):
            shutil.rmtree(install.folder, ignore_errors=True)
            if os.path.exists(install.shortcut):
                os.remove(install.shortcut)
        for folder in (os.path.dirname(cls.desktop.settings_file), os.path.dirname(cls.machine_greeting)):
            shutil.rmtree(folder, ignore_errors=True)
        if os.path.exists(cls.given_greeting):
            os.remove(cls.given_greeting)

    @classmethod
    def wine(cls, *args):
        """A Windows program by its path here, or by its Windows path or its
        name (Wine's own) through Wine's loader."""
        runner = harness.WINE_RUN if os.path.isabs(args[0]) else harness.WINE
        # A file, not a pipe: the session's own processes, which the first
        # program starts, keep what they were given open.
        with tempfile.TemporaryFile("w+") as out:
            done = subprocess.run([runner, *args], env=cls.desktop.env, stdout=out,
                                  stderr=subprocess.DEVNULL, text=True, timeout=60)
            out.seek(0)
            done.stdout = out.read()
        return done

    def registry(self, root):
        """The values of the root's Run key and of its Apps & features entry
        for Tarvelin (None where there is no entry), by name."""
        def values(key):
            done = self.wine("reg", "query", root + key)
            if done.returncode != 0:
                return None
            return {m[1]: m[3] for line in done.stdout.splitlines()
                    if (m := re.match(r"^\s+(\S+)\s+(REG_\w+)\s+(.*)$", line))}
        return values(RUN_KEY) or {}, values(UNINSTALL_KEY)

    def install(self, *args):
        self.assertEqual(self.wine(INSTALLER, *args).returncode, 0)

    def uninstall(self, install, *args):
        """The uninstaller by the path Apps & features gives, which runs on
        from a copy of itself in the temporary folder, started with "_?="
        and the program's folder: done when that copy has ended."""
        self.assertEqual(self.wine(install.uninstaller_windows_path, *args).returncode, 0)
        copy = "_?=" + install.windows_folder

        def copy_runs():
            ps = subprocess.run(["ps", "-eo", "args"], capture_output=True, text=True, check=True)
            return any(copy in line for line in ps.stdout.splitlines())
        self.desktop.wait_until(lambda: not copy_runs(), 60, "the uninstaller's end")
        self.assertFalse(os.path.exists(install.folder), "the program's folder stays")

    def assert_uninstalled(self, install):
        self.assertFalse(os.path.exists(install.shortcut))
        run, entry = self.registry(install.root)
        self.assertIsNone(entry)
        self.assertNotIn("Tarvelin", run)

    def assert_installed(self, install, greets_at_login):
        with open(install.exe, "rb") as f, open(PROGRAM, "rb") as built:
            self.assertEqual(f.read(), built.read())
        # The uninstaller as the installer packed it: signed when the installer is.
        uninstaller = os.path.join(install.folder, "uninstall.exe")
        self.assertEqual(signed(uninstaller), signed(INSTALLER))
        self.assertTrue(os.path.exists(install.shortcut))
        run, entry = self.registry(install.root)
        self.assertEqual(run.get("Tarvelin"), '"%s"' % install.exe_windows_path if greets_at_login else None)
        self.assertEqual(entry["DisplayName"], "Tarvelin")
        self.assertEqual(entry["DisplayVersion"], VERSION)
        self.assertEqual(entry["Publisher"], "The Tarvelin contributors")
        self.assertEqual(entry["DisplayIcon"], '"%s",0' % install.exe_windows_path)
        self.assertEqual(entry["UninstallString"], '"%s"' % install.uninstaller_windows_path)
        self.assertGreater(int(entry["EstimatedSize"], 16), 100)  # KiB

    def assert_shows_welcome(self, install):
        self.desktop.program = install.exe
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
                    self.assert_installed(self.mine, greets)
                    if start_it:
                        self.assert_shows_welcome(self.mine)

                    self.desktop.write_settings(settings)
                    with open(self.mine.exe, "wb") as f:
                        f.write(b"an older version")
                    self.install(*upgrade)
                    self.assert_installed(self.mine, greets_after)
                    self.assertEqual(self.desktop.read_settings(), "".join(s + "\r\n" for s in settings))

                    self.uninstall(self.mine, *uninstall)
                    self.assert_uninstalled(self.mine)
                    self.assertEqual(os.path.exists(self.desktop.settings_file), settings_kept)
                    self.assertEqual(os.path.exists(os.path.dirname(self.desktop.settings_file)),
                                     settings_kept)
                    shutil.rmtree(os.path.dirname(self.desktop.settings_file), ignore_errors=True)
                except BaseException:
                    self.remove_tarvelin()
                    raise

    def test_an_install_for_all_users_beside_ones_own_greets_once(self):
        greeting = ['"For everyone"', '"Everyone\'s title"']
        given = "/GREETING=C:\\greeting.dat"
        for first, second, start_it, remove_greeting in (
                ((self.everyones, ["/S", "/ALLUSERS", given]),
                 (self.mine, ["/S", "/AUTOSTART=1"]), True, "0"),
                ((self.mine, ["/S"]),
                 (self.everyones, ["/S", "/ALLUSERS", "/AUTOSTART=1", given]), False, "1")):
            with self.subTest(first=first[1], second=second[1]):
                try:
                    self.desktop.write_settings(greeting, path=self.given_greeting)
                    self.install(*first[1])
                    self.install(*second[1])
                    # The login greeting for all users stands for the user's own.
                    self.assert_installed(self.everyones, greets_at_login=True)
                    self.assert_installed(self.mine, greets_at_login=False)
                    with open(self.machine_greeting, "rb") as placed, open(self.given_greeting, "rb") as f:
                        self.assertEqual(placed.read(), f.read())
                    if start_it:
                        self.assert_shows_welcome(self.everyones)

                    # Each uninstaller removes its own kind.
                    self.uninstall(self.everyones, "/S", "/REMOVEGREETING=" + remove_greeting)
                    self.assert_uninstalled(self.everyones)
                    self.assertEqual(os.path.exists(self.machine_greeting), remove_greeting == "0")
                    self.assertIsNotNone(self.registry(USER)[1])
                    self.assertTrue(os.path.exists(self.mine.shortcut))
                    self.uninstall(self.mine, "/S")
                    self.assert_uninstalled(self.mine)
                finally:
                    self.remove_tarvelin()

    def test_an_administrator_chooses_all_users_on_its_first_page(self):
        # By keyboard alone: the choice, then Enter for Next, Install and
        # Finish, which starts Tarvelin. Each key waits for the page that
        # takes it, which a slow machine may still be making, and the choice
        # is seen taken before Next.
        try:
            self.desktop.program = INSTALLER
            setup = self.desktop.start()
            # Past its first page, the title ends in a space.
            title = lambda t, first=self.desktop.title(setup): t.rstrip() == first
            for_all = "Install for &all users of this computer"
            self.desktop.wait_for_control(title, lambda c: c["text"] == for_all and c["visible"])
            self.desktop.key(setup, "alt+a")
            self.desktop.wait_for_control(title, lambda c: c["text"] == for_all and c["checked"],
                                          what="the choice of all users, selected")
            for button in ("&Next >", "&Install", "&Finish"):
                self.desktop.wait_for_control(title, lambda c: c["class"] == "Button" and c["text"] == button
                                              and c["visible"] and c["enabled"], timeout=60)
                self.desktop.key(setup, "Return")
            self.assertEqual(self.desktop.exit_status(timeout=30), 0)
            self.assert_installed(self.everyones, greets_at_login=True)
            self.assertIsNone(self.registry(USER)[1])

            def welcome():
                return self.desktop.xdotool("search", "--onlyvisible", "--name", "^Welcome$").split()
            shown = self.desktop.wait_until(welcome, 60, "Tarvelin started by Finish")
            self.desktop.wait_for_control("Welcome", lambda c: c["focused"])
            self.desktop.key(shown[0], "Return")
            self.desktop.wait_until(lambda: not welcome(), 60, "Tarvelin closed by its OK")
            self.uninstall(self.everyones, "/S")
            self.assert_uninstalled(self.everyones)
        finally:
            self.remove_tarvelin()

    def test_it_speaks_the_language_of_the_users_windows(self):
        # Wine gives a program the display language LANG names, and English
        # where the C library has no such locale (the emulated 32-bit PC has
        # no German one): there such a case skips itself. Tarvelin has no
        # Dutch, so its installer speaks English to a Dutch user. The
        # uninstaller, after a silent install, once.
        self.desktop.program = INSTALLER
        for lang, title, uninstall_title in (
                ("C.UTF-8", "Tarvelin Setup", None),
                ("de_DE.UTF-8", "Installation von Tarvelin", "Deinstallation von Tarvelin"),
                ("nl_NL.UTF-8", "Tarvelin Setup", None)):
            with self.subTest(lang=lang):
                if lang != "C.UTF-8":
                    harness.require_locale(self, lang)
                self.desktop.env.update(LANG=lang, LC_ALL=lang)
                try:
                    setup = self.desktop.start()
                    self.assertEqual(self.desktop.title(setup), title)
                    self.desktop.key(setup, "Escape")  # Cancel
                    self.assertIsNotNone(self.desktop.exit_status(timeout=10))
                    if uninstall_title:
                        self.install("/S")
                        self.assert_shows_and_cancels(uninstall_title, self.mine.uninstaller_windows_path)
                finally:
                    self.desktop.env.update(LANG="C.UTF-8", LC_ALL="C.UTF-8")
                    if uninstall_title:
                        self.remove_tarvelin()

    def assert_shows_and_cancels(self, title, *command):
        """Runs a Windows program, which may go on in another process (as the
        uninstaller does), until a window of that title shows; then cancels
        it and waits for the window to go."""
        def windows():
            found = self.desktop.xdotool("search", "--onlyvisible", "--name", title).split()
            return [w for w in found if self.desktop.title(w) == title]
        launcher = subprocess.Popen([harness.WINE, *command], env=self.desktop.env)
        self.desktop.started_programs.append(launcher)
        found = self.desktop.wait_until(windows, 30, "a window named " + title)
        self.desktop.wait_for_control(lambda t: t.rstrip() == title, lambda c: c["focused"])
        self.desktop.key(found[0], "Escape")
        self.desktop.wait_until(lambda: not windows(), 30, "the window named %s gone" % title)

    def test_a_switch_it_does_not_take_or_an_older_windows_stops_it(self):
        self.desktop.write_settings(['"Given"'], path=self.given_greeting)
        for version, args, status in (("win10", ["/S", "/AUTOSTART=yes"], 2),
                                      ("win10", ["/S", "/ALLUSERS=yes"], 2),
                                      ("win10", ["/S", "/ALLUSERS", "/GREETING=C:\\none.dat"], 2),
                                      # A greeting for all users needs an install for them.
                                      ("win10", ["/S", "/GREETING=C:\\greeting.dat"], 2),
                                      ("win81", ["/S"], 3)):
            with self.subTest(version=version, args=args):
                self.wine("reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d", version, "/f")
                self.assertEqual(self.wine(INSTALLER, *args).returncode, status)
                self.assertFalse(os.path.exists(self.mine.folder))
                self.assertFalse(os.path.exists(self.everyones.folder))
        self.wine("reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d", "win10", "/f")
        os.remove(self.given_greeting)


if __name__ == "__main__":
    INSTALLER, PROGRAM, VERSION = sys.argv[1:4]
    names = sys.argv[4:]
    if any(n.startswith("UnderWine") for n in names) and not harness.runnable(PROGRAM):
        sys.exit(77)
    unittest.main(argv=[sys.argv[0], "-v", *names])
