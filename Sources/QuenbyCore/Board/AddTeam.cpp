/*
 * Carries a team from its template onto a board. `rows()` makes one editable row per team node,
 * and the texts, the folder's writer and the request body are all worked out from those rows as
 * they stand after editing. `origin()` finds a free spot beside the existing cards, `request()`
 * packs spot and rows into JSON, and `addTeam()` posts that body and reads the reply. Apart from
 * that call the functions only compute from their arguments.
 */
#include "AddTeam.h"

#include "Board/BoardEndpoints.h"

#include "Board/PlatformTeam.h"
#include "Board/TeamDraft.h"
#include "Board/TeamRunEndpoints.h"
#include "Cloud/CloudFailure.h"
#include "Support/JsonMembers.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AddTeam {
namespace {

// "1 agent", "2 agents", "0 agents".
QString addTeamCounted(qsizetype count, QStringView one)
{
    QString text = QString::number(count) + u' ' + one;
    // The plural is a plain "s", so `one` has to be a word that forms it that way.
    if (count != 1)
        text += u's';
    return text;
}

} // namespace

QString raw(Placement placement)
{
    // The word sent as a row's placement in `request()`; `placementFrom` has to accept the same
    // two words.
    return placement == Placement::mac ? u"mac"_s : u"cloud"_s;
}

std::optional<Placement> placementFrom(QStringView raw)
{
    if (raw == u"cloud")
        return Placement::cloud;
    if (raw == u"mac")
        return Placement::mac;
    // The comparison is exact, so "Mac" or an empty text is no placement.
    return std::nullopt;
}

QList<Row> rows(const PlatformTeam &team, const QSet<QString> &boardNames)
{
    QSet<QString> taken = boardNames;
    QList<Row> made;
    made.reserve(team.nodes.size());
    for (const TeamNode &node : team.nodes) {
        const QString name = TeamDraft::numbered(node.name, taken);
        // The chosen name joins the taken ones before the next node is numbered, so names are also
        // checked against the rows already made and not just against the board.
        taken.insert(name);
        made.append(Row { node.key, node.profile, name, Placement::cloud });
    }
    return made;
}

bool renamedAny(const PlatformTeam &team, const QList<Row> &rows)
{
    // Rows and nodes are matched by position, so the rows must still be in the team's order;
    // whatever one list has beyond the other is ignored.
    const qsizetype paired = std::min(team.nodes.size(), rows.size());
    for (qsizetype index = 0; index < paired; ++index) {
        if (rows[index].name != team.nodes[index].name)
            return true;
    }
    return false;
}

QString collisionHint(const QString &boardName)
{
    return boardName + u" already has agents with these names, so the new ones get a number."_s;
}

std::optional<Placement> allRunOn(const QList<Row> &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    const Placement first = rows.first().placement;
    const bool shared
        = std::all_of(rows.begin(), rows.end(), [first](const Row &row) { return row.placement == first; });
    // One cloud row among local ones is enough to give no shared placement, the same answer as for
    // an empty list.
    return shared ? std::optional(first) : std::nullopt;
}

QString foot(const QList<Row> &rows, int lines)
{
    const auto inCloud
        = std::count_if(rows.begin(), rows.end(), [](const Row &row) { return row.placement == Placement::cloud; });
    // Three rows, two of them in the cloud, and one line give "Starts 3 agents and 1 line. 2 in
    // the cloud use cloud credits."
    QString text
        = u"Starts "_s + addTeamCounted(rows.size(), u"agent") + u" and "_s + addTeamCounted(lines, u"line") + u'.';
    if (inCloud > 0) {
        // One agent "uses" credits, several "use" them.
        text += u' ' + QString::number(inCloud) + u" in the cloud use"_s;
        if (inCloud == 1)
            text += u's';
        text += u" cloud credits."_s;
    }
    return text;
}

QString start(const QList<Row> &rows)
{
    return u"Start "_s + addTeamCounted(rows.size(), u"agent");
}

std::optional<Row> folderWriter(const QList<Row> &rows, const std::optional<QString> &lead)
{
    QList<Row> onMac;
    for (const Row &row : rows) {
        if (row.placement == Placement::mac)
            onMac.append(row);
    }
    // With fewer than two agents on this computer there is nobody to share the folder with, so no
    // writer has to be named.
    if (onMac.size() < 2)
        return std::nullopt;
    if (lead) {
        for (const Row &row : std::as_const(onMac)) {
            if (row.key == *lead)
                return row;
        }
    }
    // Reached without a lead, or when the lead runs in the cloud: the first local row in row order
    // becomes the writer.
    return onMac.first();
}

