/*
 * Implements the screenless toolkit, in which the test both plays the user and stands in for the
 * event loop. Each window owns its labels, controls and timers, places them as seen at the moment
 * they are added, and keeps them in lists so that they can be found by caption, accessible name or
 * index. Every user action goes through play: it dispatches the guarded handler, drains whatever
 * later() queued, then rethrows any fault of the test. Prompt, message, question and font boxes
 * first record what they showed, then call whileBoxOpen so the test can act, then take the next
 * queued answer; once the program has ended they return at once with an empty or false result.
 * textExtent measures captions by counting characters, not by rendering them.
 */
#include "toolkit/fake/fake_toolkit.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

namespace toolkit::fake {

// The program's run, with the test as its event loop: a failure's box is a
// message, and later() queues for the end of the user's action.
class FakeToolkit::Running : public toolkit::Running {
  public:
    // Running is owned by the toolkit through running_, so the toolkit it refers to always
    // outlives it.
    explicit Running(FakeToolkit& tk) : tk_(tk) {}

    // Runs what later() queued, in order, each as an event of its own.
    void drain() {
        // Handlers queued by a running handler join the back of the same queue, so one drain also
        // runs those before it returns.
        while (!deferred_.empty()) {
            // The handler is moved out and popped before it runs, so a handler that calls later()
            // appends to a queue that no longer holds it.
            const Handler next = std::move(deferred_.front());
            deferred_.pop_front();
            next();
        }
    }

  protected:
    // The failure is recorded with the ordinary message boxes, which is why messages also holds
    // the failure that ended the program.
    void showFailure(const std::string& message) override { tk_.messages.push_back(message); }
    // The loop runs until nothing is left to run: the last window unloaded
    // meanwhile ends the program.
    int loop() override {
        // Nothing waits for real events here; the loop runs only the queued work and reports 0.
        drain();
        return 0;
    }
    // loop never blocks, so there is nothing to leave.
    void leaveLoop() override {}
    // Queued handlers run first in, first out when drain is next called.
    void post(Handler handler) override { deferred_.push_back(std::move(handler)); }

  private:
    FakeToolkit& tk_;
    std::deque<Handler> deferred_;
};

namespace {

class FakeWindow;

// Where a label or control stands, as seen in its window.
struct Seen {
    // Set once, when the label or control is added; placeSeen reads it back through dynamic_cast.
    Place place;
};

class FakeLabel : public LabelBase, public Seen {
  public:
    explicit FakeLabel(const LabelDesign& d) : alignment(d.alignment), caption_(d.caption) {
        // A label designed with no font gets Sans Serif at 8.25 points, the size textExtent uses
        // as its base scale of 1.
        font_ = d.font.value_or(Font{"Sans Serif", 8.25F});
        requireFontSize(font_.size);
        color_ = d.foreColor;
    }
    std::string caption() const override { return caption_; }
    void setCaption(const std::string& text) override { caption_ = text; }
    // The alignment as designed; alignmentSeen swaps left and right for text that reads right to
    // left.
    const Alignment alignment;

  private:
    // Nothing is drawn, so a change of font or colour needs no response.
    void fontChanged() override {}
    void colorChanged() override {}
    std::string caption_;
};

template <class Base> class FakeControl : public Base, public Seen {
  public:
    // The window is kept so that setFocus can route through it, which is how focus asked while the
    // window is hidden is deferred.
    explicit FakeControl(FakeWindow& window) : window_(window) {}
    bool enabled() const override { return enabled_; }
    void setEnabled(bool on) override { enabled_ = on; }
    void setFocus() override;

  private:
    FakeWindow& window_;
    bool enabled_ = true;
};

class FakeTextBox : public FakeControl<TextBox> {
  public:
    FakeTextBox(FakeWindow& window, const TextBoxDesign& d) : FakeControl(window), text_(d.text) {}
    std::string text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }

