// Policies in the registry (policy_windows.cpp), under a key of the test's
// own beside the real ones, in HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
#include "settings/policy.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <windows.h>

namespace {

using settings::IgnoredPolicy;
using settings::Policies;
using settings::PolicyValue;

// Each test works under its own random subkey in both roots. Creating keys under
// HKEY_LOCAL_MACHINE needs administrator rights, or the assertion in `set` fails.
class PolicyKey : public testing::Test {
  protected:
    void SetUp() override {
        subkey_ =
            L"Software\\Tarvelin test " + std::to_wstring(std::random_device()()) + L"\\Policies";
    }
    void TearDown() override {
        // "Software\\Tarvelin test 42\\Policies" gives "Software\\Tarvelin test 42", so the whole
        // tree of the test goes.
        const std::wstring top = subkey_.substr(0, subkey_.rfind(L'\\'));
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, top.c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, top.c_str());
    }

    void set(HKEY root, const wchar_t* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        // A failed ASSERT returns only from this helper, not from the test.
        ASSERT_EQ(RegCreateKeyExW(root, subkey_.c_str(), 0, nullptr, 0,
                                  KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // The size counts the terminator: "2.5" is four characters, eight bytes; the reader strips it.
    void setText(HKEY root, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
        set(root, name, type, text.c_str(),
            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    void setNumber(HKEY root, const wchar_t* name, DWORD number) {
        set(root, name, REG_DWORD, &number, sizeof number);
    }
    // Narrowing each character holds only because the subkey is ASCII.
    std::string source(const char* root, const char* name) const {
        std::string key(root);
        for (wchar_t c : subkey_) {
            key += static_cast<char>(c);
        }
        return key + "\\" + name;
    }

    std::wstring subkey_;
};

TEST_F(PolicyKey, TheMachinesValueWinsAndEachValueIsReadByItsType) {
    setText(HKEY_LOCAL_MACHINE, L"Message", L"Caf\u00e9 closes at 6");
    setText(HKEY_CURRENT_USER, L"Message", L"The user's own");
    // Set in this process, whose environment the expansion in readPolicyKey reads.
    SetEnvironmentVariableW(L"TARVELIN_TEST_PLACE", L"Front");
    setText(HKEY_CURRENT_USER, L"TitleBarText", L"%TARVELIN_TEST_PLACE% desk", REG_EXPAND_SZ);
    setNumber(HKEY_LOCAL_MACHINE, L"FontSize", 14);
    setText(HKEY_LOCAL_MACHINE, L"AutoCloseSeconds", L"2.5");
    setNumber(HKEY_LOCAL_MACHINE, L"AutoClose", 2);
    const BYTE bold = 1;
    set(HKEY_LOCAL_MACHINE, L"FontBold", REG_BINARY, &bold, 1);
    setText(HKEY_CURRENT_USER, L"Colour", L"#FF0000");

    const Policies policies = settings::readPolicyKey(subkey_);
    const char* machine = "HKEY_LOCAL_MACHINE\\";
    const char* user = "HKEY_CURRENT_USER\\";
    EXPECT_EQ(policies.values,
              (std::map<std::string, PolicyValue, std::less<>>{
                  {"Message", {"Caf\xC3\xA9 closes at 6", source(machine, "Message")}},
                  {"TitleBarText", {"Front desk", source(user, "TitleBarText")}},
                  {"FontSize", {"14", source(machine, "FontSize")}},
                  {"AutoCloseSeconds", {"2.5", source(machine, "AutoCloseSeconds")}},
              }));
    // The registry does not promise the order of values, so they are sorted; "HKEY_CURRENT_USER"
    // sorts before "HKEY_LOCAL_MACHINE".
    std::vector<IgnoredPolicy> ignored = policies.ignored;
    std::sort(ignored.begin(), ignored.end(),
              [](const auto& a, const auto& b) { return a.source < b.source; });
    EXPECT_EQ(ignored, (std::vector<IgnoredPolicy>{
                           {source(user, "Colour"), "not a policy's name"},
                           {source(machine, "AutoClose"), "neither 0 nor 1"},
                           {source(machine, "FontBold"),
                            "neither a REG_SZ, a REG_EXPAND_SZ nor a REG_DWORD"},
                       }));
}

// No key is created in either root, so both opens fail.
TEST_F(PolicyKey, NoKeyNoPolicies) {
    const Policies policies = settings::readPolicyKey(subkey_);
    EXPECT_TRUE(policies.values.empty());
    EXPECT_TRUE(policies.ignored.empty());
}

} // namespace
