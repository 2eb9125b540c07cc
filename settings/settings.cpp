// The record: reading and writing the file whole by the table of fields, the
// rules the windows share. Where the file lives and how its bytes reach the
// disk is each system's own (file.h).
#include "settings/settings.h"

#include "settings/file.h"

#include <cmath>
#include <new>

namespace settings {

namespace {

// Sets `field` of `s` from `value` by the field's conversion; a ValueError
// when the conversion refuses the value.
void take(Settings& s, const Field& field, const Value& value) {
    switch (field.conversion) {
    case Conversion::text:
        s.*std::get<std::string Settings::*>(field.member) = value.toText();
        break;
    case Conversion::single:
        s.*std::get<float Settings::*>(field.member) = value.toSingle();
        break;
    case Conversion::boolean:
        s.*std::get<bool Settings::*>(field.member) = value.toBoolean();
        break;
    case Conversion::onOff:
        try {
            s.*std::get<bool Settings::*>(field.member) = value.toBoolean();
        } catch (const ValueError&) {
            s.*std::get<bool Settings::*>(field.member) = false;
        }
        break;
    case Conversion::longInteger:
        s.*std::get<std::int32_t Settings::*>(field.member) = value.toLong();
        break;
    case Conversion::asItComes:
    case Conversion::keptAsText:
        s.*std::get<Value Settings::*>(field.member) = value;
        break;
    }
}

// Writes `field` of `s` as a line, by the field's conversion.
void write(LineWriter& out, const Settings& s, const Field& field) {
    switch (field.conversion) {
    case Conversion::text:
        out.text(s.*std::get<std::string Settings::*>(field.member));
        break;
    case Conversion::single:
        out.number(s.*std::get<float Settings::*>(field.member), field.name);
        break;
    case Conversion::boolean:
    case Conversion::onOff:
        out.boolean(s.*std::get<bool Settings::*>(field.member));
        break;
    case Conversion::longInteger:
        out.integer(s.*std::get<std::int32_t Settings::*>(field.member));
        break;
    case Conversion::asItComes:
        out.value(s.*std::get<Value Settings::*>(field.member), field.name);
        break;
    case Conversion::keptAsText:
        out.text((s.*std::get<Value Settings::*>(field.member)).toText());
        break;
    }
}

} // namespace

Settings SettingsRead::over(Settings design) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (taken.test(i)) {
            std::visit([&](auto member) { design.*member = settings.*member; }, fields[i].member);
        }
    }
    return design;
}

LoadedPart loadedPart(const SettingsRead& file, const std::string& decimalSeparator) {
    LoadedPart part;
    if (!file.complete()) {
        return part;
    }
    while (part.lines < valueCount && file.taken.test(part.lines)) {
        ++part.lines;
    }
    if (part.lines == valueCount) {
        try {
            part.intervalMilliseconds =
                intervalMilliseconds(file.settings.interval, decimalSeparator);
        } catch (const ValueError&) {
            part.lines = lineOf(&Settings::interval) - 1;
        }
    }
    return part;
}

int intervalMilliseconds(const Value& seconds, const std::string& decimalSeparator) {
    // nearbyint rounds halves to the even number in the default rounding mode.
    const double milliseconds = std::nearbyint(seconds.toNumber(decimalSeparator) * 1000.0);
    if (!(milliseconds >= 0 && milliseconds <= static_cast<double>(maxIntervalMilliseconds))) {
        throw ValueError("Not an interval the close timer takes: " + seconds.toText());
    }
    return static_cast<int>(milliseconds);
}

std::string secondsText(std::int64_t milliseconds, const std::string& decimalSeparator) {
    const std::string fraction = std::to_string(1000 + milliseconds % 1000).substr(1);
    return std::to_string(milliseconds / 1000) + decimalSeparator + fraction;
}

// ---- reading ----------------------------------------------------------------

SettingsRead settingsFrom(std::string_view bytes) {
    SettingsRead read;
    Values line;
    read.valuesRead = parseSettings(bytes, line);
    for (std::size_t i = 0; i < read.valuesRead; ++i) {
        try {
            take(read.settings, fields.at(i), line.at(i));
            read.taken.set(i);
        } catch (const ValueError&) {
            // The design value stays.
        }
    }
    return read;
}

SettingsRead readSettings(const std::string& path) {
    SettingsRead read;
    try {
        FileVersion found = readFile(path, maxFileSize);
        if (found.state == FileVersion::State::Read) {
            read = settingsFrom(found.seen);
        }
        read.found = std::move(found);
    } catch (const std::bad_alloc&) {
        // No memory left even for maxFileSize: as if unreadable.
        read = SettingsRead{};
        read.found = FileVersion{FileVersion::State::Unread, {}};
    }
    return read;
}

// ---- writing ----------------------------------------------------------------

std::string formatSettings(const Settings& s) {
    LineWriter out;
    out.reserve(256 + s.message.size() + s.titleBar.size() + s.fontName.size() + s.password.size());
    for (const Field& field : fields) {
        write(out, s, field);
    }
    return out.bytes();
}

void writeSettings(const std::string& path, const Settings& s,
                   const std::optional<FileVersion>& expected, std::chrono::milliseconds patience) {
    std::string bytes;
    try {
        bytes = formatSettings(s);
    } catch (const ValueError& e) {
        throw WriteError(path, e.what());
    }
    // Every reader would take a larger file for an unreadable one.
    if (bytes.size() > maxFileSize) {
        throw TooLarge(path, bytes.size());
    }
    replaceFile(path, bytes, expected, patience);
}

} // namespace settings
