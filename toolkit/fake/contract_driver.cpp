// The contract on the fake toolkit: the test's actions are the user's, and
// the event loop runs what later() queued.
#include "toolkit/contract/driver.h"
#include "toolkit/fake/fake_toolkit.h"

namespace toolkit::contract {

namespace {

class FakeDriver final : public DriverFor<fake::FakeToolkit> {
  public:
    void click(CommandButton& button) override { tk_.click(button); }
    void click(OptionButton& option) override { tk_.click(option); }
    void typeAtEnd(TextBox& box, const std::string& text) override {
        tk_.type(box, box.text() + text);
    }
    std::vector<std::string> boxesShown() const override { return tk_.messages; }
    bool realTime() const override { return false; }
};

} // namespace

std::unique_ptr<Driver> makeDriver() {
    return std::make_unique<FakeDriver>();
}

} // namespace toolkit::contract
