// A timer on a one-off precise QTimer of the window, started again at each
// tick (see TimerBase::due).
#include "toolkit/backend.h"
#include "toolkit/qt/window.h"

#include <QTimer>

namespace toolkit::qt {

namespace {

class TimerImpl final : public TimerBase, public Part {
  public:
    TimerImpl(WindowImpl& window, bool enabled, int interval)
        : TimerBase(enabled, interval), timer_(window.newTimer()) {
        // The default coarse timer may fire up to 5 % early; a precise one never
        // fires before its interval.
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setSingleShot(true);
        QObject::connect(timer_, &QTimer::timeout, window.guard(), [this, &window] {
            if (const std::optional<Clock::duration> rest = due()) {
                wake(*rest);
                return;
            }
            timer_->start(interval_);
            window.core().dispatch(tick_);
        });
        restart();
    }

  private:
    void restart() override {
        if (enabled_ && interval_ > 0) {
            started();
            timer_->start(interval_);
        } else {
            timer_->stop();
        }
    }
    void wake(Clock::duration wait) {
        timer_->start(std::chrono::ceil<std::chrono::milliseconds>(wait));
    }

    QTimer* timer_;
};

} // namespace

Timer& WindowImpl::addTimer(bool enabled, int interval) {
    return keep(std::make_unique<TimerImpl>(*this, enabled, interval));
}

} // namespace toolkit::qt
