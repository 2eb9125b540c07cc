"""Runs the real program on a virtual X display and plays its user.

Each desktop starts its own Xvfb (on a free display it picks itself), points
XDG_CONFIG_HOME, XDG_CONFIG_DIRS and HOME at temporary folders of its own (so
no settings of the machine reach the program), and drives it with xdotool.

A Windows program (a path ending in .exe) runs under Wine through
scripts/wine-run.sh, in the prefix $WINEPREFIX (made once and shared by the
tests); its settings live in the prefix's %APPDATA%, emptied before and after
each test, and Wine ends with the desktop.
"""

import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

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


PO_FOLDER = os.path.join(SOURCE_DIR, "po")
sys.path.insert(0, PO_FOLDER)
import access_keys  # noqa: E402  (the catalogues' reader)
with open(os.path.join(PO_FOLDER, "LINGUAS"), encoding="utf-8") as linguas:
    LANGUAGES = [line.strip() for line in linguas if line.strip() and line[0] != "#"]
# A locale of each language's, for LANG.
LOCALES = {"ar": "ar_EG", "de": "de_DE", "es": "es_ES", "fi": "fi_FI", "fr": "fr_FR",
           "it": "it_IT", "ja": "ja_JP", "pl": "pl_PL", "pt_BR": "pt_BR", "ru": "ru_RU",
           "sv": "sv_SE", "zh_CN": "zh_CN"}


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
        self.program = program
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

    def window_texts(self, title):
        """What a screen reader finds of the visible window titled `title` under
        Wine (window_texts.cpp, the program TARVELIN_WINDOW_TEXTS names): a dict
        of its "title", whether it is "mirrored", its "client" area and its
        "controls", each with its "class", "text", "place" and "mirrored"; places
        are [left, top, right, bottom] on the screen in pixels."""
        out = subprocess.run([WINE_RUN, os.environ["TARVELIN_WINDOW_TEXTS"]], env=self.env,
                             capture_output=True, check=True, timeout=120)
        found = [w for w in json.loads(out.stdout.decode()) if w["title"] == title]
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

    def wait_for_window(self, wanted, timeout=20):
        """The first visible window of the program whose title `wanted` accepts."""
        deadline = time.monotonic() + timeout * PATIENCE
        while time.monotonic() < deadline:
            if not self.running():
                raise AssertionError("the program ended while a window was awaited")
            for w in self.windows():
                title = self.title(w)  # a saved title may be empty
                if wanted(title):
                    time.sleep(0.5)  # let it finish its first paint and take the focus
                    return w
            time.sleep(0.1)
        raise AssertionError("no such window within %s s" % timeout)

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
        self.xdotool("windowfocus", "--sync", window)
        time.sleep(0.3)

    def key(self, window, *keys):
        self.focus(window)
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)
            time.sleep(0.15)

    def type(self, window, text):
        self.focus(window)
        self.xdotool("type", "--delay", 30, text)
        time.sleep(0.2)

    def screenshot(self, window, path):
        subprocess.run(["import", "-window", window, path], env=self.env, check=True, timeout=30)

    def screenshot_screen(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True, timeout=30)