  private:
    std::string text_;
};

class FakeCommandButton : public FakeControl<CommandButton> {
  public:
    using FakeControl::FakeControl;
    void onClick(Handler handler) override { click = std::move(handler); }
    Handler click;
};

class FakeOptionButton : public FakeControl<OptionButton> {
  public:
    // Every option button of one window shares that window's options_ vector, so a window has
    // exactly one option group.
    FakeOptionButton(FakeWindow& window, std::vector<FakeOptionButton*>& group, bool value)
        : FakeControl(window), group_(group) {
        // It joins the group before setValue, so a true design value clears the options added
        // before it; when several are designed true, the last one added stays chosen.
        group_.push_back(this);
        setValue(value);
    }
    bool value() const override { return value_; }
    void setValue(bool chosen) override {
        if (chosen) {
            // Choosing clears the whole group, this button included, and the next line sets it
            // back; setting false leaves the others alone.
            for (auto* other : group_) {
                other->value_ = false;
            }
        }
        value_ = chosen;
    }
    void onClick(Handler handler) override { click = std::move(handler); }
    Handler click;

  private:
    std::vector<FakeOptionButton*>& group_;
    bool value_ = false;
};

class FakeCheckBox : public FakeControl<CheckBox> {
  public:
    // The design value goes through setValue so that requireCheckValue checks it as well.
    FakeCheckBox(FakeWindow& window, int value) : FakeControl(window) { setValue(value); }
    int value() const override { return value_; }
    void setValue(int value) override {
        requireCheckValue(value);
        value_ = value;
    }

  private:
    int value_ = unchecked;
};

class FakeMenuCommand : public MenuCommand {
  public:
    void onClick(Handler handler) override { click = std::move(handler); }
    Handler click;
};

class FakeTimer : public TimerBase {
  public:
    FakeTimer(bool enabled, int interval) : TimerBase(enabled, interval) {}
    const Handler& tick() const { return tick_; }

  private:
    // Ticks come only from FakeToolkit::tick, so a restart has nothing to reset.
    void restart() override {}
};

class FakePictureBox : public PictureBox {};

// A control as the user tells it apart: by its caption, or by the name a
// screen reader gives it.
template <class T> struct Named {
    std::string caption;
    std::string accessibleName;
    T* control;
};

// A caption as it reads: "&" marks the access key, "&&" shows one "&".
std::string withoutAccessKey(const std::string& caption) {
    std::string text;
    bool escaped = false;
    for (const char c : caption) {
        if (c == '&' && !escaped) {
            escaped = true;
            continue;
        }
        escaped = false;
        text += c;
    }
    return text;
}

class FakeWindow : public Window, public LoadedWindow {
  public:
    FakeWindow(FakeToolkit& tk, FakeToolkit::Running& running, const WindowDesign& d,
               std::function<void(FakeWindow&)> gone)
        : escapeCloses(d.escapeCloses), presentsMessage(d.presentsMessage), tk_(tk),
          running_(running), caption_(d.caption), width_(d.clientWidth), gone_(std::move(gone)) {
        // The window registers with the running program here and deregisters in the destructor,
        // after gone_ has already removed it from the toolkit's list.
        running_.windowLoaded(*this);
    }
    ~FakeWindow() override {
        gone_(*this);
        running_.windowUnloaded(*this);
    }
    FakeWindow(const FakeWindow&) = delete;
    FakeWindow& operator=(const FakeWindow&) = delete;

    std::string caption() const override { return caption_; }
    void setCaption(const std::string& text) override { caption_ = text; }
    void show() override {
        visible_ = true;
        // Focus changes only when focus_ gives a control; canFocus lets it pass over disabled
        // controls.
        if (const auto first = focus_.showing(canFocus)) {
            tk_.focus = *first;
        }
    }
    void hide() override { visible_ = false; }
    bool visible() const override { return visible_; }
    void onFrameClose(Handler handler) override { frameClose = std::move(handler); }

