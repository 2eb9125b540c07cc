// The toolkit's contract, written once against toolkit.h (contract_test.cpp)
// and run on every backend through that backend's driver, which plays the
// user and runs the event loop the way the backend's program does.
#pragma once

#include "toolkit/toolkit.h"

#include <chrono>
#include <deque>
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
    // Closes the window by its frame's close button; presses Escape in it.
    virtual void closeByFrame(Window& window) = 0;
    virtual void pressEscape(Window& window) = 0;
    // On a backend where no time passes (see realTime()), one interval of the
    // timer passing; elsewhere nothing, as time passes while run() runs.
    virtual void intervalPasses(Timer& /*timer*/) {}

    // How the user answers a box: with one of its buttons, or with Enter,
    // which presses its default button.
    enum class Press { Ok, Cancel, Yes, No, Enter };
    // Answers for the boxes to come, each taken by the next box of its kind:
    // a question box is answered with `press`, a prompt box by typing `typed`
    // into its field and then `press`. One with no answer queued is
    // cancelled (a question box answered No).
    virtual void answerQuestion(Press press) = 0;
    virtual void answerPrompt(const std::string& typed, Press press) = 0;

    // Runs the event loop until the program ends or `limit` has passed;
    // gives how the program ended, or none when it has not.
    virtual std::optional<Outcome> run(std::chrono::milliseconds limit) = 0;
    // The texts of the message boxes shown so far; each was answered with OK.
    virtual std::vector<std::string> boxesShown() const = 0;
    // Whether each box shown so far stood mirrored, in the order shown: every
    // message box, question box, prompt box and font chooser, each answered
    // as it came up (a message with OK, the font chooser cancelled).
    virtual std::vector<bool> boxesMirrored() const = 0;
    // The question boxes and prompt boxes shown so far, in the order shown,
    // as the user saw them.
    struct Asked {
        std::string title;
        std::string text;
        bool masked = false; // a prompt box's field hides what is typed
        bool operator==(const Asked&) const = default;
    };
    virtual std::vector<Asked> asked() const = 0;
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

    // What assistive technology is told, as a screen reader asks it: whether
    // the window has a message box's role, a label's text, a control's name.
    virtual bool toldMessage(Window& window) = 0;
    virtual std::string toldText(Label& label) = 0;
    virtual std::string toldName(Control& control) = 0;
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

    void answerQuestion(Press press) final { questions_.push_back(press); }
    void answerPrompt(const std::string& typed, Press press) final {
        prompts_.emplace_back(typed, press);
    }
    std::vector<Asked> asked() const final { return asked_; }

  protected:
    template <class... Args>
    explicit DriverFor(Args&&... args) : tk_(std::forward<Args>(args)...) {}
    // A question box is up, as seen: gives the answer queued for it, else No.
    Press questionShown(Asked seen) {
        asked_.push_back(std::move(seen));
        return take(questions_).value_or(Press::No);
    }
    // A prompt box is up, as seen: gives the text to type and the button to
    // press queued for it, else nothing and Cancel.
    std::pair<std::string, Press> promptShown(Asked seen) {
        asked_.push_back(std::move(seen));
        return take(prompts_).value_or(std::pair{std::string(), Press::Cancel});
    }
    // The event loop ends, the program going on, once `limit` has passed,
    // until unlimitLoop(). A loop that ends once it has nothing left to run
    // (the fake's) needs no limit.
    virtual void limitLoop(std::chrono::milliseconds /*limit*/) {}
    virtual void unlimitLoop() {}

    Tk tk_;

  private:
    template <class T> static std::optional<T> take(std::deque<T>& queue) {
        if (queue.empty()) {
            return std::nullopt;
        }
        T next = std::move(queue.front());
        queue.pop_front();
        return next;
    }

    std::deque<Press> questions_;
    std::deque<std::pair<std::string, Press>> prompts_;
    std::vector<Asked> asked_;
};

// The backend's driver, with a toolkit of its own.
std::unique_ptr<Driver> makeDriver();

} // namespace toolkit::contract
