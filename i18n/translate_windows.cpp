// The catalogues compiled into the program as resources named by language
// ("DE", "PT_BR"), chosen by the user's interface languages in their order.
#include "i18n/catalogue.h"
#include "i18n/start.h"
#include "i18n/translate.h"
#include "platform/windows_text.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
#include <windows.h>

namespace i18n {

namespace {

// The catalogue start() settled on. It is empty when the user's first language is English or no
// resource could be loaded, and then translate() returns the English text as it is.
std::optional<Catalogue> chosen;

std::vector<std::string> preferredLanguages() {
    ULONG count = 0;
    ULONG size = 0;
    // The first call, with a null buffer, asks only for the size in wide characters. The names
    // come back as one buffer of null-terminated tags ending in an empty one, e.g.
    // "de-DE\0en-US\0\0".
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) {
        return {};
    }
    std::wstring names(size, L'\0');
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) {
        return {};
    }
    std::vector<std::string> languages;
    // Steps past each name and its null, and stops at the empty name that ends the list.
    for (const wchar_t* name = names.c_str(); *name != L'\0'; name += wcslen(name) + 1) {
        languages.push_back(platform::toUtf8(name));
    }
    return languages;
}

std::optional<std::string_view> resource(const std::string& name) {
    std::wstring id = platform::toUtf16(name);
    for (wchar_t& c : id) {
        c = static_cast<wchar_t>(towupper(c));
    }
    // Names are upper-cased to match the resource names, so "pt_BR" finds "PT_BR". Type 10 is raw
    // data.
    HRSRC found = FindResourceW(nullptr, id.c_str(), MAKEINTRESOURCEW(10)); // RT_RCDATA
    HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return std::nullopt;
    }
    return std::string_view(static_cast<const char*>(bytes), SizeofResource(nullptr, found));
}

} // namespace

// Languages are tried in the given order, and each one's catalogue names in theirs. The first
// resource that parses wins. A tag with no catalogue names ends the search with no catalogue.
void start(const std::vector<std::string>& languages) {
    chosen.reset();
    for (const std::string& tag : languages) {
        const std::vector<std::string> names = catalogueNames(tag);
        if (names.empty()) {
            return; // English comes first
        }
        for (const std::string& name : names) {
            if (const auto bytes = resource(name)) {
                try {
                    // Damaged bytes make the Catalogue constructor throw invalid_argument, and
                    // chosen stays empty.
                    chosen.emplace(*bytes);
                    return;
                } catch (const std::invalid_argument&) {
                    // A damaged catalogue: the next language is tried.
                }
            }
        }
    }
}

void start() {
    start(preferredLanguages());
}

const char* translate(const char* english) {
    if (english[0] == '\0' || !chosen) {
        return english;
    }
    const char* translated = chosen->find(english);
    // An empty translation falls back to the English text.
    return translated != nullptr && translated[0] != '\0' ? translated : english;
}

std::string language() {
    // The empty message holds the catalogue's header, from which headerLanguage reads the
    // language. With no catalogue the result is an empty string.
    const char* header = chosen ? chosen->find("") : nullptr;
    return header != nullptr ? headerLanguage(header) : std::string();
}

} // namespace i18n
