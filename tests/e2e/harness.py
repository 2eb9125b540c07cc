"""Runs the real program on a virtual X display and plays its user.

Each desktop starts its own Xvfb (on a free display it picks itself), points
XDG_CONFIG_HOME, XDG_CONFIG_DIRS and HOME at temporary folders of its own (so
no settings of the machine reach the program), and drives it with xdotool.

A Windows program (a path ending in .exe) runs under Wine through
scripts/wine-run.sh, in the prefix $WINEPREFIX (made once and shared by the
tests); its settings live in the prefix's %APPDATA%, emptied before and after
each test, and Wine ends with the desktop.
"""

import functools
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINE_RUN = os.path.join(SOURCE_DIR, "scripts", "wine-run.sh")
# Wine's own programs (reg, regedit) run by the loader of the prefix's kind.
WINE = (shutil.which("/usr/lib/wine/wine") if os.environ.get("WINEARCH") == "win32"
        else shutil.which("/usr/lib/wine/wine64") or shutil.which("wine64"))
# How many times longer than on a real machine to wait for the program to
# react: an emulated PC (scripts/windows-guest.sh) is several times slower.
# It stretches deadlines only, which cost nothing when the program is in time.
PATIENCE = float(os.environ.get("TARVELIN_TEST_PATIENCE", "1"))


def runnable(program):
    """Whether this machine can run the program: Wine may lack the 32-bit half
    that a 32-bit Windows program needs."""
    if not program.lower().endswith(".exe"):
        return True
    return subprocess.run([WINE_RUN, "--check", program]).returncode == 0


def run_tests(argv):
    """Runs the named test cases as unittest.main does, and exits with 77,
    which ctest reports as skipped, when each of them skipped itself."""
    result = unittest.main(argv=[argv[0], "-v", *argv[1:]], exit=False).result
    if result.testsRun and len(result.skipped) == result.testsRun:
        sys.exit(77)
    sys.exit(0 if result.wasSuccessful() else 1)


def require_locale(test, locale):
    """Skips the test case where the C library has no such locale (LANG),
    as in the emulated PC: Wine would give the program English."""
    found = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    if locale.replace("UTF-8", "utf8") not in found:
        test.skipTest("no %s locale on this machine" % locale)


PO_FOLDER = os.path.join(SOURCE_DIR, "po")
sys.path.insert(0, PO_FOLDER)
import access_keys  # noqa: E402  (the catalogues' reader)
with open(os.path.join(PO_FOLDER, "LINGUAS"), encoding="utf-8") as linguas:
    LANGUAGES = [line.strip() for line in linguas if line.strip() and line[0] != "#"]
# A locale of each language's, for LANG.
with open(os.path.join(PO_FOLDER, "LOCALES"), encoding="utf-8") as table:
    LOCALES = dict(line.split() for line in table if line.strip() and line[0] != "#")


def translations(lang):
    """The catalogue po/<lang>.po as English text to translation."""
    return access_keys.entries(os.path.join(PO_FOLDER, lang + ".po"))


def own_folders(folder):
    """The environment that keeps a run of the program to `folder`: its
    configuration directory, the administrator's and its home, each made
    there."""
    env = {}
    for name, sub in (("XDG_CONFIG_HOME", "config"), ("XDG_CONFIG_DIRS", "xdg"),
                      ("HOME", "home")):
        env[name] = os.path.join(folder, sub)
        os.makedirs(env[name], exist_ok=True)
    return env


