/*
 * Translates between a set of ticked tool names and the include or exclude lists that express it.
 * `ticked` reads lists into the names that are on, `filter` turns such a set back into at most one
 * list, and the text forms wrap both for typed fields. Both directions rest on `filterable`, so a
 * name that cannot stand in a list stays on under an include list.
 */
#include "McpToolFilter.h"

#include "Library/McpDraft.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::McpToolFilter {
namespace {

constexpr qsizetype kMcpToolNameLength = 100;

bool isMcpToolNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'.'
        || u == u'-';
}

} // namespace

bool filterable(const QString &name)
{
    if (name.isEmpty() || name.size() > kMcpToolNameLength)
        return false;
    return std::all_of(name.cbegin(), name.cend(), isMcpToolNameCharacter);
}

QSet<QString> ticked(
    const QStringList &tools, const std::optional<QStringList> &include, const std::optional<QStringList> &exclude)
{
    QSet<QString> on;
    for (const QString &tool : tools) {
        bool isOn = true;
        // A non-empty include list settles the matter alone: with "a" in both lists, "a" is on.
        if (include && !include->isEmpty())
            isOn = include->contains(tool) || !filterable(tool);
        else if (exclude && !exclude->isEmpty())
            isOn = !exclude->contains(tool);
        if (isOn)
            on.insert(tool);
    }
    return on;
}

QSet<QString> ticked(const QStringList &tools, const QString &include, const QString &exclude)
{
    return ticked(tools, McpDraft::list(include), McpDraft::list(exclude));
}

Lists filter(const QStringList &tools, const QSet<QString> &ticked)
{
    QStringList on;
    QStringList off;
    for (const QString &tool : tools) {
        if (!filterable(tool))
            continue;
        (ticked.contains(tool) ? on : off).append(tool);
    }
    if (off.isEmpty())
        return Lists {};
    // With 2 on and 3 off the 2 are included; at 2 and 2 the off names are excluded. With none on,
    // an empty include list would read back as no limit, so every off name is excluded instead.
    if (!on.isEmpty() && on.size() < off.size())
        return Lists { on, std::nullopt };
    return Lists { std::nullopt, off };
}

Fields fields(const QStringList &tools, const QSet<QString> &ticked)
{
    const Lists lists = filter(tools, ticked);
    return Fields { lists.include.value_or(QStringList()).join(u", "_s),
        lists.exclude.value_or(QStringList()).join(u", "_s) };
}

} // namespace quenby::McpToolFilter
