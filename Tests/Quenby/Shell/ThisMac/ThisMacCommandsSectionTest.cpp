/*
 * Builds the commands section from host access records and published agents, and checks its rows:
 * their order, words, buttons, tiles and survival across updates. A test fills a CommandsPage,
 * whose model takes the access records and whose platform takes the agents, then makes a section
 * that holds pointers to both, so the page has to outlive the section. Later setHostAccess and
 * publish calls reach the section through those two models. Results are compared with literal
 * values, with painted pixels or with a second section built afresh from the same data. Heights
 * and pixels need the widget laid out or shown first; names and buttons can be read without that.
 */
#include "Shell/ThisMac/ThisMacCommandsSection.h"

#include "Platform/PlatformAgentState.h"
#include "Shell/Agent/AgentTile.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/ThisMac/ThisMacCommandRow.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Without a state the field is left as HostAccess makes it, which gives a test a record that
// carries no answer; with one, the raw word, such as denied, is wrapped in HostAccess::State.
HostAccess commandsAccess(const QString &agent, std::optional<QString> state)
{
    HostAccess access;
    access.agent = agent;
    if (state)
        access.state = HostAccess::State(*state);
    return access;
}

PlatformAgent commandsAgent(const QString &id, const QString &name, PlatformAgentState state)
{
    return PlatformAgent { .id = id, .name = name, .state = state };
}

// Reads the names in the order rows() gives them, so one list comparison checks the naming and the
// sorting together.
QStringList commandsNames(const ThisMacCommandsSection &section)
{
    QStringList names;
    for (const ThisMacCommandRow *row : section.rows())
        names.append(row->nameView()->props().text);
    return names;
}

// Joins title and object name with a space, so one string covers both what a button says and which
// agent it acts on, as in "Turn off this-mac-commands-stop-agt-00000000000a". An extra or missing
// button changes the list's length and fails the comparison too.
QStringList commandsButtons(const ThisMacCommandRow &row)
{
    QStringList buttons;
    for (const KitButton *button : row.buttons())
        buttons.append(button->props().title + u' ' + button->objectName());
    return buttons;
}

// A seeded model and platform, with the page holding the section.
struct CommandsPage
{
    // Hands over the whole agent list through a Context made for this one call. A test that
    // changes an agent publishes the full list again, not the difference.
    void publish(QList<PlatformAgent> agents) { PlatformModel::Context(platform).publishAgents(std::move(agents)); }

    // Sections are given the addresses of both members. Tests declare the page ahead of the
    // section or of the widget that owns it, so C++ destroys the page last.
    ThisMacModel model;
    PlatformModel platform { PlatformModel::Services {} };
};

// The ids sort A, B, C, while the names tests pair with them often sort otherwise, so an order by
// id cannot pass for an order by name.
const QString hostAgentA = u"agt-00000000000a"_s;
const QString hostAgentB = u"agt-00000000000b"_s;
const QString hostAgentC = u"agt-00000000000c"_s;
const QString hostAgentGone = u"agt-0000000000ff"_s;

} // namespace