class Desktop:
    def __init__(self, program, screen="1280x1024x24"):
        self.program = self.first_program = program
        self.folder = tempfile.mkdtemp(prefix="tarvelin-e2e-")
        self.config = os.path.join(self.folder, "config")
        self.xvfb, self.display = self._start_xvfb(screen)
        self.env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                        LANG="C.UTF-8", LC_ALL="C.UTF-8", **own_folders(self.folder))
        for name in ("WAYLAND_DISPLAY", "LANGUAGE", "LC_MESSAGES"):
            self.env.pop(name, None)
        self.proc = None
        self.started_programs = []
        self.wine = program.lower().endswith(".exe")
        if self.wine:
            self.env.setdefault("WINEPREFIX", os.path.join(SOURCE_DIR, "build", "wine-prefix"))
            self.env["WINEDEBUG"] = "-all"
            subprocess.run([WINE_RUN, "--prepare"], env=self.env, check=True, timeout=180)
            self._remove_wine_settings()

    @staticmethod
    def _start_xvfb(screen, attempts=5):
        """Starts Xvfb on a display it picks itself, and waits until a client
        can connect to it (a display picked by a server that is starting at
        the same time can be taken from under it)."""
        for _ in range(attempts):
            read_fd, write_fd = os.pipe()
            xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen,
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
            os.close(write_fd)
            with os.fdopen(read_fd) as f:
                display = ":" + f.readline().strip()
            for _ in range(50):
                if xvfb.poll() is not None:
                    break
                probe = subprocess.run(["xdpyinfo", "-display", display],
                                       capture_output=True, timeout=10)
                if probe.returncode == 0:
                    return xvfb, display
                time.sleep(0.1)
            xvfb.kill()
            xvfb.wait()
        raise RuntimeError("could not start Xvfb")

    def close(self):
        for proc in self.started_programs:  # also those a failed test left hanging
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        if self.wine:
            # Every Wine process of the prefix, which is bound to this display.
            subprocess.run(["wineserver", "-k"], env=self.env, timeout=30)
            subprocess.run(["wineserver", "-w"], env=self.env, timeout=30)
            self._remove_wine_settings()
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    # ---- Wine -----------------------------------------------------------------

    @functools.cached_property
    def window_texts_program(self):
        """The program TARVELIN_WINDOW_TEXTS names, else window_texts.exe of
        the build that holds the program the desktop was made for."""
        if os.environ.get("TARVELIN_WINDOW_TEXTS"):
            return os.environ["TARVELIN_WINDOW_TEXTS"]
        folder = os.path.dirname(os.path.abspath(self.first_program))
        while folder != os.path.dirname(folder):
            candidate = os.path.join(folder, "tests", "window_texts.exe")
            if os.path.exists(candidate):
                return candidate
            folder = os.path.dirname(folder)
        raise RuntimeError("no window_texts.exe in the build of %s: set TARVELIN_WINDOW_TEXTS"
                           % self.first_program)

    def wine_path(self, *parts):
        """A path inside the prefix's drive C:."""
        return os.path.join(self.env["WINEPREFIX"], "drive_c", *parts)

    @property
    def wine_user_dir(self):
        users = [d for d in glob.glob(self.wine_path("users", "*")) if not d.endswith("Public")]
        return users[0]

    @property
    def windows_dir_file(self):
        return self.wine_path("windows", "tarvelin.dat")

    @property
    def virtual_store_file(self):
        return os.path.join(self.wine_user_dir, "AppData", "Local", "VirtualStore", "windows",
                            "tarvelin.dat")

    def _remove_wine_settings(self):
        shutil.rmtree(os.path.join(self.wine_user_dir, "AppData", "Roaming", "Tarvelin"),
                      ignore_errors=True)
        for path in (self.windows_dir_file, self.virtual_store_file):
            if os.path.exists(path):
                os.remove(path)

    def wait_for_control(self, title, matches, what=None, timeout=20):
        """The first control of a visible window titled `title` that
        `matches` (a control as window_texts gives it) accepts, once there
        is one: a window may show before its controls are made, or before a
        key pressed on it took."""
        def found():
            for window in self.windows_texts(title):
                for control in window["controls"]:
                    if matches(control):
                        return control
            return None
        return self.wait_until(found, timeout, what or "a control of %r" % title)

    def windows_texts(self, title):
        """What window_texts finds of the visible windows titled `title`, or
        whose title `title` accepts when it is a function."""
        out = subprocess.run([WINE_RUN, self.window_texts_program], env=self.env,
                             capture_output=True, check=True, timeout=120)
        wanted = title if callable(title) else title.__eq__
        return [w for w in json.loads(out.stdout.decode()) if wanted(w["title"])]

    def window_texts(self, title):
        """What a screen reader finds of the visible window titled `title` under
        Wine (window_texts.cpp): a dict
        of its "title", whether it is "mirrored", its "client" area and its
        "controls", each with its "class", "text", "place" and "mirrored"; places
        are [left, top, right, bottom] on the screen in pixels."""
        found = self.windows_texts(title)
        if len(found) != 1:
            raise AssertionError("%d windows titled %r" % (len(found), title))
        return found[0]

    # ---- the settings file --------------------------------------------------

    @property
    def settings_file(self):
        if self.wine:
            return os.path.join(self.wine_user_dir, "AppData", "Roaming", "Tarvelin",
                                "tarvelin.dat")
        return os.path.join(self.config, "tarvelin.dat")

    def write_settings(self, lines, path=None, encoding="utf-8"):
        path = path or self.settings_file
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write("".join(line + "\r\n" for line in lines).encode(encoding))

    def wait_for_settings_file(self, timeout=10):
        deadline = time.monotonic() + timeout * PATIENCE
        while not os.path.exists(self.settings_file):
            if time.monotonic() > deadline:
                raise AssertionError("no settings file within %s s" % timeout)
            time.sleep(0.2)

    def read_settings(self):
        with open(self.settings_file, "rb") as f:
            return f.read().decode()

    # ---- the program ----------------------------------------------------------

    def start(self, *args, stdin=None):
        """Starts the program with its arguments, and `stdin` (bytes) piped to it."""
        command = [WINE_RUN, self.program] if self.wine else [self.program]
        self.proc = subprocess.Popen([*command, *args], env=self.env,
                                     stdin=None if stdin is None else subprocess.PIPE)
        if stdin is not None:
            self.proc.stdin.write(stdin)
            self.proc.stdin.close()
        self.started_programs.append(self.proc)
        self.started = time.monotonic()
        return self.wait_for_window(lambda title: True)

    def elapsed(self):
        return time.monotonic() - self.started

    def exit_status(self, timeout):
        try:
            return self.proc.wait(timeout=timeout * PATIENCE)
        except subprocess.TimeoutExpired:
            return None

    def running(self):
        return self.proc.poll() is None

    # ---- X ----------------------------------------------------------------------

    def xdotool(self, *args):
        out = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True,
                             text=True, timeout=20)
        return out.stdout.strip()

    def windows(self):
        """The program's visible windows. xdotool ORs its conditions unless
        told --all, so a --name beside --pid would match every window."""
        out = self.xdotool("search", "--onlyvisible", "--pid", self.proc.pid)
        return [w for w in out.split() if w]

    def title(self, window):
        return self.xdotool("getwindowname", window)

    def net_wm_name(self, window):
        """The title as the window manager shows it (_NET_WM_NAME), or None."""
        out = subprocess.run(["xprop", "-id", str(window), "_NET_WM_NAME"], env=self.env,
                             capture_output=True, text=True, timeout=20).stdout.rstrip("\n")
        prefix = "_NET_WM_NAME(UTF8_STRING) = "
        return out[len(prefix):].strip('"') if out.startswith(prefix) else None

    def wait_until(self, condition, timeout, what):
        """What `condition` gives once it gives something true, within
        `timeout` seconds (stretched by the patience)."""
        deadline = time.monotonic() + timeout * PATIENCE
        while not (value := condition()):
            if time.monotonic() > deadline:
                raise AssertionError("%s: not within %s s" % (what, timeout))
            time.sleep(0.1)
        return value

    def wait_for_window(self, wanted, timeout=20, other_than=()):
        """The first visible window of the program whose title `wanted`
        accepts, once it is ready for the keyboard. A Qt window is once it
        shows: Qt makes its widgets before, and takes keys in the order the X
        server gives them. A Win32 dialog, or a page of one, may show before
        its controls are made: it is ready once one of them has the focus.
        Windows `other_than` (a prompt before the box that answers it, both
        titled alike) are passed over."""
        def found():
            if not self.running():
                raise AssertionError("the program ended while a window was awaited")
            shown = [(w, t) for w in self.windows() if w not in other_than
                     and wanted(t := self.title(w))]
            if not shown or not self.wine:
                return next((w for w, _ in shown), None)
            # A window that comes and goes on the way (an installer's
            # "unpacking data" while it starts) never takes the focus.
            ready = {window["title"] for window in self.windows_texts(lambda _: True)
                     if any(c["focused"] for c in window["controls"])}
            return next((w for w, t in shown if t in ready), None)
        return self.wait_until(found, timeout, "a window of the program, ready for the keyboard")

    def wait_for_title(self, title, timeout=20):
        return self.wait_for_window(lambda name: name == title, timeout)

    def wait_until_hidden(self, window, timeout=5):
        deadline = time.monotonic() + timeout * PATIENCE
        while self.running() and window in self.windows():
            if time.monotonic() > deadline:
                raise AssertionError("the window still shows after %s s" % timeout)
            time.sleep(0.1)

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=") for line in out.splitlines())
        return {k: int(v) for k, v in values.items() if k in ("X", "Y", "WIDTH", "HEIGHT")}

    def focus(self, window):
        """Gives the window the keyboard, and waits until the X server has
        given it: keys pressed after go to it."""
        self.xdotool("windowfocus", "--sync", window)

    def key(self, window, *keys):
        self.focus(window)
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)
            time.sleep(0.15)

    def type(self, window, text):
        """Types into the focused field of the window; under Wine, waits
        until the field holds the text, which a test can see there."""
        self.focus(window)
        self.xdotool("type", "--delay", 30, text)
        if self.wine:
            self.wait_for_control(self.title(window), lambda c: c["focused"] and text in c["text"],
                                  what="%r typed into the focused field" % text)

    def screenshot(self, window, path):
        subprocess.run(["import", "-window", window, path], env=self.env, check=True, timeout=30)

    def screenshot_screen(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True, timeout=30)
