// Chooses the catalogue for the user's language, as the system does it:
// on Linux from LANGUAGE, LC_ALL, LC_MESSAGES and LANG through the C
// library's gettext, with the catalogues installed beside the program; on
// Windows from the user's interface languages, with the catalogues compiled
// into the program.
#pragma once

#ifdef _WIN32
#include <string>
#include <vector>
#endif

namespace i18n {

void start();

#ifdef _WIN32
// The catalogue of the first of the language tags ("de", "pt-BR"), in their
// order, that the program holds whole; English when English comes before any
// such, or none is held. start() gives it the user's interface languages.
void start(const std::vector<std::string>& languages);
#endif

} // namespace i18n