// Allowed agents come first, then the rest, and each group goes by name: "An agent…" before
// "zeta", then "Alpha" before "Mid". By name alone "Alpha" would lead, so the expected list proves
// that the answer outranks the name.
TEST(ThisMacCommandsSectionTest, RowsListTheAllowedFirstByNameWithOneButtonEach)
{
    CommandsPage page;
    page.publish({ commandsAgent(hostAgentA, u"zeta"_s, PlatformAgentState::running),
        commandsAgent(hostAgentB, u"Alpha"_s, PlatformAgentState::suspended),
        commandsAgent(hostAgentC, u"Mid"_s, PlatformAgentState::failed) });
    // The records come in neither the expected order nor that of the agents, and the last one
    // carries an id that no published agent has.
    page.model.setHostAccess({ commandsAccess(hostAgentB, u"denied"_s), commandsAccess(hostAgentA, u"allowed"_s),
        commandsAccess(hostAgentC, u"asked"_s), commandsAccess(hostAgentGone, u"allowed"_s) });
    ThisMacCommandsSection section({ .model = &page.model, .platform = &page.platform });
    layOut(section, 800);

    EXPECT_EQ(commandsNames(section),
        (QStringList { u"An agent that isn’t in your account (agt-0000000000ff)"_s, u"zeta"_s, u"Alpha"_s, u"Mid"_s }));
    struct Expect
    {
        QString id;
        QString words;
        LibraryState::Tone tone;
        QStringList buttons;
        TileFace face;
        // Full strength for an agent the platform lists, half for an id it does not list.
        qreal opacity;
    };
    // An asked record reads just like a denied one: "Turned off", no tone and a "Turn on" button.
    // The face follows the agent's own state instead, so B and C share their words but not their
    // faces, and the unlisted agent, which has no state to follow, gets the terminated face.
    const QList<Expect> expected {
        { hostAgentGone, u"Runs commands here"_s, LibraryState::Tone::ok,
            { u"Turn off this-mac-commands-stop-agt-0000000000ff"_s },
            TileFace::forState(PlatformAgentState::terminated), 0.5 },
        { hostAgentA, u"Runs commands here"_s, LibraryState::Tone::ok, { u"Turn off this-mac-commands-stop-"_s + hostAgentA },
            TileFace::forState(PlatformAgentState::running), 1.0 },
        { hostAgentB, u"Turned off"_s, LibraryState::Tone::none, { u"Turn on this-mac-commands-allow-"_s + hostAgentB },
            TileFace::forState(PlatformAgentState::suspended), 1.0 },
        { hostAgentC, u"Turned off"_s, LibraryState::Tone::none, { u"Turn on this-mac-commands-allow-"_s + hostAgentC },
            TileFace::forState(PlatformAgentState::failed), 1.0 },
    };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.id.toStdString());
        const ThisMacCommandRow *row = section.row(e.id);
        // An ASSERT, because the checks below dereference the row; a missing one ends the test
        // here.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->stateView()->text(), e.words);
        EXPECT_EQ(row->stateView()->tone(), e.tone);
        EXPECT_EQ(commandsButtons(*row), e.buttons);
        EXPECT_EQ(row->tileView()->props().face, e.face);
        EXPECT_EQ(row->tileView()->props().size, 28);
        EXPECT_DOUBLE_EQ(row->tileOpacity(), e.opacity);
        // Cutting in the middle keeps both ends of a long name, and an unlisted agent's words end
        // in its id.
        EXPECT_EQ(row->nameView()->props().truncation, Qt::ElideMiddle);
        EXPECT_GE(row->height(), ThisMacCommandRow::minimumHeight);
        // The identifier names one button in the whole section.
        EXPECT_EQ(byIdentifier<KitButton>(section, row->buttons().first()->objectName()), row->buttons().first());
    }
}

// Nothing has been published at first, so an unlisted id cannot be told from one whose agent has
// yet to arrive. Rows therefore show the bare id at full strength until there is a list to compare
// with.
TEST(ThisMacCommandsSectionTest, WithoutKnownAgentsEveryRowShowsItsIdFullyDrawnWithAnEndedFace)
{
    CommandsPage page;
    // B is allowed and A has no answer, so B comes first although its id sorts after A's: a record
    // without a state ranks below the allowed ones.
    page.model.setHostAccess({ commandsAccess(hostAgentB, u"allowed"_s), commandsAccess(hostAgentA, std::nullopt) });
    ThisMacCommandsSection section({ .model = &page.model, .platform = &page.platform });
    EXPECT_EQ(commandsNames(section), (QStringList { hostAgentB, hostAgentA }));
    for (const ThisMacCommandRow *row : section.rows()) {
        EXPECT_DOUBLE_EQ(row->tileOpacity(), 1.0);
        EXPECT_EQ(row->tileView()->props().face, TileFace::forState(PlatformAgentState::terminated));
    }

    // Once the account's agents arrive, names replace the ids and an outsider fades.
    page.publish({ commandsAgent(hostAgentA, u"Scribe"_s, PlatformAgentState::running) });
    // A still has no answer, so "Scribe" stays second. The names are read straight after publish,
    // with no turn of the event loop, so the section has to update within that call.
    EXPECT_EQ(commandsNames(section),
        (QStringList { u"An agent that isn’t in your account (agt-00000000000b)"_s, u"Scribe"_s }));
    EXPECT_DOUBLE_EQ(section.row(hostAgentB)->tileOpacity(), 0.5);
    EXPECT_DOUBLE_EQ(section.row(hostAgentA)->tileOpacity(), 1.0);
}