    Label& addLabel(const LabelDesign& d) override {
        auto& label = own<FakeLabel>(d);
        // Labels and controls are placed using the reading direction in force when they are added,
        // so calling setRightToLeft later does not move those already added.
        label.place = seenPlace(d.place, width_, tk_.rightToLeft());
        return *labels.emplace_back(&label);
    }
    TextBox& addTextBox(const TextBoxDesign& d) override {
        auto& box = control<FakeTextBox>(d.place, d.tabIndex, *this, d);
        // A text box is found only by its accessible name, since its caption is left empty.
        textBoxes.push_back({"", d.accessibleName, &box});
        return box;
    }
    CommandButton& addCommandButton(const ButtonDesign& d) override {
        auto& button = control<FakeCommandButton>(d.place, d.tabIndex, *this);
        if (d.isCancel) {
            // When several buttons are designed as cancel buttons, the last one added is the one
            // Escape clicks.
            cancelButton = &button;
        }
        buttons.push_back({d.caption, "", &button});
        return button;
    }
    OptionButton& addOptionButton(const OptionDesign& d) override {
        auto& option = control<FakeOptionButton>(d.place, d.tabIndex, *this, options_, d.value);
        options.push_back({d.caption, d.accessibleName, &option});
        return option;
    }
    CheckBox& addCheckBox(const CheckDesign& d) override {
        auto& box = control<FakeCheckBox>(d.place, d.tabIndex, *this, d.value);
        checkBoxes.push_back({d.caption, "", &box});
        return box;
    }
    // A picture box is owned by the window but is put in no list, so no lookup can find it.
    PictureBox& addPictureBox(const PictureDesign& /*d*/) override { return own<FakePictureBox>(); }
    MenuCommand& addMenuCommand(const std::string& caption) override {
        auto& command = own<FakeMenuCommand>();
        menuCommands.push_back({caption, "", &command});
        return command;
    }
    Timer& addTimer(bool enabled, int interval) override {
        return *timers.emplace_back(&own<FakeTimer>(enabled, interval));
    }

    // Timers fire only when the test ticks them, so stopping them has no effect.
    void stopTimers() override {}
    // Vanishing only hides the window; it stays loaded and can still be found.
    void vanish() override { hide(); }

    void focus(const Control& control) {
        if (visible_) {
            tk_.focus = &control;
        } else {
            // While the window is hidden, the request is left with focus_ and takes effect when
            // the window is shown.
            focus_.askWhileHidden(&control);
        }
    }

    Handler frameClose;
    FakeCommandButton* cancelButton = nullptr;
    std::vector<FakeTimer*> timers; // in the order they were added
    std::vector<FakeLabel*> labels; // in the order they were added
    std::vector<Named<FakeCommandButton>> buttons;
    std::vector<Named<FakeMenuCommand>> menuCommands;
    std::vector<Named<FakeOptionButton>> options;
    std::vector<Named<FakeCheckBox>> checkBoxes;
    std::vector<Named<FakeTextBox>> textBoxes;
    const bool escapeCloses;
    const bool presentsMessage;

    // The name a control is told by, or none when it is not this window's.
    std::optional<std::string> nameOf(const Control& control) const {
        std::optional<std::string> found;
        const auto look = [&](const auto& controls) {
            for (const auto& c : controls) {
                if (c.control == &control) {
                    found =
                        c.accessibleName.empty() ? withoutAccessKey(c.caption) : c.accessibleName;
                }
            }
        };
        look(buttons);
        look(options);
        look(checkBoxes);
        look(textBoxes);
        return found;
    }

  private:
    static bool canFocus(const Control* control) { return control->enabled(); }

    // shared_ptr<void> keeps objects of any type alive with the right deleter, and they are all
    // released together with the window.
    template <class T, class... Args> T& own(Args&&... args) {
        auto made = std::make_shared<T>(std::forward<Args>(args)...);
        controls_.push_back(made);
        return *made;
    }
    template <class T, class... Args> T& control(const Place& at, int tabIndex, Args&&... args) {
        // Each control is placed and added to the tab order in one step; the name lists hold raw
        // pointers into controls_.
        T& made = own<T>(std::forward<Args>(args)...);
        made.place = seenPlace(at, width_, tk_.rightToLeft());
        focus_.add(&made, tabIndex);
        return made;
    }

    FakeToolkit& tk_;
    FakeToolkit::Running& running_;
    std::string caption_;
    Twips width_;
    std::function<void(FakeWindow&)> gone_;
    bool visible_ = false;
    Focus<const Control*> focus_;
    std::vector<FakeOptionButton*> options_;
    std::vector<std::shared_ptr<void>> controls_;
};

// Defined here rather than inside FakeControl because it needs FakeWindow to be a complete type.
template <class Base> void FakeControl<Base>::setFocus() {
    window_.focus(*this);
}

// The one control called `name`; `what` names its kind in the test's fault.
template <class T>
T& named(const std::vector<Named<T>>& controls, const std::string& name, const char* what) {
    T* found = nullptr;
    for (const auto& c : controls) {
        // Captions are compared raw, with their access-key markers, so a button captioned "&OK" is
        // found as "&OK", not as "OK".
        if (c.caption == name || c.accessibleName == name) {
            if (found != nullptr) {
                // Two controls sharing one name fail the test rather than silently picking one of
                // them.
                throw std::logic_error(std::string("more than one ") + what + " called " + name);
            }
            found = c.control;
        }
    }
    if (found == nullptr) {
        throw std::logic_error(std::string("no ") + what + " called " + name);
    }
    return *found;
}

FakeWindow& asFake(Window& window) {
    // Every window passed in must come from createWindow; static_cast does not check this.
    return static_cast<FakeWindow&>(window);
}

} // namespace

