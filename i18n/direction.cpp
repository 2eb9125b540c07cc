// The direction of the user's language, told by its catalogue.
#include "i18n/translate.h"

#include <cstring>

namespace i18n {

bool rightToLeft() {
    // TRANSLATORS: not shown. Translate as "default:RTL" when your language is
    // written from right to left (Arabic, Hebrew, Persian...); leave
    // "default:LTR" otherwise. Tarvelin's windows then mirror.
    return std::strcmp(_("default:LTR"), "default:RTL") == 0;
}

} // namespace i18n