// Checks a repeated id in the static map and again in a whole section, where name and face must
// come from the same agent: mixing the two would show "First" with the face of a failed one.
TEST(ThisMacCommandsSectionTest, TheFirstListedAgentOfAnIdNamesIt)
{
    const auto names = ThisMacCommandsSection::names({ commandsAgent(hostAgentA, u"First"_s, PlatformAgentState::running),
        commandsAgent(hostAgentA, u"Second"_s, PlatformAgentState::failed) });
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->value(hostAgentA), u"First"_s);
    // An empty list gives no map rather than an empty one, which keeps "agents not known yet"
    // apart from "this id is not among them".
    EXPECT_FALSE(ThisMacCommandsSection::names({}).has_value());

    CommandsPage page;
    page.publish({ commandsAgent(hostAgentA, u"First"_s, PlatformAgentState::running),
        commandsAgent(hostAgentA, u"Second"_s, PlatformAgentState::failed) });
    page.model.setHostAccess({ commandsAccess(hostAgentA, u"allowed"_s) });
    ThisMacCommandsSection section({ .model = &page.model, .platform = &page.platform });
    EXPECT_EQ(commandsNames(section), QStringList { u"First"_s });
    EXPECT_EQ(section.row(hostAgentA)->tileView()->props().face, TileFace::forState(PlatformAgentState::running));
}

TEST(ThisMacCommandsSectionTest, NamesWithMarkupShowAsWritten)
{
    CommandsPage page;
    // Holds both a tag and a bare ampersand: a label that read the name as rich text would swallow
    // the tags and show "Release" in italics.
    page.publish({ commandsAgent(hostAgentA, u"<i>Release</i> & notes"_s, PlatformAgentState::running) });
    page.model.setHostAccess({ commandsAccess(hostAgentA, u"allowed"_s) });
    ThisMacCommandsSection section({ .model = &page.model, .platform = &page.platform });
    layOut(section, 800);
    EXPECT_EQ(section.row(hostAgentA)->nameView()->shownText(), u"<i>Release</i> & notes"_s);
}

// An agent's name with a line feed stays on its row's one line, as tall as any other row.
TEST(ThisMacCommandsSectionTest, ANameWithBreaksStaysOnItsRowsLine)
{
    CommandsPage page;
    // The two names differ in white space alone, a line feed and a tab against plain spaces, so
    // B's row is the measure for A's text, size hint and height.
    page.publish({ commandsAgent(hostAgentA, u"Release\nnotes\tdraft"_s, PlatformAgentState::running),
        commandsAgent(hostAgentB, u"Release notes draft"_s, PlatformAgentState::running) });
    page.model.setHostAccess({ commandsAccess(hostAgentA, u"allowed"_s), commandsAccess(hostAgentB, u"allowed"_s) });
    ThisMacCommandsSection section({ .model = &page.model, .platform = &page.platform });
    layOut(section, 800);
    ThisMacCommandRow *row = section.row(hostAgentA);
    EXPECT_EQ(row->nameView()->shownText(), u"Release notes draft"_s);
    EXPECT_EQ(row->nameView()->sizeHint(), section.row(hostAgentB)->nameView()->sizeHint());
    EXPECT_EQ(row->height(), section.row(hostAgentB)->height());
}

