/*
 * Holds the fixed list of tool names and answers what a chain of entry lists grants in the end.
 * The same list fills a new profile and serves as the yardstick in grantsAll, so a name added to
 * it changes both.
 */
#include "TeamTools.h"

#include "Platform/PlatformDocument.h"

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TeamTools {

const QStringList &names()
{
    static const QStringList teamToolNames {
        u"list_available_agents"_s,
        u"get_agent_capabilities"_s,
        u"send_message"_s,
        u"delegate_task"_s,
        u"get_task_status"_s,
        u"cancel_task"_s,
        u"return_result"_s,
    };
    return teamToolNames;
}

const QStringList &path()
{
    static const QStringList teamToolsPath { u"capabilities"_s, u"platformTools"_s };
    return teamToolsPath;
}

QSet<QString> granted(const QList<QStringList> &lists)
{
    QSet<QString> result;
    for (const QStringList &list : lists) {
        for (const QString &entry : list) {
            // Order decides: "send_message" and then "-send_message" leaves nothing, while the
            // reverse order leaves the name granted. Taking back a name that was not granted does
            // nothing.
            if (entry.startsWith(u'-'))
                result.remove(entry.mid(1));
            else
                result.insert(entry);
        }
    }
    return result;
}

bool grantsAll(const QSet<QString> &granted)
{
    return std::all_of(names().cbegin(), names().cend(), [&](const QString &name) { return granted.contains(name); });
}

PlatformDocument newProfile(PlatformDocument document)
{
    document.setPlatformTools(names());
    return document;
}

} // namespace quenby::TeamTools
