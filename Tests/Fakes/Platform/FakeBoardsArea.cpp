/*
 * Answers the routes for boards, team runs and an agent's place on a board out of a map of JSON
 * boards held in memory, which tests can also fill and change directly. A request reaches one
 * handler, through boardRoute or runRoute where the path carries an id; the handler gives a forced
 * answer if there is one, and otherwise checks the request, changes the stored board and answers
 * with the result. Runs live inside their board's "runs", while the board an agent counts as being
 * on is read from its record in FakeAgentsArea, so several handlers change both. m_lock guards the
 * state here and is not held during calls into other areas; orderedIds, boardOfRun, runIndex and
 * the two id makers expect the caller to hold it.
 */
#include "FakeBoardsArea.h"

#include "FakeAgentsArea.h"
#include "FakeTeamsArea.h"

#include "Board/BoardCard.h"
#include "Board/TeamCard.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// The boards path has no closing slash because it is routed both as it stands and, with a slash
// added, as a prefix. The other two end in one, so what follows them starts with the id.
const QString kBoardsPath = u"/v1/platform/boards"_s;
const QString kBoardAgentsPath = u"/v1/platform/agents/"_s;
const QString kTeamRunsPath = u"/v1/platform/team-runs/"_s;

FakeResponse boardsAnswer(const QJsonObject &object)
{
    return FakeResponse::json(200, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

FakeResponse boardsBadRequest()
{
    return FakeResponse::error(400, u"invalid_request"_s);
}

FakeResponse boardMissing()
{
    return FakeResponse::error(404, u"board_not_found"_s);
}

// A body that is not JSON, or not an object, comes out as an empty object, so handlers treat it
// like one whose members are all missing.
QJsonObject boardsBody(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Twelve lowercase hex digits, padded with zeros: 26 gives "00000000001a". The fixed width also
// makes ids sort in the order of their numbers.
QString serialHex(qint64 value)
{
    return QString::number(value, 16).rightJustified(12, u'0');
}

// Fills in the members a stored board always has, leaving the ones given alone.
void completeBoard(QJsonObject &board)
{
    // A member counts as given as soon as its key is there, even when its value is null or of
    // another type. The id is not filled in, so it has to come from the caller.
    const std::pair<QString, QJsonValue> defaults[] = {
        { u"name"_s, QString() },
        { u"position"_s, 0 },
        { u"layout"_s, QJsonObject { { u"v"_s, 1 }, { u"cards"_s, QJsonArray() } } },
        { u"layoutVersion"_s, 1 },
        { u"edges"_s, QJsonArray() },
        { u"edgesVersion"_s, 0 },
        { u"runs"_s, QJsonArray() },
    };
    for (const auto &[key, value] : defaults) {
        if (!board.contains(key))
            board.insert(key, value);
    }
}

// A member that is missing or not a whole number counts as 0, so the first bump makes it 1.
void bumpBoardMember(QJsonObject &board, const QString &key)
{
    board.insert(key, board.value(key).toInteger() + 1);
}

// The agents FakeAgentsArea places on each board, and every agent it knows.
struct BoardAgentsSnapshot
{
    // Copies of the records keyed by agent id, as they were when boardAgentsNow ran; later changes
    // in FakeAgentsArea do not show up here.
    QMap<QString, QJsonObject> agents;

    // Empty both for an unknown agent and for one that is on no board. A caller that must tell the
    // two apart looks in `agents` first, as saveEdges does.
    [[nodiscard]] QString boardOf(const QString &agent) const
    {
        return agents.value(agent).value(u"board"_s).toString();
    }
    // The ids come in the order of the map, sorted by agent id, and not in the order the agents
    // were placed.
    [[nodiscard]] QJsonArray on(const QString &board) const
    {
        QJsonArray ids;
        for (const QJsonObject &agent : agents) {
            if (agent.value(u"board"_s).toString() == board)
                ids.append(agent.value(u"id"_s));
        }
        return ids;
    }
};

// Asks another area, so handlers call it before they take m_lock.
BoardAgentsSnapshot boardAgentsNow(FakePlatform &fake)
{
    BoardAgentsSnapshot snapshot;
    for (const QJsonObject &agent : fake.area<FakeAgentsArea>().agents())
        snapshot.agents.insert(agent.value(u"id"_s).toString(), agent);
    return snapshot;
}

// Agent records made for team members, readable as the platform's agents.
QJsonObject memberAgent(const QString &id, const QString &name, const QString &profile, const QString &placement,
    const QString &board)
{
    // The record says "starting"; addTeam and addRunMember store it in FakeAgentsArea and then
    // call comeUp there to take it further.
    return QJsonObject {
        { u"id"_s, id },
        { u"name"_s, name },
        { u"state"_s, u"starting"_s },
        { u"profile"_s, QJsonObject { { u"id"_s, profile } } },
        { u"runtime"_s, QJsonObject { { u"type"_s, u"claude-code"_s }, { u"version"_s, u"1.0.0"_s } } },
        { u"placement"_s, QJsonObject { { u"target"_s, placement } } },
        { u"board"_s, board },
    };
}

// The first node with the key, or an empty object when there is none. addTeam relies on that
// emptiness to refuse nodes the team does not have.
QJsonObject teamNodeByKey(const QJsonObject &team, const QString &key)
{
    for (const QJsonValue &node : team.value(u"nodes"_s).toArray()) {
        if (node.toObject().value(u"key"_s).toString() == key)
            return node.toObject();
    }
    return {};
}

// Where a team member's card goes on the board: the team's layout starts at `at`, as laid out
// in the editor, spread out just enough that no two of the board's larger cards overlap.
std::pair<double, double> boardPlaceOf(const QJsonObject &team, const QJsonObject &node, const QJsonObject &at)
{
    const QJsonArray nodes = team.value(u"nodes"_s).toArray();
    double left = node.value(u"x"_s).toDouble();
    double top = node.value(u"y"_s).toDouble();
    // One factor for the whole team, the largest that a pair of its nodes asks for, so the shape
    // of the layout is kept. Starting at 1 means the layout can grow but not shrink.
    double spread = 1;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const QJsonObject one = nodes.at(i).toObject();
        left = std::min(left, one.value(u"x"_s).toDouble());
        top = std::min(top, one.value(u"y"_s).toDouble());
        for (qsizetype j = i + 1; j < nodes.size(); ++j) {
            const QJsonObject other = nodes.at(j).toObject();
            const double across = std::abs(one.value(u"x"_s).toDouble() - other.value(u"x"_s).toDouble());
            const double down = std::abs(one.value(u"y"_s).toDouble() - other.value(u"y"_s).toDouble());
            // Apart once either distance, grown, holds a board card and the editor's gap.
            double needed = std::numeric_limits<double>::infinity();
            // A distance of zero cannot be grown, so that axis is left out. The smaller factor
            // wins because being clear on one axis is enough: if width plus gap were 300 and
            // height plus gap 200, nodes 150 across and 50 down would ask for min(2, 4) = 2.
            if (across > 0)
                needed = std::min(needed, (BoardCard::size.w + TeamCard::gap) / across);
            if (down > 0)
                needed = std::min(needed, (BoardCard::size.h + TeamCard::gap) / down);
            // Two nodes at the very same point leave the factor infinite. Such a pair is passed
            // over, since no spreading parts them and an infinite spread would ruin every
            // position.
            if (std::isfinite(needed))
                spread = std::max(spread, needed);
        }
    }
    // Places are measured from the team's leftmost and topmost node, which lands exactly on `at`.
    // With left 100, a node at x 250, a spread of 2 and `at` x 40, the card goes to 40 + 300 =
    // 340. Only the offset is rounded, so a fraction in `at` stays.
    return { at.value(u"x"_s).toDouble() + std::round((node.value(u"x"_s).toDouble() - left) * spread),
        at.value(u"y"_s).toDouble() + std::round((node.value(u"y"_s).toDouble() - top) * spread) };
}

// Values that are not strings are kept whatever `drop` holds, and the order of the rest does not
// change.
QJsonArray withoutString(const QJsonArray &list, const QSet<QString> &drop)
{
    QJsonArray kept;
    for (const QJsonValue &value : list) {
        if (!value.isString() || !drop.contains(value.toString()))
            kept.append(value);
    }
    return kept;
}

// A run without the given agents: members, lead, folder writer and pending removals follow.
QJsonObject runWithout(QJsonObject run, const QSet<QString> &drop)
{
    // The run is this function's own copy, so nothing stored changes until the caller writes the
    // result back.
    run.insert(u"agents"_s, withoutString(run.value(u"agents"_s).toArray(), drop));
    QJsonArray members;
    for (const QJsonValue &member : run.value(u"members"_s).toArray()) {
        if (!drop.contains(member.toObject().value(u"agent"_s).toString()))
            members.append(member);
    }
    run.insert(u"members"_s, members);
    // Nobody takes over a dropped role. A run of a and b led by a, without a, is left with b and
    // no "lead" at all.
    for (const QString &key : { u"lead"_s, u"folderWriter"_s }) {
        if (drop.contains(run.value(key).toString()))
            run.remove(key);
    }
    // Only "remove" is filtered, since it is a list of agents. "add" holds the keys of team nodes
    // that have no agent yet, as addRunMember reads it, so agent ids have no bearing on it.
    if (run.value(u"pending"_s).isObject()) {
        QJsonObject pending = run.value(u"pending"_s).toObject();
        pending.insert(u"remove"_s, withoutString(pending.value(u"remove"_s).toArray(), drop));
        run.insert(u"pending"_s, pending);
    }
    return run;
}

QStringList runAgentIds(const QJsonObject &run)
{
    QStringList ids;
    for (const QJsonValue &agent : run.value(u"agents"_s).toArray()) {
        if (agent.isString())
            ids.append(agent.toString());
    }
    return ids;
}

} // namespace

FakeBoardsArea::FakeBoardsArea(FakePlatform &fake)
    : m_fake(fake)
{
    // The bare path has its own two routes. Paths below it, and those for runs, are taken for any
    // method, because boardRoute and runRoute choose by method themselves and answer 405 for the
    // ones they do not serve.
    fake.on("GET", kBoardsPath, [this](const RecordedRequest &) { return list(); });
    fake.on("POST", kBoardsPath, [this](const RecordedRequest &r) { return create(r); });
    fake.onPrefix("*", kBoardsPath + u'/', [this](const RecordedRequest &r) { return boardRoute(r); });
    fake.onPrefix("*", kTeamRunsPath, [this](const RecordedRequest &r) { return runRoute(r); });
    routeAgents();
}

// Takes m_lock itself, so a caller must not be holding it.
QString FakeBoardsArea::addBoard(const QString &name)
{
    QMutexLocker guard(&m_lock);
    const QString id = u"brd-"_s + serialHex(++m_serial);
    // One past the highest position in use, so a new board comes last even when removals left
    // gaps: boards at 0 and 4 put the next one at 5. The first board gets 0.
    qint64 position = 0;
    for (const QJsonObject &board : std::as_const(m_boards))
        position = std::max(position, board.value(u"position"_s).toInteger() + 1);
    QJsonObject board { { u"id"_s, id }, { u"name"_s, name }, { u"position"_s, position } };
    completeBoard(board);
    m_boards.insert(id, board);
    return id;
}

// Stores the board under its own "id" and replaces one already there as a whole, runs and versions
// included. Neither boardLimit nor the contents are checked.
void FakeBoardsArea::putBoard(QJsonObject board)
{
    completeBoard(board);
    QMutexLocker guard(&m_lock);
    m_boards.insert(board.value(u"id"_s).toString(), board);
}

// Hands out a copy, so changing it does not touch the stored board, and it may be out of date once
// the lock is released.
std::optional<QJsonObject> FakeBoardsArea::board(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    const auto found = m_boards.constFind(id);
    return found == m_boards.constEnd() ? std::nullopt : std::optional<QJsonObject>(*found);
}

QList<QString> FakeBoardsArea::boardIds() const
{
    QMutexLocker guard(&m_lock);
    return orderedIds();
}

// Sets both numbers without touching the layout or the lines. A client still holding an earlier
// number then gets a 409 from saveLayout or saveEdges.
bool FakeBoardsArea::setVersions(const QString &id, qint64 layoutVersion, qint64 edgesVersion)
{
    QMutexLocker guard(&m_lock);
    const auto found = m_boards.find(id);
    if (found == m_boards.end())
        return false;
    found->insert(u"layoutVersion"_s, layoutVersion);
    found->insert(u"edgesVersion"_s, edgesVersion);
    return true;
}

bool FakeBoardsArea::bumpLayoutVersion(const QString &id)
{
    QMutexLocker guard(&m_lock);
    const auto found = m_boards.find(id);
    if (found == m_boards.end())
        return false;
    bumpBoardMember(*found, u"layoutVersion"_s);
    return true;
}

bool FakeBoardsArea::bumpEdgesVersion(const QString &id)
{
    QMutexLocker guard(&m_lock);
    const auto found = m_boards.find(id);
    if (found == m_boards.end())
        return false;
    bumpBoardMember(*found, u"edgesVersion"_s);
    return true;
}

// Puts the lines in place without the checks of saveEdges and leaves edgesVersion as it was. Call
// bumpEdgesVersion as well when a client's next save should conflict.
bool FakeBoardsArea::setEdges(const QString &id, QJsonArray edges)
{
    QMutexLocker guard(&m_lock);
    const auto found = m_boards.find(id);
    if (found == m_boards.end())
        return false;
    found->insert(u"edges"_s, edges);
    return true;
}

// Stores the run on the board it names, or returns false and changes nothing when that board is
// unknown.
bool FakeBoardsArea::putRun(QJsonObject run)
{
    const QString id = run.value(u"id"_s).toString();
    QMutexLocker guard(&m_lock);
    const auto found = m_boards.find(run.value(u"board"_s).toString());
    if (found == m_boards.end())
        return false;
    const QString previous = boardOfRun(id);
    // A run id belongs to one board at a time, so an earlier copy is taken out first, wherever it
    // is. Without this, boardOfRun could go on finding the old one.
    if (!previous.isEmpty()) {
        QJsonArray runs = m_boards[previous].value(u"runs"_s).toArray();
        runs.removeAt(runIndex(previous, id));
        m_boards[previous].insert(u"runs"_s, runs);
    }
    // Read only after the removal above: when the run stays on the same board, a list read earlier
    // would bring the old copy back. The run ends up last in the list, even if it stood elsewhere
    // before.
    QJsonArray runs = found->value(u"runs"_s).toArray();
    runs.append(run);
    found->insert(u"runs"_s, runs);
    return true;
}

std::optional<QJsonObject> FakeBoardsArea::run(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    const QString board = boardOfRun(id);
    if (board.isEmpty())
        return std::nullopt;
    return m_boards[board].value(u"runs"_s).toArray().at(runIndex(board, id)).toObject();
}

// Drops the link from the runs on all boards that name this team. The runs keep their name,
// members and agents, so they go on working without a team.
void FakeBoardsArea::unlinkTeam(const QString &team)
{
    QMutexLocker guard(&m_lock);
    for (QJsonObject &board : m_boards) {
        QJsonArray runs = board.value(u"runs"_s).toArray();
        for (qsizetype i = 0; i < runs.size(); ++i) {
            QJsonObject run = runs.at(i).toObject();
            if (run.value(u"team"_s).toString() == team) {
                run.remove(u"team"_s);
                runs.replace(i, run);
            }
        }
        board.insert(u"runs"_s, runs);
    }
}

// From now on settleRun reports this agent as failed with the code, whether the run is stopped,
// ended or removed, and leaves its record alone. A second call for the same agent replaces the
// code.
void FakeBoardsArea::failAgent(const QString &agent, const QString &code)
{
    QMutexLocker guard(&m_lock);
    m_failingAgents.insert(agent, code);
}

// Decides whether saveAsTeam also records a run that ties the chosen agents to the new team, or
// answers with the team alone.
void FakeBoardsArea::setSaveAsTeamLinks(bool links)
{
    QMutexLocker guard(&m_lock);
    m_saveAsTeamLinks = links;
}

// The text is used as it is for "startedAt" of new runs and "at" of saved teams. No clock is read,
// so these stay the same until a test sets another value.
void FakeBoardsArea::setNow(QString now)
{
    QMutexLocker guard(&m_lock);
    m_now = std::move(now);
}

// Can be repeated at will, since routeAgent skips agents it has seen. The handlers for the board
// list, boards and runs begin with it, so that agents added to FakeAgentsArea in the meantime get
// their route.
void FakeBoardsArea::routeAgents()
{
    for (const QJsonObject &agent : m_fake.area<FakeAgentsArea>().agents())
        routeAgent(agent.value(u"id"_s).toString());
}

void FakeBoardsArea::routeAgent(const QString &agent)
{
    {
        QMutexLocker guard(&m_lock);
        // The check and the insert share one lock, so two requests at once cannot both register
        // the same agent.
        if (agent.isEmpty() || m_routedAgents.contains(agent))
            return;
        m_routedAgents.insert(agent);
    }
    // Registered with m_lock released. The handler holds its own copy of the id, as it outlives
    // this call; should the agent be gone by then, agentBoard answers not found.
    m_fake.on("POST", kBoardAgentsPath + agent + u"/board"_s,
        [this, agent](const RecordedRequest &r) { return agentBoard(agent, r); });
}

// The answer stays in force for each later request on the route until this is called with none.
// Handlers ask for it first, so it wins even over an unknown board or a bad body, and the request
// then changes nothing.
void FakeBoardsArea::force(Route route, std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    if (answer)
        m_forced.insert(route, std::move(*answer));
    else
        m_forced.remove(route);
}

void FakeBoardsArea::refuse(Route route, int status, const QString &code)
{
    force(route, FakeResponse::error(status, code));
}

// The bytes go out as they are, under a successful answer, so a client can be given a body that is
// broken or lacks members.
void FakeBoardsArea::malform(Route route, QByteArray body)
{
    force(route, FakeResponse::ok(std::move(body)));
}

std::optional<FakeResponse> FakeBoardsArea::forced(Route route) const
{
    QMutexLocker guard(&m_lock);
    const auto found = m_forced.constFind(route);
    if (found == m_forced.constEnd())
        return std::nullopt;
    return *found;
}

// The caller holds the lock.
QList<QString> FakeBoardsArea::orderedIds() const
{
    QList<QString> ids = m_boards.keys();
    // The keys come sorted by id and the sort is stable, so boards that share a position, as
    // putBoard allows, still come in a fixed order.
    std::stable_sort(ids.begin(), ids.end(), [this](const QString &a, const QString &b) {
        return m_boards[a].value(u"position"_s).toDouble() < m_boards[b].value(u"position"_s).toDouble();
    });
    return ids;
}

// Searches the boards one by one and gives an empty string when none has the run. Callers test for
// that before they use runIndex, whose -1 would not do as an index.
QString FakeBoardsArea::boardOfRun(const QString &run) const
{
    for (auto board = m_boards.constBegin(); board != m_boards.constEnd(); ++board) {
        if (runIndex(board.key(), run) >= 0)
            return board.key();
    }
    return {};
}

// The place of the run in the board's "runs", or -1. It holds only until that list changes, so the
// lookup and the use of it belong under one lock.
qsizetype FakeBoardsArea::runIndex(const QString &board, const QString &run) const
{
    const QJsonArray runs = m_boards.value(board).value(u"runs"_s).toArray();
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (runs.at(i).toObject().value(u"id"_s).toString() == run)
            return i;
    }
    return -1;
}

