/*
 * Checks the panel that AgentInspector::content builds for one agent: its state chip and word,
 * facts, place, banner, note and actions. PanelRecords supplies the surrounding records and a
 * fixed now, panelAgent supplies an agent, and the tests change a few fields before calling
 * records.panel. The cases follow three forms of the panel, chosen in this order: ended, moving,
 * live. The last tests look at action titles, the button layout and the words for save reasons on
 * their own.
 */
#include "Presentation/AgentInspector.h"

#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Board/BoardsSupport.h"
#include "Board/PlatformBoard.h"
#include "Cloud/CloudWords.h"
#include "Placement/PlatformMove.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Presentation/InspectorActionLayout.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Action = AgentInspector::Action;
using Fact = AgentInspector::Fact;

// The two computers differ on purpose: PanelRecords lists Studio as offline, and the laptop as
// online and as the computer the panel is shown on. Cases that need a silent computer use
// panelStudio.
const QString panelStudio = u"dev-aaaaaaaaaaaa"_s;
const QString panelLaptop = u"dev-bbbbbbbbbbbb"_s;
const QString panelFolder = u"fld-aaaaaaaaaaaa"_s;

// The year is fixed at 2026, where February has 28 days; the 30-day dates below count on that.
QDateTime panelUtc(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone::utc());
}

// The records around an agent, as the platform model holds them.
struct PanelRecords
{
    // The id matches the profileID that panelAgent sets. Clearing this list makes the panel fall
    // back to other sources for the profile's name and icon.
    QList<PlatformProfileSummary> profiles { { .id = u"p-web"_s, .name = u"Web builder"_s } };
    QList<PlatformDocument> documents;
    BoardsSupport boards = BoardsSupport::present({ PlatformBoard(u"brd-1"_s, u"Launch"_s) });
    QList<PlatformDevice> devices {
        { .id = panelStudio, .name = u"Studio"_s, .online = false },
        { .id = panelLaptop, .name = u"Ann's Laptop"_s, .online = true },
    };
    // Moves to this id are described from the point of view of the computer at hand, so it is
    // passed on to MoveSteps too.
    std::optional<QString> thisDevice = panelLaptop;
    QList<FolderGrant> grants { { .id = panelFolder, .name = u"site"_s, .path = u"/srv/site"_s } };
    // Relative words such as "today" and "5 min ago" and the 30-day limit are all measured from
    // this moment, so changing it changes expected texts across the tests.
    QDateTime now = panelUtc(3, 20, 15, 30);
    QTimeZone zone = QTimeZone::utc();

    // The model is set on the document, not on the summary above; the Model fact of a live agent
    // is read from here.
    PanelRecords()
    {
        PlatformDocument web = PlatformDocument::profile(u"p-web"_s, u"Web builder"_s);
        web.setModel(u"anthropic/opus"_s);
        documents.append(web);
    }

    // Hands the records to AgentInspector::content in its argument order. The credit state is held
    // at plenty, so no test here covers low credits. Without a move or a saved version the panel
    // has to do with what the agent itself records.
    [[nodiscard]] AgentInspector panel(const PlatformAgent &agent, const std::optional<PlatformMove> &move = {},
        const std::optional<AgentInspector::SavedVersion> &lastSaved = {}) const
    {
        return AgentInspector::content(agent, profiles, documents, boards, devices, thisDevice, grants, move,
            CreditsMeter::State::plenty, lastSaved, now, zone);
    }
};

// The ids match PanelRecords, so the profile and board resolve to names by default. There are no
// dates, no move and no own settings; a test that needs them sets them on the returned copy.
PlatformAgent panelAgent(PlatformAgentState state, PlatformPlacement placement = PlatformPlacement::cloud())
{
    return PlatformAgent { .id = u"a1"_s,
        .name = u"Site"_s,
        .profileID = u"p-web"_s,
        .runtimeType = u"claude-code"_s,
        .runtimeVersion = u"2.1.0"_s,
        .state = state,
        .placement = std::move(placement),
        .board = u"brd-1"_s };
}

