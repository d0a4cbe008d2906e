/*
 * Builds one long text out of the shell's sample fixtures and checks it against a kept text, so a
 * changed fixture shows up as a changed line. Each set function starts with a "# name" heading,
 * calls the fixture accessors in a fixed order, and passes the results through the
 * SampleRecordText helpers, which turn records and whole models into labelled text. The test at
 * the end joins the sets and makes a single comparison. Order matters throughout, because moving a
 * call moves its lines in the text. Some sets also touch state held by classes rather than
 * instances, in PlatformMergeModel, BoardModel and ConversationStore, and call its reset functions
 * around their own work.
 */
#include "Board/CanvasPoint.h"
#include "Files/FilesSince.h"
#include "Files/PlatformGitHubStatus.h"
#include "Library/Marketplace.h"
#include "Platform/PlatformAgentSettings.h"
#include "Shell/AgentFiles/Renders/FilesSampleReader.h"
#include "Shell/AgentFiles/Renders/FilesSamples.h"
#include "Shell/Agents/Renders/AgentsSamples.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Renders/BoardSamples.h"
#include "Shell/Credentials/Renders/CredentialsSamples.h"
#include "Shell/Library/Renders/LibrarySamples.h"
#include "Shell/Marketplace/Renders/MarketplaceSamples.h"
#include "Shell/Marketplace/Store/CatalogSource.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformMergeModel.h"
#include "Shell/Renders/LocationSamples.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/Renders/ShellSamples.h"
#include "Shell/ThisMac/Renders/ThisMacSamples.h"

#include "Support/ApprovedText.h"
#include "Support/RunTask.h"
#include "Support/SampleRecordText.h"
#include "Support/TestClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using namespace SampleRecordText;

// The clock the This Computer fixtures that read one are seen at.
const QDateTime samplesApprovalClock = QDateTime(QDate(2027, 3, 4), QTime(9, 30), Qt::UTC);

// Spells a flag for use inside a label, so "mergeModel(move: " + samplesApprovalFlag(false) + ')'
// gives mergeModel(move: false). The words are part of the kept text, so changing them changes the
// labels that use them.
QByteArray samplesApprovalFlag(bool value)
{
    return value ? "true" : "false";
}

// Writes the plain records first and the built models after them. The models come as pointers that
// are dereferenced on the spot, so a builder has to return one that is not null.
QByteArray platformSet()
{
    QByteArray out = "# platform\n";
    out += line("now", date(PlatformSamples::now()));
    out += lines("agents", PlatformSamples::agents(), agent);
    out += lines("profiles", PlatformSamples::profiles(), [](const PlatformDocument &one) { return one.jsonValue(); });
    out += lines("credentials", PlatformSamples::credentials(), credential);
    out += line("fork", agent(PlatformSamples::fork()));
    out += line("merge", merge(PlatformSamples::merge()));
    out += line("mergeSides", sides(PlatformSamples::mergeSides()));
    out += line("moveMerge", merge(PlatformSamples::moveMerge()));
    out += line("moveMergeSides", sides(PlatformSamples::moveMergeSides()));
    out += line("folderDevice", device(PlatformSamples::folderDevice()));
    out += line("presyncAgent", agent(PlatformSamples::presyncAgent()));
    out += line("presyncMovedAgent", agent(PlatformSamples::presyncMovedAgent()));
    out += line("presyncMove", move(PlatformSamples::presyncMove()));
    out += lines("runtimes", PlatformSamples::runtimes(), runtime);
    // The same builder is read twice, once with no GitHub status and once with a connected one, so
    // the two blocks show what the status changes in the model.
    out += members("model(github: none)", platform(*PlatformSamples::model(std::nullopt)));
    out += members("model(github: connected)",
        platform(*PlatformSamples::model(PlatformGitHubStatus(true, u"octo-ensel"_s, std::nullopt))));
    for (const bool moved : { false, true }) {
        // Held in a local because the platform model and the merge model are read in separate
        // statements and both have to live until the second one is written.
        const PlatformSamples::MergeModels made = PlatformSamples::mergeModel(moved);
        const QByteArray name = "mergeModel(move: " + samplesApprovalFlag(moved) + ')';
        out += members(name, platform(*made.platform));
        // The outer dereference of merge() needs a merge to be present in the model for either
        // value of moved. The selected text is written beside it, so the line shows the choice as
        // well as the merge it applies to.
        out += line(name + " merge",
            JSONValue(Object { { u"agent"_s, JSONValue(made.merge->agentID()) },
                { u"merge"_s, merge(*made.merge->merge()) }, { u"selected"_s, text(made.merge->selected()) } }));
    }
    // Called on the class, not on an instance, once the merge models above have been written and
    // gone out of scope. It stands before the presync models so that they are built after the
    // forgetting, as are the sets that follow this one.
    PlatformMergeModel::forgetAll();
    for (const bool moved : { false, true }) {
        out += members(
            "presyncModel(moved: " + samplesApprovalFlag(moved) + ')', platform(*PlatformSamples::presyncModel(moved)));
    }
    return out;
}

