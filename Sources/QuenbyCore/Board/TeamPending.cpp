/*
 * Builds the texts shown for a run's waiting member changes, decides whether a new member may
 * start on a computer, and assembles the request body for starting one. The functions keep no
 * state: each works from its arguments alone, and the computer rule is decided in one place that
 * the reason text builds on.
 */
#include "TeamPending.h"

#include "Board/TeamRun.h"
#include "Board/TeamRunPending.h"
#include "Platform/PlatformAgent.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::TeamPending {

// Only a count of 1 takes the singular; 0 would read "Add 0 new members…", so whether to show the
// item at all is up to the caller.
QString addItem(qsizetype count)
{
    if (count == 1)
        return u"Add 1 new member…"_s;
    return u"Add "_s + QString::number(count) + u" new members…"_s;
}

QString removeItem(qsizetype count)
{
    if (count == 1)
        return u"Remove 1 member…"_s;
    return u"Remove "_s + QString::number(count) + u" members…"_s;
}

std::optional<QString> badge(const TeamRunPending &pending)
{
    QStringList parts;
    if (!pending.add.isEmpty())
        parts.append(QString::number(pending.add.size()) + u" to add"_s);
    if (!pending.remove.isEmpty())
        parts.append(QString::number(pending.remove.size()) + u" to remove"_s);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u" · "_s);
}

QString start(qsizetype count)
{
    if (count == 1)
        return u"Start 1 agent"_s;
    return u"Start "_s + QString::number(count) + u" agents"_s;
}

// The first local agent settles it. An id with no entry in the map is passed over, so a map that
// is not filled yet gives false.
bool hasMac(const TeamRun &run, const QHash<QString, PlatformAgent> &agents)
{
    for (const QString &id : run.agents) {
        const auto found = agents.constFind(id);
        if (found != agents.constEnd() && found->placement.isLocal())
            return true;
    }
    return false;
}

std::optional<QString> macReason(const TeamRun &run, const QHash<QString, PlatformAgent> &agents)
{
    if (hasMac(run, agents))
        return std::nullopt;
    return macDisabled.toString();
}

// For "Ada" and "Bo" in "Docs" the title is "Remove 2 members from Docs?" and the body opens "Ada,
// Bo are no longer in the team. End them". A single name goes into the title itself, and the
// pronoun becomes "it".
RemoveConfirm removeConfirm(const QStringList &names, const QString &team)
{
    const bool one = names.size() == 1;
    const QString title = one ? u"Remove "_s + names.first() + u" from "_s + team + u'?'
                              : u"Remove "_s + QString::number(names.size()) + u" members from "_s + team + u'?';
    const QString them = one ? u"it"_s : u"them"_s;
    const QString body = names.join(u", "_s) + (one ? u" is"_s : u" are"_s) + u" no longer in the team. End "_s + them
        + u", or keep "_s + them + u" running, off the board."_s;
    // The buttons read the same for one member as for several.
    return { title, body, u"End them"_s, u"Keep them running, off the board"_s };
}

JSONValue request(const QString &node, AddTeam::Placement placement, const std::optional<QString> &name)
{
    JSONValue::Object body {
        { u"node"_s, JSONValue(node) },
        { u"placement"_s, JSONValue(AddTeam::raw(placement)) },
    };
    // Without a name the member is absent from the body, whereas an empty name that was passed in
    // is still sent.
    if (name)
        body.insert(u"name"_s, JSONValue(*name));
    return JSONValue(std::move(body));
}

} // namespace quenby::TeamPending
