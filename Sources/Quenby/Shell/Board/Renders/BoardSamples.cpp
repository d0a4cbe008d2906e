/*
 * Supplies the fixed sample data that board scenes are drawn from and puts it into the models that
 * show it. Sample agents, boards, profiles and a computer refer to each other by id strings, so a
 * changed id has to be changed wherever it is repeated. Conversations are built as raw protocol
 * lines by small helpers that share one event envelope. The seeding functions then build a
 * platform model, lay agents out as cards on a board model, load conversation stores by agent id
 * and fill a shell's board list. A platform comes first, because the board and the stores are
 * seeded against it, and boards come before the shell, whose list takes up the layouts of models
 * already seeded.
 */
#include "BoardSamples.h"

#include "Board/BoardCard.h"
#include "Board/BoardLayout.h"
#include "Board/BoardsSupport.h"
#include "Board/CanvasView.h"
#include "Conversation/OrderedJSONWriter.h"
#include "Placement/MoveCapability.h"
#include "Placement/PlatformAgentMove.h"
#include "Placement/PlatformPlacement.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardStorage.h"
#include "Shell/Board/BoardWrites.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/LocationSamples.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/ThisMac/Renders/ThisMacSamples.h"
#include "Support/Clock.h"

#include <QUuid>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::BoardSamples {

