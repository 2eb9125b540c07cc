// What every backend keeps alike, whatever shows it: the running program
// (ended or not, whether by a failure, how an event's handler runs and how
// a failure ends the program), a window's tab order and first focus, a
// label's font and colour, a check box's values, a timer's switch and
// interval, a menu command's handler and the font dialog's answer. A
// backend derives from these and only does what its platform does
// differently.
#pragma once

#include "toolkit/toolkit.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toolkit {

// Whether a text reads from right to left: as its first letter written in a
// direction does (Unicode's strong characters), or as the windows do when it
// has none.
bool readsRightToLeft(std::string_view text, bool windowsRightToLeft);

// Where a control designed at `place` stands in a client area `clientWidth`
// wide, measured from the left: mirrored when the window reads from right to
// left.
Place seenPlace(const Place& place, Twips clientWidth, bool rightToLeft);

// A label's font and text colour as set; fontChanged() and colorChanged()
// show them.
class LabelBase : public Label {
  public:
    Font font() const override { return font_; }
    void setFontName(const std::string& name) override {
        change([&] { font_.name = name; });
    }
    void setFontSize(float points) override {
        requireFontSize(points);
        change([&] { font_.size = points; });
    }
    void setFontBold(bool on) override {
        change([&] { font_.bold = on; });
    }
    void setFontItalic(bool on) override {
        change([&] { font_.italic = on; });
    }
    void setFontUnderline(bool on) override {
        change([&] { font_.underline = on; });
    }
    void setFontStrikethru(bool on) override {
        change([&] { font_.strikethru = on; });
    }
    Color foreColor() const override { return color_; }
    void setForeColor(Color color) override {
        color_ = color;
        colorChanged();
    }

  protected:
    virtual void fontChanged() = 0;
    virtual void colorChanged() = 0;

    Font font_;
    Color color_ = black;

  private:
    template <class F> void change(F&& edit) {
        edit();
        fontChanged();
    }
};

// A timer's switch and interval as set; restart() starts the interval afresh
// when the timer is enabled with a non-zero interval, and stops it otherwise.
// Platform timers may go off a little early, and a repeating one keeps its
// own schedule: the backend starts a one-off platform timer (started()) and,
// each time it goes off, asks due() whether the interval is over.
class TimerBase : public Timer {
  public:
    bool enabled() const override { return enabled_; }
    void setEnabled(bool on) override {
        enabled_ = on;
        restart();
    }
    int interval() const override { return interval_; }
    void setInterval(int milliseconds) override {
        requireInterval(milliseconds);
        interval_ = milliseconds;
        restart();
    }
    void onTimer(Handler handler) override { tick_ = std::move(handler); }

  protected:
    using Clock = std::chrono::steady_clock;

    // The derived timer calls restart() once it can run.
    TimerBase(bool enabled, int interval) : enabled_(enabled), interval_(interval) {
        requireInterval(interval);
    }
    virtual void restart() = 0;

    void started() { started_ = Clock::now(); }
    // The time still to wait, or none when the interval is over: then the
    // next interval starts now and the event is to be raised.
    std::optional<Clock::duration> due() {
        const Clock::time_point now = Clock::now();
        const Clock::time_point at = started_ + std::chrono::milliseconds(interval_);
        if (now < at) {
            return at - now;
        }
        started_ = now;
        return std::nullopt;
    }

    bool enabled_;
    int interval_;
    Handler tick_;
    Clock::time_point started_;

  private:
    static void requireInterval(int milliseconds) {
        if (milliseconds < 0) {
            throw Failure("Invalid property value");
        }
    }
};

// A check box takes 0 and 1 only.
inline void requireCheckValue(int value) {
    if (value != CheckBox::unchecked && value != CheckBox::checked) {
        throw Failure("Invalid property value");
    }
}

// ---- The running program ------------------------------------------------------

// A window from its load to its unload, as the running program sees it.
class LoadedWindow {
  public:
    virtual ~LoadedWindow() = default;
    virtual void stopTimers() = 0;
    // Gone from the screen at once: the program has ended.
    virtual void vanish() = 0;
};

// The running program. Every event's handler runs through dispatch(): none
// runs once the program has ended, and one that fails is shown with its
// message, then the program ends and its run gives Outcome::failed. A
// backend gives only how its platform shows that message, runs its event
// loop and queues an event.
class Running {
  public:
    virtual ~Running() = default;

    bool ended() const { return ended_; }
    bool failed() const { return failed_; }