TEST(AgentInspectorTest, EndedAgentTellsWhenItRanAndHowLongItsFilesStay)
{
    const PanelRecords records;
    PlatformAgent agent = panelAgent(PlatformAgentState::terminated, PlatformPlacement::local(panelStudio));
    // The two dates give the "Ran" span, and updatedAt also serves as the end time: it yields
    // "Ended today" and starts the 30 days, so Mar 20 becomes Apr 19.
    agent.createdAt = panelUtc(3, 2, 9);
    agent.updatedAt = panelUtc(3, 20, 8);
    agent.hasOwnSettings = true;

    // The panel is compared as one value. Members not named here keep their defaults, so an ended
    // agent is expected to have no place, no move and no blocked reasons.
    AgentInspector expected {
        .name = u"Site"_s,
        .icon = u"type-web"_s,
        .chip = BoardCardState::Chip::ended,
        .word = u"Ended today"_s,
        .facts = {
            { u"Profile"_s, u"Web builder · with own settings"_s, std::nullopt },
            { u"Ran"_s, u"Mar 2 – Mar 20, on Studio"_s, std::nullopt },
            { u"Last saved"_s, u"today 07:55 · after a turn"_s, std::nullopt },
        },
        .banner = AgentInspector::Banner { u"Files kept"_s,
            u"Its last saved version stays until at least Apr 19, then it’s deleted."_s, u"Apr 19"_s },
        .note = u"Want to carry on? Start it: it picks up from its last saved version, in the same conversation."_s,
        .actions = { Action::starting(u"Start"_s), Action::browseFiles, Action::downloadFiles, Action::deleteAgent },
    };
    EXPECT_EQ(
        records.panel(agent, std::nullopt, AgentInspector::SavedVersion { panelUtc(3, 20, 7, 55), u"turn-ended"_s }),
        expected);
}