// The counters rowsMade and rowsChanged tell a reused row from one rebuilt with equal content,
// which a comparison of texts could not do.
TEST(ThisMacCommandsSectionTest, AChangeTouchesOnlyItsRowAndTheSectionHidesWhenNothingIsLeft)
{
    CommandsPage page;
    QWidget holder;
    auto *column = new QVBoxLayout(&holder);
    QList<HostAccess> access;
    // The number is padded to two digits, so the ids run from agt-000000000000 to
    // agt-000000000004. With no agents published they also serve as names, and the rows start in
    // list order.
    for (int n = 0; n < 5; ++n)
        access.append(commandsAccess(u"agt-0000000000%1"_s.arg(n, 2, 10, QChar(u'0')), u"denied"_s));
    page.model.setHostAccess(access);
    auto *section = new ThisMacCommandsSection({ .model = &page.model, .platform = &page.platform });
    // The layout gives the section to holder, which deletes it. Holder is declared after page, so
    // that happens while the models still exist.
    column->addWidget(section);
    // isVisible is true only when the parents are visible as well, so holder has to be shown; the
    // attribute keeps it off the screen.
    holder.setAttribute(Qt::WA_DontShowOnScreen);
    holder.show();
    EXPECT_EQ(section->rowsMade(), 5);
    EXPECT_TRUE(section->isVisible());

    // A change in the same model that no row depends on: the section may be told of it but must
    // not touch a row.
    page.model.setMacName(u"Elsewhere"_s);
    EXPECT_EQ(section->rowsChanged(), 0);

    // Turning one on moves it to the top as the same row, with the other button.
    ThisMacCommandRow *third = section->row(access[3].agent);
    access[3].state = HostAccess::State(u"allowed"_s);
    // Places 0 to 4 start with equal answers; once place 3 is allowed it alone belongs at the top.
    // The pointer taken earlier must lead the list, and rowsMade staying at 5 shows the row was
    // moved, not remade.
    page.model.setHostAccess(access);
    EXPECT_EQ(section->rowsMade(), 5);
    EXPECT_EQ(section->rowsChanged(), 1);
    EXPECT_EQ(section->rows().first(), third);
    // The list of rows and the table's content are checked apart, since one could be reordered
    // without the other.
    EXPECT_EQ(section->table()->content().first(), third);
    EXPECT_EQ(commandsButtons(*third), QStringList { u"Turn off this-mac-commands-stop-"_s + access[3].agent });

    // An empty list hides the section itself and not just its rows. Giving the records back must
    // show it again within the call, as no events are processed before the check.
    page.model.setHostAccess({});
    QApplication::processEvents();
    EXPECT_FALSE(section->isVisible());
    EXPECT_TRUE(section->rows().isEmpty());
    page.model.setHostAccess(access);
    EXPECT_TRUE(section->isVisible());
    EXPECT_EQ(section->rows().size(), 5);
}

TEST(ThisMacCommandsSectionTest, ButtonsHandTheirRowsIdAndActionToTheAnswer)
{
    // The answer itself is the model's (its own tests).
    CommandsPage page;
    page.model.setHostAccess({ commandsAccess(hostAgentA, u"allowed"_s) });
    ThisMacCommandsSection section({ .model = &page.model, .platform = &page.platform });
    KitButton *stop = byIdentifier<KitButton>(section, u"this-mac-commands-stop-"_s + hostAgentA);
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->isEnabled());
    // Starting the answer keeps no busy state in the view.
    stop->click();
    EXPECT_TRUE(section.isEnabled());

    // A row given its own answer callback hands it the id and the action.
    QStringList answered;
    // The row is made without a section: HostCommands::rows gets nullopt in place of the names,
    // and the denied record leads to the "Turn on" button. The callback captures answered by
    // reference, so answered is declared first and outlives the row.
    ThisMacCommandRow row({ .row = HostCommands::rows({ commandsAccess(hostAgentB, u"denied"_s) }, std::nullopt).first(),
        .answer = [&](const QString &id, HostCommands::Action action) {
            answered.append(id + u' ' + HostCommands::rawValue(action));
        } });
    row.buttons().first()->click();
    EXPECT_EQ(answered, QStringList { hostAgentB + u" Turn on"_s });
}

