#include "PathExclusions.h"

#include <QList>
#include <QString>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PathExclusions {

namespace {

constexpr std::array<QStringView, 32> kDefaultExclusionPatterns {
    u"node_modules",
    u".pnpm-store",
    u"bower_components",
    u".yarn/cache",
    u".yarn/unplugged",
    u".venv",
    u"venv",
    u"__pycache__",
    u".pytest_cache",
    u".mypy_cache",
    u".ruff_cache",
    u".tox",
    u"*.pyc",
    u"target",
    u".gradle",
    u"Pods",
    u".build",
    u"DerivedData",
    u"vendor/bundle",
    u"dist",
    u"build",
    u"out",
    u".next",
    u".nuxt",
    u".svelte-kit",
    u".turbo",
    u".parcel-cache",
    u".cache",
    u".eslintcache",
    u".terraform",
    u".DS_Store",
    u"Thumbs.db",
};

// One piece of a pattern against one component. The component is consumed from the left:
// the text before the first "*" as a prefix, each text between two "*" at its first
// occurrence in what is left, the text after the last "*" as a suffix of what is left.
bool exclusionPieceMatches(QStringView piece, QStringView component)
{
    if (!piece.contains(u'*'))
        return piece == component;
    const QList<QStringView> parts = piece.split(u'*');
    QStringView rest = component;

    const QStringView first = parts.first();
    if (!first.isEmpty()) {
        if (!rest.startsWith(first))
            return false;
        rest = rest.sliced(first.size());
    }
    for (qsizetype index = 1; index + 1 < parts.size(); ++index) {
        const QStringView middle = parts.at(index);
        if (middle.isEmpty())
            continue;
        const qsizetype found = rest.indexOf(middle);
        if (found < 0)
            return false;
        rest = rest.sliced(found + middle.size());
    }
    const QStringView last = parts.last();
    if (last.isEmpty())
        return true;
    if (!rest.endsWith(last))
        return false;
    rest.chop(last.size());
    return !rest.contains(u'/');
}

bool exclusionRuleMatches(QStringView rule, const QList<QStringView> &components)
{
    if (!rule.contains(u'/')) {
        for (const QStringView component : components) {
            if (exclusionPieceMatches(rule, component))
                return true;
        }
        return false;
    }
    const QList<QStringView> pieces = rule.split(u'/');
    for (qsizetype start = 0; start + pieces.size() <= components.size(); ++start) {
        bool all = true;
        for (qsizetype offset = 0; all && offset < pieces.size(); ++offset)
            all = exclusionPieceMatches(pieces.at(offset), components.at(start + offset));
        if (all)
            return true;
    }
    return false;
}

} // namespace

const QStringList &defaults()
{
    static const QStringList patterns = [] {
        QStringList list;
        list.reserve(qsizetype(kDefaultExclusionPatterns.size()));
        for (const QStringView pattern : kDefaultExclusionPatterns)
            list.append(pattern.toString());
        return list;
    }();
    return patterns;
}

bool isExcluded(QStringView path, const QStringList &rules)
{
    const QList<QStringView> components = path.split(u'/');
    for (const QString &rule : rules) {
        if (exclusionRuleMatches(rule, components))
            return true;
    }
    return false;
}

bool isReserved(QStringView path)
{
    const qsizetype slash = path.indexOf(u'/');
    const QStringView first = slash < 0 ? path : path.first(slash);
    return first.toString().toLower() == reservedRoot;
}

} // namespace quenby::PathExclusions
