#include "toolkit/qt/families.h"

#include <QFontDatabase>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <string>
#include <unordered_set>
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

using FcText = const FcChar8*;

FcText fcText(const char* text) {
    return reinterpret_cast<FcText>(text);
}

// A family name as fontconfig compares family names, blanks and case aside:
// names that fontconfig takes for the same have the same key. Names in ASCII,
// nearly all of them, are folded here, without allocating for each font.
void familyKey(FcText name, std::string& key) {
    key.assign(reinterpret_cast<const char*>(name));
    std::erase(key, ' ');
    bool ascii = true;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    if (!ascii) {
        if (FcChar8* folded = FcStrDowncase(fcText(key.c_str()))) {
            key = reinterpret_cast<const char*>(folded);
            FcStrFree(folded);
        }
    }
}

std::string familyKey(FcText name) {
    std::string key;
    familyKey(name, key);
    return key;
}

// Whether fontconfig's matching takes `a` and `b` for the same family: its
// comparison also tells names apart by their first bytes (blanks aside).
bool sameFamily(FcText a, FcText b) {
    const auto lower = [](FcChar8 c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (lower(*a) != lower(*b) && *a != ' ' && *b != ' ') {
        return false;
    }
    return familyKey(a) == familyKey(b);
}

// What fontconfig ranks above the family when it matches; a font that does
// not have the requested value is not ranked down for it.
constexpr const char* aboveFamily[] = {
    FC_FILE,         FC_FONTFORMAT, FC_VARIABLE, FC_SCALABLE, FC_COLOR, FC_FOUNDRY, FC_CHARSET,
#ifdef FC_FONT_WRAPPER
    FC_FONT_WRAPPER,
#endif
};

// FcFontMatch ranks every installed font, thousands on a designer's desktop,
// to find that of the first family it can draw. Ranking only the fonts of the
// families the pattern lists gives the same font whenever that font is of a
// family the pattern requires (not one it merely prefers, such as those of a
// generic family) and nothing ranked above the family sets it back: every
// other font is ranked below it. Otherwise, nothing.
FcPattern* matchAmongListedFamilies(FcPattern* pattern) {
    std::unordered_set<std::string> listed;
    std::vector<FcText> required;
    FcValue value;
    FcValueBinding binding = FcValueBindingWeak;
    for (int i = 0;
         FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
        if (value.type == FcTypeString) {
            listed.insert(familyKey(value.u.s));
            if (binding != FcValueBindingWeak) {
                required.push_back(value.u.s);
            }
        }
    }
    if (required.empty()) {
        return nullptr;
    }
    FcFontSet* candidates = FcFontSetCreate();
    if (candidates == nullptr) {
        return nullptr;
    }
    std::string key;
    for (const FcSetName set : {FcSetSystem, FcSetApplication}) {
        const FcFontSet* fonts = FcConfigGetFonts(nullptr, set);
        for (int f = 0; fonts != nullptr && f < fonts->nfont; ++f) {
            FcChar8* name = nullptr;
            for (int i = 0;
                 FcPatternGetString(fonts->fonts[f], FC_FAMILY, i, &name) == FcResultMatch; ++i) {
                familyKey(name, key);
                if (listed.contains(key)) {
                    FcPatternReference(fonts->fonts[f]);
                    FcFontSetAdd(candidates, fonts->fonts[f]);
                    break;
                }
            }
        }
    }
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontSetMatch(nullptr, &candidates, 1, pattern, &result);
    FcFontSetDestroy(candidates);
    if (match == nullptr) {
        return nullptr;
    }
    bool ranksFirst = false;
    FcChar8* name = nullptr;
    for (int i = 0; !ranksFirst && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch;
         ++i) {
        ranksFirst = std::any_of(required.begin(), required.end(),
                                 [name](FcText wanted) { return sameFamily(name, wanted); });
    }
    for (const char* object : aboveFamily) {
        FcValue wanted;
        FcValue got;
        if (ranksFirst && FcPatternGet(pattern, object, 0, &wanted) == FcResultMatch) {
            ranksFirst = FcPatternGet(match, object, 0, &got) == FcResultMatch &&
                         FcValueEqual(wanted, got) == FcTrue;
        }
    }
    if (!ranksFirst) {
        FcPatternDestroy(match);
        return nullptr;
    }
    return match;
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
    FcPatternAddString(pattern, FC_FAMILY, fcText(name.constData()));
    if (const char* generic = genericFamily(hint)) {
        FcValue value;
        value.type = FcTypeString;
        value.u.s = fcText(generic);
        FcPatternAddWeak(pattern, FC_FAMILY, value, FcTrue);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcPattern* match = matchAmongListedFamilies(pattern);
    if (match == nullptr) {
        FcResult result = FcResultNoMatch;
        match = FcFontMatch(nullptr, pattern, &result);
    }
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
