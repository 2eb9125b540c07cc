// A timer on the window's WM_TIMER. SetTimer may fire a little early, so
// each tick checks the time that has passed on a steady clock and, when the
// interval is not yet over, waits out the rest.
#include "toolkit/backend.h"
#include "toolkit/win32/window.h"

#include <algorithm>
#include <chrono>

namespace toolkit::win32 {

namespace {

using Clock = std::chrono::steady_clock;

class TimerImpl final : public TimerBase, public Part {
  public:
    TimerImpl(WindowImpl& window, bool enabled, int interval)
        : TimerBase(enabled, interval), window_(window) {
        id_ = window.addTimerId([this] { tick(); });
        restart();
    }

  private:
    void restart() override {
        if (enabled_ && interval_ > 0 && !window_.core().ended) {
            started_ = Clock::now();
            wake(std::chrono::milliseconds(interval_));
        } else {
            KillTimer(window_.hwnd(), id_);
        }
    }

    void wake(Clock::duration wait) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        SetTimer(window_.hwnd(), id_,
                 static_cast<UINT>(std::max<long long>(ms, USER_TIMER_MINIMUM)), nullptr);
    }

    void tick() {
        const auto interval = std::chrono::milliseconds(interval_);
        const Clock::time_point now = Clock::now();
        const Clock::time_point due = started_ + interval;
        if (now < due) {
            wake(due - now);
            return;
        }
        started_ = now;
        wake(interval);
        window_.core().dispatch(tick_);
    }

    WindowImpl& window_;
    UINT_PTR id_ = 0;
    Clock::time_point started_;
};

} // namespace

Timer& addTimer(WindowImpl& window, bool enabled, int interval) {
    return window.keep(std::make_unique<TimerImpl>(window, enabled, interval));
}

} // namespace toolkit::win32
