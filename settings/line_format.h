// The settings file's line format: thirteen values, one per line, each
// followed by CR LF:
//   text     "..."      an embedded " is written "", nothing else is escaped, so
//                       a text may span lines
//   Boolean  #TRUE# or #FALSE#
//   number   plain decimal: minus when negative, a period, no grouping
//   Empty    nothing (an empty line)
// Written as UTF-8 without a BOM; read in older files' encoding too
// (encoding.h). The reader is lenient with hand-edited files
// (parseSettings). Which value stands on which line is the record's
// (settings.h).
#pragma once

#include "settings/value.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

inline constexpr std::size_t valueCount = 13;

using Values = std::array<Value, valueCount>;

// Reads the values of a settings file's bytes in order, storing each in
// `into` as soon as it is read, and returns how many were stored: 13 when the
// file holds them all.
std::size_t parseSettings(std::string_view bytes, Values& into);

// Builds the bytes of a settings file, one value after the other.
class LineWriter {
  public:
    void text(std::string_view text);
    void boolean(bool value);
    // A ValueError, naming `what`, when the number is not finite: no line
    // would read back as it.
    void number(double number, const char* what);
    void number(float number, const char* what);
    void integer(std::int32_t number);
    // A value written by its kind.
    void value(const Value& value, const char* what);

    const std::string& bytes() const { return out_; }
    void reserve(std::size_t size) { out_.reserve(size); }

  private:
    std::string out_;
};

} // namespace settings