// Two kinds of time meet here: now() comes from the fixtures, while the fleet, the ready status
// and the scenario models take the fixed samplesApprovalClock. Text that followed the real clock
// would differ from run to run and could not match a kept copy.
QByteArray thisMacSet()
{
    // Declared ahead of the models because model(scenario, clock) takes it as an argument. It
    // outlives them, since each model is a temporary that ends with the statement that writes it.
    TestClock clock(samplesApprovalClock);
    QByteArray out = "# this-mac\n";
    out += line("now", date(ThisMacSamples::now()));
    out += line("digest", JSONValue(ThisMacSamples::digest()));
    out += line("account", JSONValue(ThisMacSamples::account.toString()));
    out += line("origin", JSONValue(ThisMacSamples::origin.toString()));
    out += line("thisDevice", device(ThisMacSamples::thisDevice()));
    out += lines("devices", ThisMacSamples::devices(), device);
    // Uses fleetAt() with the fixed time, which keeps values worked out from the current time the
    // same on each run. The label says "at clock" to tell this list from one read at the real
    // time.
    out += lines("fleet(at clock)", ThisMacSamples::fleetAt(samplesApprovalClock), device);
    out += lines("agents", ThisMacSamples::agents(), agent);
    out += lines("fleetAgents", ThisMacSamples::fleetAgents(), agent);
    out += lines("grants", ThisMacSamples::grants(), grant);
    out += lines("troubledGrants", ThisMacSamples::troubledGrants(), grant);
    out += lines("credentials", ThisMacSamples::credentials(), credential);
    out += lines("localItems", ThisMacSamples::localItems(), item);
    out += line("readyDaemon", daemon(ThisMacSamples::readyDaemon()));
    out += line("downloadingDaemon", daemon(ThisMacSamples::downloadingDaemon()));
    out += line("spaceLowDaemon", daemon(ThisMacSamples::spaceLowDaemon()));
    out += line("outOfSpaceDaemon", daemon(ThisMacSamples::outOfSpaceDaemon()));
    out += line("ready(at clock)", status(ThisMacSamples::readyAt(samplesApprovalClock)));
    // "-devices" would show fleet(), seen at the real clock of its first read; the fleet above
    // is the same computers at a fixed clock. ready() reads the real clock too, but its status
    // shows no time.
    const QStringList scenarios { u"-not-set-up"_s, u"-needs-approval"_s, u"-not-answering"_s, u"-downloading"_s,
        u"-space-low"_s, u"-out-of-space"_s, u"-other-account"_s, u"-commands"_s, u"-launch-mac-"_s,
        u"--render-shell-platform-this-mac-light"_s };
    // The scenario string serves as both the argument and the label, so "-space-low" is written
    // under model(for: -space-low). Renaming a scenario therefore changes the kept text even when
    // the model it builds stays the same.
    for (const QString &scenario : scenarios)
        out += members("model(for: " + scenario.toUtf8() + ')', thisMac(*ThisMacSamples::model(scenario, clock)));
    out += members("credentialsThisMac", thisMac(*ThisMacSamples::credentialsThisMac()));
    out += members("platform(none, none)", platform(*ThisMacSamples::platform(std::nullopt, std::nullopt)));
    out += members("credentialsModel", platform(*ThisMacSamples::credentialsModel()));
    return out;
}