QString FakeBoardsArea::nextAgentId()
{
    // Far from FakeAgentsArea's own numbering, so the two never hand out one id twice.
    return u"agt-"_s + serialHex(0xb00000000000 + ++m_serial);
}

// Boards, cards, runs and agents draw on the same serial, so the numbers of the runs are not
// consecutive.
QString FakeBoardsArea::nextRunId()
{
    return u"trn-"_s + serialHex(++m_serial);
}

FakeResponse FakeBoardsArea::list()
{
    // This comes before the forced answer, so agents get their routes even while the list itself
    // is made to fail.
    routeAgents();
    if (auto forcedAnswer = forced(Route::list))
        return *forcedAnswer;
    QMutexLocker guard(&m_lock);
    QJsonArray boards;
    for (const QString &id : orderedIds())
        boards.append(m_boards[id]);
    return boardsAnswer(QJsonObject { { u"boards"_s, boards } });
}

FakeResponse FakeBoardsArea::create(const RecordedRequest &request)
{
    if (auto forcedAnswer = forced(Route::create))
        return *forcedAnswer;
    const QJsonValue name = boardsBody(request).value(u"name"_s);
    // An empty name is a string and passes; only a missing one or another type is refused.
    if (!name.isString())
        return boardsBadRequest();
    {
        // The block ends before addBoard and board are called, because both take the lock
        // themselves.
        QMutexLocker guard(&m_lock);
        if (m_boards.size() >= boardLimit)
            return FakeResponse::error(409, u"board_count_limit"_s);
    }
    const QString id = addBoard(name.toString());
    return boardsAnswer(QJsonObject { { u"board"_s, *board(id) } });
}

