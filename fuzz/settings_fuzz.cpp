// libFuzzer target for the settings reader (and, through the round trip, the
// writer). Any input must parse without crashing, and:
// 1. every text read is valid UTF-8 (valid input is kept, anything else is
//    decoded from Windows-1252);
// 2. reading with wanted kinds stores exactly the values read as they come,
//    converted, up to the first that does not convert;
// 3. every number read is written by toText in a form that reads back as the
//    same number;
// 4. when all thirteen values are read, the record the dialog makes of them
//    (with defaults where a value does not convert), written by
//    formatSettings and read again, gives the same record, the same values
//    and the same bytes once more.
// The input bytes themselves need not come back: Windows-1252 becomes UTF-8,
// CR or LF become CR LF, blanks, junk and a BOM disappear, unquoted texts get
// quotes. What must survive is the values.
#include "settings/settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using settings::Kind;
using settings::Settings;
using settings::Value;
using settings::Values;

constexpr settings::Wanted dialogWants = {
    Kind::Text,    Kind::Text,    Kind::Text,    Kind::Number, Kind::Boolean,
    Kind::Boolean, Kind::Boolean, Kind::Boolean, Kind::Number, Kind::Empty,
    Kind::Text,    Kind::Boolean, Kind::Text};

[[noreturn]] void fail(const char* what, std::size_t place = settings::valueCount) {
    if (place < settings::valueCount) {
        std::fprintf(stderr, "settings_fuzz: %s (value %zu)\n", what, place + 1);
    } else {
        std::fprintf(stderr, "settings_fuzz: %s\n", what);
    }
    std::abort();
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length = 1;
        char32_t cp = c;
        if (c >= 0xF0) {
            length = 4;
            cp = c & 0x07U;
        } else if (c >= 0xE0) {
            length = 3;
            cp = c & 0x0FU;
        } else if (c >= 0xC0) {
            length = 2;
            cp = c & 0x1FU;
        } else if (c >= 0x80) {
            return false;
        }
        if (s.size() - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0U) != 0x80) {
                return false;
            }
            cp = (cp << 6U) | (next & 0x3FU);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The record the dialog makes of the values. With `strict`, a value that does
// not convert is a failure; otherwise the field keeps its default.
Settings toSettings(const Values& v, bool strict) {
    Settings s;
    const auto take = [&](auto& field, std::size_t place, auto convertValue) {
        try {
            field = convertValue(v[place]);
        } catch (const settings::ValueError&) {
            if (strict) {
                fail("a value written by formatSettings does not convert back", place);
            }
        }
    };
    const auto text = [](const Value& x) { return x.toText(); };
    const auto boolean = [](const Value& x) { return x.toBoolean(); };
    take(s.message, 0, text);
    take(s.titleBar, 1, text);
    take(s.fontName, 2, text);
    take(s.fontSize, 3, [](const Value& x) { return x.toSingle(); });
    take(s.fontBold, 4, boolean);
    take(s.fontItalic, 5, boolean);
    take(s.fontUnderline, 6, boolean);
    take(s.fontStrikethru, 7, boolean);
    take(s.foreColor, 8, [](const Value& x) { return x.toLong(); });
    s.passFlag = v[9];
    take(s.password, 10, text);
    take(s.autoDisappear, 11, boolean);
    take(s.interval, 12, text);
    return s;
}

// The values formatSettings writes for a record, as the reader gives them
// back: texts as texts, Booleans as Booleans, numbers as numbers, and the
// password flag as it is.
Values writtenValues(const Settings& s) {
    return {Value(s.message),
            Value(s.titleBar),
            Value(s.fontName),
            Value(static_cast<double>(s.fontSize)),
            Value(s.fontBold),
            Value(s.fontItalic),
            Value(s.fontUnderline),
            Value(s.fontStrikethru),
            Value(static_cast<double>(s.foreColor)),
            s.passFlag,
            Value(s.password),
            Value(s.autoDisappear),
            Value(s.interval)};
}

void checkSameRecord(const Settings& a, const Settings& b) {
    if (a.message != b.message || a.titleBar != b.titleBar || a.fontName != b.fontName ||
        a.fontSize != b.fontSize || a.fontBold != b.fontBold || a.fontItalic != b.fontItalic ||
        a.fontUnderline != b.fontUnderline || a.fontStrikethru != b.fontStrikethru ||
        a.foreColor != b.foreColor || a.passFlag != b.passFlag || a.password != b.password ||
        a.autoDisappear != b.autoDisappear || a.interval != b.interval) {
        fail("the record read back differs from the record written");
    }
}

void checkRoundTrip(const Values& read) {
    const Settings record = toSettings(read, false);
    const std::string bytes = settings::formatSettings(record);
    Values back;
    if (settings::parseSettings(bytes, back) != settings::valueCount) {
        fail("formatSettings wrote a file that does not read as thirteen values");
    }
    // Exactly the values written: a written text is not trimmed or taken for
    // a number, a number is read back to the same double.
    const Values expected = writtenValues(record);
    for (std::size_t i = 0; i < settings::valueCount; ++i) {
        if (i == 3) {
            // The float was written in its shortest float form, which reads
            // back as a double that rounds to the same float.
            if (back[i].kind() != Kind::Number) {
                fail("the font size does not read back as a number", i);
            }
        } else if (back[i] != expected[i]) {
            fail("a value read back differs from the value written", i);
        }
        // What was read in the kind it is written in comes back unchanged.
        if (i != 3 && i != 8 && read[i].kind() == expected[i].kind() && back[i] != read[i]) {
            fail("a value read from the input does not survive writing", i);
        }
    }
    const Settings again = toSettings(back, true);
    checkSameRecord(again, record);
    if (settings::formatSettings(again) != bytes) {
        fail("writing the record read back gives different bytes");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Never a value the reader can store: it is not UTF-8.
    const Value sentinel(std::string("\xFF sentinel"));
    Values read;
    read.fill(sentinel);
    const std::size_t count = settings::parseSettings(bytes, read);
    if (count > settings::valueCount) {
        fail("more than thirteen values stored");
    }
    for (std::size_t i = 0; i < settings::valueCount; ++i) {
        if (i >= count) {
            if (read[i] != sentinel) {
                fail("a value was stored after the reading failed", i);
            }
            continue;
        }
        const Value& v = read[i];
        if (v.kind() == Kind::Text && !isValidUtf8(v.toText())) {
            fail("a text read is not valid UTF-8", i);
        }
        if (v.kind() == Kind::Number) {
            const double n = v.toNumber();
            if (Value(v.toText()).toNumber(".") != n) {
                fail("a number's text does not read back as the same number", i);
            }
        }
    }

    // The same file read with the dialog's kinds: the same values, converted,
    // up to the first that does not convert.
    Values typed;
    typed.fill(sentinel);
    const std::size_t typedCount = settings::parseSettings(bytes, typed, dialogWants);
    std::size_t expectedCount = count;
    for (std::size_t i = 0; i < count; ++i) {
        try {
            if (typed[i] != convertTo(read[i], dialogWants[i])) {
                fail("a value read with a wanted kind is not the value converted", i);
            }
        } catch (const settings::ValueError&) {
            expectedCount = i;
            break;
        }
    }
    if (typedCount != expectedCount) {
        fail("reading with wanted kinds stopped at another place");
    }
    for (std::size_t i = typedCount; i < settings::valueCount; ++i) {
        if (typed[i] != sentinel) {
            fail("a value was stored after a conversion failed", i);
        }
    }

    if (count == settings::valueCount) {
        checkRoundTrip(read);
    }
    return 0;
}
