#include "toolkit/qt/families.h"

#include <QFontDatabase>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <fontconfig/fontconfig.h>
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

namespace {

// fontconfig's names of Qt's generic families (those of Qt's own search).
const char* genericFamily(QFont::StyleHint hint) {
    switch (hint) {
    case QFont::SansSerif:
        return "sans-serif";
    case QFont::Serif:
        return "serif";
    case QFont::TypeWriter:
    case QFont::Monospace:
        return "monospace";
    case QFont::Cursive:
        return "cursive";
    case QFont::Fantasy:
        return "fantasy";
    default:
        return nullptr;
    }
}

// The family fontconfig matches first for `family`, or `family` itself when
// that is one of the matched font's names (it is installed) or nothing
// matched.
QString fontconfigMatch(const QString& family, QFont::StyleHint hint) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return family;
    }
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    if (const char* generic = genericFamily(hint)) {
        FcValue value;
        value.type = FcTypeString;
        value.u.s = reinterpret_cast<const FcChar8*>(generic);
        FcPatternAddWeak(pattern, FC_FAMILY, value, FcTrue);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    QString drawn = family;
    if (match != nullptr) {
        const QString key = family.toCaseFolded();
        FcChar8* value = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
            const QString matched = QString::fromUtf8(reinterpret_cast<const char*>(value));
            if (matched.toCaseFolded() == key) {
                drawn = family;
                break;
            }
            if (i == 0) {
                drawn = matched;
            }
        }
        FcPatternDestroy(match);
    }
    return drawn;
}

} // namespace

QString drawnFamily(const QString& family, QFont::StyleHint hint) {
    static QHash<QPair<QString, int>, QString> drawn;
    const QPair<QString, int> key(family, hint);
    auto it = drawn.constFind(key);
    if (it == drawn.constEnd()) {
        it = drawn.insert(key, fontconfigMatch(family, hint));
    }
    return *it;
}

} // namespace toolkit::qt
