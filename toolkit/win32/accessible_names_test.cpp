// What screen readers read of the Win32 controls, through the system's
// accessibility objects (oleacc) on real controls under Wine.
#include "toolkit/win32/window.h"

#include <gtest/gtest.h>
#include <initguid.h>
#include <oleacc.h>

using namespace toolkit;

namespace {

std::string nameOf(Control& control) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(dynamic_cast<win32::Child&>(control).hwnd(),
                                          static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible)))) {
        return "(no accessible object)";
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string text = "(no name)";
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name != nullptr) {
        text = platform::toUtf8(name);
        SysFreeString(name);
    }
    accessible->Release();
    return text;
}

// Fields first and their labels after them in the tab order, as the
// settings dialog has them: each field is still named by its own label.
TEST(Win32AccessibleNames, AFieldIsNamedByItsLabelWhateverTheTabOrder) {
    win32::Win32Toolkit tk(GetModuleHandleW(nullptr));
    auto window = tk.createWindow({"Names", 4800, 3600});
    auto& message = window->addTextBox({.place = {120, 300, 3000, 900},
                                        .tabIndex = 0,
                                        .multiLine = true,
                                        .accessibleName = "Type message text here:"});
    auto& title = window->addTextBox(
        {.place = {120, 1800, 3000, 375}, .tabIndex = 2, .accessibleName = "Title text:"});
    window->addLabel(
        {.caption = "Type message text here:", .place = {120, 0, 3000, 255}, .tabIndex = 1});
    window->addLabel({.caption = "Title text:", .place = {120, 1500, 3000, 255}, .tabIndex = 3});
    window->show();
    EXPECT_EQ(nameOf(message), "Type message text here:");
    EXPECT_EQ(nameOf(title), "Title text:");
}

// A text too long to wrap quickly shows unwrapped, in a box made again in
// the same place; it is still named by its label, and wraps again when the
// text is ordinary.
TEST(Win32AccessibleNames, AMessageBoxMadeAgainForALongLineKeepsItsName) {
    win32::Win32Toolkit tk(GetModuleHandleW(nullptr));
    auto window = tk.createWindow({"Names", 4800, 3600});
    window->addLabel(
        {.caption = "Type message text here:", .place = {120, 0, 3000, 255}, .tabIndex = 1});
    auto& message = window->addTextBox({.place = {120, 300, 3000, 900},
                                        .tabIndex = 0,
                                        .multiLine = true,
                                        .accessibleName = "Type message text here:"});
    window->show();
    message.setFocus();
    const auto wraps = [&] {
        const HWND box = dynamic_cast<win32::Child&>(message).hwnd();
        return (GetWindowLongPtrW(box, GWL_STYLE) & ES_AUTOHSCROLL) == 0;
    };
    EXPECT_TRUE(wraps());

    const std::string word(64 * 1024, 'x');
    message.setText(word);
    EXPECT_FALSE(wraps());
    EXPECT_TRUE(message.text() == word);
    EXPECT_EQ(nameOf(message), "Type message text here:");
    EXPECT_EQ(GetFocus(), dynamic_cast<win32::Child&>(message).hwnd());

    message.setText("Hello");
    EXPECT_TRUE(wraps());
    EXPECT_EQ(nameOf(message), "Type message text here:");
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    CoInitialize(nullptr);
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