TEST(AgentInspectorTest, EndedAgentFactsBannerAndActionsFollowItsDates)
{
    const PanelRecords records;
    const QList<Action> all { Action::starting(u"Start"_s), Action::browseFiles, Action::downloadFiles,
        Action::deleteAgent };
    struct Case
    {
        const char *label;
        // The place is used in the "Ran" line alone; an ended agent has no Place section.
        PlatformPlacement placement;
        std::optional<QDateTime> createdAt;
        std::optional<QDateTime> updatedAt;
        QString word;
        // Empty when the "Ran" row must be missing. That takes a missing end time: the first case
        // has a start but no end and shows no row, while an end without a start reads "Until Mar
        // 10".
        std::optional<QString> ran;
        AgentInspector::Banner banner;
        QList<Action> actions;
    };
    // The last two cases sit on either side of the limit of 2,592,000 seconds, which is 30 days.
    // Counted back from Mar 20, 15:30, both fall on Feb 18 and show the same word and banner. At
    // 29 days, 23:59:59 the full list of actions stands; at exactly 30 days just Delete is left,
    // so the limit itself already counts as over.
    const Case cases[] = {
        { "never updated", PlatformPlacement::cloud(), panelUtc(3, 1, 9), std::nullopt, u"Ended"_s, std::nullopt,
            { u"Files kept"_s, u"Its last saved version is kept for 30 days after it ended, then it’s deleted."_s,
                std::nullopt },
            all },
        { "only an end time, in the cloud", PlatformPlacement::cloud(), std::nullopt, panelUtc(3, 10, 9),
            u"Ended Mar 10"_s, u"Until Mar 10, in the cloud"_s,
            { u"Files kept"_s, u"Its last saved version stays until at least Apr 9, then it’s deleted."_s, u"Apr 9"_s },
            all },
        { "unknown place has no place words", PlatformPlacement::unknown(u"orbit"_s), std::nullopt, panelUtc(3, 10, 9),
            u"Ended Mar 10"_s, u"Until Mar 10"_s,
            { u"Files kept"_s, u"Its last saved version stays until at least Apr 9, then it’s deleted."_s, u"Apr 9"_s },
            all },
        { "computer the account no longer lists", PlatformPlacement::local(u"dev-cccccccccccc"_s), panelUtc(3, 1, 9),
            panelUtc(3, 10, 9), u"Ended Mar 10"_s, u"Mar 1 – Mar 10, on a computer no longer connected"_s,
            { u"Files kept"_s, u"Its last saved version stays until at least Apr 9, then it’s deleted."_s, u"Apr 9"_s },
            all },
        { "one second short of 30 days", PlatformPlacement::cloud(), std::nullopt, records.now.addSecs(-2'592'000 + 1),
            u"Ended Feb 18"_s, u"Until Feb 18, in the cloud"_s,
            { u"Files kept"_s, u"Its last saved version stays until at least Mar 20, then it’s deleted."_s,
                u"Mar 20"_s },
            all },
        { "exactly 30 days", PlatformPlacement::cloud(), std::nullopt, records.now.addSecs(-2'592'000),
            u"Ended Feb 18"_s, u"Until Feb 18, in the cloud"_s,
            { u"Files kept"_s, u"Its last saved version stays until at least Mar 20, then it’s deleted."_s,
                u"Mar 20"_s },
            { Action::deleteAgent } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        PlatformAgent agent = panelAgent(PlatformAgentState::terminated, c.placement);
        agent.createdAt = c.createdAt;
        agent.updatedAt = c.updatedAt;
        const AgentInspector panel = records.panel(agent);
        EXPECT_EQ(panel.word, c.word);
        // No saved version is passed and the agent has no own settings, so the expected facts
        // start from the bare profile name and have no "Last saved" row.
        QList<Fact> facts { { u"Profile"_s, u"Web builder"_s, std::nullopt } };
        if (c.ran)
            facts.append({ u"Ran"_s, *c.ran, std::nullopt });
        EXPECT_EQ(panel.facts, facts);
        EXPECT_EQ(panel.banner, c.banner);
        EXPECT_EQ(panel.actions, c.actions);
        // An ended agent offers neither Restart nor Cancel move, so there is nothing to block,
        // even when its computer is offline or unlisted.
        EXPECT_EQ(panel.restartBlockedBy, std::nullopt);
        EXPECT_EQ(panel.cancelBlockedBy, std::nullopt);
        EXPECT_EQ(panel.place, std::nullopt);
        EXPECT_EQ(panel.moving, std::nullopt);
    }
}

TEST(AgentInspectorTest, EndedTodayFollowsTheZoneHandedIn)
{
    // Not const, unlike in most tests, because now and the zone are changed below.
    PanelRecords records;
    records.now = panelUtc(3, 20, 12);
    PlatformAgent agent = panelAgent(PlatformAgentState::terminated);
    // 00:30 UTC on Mar 20 is 19:30 on Mar 19 five hours west, while now is 07:00 on Mar 20 there.
    // Both times must be turned into the zone before their days are compared.
    agent.updatedAt = panelUtc(3, 20, 0, 30);
    EXPECT_EQ(records.panel(agent).word, u"Ended today"_s);
    // Five hours west it ended the evening before.
    records.zone = QTimeZone(-5 * 3600);
    EXPECT_EQ(records.panel(agent).word, u"Ended Mar 19"_s);
}

TEST(AgentInspectorTest, LiveAgentOnAComputerShowsItsFactsPlaceAndActions)
{
    const PanelRecords records;
    // The folder is given by id, and the path /srv/site in the place line comes from the grant
    // with the same id in the records.
    PlatformAgent agent = panelAgent(PlatformAgentState::running,
        PlatformPlacement::local(panelLaptop, PlatformPlacement::FolderRef { panelFolder, false }));

    // The laptop is online, so Restart is offered with no blocked reason. The Runtime fact carries
    // the raw type as its third value beside the readable name.
    AgentInspector expected {
        .name = u"Site"_s,
        .icon = u"type-web"_s,
        .chip = BoardCardState::Chip::running,
        .word = u"Running"_s,
        .facts = {
            { u"Profile"_s, u"Web builder"_s, std::nullopt },
            { u"Runtime"_s, u"Claude Code 2.1.0"_s, u"claude-code"_s },
            { u"Model"_s, u"anthropic/opus"_s, std::nullopt },
            { u"Board"_s, u"Launch"_s, std::nullopt },
        },
        .place = AgentInspector::Place { u"Ann's Laptop"_s, BoardCardState::PlaceTone::local,
            u"On Ann's Laptop, in /srv/site. Sleeps when the computer does; uses no credits."_s },
        .note = u"Last saved 5 min ago"_s,
        .actions = { Action::open, Action::move, Action::restart, Action::browseFiles, Action::end },
    };
    // A reason without words of its own adds nothing after the time.
    EXPECT_EQ(
        records.panel(agent, std::nullopt, AgentInspector::SavedVersion { panelUtc(3, 20, 15, 25), u"turn-end"_s }),
        expected);
}

TEST(AgentInspectorTest, LiveFactsLeaveOutWhatIsNotKnown)
{
    // A local copy of the records, since this test takes away one source after another.
    PanelRecords records;
    PlatformDocument bare = PlatformDocument::profile(u"p-web"_s, u"Web builder"_s);
    PlatformDocument withModel = bare;
    withModel.setModel(u"anthropic/opus"_s);
    // The first document with the profile's id counts, even without a model.
    records.documents = { bare, withModel };
    // With no summary the Profile fact shows the runtime's name. The documents still hold one
    // named "Web builder", but that name is not used.
    records.profiles.clear();

    PlatformAgent agent = panelAgent(PlatformAgentState::idle);
    // An empty version must leave "Claude Code" with no trailing space.
    agent.runtimeVersion.clear();
    // No board in the records has this id, so the Board row stays and shows a dash, while an
    // unknown model drops its row altogether.
    agent.board = u"brd-9"_s;
    agent.name = u"Helper"_s;
    const AgentInspector panel = records.panel(agent);
    const QList<Fact> facts {
        { u"Profile"_s, u"Claude Code"_s, std::nullopt },
        { u"Runtime"_s, u"Claude Code"_s, u"claude-code"_s },
        { u"Board"_s, u"—"_s, std::nullopt },
    };
    EXPECT_EQ(panel.facts, facts);
    // Without a profile summary the icon comes from the agent's own name.
    EXPECT_EQ(panel.icon, u"type-custom"_s);
    // The same records give a different icon once the name changes, which shows that the name is
    // what decides it here.
    agent.name = u"Docs writer"_s;
    EXPECT_EQ(records.panel(agent).icon, u"type-writer"_s);
}

TEST(AgentInspectorTest, LivePlaceFollowsThePlacement)
{
    const PanelRecords records;
    struct Case
    {
        const char *label;
        PlatformPlacement placement;
        AgentInspector::Place place;
    };
    // The computer without a folder is Studio, which is offline, and its place line is the same as
    // for one that answers. An unknown placement shows its raw text as the title instead of
    // failing.
    const Case cases[] = {
        { "cloud", PlatformPlacement::cloud(),
            { u"Cloud"_s, BoardCardState::PlaceTone::cloud,
                u"In the cloud. Keeps going while your computers sleep; uses cloud credits."_s } },
        { "computer without a folder", PlatformPlacement::local(panelStudio),
            { u"Studio"_s, BoardCardState::PlaceTone::local,
                u"On Studio, in a copy Larkwell keeps. Sleeps when the computer does; uses no credits."_s } },
        { "unknown place", PlatformPlacement::unknown(u"orbit"_s),
            { u"orbit"_s, BoardCardState::PlaceTone::unknown, u"Somewhere this Larkwell doesn’t know yet."_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(records.panel(panelAgent(PlatformAgentState::idle, c.placement)).place, c.place);
    }
}

TEST(AgentInspectorTest, LiveActionsAndRestartFollowTheState)
{
    const PanelRecords records;
    // Expected for Studio, the offline computer, and just where Restart is among the actions.
    const QString offline = u"Studio isn’t answering. Restart when it’s back."_s;
    struct Case
    {
        // Kept as raw text and turned into a state by fromRaw, so the table can also hold a value
        // that no known state has, such as "napping".
        QString state;
        PlatformPlacement placement;
        QList<Action> actions;
        std::optional<QString> restartBlockedBy;
    };
    // Archived, created and failed agents lead with a start action and have no Restart, so an
    // offline computer blocks nothing: the archived one on Studio shows no reason. Idle on Studio
    // offers Restart and is blocked; suspended on the online laptop is not. Starting and the
    // unknown state get neither start nor Restart.
    const Case cases[] = {
        { u"archived"_s, PlatformPlacement::local(panelStudio),
            { Action::starting(u"Restore"_s), Action::open, Action::move, Action::browseFiles, Action::end },
            std::nullopt },
        { u"created"_s, PlatformPlacement::cloud(),
            { Action::starting(u"Start"_s), Action::open, Action::move, Action::browseFiles, Action::end },
            std::nullopt },
        { u"failed"_s, PlatformPlacement::cloud(),
            { Action::starting(u"Start"_s), Action::open, Action::move, Action::browseFiles, Action::end },
            std::nullopt },
        { u"idle"_s, PlatformPlacement::local(panelStudio),
            { Action::open, Action::move, Action::restart, Action::browseFiles, Action::end }, offline },
        { u"suspended"_s, PlatformPlacement::local(panelLaptop),
            { Action::open, Action::move, Action::restart, Action::browseFiles, Action::end }, std::nullopt },
        { u"starting"_s, PlatformPlacement::local(panelStudio),
            { Action::open, Action::move, Action::browseFiles, Action::end }, std::nullopt },
        { u"napping"_s, PlatformPlacement::local(panelStudio),
            { Action::open, Action::move, Action::browseFiles, Action::end }, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        const AgentInspector panel = records.panel(panelAgent(PlatformAgentState::fromRaw(c.state), c.placement));
        EXPECT_EQ(panel.actions, c.actions);
        EXPECT_EQ(panel.restartBlockedBy, c.restartBlockedBy);
        EXPECT_EQ(panel.cancelBlockedBy, std::nullopt);
        // The move line and the banner belong to the other forms of the panel and must stay empty
        // for a live agent.
        EXPECT_EQ(panel.moveLine, std::nullopt);
        EXPECT_EQ(panel.banner, std::nullopt);
    }
}

TEST(AgentInspectorTest, LiveNoteNamesTheSaveReasonWhenItHasWords)
{
    const PanelRecords records;
    const PlatformAgent agent = panelAgent(PlatformAgentState::idle);
    struct Case
    {
        AgentInspector::SavedVersion saved;
        QString note;
    };
    // The age is cut to whole units, so 2 h and 59 s reads "2 h ago". An empty reason leaves the
    // note without a middle dot.
    const Case cases[] = {
        { { records.now.addSecs(-2 * 3600 - 59), u"turn-ended"_s }, u"Last saved 2 h ago · after a turn"_s },
        { { records.now.addSecs(-30), u"github"_s }, u"Last saved just now · from GitHub"_s },
        { { records.now.addSecs(-3 * 86400), QString() }, u"Last saved 3 days ago"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.note.toStdString());
        EXPECT_EQ(records.panel(agent, std::nullopt, c.saved).note, c.note);
    }
    // With no saved version there is no note at all, not an empty one.
    EXPECT_EQ(records.panel(agent).note, std::nullopt);
}

TEST(AgentInspectorTest, EndedComesBeforeMovingAndMovingBeforeLive)
{
    const PanelRecords records;
    // This is the move in the agent's own record; the one below is what the page follows
    // separately. They have different ids, so each can be handed in without the other.
    const PlatformAgentMove recorded { .id = u"mv-1"_s, .to = PlatformPlacement::local(panelLaptop) };
    PlatformMove followed;
    followed.id = u"mv-2"_s;
    followed.from = PlatformPlacement::cloud();
    followed.to = PlatformPlacement::local(panelLaptop);
    followed.state = PlatformMove::State(u"running"_s);
    struct Case
    {
        const char *label;
        PlatformAgentState state;
        std::optional<PlatformAgentMove> recorded;
        std::optional<PlatformMove> followed;
        BoardCardState::Chip chip;
        bool moving;
        // The first action tells the three forms apart: Start for ended, openChat for moving, open
        // for live. Open and openChat share a title, so the action is compared rather than its
        // words.
        Action first;
    };
    const Case cases[] = {
        { "ended while its record still names a move", PlatformAgentState::terminated, recorded, followed,
            BoardCardState::Chip::ended, false, Action::starting(u"Start"_s) },
        { "any state with a move in its record", PlatformAgentState::idle, recorded, std::nullopt,
            BoardCardState::Chip::moving, true, Action::openChat },
        // The page may still follow a move that has left the record: the record decides.
        { "a followed move alone does not make it moving", PlatformAgentState::idle, std::nullopt, followed,
            BoardCardState::Chip::idle, false, Action::open },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        PlatformAgent agent = panelAgent(c.state);
        agent.move = c.recorded;
        const AgentInspector panel = records.panel(agent, c.followed);
        EXPECT_EQ(panel.chip, c.chip);
        EXPECT_EQ(panel.moving.has_value(), c.moving);
        // Stops the test here when the list is empty, because calling first() on an empty QList is
        // not allowed.
        ASSERT_FALSE(panel.actions.isEmpty());
        EXPECT_EQ(panel.actions.first(), c.first);
    }
}

TEST(AgentInspectorTest, MovingStateWithoutAMoveStillShowsTheMove)
{
    const PanelRecords records;
    // The state says moving, but the agent's move is left unset.
    const PlatformAgent agent = panelAgent(PlatformAgentState::moving, PlatformPlacement::local(panelLaptop));
    const AgentInspector panel = records.panel(agent);

    // Stands for the move the panel has to make up by itself: it starts from the agent's
    // placement, is running, and has no destination, step or start time.
    PlatformMove made;
    made.from = agent.placement;
    made.state = PlatformMove::State(u"running"_s);
    ASSERT_TRUE(panel.moving);
    // Titles and lines are compared with what MoveSteps returns for that move, not with fixed
    // words, so a change of wording in MoveSteps does not break this test.
    EXPECT_EQ(panel.moving->title, MoveSteps::title(made, records.devices));
    EXPECT_EQ(panel.moving->lines, MoveSteps::design(made, records.devices, records.thisDevice, records.now));
    EXPECT_EQ(panel.moving->progress, MoveSteps::progress(panel.moving->lines));
    // The made-up move has no createdAt to count from. The followed move further down has one and
    // does get a total.
    EXPECT_EQ(panel.moving->total, std::nullopt);
    EXPECT_EQ(panel.chip, BoardCardState::Chip::moving);
    EXPECT_EQ(panel.word, u"Moving"_s);
    // The computer's name keeps its straight apostrophe in this line, while the lines of the move
    // below are expected with a curly one.
    EXPECT_EQ(panel.moveLine, u"Local, Ann's Laptop"_s);
    EXPECT_EQ(panel.banner, AgentInspector::safe);
    EXPECT_EQ(panel.actions, (QList<Action> { Action::openChat, Action::move, Action::cancelMove, Action::end }));
    EXPECT_EQ(panel.cancelBlockedBy, std::nullopt);
    // Facts, place and note are left out while an agent moves; the moving section takes their
    // room.
    EXPECT_TRUE(panel.facts.isEmpty());
    EXPECT_EQ(panel.place, std::nullopt);
    EXPECT_EQ(panel.note, std::nullopt);
}

TEST(AgentInspectorTest, CancelIsBlockedOncePastPreparing)
{
    const PanelRecords records;
    struct Case
    {
        const char *label;
        std::optional<QString> step;
        QString state;
        // Whether Cancel move is among the actions. This follows the state of the move: running
        // lists it, done and cancelled do not.
        bool listed;
        // A code, not a sentence; CloudWords turns it into words for display.
        std::optional<QString> blocked;
    };
    // Cancelling stays open with no step, checked or prepared. Any other step here blocks it, the
    // unknown "teleported" too, so a new step is taken as too late until it is added to the
    // allowed ones. In the last two cases the move is over, so the steps committed and paused give
    // no reason.
    const Case cases[] = {
        { "no step yet", std::nullopt, u"running"_s, true, std::nullopt },
        { "checked", u"checked"_s, u"running"_s, true, std::nullopt },
        { "prepared", u"prepared"_s, u"running"_s, true, std::nullopt },
        { "paused", u"paused"_s, u"running"_s, true, u"move_not_cancellable"_s },
        { "committed", u"committed"_s, u"running"_s, true, u"move_not_cancellable"_s },
        { "a step this copy does not know", u"teleported"_s, u"running"_s, true, u"move_not_cancellable"_s },
        { "ended move", u"committed"_s, u"done"_s, false, std::nullopt },
        { "cancelled move", u"paused"_s, u"cancelled"_s, false, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The agent's state stays running throughout; the move in its record is what brings up the
        // moving form.
        PlatformAgent agent = panelAgent(PlatformAgentState::running, PlatformPlacement::cloud());
        PlatformAgentMove recorded {
            .id = u"mv-1"_s, .to = PlatformPlacement::local(panelLaptop), .state = PlatformMove::State(c.state)
        };
        if (c.step)
            recorded.step = PlatformMove::Step(*c.step);
        agent.move = recorded;
        const AgentInspector panel = records.panel(agent);
        // Built in the order shown: Cancel move goes between Move and End, and a blocked cancel is
        // still listed.
        QList<Action> actions { Action::openChat, Action::move };
        if (c.listed)
            actions.append(Action::cancelMove);
        actions.append(Action::end);
        EXPECT_EQ(panel.actions, actions);
        EXPECT_EQ(panel.cancelBlockedBy, c.blocked);
        EXPECT_EQ(panel.restartBlockedBy, std::nullopt);
    }
}

TEST(AgentInspectorTest, FollowedMoveStandsInForTheRecordAndReadsTypographically)
{
    const PanelRecords records;
    PlatformAgent agent = panelAgent(PlatformAgentState::running, PlatformPlacement::cloud());
    // Both moves have the id mv-1 but different destinations, Studio here and the laptop below, so
    // the title shows which one the panel used.
    agent.move = PlatformAgentMove { .id = u"mv-1"_s, .to = PlatformPlacement::local(panelStudio) };

    PlatformMove followed;
    followed.id = u"mv-1"_s;
    followed.from = PlatformPlacement::cloud();
    followed.to = PlatformPlacement::local(panelLaptop);
    followed.state = PlatformMove::State(u"running"_s);
    // The step comes from the followed move as well. The record has none, and would by itself
    // leave cancelling open.
    followed.step = PlatformMove::Step(u"paused"_s);
    followed.createdAt = records.now.addSecs(-90);
    const AgentInspector panel = records.panel(agent, followed);

    ASSERT_TRUE(panel.moving);
    // The followed move goes to the laptop, not to the computer the record names.
    EXPECT_EQ(panel.moving->title, u"Moving to Ann’s Laptop"_s);
    EXPECT_EQ(panel.moving->total, MoveSteps::total(followed, records.now));
    // Needed beside the comparison above, which would also pass if both totals were empty.
    EXPECT_TRUE(panel.moving->total);
    EXPECT_EQ(panel.cancelBlockedBy, u"move_not_cancellable"_s);
    // The panel shows the sentence of that code.
    EXPECT_EQ(CloudWords::sentence(*panel.cancelBlockedBy),
        u"This move is past the point where it can be cancelled. It finishes, or puts the agent back where it was, on its own."_s);
    ASSERT_FALSE(panel.moving->lines.isEmpty());
    // The apostrophe of the computer's name is turned, not dropped.
    EXPECT_EQ(panel.moving->lines.first().title, u"Ann’s Laptop is ready"_s);
    // No line may keep a straight apostrophe. A line without a detail is checked as an empty
    // string, which passes.
    for (const MoveSteps::Line &line : panel.moving->lines) {
        EXPECT_FALSE(line.title.contains(u'\''));
        EXPECT_FALSE(line.detail.value_or(QString()).contains(u'\''));
    }
    EXPECT_EQ(panel.moving->progress, MoveSteps::progress(panel.moving->lines));
}

TEST(AgentInspectorTest, ActionTitlesAndLayout)
{
    struct Case
    {
        Action action;
        QString title;
        bool destructive;
    };
    // End and Delete are the two actions marked destructive. A start action takes its title from
    // the text it is given, here "Restore".
    const Case cases[] = {
        { Action::starting(u"Restore"_s), u"Restore"_s, false },
        { Action::open, u"Open"_s, false },
        { Action::openChat, u"Open"_s, false },
        { Action::move, u"Move"_s, false },
        { Action::showOnBoard, u"Show on board"_s, false },
        { Action::end, u"End"_s, true },
        { Action::cancelMove, u"Cancel move"_s, false },
        { Action::browseFiles, u"Browse files"_s, false },
        { Action::downloadFiles, u"Download .zip"_s, false },
        { Action::deleteAgent, u"Delete"_s, true },
        { Action::restart, u"Restart"_s, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(c.action.title(), c.title);
        EXPECT_EQ(c.action.destructive(), c.destructive);
    }
    // Two start actions differ by what they say; open and openChat are different actions.
    EXPECT_NE(Action::starting(u"Start"_s), Action::starting(u"Restore"_s));
    // Both are titled "Open", so equality must look at the action itself and not at its title.
    EXPECT_NE(Action(Action::open), Action(Action::openChat));

    // The title names where the agent would go, so it is the opposite of the placement passed in.
    // An unknown placement has no opposite and gets the bare word.
    EXPECT_EQ(Action::moveTitle(PlatformPlacement::local(panelStudio)), u"Move to cloud"_s);
    EXPECT_EQ(Action::moveTitle(PlatformPlacement::cloud()), u"Move to local"_s);
    EXPECT_EQ(Action::moveTitle(PlatformPlacement::unknown(u"orbit"_s)), u"Move"_s);

    // Of the four actions Start becomes the primary one, and the other three share two rows, with
    // Delete alone in the last.
    const auto layout = InspectorActionLayout<Action>::of(
        { Action::starting(u"Start"_s), Action::browseFiles, Action::downloadFiles, Action::deleteAgent });
    EXPECT_EQ(layout.primary, Action::starting(u"Start"_s));
    // Must hold before rows[1] is read below.
    ASSERT_EQ(layout.rows.size(), 2);
    EXPECT_EQ(layout.rows[1], (QList<std::optional<Action>> { Action::deleteAgent }));
}

TEST(AgentInspectorTest, ReasonWordsStandInsideASentence)
{
    // The reason has to match exactly: "turn-ended" has words, while "turn-end" and an empty
    // reason give nullopt, and the panel's note then ends after the time.
    EXPECT_EQ(AgentInspector::reasonWords(u"turn-ended"_s), u"after a turn"_s);
    EXPECT_EQ(AgentInspector::reasonWords(u"github"_s), u"from GitHub"_s);
    EXPECT_EQ(AgentInspector::reasonWords(u"move"_s), u"before the move"_s);
    EXPECT_EQ(AgentInspector::reasonWords(QString()), std::nullopt);
    EXPECT_EQ(AgentInspector::reasonWords(u"turn-end"_s), std::nullopt);
}

} // namespace