// Covers the combinations of the two flags, since a fixture can differ in one combination and not
// in the others.
QByteArray credentialsSet()
{
    QByteArray out = "# credentials\n";
    out += line("now", date(CredentialsSamples::now()));
    out += lines(
        "profiles", CredentialsSamples::profiles(), [](const PlatformDocument &one) { return one.jsonValue(); });
    out += lines("agents", CredentialsSamples::agents(), agent);
    out += lines("crowd", CredentialsSamples::crowd(), agent);
    out += lines("credentials", CredentialsSamples::credentials(), credential);
    out += lines("localItems", CredentialsSamples::localItems(), item);
    // The crowd loop sits inside the empty loop, and thisMac depends on empty alone, so it is
    // written once per outer round. The order is platform(false, false), platform(false, true),
    // thisMac(false), then platform(true, false), platform(true, true), thisMac(true).
    for (const bool empty : { false, true }) {
        for (const bool crowd : { false, true }) {
            out += members(
                "platform(empty: " + samplesApprovalFlag(empty) + ", crowd: " + samplesApprovalFlag(crowd) + ')',
                platform(*CredentialsSamples::platform(empty, crowd)));
        }
        out += members(
            "thisMac(empty: " + samplesApprovalFlag(empty) + ')', thisMac(*CredentialsSamples::thisMac(empty)));
    }
    return out;
}

// The ready and unset statuses are used twice: first written as records, then handed to thisMac()
// as the input of a model. A change to one of them can therefore show in both places.
QByteArray locationSet()
{
    QByteArray out = "# location\n";
    out += line("now", date(LocationSamples::now()));
    out += lines("devices", LocationSamples::devices(), device);
    out += lines("grants", LocationSamples::grants(), grant);
    out += line("replaced", notice(LocationSamples::replaced()));
    out += lines("agents", LocationSamples::agents(), agent);
    out += line("ready", status(LocationSamples::ready()));
    out += line("unset", status(LocationSamples::unset()));
    // The pairs hold references, not copies. An accessor listed here has to return a reference to
    // an object that outlives the loop below; one that returned by value would leave its pair
    // referring to a temporary already gone.
    const std::pair<const char *, const PlatformMove &> moves[] = {
        { "restored", LocationSamples::restored() },
        { "waiting", LocationSamples::waiting() },
        { "failed", LocationSamples::failed() },
        { "unknownStep", LocationSamples::unknownStep() },
        { "merging", LocationSamples::merging() },
        { "mergedWithConflicts", LocationSamples::mergedWithConflicts() },
    };
    for (const auto &[label, one] : moves)
        out += line(label, move(one));
    out += members("platform", platform(*LocationSamples::platform()));
    const std::pair<const char *, const ThisMacStatus &> statuses[] = {
        { "ready", LocationSamples::ready() },
        { "unset", LocationSamples::unset() },
    };
    // The label is a plain char pointer, and two of those cannot be added together. Wrapping it in
    // a QByteArray makes the concatenation work and gives thisMac.ready and thisMac.unset.
    for (const auto &[label, one] : statuses)
        out += members("thisMac." + QByteArray(label), thisMac(*LocationSamples::thisMac(one)));
    return out;
}

