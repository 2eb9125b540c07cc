// The welcome window's closing, paused while an about box is open. The welcome
// window hands the about box this token as it pauses; the about box ends it
// once, telling how it went: by its OK, which lets the window close again, or
// by its frame, which leaves closing stopped. A token dropped without an end
// (the program ending) ends nothing.
#pragma once

#include <functional>
#include <utility>

namespace forms {

class ClosingPause {
  public:
    enum class End { ok, frame };

    explicit ClosingPause(std::function<void(End)> onEnd) : onEnd_(std::move(onEnd)) {}
    ClosingPause(ClosingPause&& other) noexcept : onEnd_(std::exchange(other.onEnd_, nullptr)) {}
    ClosingPause& operator=(ClosingPause&& other) noexcept {
        onEnd_ = std::exchange(other.onEnd_, nullptr);
        return *this;
    }
    ClosingPause(const ClosingPause&) = delete;
    ClosingPause& operator=(const ClosingPause&) = delete;
    ~ClosingPause() = default;

    // Ends the pause; a second end does nothing.
    void end(End how) {
        if (auto onEnd = std::exchange(onEnd_, nullptr)) {
            onEnd(how);
        }
    }

  private:
    std::function<void(End)> onEnd_;
};

} // namespace forms
