/*
 * Pins the words, order and flags that the functions of NewAgentSheet derive for a sheet that
 * starts an agent. The tests build places, devices, agents, boards and modes in memory, pass them
 * in and compare the returned cards, labels, footers and choices with literal text. Places become
 * cards, with devices and agents joined to them by computer id to give badges, last-seen times and
 * counts of running agents. The small builders at the top keep those ids and a fixed time the same
 * across tests, so results depend on neither the clock nor the order in which tests run.
 */
#include "Placement/NewAgentSheet.h"

#include "Agentd/PlatformDevice.h"
#include "Board/BoardsSupport.h"
#include "Platform/CreditsMeter.h"
#include "Platform/PlatformAgent.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using NewAgentLocation::Choice;
using NewAgentLocation::Option;
using NewAgentSheet::BoardChoice;
using NewAgentSheet::Card;
using NewAgentSheet::Mode;

namespace {

// Ids of four different computers. The desk plays this computer in the tests that have one, and
// the rest play other computers. Devices and agents are matched to places by these ids rather than
// by name, so they must stay distinct.
const QString newAgentSheetDeskID = u"dev-aaaaaaaaaaaa"_s;
const QString newAgentSheetStudioID = u"dev-bbbbbbbbbbbb"_s;
const QString newAgentSheetLaptopID = u"dev-cccccccccccc"_s;
const QString newAgentSheetAtticID = u"dev-dddddddddddd"_s;

// A fixed present moment, handed to cards() as its last argument. Last-seen words come from the
// distance between it and a device's time, so the expected texts hold whenever the tests run.
const QDateTime newAgentSheetNow = QDateTime::fromSecsSinceEpoch(1'750'000'000, QTimeZone::utc());

// Builds the place for the desk with isThisMac set, the flag that marks it as this computer.
// Without an argument the place is available; a text makes it unavailable and gives the reason.
Option newAgentSheetThisComputerPlace(std::optional<QString> unavailable = {})
{
    return Option { .choice = Choice::mac(newAgentSheetDeskID),
        .title = u"This Computer"_s,
        .isThisMac = true,
        .unavailable = std::move(unavailable) };
}

// Builds an available cloud place. Tests that need an unavailable one set the reason on the
// returned copy.
Option newAgentSheetCloudPlace()
{
    return Option { .choice = Choice::cloud(), .title = u"Cloud"_s };
}

// Builds a place on another computer: isThisMac keeps its default, and the id ties the place to a
// PlatformDevice and to the agents placed there.
Option newAgentSheetComputerPlace(const QString &id, QString title, std::optional<QString> unavailable = {})
{
    return Option { .choice = Choice::mac(id), .title = std::move(title), .unavailable = std::move(unavailable) };
}

// Builds an agent placed on the given computer. Its state decides whether it adds to the number of
// agents that computer's card reports.
PlatformAgent newAgentSheetAgentOn(const QString &id, const QString &device, PlatformAgentState state)
{
    return PlatformAgent { .id = id, .state = state, .placement = PlatformPlacement::local(device) };
}

// Collects the details in card order, so a single comparison checks both the wording and the
// sequence.
QStringList newAgentSheetDetailsOf(const QList<Card> &cards)
{
    QStringList details;
    for (const Card &card : cards)
        details.append(card.detail);
    return details;
}

// With no other computer among the places, the two cards use full sentences, say "computer" in the
// singular and carry no badge, as there is nothing to tell this computer apart from.
TEST(NewAgentSheetTest, OnlyThisComputerAndTheCloudSpeakOfOneComputer)
{
    const QList<Card> cards = NewAgentSheet::cards(
        { newAgentSheetThisComputerPlace(), newAgentSheetCloudPlace() }, std::nullopt, {}, {}, newAgentSheetNow);
    // Members left out here keep their defaults, so the comparison also expects no badge, no
    // progress and an enabled card.
    const QList<Card> expected {
        Card { .choice = Choice::mac(newAgentSheetDeskID),
            .title = u"This Computer"_s,
            .detail = u"Works in a folder on this computer. Sleeps when the computer does."_s },
        Card { .choice = Choice::cloud(),
            .title = u"Cloud"_s,
            .isCloud = true,
            .detail = u"Keeps going when your computer sleeps. Uses cloud credits."_s },
    };
    EXPECT_EQ(cards, expected);
    // The same two places are too few for listed(); a third place on another computer turns it
    // true in the next test.
    EXPECT_FALSE(NewAgentSheet::listed({ newAgentSheetThisComputerPlace(), newAgentSheetCloudPlace() }));
}

// One more computer changes the wording of the other cards too: this computer gains a badge and a
// shorter detail, and the cloud speaks of "computers" in the plural.
TEST(NewAgentSheetTest, AnotherComputerBadgesThisOneAndPutsTheCloudLast)
{
    // The cloud stands before Studio on purpose: its card must come out last because of sorting,
    // not because of its position here.
    const QList<Option> options { newAgentSheetThisComputerPlace(), newAgentSheetCloudPlace(), newAgentSheetComputerPlace(newAgentSheetStudioID, u"Studio"_s) };
    const QList<PlatformDevice> devices { PlatformDevice { .id = newAgentSheetStudioID, .name = u"Studio"_s, .online = true } };
    const QList<Card> cards = NewAgentSheet::cards(options, u"Desk"_s, devices, {}, newAgentSheetNow);
    // The title takes the given name, "Desk", so "This Computer" moves into the detail and the
    // badge.
    const QList<Card> expected {
        Card { .choice = Choice::mac(newAgentSheetDeskID),
            .title = u"Desk"_s,
            .detail = u"This Computer · in a folder here"_s,
            .badge = Card::Badge::thisMac },
        Card { .choice = Choice::mac(newAgentSheetStudioID), .title = u"Studio"_s, .detail = u"Ready"_s, .badge = Card::Badge::online },
        Card { .choice = Choice::cloud(),
            .title = u"Cloud"_s,
            .isCloud = true,
            .detail = u"Keeps going when your computers sleep · uses cloud credits"_s },
    };
    EXPECT_EQ(cards, expected);
    EXPECT_TRUE(NewAgentSheet::listed(options));
}

// The name is the second argument of cards(). A missing, empty or all-space name falls back to
// "This Computer"; two spaces count as blank even though the string is not empty.
TEST(NewAgentSheetTest, ThisComputerIsTitledByItsNameOrByDefault)
{
    const struct {
        std::optional<QString> name;
        QString title;
    } cases[] = {
        { std::nullopt, u"This Computer"_s },
        { u"Desk"_s, u"Desk"_s },
        // A blank name would leave the card without a title.
        { u""_s, u"This Computer"_s },
        { u"  "_s, u"This Computer"_s },
    };
    for (const auto &each : cases) {
        // Shows "(none)" for a missing name, so a failure there can be told from one with the
        // empty name.
        SCOPED_TRACE(each.name.value_or(u"(none)"_s).toStdString());
        const QList<Card> cards = NewAgentSheet::cards({ newAgentSheetThisComputerPlace() }, each.name, {}, {}, newAgentSheetNow);
        // Must be an ASSERT: the next line indexes the list and must not run when the list is
        // empty.
        ASSERT_EQ(cards.size(), 1);
        EXPECT_EQ(cards[0].title, each.title);
    }
}

// While setup runs, the detail is built from what is being done, and the progress is made fit to
// draw: 1.7 becomes 1.0, -0.2 becomes 0.0, and a value that is not a number is dropped. An empty
// text for the step counts as none, so no separator is left dangling.
TEST(NewAgentSheetTest, ThisComputerBeingPreparedShowsWhatIsDoneAndIsDisabled)
{
    // Progress and step text are independent: the third case has an empty step and still keeps its
    // progress of 0.0, which differs from having no progress.
    const struct {
        const char *name;
        std::optional<QString> doing;
        std::optional<double> progress;
        QString detail;
        // What the card should hold after clamping. Not-a-number has to turn into no value, since
        // it compares unequal even to itself and would defeat comparisons between cards.
        std::optional<double> shownProgress;
    } cases[] = {
        { "with doing", u"Downloading"_s, 0.4, u"Setting up this computer · Downloading"_s, 0.4 },
        { "without doing", std::nullopt, std::nullopt, u"Setting up this computer"_s, std::nullopt },
        { "empty doing", u""_s, 0.0, u"Setting up this computer"_s, 0.0 },
        { "progress above one", std::nullopt, 1.7, u"Setting up this computer"_s, 1.0 },
        { "progress below zero", std::nullopt, -0.2, u"Setting up this computer"_s, 0.0 },
        { "progress not a number", std::nullopt, std::numeric_limits<double>::quiet_NaN(),
            u"Setting up this computer"_s, std::nullopt },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        // The place carries an unavailable reason as well, yet the detail expected below is the
        // setup text: a running setup takes precedence over the reason.
        Option preparing = newAgentSheetThisComputerPlace(u"Getting this computer ready"_s);
        preparing.settingUp = NewAgentLocation::SettingUp { each.doing, each.progress };
        const QList<Card> cards = NewAgentSheet::cards({ preparing, newAgentSheetCloudPlace() }, std::nullopt, {}, {}, newAgentSheetNow);
        ASSERT_EQ(cards.size(), 2);
        EXPECT_EQ(cards[0].detail, each.detail);
        EXPECT_TRUE(cards[0].disabled);
        EXPECT_TRUE(cards[0].settingUp);
        // settingUp and setUp are separate flags: the first says setup is under way, the second
        // offers to begin it. A card under preparation must not offer it again.
        EXPECT_FALSE(cards[0].setUp);
        EXPECT_EQ(cards[0].progress, each.shownProgress);
    }
}

// When no setup is running, the unavailable reason becomes the detail unchanged, the card is
// disabled, and offersSetUp on the place turns into setUp on the card.
TEST(NewAgentSheetTest, ThisComputerNotReadySaysWhyAndOffersSetUp)
{
    Option notReady = newAgentSheetThisComputerPlace(u"Set up this computer to run agents here."_s);
    notReady.offersSetUp = true;
    const QList<Card> cards = NewAgentSheet::cards({ notReady, newAgentSheetCloudPlace() }, std::nullopt, {}, {}, newAgentSheetNow);
    ASSERT_EQ(cards.size(), 2);
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping,
    // so the commas between the members would split the macro's arguments.
    EXPECT_EQ(cards[0],
        (Card { .choice = Choice::mac(newAgentSheetDeskID),
            .title = u"This Computer"_s,
            .detail = u"Set up this computer to run agents here."_s,
            .disabled = true,
            .setUp = true }));
    // This computer not being ready leaves the cloud card usable.
    EXPECT_FALSE(cards[1].disabled);
}

// Expected order: this computer, available other computers, unavailable ones, then the cloud.
// Attic comes before Studio and Laptop in the input but is offline, so it drops behind them, while
// Studio and Laptop keep their relative order.
TEST(NewAgentSheetTest, OtherComputersListTheAvailableFirstWithWhatRunsThere)
{
    const QList<Option> options {
        newAgentSheetThisComputerPlace(),
        newAgentSheetCloudPlace(),
        newAgentSheetComputerPlace(newAgentSheetAtticID, u"Attic"_s, u"offline"_s),
        newAgentSheetComputerPlace(newAgentSheetStudioID, u"Studio"_s),
        newAgentSheetComputerPlace(newAgentSheetLaptopID, u"Laptop"_s),
    };
    // Attic was last seen 7200 seconds before the fixed present, which its card words as "2 h
    // ago".
    const QList<PlatformDevice> devices {
        PlatformDevice { .id = newAgentSheetAtticID, .name = u"Attic"_s, .online = false, .lastSeen = newAgentSheetNow.addSecs(-7'200) },
        PlatformDevice { .id = newAgentSheetStudioID, .name = u"Studio"_s, .online = true },
        PlatformDevice { .id = newAgentSheetLaptopID, .name = u"Laptop"_s, .online = true },
    };
    // Studio has three agents, of which the terminated one is left out, giving 2. Laptop's sole
    // agent has ended, so its card says just "Ready". Attic's idle agent goes unmentioned because
    // the offline text takes the detail. The agent without a placement adds to no card.
    const QList<PlatformAgent> agents {
        newAgentSheetAgentOn(u"agt-000000000001"_s, newAgentSheetStudioID, PlatformAgentState::running),
        newAgentSheetAgentOn(u"agt-000000000002"_s, newAgentSheetStudioID, PlatformAgentState::terminated),
        newAgentSheetAgentOn(u"agt-000000000003"_s, newAgentSheetLaptopID, PlatformAgentState::terminated),
        newAgentSheetAgentOn(u"agt-000000000004"_s, newAgentSheetAtticID, PlatformAgentState::idle),
        PlatformAgent { .id = u"agt-000000000005"_s, .state = PlatformAgentState::running },
        // Asleep there, yet not ended, so it counts.
        newAgentSheetAgentOn(u"agt-000000000006"_s, newAgentSheetStudioID, PlatformAgentState::suspended),
    };
    const QList<Card> cards = NewAgentSheet::cards(options, std::nullopt, devices, agents, newAgentSheetNow);
    const QList<Card> expected {
        Card { .choice = Choice::mac(newAgentSheetDeskID),
            .title = u"This Computer"_s,
            .detail = u"This Computer · in a folder here"_s,
            .badge = Card::Badge::thisMac },
        Card { .choice = Choice::mac(newAgentSheetStudioID),
            .title = u"Studio"_s,
            .detail = u"Ready · 2 agents running there"_s,
            .badge = Card::Badge::online },
        Card { .choice = Choice::mac(newAgentSheetLaptopID), .title = u"Laptop"_s, .detail = u"Ready"_s, .badge = Card::Badge::online },
        Card { .choice = Choice::mac(newAgentSheetAtticID),
            .title = u"Attic"_s,
            .detail = u"Offline · last seen 2 h ago"_s,
            .badge = Card::Badge::offline,
            .disabled = true },
        Card { .choice = Choice::cloud(),
            .title = u"Cloud"_s,
            .isCloud = true,
            .detail = u"Keeps going when your computers sleep · uses cloud credits"_s },
    };
    EXPECT_EQ(cards, expected);
}

// For another computer, the detail and the disabled flag follow the place's unavailable reason,
// while the badge follows the device entry. "Out of disk space" can therefore stand beside an
// online badge.
TEST(NewAgentSheetTest, OtherComputerDetails)
{
    const struct {
        const char *name;
        // The reason "offline" may be followed by the last-seen time; the other reasons are shown
        // with their first letter raised, which has to work beyond ASCII, as with "état". No
        // reason means "Ready".
        std::optional<QString> unavailable;
        // No value leaves the device list empty. The card then has no last-seen time to show and
        // its badge stays online.
        std::optional<PlatformDevice> device;
        // How many running agents to place on the computer. In the "setting up" case one is
        // running, yet the reason alone makes up the detail.
        int running;
        QString detail;
        Card::Badge badge;
    } cases[] = {
        { "two running", std::nullopt, PlatformDevice { .id = newAgentSheetStudioID, .online = true }, 2,
            u"Ready · 2 agents running there"_s, Card::Badge::online },
        { "offline, last seen unknown", u"offline"_s, PlatformDevice { .id = newAgentSheetStudioID, .online = false }, 0,
            u"Offline"_s, Card::Badge::offline },
        { "offline, device not listed", u"offline"_s, std::nullopt, 0, u"Offline"_s, Card::Badge::online },
        { "offline just now", u"offline"_s,
            PlatformDevice { .id = newAgentSheetStudioID, .online = false, .lastSeen = newAgentSheetNow.addSecs(-20) }, 0,
            u"Offline · last seen just now"_s, Card::Badge::offline },
        { "disk full", u"out of disk space"_s, PlatformDevice { .id = newAgentSheetStudioID, .online = true }, 0,
            u"Out of disk space"_s, Card::Badge::online },
        { "setting up", u"setting up"_s, PlatformDevice { .id = newAgentSheetStudioID, .online = true }, 1, u"Setting up"_s,
            Card::Badge::online },
        { "accented first letter", u"état inconnu"_s, PlatformDevice { .id = newAgentSheetStudioID, .online = true }, 0,
            u"État inconnu"_s, Card::Badge::online },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        QList<PlatformAgent> agents;
        // The loop index ends the id, so the agents of one case have different ids.
        for (int i = 0; i < each.running; ++i)
            agents.append(newAgentSheetAgentOn(u"agt-00000000000%1"_s.arg(i), newAgentSheetStudioID, PlatformAgentState::running));
        QList<PlatformDevice> devices;
        if (each.device)
            devices.append(*each.device);
        const QList<Card> cards = NewAgentSheet::cards(
            { newAgentSheetComputerPlace(newAgentSheetStudioID, u"Studio"_s, each.unavailable) }, std::nullopt, devices, agents, newAgentSheetNow);
        ASSERT_EQ(cards.size(), 1);
        EXPECT_EQ(cards[0].detail, each.detail);
        EXPECT_EQ(cards[0].badge, each.badge);
        // A reason of whatever kind disables the card, whether or not the device is online.
        EXPECT_EQ(cards[0].disabled, each.unavailable.has_value());
        EXPECT_FALSE(cards[0].isCloud);
        EXPECT_FALSE(cards[0].progress.has_value());
    }
}

// Later places of a kind already seen are dropped, even if they are better: the unavailable cloud
// comes first and wins over the available one, and the second place for this computer, with its
// reason "ignored", leaves no trace.
TEST(NewAgentSheetTest, OnlyTheFirstThisComputerAndCloudPlacesMakeCards)
{
    Option unavailableCloud = newAgentSheetCloudPlace();
    unavailableCloud.unavailable = u"Not signed in"_s;
    const QList<Option> options { unavailableCloud,
        newAgentSheetThisComputerPlace(), newAgentSheetCloudPlace(), newAgentSheetThisComputerPlace(u"ignored"_s) };
    const QList<Card> cards = NewAgentSheet::cards(options, std::nullopt, {}, {}, newAgentSheetNow);
    // Four places give two cards, and this computer leads although a cloud place opens the list.
    ASSERT_EQ(cards.size(), 2);
    // The cloud's detail keeps its usual words when unavailable; its reason, "Not signed in", does
    // not replace them as it would for a computer.
    EXPECT_EQ(newAgentSheetDetailsOf(cards),
        (QStringList { u"Works in a folder on this computer. Sleeps when the computer does."_s,
            u"Keeps going when your computer sleeps. Uses cloud credits."_s }));
    EXPECT_FALSE(cards[0].disabled);
    EXPECT_TRUE(cards[1].disabled);
    // No places give no cards: neither this computer nor the cloud is made up when absent from the
    // input.
    EXPECT_TRUE(NewAgentSheet::cards({}, std::nullopt, {}, {}, newAgentSheetNow).isEmpty());
}

// Fixed wording is compared in full, including the typographic apostrophe and ellipsis, so a
// change to a text in the sheet must be made here too.
TEST(NewAgentSheetTest, WordsAndHints)
{
    EXPECT_EQ(NewAgentSheet::badgeWords(Card::Badge::thisMac), u"This Computer"_s);
    EXPECT_EQ(NewAgentSheet::badgeWords(Card::Badge::online), u"Online"_s);
    EXPECT_EQ(NewAgentSheet::badgeWords(Card::Badge::offline), u"Offline"_s);

    // The argument decides whether the text mentions a repository chosen below; with false it must
    // not point to a control.
    EXPECT_EQ(NewAgentSheet::cloudFiles(true),
        u"A cloud agent starts with an empty folder of its own, or with the repository you choose below."_s);
    EXPECT_EQ(NewAgentSheet::cloudFiles(false), u"A cloud agent starts with an empty folder of its own."_s);

    // True stands for read-only access. The other text also explains what happens without a
    // folder.
    EXPECT_EQ(NewAgentSheet::folderHint(true), u"It can read this folder but can’t change anything in it."_s);
    EXPECT_EQ(NewAgentSheet::folderHint(false),
        u"It works in this folder itself; nothing is copied. Without one it gets its own copy to work in."_s);

    EXPECT_EQ(NewAgentSheet::Fixed::title, u"New agent");
    EXPECT_EQ(NewAgentSheet::Fixed::movable, u"You can move it either way later.");
    EXPECT_EQ(NewAgentSheet::Fixed::readOnly, u"Only let it read this folder");
    EXPECT_EQ(NewAgentSheet::Fixed::noFolder, u"No folder: it gets its own copy");
    EXPECT_EQ(NewAgentSheet::Fixed::noBoard, u"Not on a board");

    // The button's words depend on whether a start is under way and are the same in both modes.
    for (const Mode &mode : { Mode::anywhere(), Mode::board(u"brd-1"_s, u"Launch"_s) }) {
        EXPECT_EQ(NewAgentSheet::button(mode, true), u"Starting…"_s);
        EXPECT_EQ(NewAgentSheet::button(mode, false), u"Start agent"_s);
    }
}

// The label depends on the choice, this computer's id and the device list. The cloud gets no
// label, this computer a plain one, and another computer its listed name, or "that computer" when
// the list does not have it.
TEST(NewAgentSheetTest, FolderLabelNamesTheComputerOfTheFolder)
{
    const QList<PlatformDevice> devices { PlatformDevice { .id = newAgentSheetStudioID, .name = u"Studio"_s, .online = true } };
    const struct {
        const char *name;
        Choice choice;
        // Without this id no choice can be recognised as this computer, so Studio is called by
        // name.
        std::optional<QString> thisDevice;
        std::optional<QString> label;
    } cases[] = {
        { "cloud", Choice::cloud(), newAgentSheetDeskID, std::nullopt },
        { "this computer", Choice::mac(newAgentSheetDeskID), newAgentSheetDeskID, u"Folder · optional"_s },
        { "listed computer", Choice::mac(newAgentSheetStudioID), newAgentSheetDeskID, u"Folder on Studio · optional"_s },
        { "unlisted computer", Choice::mac(newAgentSheetLaptopID), newAgentSheetDeskID, u"Folder on that computer · optional"_s },
        { "this computer's id unknown", Choice::mac(newAgentSheetStudioID), std::nullopt, u"Folder on Studio · optional"_s },
        // An empty id names no computer, so it is never this one.
        { "empty ids", Choice::mac(QString()), QString(), u"Folder on that computer · optional"_s },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(NewAgentSheet::folderLabel(each.choice, each.thisDevice, devices), each.label);
    }
}

// Each case runs in both modes and expects the same footer. The place decides: the cloud shows the
// credits line from the meter, this computer says credits are not used, and another computer
// explains whose folders are listed.
TEST(NewAgentSheetTest, FooterFollowsThePlaceNotTheMode)
{
    CreditsMeter credits;
    credits.sheetLine = u"72% of your credits left."_s;
    // Has no sheetLine, so the cloud footer is absent rather than empty.
    const CreditsMeter noLine;
    const QString local = u"Local agents don’t use credits."_s;
    const QString other = u"Choosing a folder on another computer lists that computer’s folders."_s;
    const struct {
        const char *name;
        Choice choice;
        // When it is unknown, even the desk's own id is treated as another computer.
        std::optional<QString> thisDevice;
        // Points at the two meters above, which live until the end of the test and so outlast the
        // table.
        const CreditsMeter *meter;
        std::optional<QString> footer;
    } cases[] = {
        { "this computer", Choice::mac(newAgentSheetDeskID), newAgentSheetDeskID, &credits, local },
        { "other computer", Choice::mac(newAgentSheetStudioID), newAgentSheetDeskID, &credits, other },
        { "this computer's id unknown", Choice::mac(newAgentSheetDeskID), std::nullopt, &credits, other },
        { "cloud", Choice::cloud(), newAgentSheetDeskID, &credits, u"72% of your credits left."_s },
        { "cloud without a line", Choice::cloud(), newAgentSheetDeskID, &noLine, std::nullopt },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        for (const Mode &mode : { Mode::anywhere(), Mode::board(u"brd-1"_s, u"Launch"_s) })
            EXPECT_EQ(NewAgentSheet::footer(mode, each.choice, each.thisDevice, *each.meter), each.footer);
    }
}

// No value and a list with one entry mean different things: unknown or absent boards give no
// choices at all, while support with zero boards still gives "Not on a board".
TEST(NewAgentSheetTest, BoardChoicesOnlyWhenBoardsAreKnown)
{
    EXPECT_EQ(NewAgentSheet::boardChoices(BoardsSupport::unknown()), std::nullopt);
    EXPECT_EQ(NewAgentSheet::boardChoices(BoardsSupport::absent()), std::nullopt);
    EXPECT_EQ(NewAgentSheet::boardChoices(BoardsSupport::present({})),
        (QList<BoardChoice> { BoardChoice { std::nullopt, u"Not on a board"_s } }));
    // Zeta is put before Alpha to show that boards keep the order they came in and are not sorted
    // by name or id; the entry without a board goes ahead of them.
    const BoardsSupport boards = BoardsSupport::present(
        { PlatformBoard { u"brd-2"_s, u"Zeta"_s }, PlatformBoard { u"brd-1"_s, u"Alpha"_s } });
    EXPECT_EQ(NewAgentSheet::boardChoices(boards),
        (QList<BoardChoice> { BoardChoice { std::nullopt, u"Not on a board"_s },
            BoardChoice { u"brd-2"_s, u"Zeta"_s }, BoardChoice { u"brd-1"_s, u"Alpha"_s } }));
}

// The candidate is the mode's board in board mode and the picked one otherwise, and it counts only
// if present among the known boards. If not, the result is no board.
TEST(NewAgentSheetTest, BoardToLaunchOntoMustBeListed)
{
    const BoardsSupport boards = BoardsSupport::present(
        { PlatformBoard { u"brd-1"_s, u"Alpha"_s }, PlatformBoard { u"brd-2"_s, u"Zeta"_s } });
    const Mode onAlpha = Mode::board(u"brd-1"_s, u"Alpha"_s);
    // Its board is missing from the list. The matching case also has a valid pick, brd-2, and
    // still expects nothing: board mode does not fall back to the pick.
    const Mode onGone = Mode::board(u"brd-9"_s, u"Gone"_s);
    const struct {
        const char *name;
        std::optional<QString> picked;
        Mode mode;
        BoardsSupport boards;
        std::optional<QString> board;
    } cases[] = {
        { "board mode wins over the pick", u"brd-2"_s, onAlpha, boards, u"brd-1"_s },
        { "board mode without a pick", std::nullopt, onAlpha, boards, u"brd-1"_s },
        { "board mode, board not listed", u"brd-2"_s, onGone, boards, std::nullopt },
        { "anywhere, listed pick", u"brd-2"_s, Mode::anywhere(), boards, u"brd-2"_s },
        { "anywhere, unlisted pick", u"brd-7"_s, Mode::anywhere(), boards, std::nullopt },
        { "anywhere, no pick", std::nullopt, Mode::anywhere(), boards, std::nullopt },
        { "boards unknown", u"brd-1"_s, onAlpha, BoardsSupport::unknown(), std::nullopt },
        { "boards absent", u"brd-1"_s, Mode::anywhere(), BoardsSupport::absent(), std::nullopt },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(NewAgentSheet::board(each.picked, each.mode, each.boards), each.board);
    }
}

// A mode for any place has neither id nor name, and both read as no value rather than as empty
// strings.
TEST(NewAgentSheetTest, ModeCarriesItsBoardOnlyInBoardMode)
{
    const Mode onAlpha = Mode::board(u"brd-1"_s, u"Alpha"_s);
    EXPECT_EQ(onAlpha.boardID(), u"brd-1"_s);
    EXPECT_EQ(onAlpha.boardName(), u"Alpha"_s);
    EXPECT_EQ(Mode::anywhere().boardID(), std::nullopt);
    EXPECT_EQ(Mode::anywhere().boardName(), std::nullopt);
    EXPECT_EQ(onAlpha, Mode::board(u"brd-1"_s, u"Alpha"_s));
    // Equality covers the name as well as the id, so a renamed board makes a different mode.
    EXPECT_NE(onAlpha, Mode::board(u"brd-1"_s, u"Beta"_s));
    EXPECT_NE(onAlpha, Mode::anywhere());
}

} // namespace