// Looks at painted pixels and not at tileOpacity, so a tile whose opacity is set but not drawn
// fails here.
TEST(ThisMacCommandsSectionTest, AnOutsidersTileIsDrawnAtHalfStrength)
{
    CommandsPage page;
    page.publish({ commandsAgent(hostAgentA, u"Known"_s, PlatformAgentState::running) });
    page.model.setHostAccess({ commandsAccess(hostAgentA, u"allowed"_s), commandsAccess(hostAgentGone, u"allowed"_s) });
    ThisMacCommandsSection section({ .model = &page.model, .platform = &page.platform });
    layOut(section, 700);
    // Pinned before the theme colours are read and the picture is taken, so expected and painted
    // colours come from the same light theme.
    const ScopedAppearance pinned(Appearance::light);
    // The tile lies on the table, so its half tint is blended with the surface colour and not with
    // the background passed to picture.
    const QColor ground = WorkspaceTheme::surface();
    const QImage image = picture(section, WorkspaceTheme::background());
    // A point of the tint, clear of the eyes: near the tile's bottom edge, in its middle.
    const auto tintAt = [&](const ThisMacCommandRow &row) {
        const QRect tile = frameIn(section, *row.tileView());
        // QRect::bottom is the last line inside the rectangle: a tile 28 points high at y 0 ends
        // at 27, and the point read is at 24.
        return image.pixelColor(tile.center().x(), tile.bottom() - 3);
    };
    const QColor full = tintAt(*section.row(hostAgentA));
    const QColor half = tintAt(*section.row(hostAgentGone));
    // Both names wear their own tint; the outsider's is laid over the table at half strength.
    const QColor outsiderTint = WorkspaceTheme::avatarTints().at(
        LetterTile::tintIndex(u"An agent that isn’t in your account (agt-0000000000ff)"_s));
    QColor halfTint = outsiderTint;
    // At half alpha each channel ends midway between tint and ground: 200 over 100 gives about
    // 150. The tint is picked by the outsider's whole sentence, since that is the name its row
    // shows.
    halfTint.setAlphaF(0.5);
    EXPECT_TRUE(sameColor(half, over(halfTint, ground), 4)) << half.name().toStdString();
    const QColor knownTint = WorkspaceTheme::avatarTints().at(LetterTile::tintIndex(u"Known"_s));
    EXPECT_TRUE(sameColor(full, knownTint, 4)) << full.name().toStdString();
}

TEST(ThisMacCommandsSectionTest, RendersCommandsLightAndDarkNarrowAndWide)
{
    // Done before a widget is built, because text widths, and with them the sizes rendered here,
    // depend on the fonts at hand.
    WorkspaceFont::registerUnbundled();
    CommandsPage page;
    page.publish({ commandsAgent(hostAgentA, u"Release notes writer"_s, PlatformAgentState::running),
        commandsAgent(hostAgentB, u"Scribe"_s, PlatformAgentState::suspended),
        commandsAgent(hostAgentC, u"A rather long agent name that has to give way in the middle"_s,
            PlatformAgentState::running) });
    page.model.setHostAccess({ commandsAccess(hostAgentA, u"allowed"_s), commandsAccess(hostAgentB, u"denied"_s),
        commandsAccess(hostAgentC, u"asked"_s), commandsAccess(hostAgentGone, u"allowed"_s) });
    for (const int width : { 420, 900 }) {
        // Inside a page's column, as the page holds it.
        QWidget holder;
        auto *column = new QVBoxLayout(&holder);
        column->setContentsMargins(0, 0, 0, 0);
        auto *section = new ThisMacCommandsSection({ .model = &page.model, .platform = &page.platform });
        column->addWidget(section);
        column->addStretch();
        holder.setAttribute(Qt::WA_DontShowOnScreen);
        holder.resize(width, 600);
        holder.show();
        QApplication::processEvents();
        // Sized in two steps: the first height of 600 lets the layout settle at this width, then
        // the holder shrinks to what the section asks for. Without the second step the stretch
        // would fill the rest and the bottom check would fail.
        holder.resize(width, section->heightForWidth(width));
        QApplication::processEvents();
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            const ScopedAppearance pinned(appearance);
            const QImage image = RenderSheet::grab(holder, 2);
            EXPECT_FALSE(image.isNull());
            // QRect::bottom is top plus height minus 1, so a table that fills a holder 200 high
            // ends at 199.
            EXPECT_EQ(frameIn(holder, *section->table()).bottom(), holder.height() - 1);
            RenderSheet::save(image,
                u"this-mac-commands-%1-%2"_s.arg(width).arg(
                    appearance == Appearance::light ? u"light"_s : u"dark"_s));
        }
    }
}