namespace {

// The stamp of every sample event unless its line gives another.
constexpr QStringView boardStamp = u"2026-10-14T12:00:00.000Z";

// Fills the fields the sample agents have in common, so that each sample states just what sets it
// apart. `state` is the platform's raw word as a null-terminated UTF-16 string, and no `board`
// means that the agent stands on no board.
PlatformAgent boardAgent(QString id, QString name, QString profileID, QString runtimeType, const char16_t *state,
    PlatformPlacement placement, std::optional<QString> board)
{
    PlatformAgent agent;
    agent.id = std::move(id);
    agent.name = std::move(name);
    agent.profileID = std::move(profileID);
    agent.runtimeType = std::move(runtimeType);
    agent.runtimeVersion = u"latest"_s;
    agent.state = PlatformAgentState::fromRaw(QString::fromUtf16(state));
    // Counted from the samples' fixed time and not from the real clock, so an agent's age is two
    // minutes in each run when it is judged at `now()`.
    agent.updatedAt = now().addSecs(-120);
    agent.placement = std::move(placement);
    agent.board = std::move(board);
    return agent;
}

PlatformDocument boardProfile(const QString &id, const QString &name, const QString &runtimeType)
{
    PlatformDocument document = PlatformDocument::profile(id, name);
    document.setRuntimeType(runtimeType);
    return document;
}

// ---- Lines ----------------------------------------------------------------------------------
// Every line is written member by member: the protocol's readers and the kept texts both
// depend on the order of the keys, which a JSON object would sort.

QByteArray approvalObject()
{
    // The label is what a person reads, while the kind is the protocol's word for the choice. The
    // two differ on purpose: "Decline" goes out as `reject_once`.
    const auto option = [](const QString &id, const QString &label, const QString &kind) {
        return OrderedJSONWriter().string("id", id).string("label", label).string("kind", kind).finish();
    };
    return OrderedJSONWriter()
        .string("id", u"ap1"_s)
        .string("title", u"Run a command?"_s)
        .string("detail", u"git push origin pricing"_s)
        .array("options",
            { option(u"once"_s, u"Allow once"_s, u"allow_once"_s),
                option(u"always"_s, u"Always allow"_s, u"allow_always"_s),
                option(u"deny"_s, u"Decline"_s, u"reject_once"_s) })
        .finish();
}

// Builds the line that describes the stream as a whole, not one event. `last` is the number of the
// latest event the stream claims to have, and the caller must keep it in step with the lines that
// follow. With `asking` the pending approval is embedded as an object; without it the key is still
// written, as a JSON null.
QByteArray stateLine(const QString &runtime, const QString &turn, bool asking, qint64 last)
{
    const QByteArray agent = OrderedJSONWriter().string("id", u"x"_s).string("name", runtime).finish();
    const QByteArray state = OrderedJSONWriter()
                                 .integer("protocol", 1)
                                 .raw("agent", agent)
                                 .string("holder", u"chat"_s)
                                 .string("turn", turn)
                                 .raw("approval", asking ? approvalObject() : QByteArrayLiteral("null"))
                                 .array("commands", {})
                                 .integer("last", last)
                                 .finish();
    return OrderedJSONWriter().string("type", u"state"_s).raw("state", state).finish();
}

// An event line: the body's members follow "n" and "at" in the same object.
QByteArray event(qint64 n, const std::function<void(OrderedJSONWriter &)> &body, QStringView at = boardStamp)
{
    // The envelope is written first and the body is then called with the same writer, which is
    // what keeps "n" and "at" ahead of the body's members. The body runs before this function
    // returns, so the helpers' lambdas can capture their arguments by reference.
    OrderedJSONWriter writer;
    writer.integer("n", n).string("at", at.toString());
    body(writer);
    return OrderedJSONWriter().string("type", u"event"_s).raw("event", writer.finish()).finish();
}

QByteArray user(qint64 n, const QString &text)
{
    return event(n, [&](OrderedJSONWriter &w) { w.string("kind", u"user"_s).string("text", text); });
}

QByteArray message(qint64 n, const QString &text)
{
    return event(n, [&](OrderedJSONWriter &w) { w.string("kind", u"message"_s).string("text", text); });
}

// The one event helper that lets a caller choose the stamp, because a turn's length is the
// distance between its "started" and "ended" events.
QByteArray turn(qint64 n, const QString &state, QStringView at = boardStamp)
{
    return event(n, [&](OrderedJSONWriter &w) { w.string("kind", u"turn"_s).string("state", state); }, at);
}

// A tool call's line. Without a summary of its own the title is written twice, as "title" and as
// "summary", so the key is present either way.
QByteArray tool(qint64 n, const QString &id, const QString &kind, const QString &title, const QString &status,
    std::optional<QString> summary = std::nullopt)
{
    return event(n, [&](OrderedJSONWriter &w) {
        w.string("kind", u"tool"_s)
            .string("id", id)
            .string("tool", kind)
            .string("title", title)
            .string("status", status)
            .string("summary", summary.value_or(title));
    });
}

// Carries the same object, with the same id `ap1`, as a state line built with `asking`, so the
// event and the state speak of one question. Keep both on `approvalObject()`, or the ids could
// drift apart.
QByteArray approval(qint64 n)
{
    return event(n, [](OrderedJSONWriter &w) { w.string("kind", u"approval"_s).raw("approval", approvalObject()); });
}

// Writes a list of one model and names that model as the current one, so "current" refers to an
// entry that is in the list.
QByteArray models(const QString &id, const QString &name, const QString &description)
{
    const QByteArray model
        = OrderedJSONWriter().string("id", id).string("name", name).string("description", description).finish();
    return OrderedJSONWriter().string("type", u"models"_s).array("models", { model }).string("current", id).finish();
}

// Both numbers are plain counts, with no share worked out here: 84,000 of 200,000 stands for 42
// percent.
QByteArray usage(qint64 used, qint64 size)
{
    const QByteArray context = OrderedJSONWriter().integer("used", used).integer("size", size).finish();
    return OrderedJSONWriter().string("type", u"usage"_s).raw("context", context).finish();
}

QByteArray task(const QString &name, const QString &summary)
{
    const QByteArray made = OrderedJSONWriter().string("name", name).string("summary", summary).finish();
    return OrderedJSONWriter().string("type", u"task"_s).raw("task", made).finish();
}

// ---- Seeding ------------------------------------------------------------------------------

PlatformBoard sampleBoard(const QString &id)
{
    // A linear search that returns a copy, so the caller can change the layout without touching
    // the shared list.
    for (const PlatformBoard &board : boards()) {
        if (board.id == id)
            return board;
    }
    // An id outside the samples still gives a usable board: it keeps the id asked for, under a
    // plain name and with an empty layout.
    return PlatformBoard(id, u"Board"_s, 0, BoardLayout {}, 0);
}

// Gives the card at a position the same id in each run. The position plus one is padded to twelve
// decimal digits, so index 0 ends in 000000000001 and index 9 in 000000000010. Decimal digits are
// valid hexadecimal ones, so the text parses as a UUID.
QUuid cardID(qsizetype index)
{
    return QUuid::fromString(u"00000000-0000-4000-8000-%1"_s.arg(qlonglong(index + 1), 12, 10, QChar(u'0')));
}

// The platform's own clock when it has one, otherwise the real time in UTC. A scene with a fixed
// clock thus has its board received at that fixed time.
QDateTime readNow(const PlatformModel &platform)
{
    const std::shared_ptr<Clock> &clock = platform.services().clock;
    return clock ? clock->now() : QDateTime::currentDateTimeUtc();
}

} // namespace

