// The contract on the fake toolkit: the test's actions are the user's, and
// the event loop runs what later() queued.
#include "toolkit/contract/driver.h"
#include "toolkit/fake/fake_toolkit.h"

namespace toolkit::contract {

namespace {

class FakeDriver final : public DriverFor<fake::FakeToolkit> {
  public:
    // Every box is answered as the user who cancels it: an answer of each
    // kind stands ready while it is open.
    FakeDriver() {
        tk_.whileBoxOpen = [this](const std::string& /*box*/) {
            mirrored_.push_back(tk_.rightToLeft());
            if (tk_.yesNoAnswers.empty()) {
                tk_.yesNoAnswers.push_back(false);
            }
            if (tk_.inputAnswers.empty()) {
                tk_.inputAnswers.emplace_back();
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

  private:
    std::vector<bool> mirrored_;
};

} // namespace

std::unique_ptr<Driver> makeDriver() {
    return std::make_unique<FakeDriver>();
}

} // namespace toolkit::contract
