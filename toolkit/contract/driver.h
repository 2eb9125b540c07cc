// The toolkit's contract, written once against toolkit.h (contract_test.cpp)
// and run on every backend through that backend's driver, which plays the
// user and runs the event loop the way the backend's program does.
#pragma once

#include "toolkit/toolkit.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace toolkit::contract {

class Driver {
  public:
    virtual ~Driver() = default;

    // The program's toolkit, fresh for each test.
    virtual Toolkit& toolkit() = 0;

    // The user's actions, as the backend receives them.
    virtual void click(CommandButton& button) = 0;
    virtual void click(OptionButton& option) = 0;
    // Puts the caret at the end of the box's text and types `text` there.
    virtual void typeAtEnd(TextBox& box, const std::string& text) = 0;

    // Runs the event loop until the program ends or `limit` has passed;
    // gives how the program ended, or none when it has not.
    virtual std::optional<Outcome> run(std::chrono::milliseconds limit) = 0;
    // The texts of the message boxes shown so far; each was answered with OK.
    virtual std::vector<std::string> boxesShown() const = 0;
    // Whether each box shown so far stood mirrored, in the order shown: every
    // message box, question box, prompt box and font chooser, each answered
    // as it came up (a message with OK, the others as cancelled).
    virtual std::vector<bool> boxesMirrored() const = 0;
    // Whether time passes as on a real screen (the fake's does not).
    virtual bool realTime() const { return true; }

    // What the user sees: where a label or control stands, in twips from the
    // top left of its window's client area, within a pixel; where the n-th
    // command added to the menu bar stands across it (its left and width
    // count), or none where the backend cannot tell it (the fake).
    virtual std::optional<Place> seen(Window& window, Label& label) = 0;
    virtual std::optional<Place> seen(Window& window, Control& control) = 0;
    virtual std::optional<Place> seenMenuCommand(Window& window, std::size_t n) = 0;
    // The side a label's text is aligned to on the screen (Left, Right or
    // Center), and whether it reads from right to left.
    virtual Alignment seenAlignment(Label& label) = 0;
    virtual bool readsRightToLeft(Label& label) = 0;
};

// A driver with a toolkit of its own, a `Tk`, whose run() runs the event
// loop as the backend's program does.
template <class Tk> class DriverFor : public Driver {
  public:
    Toolkit& toolkit() final { return tk_; }
    std::optional<Outcome> run(std::chrono::milliseconds limit) final {
        limitLoop(limit);
        const Outcome outcome = tk_.run();
        unlimitLoop();
        return tk_.ended() ? std::optional<Outcome>(outcome) : std::nullopt;
    }

  protected:
    template <class... Args>
    explicit DriverFor(Args&&... args) : tk_(std::forward<Args>(args)...) {}
    // The event loop ends, the program going on, once `limit` has passed,
    // until unlimitLoop(). A loop that ends once it has nothing left to run
    // (the fake's) needs no limit.
    virtual void limitLoop(std::chrono::milliseconds /*limit*/) {}
    virtual void unlimitLoop() {}

    Tk tk_;
};

// The backend's driver, with a toolkit of its own.
std::unique_ptr<Driver> makeDriver();

} // namespace toolkit::contract