    // Runs the event loop until the program ends; gives how it ended.
    Outcome run();
    // Takes the handler by value: running it may destroy the control that
    // holds it.
    void dispatch(Handler handler);
    void later(Handler handler);
    // Every window closes at once and no further event runs.
    void end();
    void fail(const std::string& message);

    void windowLoaded(LoadedWindow& window);
    // The last window unloaded while the loop runs: nothing is left to raise
    // an event, so the program ends (unless a window comes meanwhile).
    void windowUnloaded(LoadedWindow& window);

  protected:
    bool looping() const { return looping_; }
    const std::vector<LoadedWindow*>& loadedWindows() const { return loadedWindows_; }
    // A modal box with the failure's message.
    virtual void showFailure(const std::string& message) = 0;
    // Runs the event loop until leaveLoop(); gives the loop's own status, 0
    // when it stopped as asked.
    virtual int loop() = 0;
    // The program ended: the loop, when it runs, ends too.
    virtual void leaveLoop() = 0;
    // Runs `handler` once the current event has been handled.
    virtual void post(Handler handler) = 0;

  private:
    std::vector<LoadedWindow*> loadedWindows_;
    bool ended_ = false;
    bool looping_ = false;
    bool failed_ = false;
};

// A window's controls in their tab order, and the focus it gives as it shows:
// the control asked for while it was hidden, else, the first time, the first
// control that can take it.
template <class Control> class Focus {
  public:
    // Puts `control` after those of a lower or equal tab index; gives the one
    // it follows, or none when it comes first.
    std::optional<Control> add(Control control, int tabIndex) {
        const auto at =
            std::upper_bound(order_.begin(), order_.end(), tabIndex,
                             [](int index, const auto& entry) { return index < entry.first; });
        std::optional<Control> after;
        if (at != order_.begin()) {
            after = std::prev(at)->second;
        }
        order_.insert(at, {tabIndex, control});
        return after;
    }
    // The controls in tab order.
    std::vector<Control> order() const {
        std::vector<Control> controls;
        for (const auto& entry : order_) {
            controls.push_back(entry.second);
        }
        return controls;
    }
    template <class CanFocus> std::optional<Control> first(CanFocus canFocus) const {
        for (const auto& entry : order_) {
            if (canFocus(entry.second)) {
                return entry.second;
            }
        }
        return std::nullopt;
    }
    // setFocus() on a hidden window: given when it shows.
    void askWhileHidden(Control control) { pending_ = control; }
    template <class CanFocus> std::optional<Control> showing(CanFocus canFocus) {
        std::optional<Control> focus = std::exchange(pending_, std::nullopt);
        if (!shown_) {
            shown_ = true;
            if (!focus) {
                focus = first(canFocus);
            }
        }
        return focus;
    }
    bool shownBefore() const { return shown_; }

  private:
    std::vector<std::pair<int, Control>> order_;
    std::optional<Control> pending_;
    bool shown_ = false;
};

// The font dialog: shows the backend's chooser, opening on the dialog's
// values, and keeps the choice; nothing after the program has ended.
struct FontChoice {
    Font font;
    Color color = black;
};

class FontDialogImpl final : public FontDialog {
  public:
    // The user's choice, or none on Cancel.
    using Chooser = std::function<std::optional<FontChoice>(const FontDialog& opening)>;

    FontDialogImpl(const Running& running, Chooser choose)
        : running_(running), choose_(std::move(choose)) {}

    void showFont() override {
        if (running_.ended()) {
            return;
        }
        const std::optional<FontChoice> choice = choose_(*this);
        if (choice && !running_.ended()) {
            font = choice->font;
            color = choice->color;
        } else if (cancelError) { // the end closes it as if cancelled
            throw Failure("Cancel was selected.");
        }
    }

  private:
    const Running& running_;
    Chooser choose_;
};

// Anything a window owns and destroys with itself.
struct Part {
    virtual ~Part() = default;
};

// A command on a window's menu bar: the backend calls chosen() when the user
// chooses it.
class MenuCommandImpl final : public MenuCommand, public Part {
  public:
    explicit MenuCommandImpl(Running& running) : running_(running) {}
    void onClick(Handler handler) override { click_ = std::move(handler); }
    void chosen() { running_.dispatch(click_); }

  private:
    Running& running_;
    Handler click_;
};

// Runs an event's handler; a failure it does not catch goes to `fail` with
// its message.
template <class Fail> void runHandler(const Handler& handler, Fail&& fail) {
    try {
        handler();
    } catch (const std::exception& failure) {
        fail(failure.what());
    } catch (...) {
        fail("An unknown failure ended the program.");
    }
}

} // namespace toolkit