QString folderWords(const Row &row)
{
    return row.name + u" edits the folder; the others can read it."_s;
}

CanvasPoint origin(const QList<CanvasRect> &cards)
{
    if (cards.isEmpty())
        return {};
    // Seeded from a real card and not from zero, so boards whose cards all have negative
    // coordinates work too.
    double right = cards.first().maxX();
    double top = cards.first().y;
    for (const CanvasRect &card : cards) {
        right = std::max(right, card.maxX());
        top = std::min(top, card.y);
    }
    // The two values may come from different cards: right edges 300 and 520 with tops 40 and -20
    // give x = 520 + `gap` and y = -20, clear of every card on the right.
    return { right + gap, top };
}

JSONValue request(const PlatformTeam &team, CanvasPoint at, const QList<Row> &rows, const std::optional<QString> &lead,
    const std::optional<Mac> &mac)
{
    JSONValue::Array nodes;
    bool anyOnMac = false;
    for (const Row &row : rows) {
        anyOnMac = anyOnMac || row.placement == Placement::mac;
        nodes.append(JSONValue(JSONValue::Object {
            { u"key"_s, JSONValue(row.key) },
            { u"name"_s, JSONValue(row.name) },
            { u"placement"_s, JSONValue(raw(row.placement)) },
        }));
    }
    JSONValue::Object body {
        { u"team"_s, JSONValue(team.id) },
        { u"at"_s, JSONValue(JSONValue::Object { { u"x"_s, JSONValue(at.x) }, { u"y"_s, JSONValue(at.y) } }) },
        { u"nodes"_s, JSONValue(std::move(nodes)) },
    };
    if (lead)
        body.insert(u"lead"_s, JSONValue(*lead));
    // The section is left out when no row runs on this computer, even if `mac` was given, so a
    // choice made before all rows moved to the cloud is not sent.
    if (mac && anyOnMac) {
        JSONValue::Object device { { u"device"_s, JSONValue(mac->device) } };
        // `readOnly` belongs to the folder and travels only with it.
        if (mac->folder) {
            device.insert(u"folder"_s,
                JSONValue(JSONValue::Object {
                    { u"id"_s, JSONValue(*mac->folder) },
                    { u"readOnly"_s, JSONValue(mac->readOnly) },
                }));
        }
        body.insert(u"mac"_s, JSONValue(std::move(device)));
    }
    return JSONValue(std::move(body));
}

// The arguments are taken by value because the coroutine is suspended during the request;
// references could outlive what the caller passed.
QCoro::Task<Started> addTeam(CloudHTTPClient client, QString board, JSONValue body)
{
    const QString path = BoardEndpoints::boardPath(board) + u"/teams"_s;
    const QByteArray reply = co_await client.send(path, "POST", body.toJSON());
    const JSONValue answer = JSONValue::fromJSON(reply);

    const std::optional<JSONValue::Object> boardObject = objectMember(answer, u"board"_s);
    std::optional<PlatformBoard> started = boardObject ? PlatformBoard::fromJSON(*boardObject) : std::nullopt;
    // A reply without a readable board fails the whole call, as `Started` cannot be built without
    // one.
    if (!started)
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    // Parses the raw reply itself, which is why `reply` is kept beside `answer`.
    TeamRun run = TeamRunEndpoints::run(reply);

    QList<PlatformAgent> agents;
    const std::optional<JSONValue> listed = answer.member(u"agents"_s);
    const std::optional<JSONValue::Array> elements = listed ? listed->array() : std::nullopt;
    // A missing `agents` member, or one that is not an array, counts as an empty list and not as a
    // failure.
    for (const JSONValue &element : elements.value_or(JSONValue::Array {})) {
        if (!element.object())
            continue;
        // An element that cannot be read is dropped, so the result may hold fewer agents than the
        // reply listed.
        if (std::optional<PlatformAgent> agent = PlatformAgent::fromJSON(element))
            agents.append(std::move(*agent));
    }
    co_return Started { std::move(agents), std::move(*started), std::move(run) };
}

} // namespace quenby::AddTeam
