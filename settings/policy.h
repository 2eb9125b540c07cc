// Policies: values an administrator sets for every user of a computer, which
// no user can write. A managed value wins over the user's own; a recommended
// value stands where the user has saved nothing. On Linux they are key files
// under /etc/tarvelin/policies; each value is checked here, whatever system
// it came from, and one that is not good is left out with the reason, never
// the whole set.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>
#ifndef _WIN32
#include <sys/types.h>
#endif

namespace settings {

enum class PolicyKind { managed, recommended };

// The policies' names, the same on every system and in the templates.
inline constexpr std::array<std::string_view, 13> policyNames = {
    "Message",          "TitleBarText",  "FontName",          "FontSize",   "FontBold",
    "FontItalic",       "FontUnderline", "FontStrikethrough", "TextColour", "AutoClose",
    "AutoCloseSeconds", "Password",      "SettingsDialog"};

// A policy value as set, and where it was set (a file, a registry key).
struct PolicyValue {
    std::string text;
    std::string source;

    bool operator==(const PolicyValue&) const = default;
};

// Something set that is not obeyed, where it was set, and why: a line for
// administrators.
struct IgnoredPolicy {
    std::string source;
    std::string reason;

    bool operator==(const IgnoredPolicy&) const = default;
};

// The policies of one kind: the good values by name, and what was ignored.
struct Policies {
    std::map<std::string, PolicyValue, std::less<>> values;
    std::vector<IgnoredPolicy> ignored;
};

// Why a value is not good for the policy of that name, or empty when it is
// (the name one of policyNames). Numbers are decimal with '.'; TextColour is
// #RRGGBB; AutoClose and the font's styles 0 or 1; SettingsDialog enabled or
// disabled; Password a hash as the program makes it, or empty for none.
std::string policyValueProblem(std::string_view name, std::string_view text);

// Adds the policies of a key file's text (one group [Policy], Name=Value
// lines, '#' comments, the escapes \n \t \r \s \\ in values) to `into`, a
// name set again replacing the earlier value. `source` names the file.
void addPolicyKeyFile(std::string_view text, const std::string& source, Policies& into);

#ifndef _WIN32
// The policies of a folder: each file in it whose name ends in ".conf", in
// name order, a later file's value winning. A folder or file that is not
// owned by `trustedOwner` (root) or is writable by others, a file that is
// not a regular file (or a link to one in the same folder), larger than the
// settings file's limit or not UTF-8 is ignored, with the reason. A folder
// that is not there holds no policies.
Policies readPolicyFolder(const std::string& folder, uid_t trustedOwner = 0);
#else
// The policies of a registry key (Software\Policies\Tarvelin or its
// Recommended) under HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, the machine's
// value winning where both set one. A number may be a REG_DWORD or a REG_SZ,
// a text a REG_SZ or a REG_EXPAND_SZ; a value of another type is ignored with
// the reason, as a value that is not good.
Policies readPolicyKey(const std::wstring& subkey);
#endif

} // namespace settings
