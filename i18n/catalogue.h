// A compiled gettext catalogue (.mo) read from memory, and the catalogue
// names to try for a language tag, for the systems whose C library has no
// gettext of its own.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace i18n {

class Catalogue {
  public:
    // Reads the catalogue's table; the bytes must outlive it. Throws
    // std::invalid_argument when they are not a whole catalogue.
    explicit Catalogue(std::string_view bytes);

    // The translation of the English text, or nullptr when it has none.
    const char* find(std::string_view english) const;

  private:
    std::unordered_map<std::string_view, const char*> translations_;
};

// The catalogue names to try, best first, for a language tag such as "de",
// "pt-BR" or "zh-Hans-CN" (or "pt_BR"): "pt_BR" then "pt"; Chinese in its
// simplified script as "zh_CN". None for English, the texts' own language.
std::vector<std::string> catalogueNames(std::string_view tag);

// The value of the "Language:" line of a catalogue's header; empty if none.
std::string headerLanguage(std::string_view header);

} // namespace i18n