FakeResponse FakeBoardsArea::boardRoute(const RecordedRequest &request)
{
    routeAgents();
    // What follows the slash is split into an id and at most one further part: "brd-1/layout"
    // gives "brd-1" and "layout".
    const QStringList parts = request.path.mid(kBoardsPath.size() + 1).split(u'/');
    // Has to come before the id is read, or "order" would be taken for a board. With another
    // method it is indeed read as a board id.
    if (parts.size() == 1 && parts.first() == u"order"_s && request.method == "PUT")
        return order(request);
    const QString id = parts.first();
    const QString sub = parts.size() == 2 ? parts.at(1) : QString();
    if (id.isEmpty() || parts.size() > 2)
        return FakeResponse::notFound();
    if (parts.size() == 1 && request.method == "PATCH")
        return rename(id, request);
    if (parts.size() == 1 && request.method == "DELETE")
        return remove(id);
    if (sub == u"layout"_s && request.method == "PATCH")
        return saveLayout(id, request);
    if (sub == u"edges"_s && request.method == "PUT")
        return saveEdges(id, request);
    if (sub == u"tasks"_s && request.method == "GET")
        return listing(id);
    if (sub == u"teams"_s && request.method == "POST")
        return addTeam(id, request);
    if (sub == u"team"_s && request.method == "POST")
        return saveAsTeam(id, request);
    // Reached for a wrong method and also for an unknown second part, so both answer 405; runRoute
    // answers 404 to an unknown action that is posted.
    return FakeResponse::error(405, u"method_not_allowed"_s);
}

