// Chooses the catalogue for the user's language, as the system does it:
// on Linux from LANGUAGE, LC_ALL, LC_MESSAGES and LANG through the C
// library's gettext, with the catalogues installed beside the program; on
// Windows from the user's interface languages, with the catalogues compiled
// into the program.
#pragma once

namespace i18n {

void start();

} // namespace i18n
