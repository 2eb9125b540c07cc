// libFuzzer target for the settings reader (and, through the round trip, the
// writer). Any input must parse without crashing, and:
// 1. every text read is valid UTF-8 (valid input is kept, anything else is
//    decoded from Windows-1252);
// 2. nothing is stored past the values read;
// 3. every number read is written by toText in a form that reads back as the
//    same number;
// 4. when all thirteen values are read, the record made of them (with design
//    values where a field's conversion refuses its value), written by
//    formatSettings and read again, gives the values written, every one taken
//    by its field's conversion, the same bytes and the same record once more.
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
#include <type_traits>
#include <variant>

namespace {

using settings::Conversion;
using settings::Kind;
using settings::Settings;
using settings::Value;
using settings::Values;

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

// The value formatSettings writes for a field, as the reader gives it back:
// texts as texts, Booleans as Booleans, numbers as numbers, and a value kept
// as it came by its kind.
Value writtenValue(const Settings& s, const settings::Field& field) {
    return std::visit(
        [&](auto member) -> Value {
            const auto& v = s.*member;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Value>) {
                return field.conversion == Conversion::keptAsText ? Value(v.toText()) : v;
            } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool>) {
                return Value(v);
            } else {
                return Value(static_cast<double>(v));
            }
        },
        field.member);
}

void checkRoundTrip(std::string_view input, const Values& read) {
    const Settings record = settings::settingsFrom(input).settings;
    const std::string bytes = settings::formatSettings(record);
    Values back;
    if (settings::parseSettings(bytes, back) != settings::valueCount) {
        fail("formatSettings wrote a file that does not read as thirteen values");
    }
    // Exactly the values written: a written text is not trimmed or taken for
    // a number, a number is read back to the same double.
    for (std::size_t i = 0; i < settings::valueCount; ++i) {
        const settings::Field& field = settings::fields.at(i);
        const Value expected = writtenValue(record, field);
        if (field.conversion == Conversion::single) {
            // The float was written in its shortest float form, which reads
            // back as a double that rounds to the same float.
            if (back[i].kind() != Kind::Number) {
                fail("a single does not read back as a number", i);
            }
        } else if (back[i] != expected) {
            fail("a value read back differs from the value written", i);
        }
        // What was read in the kind it is written in comes back unchanged.
        if (field.conversion != Conversion::single && field.conversion != Conversion::longInteger &&
            read[i].kind() == expected.kind() && back[i] != read[i]) {
            fail("a value read from the input does not survive writing", i);
        }
    }
    const settings::SettingsRead again = settings::settingsFrom(bytes);
    if (!again.taken.all()) {
        fail("a value written by formatSettings is refused by its field's conversion");
    }
    if (settings::formatSettings(again.settings) != bytes) {
        fail("writing the record read back gives different bytes");
    }
    // The same record, each field compared as it is written.
    for (std::size_t i = 0; i < settings::valueCount; ++i) {
        const settings::Field& field = settings::fields.at(i);
        if (writtenValue(again.settings, field) != writtenValue(record, field)) {
            fail("the record read back differs from the record written", i);
        }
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

    if (count == settings::valueCount) {
        checkRoundTrip(bytes, read);
    }
    return 0;
}