// 80 twips a character and 240 a line at 8.25 points; a label's own font
// in proportion to its size.
Toolkit::Extent FakeToolkit::textExtent(Captioned control, const std::string& caption,
                                        const std::optional<Font>& font, Twips wrapWidth) const {
    const double scale = control == Captioned::Label && font && font->size > 0
                             ? static_cast<double>(font->size) / 8.25
                             : 1.0;
    const auto twips = [scale](double units) {
        return static_cast<Twips>(std::ceil(units * scale));
    };
    // Labels show "&" as it is written; other kinds of control treat it as an access-key marker.
    const bool accessKeys = control != Captioned::Label;
    // Each line of the caption as the characters it shows, and where words end.
    std::vector<std::vector<int>> lines(1); // per line: the width of each word with its space
    int word = 0;
    bool escaped = false;
    const auto endWord = [&] {
        lines.back().push_back(word);
        word = 0;
    };
    for (const char c : caption) {
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
            continue; // a UTF-8 continuation byte: the same character
        }
        if (accessKeys && c == '&' && !escaped) {
            escaped = true;
            continue;
        }
        escaped = false;
        if (c == '\n') {
            endWord();
            lines.emplace_back();
            continue;
        }
        // A word's width includes the space that ends it, so words can be laid end to end without
        // adding gaps.
        ++word;
        if (c == ' ') {
            endWord();
        }
    }
    // The last word is always closed off, so an empty caption gives one line of width 0, 240 twips
    // tall.
    endWord();
    // Only labels wrap; every other kind of control keeps each line, however long, at its full
    // width.
    const Twips wrapAt = control == Captioned::Label ? wrapWidth : 0;
    Extent extent;
    int lineCount = 0;
    for (const std::vector<int>& words : lines) {
        int characters = 0;
        ++lineCount;
        for (const int w : words) {
            // The first word on a line never wraps. For example, with a wrap width of 800, "hello
            // " (6) then "world" (5) gives 80×11 = 880 > 800, so the line breaks at 480 twips and
            // the extent is 480 wide and 480 tall.
            if (wrapAt > 0 && characters > 0 && twips(80.0 * (characters + w)) > wrapAt) {
                extent.width = std::max(extent.width, twips(80.0 * characters));
                characters = 0;
                ++lineCount;
            }
            characters += w;
        }
        extent.width = std::max(extent.width, twips(80.0 * characters));
    }
    extent.height = twips(240.0 * lineCount);
    // These fixed amounts leave room for the option circle or check box, and for a command
    // button's border.
    if (control == Captioned::OptionButton || control == Captioned::CheckBox) {
        extent.width += 300;
    } else if (control == Captioned::CommandButton) {
        extent.width += 240;
    }
    return extent;
}

FakeToolkit::FakeToolkit() : running_(std::make_unique<Running>(*this)) {}
FakeToolkit::~FakeToolkit() = default;

bool FakeToolkit::ended() const {
    return running_->ended();
}

std::unique_ptr<Window> FakeToolkit::createWindow(const WindowDesign& design) {
    // A count of every window ever created, never lowered when a window is unloaded.
    ++windowsCreated;
    auto made = std::make_unique<FakeWindow>(
        *this, *running_, design, [this](FakeWindow& gone) { std::erase(windows_, &gone); });
    windows_.push_back(made.get());
    return made;
}

std::unique_ptr<FontDialog> FakeToolkit::createFontDialog() {
    return std::make_unique<FontDialogImpl>(*running_, [this](const FontDialog& opening) {
        // Never after the end: FontDialogImpl returns at once.
        fontChoosersOpened.push_back({opening.font, opening.color, opening.flags});
        std::optional<FontChoice> answer;
        // If the program ends while the chooser is open, the answer stays empty, just as a Cancel
        // would leave it.
        if (boxOpen("Font")) {
            if (fontAnswers.empty()) {
                throw std::logic_error("the font chooser was shown with no answer queued");
            }
            answer = fontAnswers.front();
            fontAnswers.pop_front();
        }
        return answer;
    });
}