// Keeps one section through seven changes and holds it after each against a section built from the
// same models, so a stale or misplaced row shows up without a literal list for each step.
TEST(ThisMacCommandsSectionTest, RowsFollowingChangesOneByOneMatchASectionMadeAfresh)
{
    CommandsPage page;
    QList<PlatformAgent> agents { commandsAgent(hostAgentA, u"zeta"_s, PlatformAgentState::running),
        commandsAgent(hostAgentB, u"Alpha"_s, PlatformAgentState::suspended),
        commandsAgent(hostAgentC, u"Mid"_s, PlatformAgentState::failed) };
    // Agent A has two records, one allowed and one denied, so a repeated agent is part of the data
    // from the start.
    QList<HostAccess> access { commandsAccess(hostAgentB, u"denied"_s), commandsAccess(hostAgentA, u"allowed"_s),
        commandsAccess(hostAgentC, u"asked"_s), commandsAccess(hostAgentGone, u"allowed"_s),
        commandsAccess(hostAgentA, u"denied"_s) };
    page.publish(agents);
    page.model.setHostAccess(access);
    ThisMacCommandsSection following({ .model = &page.model, .platform = &page.platform });
    following.setAttribute(Qt::WA_DontShowOnScreen);
    following.resize(700, following.sizeHint().height());
    following.show();

    // Each step changes one thing in place: an answer, a record's agent, a name, a state.
    const QList<std::function<void()>> steps {
        [&] { access[0].state = HostAccess::State(u"allowed"_s); },
        [&] { agents[1].name = u"omega"_s; },
        [&] { access[3].agent = hostAgentC; },
        [&] { agents[2].state = PlatformAgentState::running; },
        [&] { access[4].state = HostAccess::State(u"allowed"_s); },
        [&] { agents[0].id = hostAgentGone; },
        [&] { access[1].state = std::nullopt; },
    };
    // The steps add up, they are not undone. After the third, C has two records; after the sixth,
    // no agent has A's id, so A's two records turn into outsiders' rows.
    for (qsizetype step = 0; step < steps.size(); ++step) {
        SCOPED_TRACE(step);
        steps[step]();
        // Both lists are handed over whole at each step although one of them is unchanged, so the
        // section also takes in data equal to what it has.
        page.publish(agents);
        page.model.setHostAccess(access);
        QCoreApplication::processEvents();
        ThisMacCommandsSection fresh({ .model = &page.model, .platform = &page.platform });
        fresh.setAttribute(Qt::WA_DontShowOnScreen);
        fresh.resize(700, fresh.sizeHint().height());
        fresh.show();
        QCoreApplication::processEvents();
        const QList<ThisMacCommandRow *> expected = fresh.rows();
        const QList<ThisMacCommandRow *> shown = following.rows();
        ASSERT_EQ(shown.size(), expected.size());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // Compares what the rows carry, because the widgets belong to two sections and their
            // pointers can never match.
            EXPECT_EQ(shown[i]->props().row, expected[i]->props().row) << i;
            EXPECT_EQ(shown[i]->props().face, expected[i]->props().face) << i;
        }
        EXPECT_EQ(following.table()->heightForWidth(700), fresh.table()->heightForWidth(700));
    }
}
