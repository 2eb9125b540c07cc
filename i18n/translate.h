// The texts Tarvelin says of its own, in its user's language: each English
// text is marked where it stands, _("..."), and looked up in the catalogue
// (GNU gettext's format) chosen for the user's language when the program
// starts. With no catalogue for that language, or before one is chosen, each
// text stays English. What the user typed and the settings file are never
// translated.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace i18n {

// The English text in the user's language.
const char* translate(const char* english);

// The language of the catalogue in use, as its header names it ("de",
// "pt_BR"); empty while the texts are English.
std::string language();

// Whether the user's language is written from right to left, as its catalogue
// says; false while the texts are English.
bool rightToLeft();

// The pattern with each %s replaced by the next argument, or each %1$s,
// %2$s... by that argument (a translation may reorder them), and %% by %.
std::string format(std::string_view pattern, std::initializer_list<std::string_view> arguments);

} // namespace i18n

// Marks a text for translation and gives it translated.
#define _(english) ::i18n::translate(english)
// Marks a text for translation where it stands, for _() to translate later.
#define N_(english) english
