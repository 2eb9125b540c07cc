/*
 * Unit tests for the i18n pieces: filling patterns, turning tags into catalogue names, reading the
 * header's language, and reading catalogue bytes. Those bytes are built here in both byte orders,
 * then damaged to show they are refused. On Windows they also cover how start() picks a language
 * from the catalogues the test program holds.
 */
#include "i18n/catalogue.h"
#include "i18n/start.h"
#include "i18n/translate.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using i18n::Catalogue;

// Every case uses the arguments "'x'", "two" and ",". For example, "2%3$s5" takes the third
// argument and gives "2,5", and "%4$s" has no fourth argument, so it stays as written.
TEST(Format, FillsPlaceholdersInOrderOrByNumber) {
    const struct {
        const char* pattern;
        std::string expected;
    } cases[] = {
        {"Unknown option %s.", "Unknown option 'x'."},
        {"%1$s then %2$s", "'x' then two"},
        {"%2$s before %1$s", "two before 'x'"},
        {"%s and %s", "'x' and two"},
        {"100%% of %s", "100% of 'x'"},
        {"2%3$s5", "2,5"},
        {"%3$s %3$s", ", ,"},
        {"left alone: %d %4$s %", "left alone: %d %4$s %"},
        {"no placeholder", "no placeholder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(i18n::format(c.pattern, {"'x'", "two", ","}), c.expected) << c.pattern;
    }
}

// Encodings and modifiers are dropped, case is normalised to "fr_CA", Simplified Chinese maps to
// zh_CN, and English in any region, like an empty tag, gives no names.
TEST(CatalogueNames, FromLanguageTagsBestFirst) {
    const struct {
        const char* tag;
        std::vector<std::string> names;
    } cases[] = {
        {"de", {"de"}},
        {"de-DE", {"de_DE", "de"}},
        {"pt-BR", {"pt_BR", "pt"}},
        {"pt_BR.UTF-8", {"pt_BR", "pt"}},
        {"sr_RS@latin", {"sr_RS", "sr"}},
        {"zh-CN", {"zh_CN", "zh"}},
        {"zh-Hans-CN", {"zh_CN", "zh"}},
        {"zh-Hans", {"zh_CN", "zh"}},
        {"FR-ca", {"fr_CA", "fr"}},
        {"en-US", {}},
        {"en", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(i18n::catalogueNames(c.tag), c.names) << c.tag;
    }
}

TEST(Catalogue, HeaderNamesItsLanguage) {
    EXPECT_EQ(i18n::headerLanguage("Project-Id-Version: Tarvelin 1.3\nLanguage: pt_BR\n"
                                   "MIME-Version: 1.0\n"),
              "pt_BR");
    // A key with only blanks after it gives an empty language, the same as a missing key.
    EXPECT_EQ(i18n::headerLanguage("Language: \n"), "");
    EXPECT_EQ(i18n::headerLanguage("Project-Id-Version: Tarvelin\n"), "");
}

// A catalogue as msgfmt lays it out: the header, the tables of originals and
// translations (length and offset each), then the strings, each ending in a
// NUL. Big-endian when asked.
std::string catalogueBytes(const std::vector<std::pair<std::string, std::string>>& entries,
                           bool bigEndian = false) {
    // Writes one 32-bit word, low byte first, or high byte first for big-endian.
    std::string out;
    const auto word = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            out += static_cast<char>((v >> shift) & 0xFF);
        }
    };
    const auto count = static_cast<std::uint32_t>(entries.size());
    // The seven header words take 28 bytes, so the originals table starts there. The translations
    // table follows after count entries of 8 bytes, and the strings follow both tables.
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * count;
    std::uint32_t at = translations + 8 * count;
    word(0x950412de);
    // The revision, and later a hash table of size 0 at offset at, complete the gettext header.
    word(0);
    word(count);
    word(originals);
    word(translations);
    word(0);
    word(at);
    std::string strings;
    std::vector<std::uint32_t> places;
    // All originals are laid out before all translations, so places lists the table entries in the
    // order the two tables are written.
    for (const bool translated : {false, true}) {
        for (const auto& [english, other] : entries) {
            const std::string& s = translated ? other : english;
            places.push_back(static_cast<std::uint32_t>(s.size()));
            places.push_back(at);
            strings += s;
            strings += '\0';
            at += static_cast<std::uint32_t>(s.size() + 1);
        }
    }
    for (const std::uint32_t place : places) {
        word(place);
    }
    return out + strings;
}

TEST(Catalogue, FindsTranslationsInEitherByteOrder) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"", "Language: de\n"}, {"&Settings", "&Einstellungen"}, {"OK", "OK"}};
    for (const bool bigEndian : {false, true}) {
        const std::string bytes = catalogueBytes(entries, bigEndian);
        const Catalogue catalogue(bytes);
        EXPECT_STREQ(catalogue.find("&Settings"), "&Einstellungen");
        EXPECT_STREQ(catalogue.find(""), "Language: de\n");
        EXPECT_EQ(catalogue.find("&About"), nullptr);
    }
}

TEST(Catalogue, RefusesBytesThatAreNotOne) {
    const std::string whole = catalogueBytes({{"", "Language: de\n"}, {"OK", "Gut"}});
    std::string unterminated = whole;
    unterminated.back() = 'x';
    std::string outside = whole;
    // The second original's entry starts at 28 + 8 = 36, and in little-endian its length's low
    // byte comes first. That makes the length 127 against an 82-byte catalogue.
    outside[36] = '\x7f'; // the second original's length, past the end
    // The cases are: too short for a header, no signature, cut inside the header, the last string
    // cut off, the last NUL overwritten, and a length that runs past the end.
    for (const std::string& bytes :
         {std::string(), std::string("not a catalogue at all, but long enough"),
          whole.substr(0, 20), whole.substr(0, whole.size() - 3), unterminated, outside}) {
        EXPECT_THROW(Catalogue{bytes}, std::invalid_argument);
    }
}

#ifdef _WIN32
// The test program holds the translations' catalogues and a damaged one,
// Dutch's.
TEST(Start, TakesTheFirstLanguageWithAWholeCatalogue) {
    const struct {
        std::vector<std::string> languages;
        const char* chosen;
    } cases[] = {
        {{"en-US", "de"}, ""},
        {{"pt-BR", "de"}, "pt_BR"},
        {{"de-AT", "fr"}, "de"},
        {{"nl-NL", "da", "fr-CA"}, "fr"}, // damaged, missing, then whole
        {{"nl", "da"}, ""},
        {{"zh-Hans-CN"}, "zh_CN"},
        {{}, ""},
    };
    // Each start() call replaces the previous choice. An empty expected language means the texts
    // stay English.
    for (const auto& c : cases) {
        i18n::start(c.languages);
        EXPECT_EQ(i18n::language(), c.chosen) << testing::PrintToString(c.languages);
    }
    // After German is chosen, _() returns its translation, and choosing English afterwards brings
    // the English text back.
    i18n::start({"de"});
    EXPECT_STREQ(_("&Settings"), "&Einstellungen");
    i18n::start({"en"});
    EXPECT_STREQ(_("&Settings"), "&Settings");
}
#endif

} // namespace