// Works with board and conversation state that outlives a single call, so it resets both before
// the first fixture is read and again after the last model has been written.
QByteArray boardSet()
{
    // Without this reset, boards cached by code that ran earlier in the same process could be
    // picked up by seedBoard() further down, and the text would depend on which tests ran first.
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
    QByteArray out = "# board\n";
    out += line("now", date(BoardSamples::now()));
    out += line("workingStarted", date(BoardSamples::workingStarted()));
    out += line("device", device(BoardSamples::device()));
    out += lines("boards", BoardSamples::boards(), board);
    out += lines("profiles", BoardSamples::profiles(), [](const PlatformDocument &one) { return one.jsonValue(); });
    const std::pair<const char *, const PlatformAgent &> agents[] = {
        { "frontend", BoardSamples::frontend() },
        { "reviewer", BoardSamples::reviewer() },
        { "backend", BoardSamples::backend() },
        { "docs", BoardSamples::docs() },
        { "analyst", BoardSamples::analyst() },
    };
    for (const auto &[label, one] : agents)
        out += line(label, agent(one));
    out += lines("others", BoardSamples::others(), agent);
    // Writes the ids alone, so this block shows which agents are in the list and in what order. A
    // change to another field of one of these agents does not show here.
    out += lines("launchWeekAgents", BoardSamples::launchWeekAgents(),
        [](const PlatformAgent &one) { return JSONValue(one.id); });
    out += lines("frames", BoardSamples::frames(), rect);
    // Pairs of a label and a reference again, with the same lifetime rule as the agents above: the
    // sets must outlive the loop that writes them.
    const std::pair<const char *, const BoardSamples::Lines &> sets[] = {
        { "restartedLines", BoardSamples::restartedLines() },
        { "workingLines", BoardSamples::workingLines() },
        { "lastTurnLines", BoardSamples::lastTurnLines() },
        { "workingLongLines", BoardSamples::workingLongLines() },
        { "archivedLines", BoardSamples::archivedLines() },
    };
    // Line sets as their bytes.
    const auto bytes = [](const QByteArray &label, const BoardSamples::Lines &set) {
        // Gives each entry its own line with its index, so a set named workingLines with two
        // entries becomes workingLines[0] and workingLines[1], each followed by the raw bytes. An
        // empty set adds nothing, not even its label.
        QByteArray written;
        for (qsizetype index = 0; index < set.size(); ++index)
            written += label + '[' + QByteArray::number(index) + "] " + set.at(index) + '\n';
        return written;
    };
    for (const auto &[label, set] : sets)
        out += bytes(label, set);
    // A QMap iterates in ascending key order, so the stores are written in the same order on each
    // run. Keeping the map in a local also makes cbegin() and cend() belong to the same object,
    // which two separate calls to lines() would not ensure.
    const QMap<QString, BoardSamples::Lines> stores = BoardSamples::lines();
    for (auto it = stores.cbegin(); it != stores.cend(); ++it)
        out += bytes("lines." + it.key().toUtf8(), it.value());

    // Kept in a local, not used as a temporary like the other models, because seedBoard() takes it
    // by reference and the board it returns is read in later statements.
    const std::unique_ptr<PlatformModel> seeded = BoardSamples::platform();
    out += members("platform", platform(*seeded));
    out += members("thisMac", thisMac(*BoardSamples::thisMac()));
    // Needs boards() to hold at least one board, because first() on an empty list is not allowed.
    // The result is a reference to a model owned elsewhere, so the lines that read it must stay
    // above the closing resetCache().
    const BoardModel &shown = BoardSamples::seedBoard(BoardSamples::boards().first().id, *seeded,
        BoardSamples::launchWeekAgents(), 0.58, CanvasPoint { 300, 72 }, std::nullopt, true);
    out += line("seedBoard.board", board(*shown.board()));
    // Written as a bare array in the order x, y, zoom. The names are not in the text, so swapping
    // two of the values would look like a changed view.
    out += line("seedBoard.view",
        JSONValue(Array {
            JSONValue(shown.view().offset.x), JSONValue(shown.view().offset.y), JSONValue(shown.view().zoom) }));
    // Must follow the last use of shown and seeded. It leaves the cache and the conversations
    // cleared for the sets written after this one.
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
    return out;
}

