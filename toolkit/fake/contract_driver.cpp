// The contract on the fake toolkit: the test's actions are the user's, and
// the event loop runs what later() queued.
#include "toolkit/contract/driver.h"
#include "toolkit/fake/fake_toolkit.h"

namespace toolkit::contract {

namespace {

class FakeDriver final : public DriverFor<fake::FakeToolkit> {
  public:
    // Each box is answered as it opens; the font chooser, and the question
    // box and prompt box with no answer queued, as cancelled.
    FakeDriver() {
        tk_.whileBoxOpen = [this](const std::string& /*box*/) {
            mirrored_.push_back(tk_.rightToLeft());
            if (tk_.prompts.size() > prompts_) {
                const fake::Prompt& prompt = tk_.prompts[prompts_++];
                const auto [typed, press] = promptShown(
                    {std::string(appTitle), prompt.text, prompt.echo == Echo::Password});
                tk_.inputAnswers.push_back(
                    press == Press::Cancel ? std::nullopt : std::optional<std::string>(typed));
            } else if (tk_.questions.size() > questions_) {
                const Press press =
                    questionShown({std::string(appTitle), tk_.questions[questions_++]});
                tk_.yesNoAnswers.push_back(press == Press::Yes     ? fake::YesNo::Yes
                                           : press == Press::Enter ? fake::YesNo::Enter
                                                                   : fake::YesNo::No);
            }
            if (tk_.fontAnswers.empty()) {
                tk_.fontAnswers.emplace_back();
            }
        };
    }

    void click(CommandButton& button) override { tk_.click(button); }
    void click(OptionButton& option) override { tk_.click(option); }
    void typeAtEnd(TextBox& box, const std::string& text) override {
        tk_.type(box, box.text() + text);
    }
    void closeByFrame(Window& window) override { tk_.closeByFrame(window); }
    void pressEscape(Window& window) override { tk_.pressEscape(window); }
    void intervalPasses(Timer& timer) override { tk_.tick(timer); }
    std::vector<std::string> boxesShown() const override { return tk_.messages; }
    std::vector<bool> boxesMirrored() const override { return mirrored_; }
    bool realTime() const override { return false; }
    std::optional<Place> seen(Window& /*window*/, Label& label) override {
        return fake::FakeToolkit::placeSeen(label);
    }
    std::optional<Place> seen(Window& /*window*/, Control& control) override {
        return fake::FakeToolkit::placeSeen(control);
    }
    std::optional<Place> seenMenuCommand(Window& /*window*/, std::size_t /*n*/) override {
        return std::nullopt; // a menu bar with no places
    }
    Alignment seenAlignment(Label& label) override { return tk_.alignmentSeen(label); }
    bool readsRightToLeft(Label& label) override { return tk_.readsRightToLeft(label); }
    bool toldMessage(Window& window) override { return tk_.toldMessage(window); }
    std::string toldText(Label& label) override { return label.caption(); }
    std::string toldName(Control& control) override { return tk_.toldName(control); }

  private:
    // The fake's prompts and questions shown so far, as answered; its boxes
    // are titled appTitle.
    std::size_t prompts_ = 0;
    std::size_t questions_ = 0;
    std::vector<bool> mirrored_;
};

} // namespace

std::unique_ptr<Driver> makeDriver() {
    return std::make_unique<FakeDriver>();
}

} // namespace toolkit::contract
