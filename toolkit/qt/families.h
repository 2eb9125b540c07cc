// The font families installed on this system, as the font chooser lists them,
// and the family that draws a name that is not installed.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace toolkit::qt {

struct Families {
    QStringList names;  // sorted by their case-folded forms
    QStringList folded; // the same, case-folded, in the same order
};

// The installed families once each, sorted, without the foundry Qt appends to
// a family that several foundries make ("Nimbus Sans [urw]").
const Families& installedFamilyList();
QStringList installedFamilies();

// Whether `family` is one of installedFamilies(), in any letter case.
bool isInstalledFamily(const QString& family);

// The family to give Qt for `family`: `family` itself when it is installed,
// else the one fontconfig draws in its place, matched on the name and then on
// the generic family of `hint` as Qt's own search for a stand-in does. Qt
// would run that search for every font under a name it does not know, and
// compare its result with its whole family table each time: on a desktop
// with thousands of families that was most of the start. Asked of fontconfig
// once per name and hint; fonts are not installed while the program runs.
QString drawnFamily(const QString& family, QFont::StyleHint hint);

// The row of `folded` where `key` (case-folded) is or would go.
qsizetype lowerBound(const QStringList& folded, const QString& key);
// The row of `folded` that holds `name` in any letter case, or -1.
qsizetype rowOf(const QStringList& folded, const QString& name);

} // namespace toolkit::qt
