/*
 * Builds the add panel from hand-made props and checks its rows, sections, look, scrolling and
 * callbacks, then more briefly the add button and the empty panel. Profiles, agents and teams go
 * into BapCalls::props, which returns panel props whose callbacks write into one list. A test
 * reads the rows back as text, or clicks them and compares that list with the calls it expects.
 * The callbacks point back at the BapCalls object, so it has to outlive the panel. The last test
 * also uses CanvasProbe, which is shared state and is therefore reset before and after.
 */
#include "Shell/Board/BoardAddPanel.h"

#include "Board/BoardCanvasWords.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Board/BoardAddButton.h"
#include "Shell/Board/BoardAddRow.h"
#include "Shell/Board/BoardEmptyPanel.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Testing/CanvasProbe.h"

#include "Support/WidgetProbe.h"

#include <QAccessible>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The number goes into both id and name, so 1 gives "pro-1" and "Profile 1". The note stays unset
// unless a test passes one, and an unset note adds nothing to the row's text.
BoardAddList::Profile bapProfile(int n, std::optional<QString> note = std::nullopt)
{
    return { QStringLiteral("pro-%1").arg(n), QStringLiteral("Profile %1").arg(n), std::nullopt, std::move(note) };
}

// The id is built from the lower-cased name, so Ada becomes "agt-ada" and a test can write the
// expected call by hand. Two agents of the same name would share an id.
PlatformAgent bapAgent(const QString &name)
{
    PlatformAgent agent;
    agent.id = u"agt-"_s + name.toLower();
    agent.name = name;
    agent.state = PlatformAgentState::idle;
    return agent;
}

// Only the number of nodes matters: resize fills the list with default nodes, and the panel shows
// the count as the row's note. A team without nodes still gets the note "0".
PlatformTeam bapTeam(const QString &name, int nodes)
{
    PlatformTeam team(u"tea-"_s + name.toLower(), name, std::nullopt, {}, {});
    team.nodes.resize(nodes);
    return team;
}

// What the panel calls, one entry per call.
struct BapCalls
{
    QStringList calls;

    // An unset teams leaves the team props out, so the panel has no Team section. An empty list
    // still brings the connect and save rows, and a filled one adds a row per team. The lambdas
    // capture this, so the object must not be moved or destroyed while a panel holds the props.
    BoardAddPanel::Props props(QList<BoardAddList::Profile> profiles, QList<PlatformAgent> agents,
        std::optional<QList<PlatformTeam>> teams, bool connecting = false)
    {
        BoardAddPanel::Props made;
        made.profiles = std::move(profiles);
        made.notOnABoard = std::move(agents);
        // Two kinds of row share this callback. A profile's row passes its id, and the "Another
        // profile…" row passes none, which is logged as "-".
        made.newAgent = [this](const std::optional<QString> &id) { calls.append(u"new "_s + id.value_or(u"-"_s)); };
        made.bring = [this](const PlatformAgent &agent) { calls.append(u"bring "_s + agent.id); };
        made.close = [this] { calls.append(u"close"_s); };
        if (teams) {
            made.team = BoardAddTeam { .connecting = connecting,
                .setConnecting = [this](bool on) { calls.append(on ? u"connect on"_s : u"connect off"_s); },
                .saveAsTeam = [this] { calls.append(u"save"_s); },
                .teams = *teams,
                .add = [this](const PlatformTeam &team) { calls.append(u"add "_s + team.id); } };
        }
        return made;
    }
};

// Turns each row into one string, in panel order, so a whole panel can be compared at once. The
// bar appears only for a note that is set: "Profile 2" has none, while "Empty | 0" has one that
// reads zero.
QStringList bapRowLines(const BoardAddPanel &panel)
{
    QStringList lines;
    for (const BoardAddRow *row : panel.rows())
        lines.append(row->props().title + (row->props().note ? u" | "_s + *row->props().note : QString()));
    return lines;
}

} // namespace

