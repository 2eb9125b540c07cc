#include "toolkit/qt/families.h"

#include <QFontDatabase>
#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

namespace toolkit::qt {

qsizetype lowerBound(const QStringList& folded, const QString& key) {
    return std::lower_bound(folded.begin(), folded.end(), key) - folded.begin();
}

qsizetype rowOf(const QStringList& folded, const QString& name) {
    const QString key = name.toCaseFolded();
    const qsizetype row = lowerBound(folded, key);
    return row < folded.size() && folded[row] == key ? row : -1;
}

// Built on first use: asking fontconfig and sorting cost milliseconds on a
// desktop with thousands of families, and fonts are not installed while the
// program runs.
const Families& installedFamilyList() {
    static const Families installed = [] {
        // Sorted by the case-folded names, the order of a case-insensitive
        // sort, at a fraction of its cost with thousands of names.
        std::vector<std::pair<QString, QString>> sorted; // (folded, as spelled)
        QSet<QString> seen;
        for (const QString& family : QFontDatabase::families()) {
            if (QFontDatabase::isPrivateFamily(family)) {
                continue;
            }
            QString name = family;
            const qsizetype bracket = name.indexOf(QLatin1String(" ["));
            if (bracket > 0 && name.endsWith(QLatin1Char(']'))) {
                name.truncate(bracket);
            }
            QString folded = name.toCaseFolded();
            if (!seen.contains(folded)) {
                seen.insert(folded);
                sorted.emplace_back(std::move(folded), std::move(name));
            }
        }
        std::sort(sorted.begin(), sorted.end());
        Families list;
        list.names.reserve(static_cast<qsizetype>(sorted.size()));
        list.folded.reserve(static_cast<qsizetype>(sorted.size()));
        for (auto& entry : sorted) {
            list.folded.append(std::move(entry.first));
            list.names.append(std::move(entry.second));
        }
        return list;
    }();
    return installed;
}

QStringList installedFamilies() {
    return installedFamilyList().names;
}

bool isInstalledFamily(const QString& family) {
    return rowOf(installedFamilyList().folded, family) >= 0;
}

} // namespace toolkit::qt
