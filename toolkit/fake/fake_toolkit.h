// A toolkit with no screen, for the form tests. Every control records its
// state; the test finds windows and controls as the user does, by what they
// show, and plays the user: it clicks, ticks timers and closes windows by
// their frame, each synchronously and with no real time passing, and it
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

// One answer of a question box: Yes, No, or Enter, which presses its default
// button.
enum class YesNo { Yes, No, Enter };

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
    void setRightToLeft(bool on) override { rightToLeft_ = on; }
    bool rightToLeft() const { return rightToLeft_; }
    // The fixed rule toolkit.h gives for the fake toolkit.
    Extent textExtent(Captioned control, const std::string& caption,
                      const std::optional<Font>& font, Twips wrapWidth) const override;

    // The user's actions. Each runs the control's handler as the real
    // toolkit would, then whatever it deferred with later(). A fault of the
    // test itself (std::logic_error, such as a box with no answer queued)
    // goes to the test.
    void click(CommandButton& button);
    void click(MenuCommand& command);
    void click(OptionButton& option);
    void type(TextBox& box, const std::string& text);
    void tick(Timer& timer); // one interval passing; fires only when it would
    void closeByFrame(Window& window);
    // Escape: the window's cancel button, else its frame when it closes so.
    void pressEscape(Window& window);
    // Runs what later() queued, as the real event loop would; gives how the
    // program ended.
    Outcome run();
    // True once a handler's failure has ended the program.
    bool failed() const;

    // What a form keeps to itself, found as the user finds it: a loaded
    // window by its caption, a control by its caption or accessible name,
    // and labels and timers, which the user tells apart only by place, in
    // the order they were added. One that is not there, or not the only one
    // by that name, fails the test.
    Window& window(const std::string& caption) const;
    bool hasWindow(const std::string& caption) const;
    Window& mainWindow() const; // the first window made that is still loaded
    CommandButton& button(Window& window, const std::string& caption) const;
    MenuCommand& menuCommand(Window& window, const std::string& caption) const;
    std::size_t menuCommands(Window& window) const;
    OptionButton& option(Window& window, const std::string& name) const;
    CheckBox& checkBox(Window& window, const std::string& caption) const;
    TextBox& textBox(Window& window, const std::string& accessibleName) const;
    Label& label(Window& window, std::size_t index = 0) const;
    Timer& timer(Window& window, std::size_t index = 0) const;

    // What the user would see: where a label or control stands in its window
    // (mirrored in a right-to-left one), and a label's reading direction and
    // the side its text is aligned to.
    static Place placeSeen(const Label& label);
    static Place placeSeen(const Control& control);
    bool readsRightToLeft(const Label& label) const;
    Alignment alignmentSeen(const Label& label) const;
    // What assistive technology is told: that a window has a message box's
    // role (it presents a message), and a control's name.
    bool toldMessage(Window& window) const;
    std::string toldName(const Control& control) const;

    // Answers the test queues; a prompt or chooser with none left fails the test.
    std::deque<std::optional<std::string>> inputAnswers; // the text typed, then OK; none: Cancel
    std::deque<YesNo> yesNoAnswers;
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
    // The values each font chooser opened on.
    struct FontChooserOpened {
        Font font;
        Color color = black;
        int flags = 0;
    };
    std::vector<FontChooserOpened> fontChoosersOpened;
    const Control* focus = nullptr; // given as the real ones give it
    int windowsCreated = 0;

    class Running;

  private:
    void play(const Handler& handler);
    Handler guarded(Handler handler);
    std::unique_ptr<Running> running_;
    std::vector<Window*> windows_; // loaded, in the order made
    std::exception_ptr testFault_;
    bool rightToLeft_ = false;
};

} // namespace toolkit::fake