TEST(BoardAddPanelTest, RowsAndSectionsFollowTheInputs)
{
    const struct
    {
        const char *name;
        QList<BoardAddList::Profile> profiles;
        QList<PlatformAgent> agents;
        std::optional<QList<PlatformTeam>> teams;
        QStringList sections;
        QStringList rows;
    } cases[] = {
        { "nothing", {}, {}, std::nullopt, { u"New agent from a profile"_s }, { u"Another profile…"_s } },
        { "profiles with notes", { bapProfile(1, u"2 here"_s), bapProfile(2) }, {}, std::nullopt,
            { u"New agent from a profile"_s }, { u"Profile 1 | 2 here"_s, u"Profile 2"_s, u"Another profile…"_s } },
        { "team tools without saved teams", {}, {}, QList<PlatformTeam> {},
            { u"New agent from a profile"_s, u"Team"_s }, { u"Another profile…"_s, u"Connect agents"_s, u"Save as team…"_s } },
        { "saved teams, one empty", {}, {}, QList<PlatformTeam> { bapTeam(u"Launch"_s, 3), bapTeam(u"Empty"_s, 0) },
            { u"New agent from a profile"_s, u"Team"_s, u"Add a team"_s },
            { u"Another profile…"_s, u"Connect agents"_s, u"Save as team…"_s, u"Launch | 3"_s, u"Empty | 0"_s } },
        { "agents on no board", {}, { bapAgent(u"Ada"_s), bapAgent(u"Bo"_s) }, std::nullopt,
            { u"New agent from a profile"_s, u"Not on a board"_s }, { u"Another profile…"_s, u"Ada"_s, u"Bo"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BapCalls calls;
        BoardAddPanel panel(calls.props(c.profiles, c.agents, c.teams));
        EXPECT_EQ(panel.sections(), c.sections);
        EXPECT_EQ(bapRowLines(panel), c.rows);
        // These rows are counted by object name and not through rows(), so the names are checked
        // as well. There is one bring row per agent, and one connect row if team tools were given
        // at all.
        EXPECT_EQ(panel.findChildren<QWidget *>(u"board-add-bring"_s).size(), c.agents.size());
        EXPECT_EQ(panel.findChildren<QWidget *>(u"board-add-connect"_s).size(), c.teams ? 1 : 0);
        EXPECT_TRUE(calls.calls.isEmpty()) << "nothing is called on its own";
    }
    // The mixed-case input shows that the words after the first are lowered too, and not just the
    // first letter handled.
    EXPECT_EQ(BoardAddPanel::sectionTitle(u"NOT on A Board"_s), u"Not on a board"_s);
}

TEST(BoardAddPanelTest, EachClickCallsExactlyOneCallback)
{
    BapCalls calls;
    // One input of each kind gives six rows: the profile, the open choice, connect, save, the team
    // and the agent. Clicking them in panel order and then the close button must leave seven
    // entries, so a missing, doubled or swapped callback shows up in the comparison.
    BoardAddPanel panel(calls.props({ bapProfile(1) }, { bapAgent(u"Ada"_s) }, QList<PlatformTeam> { bapTeam(u"Launch"_s, 2) }));
    for (BoardAddRow *row : panel.rows())
        row->click();
    byIdentifier<QAbstractButton>(panel, u"board-add-close"_s)->click();
    EXPECT_EQ(calls.calls, (QStringList { u"new pro-1"_s, u"new -"_s, u"connect on"_s, u"save"_s, u"add tea-launch"_s,
                               u"bring agt-ada"_s, u"close"_s }));
    EXPECT_EQ(panel.closeButton()->toolTip(), u"Close"_s);
    EXPECT_EQ(panel.objectName(), u"board-add-panel"_s);
}

TEST(BoardAddPanelTest, TheConnectRowAsksForTheOtherValueAndReadsAsSelectedWhileOn)
{
    // The panel keeps no switch of its own. It gets the current value in its props and asks for
    // the opposite one, so both starting values are tried.
    for (const bool on : { false, true }) {
        SCOPED_TRACE(on);
        BapCalls calls;
        BoardAddPanel panel(calls.props({}, {}, QList<PlatformTeam> {}, on));
        auto *connect = byIdentifier<BoardAddRow>(panel, u"board-add-connect"_s);
        ASSERT_NE(connect, nullptr);
        // Qt owns this interface, so it is not deleted here. state() is asked again after the
        // click, which makes the second check a fresh reading.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(connect);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(bool(accessible->state().selected), on);
        EXPECT_EQ(connect->titleColor(), on ? WorkspaceTheme::accent() : WorkspaceTheme::ink());
        EXPECT_EQ(connect->fill(), on ? WorkspaceTheme::selected() : QColor(Qt::transparent));
        // Hovering is set directly, without a mouse. The fill must stay what it was, transparent
        // when off and the selected colour when on.
        connect->setHovering(true);
        EXPECT_EQ(connect->fill(), on ? WorkspaceTheme::selected() : QColor(Qt::transparent)) << "no hover wash";
        connect->click();
        // The callback only logs and hands no new props back, so the row has to look as it did
        // before the click.
        EXPECT_EQ(calls.calls, QStringList { on ? u"connect off"_s : u"connect on"_s });
        EXPECT_EQ(bool(accessible->state().selected), on) << "the page decides the value";
    }
}

TEST(BoardAddPanelTest, ALongTitleIsCutWhileTheNoteKeepsItsWidthAndShortRoomScrolls)
{
    const KitMotion::Pin still(false);
    BapCalls calls;
    // Sixty wide letters cannot fit in the row, so the title has to give way if the row is to stay
    // within panelWidth.
    QList<BoardAddList::Profile> profiles { { u"pro-1"_s, QString(60, u'W'), std::nullopt, u"12 here"_s } };
    QList<PlatformAgent> agents;
    // With the profile, the open choice and the two team rows this makes 18 rows. In a height of
    // 300 they would get less than 17 points each, even without headings, so the list must scroll.
    for (int n = 0; n < 14; ++n)
        agents.append(bapAgent(QStringLiteral("Agent%1").arg(n)));
    QWidget host;
    // The host owns the panel and is declared after calls, so the panel is gone before the list
    // its callbacks write to.
    auto *panel = new BoardAddPanel(calls.props(profiles, agents, QList<PlatformTeam> {}), &host);
    host.resize(panel->sizeHint().width(), 300);
    panel->setGeometry(0, 0, panel->sizeHint().width(), 300);
    layOut(host, host.width());
    EXPECT_EQ(panel->width(), BoardAddPanel::panelWidth + 24);
    EXPECT_TRUE(panel->scroller()->scrolls());
    EXPECT_TRUE(shownIn(host, panel->closeButton())) << "the header stays";
    // The first row is the one with the long title. Its height is checked too, since a title that
    // wrapped would make the row taller.
    const BoardAddRow *row = panel->rows().first();
    EXPECT_LE(row->width(), BoardAddPanel::panelWidth);
    EXPECT_EQ(row->height(), BoardAddRow::rowHeight);

    // The same panel is made taller instead of building a new one, which shows that scrolling is
    // also switched off again. Events are processed first so that pending layout work is done
    // before the scroller is asked.
    panel->setGeometry(0, 0, panel->sizeHint().width(), 1400);
    QApplication::processEvents();
    EXPECT_FALSE(panel->scroller()->scrolls()) << "shown whole when it fits";
}

TEST(BoardAddPanelTest, TheAddButtonAndTheEmptyPanelReportTheirClicks)
{
    // Anything an earlier test recorded is dropped, and probing is on before the first widget here
    // is drawn.
    CanvasProbe::reset();
    CanvasProbe::setEnabled(true);
    int adds = 0;
    // Both widgets raise the same counter, so it must read 1 after this button and 2 after the
    // empty panel's.
    BoardAddButton button({ .action = [&] { ++adds; } });
    EXPECT_EQ(button.objectName(), u"board-add-open"_s);
    EXPECT_EQ(button.toolTip(), u"Add to this board"_s);
    button.click();
    EXPECT_EQ(adds, 1);

    QWidget host;
    auto *empty = new BoardEmptyPanel({ .add = [&] { ++adds; } }, &host);
    layOut(host, 600);
    EXPECT_EQ(empty->objectName(), u"board-empty"_s);
    ASSERT_NE(byIdentifier(host, u"empty-panel"_s), nullptr);
    auto *primary = byIdentifier<KitButton>(host, u"empty-primary"_s);
    ASSERT_NE(primary, nullptr);
    primary->click();
    EXPECT_EQ(adds, 2);
    EXPECT_EQ(empty->panel()->title()->text(), u"Put agents side by side"_s);
    // No second action: the way from Not on a board is a remark, not a button.
    ASSERT_NE(empty->panel()->secondLine(), nullptr);
    // The null check above is needed because qobject_cast also returns null for a null pointer.
    // Without it, a missing second line would pass as a line that is not a button.
    EXPECT_EQ(qobject_cast<QAbstractButton *>(empty->panel()->secondLine()), nullptr);
    (void)picture(host);
    EXPECT_EQ(CanvasProbe::widget(u"empty-board"_s), empty);

    BapCalls calls;
    QWidget panelHost;
    auto *panel = new BoardAddPanel(calls.props({}, {}, std::nullopt), &panelHost);
    layOut(panelHost, panel->sizeHint().width());
    (void)picture(panelHost);
    // The lookup comes after the picture, so the panel has been drawn once by then.
    EXPECT_EQ(CanvasProbe::widget(u"add-panel"_s), panel);
    CanvasProbe::reset();
}
