"""Runs the real program on a virtual X display and plays its user.

Each desktop starts its own Xvfb (on a free display it picks itself), gives
the program a temporary configuration directory, and drives it with xdotool.
"""

import os
import shutil
import subprocess
import tempfile
import time


class Desktop:
    def __init__(self, program):
        self.program = program
        self.config = tempfile.mkdtemp(prefix="tarvelin-e2e-")
        self.xvfb, self.display = self._start_xvfb()
        self.env = dict(os.environ, DISPLAY=self.display, XDG_CONFIG_HOME=self.config,
                        QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.proc = None
        self.started_programs = []

    @staticmethod
    def _start_xvfb(attempts=5):
        """Starts Xvfb on a display it picks itself, and waits until a client
        can connect to it (a display picked by a server that is starting at
        the same time can be taken from under it)."""
        for _ in range(attempts):
            read_fd, write_fd = os.pipe()
            xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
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
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.config, ignore_errors=True)

    # ---- the settings file --------------------------------------------------

    @property
    def settings_file(self):
        return os.path.join(self.config, "tarvelin.dat")

    def write_settings(self, lines):
        with open(self.settings_file, "wb") as f:
            f.write("".join(line + "\r\n" for line in lines).encode())

    def read_settings(self):
        with open(self.settings_file, "rb") as f:
            return f.read().decode()

    # ---- the program ----------------------------------------------------------

    def start(self):
        self.proc = subprocess.Popen([self.program], env=self.env)
        self.started_programs.append(self.proc)
        self.started = time.monotonic()
        return self.wait_for_window(lambda title: True)

    def elapsed(self):
        return time.monotonic() - self.started

    def exit_status(self, timeout):
        try:
            return self.proc.wait(timeout=timeout)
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
        deadline = time.monotonic() + timeout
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

    def click_at_twips(self, window, client_width_twips, x_twips, y_from_bottom_twips):
        """Clicks a point of a window's client area, given in twips from its left
        and from its bottom (the menu bar's height is not known in twips)."""
        g = self.geometry(window)
        pixels_per_twip = g["WIDTH"] / client_width_twips
        x = round(x_twips * pixels_per_twip)
        y = g["HEIGHT"] - round(y_from_bottom_twips * pixels_per_twip)
        self.xdotool("mousemove", "--window", window, x, y)
        time.sleep(0.2)
        self.xdotool("click", 1)

    def screenshot(self, window, path):
        subprocess.run(["import", "-window", window, path], env=self.env, check=True, timeout=30)

    def screenshot_screen(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True, timeout=30)