const QDateTime &now()
{
    return PlatformSamples::now();
}

// This is 2026-10-14 12:00:00 UTC, the same instant as `boardStamp`. The "started" events carry
// that stamp by default, so a clock set to this time plus 90 seconds shows a turn that has run for
// 90 seconds. Change the two together.
const QDateTime &workingStarted()
{
    static const QDateTime started = QDateTime::fromSecsSinceEpoch(1'791'979'200, Qt::UTC);
    return started;
}

// The computer that the locally placed samples, `backend()` and `docs()`, name by id. Their
// placements repeat the id as text, so a change here has to be made there too.
const PlatformDevice &device()
{
    static const PlatformDevice made = [] {
        PlatformDevice computer;
        computer.id = u"dev-0123456789ab"_s;
        computer.name = PlatformSamples::personMacName.toString();
        computer.arch = u"arm64"_s;
        computer.online = true;
        computer.lastSeen = now();
        // Sixty-four hexadecimal digits, the length of a SHA-256 digest, so the value has the
        // right form although it belongs to no image.
        computer.imageDigest = u"sha256:"_s + QString(64, u'a');
        return computer;
    }();
    return made;
}

// The first board is the one `launchWeekAgents()` stand on, and `others()` fill the second and
// third. The fourth has no sample agent, so it can be left out of a list without leaving an agent
// on an unlisted board.
const QList<PlatformBoard> &boards()
{
    static const QList<PlatformBoard> made {
        PlatformBoard(u"brd-0000000000a1"_s, u"Launch week"_s, 0, BoardLayout {}, 3),
        PlatformBoard(u"brd-0000000000a2"_s, u"Weekly reports"_s, 1, BoardLayout {}, 0),
        PlatformBoard(u"brd-0000000000a3"_s, u"Docs refresh"_s, 2, BoardLayout {}, 0),
        PlatformBoard(u"brd-0000000000a4"_s, u"Release notes"_s, 3, BoardLayout {}, 0),
    };
    return made;
}

// The ids and runtime types match the `profileID` and `runtimeType` of the sample agents, so each
// agent finds its profile here. The changelog writer's profile has no agent among these samples.
const QList<PlatformDocument> &profiles()
{
    static const QList<PlatformDocument> made {
        boardProfile(u"backend-developer"_s, u"Backend Developer"_s, u"claude-code"_s),
        boardProfile(u"frontend-developer"_s, u"Frontend Developer"_s, u"codex"_s),
        boardProfile(u"reviewer"_s, u"Reviewer"_s, u"opencode"_s),
        boardProfile(u"docs-writer"_s, u"Docs writer"_s, u"claude-code"_s),
        boardProfile(u"data-analyst"_s, u"Data analyst"_s, u"codex"_s),
        boardProfile(u"changelog-writer"_s, u"Changelog writer"_s, u"claude-code"_s),
    };
    return made;
}

const PlatformAgent &frontend()
{
    static const PlatformAgent agent = boardAgent(u"agt-0000000000b1"_s, u"Frontend Developer"_s,
        u"frontend-developer"_s, u"codex"_s, u"running", PlatformPlacement::cloud(), u"brd-0000000000a1"_s);
    return agent;
}

const PlatformAgent &reviewer()
{
    static const PlatformAgent agent = boardAgent(u"agt-0000000000b2"_s, u"Reviewer"_s, u"reviewer"_s,
        u"opencode"_s, u"waiting-user", PlatformPlacement::cloud(), u"brd-0000000000a1"_s);
    return agent;
}

// The sample in the middle of a move: still placed on the local computer, with a running move to
// the cloud that has reached the step "fenced". The move is set after the common fields because
// `boardAgent` has no parameter for it.
const PlatformAgent &backend()
{
    static const PlatformAgent agent = [] {
        PlatformAgent made = boardAgent(u"agt-0000000000b3"_s, u"Backend Developer"_s, u"backend-developer"_s,
            u"claude-code"_s, u"running", PlatformPlacement::local(u"dev-0123456789ab"_s), u"brd-0000000000a1"_s);
        made.move = PlatformAgentMove { .id = u"mv-0000000000b3"_s,
            .to = PlatformPlacement::cloud(),
            .state = PlatformMove::State(u"running"_s),
            .step = PlatformMove::Step(u"fenced"_s) };
        return made;
    }();
    return agent;
}

const PlatformAgent &docs()
{
    static const PlatformAgent agent = boardAgent(u"agt-0000000000b4"_s, u"Docs writer"_s, u"docs-writer"_s,
        u"claude-code"_s, u"suspended", PlatformPlacement::local(u"dev-0123456789ab"_s), u"brd-0000000000a1"_s);
    return agent;
}

// The one sample agent with no board, for what has to be offered or listed outside any board.
const PlatformAgent &analyst()
{
    static const PlatformAgent agent = boardAgent(u"agt-0000000000b5"_s, u"Data analyst"_s, u"data-analyst"_s,
        u"codex"_s, u"idle", PlatformPlacement::cloud(), std::nullopt);
    return agent;
}

const QList<PlatformAgent> &others()
{
    static const QList<PlatformAgent> made {
        boardAgent(u"agt-0000000000c1"_s, u"Weekly numbers"_s, u"data-analyst"_s, u"codex"_s, u"suspended",
            PlatformPlacement::cloud(), u"brd-0000000000a2"_s),
        boardAgent(u"agt-0000000000c2"_s, u"Weekly digest"_s, u"docs-writer"_s, u"claude-code"_s, u"idle",
            PlatformPlacement::cloud(), u"brd-0000000000a2"_s),
        boardAgent(u"agt-0000000000c3"_s, u"Docs tidy"_s, u"docs-writer"_s, u"claude-code"_s, u"suspended",
            PlatformPlacement::cloud(), u"brd-0000000000a3"_s),
    };
    return made;
}

// The order decides the places: `seedBoard` gives the agent at index i the frame at index i, so
// this list puts the frontend and reviewer cards in the first row and the backend and docs cards
// in the second.
const QList<PlatformAgent> &launchWeekAgents()
{
    static const QList<PlatformAgent> made { frontend(), reviewer(), backend(), docs() };
    return made;
}

// Four card-sized places in a two by two grid. Steps are the card's size plus a gap, 60 between
// columns and 212 between rows, so the grid follows `BoardCard::size` when that changes. The order
// is row by row.
const QList<CanvasRect> &frames()
{
    static const QList<CanvasRect> made = [] {
        const double w = BoardCard::size.w;
        const double h = BoardCard::size.h;
        const double column = w + 60;
        const double row = h + 212;
        return QList<CanvasRect> { { 0, 0, w, h }, { column, 0, w, h }, { 0, row, w, h }, { column, row, w, h } };
    }();
    return made;
}

const Lines &restartedLines()
{
    static const Lines made {
        stateLine(u"Codex"_s, u"running"_s, false, 3),
        user(1, u"Chart last week\u2019s signups by plan."_s),
        message(2,
            u"Its machine was lost at 14:02. I picked up from the last saved point; nothing after 14:00 needed "
            u"redoing."_s),
        tool(3, u"r1"_s, u"execute"_s, u"Run python chart.py  done"_s, u"done"_s),
    };
    return made;
}

// A turn still under way: it has a "started" event and no "ended" one, and its last tool call is
// still "running". The state line's 6 is the number of that last event; a line added to the events
// has to raise it.
const Lines &workingLines()
{
    static const Lines made {
        stateLine(u"Claude Code"_s, u"running"_s, false, 6),
        user(1, u"Fix the board sync so cards stop jumping."_s),
        turn(2, u"started"_s),
        tool(3, u"w1"_s, u"read"_s, u"Read src/board/sync.ts"_s, u"done"_s),
        tool(4, u"w2"_s, u"edit"_s, u"Edit src/board/sync.ts  +96 \u221214"_s, u"done"_s),
        tool(5, u"w3"_s, u"edit"_s, u"Edit src/board/layout.ts  +24 \u22124"_s, u"done"_s),
        tool(6, u"w4"_s, u"execute"_s, u"`npm test -- --watch=false src/board`"_s, u"running"_s),
        models(u"default"_s, u"Default (recommended)"_s, u"Opus 4.7 \u00b7 Most capable for complex work"_s),
        usage(84'000, 200'000),
        task(u"Fix Board Sync"_s,
            u"Tracing why cards jump when two people move them at once and the board syncs both moves"_s),
    };
    return made;
}

// A finished turn. It starts at the default stamp, 12:00:00, and its "ended" event is stamped
// 12:04:02, so it lasted 4 minutes and 2 seconds. Its context use is 167,750 of 275,000, which is
// 61 percent.
const Lines &lastTurnLines()
{
    static const Lines made {
        stateLine(u"Codex"_s, u"idle"_s, false, 7),
        user(1, u"Add the plans table to the pricing page."_s),
        turn(2, u"started"_s),
        tool(3, u"p1"_s, u"edit"_s, u"Edit src/pricing/plans.ts  +52 \u22128"_s, u"done"_s),
        tool(4, u"p2"_s, u"edit"_s, u"Edit src/pricing/table.tsx  +30 \u22124"_s, u"done"_s),
        tool(5, u"p3"_s, u"write"_s, u"Write src/pricing/plans.test.ts  +2"_s, u"done"_s),
        message(6, u"Done: the table reads the plans from one list now."_s),
        turn(7, u"ended"_s, u"2026-10-14T12:04:02.000Z"),
        models(u"gpt-5.5"_s, u"GPT-5.5"_s, QString()),
        usage(167'750, 275'000),
    };
    return made;
}

// Text meant to be too long for a narrow line: a command of many words, and a tool call whose
// summary differs from its title, which makes it the one set here that passes a summary of its
// own.
const Lines &workingLongLines()
{
    static const Lines made {
        stateLine(u"Claude Code"_s, u"running"_s, false, 4),
        user(1, u"Move every route to the new router."_s),
        turn(2, u"started"_s),
        tool(3, u"l1"_s, u"edit"_s, u"Edit 14 files"_s, u"done"_s, u"Edited 14 files +1204 \u2212987"_s),
        tool(4, u"l2"_s, u"execute"_s,
            u"`npx tsc --noEmit -p tsconfig.build.json && npm run test:integration -- --runInBand "
            u"--reporter=verbose`"_s,
            u"running"_s),
    };
    return made;
}

// Has no state line, just events, so nothing in the set says that a runtime holds the conversation
// or that a turn is running.
const Lines &archivedLines()
{
    static const Lines made {
        user(1, u"Draft the September changelog."_s),
        message(2, u"Done; it\u2019s in CHANGELOG.md, grouped by app and site."_s),
        tool(3, u"a1"_s, u"edit"_s, u"Edit CHANGELOG.md  +41"_s, u"done"_s),
    };
    return made;
}

// The conversations of the four `launchWeekAgents()`, keyed by agent id as `seedStores` expects;
// the other sample agents have none. The map is built anew on each call, so a caller may replace
// one entry before seeding. An agent's state and its stream's are separate facts: the reviewer is
// `waiting-user` while its stream says "running" with an approval pending.
QMap<QString, Lines> lines()
{
    // "last" runs one above the highest event of the first two sets: their streams were
    // caught between two events.
    return QMap<QString, Lines> {
        { frontend().id,
            {
                stateLine(u"Codex"_s, u"running"_s, false, 6),
                user(1, u"Build the cart page with the new prices."_s),
                message(2, u"The cart is up on the preview. Adding the Team plan row now."_s),
                tool(3, u"f1"_s, u"edit"_s, u"Edit src/pages/cart.tsx  +54 \u22128"_s, u"done"_s),
                tool(4, u"f2"_s, u"execute"_s, u"Run npm run dev  ready :5173"_s, u"done"_s),
                message(5, u"Two plans render. Checking the narrow layout next."_s),
            } },
        { reviewer().id,
            {
                stateLine(u"OpenCode"_s, u"running"_s, true, 4),
                user(1, u"Review the pricing branch before it goes out."_s),
                message(2, u"Checked the tests and the copy. Two small fixes made; everything passes."_s),
                approval(3),
            } },
        { backend().id,
            {
                stateLine(u"Claude Code"_s, u"idle"_s, false, 4),
                user(1, u"Add the pricing endpoint."_s),
                message(2, u"Tests first, then the route."_s),
                tool(3, u"b1"_s, u"edit"_s, u"Edit src/routes/prices.ts  +38 \u22124"_s, u"done"_s),
                message(4, u"Saved where I am. Carrying on in the cloud, so it keeps going while your Mac sleeps."_s),
            } },
        { docs().id,
            {
                user(1, u"Update the README for the new plans."_s),
                message(2, u"Done. The README and the changelog both say 3\u00d7 and 9\u00d7 now."_s),
                tool(3, u"d1"_s, u"edit"_s, u"Edit README.md  +12 \u22129"_s, u"done"_s),
            } },
    };
}

// Builds a board model with one card for each agent, in list order, and hands it over to
// `BoardModel::keep`. An empty agent list gives a board without cards, and an id outside the
// samples gives the fallback board of `sampleBoard`.
BoardModel &seedBoard(const QString &id, PlatformModel &platform, const QList<PlatformAgent> &agents, double zoom,
    CanvasPoint origin, std::optional<BoardWrites> writes, bool files)
{
    PlatformBoard board = sampleBoard(id);
    BoardLayout layout;
    for (qsizetype i = 0; i < agents.size(); ++i) {
        BoardCard card;
        card.id = cardID(i);
        card.kind = BoardCard::agentKind.toString();
        card.agent = agents.at(i).id;
        // The index wraps after the four frames, so a fifth agent gets the first frame again.
        // Scenes that need cards side by side should pass at most four.
        card.frame = frames().at(i % frames().size());
        layout.cards.append(card);
    }
    board.layout = layout;

    // A view found in the store counts as placed, so the first reconcile does not fit the view
    // to the cards: the sample's own store is where the view is put.
    BoardStorage storage;
    // Has to come before the store is moved into the model below, and under the same board id the
    // model is built with, or the model would not find the view.
    storage.keep(CanvasView { .offset = origin, .zoom = zoom }, board.id);
    auto model = std::make_unique<BoardModel>(
        board.id, &platform, std::move(storage), writes ? std::move(*writes) : BoardWrites::recorded());
    model->received(board, readNow(platform));
    // Ownership passes on here and `model` is empty afterwards, so the remaining settings go
    // through the returned reference.
    BoardModel &kept = BoardModel::keep(std::move(model));
    kept.setFilesSupported(files);
    kept.setKnownBoards(boards());
    return kept;
}

// Each key is turned into the conversation source of that agent on this platform, so the stores
// have to be seeded with the same platform that the scene shows.
void seedStores(PlatformModel &platform, const QMap<QString, Lines> &lines)
{
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        ConversationStore::seeded(ConversationStore::platformSource(it.key(), platform), it.value());
}

// Fills the shell's board list in the order of `boards()`, leaving out the board with the id
// `except`. Without `except`, or with an id that matches no sample, all four are listed.
void seedShell(AppShell &shell, const std::optional<QString> &except)
{
    QList<PlatformBoard> listed;
    for (const PlatformBoard &board : boards()) {
        if (except && board.id == *except)
            continue;
        // Prefers the seeded model's board, because that one carries the cards laid out by
        // `seedBoard`, while the plain sample's layout is empty. Both the model and its board can
        // be missing, and either case falls back to the sample.
        const BoardModel *seeded = BoardModel::seeded(board.id);
        listed.append(seeded && seeded->board() ? *seeded->board() : board);
    }
    shell.boards().seed(std::move(listed));
}

// The sample computer is given both as this Mac's own device and as the whole device list, so the
// two agree on its id. There are no grants and no agent daemon state.
std::unique_ptr<ThisMacModel> thisMac()
{
    return ThisMacSamples::seed(ThisMacSamples::Seed {
        .status = LocationSamples::ready(),
        .device = device(),
        .devices = { device() },
        .grants = {},
        .agentd = std::nullopt,
        .macName = PlatformSamples::personMacBookName.toString(),
    });
}

// An absent argument means the defaults: the one sample computer, and eight agents made up of the
// four on the first board, the analyst and the three others. An empty list is not absent: it seeds
// a platform with no agents or no computers. A caller that passes its own devices should keep
// `device()` among them if it shows agents placed on it.
std::unique_ptr<PlatformModel> platform(
    const std::optional<QList<PlatformAgent>> &agents, const std::optional<QList<PlatformDevice>> &devices)
{
    // The platform samples' seeding publishes in the order this set needs: devices and moves
    // before the agents, the profile documents and their summaries last.
    return PlatformSamples::seed(PlatformSamples::Seed {
        .devices = devices.value_or(QList<PlatformDevice> { device() }),
        .moves = MoveCapability { .supports = { MoveCapability::Support(u"managed"_s) }, .moves = {} },
        .runtimes = PlatformSamples::runtimes(),
        .agents = agents.value_or(launchWeekAgents() + QList<PlatformAgent> { analyst() } + others()),
        .profileDocuments = profiles(),
    });
}

} // namespace quenby::BoardSamples
