// The font families installed on this system, as the font chooser lists them
// and as toQFont asks whether a family needs a stand-in.
#pragma once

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

// The row of `folded` where `key` (case-folded) is or would go.
qsizetype lowerBound(const QStringList& folded, const QString& key);
// The row of `folded` that holds `name` in any letter case, or -1.
qsizetype rowOf(const QStringList& folded, const QString& name);

} // namespace toolkit::qt
