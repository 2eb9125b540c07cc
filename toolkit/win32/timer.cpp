// A timer on the window's WM_TIMER, which may fire a little early: each tick
// waits out what is left of the interval (see TimerBase::due).
#include "toolkit/backend.h"
#include "toolkit/win32/window.h"

#include <algorithm>
#include <chrono>

namespace toolkit::win32 {

namespace {

// Ticks through the window's WM_TIMER table: the constructor registers tick() under a fresh id,
// restart() arms or kills the Win32 timer for that id, and tick() decides whether the interval has
// really passed before dispatching.
class TimerImpl final : public TimerBase, public Part {
  public:
    TimerImpl(WindowImpl& window, bool enabled, int interval)
        : TimerBase(enabled, interval), window_(window) {
        // The id must exist before restart(), which passes it to SetTimer or KillTimer.
        id_ = window.addTimerId([this] { tick(); });
        restart();
    }

  private:
    void restart() override {
        // A disabled timer, an interval of zero or less, or an ended program leaves the timer
        // killed; otherwise started() marks the start that due() measures from.
        if (enabled_ && interval_ > 0 && !window_.core().ended()) {
            started();
            wake(std::chrono::milliseconds(interval_));
        } else {
            KillTimer(window_.hwnd(), id_);
        }
    }

    void wake(Clock::duration wait) {
        // Rounds up so the wait is never shorter than asked, then clamps to USER_TIMER_MINIMUM: a
        // remaining 0.3 ms becomes 1 ms, then the minimum.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        SetTimer(window_.hwnd(), id_,
                 static_cast<UINT>(std::max<long long>(ms, USER_TIMER_MINIMUM)), nullptr);
    }

    void tick() {
        // An early WM_TIMER only rearms for what is left, without running the handler.
        if (const std::optional<Clock::duration> rest = due()) {
            wake(*rest);
            return;
        }
        // SetTimer on the same id replaces the pending timer, so the next full interval is armed
        // before the handler runs.
        wake(std::chrono::milliseconds(interval_));
        window_.core().dispatch(tick_);
    }

    WindowImpl& window_;
    UINT_PTR id_ = 0;
};

} // namespace

Timer& WindowImpl::addTimer(bool enabled, int interval) {
    return keep(std::make_unique<TimerImpl>(*this, enabled, interval));
}

} // namespace toolkit::win32
