// A toolkit with no screen, for the form tests. Every control records its
// state; the test plays the user: it clicks, ticks timers and closes windows
// by their frame, each synchronously and with no real time passing, and it
// queues the answers of prompt boxes, message boxes and the font chooser.
#pragma once

#include "toolkit/backend.h"
#include "toolkit/toolkit.h"

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace toolkit::fake {

struct Prompt {
    std::string text;
    Echo echo = Echo::Normal;
};

// One answer of the font chooser: the values chosen, or none for Cancel.
using toolkit::FontChoice;

class FakeToolkit : public Toolkit {
  public:
    FakeToolkit();
    ~FakeToolkit() override;

    std::unique_ptr<Window> createWindow(const WindowDesign& design) override;
    std::unique_ptr<FontDialog> createFontDialog() override;
    std::string inputBox(const std::string& prompt, Echo echo) override;
    void msgBox(const std::string& text, MsgIcon icon) override;
    bool yesNoBox(const std::string& question) override;
    void end() override;
    bool ended() const override;
    void later(Handler handler) override;
    std::string decimalSeparator() const override { return separator; }

    // The user's actions. Each runs the control's handler as the real
    // toolkit would, then whatever it deferred with later(). A fault of the
    // test itself (std::logic_error, such as a box with no answer queued)
    // goes to the test.
    void click(CommandButton& button);
    void click(MenuCommand& command);
    void click(OptionButton& option);
    void type(TextBox& box, const std::string& text);
    void tick(Timer& timer); // one interval passing; fires only when it would
    // A window's timers, which a form keeps to itself, in the order added.
    Timer& timer(Window& window, std::size_t index = 0);
    void closeByFrame(Window& window);
    // Escape: the window's cancel button, else its frame when it closes so.
    void pressEscape(Window& window);
    // Runs what later() queued, as the real event loop would; gives how the
    // program ended.
    Outcome run();
    // True once a handler's failure has ended the program.
    bool failed() const;

    // Answers the test queues; a prompt or chooser with none left fails the test.
    std::deque<std::string> inputAnswers;
    std::deque<bool> yesNoAnswers; // true: Yes
    std::deque<std::optional<FontChoice>> fontAnswers;
    std::string separator = ".";
    // Runs while each prompt box, message box or font chooser is open, given
    // its text ("Font" for the chooser): the test plays events that arrive
    // meanwhile, such as a tick of the close timer. A box open when the
    // program ends closes as if cancelled.
    std::function<void(const std::string& box)> whileBoxOpen;
    // Plays whileBoxOpen for a box; true when the program is still running.
    bool boxOpen(const std::string& box);

    // What the program did.
    std::vector<Prompt> prompts;
    std::vector<std::string> messages; // the failure that ended the program too
    std::vector<std::string> questions;
    int fontDialogsShown = 0;
    const Control* focus = nullptr; // given as the real ones give it
    int windowsCreated = 0;

    class Running;

  private:
    void play(const Handler& handler);
    Handler guarded(Handler handler);
    std::unique_ptr<Running> running_;
    std::exception_ptr testFault_;
};

} // namespace toolkit::fake