bool FakeToolkit::boxOpen(const std::string& box) {
    // whileBoxOpen is skipped once the program has ended; the result reports whether the program
    // is still running after it returns.
    if (whileBoxOpen && !ended()) {
        whileBoxOpen(box);
    }
    return !ended();
}

std::string FakeToolkit::inputBox(const std::string& prompt, Echo echo) {
    if (ended()) {
        return {};
    }
    // The prompt is recorded before the box opens, so whileBoxOpen already sees it in prompts; the
    // contract driver depends on this.
    prompts.push_back({prompt, echo});
    if (!boxOpen(prompt)) {
        return {};
    }
    if (inputAnswers.empty()) {
        throw std::logic_error("a prompt box was shown with no answer queued: " + prompt);
    }
    const std::optional<std::string> answer = inputAnswers.front();
    inputAnswers.pop_front();
    // A cancelled prompt gives "", the same result as OK pressed with nothing typed.
    return answer.value_or("");
}

void FakeToolkit::msgBox(const std::string& text, MsgIcon /*icon*/) {
    if (ended()) {
        return;
    }
    // Like prompts, the message is recorded before whileBoxOpen runs, and it is recorded even when
    // no handler is set.
    messages.push_back(text);
    boxOpen(text);
}

bool FakeToolkit::yesNoBox(const std::string& question) {
    if (ended()) {
        return false;
    }
    questions.push_back(question);
    if (!boxOpen(question)) {
        return false;
    }
    if (yesNoAnswers.empty()) {
        throw std::logic_error("a question was asked with no answer queued: " + question);
    }
    const YesNo answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    // For example, a queued Enter answers false, the same as No.
    return answer == YesNo::Yes; // No is the default
}

void FakeToolkit::end() {
    // Only the first call ends the program; later calls change nothing.
    if (!ended()) {
        running_->end();
    }
}

void FakeToolkit::later(Handler handler) {
    // Wrapped so that a fault of the test in deferred work is kept for the test, the same as for a
    // direct action.
    running_->later(guarded(std::move(handler)));
}

void FakeToolkit::click(CommandButton& button) {
    // A click on a disabled button runs nothing and is not an error.
    if (button.enabled()) {
        play(static_cast<FakeCommandButton&>(button).click);
    }
}

void FakeToolkit::click(MenuCommand& command) {
    play(static_cast<FakeMenuCommand&>(command).click);
}

void FakeToolkit::click(OptionButton& option) {
    if (option.enabled()) {
        // The option is chosen before its handler runs, so the handler already reads the new
        // value.
        option.setValue(true);
        play(static_cast<FakeOptionButton&>(option).click);
    }
}

void FakeToolkit::type(TextBox& box, const std::string& text) {
    if (box.enabled()) {
        // Typing replaces the whole text and runs no handler; a disabled box keeps its old text.
        box.setText(text);
    }
}

void FakeToolkit::tick(Timer& timer) {
    // A disabled timer, or one with an interval of 0 or less, ignores the tick.
    if (timer.enabled() && timer.interval() > 0) {
        play(static_cast<FakeTimer&>(timer).tick());
    }
}

Window& FakeToolkit::window(const std::string& caption) const {
    Window* found = nullptr;
    for (Window* w : windows_) {
        if (w->caption() == caption) {
            if (found != nullptr) {
                throw std::logic_error("more than one window called " + caption);
            }
            found = w;
        }
    }
    if (found == nullptr) {
        throw std::logic_error("no window called " + caption);
    }
    return *found;
}

bool FakeToolkit::hasWindow(const std::string& caption) const {
    return std::any_of(windows_.begin(), windows_.end(),
                       [&caption](const Window* w) { return w->caption() == caption; });
}

Window& FakeToolkit::mainWindow() const {
    if (windows_.empty()) {
        throw std::logic_error("no window is loaded");
    }
    // Windows are appended when made and erased when gone, and std::erase keeps the order, so the
    // front is the oldest window still loaded.
    return *windows_.front();
}

CommandButton& FakeToolkit::button(Window& window, const std::string& caption) const {
    return named(asFake(window).buttons, caption, "command button");
}

