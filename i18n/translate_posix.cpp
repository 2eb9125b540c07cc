// The C library's gettext: the user's language from LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG, the catalogues in share/locale beside the program's
// bin folder (in the build tree as when installed).
#include "i18n/catalogue.h"
#include "i18n/start.h"
#include "i18n/translate.h"

#include <climits>
#include <clocale>
#include <libintl.h>
#include <string>
#include <unistd.h>

namespace i18n {

namespace {

constexpr char domain[] = "tarvelin";

std::string localeFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return TARVELIN_LOCALE_FOLDER;
    }
    std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1) + TARVELIN_LOCALE_FROM_PROGRAM;
}

} // namespace

void start() {
    // Messages and the characters' encoding follow the user's locale; the
    // numbers' category is left as it is.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(domain, localeFolder().c_str());
    bind_textdomain_codeset(domain, "UTF-8");
}

const char* translate(const char* english) {
    return english[0] == '\0' ? english : dgettext(domain, english);
}

std::string language() {
    return headerLanguage(dgettext(domain, ""));
}

} // namespace i18n
