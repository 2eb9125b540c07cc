// A control's look as plain values: its colour and the font sizes a label
// takes. Apart from toolkit.h so that what checks a look before any window
// exists (the command line) needs nothing of the toolkit.
#pragma once

#include <cstdint>

namespace toolkit {

using Color = std::int32_t; // 0x00BBGGRR

// The largest font size a label takes, in points; larger or non-positive
// sizes are refused with a Failure.
inline constexpr float maxFontSize = 2048.0F;

constexpr bool isFontSize(float points) {
    return points > 0 && points <= maxFontSize; // false for NaN too
}

} // namespace toolkit
