// The record: which value stands on which line and what each field takes of
// it, the rules the windows share, and reading and writing the file whole.
// Where the file lives and how its bytes reach the disk is each system's own
// (file.h).
#include "settings/settings.h"

#include "settings/file.h"

#include <cmath>
#include <new>

namespace settings {

namespace {

// The fields from the values read, line by line; a value a field does not
// take leaves the field's default.
SettingsRead fromValues(const Values& line, std::size_t count) {
    SettingsRead read;
    read.valuesRead = count;
    Settings& s = read.settings;
    const auto take = [&](Field field, auto&& convert) {
        const auto i = static_cast<std::size_t>(field);
        if (i >= count) {
            return;
        }
        try {
            convert(line.at(i));
            read.taken.set(i);
        } catch (const ValueError&) {
            // The default stays.
        }
    };
    take(Field::message, [&](const Value& v) { s.message = v.toText(); });
    take(Field::titleBar, [&](const Value& v) { s.titleBar = v.toText(); });
    take(Field::fontName, [&](const Value& v) { s.fontName = v.toText(); });
    take(Field::fontSize, [&](const Value& v) { s.fontSize = v.toSingle(); });
    take(Field::fontBold, [&](const Value& v) { s.fontBold = v.toBoolean(); });
    take(Field::fontItalic, [&](const Value& v) { s.fontItalic = v.toBoolean(); });
    take(Field::fontUnderline, [&](const Value& v) { s.fontUnderline = v.toBoolean(); });
    take(Field::fontStrikethru, [&](const Value& v) { s.fontStrikethru = v.toBoolean(); });
    take(Field::foreColor, [&](const Value& v) { s.foreColor = v.toLong(); });
    take(Field::passFlag, [&](const Value& v) { s.passFlag = v; });
    take(Field::password, [&](const Value& v) { s.password = v.toText(); });
    take(Field::autoDisappear, [&](const Value& v) {
        try {
            s.autoDisappear = v.toBoolean();
        } catch (const ValueError&) {
            s.autoDisappear = false; // neither True nor False: Off
        }
    });
    take(Field::interval, [&](const Value& v) { s.interval = v; });
    return read;
}

} // namespace

bool SettingsRead::gave(Field field) const {
    return taken.test(static_cast<std::size_t>(field));
}

void SettingsRead::require(Field field) const {
    if (!gave(field)) {
        throw ValueError("Line " + std::to_string(static_cast<int>(field) + 1) +
                         " of the settings file is not of its kind");
    }
}

int intervalMilliseconds(const Value& seconds, const std::string& decimalSeparator) {
    // nearbyint rounds halves to the even number in the default rounding mode.
    const double milliseconds = std::nearbyint(seconds.toNumber(decimalSeparator) * 1000.0);
    if (!(milliseconds >= 0 && milliseconds <= static_cast<double>(maxIntervalMilliseconds))) {
        throw ValueError("Not an interval the close timer takes: " + seconds.toText());
    }
    return static_cast<int>(milliseconds);
}

std::string saveFailure(const std::string& path, const std::string& reason) {
    return "Could not save the settings to " + path + ": " + reason;
}

void failToSave(const std::string& path, const std::string& reason) {
    throw WriteError(saveFailure(path, reason));
}

// ---- reading ----------------------------------------------------------------

namespace {

// The number of values read into `into`: 13 when the file holds them all.
std::size_t readInto(const std::string& path, Values& into, const Wanted& wanted,
                     FileVersion& found) {
    try {
        found = readFile(path, maxFileSize);
        return found.state == FileVersion::State::Read ? parseSettings(found.seen, into, wanted)
                                                       : 0;
    } catch (const std::bad_alloc&) {
        // No memory left even for maxFileSize: as if unreadable.
        found = FileVersion{FileVersion::State::Unread, {}};
        return 0;
    }
}

} // namespace

bool readValues(const std::string& path, Values& into, const Wanted& wanted) {
    FileVersion found;
    return readInto(path, into, wanted, found) == valueCount;
}

SettingsRead readSettings(const std::string& path) {
    Values line;
    FileVersion found;
    const std::size_t count = readInto(path, line, asTheyCome, found);
    SettingsRead read = fromValues(line, count);
    read.found = std::move(found);
    return read;
}

// ---- writing ----------------------------------------------------------------

std::string formatSettings(const Settings& s) {
    const std::string interval = s.interval.toText();
    LineWriter out;
    out.reserve(256 + s.message.size() + s.titleBar.size() + s.fontName.size() + s.password.size() +
                interval.size());
    out.text(s.message);
    out.text(s.titleBar);
    out.text(s.fontName);
    out.number(s.fontSize, "font size");
    out.boolean(s.fontBold);
    out.boolean(s.fontItalic);
    out.boolean(s.fontUnderline);
    out.boolean(s.fontStrikethru);
    out.integer(s.foreColor);
    out.value(s.passFlag, "password flag");
    out.text(s.password);
    out.boolean(s.autoDisappear);
    out.text(interval);
    return out.bytes();
}

void writeSettings(const std::string& path, const Settings& s,
                   const std::optional<FileVersion>& expected, std::chrono::milliseconds patience) {
    std::string bytes;
    try {
        bytes = formatSettings(s);
    } catch (const ValueError& e) {
        failToSave(path, e.what());
    }
    // Every reader would take a larger file for an unreadable one.
    if (bytes.size() > maxFileSize) {
        failToSave(path, "they would take " + std::to_string(bytes.size()) +
                             " bytes, more than the limit of " + std::string(maxFileSizeText) +
                             " (" + std::to_string(maxFileSize) +
                             " bytes). Shorten the message or the title bar text.");
    }
    replaceFile(path, bytes, expected, patience);
}

} // namespace settings
