// Policies in the registry on Windows (policy.h).
#include "platform/windows_text.h"
#include "settings/policy.h"
#include "settings/settings.h"

#include <algorithm>
#include <string>
#include <vector>
#include <windows.h>

namespace settings {

namespace {

// The values of one key, each checked, added to `into` where it sets none yet.
void addPolicyValues(HKEY root, const wchar_t* rootName, const std::wstring& subkey,
                     Policies& into) {
    // Stays null until RegOpenKeyExW succeeds, and is closed only after the loop below, so the
    // early return leaves nothing open.
    HKEY key = nullptr;
    // The system's own view of the key, also for the 32-bit program.
    if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS) {
        // A key that cannot be opened, a missing one included, adds neither values nor ignored
        // entries.
        return;
    }
    const std::string keyName = platform::toUtf8(std::wstring(rootName) + L"\\" + subkey);
    std::vector<wchar_t> name(16384); // the longest value name
    for (DWORD index = 0;; ++index) {
        // RegEnumValueW takes the buffer's capacity in characters and writes back the name's
        // length, so the capacity is reset before each call.
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD type = 0;
        DWORD size = 0;
        // With no data buffer this asks only for the type and the size in bytes, which sizes the
        // text read below.
        LONG status =
            RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, nullptr, &size);
        // ERROR_NO_MORE_ITEMS after the last value ends the loop, and so does any other status.
        if (status != ERROR_SUCCESS) {
            break;
        }
        const std::string valueName = platform::toUtf8({name.data(), nameLength});
        std::string source = keyName;
        source.append("\\").append(valueName);
        // The check comes before reading, so a value shadowed by an earlier root is neither read
        // nor listed as ignored. An ignored machine value never enters `values`, so the user's
        // value of that name can still apply.
        if (into.values.contains(valueName)) {
            continue; // the machine's value stands
        }
        std::string text;
        std::string problem;
        if (type == REG_DWORD) {
            DWORD number = 0;
            DWORD length = sizeof number;
            status = RegQueryValueExW(key, name.data(), nullptr, nullptr,
                                      reinterpret_cast<BYTE*>(&number), &length);
            text = std::to_string(number);
        } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
            // The settings file's limit in UTF-16, and a little more: a
            // longer text is refused by its rule.
            constexpr DWORD most = 4 * (1U << 20) + 8;
            // One more element than the size holds, and it is never offered to the query. Example:
            // 22 bytes (ten characters and a terminator) gives 12 elements, of which 22 bytes are
            // offered.
            std::vector<wchar_t> data(std::min<DWORD>(size, most) / sizeof(wchar_t) + 1);
            DWORD length = static_cast<DWORD>((data.size() - 1) * sizeof(wchar_t));
            // A value over the cap is not queried at all; its zero-filled buffer strips down to
            // empty text, and the problem is set below.
            status = size > most ? ERROR_MORE_DATA
                                 : RegQueryValueExW(key, name.data(), nullptr, nullptr,
                                                    reinterpret_cast<BYTE*>(data.data()), &length);
            std::wstring wide(data.data(), length / sizeof(wchar_t));
            // Strips every trailing terminator, so "abc\0\0" becomes "abc".
            while (!wide.empty() && wide.back() == L'\0') {
                wide.pop_back();
            }
            if (status == ERROR_SUCCESS && type == REG_EXPAND_SZ) {
                // The first call returns the size including the terminator, the second fills it,
                // and the resize drops the terminator. "%P% desk" with P=Front needs 11 and keeps
                // 10; a failed call returns 0 and leaves the text empty.
                const DWORD needed = ExpandEnvironmentStringsW(wide.c_str(), nullptr, 0);
                std::wstring expanded(needed, L'\0');
                ExpandEnvironmentStringsW(wide.c_str(), expanded.data(), needed);
                expanded.resize(needed > 0 ? needed - 1 : 0);
                wide = std::move(expanded);
            }
            text = platform::toUtf8(wide);
            if (status == ERROR_MORE_DATA) {
                problem =
                    "longer than the settings file's limit of " + std::string(maxFileSizeText);
            }
        } else {
            problem = "neither a REG_SZ, a REG_EXPAND_SZ nor a REG_DWORD";
        }
        // A problem of type or size is kept in preference to the system's message for the status.
        if (problem.empty() && status != ERROR_SUCCESS) {
            problem = platform::systemMessage(static_cast<unsigned long>(status));
        }
        if (problem.empty()) {
            // Only a value read whole is checked by its name and text rules.
            problem = policyValueProblem(valueName, text);
        }
        if (problem.empty()) {
            // The source is the full path, root name through subkey to value name.
            into.values[valueName] = {std::move(text), std::move(source)};
        } else {
            into.ignored.push_back({std::move(source), std::move(problem)});
        }
    }
    RegCloseKey(key);
}

} // namespace

Policies readPolicyKey(const std::wstring& subkey) {
    Policies policies;
    // The machine is read first; because the first value of a name wins, machine policies override
    // the user's.
    addPolicyValues(HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE", subkey, policies);
    addPolicyValues(HKEY_CURRENT_USER, L"HKEY_CURRENT_USER", subkey, policies);
    return policies;
}

} // namespace settings
