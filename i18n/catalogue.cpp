/*
 * Reads a compiled gettext catalogue from memory into a map from each English text to its
 * translation, and turns language tags into the catalogue names to try. Reader checks the bounds
 * of every word and string it reads and throws std::invalid_argument when anything lies outside
 * the bytes. Reader also handles catalogues written in either byte order. The map holds views and
 * pointers into the caller's bytes, so those bytes must outlive the Catalogue.
 */
#include "i18n/catalogue.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace i18n {

namespace {

constexpr std::uint32_t magic = 0x950412de;

std::uint32_t swapped(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00U) | ((v << 8) & 0xff0000U) | (v << 24);
}

// Reads 32-bit words and strings from the catalogue bytes. It swaps the byte order when the file
// was written in the other order.
class Reader {
  public:
    // 28 bytes is the fixed header of seven words, which every later read relies on.
    explicit Reader(std::string_view bytes) : bytes_(bytes) {
        if (bytes.size() < 28) {
            throw std::invalid_argument("not a catalogue: too short");
        }
        const std::uint32_t first = raw(0);
        if (first != magic && swapped(first) != magic) {
            throw std::invalid_argument("not a catalogue: no gettext signature");
        }
        // The signature matched only after swapping, so every word after it must be swapped as
        // well.
        swap_ = first != magic;
    }

    std::uint32_t word(std::size_t at) const { return swap_ ? swapped(raw(at)) : raw(at); }

    // The string whose length and offset stand at a table entry: it must lie
    // within the bytes and end with a NUL, as msgfmt writes it.
    std::string_view string(std::size_t entry) const {
        const std::size_t length = word(entry);
        const std::size_t offset = word(entry + 4);
        // Offset is checked first, so size minus offset cannot wrap. Length must then be strictly
        // less than the bytes left, so the terminating NUL is itself inside. Example: with 100
        // bytes and offset 90, length 9 passes only if byte 99 is NUL.
        if (offset > bytes_.size() || length >= bytes_.size() - offset ||
            bytes_[offset + length] != '\0') {
            throw std::invalid_argument("not a catalogue: a string lies outside it");
        }
        return bytes_.substr(offset, length);
    }

  private:
    std::uint32_t raw(std::size_t at) const {
        // The first test keeps size minus at from wrapping. Four bytes are copied with memcpy, so
        // the offset need not be aligned.
        if (at > bytes_.size() || bytes_.size() - at < 4) {
            throw std::invalid_argument("not a catalogue: a table lies outside it");
        }
        std::uint32_t v = 0;
        std::memcpy(&v, bytes_.data() + at, 4);
        return v;
    }

    std::string_view bytes_;
    bool swap_ = false;
};

} // namespace

Catalogue::Catalogue(std::string_view bytes) {
    const Reader reader(bytes);
    // Words 8, 12 and 16 of the header hold the string count and the offsets of the originals
    // table and the translations table.
    const std::size_t count = reader.word(8);
    const std::size_t originals = reader.word(12);
    const std::size_t translations = reader.word(16);
    // Each string takes an 8-byte entry in both tables, so more than size/16 strings cannot fit.
    // This test stops a huge count before the loop runs.
    if (count > bytes.size() / 16) {
        throw std::invalid_argument("not a catalogue: more strings than bytes");
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view english = reader.string(originals + 8 * i);
        const std::string_view translated = reader.string(translations + 8 * i);
        // The key views the bytes directly. The value can be a bare pointer because string() has
        // checked that a NUL follows the translation. On a duplicate original, emplace keeps the
        // first one.
        translations_.emplace(english, translated.data());
    }
}

const char* Catalogue::find(std::string_view english) const {
    const auto found = translations_.find(english);
    return found == translations_.end() ? nullptr : found->second;
}

// Splits the tag at '-', '_', '.' or '@' and stops after '.' or '@', so "pt_BR.UTF-8" and
// "sr_RS@latin" give just the language and the region. An empty tag still yields one empty part.
std::vector<std::string> catalogueNames(std::string_view tag) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= tag.size()) {
        std::size_t end = tag.find_first_of("-_.@", start);
        if (end == std::string_view::npos) {
            end = tag.size();
        }
        parts.emplace_back(tag.substr(start, end - start));
        if (end == tag.size() || tag[end] == '.' || tag[end] == '@') {
            break;
        }
        start = end + 1;
    }
    for (std::string& part : parts) {
        for (char& c : part) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
    }
    // parts is never empty, because the first pass always adds one part.
    const std::string language = parts.front();
    if (language.empty() || language == "en") {
        return {};
    }
    std::string script;
    std::string region;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // A four-letter part counts as the script only before any region. The first other part
        // becomes the region, and any parts after that are ignored.
        if (parts[i].size() == 4 && script.empty() && region.empty()) {
            script = parts[i];
        } else if (region.empty()) {
            region = parts[i];
            for (char& c : region) {
                if (c >= 'a' && c <= 'z') {
                    c = static_cast<char>(c - 'a' + 'A');
                }
            }
        }
    }
    // Simplified Chinese goes to the "zh_CN" catalogue even without a region, so "zh-Hans" gives
    // zh_CN and then zh.
    if (language == "zh" && script == "hans") {
        region = "CN";
    }
    std::vector<std::string> names;
    if (!region.empty()) {
        names.push_back(language + "_" + region);
    }
    names.push_back(language);
    return names;
}

// Checks the header line by line. The first line that begins exactly with the key wins; its value
// loses leading blanks and tabs and trailing blanks and CR.
std::string headerLanguage(std::string_view header) {
    constexpr std::string_view key = "Language:";
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find('\n', at);
        if (end == std::string_view::npos) {
            end = header.size();
        }
        std::string_view line = header.substr(at, end - at);
        if (line.starts_with(key)) {
            line.remove_prefix(key.size());
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
                line.remove_prefix(1);
            }
            while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
                line.remove_suffix(1);
            }
            return std::string(line);
        }
        at = end + 1;
    }
    return {};
}

} // namespace i18n
