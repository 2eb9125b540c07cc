// What both systems' file code shares: the names of temporary files.
#include "settings/file.h"

#include <algorithm>

namespace settings {

// Accepts only "." + fileName + "." + temporaryMark + exactly temporaryLetters ASCII letters or
// digits, e.g. ".tarvelin.dat.tmp-a1B2c3" for "tarvelin.dat". Any longer or shorter name is
// refused.
bool isTemporaryName(std::string_view name, std::string_view fileName) {
    const auto isLetterOrDigit = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    };
    if (!name.starts_with('.')) {
        return false;
    }
    name.remove_prefix(1);
    // substr gives an empty view at the end, so a name that stops right after fileName fails
    // rather than throwing.
    if (!name.starts_with(fileName) || name.substr(fileName.size(), 1) != ".") {
        return false;
    }
    name.remove_prefix(fileName.size() + 1);
    if (!name.starts_with(temporaryMark)) {
        return false;
    }
    name.remove_prefix(temporaryMark.size());
    return name.size() == temporaryLetters &&
           std::all_of(name.begin(), name.end(), isLetterOrDigit);
}

} // namespace settings
