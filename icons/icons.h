// The program icon, built into the program as resources: PNG renderings in a
// few pixel sizes and the scalable original.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace icons {

// The scalable original.
inline constexpr std::string_view scalable = ":/icons/tarvelin.svg";

// The pixel sizes that have a PNG rendering, smallest first.
std::span<const int> sizes();

// The resource path of the PNG rendering of one of sizes(), e.g.
// ":/icons/tarvelin-32.png" for 32.
std::string path(int size);

} // namespace icons