// Mixes records that are ready at once with server details that have to be asked for through the
// sample catalog.
QByteArray marketplaceSet()
{
    QByteArray out = "# marketplace\n";
    out += line("date", date(MarketplaceSamples::date()));
    out += lines("entries", MarketplaceSamples::entries(), [](const McpCatalogEntry &one) { return of(one); });
    out += line("linearTools", of(MarketplaceSamples::linearTools()));
    out += lines("directory", MarketplaceSamples::directory(), [](const DirectorySkill &one) { return of(one); });
    out += lines("trending", MarketplaceSamples::trending(), [](const DirectorySkill &one) { return of(one); });
    // Walks the shared list of categories instead of naming them here, so a category added to that
    // list adds a line to the text and the kept copy has to be renewed.
    for (const Marketplace::ConnectionCategory category : Marketplace::allConnectionCategories) {
        out += line("categoryTotal(" + Marketplace::search(category).toUtf8() + ')',
            JSONValue(qint64(MarketplaceSamples::categoryTotal(category))));
    }
    // Each request is run to its end before the next one starts, so the servers stand in the same
    // order as the entries and the two blocks can be read side by side.
    QList<McpCatalogServer> servers;
    for (const McpCatalogEntry &entry : MarketplaceSamples::entries())
        servers.append(runTask(MarketplaceSamples::catalog().server(entry)));
    out += lines("servers", servers, [](const McpCatalogServer &one) { return of(one); });
    out += members("platform()", platform(*MarketplaceSamples::platform()));
    // The label repeats the options by hand. Nothing ties the two together, so a change to the
    // options needs the same change in the label.
    out += members("platform(linear: false, frontend: false)",
        platform(*MarketplaceSamples::platform({ .linear = false, .frontend = false })));
    return out;
}

// Reads the library fixtures directly, then goes through its catalog the way a caller would: a
// page first, then the server of each entry on that page.
QByteArray librarySet()
{
    QByteArray out = "# library\n";
    out += line("backend", LibrarySamples::backend().jsonValue());
    out += line("frontend", LibrarySamples::frontend().jsonValue());
    out += lines("agents", LibrarySamples::agents(), agent);
    // The files are a map of maps, so keyed() is applied twice: the outer call handles the outer
    // keys, and the inner one turns each name and its string into JSON.
    out += line("files", keyed(LibrarySamples::files(), [](const QMap<QString, QString> &files) {
        return keyed(files, [](const QString &file) { return JSONValue(file); });
    }));
    out += lines("skills", LibrarySamples::skills(), [](const PlatformSkill &one) { return of(one); });
    out += lines("connections", LibrarySamples::mcps(), [](const PlatformMcp &one) { return of(one); });
    out += line("agentSettings", of(LibrarySamples::agentSettings()));
    // One catalog object answers both the page request and the server requests below, so the
    // entries are looked up in the source they came from.
    const CatalogSource catalog = LibrarySamples::catalog();
    const QList<McpCatalogEntry> entries = runTask(catalog.page(QString(), std::nullopt)).entries;
    out += lines("catalog", entries, [](const McpCatalogEntry &one) { return of(one); });
    QList<McpCatalogServer> servers;
    for (const McpCatalogEntry &entry : entries)
        servers.append(runTask(catalog.server(entry)));
    out += lines("servers", servers, [](const McpCatalogServer &one) { return of(one); });
    out += members("platform()", platform(*LibrarySamples::platform()));
    return out;
}

// Writes each line without a label or an index, unlike the line sets of the board, so an inserted
// line shows as one added line and does not renumber those after it.
QByteArray conversationSet()
{
    QByteArray out = "# conversation\n";
    // The lines as their bytes: the sample is what goes over the wire.
    for (const QByteArray &each : ShellSamples::conversation())
        out += each + '\n';
    ConversationStore::disconnectAll();
    return out;
}