FakeResponse FakeBoardsArea::rename(const QString &id, const RecordedRequest &request)
{
    if (auto forcedAnswer = forced(Route::rename))
        return *forcedAnswer;
    const QJsonValue name = boardsBody(request).value(u"name"_s);
    QMutexLocker guard(&m_lock);
    const auto found = m_boards.find(id);
    // The board is looked for before the name is checked, so a bad name for an unknown board
    // answers 404 and not 400.
    if (found == m_boards.end())
        return boardMissing();
    if (!name.isString())
        return boardsBadRequest();
    found->insert(u"name"_s, name);
    return boardsAnswer(QJsonObject { { u"board"_s, *found } });
}

FakeResponse FakeBoardsArea::saveLayout(const QString &id, const RecordedRequest &request)
{
    if (auto forcedAnswer = forced(Route::layout))
        return *forcedAnswer;
    const QJsonObject body = boardsBody(request);
    QMutexLocker guard(&m_lock);
    const auto found = m_boards.find(id);
    if (found == m_boards.end())
        return boardMissing();
    if (!body.value(u"layout"_s).isObject())
        return FakeResponse::error(400, u"board_layout_invalid"_s);
    if (!body.value(u"layoutVersion"_s).isDouble())
        return boardsBadRequest();
    // A save must name the version it was based on. With 3 stored, a save that says 3 goes through
    // and makes it 4, and a second one that still says 3 gets the 409. A number that is not whole
    // reads as -1, which does not match a version counted up from its default.
    if (body.value(u"layoutVersion"_s).toInteger(-1) != found->value(u"layoutVersion"_s).toInteger())
        return FakeResponse::error(409, u"board_layout_conflict"_s);
    found->insert(u"layout"_s, body.value(u"layout"_s));
    // Renaming does not bump this number, so a rename by one client does not make another's layout
    // save conflict.
    bumpBoardMember(*found, u"layoutVersion"_s);
    return boardsAnswer(QJsonObject { { u"board"_s, *found } });
}

FakeResponse FakeBoardsArea::order(const RecordedRequest &request)
{
    if (auto forcedAnswer = forced(Route::order))
        return *forcedAnswer;
    const QJsonValue wanted = boardsBody(request).value(u"boards"_s);
    QMutexLocker guard(&m_lock);
    QList<QString> ids;
    // Entries that are not strings become empty ones and stay in the list, so the comparison below
    // sees them instead of passing over them.
    for (const QJsonValue &id : wanted.toArray())
        ids.append(id.toString());
    // A sorted copy serves the comparison, while `ids` keeps the order asked for. For boards a and
    // b, the lists [a], [a, a] and [a, b, c] all fail, and no position has changed by then.
    QList<QString> sortedWanted = ids;
    std::sort(sortedWanted.begin(), sortedWanted.end());
    // Keys of a QMap come sorted, so equal lists mean each board named exactly once.
    if (!wanted.isArray() || sortedWanted != m_boards.keys())
        return FakeResponse::error(400, u"board_order_invalid"_s);
    QJsonArray boards;
    // Positions become 0, 1, 2 and so on without gaps. The names were checked under this same
    // lock, so the lookup cannot create a board.
    for (qsizetype position = 0; position < ids.size(); ++position) {
        QJsonObject &board = m_boards[ids.at(position)];
        board.insert(u"position"_s, position);
        boards.append(board);
    }
    return boardsAnswer(QJsonObject { { u"boards"_s, boards } });
}

FakeResponse FakeBoardsArea::remove(const QString &id)
{
    if (auto forcedAnswer = forced(Route::remove))
        return *forcedAnswer;
    // Taken before the board goes and before the lock is held; the reply and the updates below
    // both rest on it.
    const BoardAgentsSnapshot snapshot = boardAgentsNow(m_fake);
    {
        QMutexLocker guard(&m_lock);
        // The board's runs, cards and lines are part of its object and go with it.
        if (!m_boards.remove(id))
            return boardMissing();
    }
    const QJsonArray onBoard = snapshot.on(id);
    // The agents stay; they are only taken off the board that went.
    FakeAgentsArea &agents = m_fake.area<FakeAgentsArea>();
    for (const QJsonValue &agentId : onBoard) {
        // Only the "board" member is dropped; the agent's state and the rest of its record are
        // kept as they were in the snapshot.
        QJsonObject agent = snapshot.agents.value(agentId.toString());
        agent.remove(u"board"_s);
        agents.putAgent(agent);
    }
    return boardsAnswer(QJsonObject { { u"agents"_s, onBoard } });
}

