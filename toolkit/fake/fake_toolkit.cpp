#include "toolkit/fake/fake_toolkit.h"

#include <stdexcept>

namespace toolkit::fake {
namespace {

class FakeLabel : public Label {
  public:
    explicit FakeLabel(const LabelDesign& d)
        : caption_(d.caption), font_(d.font.value_or(Font{"Sans Serif", 8.25F})),
          color_(d.foreColor) {}
    std::string caption() const override { return caption_; }
    void setCaption(const std::string& text) override { caption_ = text; }
    Font font() const override { return font_; }
    void setFontName(const std::string& name) override { font_.name = name; }
    void setFontSize(float points) override {
        requireFontSize(points);
        font_.size = points;
    }
    void setFontBold(bool on) override { font_.bold = on; }
    void setFontItalic(bool on) override { font_.italic = on; }
    void setFontUnderline(bool on) override { font_.underline = on; }
    void setFontStrikethru(bool on) override { font_.strikethru = on; }
    Color foreColor() const override { return color_; }
    void setForeColor(Color color) override { color_ = color; }

  private:
    std::string caption_;
    Font font_;
    Color color_;
};

template <class Base> class FakeControl : public Base {
  public:
    explicit FakeControl(FakeToolkit& tk) : tk_(tk) {}
    bool enabled() const override { return enabled_; }
    void setEnabled(bool on) override { enabled_ = on; }
    void setFocus() override { tk_.focus = this; }

  protected:
    FakeToolkit& tk_;

  private:
    bool enabled_ = true;
};

class FakeTextBox : public FakeControl<TextBox> {
  public:
    FakeTextBox(FakeToolkit& tk, const TextBoxDesign& d) : FakeControl(tk), text_(d.text) {}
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
    FakeOptionButton(FakeToolkit& tk, std::vector<FakeOptionButton*>& group, bool value)
        : FakeControl(tk), group_(group), value_(value) {
        group_.push_back(this);
    }
    bool value() const override { return value_; }
    void setValue(bool chosen) override {
        if (chosen) {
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
    bool value_;
};

class FakeCheckBox : public FakeControl<CheckBox> {
  public:
    FakeCheckBox(FakeToolkit& tk, int value) : FakeControl(tk), value_(value) {}
    int value() const override { return value_; }
    void setValue(int value) override { value_ = value; }

  private:
    int value_;
};

class FakeMenuCommand : public MenuCommand {
  public:
    void onClick(Handler handler) override { click = std::move(handler); }
    Handler click;
};

class FakeTimer : public Timer {
  public:
    FakeTimer(bool enabled, int interval) : enabled_(enabled), interval_(interval) {}
    bool enabled() const override { return enabled_; }
    void setEnabled(bool on) override { enabled_ = on; }
    int interval() const override { return interval_; }
    void setInterval(int milliseconds) override {
        if (milliseconds < 0) {
            throw Failure("Invalid timer interval");
        }
        interval_ = milliseconds;
    }
    void onTimer(Handler handler) override { timer = std::move(handler); }
    Handler timer;

  private:
    bool enabled_;
    int interval_;
};

class FakePictureBox : public PictureBox {};

class FakeWindow : public Window {
  public:
    FakeWindow(FakeToolkit& tk, const WindowDesign& d)
        : escapeCloses(d.escapeCloses), tk_(tk), caption_(d.caption) {}
    std::string caption() const override { return caption_; }
    void setCaption(const std::string& text) override { caption_ = text; }
    void show() override { visible_ = true; }
    void hide() override { visible_ = false; }
    bool visible() const override { return visible_; }
    void onFrameClose(Handler handler) override { frameClose = std::move(handler); }

    Label& addLabel(const LabelDesign& d) override { return own<FakeLabel>(d); }
    TextBox& addTextBox(const TextBoxDesign& d) override { return own<FakeTextBox>(tk_, d); }
    CommandButton& addCommandButton(const ButtonDesign& d) override {
        auto& button = own<FakeCommandButton>(tk_);
        if (d.isCancel) {
            cancelButton = &button;
        }
        return button;
    }
    OptionButton& addOptionButton(const OptionDesign& d) override {
        return own<FakeOptionButton>(tk_, options_, d.value);
    }
    CheckBox& addCheckBox(const CheckDesign& d) override { return own<FakeCheckBox>(tk_, d.value); }
    PictureBox& addPictureBox(const PictureDesign& /*d*/) override { return own<FakePictureBox>(); }
    MenuCommand& addMenuCommand(const std::string& /*caption*/) override {
        return own<FakeMenuCommand>();
    }
    Timer& addTimer(bool enabled, int interval) override {
        return own<FakeTimer>(enabled, interval);
    }

    Handler frameClose;
    FakeCommandButton* cancelButton = nullptr;
    const bool escapeCloses;

  private:
    template <class T, class... Args> T& own(Args&&... args) {
        auto control = std::make_shared<T>(std::forward<Args>(args)...);
        controls_.push_back(control);
        return *control;
    }

    FakeToolkit& tk_;
    std::string caption_;
    bool visible_ = false;
    std::vector<FakeOptionButton*> options_;
    std::vector<std::shared_ptr<void>> controls_;
};

class FakeFontDialog : public FontDialog {
  public:
    explicit FakeFontDialog(FakeToolkit& tk) : tk_(tk) {}
    void showFont() override {
        ++tk_.fontDialogsShown;
        if (!tk_.boxOpen("Font")) {
            if (cancelError) {
                throw Failure("Cancel was selected.");
            }
            return;
        }
        if (tk_.fontAnswers.empty()) {
            throw std::logic_error("the font chooser was shown with no answer queued");
        }
        auto answer = tk_.fontAnswers.front();
        tk_.fontAnswers.pop_front();
        if (!answer) {
            if (cancelError) {
                throw Failure("Cancel was selected.");
            }
            return;
        }
        font = answer->font;
        color = answer->color;
    }

  private:
    FakeToolkit& tk_;
};

} // namespace

FakeToolkit::FakeToolkit() = default;
FakeToolkit::~FakeToolkit() = default;

std::unique_ptr<Window> FakeToolkit::createWindow(const WindowDesign& design) {
    ++windowsCreated;
    return std::make_unique<FakeWindow>(*this, design);
}

std::unique_ptr<FontDialog> FakeToolkit::createFontDialog() {
    return std::make_unique<FakeFontDialog>(*this);
}

bool FakeToolkit::boxOpen(const std::string& box) {
    if (whileBoxOpen && !ended_) {
        whileBoxOpen(box);
    }
    return !ended_;
}

std::string FakeToolkit::inputBox(const std::string& prompt, Echo echo) {
    prompts.push_back({prompt, echo});
    if (!boxOpen(prompt)) {
        return {};
    }
    if (inputAnswers.empty()) {
        throw std::logic_error("a prompt box was shown with no answer queued: " + prompt);
    }
    auto answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

void FakeToolkit::msgBox(const std::string& text, MsgIcon /*icon*/) {
    messages.push_back(text);
    boxOpen(text);
}

bool FakeToolkit::yesNoBox(const std::string& question) {
    questions.push_back(question);
    if (!boxOpen(question)) {
        return false;
    }
    if (yesNoAnswers.empty()) {
        throw std::logic_error("a question was asked with no answer queued: " + question);
    }
    const bool yes = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return yes;
}

void FakeToolkit::end() {
    ended_ = true;
}

void FakeToolkit::later(Handler handler) {
    deferred_.push_back(std::move(handler));
}

void FakeToolkit::click(CommandButton& button) {
    if (button.enabled()) {
        dispatch(static_cast<FakeCommandButton&>(button).click);
    }
}

void FakeToolkit::click(MenuCommand& command) {
    dispatch(static_cast<FakeMenuCommand&>(command).click);
}

void FakeToolkit::click(OptionButton& option) {
    if (option.enabled()) {
        option.setValue(true);
        dispatch(static_cast<FakeOptionButton&>(option).click);
    }
}

void FakeToolkit::type(TextBox& box, const std::string& text) {
    if (box.enabled()) {
        box.setText(text);
    }
}

void FakeToolkit::tick(Timer& timer) {
    if (timer.enabled() && timer.interval() > 0) {
        dispatch(static_cast<FakeTimer&>(timer).timer);
    }
}

void FakeToolkit::closeByFrame(Window& window) {
    auto& fake = static_cast<FakeWindow&>(window);
    if (fake.frameClose) {
        dispatch(fake.frameClose);
    } else {
        fake.hide();
    }
}

void FakeToolkit::pressEscape(Window& window) {
    auto& fake = static_cast<FakeWindow&>(window);
    if (fake.cancelButton != nullptr) {
        click(*fake.cancelButton);
    } else if (fake.escapeCloses) {
        closeByFrame(window);
    }
}

// Runs one event as the real toolkit does: nothing after the program ended,
// and an uncaught failure reported and ending the program with status 1.
// Faults of the test itself (std::logic_error) go to the test.
void FakeToolkit::dispatch(const Handler& handler) {
    if (ended_ || !handler) {
        return;
    }
    try {
        handler();
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& e) {
        messages.emplace_back(e.what());
        ended_ = true;
        exitStatus = 1;
    }
    while (!deferred_.empty() && !ended_) {
        auto next = std::move(deferred_.front());
        deferred_.erase(deferred_.begin());
        next();
    }
    deferred_.clear();
}

} // namespace toolkit::fake