// Goes from single records to lists, then to whole models, and ends with the builders that take
// arguments. Those are called with fixed arguments, which are part of what the kept text depends
// on.
QByteArray agentsSet()
{
    QByteArray out = "# agents\n";
    out += line("now", date(AgentsSamples::now()));
    out += lines("profiles", AgentsSamples::profiles(), [](const PlatformDocument &one) { return one.jsonValue(); });
    out += lines("boardList", AgentsSamples::boardList(), board);
    out += lines("macs", AgentsSamples::macs(), device);
    out += lines("macsDown", AgentsSamples::macsDown(), device);
    out += lines("grants", AgentsSamples::grants(), grant);
    out += lines("workspaceRepositories", AgentsSamples::workspaceRepositories(),
        [](const PlatformWorkspaceRepository &one) { return of(one); });
    out += lines("connected", AgentsSamples::connected(), credential);
    const std::pair<const char *, const PlatformAgent &> named[] = {
        { "lead", AgentsSamples::lead() },
        { "mover", AgentsSamples::mover() },
        { "needsYou", AgentsSamples::needsYou() },
        { "frontendAgent", AgentsSamples::frontendAgent() },
        { "writer", AgentsSamples::writer() },
        { "restarted", AgentsSamples::restarted() },
        { "migration", AgentsSamples::migration() },
        { "unreachable", AgentsSamples::unreachable() },
        { "pageAgent", AgentsSamples::pageAgent() },
        { "settingsAgent", AgentsSamples::settingsAgent() },
        { "turning", AgentsSamples::turning() },
        { "prototype", AgentsSamples::prototype() },
        { "endedOnMac", AgentsSamples::endedOnMac() },
    };
    for (const auto &[label, one] : named)
        out += line(label, agent(one));
    out += lines("fleet", AgentsSamples::fleet(), agent);
    out += lines("detailFleet", AgentsSamples::detailFleet(), agent);
    out += lines("ended", AgentsSamples::ended(), agent);
    out += lines("studioAgents", AgentsSamples::studioAgents(), agent);
    out += line("midMove", move(AgentsSamples::midMove()));
    out += line("failedMove", move(AgentsSamples::failedMove()));
    out += lines("keptOnStudio", AgentsSamples::keptOnStudio(), [](const PlatformCopy &one) { return of(one); });
    out += line("ownSettings", of(AgentsSamples::ownSettings()));
    out += line("readyStatus", status(AgentsSamples::readyStatus()));
    out += line("notSetUpStatus", status(AgentsSamples::notSetUpStatus()));
    // The moves are keyed by agent id, so the mid-move record is attached to agt-000000000002. The
    // empty platform written next takes neither agents nor computers and relies on the builder's
    // defaults for the rest.
    out += members("platform(fleet)",
        platform(*AgentsSamples::platform(AgentsSamples::fleet(), AgentsSamples::macs(),
            { { u"agt-000000000002"_s, AgentsSamples::midMove() } },
            PlatformGitHubStatus(true, AgentsSamples::githubLogin.toString(), std::nullopt),
            AgentsSamples::connected())));
    out += members("platform(empty)", platform(*AgentsSamples::platform({}, {})));
    out += members("thisMac(macs)", thisMac(*AgentsSamples::thisMac(AgentsSamples::macs())));
    out += members("unsetMac", thisMac(*AgentsSamples::unsetMac()));
    // Each word gets the same three ids, so a difference between these lines comes from the word
    // alone.
    for (const QString &word : { u"three"_s, u"split"_s, u"split3"_s, u"other"_s })
        out += line("panes(" + word.toUtf8() + ')', of(AgentsSamples::panes(word, { u"A"_s, u"B"_s, u"C"_s })));
    out += lines("terminal", AgentsSamples::terminal(u"Backend Developer"_s, u"agt-000000000002"_s),
        [](const QString &one) { return text(one); });
    for (const bool failed : { false, true }) {
        const QByteArray flag = "(failed: " + samplesApprovalFlag(failed) + ')';
        out += line("startupAgent" + flag, agent(AgentsSamples::startupAgent(failed)));
        out += line("startupSettings" + flag, of(AgentsSamples::startupSettings(failed)));
    }
    return out;
}

