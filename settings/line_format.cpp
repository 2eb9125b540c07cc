// The settings file's line format: reading values from the file's bytes and
// writing them (line_format.h).
#include "settings/line_format.h"

#include "settings/encoding.h"

#include <cmath>
#include <optional>

namespace settings {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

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

// ---- reading ----------------------------------------------------------------

// The rules, for files written by writeSettings and by hand:
// - The whole file is decoded at once (fileTextToUtf8).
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
std::size_t parseSettings(std::string_view bytes, Values& into) {
    const std::string text = fileTextToUtf8(bytes);
    Reader reader(text);
    for (std::size_t i = 0; i < valueCount; ++i) {
        auto value = reader.next();
        if (!value) {
            return i;
        }
        into.at(i) = std::move(*value);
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
