// paintwatch: starts a program on the X display and times, as the X server
// sees it, how long the program takes to paint its windows, then types keys
// into it and times the windows they open.
//
//   paintwatch [-s STILL_MS] [-t TIMEOUT_MS] [STEP...] -- PROGRAM [ARG...]
//
// A window is painted at the last drawing into it (reported by the DAMAGE
// extension) that is followed by STILL_MS without any drawing. Prints lines
// of "name value":
//   start MS    from exec until the program's windows are painted;
//   rss KIB     the program's peak resident set (VmHWM) at that moment;
//   KEYS MS     for each STEP "@KEYS": from the key press until the windows
//               created since then are painted.
// A STEP without "@" types its keys and waits for stillness, unmeasured.
// KEYS are typed through XTEST, one chord each, separated by commas, such as
// "alt+s" or "Tab,Tab,space". The program is killed at the end.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

pid_t program = 0; // once started

[[noreturn]] void die(const std::string& what) {
    if (program > 0) {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
    }
    std::fflush(stdout);
    std::fprintf(stderr, "paintwatch: %s\n", what.c_str());
    std::exit(1);
}

// Windows come and go under the program's control: a request about one that
// has just gone is no fault here.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

class Watch {
  public:
    Watch(Display* display, int stillMs, int timeoutMs)
        : display_(display), still_(stillMs), timeout_(timeoutMs) {
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
            die("the X server has no DAMAGE extension");
        }
        int major = 0;
        int minor = 0;
        if (!XTestQueryExtension(display_, &error, &error, &major, &minor)) {
            die("the X server has no XTEST extension");
        }
        XSetErrorHandler(ignoreErrors);
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }

    // Waits until windows created at or after `since` have been drawn into
    // and then left alone for the still time; gives the time of that last
    // drawing. With `anyWindow`, waits for the still time after `since`, or
    // after the last drawing into any window.
    Clock::time_point settled(Clock::time_point since, bool anyWindow = false) {
        const Clock::time_point deadline = since + timeout_;
        Clock::time_point last = anyWindow ? since : Clock::time_point{};
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (last != Clock::time_point{} && now - last >= still_) {
                return last;
            }
            if (now >= deadline) {
                die("no window was painted in time");
            }
            const Clock::time_point wake =
                last != Clock::time_point{} ? std::min(last + still_, deadline) : deadline;
            if (XPending(display_) == 0) {
                pollfd fd{ConnectionNumber(display_), POLLIN, 0};
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
                poll(&fd, 1, static_cast<int>(std::max<long>(wait.count(), 0)));
                if (XPending(display_) == 0) {
                    continue;
                }
            }
            XEvent event;
            XNextEvent(display_, &event);
            const Clock::time_point at = Clock::now();
            if (event.type == CreateNotify &&
                event.xcreatewindow.parent == DefaultRootWindow(display_)) {
                created_[event.xcreatewindow.window] = at;
                XDamageCreate(display_, event.xcreatewindow.window, XDamageReportRawRectangles);
                XFlush(display_);
            } else if (event.type == MapNotify) {
                const auto window = created_.find(event.xmap.window);
                if (window != created_.end()) {
                    mapped_[window->first] = window->second;
                }
            } else if (event.type == damageEvent_ + XDamageNotify) {
                // Drawing into a window that is not on the screen paints nothing.
                const auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
                const auto window = mapped_.find(damage->drawable);
                if (window != mapped_.end() && (anyWindow || window->second >= since)) {
                    last = at;
                }
            }
        }
    }

    // Types the chords of `keys`; gives the time of the last key press.
    Clock::time_point type(const std::string& keys) {
        Clock::time_point pressed{};
        std::stringstream chords(keys);
        std::string chord;
        while (std::getline(chords, chord, ',')) {
            std::vector<KeyCode> codes;
            std::stringstream names(chord);
            std::string name;
            while (std::getline(names, name, '+')) {
                codes.push_back(keyCode(name));
            }
            for (const KeyCode code : codes) {
                if (code == codes.back()) {
                    XSync(display_, False);
                    pressed = Clock::now();
                }
                XTestFakeKeyEvent(display_, code, True, CurrentTime);
            }
            for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
                XTestFakeKeyEvent(display_, *code, False, CurrentTime);
            }
            XFlush(display_);
        }
        return pressed;
    }

  private:
    KeyCode keyCode(const std::string& name) {
        static const std::map<std::string, std::string> modifiers = {
            {"alt", "Alt_L"}, {"ctrl", "Control_L"}, {"shift", "Shift_L"}};
        const auto modifier = modifiers.find(name);
        const std::string keysym = modifier != modifiers.end() ? modifier->second : name;
        const KeySym sym = XStringToKeysym(keysym.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
        if (code == 0) {
            die("no key named " + name);
        }
        return code;
    }

    Display* display_;
    std::chrono::milliseconds still_;
    std::chrono::milliseconds timeout_;
    int damageEvent_ = 0;
    std::map<Window, Clock::time_point> created_; // windows on the root, by their creation
    std::map<Window, Clock::time_point> mapped_;  // the same once mapped
};

long peakRssKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    die("cannot read the program's peak resident set");
}

} // namespace

int main(int argc, char** argv) {
    int stillMs = 300;
    int timeoutMs = 20000;
    std::vector<std::string> steps;
    int arg = 1;
    for (; arg < argc && std::strcmp(argv[arg], "--") != 0; ++arg) {
        if (std::strcmp(argv[arg], "-s") == 0 && arg + 1 < argc) {
            stillMs = std::atoi(argv[++arg]);
        } else if (std::strcmp(argv[arg], "-t") == 0 && arg + 1 < argc) {
            timeoutMs = std::atoi(argv[++arg]);
        } else {
            steps.emplace_back(argv[arg]);
        }
    }
    if (arg + 1 >= argc) {
        die("usage: paintwatch [-s STILL_MS] [-t TIMEOUT_MS] [STEP...] -- PROGRAM [ARG...]");
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        die("cannot open the display");
    }
    Watch watch(display, stillMs, timeoutMs);

    const Clock::time_point exec = Clock::now();
    const int spawned =
        posix_spawn(&program, argv[arg + 1], nullptr, nullptr, argv + arg + 1, environ);
    if (spawned != 0) {
        die(std::string("cannot start the program: ") + std::strerror(spawned));
    }
    std::printf("start %.2f\n", msSince(exec, watch.settled(exec)));
    std::printf("rss %ld\n", peakRssKiB(program));
    for (const std::string& step : steps) {
        const bool measured = step.front() == '@';
        const std::string keys = measured ? step.substr(1) : step;
        const Clock::time_point pressed = watch.type(keys);
        const Clock::time_point painted = watch.settled(pressed, !measured);
        if (measured) {
            std::printf("%s %.2f\n", keys.c_str(), msSince(pressed, painted));
        }
    }
    std::fflush(stdout);
    kill(program, SIGKILL);
    while (waitpid(program, nullptr, 0) < 0 && errno == EINTR) {
    }
    XCloseDisplay(display);
    return 0;
}