// One reader's fields, then what it answers: its previews and matches show in full in the
// answers to a preview of every path it holds and to a search.
QByteArray filesReader(const QByteArray &label, FilesSampleReader &reader)
{
    // Takes the reader by a non-const reference and runs its requests. The callers pass a
    // dereferenced temporary pointer, which stays alive until the whole call has returned.
    QByteArray out;
    out += line(label + ".source", of(reader.source));
    out += entries(label + ".folders", reader.folders, [](const FilesListing &one) { return of(one); });
    out += line(label + ".changes", of(reader.changes));
    out += line(label + ".hang", JSONValue(reader.hang));
    // A reader marked as hanging is written only up to its fields. The requests below go through
    // runTask(), which needs an answer before it can go on.
    if (reader.hang)
        return out;
    out += line(label + ".versions()", of(runTask(reader.versions())));
    out += line(label + ".search(price)", of(runTask(reader.search(u"price"_s, std::nullopt))));
    // Sorted so the lines do not depend on the order in which the container hands out its keys.
    // QStringList sorts by character code unless told otherwise, so README.md comes before app.ts.
    QStringList previewed = reader.previews.keys();
    previewed.sort();
    for (const QString &path : std::as_const(previewed))
        out += line(label + ".preview(" + path.toUtf8() + ')', of(runTask(reader.preview(path))));
    // These paths come from the shared diffs, not from the reader. A reader is thus asked for each
    // of them whether or not it holds that file, and its answer is recorded either way.
    QStringList diffed = FilesSamples::diffs().keys();
    diffed.sort();
    for (const QString &path : std::as_const(diffed)) {
        out += line(label + ".diff(" + path.toUtf8() + ')',
            of(runTask(reader.diff(path, FilesSince { FilesSince::LastMessage {} }))));
    }
    return out;
}

// Writes the shared fixtures first and then three readers, each asked the same questions, so their
// blocks can be compared line by line.
QByteArray filesSet()
{
    QByteArray out = "# files\n";
    out += line("now", date(FilesSamples::now()));
    out += line("agent", agent(FilesSamples::agent()));
    // A version is wrapped in an optional before it is handed to of(), which keeps the call on the
    // form that takes an optional version.
    out += lines("versions", FilesSamples::versions(),
        [](const FilesVersion &one) { return of(std::optional<FilesVersion>(one)); });
    out += entries("folders", FilesSamples::folders(), [](const FilesListing &one) { return of(one); });
    out += line("changes", of(FilesSamples::changes()));
    out += entries("diffs", FilesSamples::diffs(), [](const QString &one) { return text(one); });
    out += entries("previews", FilesSamples::previews(), [](const FilesPreview::Content &one) { return of(one); });
    out += lines("matches", FilesSamples::matches(), [](const FilesMatch &one) { return of(one); });
    out += lines("largePage", FilesSamples::largePage(), [](const FilesMatch &one) { return of(one); });
    out += line("localPath", text(FilesSamples::localPath()));
    out += filesReader("standardReader()", *FilesSamples::standardReader());
    out += filesReader("asleepReader()", *FilesSamples::asleepReader());
    out += filesReader("localReader()", *FilesSamples::localReader());
    return out;
}

// Every sample set in one text, in a fixed order, so no fixture drifts unseen.
TEST(SamplesApprovalTest, EverySampleSetReadsAsTheKeptText)
{
    // This local hides the text() helper inside the test body, so the helper cannot be called here
    // by its short name. The sets are appended one statement at a time, which fixes the order in
    // which their resets run as well as the order of the text.
    QByteArray text;
    text += platformSet();
    text += thisMacSet();
    text += credentialsSet();
    text += locationSet();
    text += boardSet();
    text += marketplaceSet();
    text += librarySet();
    text += conversationSet();
    text += agentsSet();
    text += filesSet();
    // A single comparison covers all the sets, so a difference in one of them fails the whole
    // test.
    EXPECT_TRUE(ApprovedText::matches(text, u"Quenby/Shell/Samples/samples.txt"_s));
}

} // namespace
} // namespace quenby::test
