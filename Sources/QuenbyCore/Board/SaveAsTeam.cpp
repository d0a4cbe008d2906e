/*
 * Prepares and sends the request that saves a board's agents and lines as a team. preview() sorts
 * the board's lines into kept and dropped ones, and the number kept is what tooManyLines() and
 * canSave() judge. defaultLead(), defaultName(), cappedName() and cappedBrief() supply or limit
 * the values, request() packs them into a JSON body, and saveBoardAsTeam() posts that body and
 * reads the reply. Only saveBoardAsTeam() reaches the network; the rest compute from their
 * arguments.
 */
#include "SaveAsTeam.h"

#include "Board/BoardEndpoints.h"

#include "Board/AddTeam.h"
#include "Board/TeamDraft.h"
#include "Cloud/CloudFailure.h"
#include "Support/JsonMembers.h"
#include "Support/TextRules.h"

#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SaveAsTeam {
namespace {

QString saveAsTeamName(const QHash<QString, QString> &names, const QString &agent)
{
    return names.value(agent, agent);
}

// " AGENT" / " AGENTS": the preview title counts in capitals.
QString saveAsTeamCount(qsizetype count, QStringView word)
{
    QString text = QString::number(count) + u' ' + word;
    if (count != 1)
        text += u'S';
    return text;
}

} // namespace

std::optional<QString> defaultLead(const QStringList &agents, const QList<BoardEdge> &edges)
{
    if (agents.isEmpty())
        return std::nullopt;
    // Counts the outgoing lines per agent. Lines that start at an agent outside `agents` are
    // counted too but never looked up, so they cannot win.
    QHash<QString, int> starts;
    for (const BoardEdge &edge : edges)
        ++starts[edge.from];
    QString lead = agents.first();
    int most = starts.value(lead);
    for (const QString &agent : agents) {
        // The strict comparison keeps the earlier agent on a tie: with A, B and C starting 1, 2
        // and 2 lines, B leads.
        if (starts.value(agent) > most) {
            lead = agent;
            most = starts.value(agent);
        }
    }
    return lead;
}

Preview preview(const QSet<QString> &ticked, const QList<BoardEdge> &edges, const QHash<QString, QString> &names)
{
    Preview made;
    for (const BoardEdge &edge : edges) {
        const bool fromTicked = ticked.contains(edge.from);
        if (fromTicked && ticked.contains(edge.to)) {
            made.kept.append(edge);
            continue;
        }
        // Exactly one agent is named as left out. When neither end is ticked, that is the one the
        // line starts from.
        const QString leftOut = fromTicked ? edge.to : edge.from;
        made.dropped.append(saveAsTeamName(names, edge.from) + u" → "_s + saveAsTeamName(names, edge.to)
            + u" isn’t saved: "_s + saveAsTeamName(names, leftOut) + u" is left out."_s);
    }
    return made;
}

QStringList droppedLines(const QStringList &dropped)
{
    // Three sentences are returned unchanged; a fourth replaces them all with "4 lines aren’t
    // saved: …".
    if (dropped.size() <= droppedShownMax)
        return dropped;
    return { QString::number(dropped.size())
        + u" lines aren’t saved: each one connects to an agent that is left out."_s };
}

QString defaultName(const QString &name, const QSet<QString> &taken)
{
    return TeamDraft::numbered(name, taken);
}

std::optional<QString> tooManyLines(qsizetype count)
{
    if (count <= linesMax)
        return std::nullopt;
    return u"A team can keep up to "_s + QString::number(linesMax) + u" lines. Untick some agents to save it."_s;
}

QString cappedName(const QString &name)
{
    return TextRules::firstCharacters(name, nameCharacters);
}

QString cappedBrief(const QString &brief)
{
    // The limit is in UTF-8 bytes while QString counts UTF-16 units, so size() on the string
    // itself would undercount text such as "é", which is one unit but two bytes.
    if (brief.toUtf8().size() <= briefBytes)
        return brief;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, brief);
    qsizetype kept = 0;
    qsizetype bytes = 0;
    // Adds up the bytes of one grapheme at a time, with `kept` at the last boundary that still
    // fits. If one byte is left and the next character is "é", the loop stops in front of it, and
    // shorter characters further on are not tried.
    for (qsizetype end = characters.toNextBoundary(); end != -1; end = characters.toNextBoundary()) {
        bytes += QStringView(brief).sliced(kept, end - kept).toUtf8().size();
        if (bytes > briefBytes)
            break;
        kept = end;
    }
    return brief.left(kept);
}

QString previewTitle(qsizetype agents, qsizetype lines)
{
    return u"PREVIEW · "_s + saveAsTeamCount(agents, u"AGENT") + u" · "_s + saveAsTeamCount(lines, u"LINE");
}

QString subtitle(const QString &boardName)
{
    return u"From "_s + boardName + u". A team keeps the profiles and the lines, ready to start again on any board."_s;
}

bool canSave(const QStringList &agents, const std::optional<QString> &lead, qsizetype keptLines)
{
    return !agents.isEmpty() && lead && agents.contains(*lead) && !tooManyLines(keptLines);
}

std::optional<JSONValue> request(const QString &id, const QString &name, const std::optional<QString> &brief,
    const QStringList &agents, const QString &lead)
{
    // The same conditions on agents and lead as in canSave(), but the number of lines is not
    // checked here.
    if (agents.isEmpty() || !agents.contains(lead))
        return std::nullopt;
    JSONValue::Array ids;
    for (const QString &agent : agents)
        ids.append(JSONValue(agent));
    JSONValue::Object body {
        { u"id"_s, JSONValue(id) },
        { u"name"_s, JSONValue(name) },
        { u"agents"_s, JSONValue(std::move(ids)) },
        { u"lead"_s, JSONValue(lead) },
    };
    // White space is trimmed only for this test; the body carries the brief with its own spacing.
    if (brief && !TextRules::trimmedWhiteSpace(*brief).isEmpty())
        body.insert(u"brief"_s, JSONValue(*brief));
    return JSONValue(std::move(body));
}

// The parameters are taken by value because the coroutine suspends at co_await: references could
// outlive the caller's objects, while copies live in the coroutine frame.
QCoro::Task<Saved> saveBoardAsTeam(CloudHTTPClient client, QString board, JSONValue body)
{
    const QString path = BoardEndpoints::boardPath(board) + u"/team"_s;
    const QByteArray reply = co_await client.send(path, "POST", body.toJSON());
    const JSONValue answer = JSONValue::fromJSON(reply);

    const std::optional<JSONValue::Object> teamObject = objectMember(answer, u"team"_s);
    // The id is read from the body that was sent, not from the reply, so `body` should be one made
    // by request(). Without an id member, an empty id is passed on.
    const QString id = stringMember(body, u"id"_s).value_or(QString());
    std::optional<PlatformTeam> team = teamObject ? PlatformTeam::fromJSON(id, *teamObject) : std::nullopt;
    if (!team)
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    // The run is optional on purpose: the team has already been read by now, so a missing or
    // unreadable run gives an empty `run` instead of an error.
    const std::optional<JSONValue> run = answer.member(u"run"_s);
    co_return Saved { std::move(*team), run ? TeamRun::fromJSON(*run) : std::nullopt };
}

} // namespace quenby::SaveAsTeam
