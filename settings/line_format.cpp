// The settings file's line format: reading values from the file's bytes and
// writing them (line_format.h).
#include "settings/line_format.h"

#include "settings/file.h"

#include <array>
#include <cmath>
#include <optional>

namespace settings {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// ---- encodings --------------------------------------------------------------

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;  // bounds of the second byte (no overlongs,
        unsigned char high = 0xBF; // no surrogates, nothing above U+10FFFF)
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) {
                low = 0xA0;
            } else if (c == 0xED) {
                high = 0x9F;
            }
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) {
                low = 0x90;
            } else if (c == 0xF4) {
                high = 0x8F;
            }
        } else {
            return false;
        }
        if (n - i < length) {
            return false;
        }
        const auto second = static_cast<unsigned char>(s[i + 1]);
        if (second < low || second > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if (next < 0x80 || next > 0xBF) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Windows-1252 needs nothing beyond the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252 bytes 0x80-0x9F; the five bytes it leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same number, so no
// byte is lost. Every other byte is the code point of the same number.
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// ---- the line format: reading -------------------------------------------------

// Reads values one at a time from decoded (UTF-8) text.
class Reader {
  public:
    explicit Reader(std::string_view text) : s_(text) {}

    // Reads the next value; nothing when the text has ended (or ends inside an
    // unterminated quote).
    std::optional<Value> next() {
        if (pos_ >= s_.size() && !afterComma_) {
            return std::nullopt;
        }
        afterComma_ = false;
        while (pos_ < s_.size() && isBlank(s_[pos_])) {
            ++pos_;
        }
        if (pos_ < s_.size() && s_[pos_] == '"') {
            return quoted();
        }
        const std::size_t start = pos_;
        while (pos_ < s_.size() && !isDelimiter(s_[pos_])) {
            ++pos_;
        }
        const std::string_view token = trimBlanks(s_.substr(start, pos_ - start));
        skipDelimiter();
        return unquoted(token);
    }

  private:
    static bool isDelimiter(char c) { return c == ',' || c == '\r' || c == '\n'; }

    // Consumes one delimiter: a comma, CR LF, LF or a lone CR.
    void skipDelimiter() {
        if (pos_ >= s_.size()) {
            return;
        }
        const char c = s_[pos_++];
        if (c == ',') {
            afterComma_ = true; // a field follows, even if empty at the end
        } else if (c == '\r' && pos_ < s_.size() && s_[pos_] == '\n') {
            ++pos_;
        }
    }

    std::optional<Value> quoted() {
        ++pos_; // the opening quote
        std::string text;
        for (;;) {
            const std::size_t quote = s_.find('"', pos_);
            if (quote == std::string_view::npos) {
                // An unterminated quote: the file was cut short (or the closing
                // quote forgotten). Taking the rest of the file as the text
                // would swallow the values after it silently, so the value is
                // not read.
                pos_ = s_.size();
                return std::nullopt;
            }
            text.append(s_.substr(pos_, quote - pos_));
            pos_ = quote + 1;
            if (pos_ < s_.size() && s_[pos_] == '"') {
                text += '"'; // "" is one quote
                ++pos_;
                continue;
            }
            break;
        }
        // Anything between the closing quote and the delimiter is ignored.
        while (pos_ < s_.size() && !isDelimiter(s_[pos_])) {
            ++pos_;
        }
        skipDelimiter();
        return Value(std::move(text));
    }

    static Value unquoted(std::string_view token) {
        if (token.empty()) {
            return {}; // an empty field (e.g. an empty line) is Empty
        }
        if (equalsIgnoringCase(token, "#TRUE#")) {
            return Value(true);
        }
        if (equalsIgnoringCase(token, "#FALSE#")) {
            return Value(false);
        }
        if (const auto number = parseNumber(token, ".")) {
            return Value(*number);
        }
        return Value(std::string(token)); // hand-edited text without quotes
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    bool afterComma_ = false;
};

constexpr std::string_view lineEnd = "\r\n";

template <typename Float> std::string finiteNumber(Float number, const char* what) {
    if (!std::isfinite(number)) {
        // "nan" or "inf" would read back as a text, not a number.
        throw ValueError(std::string("The ") + what + " is not a finite number");
    }
    return formatNumber(number);
}

} // namespace

std::string windows1252ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        appendUtf8(out, c >= 0x80 && c < 0xA0 ? cp1252High.at(c - 0x80) : char32_t{c});
    }
    return out;
}

// ---- reading ----------------------------------------------------------------

// The rules, for files written by writeSettings and by hand:
// - A UTF-8 BOM at the start is skipped. If the rest is valid UTF-8 it is used
//   as it is, else the whole file is read in the system's older code page
//   (legacyTextToUtf8).
// - Values are separated by a comma or a line end (CR LF, LF or a lone CR); the
//   last may lack its line end.
// - A value beginning with " (after spaces and tabs) is a text up to the
//   closing quote, line breaks included; "" inside it is one quote. Anything
//   after the closing quote up to the next comma or line end is ignored. A
//   quote left open at the end of the file fails that value.
// - Any other value runs to the next comma or line end and is trimmed of spaces
//   and tabs: nothing is Empty, #TRUE# and #FALSE# (any letter case) are
//   Booleans, a number with a period is a Number, anything else a Text.
// - The file ends before a value when nothing is left to read, unless a comma
//   came last (the empty field after it is Empty).
// - Exactly thirteen values are read; anything after them is ignored.
std::size_t parseSettings(std::string_view bytes, Values& into, const Wanted& wanted) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (bytes.starts_with(bom)) {
        bytes.remove_prefix(bom.size());
    }
    std::string decoded;
    std::string_view text = bytes;
    if (!isValidUtf8(bytes)) {
        decoded = legacyTextToUtf8(bytes);
        text = decoded;
    }
    Reader reader(text);
    for (std::size_t i = 0; i < valueCount; ++i) {
        auto value = reader.next();
        if (!value) {
            return i;
        }
        try {
            into.at(i) = convertTo(*value, wanted.at(i));
        } catch (const ValueError&) {
            return i;
        }
    }
    return valueCount;
}

// ---- writing ----------------------------------------------------------------

void LineWriter::text(std::string_view text) {
    out_ += '"';
    for (const char c : text) {
        if (c == '"') {
            out_ += '"';
        }
        out_ += c;
    }
    out_ += '"';
    out_ += lineEnd;
}

void LineWriter::boolean(bool value) {
    out_ += value ? "#TRUE#" : "#FALSE#";
    out_ += lineEnd;
}

void LineWriter::number(double number, const char* what) {
    out_ += finiteNumber(number, what);
    out_ += lineEnd;
}

void LineWriter::number(float number, const char* what) {
    out_ += finiteNumber(number, what);
    out_ += lineEnd;
}

void LineWriter::integer(std::int32_t number) {
    out_ += std::to_string(number);
    out_ += lineEnd;
}

// Empty is written as nothing (an empty line), which reads back as Empty;
// writing "" would turn it into an empty text.
void LineWriter::value(const Value& value, const char* what) {
    switch (value.kind()) {
    case Kind::Empty:
        out_ += lineEnd;
        break;
    case Kind::Text:
        text(value.toText());
        break;
    case Kind::Boolean:
        boolean(value.toBoolean());
        break;
    case Kind::Number:
        number(value.toNumber(), what);
        break;
    }
}

} // namespace settings
