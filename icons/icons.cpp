/*
 * Lists the icon sizes fixed at build time and forms each PNG rendering's resource path.
 */
#include "icons/icons.h"

namespace icons {

namespace {
constexpr int renderedSizes[] = {TARVELIN_ICON_SIZES};
} // namespace

std::span<const int> sizes() {
    return renderedSizes;
}

std::string path(int size) {
    return ":/icons/tarvelin-" + std::to_string(size) + ".png";
}

} // namespace icons