MenuCommand& FakeToolkit::menuCommand(Window& window, const std::string& caption) const {
    return named(asFake(window).menuCommands, caption, "menu command");
}

std::size_t FakeToolkit::menuCommands(Window& window) const {
    return asFake(window).menuCommands.size();
}

OptionButton& FakeToolkit::option(Window& window, const std::string& name) const {
    return named(asFake(window).options, name, "option button");
}

CheckBox& FakeToolkit::checkBox(Window& window, const std::string& caption) const {
    return named(asFake(window).checkBoxes, caption, "check box");
}

TextBox& FakeToolkit::textBox(Window& window, const std::string& accessibleName) const {
    return named(asFake(window).textBoxes, accessibleName, "text box");
}

Label& FakeToolkit::label(Window& window, std::size_t index) const {
    const auto& labels = asFake(window).labels;
    if (index >= labels.size()) {
        throw std::logic_error("the window has no such label");
    }
    return *labels[index];
}

Timer& FakeToolkit::timer(Window& window, std::size_t index) const {
    const auto& timers = asFake(window).timers;
    if (index >= timers.size()) {
        throw std::logic_error("the window has no such timer");
    }
    return *timers[index];
}

bool FakeToolkit::toldMessage(Window& window) const {
    return asFake(window).presentsMessage;
}

std::string FakeToolkit::toldName(const Control& control) const {
    for (Window* window : windows_) {
        if (auto name = asFake(*window).nameOf(control)) {
            return *name;
        }
    }
    // Fails the test as well for a menu command, since nameOf never searches those.
    throw std::logic_error("a control of no loaded window");
}

Place FakeToolkit::placeSeen(const Label& label) {
    return dynamic_cast<const Seen&>(label).place;
}

Place FakeToolkit::placeSeen(const Control& control) {
    return dynamic_cast<const Seen&>(control).place;
}

bool FakeToolkit::readsRightToLeft(const Label& label) const {
    return toolkit::readsRightToLeft(label.caption(), rightToLeft_);
}

Alignment FakeToolkit::alignmentSeen(const Label& label) const {
    const Alignment designed = dynamic_cast<const FakeLabel&>(label).alignment;
    // Centred text stays centred; left and right swap only when the label reads right to left.
    if (designed == Alignment::Center || !readsRightToLeft(label)) {
        return designed;
    }
    return designed == Alignment::Left ? Alignment::Right : Alignment::Left;
}

void FakeToolkit::closeByFrame(Window& window) {
    auto& fake = static_cast<FakeWindow&>(window);
    // Without a frame-close handler the window is hidden, not unloaded, so it can still be found
    // by its caption.
    if (fake.frameClose) {
        play(fake.frameClose);
    } else {
        fake.hide();
    }
}

void FakeToolkit::pressEscape(Window& window) {
    auto& fake = static_cast<FakeWindow&>(window);
    // A cancel button takes priority; the frame is used only when there is no cancel button and
    // the design lets Escape close the window.
    if (fake.cancelButton != nullptr) {
        click(*fake.cancelButton);
    } else if (fake.escapeCloses) {
        closeByFrame(window);
    }
}

Outcome FakeToolkit::run() {
    const Outcome outcome = running_->run();
    // A test fault kept during run is rethrown once the run is over, and it is cleared first, so
    // it is thrown only once.
    if (testFault_) {
        std::rethrow_exception(std::exchange(testFault_, nullptr));
    }
    return outcome;
}

bool FakeToolkit::failed() const {
    return running_->failed();
}

// One event as the real toolkits run it, then what it queued with later().
void FakeToolkit::play(const Handler& handler) {
    // The deferred work is drained before any test fault is rethrown, so the event and all that it
    // queued finish first.
    running_->dispatch(guarded(handler));
    running_->drain();
    if (testFault_) {
        std::rethrow_exception(std::exchange(testFault_, nullptr));
    }
}

// A fault of the test itself stops the event where it happened and goes to
// the test once the event is over, not to the program's failure box.
Handler FakeToolkit::guarded(Handler handler) {
    if (!handler) {
        // An empty handler is passed back unwrapped rather than wrapped in a call to nothing.
        return handler;
    }
    return [this, handler = std::move(handler)] {
        try {
            handler();
        } catch (const std::logic_error&) {
            // When several handlers in one event fault, only the last fault is kept.
            testFault_ = std::current_exception();
        }
    };
}

} // namespace toolkit::fake
