#include "toolkit/toolkit.h"

#include <cmath>

namespace toolkit {

void requireFontSize(float points) {
    if (!std::isfinite(points) || points <= 0 || points > maxFontSize) {
        throw Failure("Invalid font size");
    }
}

} // namespace toolkit
