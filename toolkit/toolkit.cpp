/*
 * Refuses a font size that isFontSize rejects by throwing a Failure.
 */
#include "toolkit/toolkit.h"

namespace toolkit {

void requireFontSize(float points) {
    if (!isFontSize(points)) {
        throw Failure("Invalid font size");
    }
}

} // namespace toolkit
