// What every backend's controls keep alike, whatever shows them: a label's
// font and colour, a timer's switch and interval, and how an event's handler
// runs. A backend derives from these and only puts the values on the screen.
#pragma once

#include "toolkit/toolkit.h"

#include <exception>
#include <string>
#include <utility>

namespace toolkit {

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
    // The derived timer calls restart() once it can run.
    TimerBase(bool enabled, int interval) : enabled_(enabled), interval_(interval) {
        requireInterval(interval);
    }
    virtual void restart() = 0;

    bool enabled_;
    int interval_;
    Handler tick_;

  private:
    static void requireInterval(int milliseconds) {
        if (milliseconds < 0) {
            throw Failure("Invalid property value");
        }
    }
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