// May be set before the board exists, but `listing` gives it out only for a stored board.
void FakeBoardsArea::setListing(const QString &board, QJsonObject listing)
{
    QMutexLocker locked(&m_lock);
    m_listings.insert(board, std::move(listing));
}

void FakeBoardsArea::setListingDeployed(bool deployed)
{
    QMutexLocker locked(&m_lock);
    m_listingDeployed = deployed;
}

FakeResponse FakeBoardsArea::listing(const QString &id)
{
    if (auto forcedAnswer = forced(Route::tasks))
        return *forcedAnswer;
    QMutexLocker locked(&m_lock);
    // Comes before the board is looked for, so while this is off even an unknown board gets
    // "not_deployed". A client can tell the two 404 answers apart by their code.
    if (!m_listingDeployed)
        return FakeResponse::error(404, u"not_deployed"_s);
    if (!m_boards.contains(id))
        return FakeResponse::error(404, u"board_not_found"_s);
    // A board without a listing of its own answers with two empty lists, not with an error.
    const QJsonObject body = m_listings.value(id,
        QJsonObject { { u"tasks"_s, QJsonArray() }, { u"waiting"_s, QJsonArray() } });
    return FakeResponse::ok(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

FakeResponse FakeBoardsArea::saveEdges(const QString &id, const RecordedRequest &request)
{
    if (auto forcedAnswer = forced(Route::edges))
        return *forcedAnswer;
    const QJsonObject body = boardsBody(request);
    // Fetched before the lock, because it asks FakeAgentsArea.
    const BoardAgentsSnapshot snapshot = boardAgentsNow(m_fake);
    QMutexLocker guard(&m_lock);
    const auto found = m_boards.find(id);
    if (found == m_boards.end())
        return boardMissing();
    if (!body.value(u"edges"_s).isArray() || !body.value(u"edgesVersion"_s).isDouble())
        return boardsBadRequest();
    const QJsonArray edges = body.value(u"edges"_s).toArray();
    if (edges.size() > lineLimit)
        return FakeResponse::error(400, u"board_edges_invalid"_s);
    // Only remembered while the loop runs, so a malformed line further down still wins with
    // "board_edges_invalid" over an agent that is elsewhere.
    bool elsewhere = false;
    for (const QJsonValue &edge : edges) {
        const QJsonValue from = edge.toObject().value(u"from"_s);
        const QJsonValue to = edge.toObject().value(u"to"_s);
        // Both ends must be strings and must differ, so a line from an agent to itself is refused.
        if (!edge.isObject() || !from.isString() || !to.isString() || from == to)
            return FakeResponse::error(400, u"board_edges_invalid"_s);
        // An end that FakeAgentsArea does not know is let through. A known agent must be on this
        // very board, and one that is on no board counts as elsewhere too.
        for (const QString &end : { from.toString(), to.toString() }) {
            if (snapshot.agents.contains(end) && snapshot.boardOf(end) != id)
                elsewhere = true;
        }
    }
    if (elsewhere)
        return FakeResponse::error(400, u"board_edge_agent_elsewhere"_s);
    // Checked last, so lines that could not be stored anyway answer 400 even when the version is
    // out of date as well.
    if (body.value(u"edgesVersion"_s).toInteger(-1) != found->value(u"edgesVersion"_s).toInteger())
        return FakeResponse::error(409, u"board_edges_conflict"_s);
    found->insert(u"edges"_s, edges);
    bumpBoardMember(*found, u"edgesVersion"_s);
    return boardsAnswer(QJsonObject { { u"board"_s, *found } });
}

FakeResponse FakeBoardsArea::agentBoard(const QString &agentId, const RecordedRequest &request)
{
    if (auto forcedAnswer = forced(Route::agentBoard))
        return *forcedAnswer;
    const QJsonObject body = boardsBody(request);
    const QJsonValue wanted = body.value(u"board"_s);
    // The member has to be there: null takes the agent off its board, while a body without "board"
    // is refused, so that leaving it out cannot remove an agent by accident.
    if (!body.contains(u"board"_s) || !(wanted.isString() || wanted.isNull()))
        return boardsBadRequest();
    // `board` takes the lock itself and is called without it. An unknown board is reported before
    // an unknown agent.
    if (wanted.isString() && !board(wanted.toString()))
        return boardMissing();
    FakeAgentsArea &agents = m_fake.area<FakeAgentsArea>();
    std::optional<QJsonObject> agent = agents.agent(agentId);
    if (!agent)
        return FakeResponse::notFound();
    if (wanted.isString())
        agent->insert(u"board"_s, wanted);
    else
        agent->remove(u"board"_s);
    // Only the agent's record changes. The cards, lines and runs of the old and the new board stay
    // as they are, and so do their versions.
    agents.putAgent(*agent);
    return boardsAnswer(QJsonObject { { u"agent"_s, *agent } });
}

FakeResponse FakeBoardsArea::addTeam(const QString &id, const RecordedRequest &request)
{
    if (auto forcedAnswer = forced(Route::addTeam))
        return *forcedAnswer;
    const QJsonObject body = boardsBody(request);
    // Asked here so that an unknown board wins over a bad body, and again under the lock further
    // down, since the board may be removed in between.
    if (!board(id))
        return boardMissing();
    const QJsonValue teamId = body.value(u"team"_s);
    const QJsonArray nodes = body.value(u"nodes"_s).toArray();
    if (!teamId.isString() || nodes.isEmpty())
        return boardsBadRequest();
    const std::optional<FakeTeamsArea::Versioned> team = m_fake.area<FakeTeamsArea>().team(teamId.toString());
    if (!team)
        return FakeResponse::error(404, u"team_not_found"_s);
    // The whole request is checked before anything is made, so one bad row leaves no half of a
    // team on the board.
    for (const QJsonValue &node : nodes) {
        const QJsonObject row = node.toObject();
        const QString placement = row.value(u"placement"_s).toString();
        if (!row.value(u"name"_s).isString() || (placement != u"cloud"_s && placement != u"mac"_s)
            || teamNodeByKey(team->document, row.value(u"key"_s).toString()).isEmpty())
            return boardsBadRequest();
    }

    const QJsonObject at = body.value(u"at"_s).toObject();
    QList<QJsonObject> made;
    QJsonObject replyBoard;
    QJsonObject run;
    {
        QMutexLocker guard(&m_lock);
        const auto found = m_boards.find(id);
        if (found == m_boards.end())
            return boardMissing();
        QJsonObject layout = found->value(u"layout"_s).toObject();
        QJsonArray cards = layout.value(u"cards"_s).toArray();
        // Leads from a node's key in the team to the agent made for it; the lines and the lead are
        // translated through it below.
        QMap<QString, QString> agentOfKey;
        QJsonArray agentIds;
        QJsonArray members;
        QStringList macAgents;
        for (const QJsonValue &node : nodes) {
            const QJsonObject row = node.toObject();
            const QString key = row.value(u"key"_s).toString();
            const QJsonObject teamNode = teamNodeByKey(team->document, key);
            const QString agentId = nextAgentId();
            const QString placement = row.value(u"placement"_s).toString();
            made.append(memberAgent(agentId, row.value(u"name"_s).toString(),
                teamNode.value(u"profile"_s).toString(), placement, id));
            agentOfKey.insert(key, agentId);
            agentIds.append(agentId);
            members.append(QJsonObject { { u"node"_s, key }, { u"agent"_s, agentId } });
            if (placement == u"mac"_s)
                macAgents.append(agentId);
            // Works from the whole team's layout even when the request names only some of its
            // nodes, so a member gets the same place whoever comes along.
            const auto [x, y] = boardPlaceOf(team->document, teamNode, at);
            cards.append(QJsonObject {
                { u"id"_s, QString(u"00000000-0000-4000-8000-"_s + serialHex(++m_serial)) },
                { u"kind"_s, u"agent"_s },
                { u"agent"_s, agentId },
                { u"x"_s, x },
                { u"y"_s, y },
                { u"w"_s, BoardCard::size.w },
                { u"h"_s, BoardCard::size.h },
            });
        }
        layout.insert(u"cards"_s, cards);
        found->insert(u"layout"_s, layout);
        // Counts as one change however many cards were added. A client that was editing the layout
        // has to read the board again before its save is accepted.
        bumpBoardMember(*found, u"layoutVersion"_s);

        QJsonArray edges = found->value(u"edges"_s).toArray();
        const qsizetype before = edges.size();
        for (const QJsonValue &line : team->document.value(u"edges"_s).toArray()) {
            QJsonObject edge = line.toObject();
            const QString from = agentOfKey.value(edge.value(u"from"_s).toString());
            const QString to = agentOfKey.value(edge.value(u"to"_s).toString());
            // A line is kept only when both of its ends were asked for. With lines a to b and b to
            // c and only a and b requested, just the first one is added.
            if (from.isEmpty() || to.isEmpty())
                continue;
            edge.insert(u"from"_s, from);
            edge.insert(u"to"_s, to);
            edges.append(edge);
        }
        // The lines' version moves only when a line was added, so a team without lines leaves a
        // client's pending save of the lines valid.
        if (edges.size() != before) {
            found->insert(u"edges"_s, edges);
            bumpBoardMember(*found, u"edgesVersion"_s);
        }

        run = QJsonObject {
            { u"id"_s, nextRunId() },
            { u"team"_s, teamId },
            { u"board"_s, id },
            { u"name"_s, team->document.value(u"name"_s).toString() },
            { u"agents"_s, agentIds },
            { u"startedAt"_s, m_now },
            { u"members"_s, members },
            { u"pending"_s, QJsonObject { { u"add"_s, QJsonArray() }, { u"remove"_s, QJsonArray() } } },
        };
        // The request names the lead by its node key, but the run stores the agent's id. A key
        // that was not requested gives an empty string, and the run then has no lead.
        const QString lead = agentOfKey.value(body.value(u"lead"_s).toString());
        if (!lead.isEmpty())
            run.insert(u"lead"_s, lead);
        // Named only when two or more members run on a Mac. The lead is taken if it is one of
        // them, otherwise the first in the order of the request: with a lead in the cloud and b
        // and c on Macs, it is b.
        if (macAgents.size() >= 2)
            run.insert(u"folderWriter"_s, macAgents.contains(lead) ? lead : macAgents.first());
        QJsonArray runs = found->value(u"runs"_s).toArray();
        runs.append(run);
        found->insert(u"runs"_s, runs);
        // Copied after the run went in and while the lock is held, so the reply shows the cards,
        // the lines, the run and both versions as of one moment.
        replyBoard = *found;
    }

    FakeAgentsArea &agents = m_fake.area<FakeAgentsArea>();
    QJsonArray agentsReply;
    // The agents are handed over only now that the lock is released. The reply holds the records
    // as they were made, still "starting", whatever comeUp does to the stored ones.
    for (const QJsonObject &agent : std::as_const(made)) {
        agents.putAgent(agent);
        routeAgent(agent.value(u"id"_s).toString());
        // A member starts as a single started agent does, and comes up the same way.
        agents.comeUp(agent.value(u"id"_s).toString());
        agentsReply.append(agent);
    }
    return boardsAnswer(
        QJsonObject { { u"agents"_s, agentsReply }, { u"board"_s, replyBoard }, { u"run"_s, run } });
}

FakeResponse FakeBoardsArea::saveAsTeam(const QString &id, const RecordedRequest &request)
{
    if (auto forcedAnswer = forced(Route::saveAsTeam))
        return *forcedAnswer;
    const QJsonObject body = boardsBody(request);
    // A copy from which the cards and lines are taken below, without holding the lock.
    const std::optional<QJsonObject> stored = board(id);
    if (!stored)
        return boardMissing();
    // One lowercase letter followed by up to 39 lowercase letters, digits or hyphens, so an id has
    // at most 40 characters.
    static const QRegularExpression teamIdPattern(u"^[a-z][a-z0-9-]{0,39}$"_s);
    const QString teamId = body.value(u"id"_s).toString();
    if (!teamIdPattern.match(teamId).hasMatch() || !body.value(u"name"_s).isString())
        return boardsBadRequest();
    const BoardAgentsSnapshot snapshot = boardAgentsNow(m_fake);
    QStringList chosen;
    for (const QJsonValue &agent : body.value(u"agents"_s).toArray()) {
        // One agent that is unknown, on another board or named twice refuses the whole request;
        // none is quietly left out.
        if (!agent.isString() || snapshot.boardOf(agent.toString()) != id || chosen.contains(agent.toString()))
            return FakeResponse::error(400, u"team_invalid"_s);
        chosen.append(agent.toString());
    }
    const QString lead = body.value(u"lead"_s).toString();
    // The lead has to be one of the chosen agents, so a request without a lead is refused as well.
    if (chosen.isEmpty() || chosen.size() > 24 || !chosen.contains(lead))
        return FakeResponse::error(400, u"team_invalid"_s);
    FakeTeamsArea &teams = m_fake.area<FakeTeamsArea>();
    // An id already in use is reported before the limit, and saving does not overwrite the team
    // that has it.
    if (teams.team(teamId))
        return FakeResponse::error(409, u"team_conflict"_s);
    if (teams.ids().size() >= FakeTeamsArea::countLimit)
        return FakeResponse::error(409, u"team_count_limit"_s);

    // Each agent becomes a member keyed by its own id, where its card is.
    QMap<QString, QJsonObject> cardOf;
    for (const QJsonValue &card : stored->value(u"layout"_s).toObject().value(u"cards"_s).toArray())
        cardOf.insert(card.toObject().value(u"agent"_s).toString(), card.toObject());
    QJsonArray nodes;
    QJsonArray members;
    // An agent without a card on the board gets the place 0, 0, and one without a name is called
    // by its id.
    for (const QString &agentId : std::as_const(chosen)) {
        const QJsonObject agent = snapshot.agents.value(agentId);
        QJsonObject node {
            { u"key"_s, agentId },
            { u"profile"_s, agent.value(u"profile"_s).toObject().value(u"id"_s).toString() },
            { u"name"_s, agent.value(u"name"_s).toString(agentId) },
            { u"x"_s, cardOf.value(agentId).value(u"x"_s).toDouble() },
            { u"y"_s, cardOf.value(agentId).value(u"y"_s).toDouble() },
        };
        if (agentId == lead)
            node.insert(u"lead"_s, true);
        nodes.append(node);
        members.append(QJsonObject { { u"node"_s, agentId }, { u"agent"_s, agentId } });
    }
    QJsonArray edges;
    // The nodes are keyed by agent id, so the board's lines fit the team without translation,
    // unlike in addTeam. Lines that lead to an agent that was not chosen are dropped.
    for (const QJsonValue &edge : stored->value(u"edges"_s).toArray()) {
        if (chosen.contains(edge.toObject().value(u"from"_s).toString())
            && chosen.contains(edge.toObject().value(u"to"_s).toString()))
            edges.append(edge);
    }

    QJsonObject reply;
    QJsonObject team;
    {
        QMutexLocker guard(&m_lock);
        // Looked up again because the lock was not held since the copy was taken; a board removed
        // meanwhile answers 404 and no team is stored.
        const auto found = m_boards.find(id);
        if (found == m_boards.end())
            return boardMissing();
        team = QJsonObject {
            { u"schema"_s, 1 },
            { u"id"_s, teamId },
            { u"name"_s, body.value(u"name"_s) },
            { u"nodes"_s, nodes },
            { u"edges"_s, edges },
            { u"savedFrom"_s, QJsonObject { { u"board"_s, id }, { u"at"_s, m_now } } },
        };
        if (body.value(u"brief"_s).isString())
            team.insert(u"brief"_s, body.value(u"brief"_s));
        reply.insert(u"team"_s, team);
        // The new run lists each agent as the member for the node with its own id. The agents and
        // the board's layout and line versions are not changed.
        if (m_saveAsTeamLinks) {
            const QJsonObject run {
                { u"id"_s, nextRunId() },
                { u"team"_s, teamId },
                { u"board"_s, id },
                { u"name"_s, body.value(u"name"_s) },
                { u"agents"_s, QJsonArray::fromStringList(chosen) },
                { u"startedAt"_s, m_now },
                { u"lead"_s, lead },
                { u"members"_s, members },
                { u"pending"_s, QJsonObject { { u"add"_s, QJsonArray() }, { u"remove"_s, QJsonArray() } } },
            };
            QJsonArray runs = found->value(u"runs"_s).toArray();
            runs.append(run);
            found->insert(u"runs"_s, runs);
            reply.insert(u"run"_s, run);
        }
    }
    // Stored only after the block above has succeeded, with the lock released, and as version 1 of
    // the team.
    teams.putTeam(team, 1);
    return boardsAnswer(reply);
}

FakeResponse FakeBoardsArea::runRoute(const RecordedRequest &request)
{
    routeAgents();
    // This path constant already ends in a slash, so nothing is added to its size: "trn-1/stop" is
    // left, which gives the id and the action.
    const QStringList parts = request.path.mid(kTeamRunsPath.size()).split(u'/');
    const QString id = parts.first();
    if (id.isEmpty() || parts.size() > 2)
        return FakeResponse::notFound();
    if (parts.size() == 1)
        return request.method == "PATCH" ? updateRun(id, request) : FakeResponse::error(405, u"method_not_allowed"_s);
    if (request.method != "POST")
        return FakeResponse::error(405, u"method_not_allowed"_s);
    const QString action = parts.at(1);
    if (action == u"release"_s)
        return releaseRun(id, request);
    // Stop, end and remove share settleRun. The route passed in picks the forced answer as well as
    // what happens to the agents.
    if (action == u"stop"_s)
        return settleRun(id, Route::stopRun);
    if (action == u"end"_s)
        return settleRun(id, Route::endRun);
    if (action == u"remove"_s)
        return settleRun(id, Route::removeRun);
    if (action == u"members"_s)
        return addRunMember(id, request);
    return FakeResponse::notFound();
}

FakeResponse FakeBoardsArea::updateRun(const QString &id, const RecordedRequest &request)
{
    if (auto forcedAnswer = forced(Route::updateRun))
        return *forcedAnswer;
    const QJsonObject body = boardsBody(request);
    QMutexLocker guard(&m_lock);
    const QString boardId = boardOfRun(id);
    if (boardId.isEmpty())
        return FakeResponse::notFound();
    const bool renames = body.contains(u"name"_s);
    const bool unlinks = body.contains(u"team"_s);
    // At least one of the two changes must be asked for. A name must be a non-empty string, and
    // "team" may only be null: a run can be cut loose from its team here, but not tied to another.
    if ((!renames && !unlinks) || (renames && body.value(u"name"_s).toString().isEmpty())
        || (unlinks && !body.value(u"team"_s).isNull()))
        return boardsBadRequest();
    QJsonObject &stored = m_boards[boardId];
    QJsonArray runs = stored.value(u"runs"_s).toArray();
    const qsizetype index = runIndex(boardId, id);
    QJsonObject run = runs.at(index).toObject();
    if (renames)
        run.insert(u"name"_s, body.value(u"name"_s));
    if (unlinks)
        run.remove(u"team"_s);
    // `runs` is a copy of the stored list, so it takes both the replacement here and the insert
    // below for the change to last.
    runs.replace(index, run);
    stored.insert(u"runs"_s, runs);
    return boardsAnswer(QJsonObject { { u"run"_s, run } });
}

FakeResponse FakeBoardsArea::releaseRun(const QString &id, const RecordedRequest &request)
{
    if (auto forcedAnswer = forced(Route::releaseRun))
        return *forcedAnswer;
    const QJsonObject body = boardsBody(request);
    // Leaving "agents" out means the whole run, so a value of the wrong type is refused and not
    // read as absent.
    if (body.contains(u"agents"_s) && !body.value(u"agents"_s).isArray())
        return boardsBadRequest();
    QSet<QString> released;
    // Stays null when the last agent leaves, which tells the client that the run is gone.
    QJsonValue replyRun = QJsonValue::Null;
    {
        QMutexLocker guard(&m_lock);
        const QString boardId = boardOfRun(id);
        if (boardId.isEmpty())
            return FakeResponse::notFound();
        QJsonObject &stored = m_boards[boardId];
        QJsonArray runs = stored.value(u"runs"_s).toArray();
        const qsizetype index = runIndex(boardId, id);
        const QJsonObject run = runs.at(index).toObject();
        const QStringList inRun = runAgentIds(run);
        // Agents that are not in the run are passed over without an error. An empty list releases
        // nobody, unlike a missing one, which releases everybody.
        if (body.contains(u"agents"_s)) {
            for (const QJsonValue &agent : body.value(u"agents"_s).toArray()) {
                if (inRun.contains(agent.toString()))
                    released.insert(agent.toString());
            }
        } else {
            released = QSet<QString>(inRun.begin(), inRun.end());
        }
        const QJsonObject left = runWithout(run, released);
        // A run without agents is not kept. From a run of a and b, releasing a leaves a run with
        // b, and releasing b after that removes it.
        if (left.value(u"agents"_s).toArray().isEmpty()) {
            runs.removeAt(index);
        } else {
            runs.replace(index, left);
            replyRun = left;
        }
        stored.insert(u"runs"_s, runs);
    }
    FakeAgentsArea &agents = m_fake.area<FakeAgentsArea>();
    // Released agents leave the board but keep their state, so they go on as single agents. Their
    // cards and lines remain in the stored board.
    for (const QString &agentId : std::as_const(released)) {
        if (std::optional<QJsonObject> agent = agents.agent(agentId)) {
            agent->remove(u"board"_s);
            agents.putAgent(*agent);
        }
    }
    return boardsAnswer(QJsonObject { { u"run"_s, replyRun } });
}

FakeResponse FakeBoardsArea::settleRun(const QString &id, Route route)
{
    if (auto forcedAnswer = forced(route))
        return *forcedAnswer;
    QJsonArray results;
    QStringList settled;
    QJsonObject replyBoard;
    {
        QMutexLocker guard(&m_lock);
        const QString boardId = boardOfRun(id);
        if (boardId.isEmpty())
            return FakeResponse::notFound();
        QJsonObject &stored = m_boards[boardId];
        const qsizetype index = runIndex(boardId, id);
        // Each agent gets its own result and one failure does not hold up the others. If b of a
        // and b is set to fail, the reply says ok for a and carries the code for b, and only a is
        // changed further down.
        for (const QString &agent : runAgentIds(stored.value(u"runs"_s).toArray().at(index).toObject())) {
            QJsonObject result { { u"agent"_s, agent }, { u"ok"_s, !m_failingAgents.contains(agent) } };
            if (m_failingAgents.contains(agent))
                result.insert(u"code"_s, m_failingAgents.value(agent));
            else
                settled.append(agent);
            results.append(result);
        }
        // The run goes even when some of its agents failed; those keep their state and their place
        // on the board. Stopping or ending leaves the run where it is.
        if (route == Route::removeRun) {
            QJsonArray runs = stored.value(u"runs"_s).toArray();
            runs.removeAt(index);
            stored.insert(u"runs"_s, runs);
            replyBoard = stored;
        }
    }
    // Stopped agents sleep; ended and removed ones are terminated, and removed ones leave the board.
    const QString state = route == Route::stopRun ? u"suspended"_s : u"terminated"_s;
    FakeAgentsArea &agents = m_fake.area<FakeAgentsArea>();
    for (const QString &agentId : std::as_const(settled)) {
        // An agent in the run that FakeAgentsArea does not know is skipped here, although its
        // result above says ok.
        if (std::optional<QJsonObject> agent = agents.agent(agentId)) {
            agent->insert(u"state"_s, state);
            if (route == Route::removeRun)
                agent->remove(u"board"_s);
            agents.putAgent(*agent);
        }
    }
    QJsonObject reply { { u"results"_s, results } };
    if (route == Route::removeRun)
        reply.insert(u"board"_s, replyBoard);
    return boardsAnswer(reply);
}

FakeResponse FakeBoardsArea::addRunMember(const QString &id, const RecordedRequest &request)
{
    if (auto forcedAnswer = forced(Route::addRunMember))
        return *forcedAnswer;
    const QJsonObject body = boardsBody(request);
    const QString node = body.value(u"node"_s).toString();
    const QString placement = body.value(u"placement"_s).toString();
    if (node.isEmpty() || (placement != u"cloud"_s && placement != u"mac"_s)
        || (body.contains(u"name"_s) && !body.value(u"name"_s).isString()))
        return boardsBadRequest();
    // `run` takes the lock itself. The copy serves to find the team; the run is looked up afresh
    // under the lock below before it is changed.
    const std::optional<QJsonObject> before = run(id);
    if (!before)
        return FakeResponse::notFound();
    QJsonObject teamNode;
    // A run cut loose from its team, or one whose team is gone, leaves the node empty. The member
    // can still be added, but with an empty profile.
    if (std::optional<FakeTeamsArea::Versioned> team
        = m_fake.area<FakeTeamsArea>().team(before->value(u"team"_s).toString()))
        teamNode = teamNodeByKey(team->document, node);

    QJsonObject agent;
    QJsonObject replyRun;
    QJsonObject replyBoard;
    {
        QMutexLocker guard(&m_lock);
        const QString boardId = boardOfRun(id);
        if (boardId.isEmpty())
            return FakeResponse::notFound();
        QJsonObject &stored = m_boards[boardId];
        QJsonArray runs = stored.value(u"runs"_s).toArray();
        const qsizetype index = runIndex(boardId, id);
        replyRun = runs.at(index).toObject();
        QJsonObject pending = replyRun.value(u"pending"_s).toObject();
        QJsonArray waiting = pending.value(u"add"_s).toArray();
        // Only a node that the run lists as waiting can be added, and it is taken off the list
        // below, so sending the same request twice answers 400 the second time.
        if (!waiting.contains(node))
            return boardsBadRequest();
        const QString agentId = nextAgentId();
        // The name comes from the request, else from the team's node, else it is the node's key.
        const QString name = body.value(u"name"_s).toString(teamNode.value(u"name"_s).toString(node));
        agent = memberAgent(agentId, name, teamNode.value(u"profile"_s).toString(), placement, boardId);
        pending.insert(u"add"_s, withoutString(waiting, { node }));
        replyRun.insert(u"pending"_s, pending);
        QJsonArray runAgents = replyRun.value(u"agents"_s).toArray();
        runAgents.append(agentId);
        replyRun.insert(u"agents"_s, runAgents);
        QJsonArray members = replyRun.value(u"members"_s).toArray();
        members.append(QJsonObject { { u"node"_s, node }, { u"agent"_s, agentId } });
        replyRun.insert(u"members"_s, members);
        runs.replace(index, replyRun);
        // Only the run changes: no card is placed and neither version moves, unlike in addTeam.
        stored.insert(u"runs"_s, runs);
        replyBoard = stored;
    }
    // The agent must be stored before comeUp is called for it, and that has to wait until m_lock
    // is released.
    m_fake.area<FakeAgentsArea>().putAgent(agent);
    routeAgent(agent.value(u"id"_s).toString());
    m_fake.area<FakeAgentsArea>().comeUp(agent.value(u"id"_s).toString());
    return boardsAnswer(QJsonObject { { u"agent"_s, agent }, { u"run"_s, replyRun }, { u"board"_s, replyBoard } });
}

} // namespace quenby::test
