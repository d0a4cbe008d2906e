/*
 * Drives the search palette as a user would, with keys typed into its field and clicks on its
 * rows, and reads the outcome from the shell. The shell's searching flag opens and closes the
 * palette, so tests set that flag and later check it to see whether a key closed it. Opening a row
 * leaves its mark in the shell's section and chosen values, or in the profiles the world records
 * as opened. The last two tests stand apart from the fixture: one maps results to glyphs, the
 * other saves pictures in both appearances.
 */
#include "Shell/ShellSearchPalette.h"

#include "Board/PlatformBoard.h"
#include "Presentation/ShellCommand.h"
#include "Shell/Models/CredentialsPageModel.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Kit/MenuRow.h"
#include "Design/WorkspaceFont.h"

#include "ShellWindowWorld.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using Kind = ShellSearch::Result::Kind;
using Page = AppSection::Page;

// A window of 1280 by 800 with a palette over a small known world: two agents, one board and one
// profile. With the 14 commands that makes 18 results for an empty query, a number several tests
// count on.
class ShellSearchPaletteTest : public ::testing::Test
{
public:
    ShellSearchPaletteTest()
    {
        WorkspaceFont::registerUnbundled();
        world.offer();
        world.context().publishAgents({ ShellWindowWorld::agent(u"a1"_s, u"Fix the build"_s),
            ShellWindowWorld::agent(u"a2"_s, u"Write the docs"_s) });
        world.boards->setBoards({ PlatformBoard(u"b1"_s, u"Launch plan"_s) });
        world.context().setProfiles({ PlatformProfileSummary { .id = u"p1"_s, .name = u"Backend"_s } });
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(1280, 800);
        // The window is the palette's parent and deletes it, so the fixture keeps only a plain
        // pointer.
        palette = new ShellSearchPalette(*world.shell, &window);
        window.show();
        QApplication::processEvents();
    }

    // Opens the palette through the shell's flag, not by a call on the palette, then runs the
    // event loop so layout and focus have settled before keys are sent.
    void openPalette()
    {
        world.shell->setSearching(true);
        QApplication::processEvents();
    }

    // Keys go to the text field, so arrows, Return and Escape have to work while it holds the
    // keyboard.
    void key(Qt::Key key) { QTest::keyClick(palette->field(), key); }
    void type(const QString &text) { QTest::keyClicks(palette->field(), text); }

    const KitMotion::Pin still { false };
    // The window is declared after the world, so it is destroyed first, and its palette with it.
    // The other way round, the palette would outlive the shell it was built on.
    ShellWindowWorld world;
    QWidget window;
    ShellSearchPalette *palette = nullptr;
};

TEST_F(ShellSearchPaletteTest, ShownOnlyWhileSearching)
{
    EXPECT_FALSE(palette->isVisible());
    openPalette();
    ASSERT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->geometry(), window.rect());
    auto *card = byIdentifier<KitPopover>(window, u"shell-search"_s);
    auto *field = byIdentifier<QLineEdit>(window, u"shell-search-field"_s);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(field, nullptr);
    // Mapped into the window's coordinates, since the card's own geometry is relative to its
    // parent.
    const QRect frame = frameIn(window, *card);
    EXPECT_EQ(frame.width(), ShellSearchPalette::cardWidth);
    EXPECT_EQ(frame.top(), ShellSearchPalette::top);
    EXPECT_EQ(frame.center().x(), window.rect().center().x());
    EXPECT_TRUE(frame.contains(frameIn(window, *field)));
    EXPECT_EQ(field->placeholderText(), u"Search or run a command"_s);
    // Asks the window for its focus widget and not the application, because this holds even when
    // the window is not the active one.
    EXPECT_EQ(window.focusWidget(), field);

    world.shell->setSearching(false);
    EXPECT_FALSE(palette->isVisible());
}

TEST_F(ShellSearchPaletteTest, AnEmptyQueryListsEveryCommandThenEachKindUnderItsHeading)
{
    openPalette();
    const QList<ShellSearch::Result> &results = palette->results();
    ASSERT_EQ(results.size(), 14 + 2 + 1 + 1);
    // The commands come first and in their declared order, so result i is command i for the first
    // 14.
    for (qsizetype i = 0; i < 14; ++i)
        EXPECT_EQ(results[i].id, ShellCommand::allCases[size_t(i)].raw());
    EXPECT_EQ(palette->headings(), (QStringList { u"Commands"_s, u"Agents"_s, u"Boards"_s, u"Profiles"_s }));
    ASSERT_EQ(palette->rows().size(), results.size());
    EXPECT_TRUE(palette->rows().first()->props().selected);
    // Row 13 is the last command and row 14 the first agent, so this pair pins the border between
    // the two kinds.
    EXPECT_EQ(palette->rows().at(13)->props().title, u"Show / Hide sidebar"_s);
    EXPECT_EQ(palette->rows().at(14)->props().glyph, std::optional(KitGlyph::agents));
    EXPECT_FALSE(palette->showsNoMatches());
    // More rows than fit: the list stops at 420 and scrolls.
    EXPECT_EQ(palette->list()->height(), ShellSearchPalette::listMost);
    // The content's own height is compared too, which shows that the list was capped and did not
    // just happen to end there.
    EXPECT_GT(palette->list()->widget()->sizeHint().height(), ShellSearchPalette::listMost);
    // Spaces alone are no query.
    type(u"   "_s);
    EXPECT_EQ(palette->results().size(), results.size());
    EXPECT_FALSE(palette->showsNoMatches());
}

TEST_F(ShellSearchPaletteTest, DownAndUpWrapAroundTheList)
{
    openPalette();
    type(u"the"_s);
    // "Fix the build", "Write the docs"; no command, board or profile holds "the".
    ASSERT_EQ(palette->results().size(), 2);
    ASSERT_EQ(palette->selection(), 0);
    // Two rows under one heading: the list is as high as they are.
    EXPECT_EQ(palette->headings(), QStringList { u"Agents"_s });
    EXPECT_LT(palette->list()->height(), ShellSearchPalette::listMost);
    EXPECT_EQ(palette->list()->height(), palette->list()->widget()->sizeHint().height());
    // With two rows the highlight goes 0, 1, then wraps down to 0; Up from 0 wraps to 1 and then
    // steps back to 0.
    key(Qt::Key_Down);
    EXPECT_EQ(palette->selection(), 1);
    EXPECT_TRUE(palette->rows().at(1)->props().selected);
    EXPECT_FALSE(palette->rows().at(0)->props().selected);
    key(Qt::Key_Down);
    EXPECT_EQ(palette->selection(), 0);
    key(Qt::Key_Up);
    EXPECT_EQ(palette->selection(), 1);
    key(Qt::Key_Up);
    EXPECT_EQ(palette->selection(), 0);
    EXPECT_TRUE(palette->isVisible());
}

// With no rows there is nothing to wrap around, and a wrap worked out as a remainder would divide
// by zero. The selection has to stay at 0 for both arrows.
TEST_F(ShellSearchPaletteTest, ArrowsOnAnEmptyListStayAtTheFirstRow)
{
    openPalette();
    type(u"zzz"_s);
    ASSERT_TRUE(palette->results().isEmpty());
    EXPECT_TRUE(palette->showsNoMatches());
    key(Qt::Key_Down);
    EXPECT_EQ(palette->selection(), 0);
    key(Qt::Key_Up);
    EXPECT_EQ(palette->selection(), 0);
}

TEST_F(ShellSearchPaletteTest, TypingPutsTheHighlightBackOnTheFirstRow)
{
    openPalette();
    // Five steps among 18 rows end at row 5 without wrapping, well away from the first row.
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Down);
    ASSERT_EQ(palette->selection(), 5);
    type(u"g"_s);
    EXPECT_EQ(palette->selection(), 0);
    EXPECT_TRUE(palette->rows().first()->props().selected);
    // Moves off the first row again, so that the Backspace shows that deleting text resets the
    // highlight just as typing does.
    key(Qt::Key_Down);
    key(Qt::Key_Backspace);
    EXPECT_EQ(palette->selection(), 0);
}

TEST_F(ShellSearchPaletteTest, ReturnOpensTheHighlightedRowAfterClosing)
{
    const struct
    {
        QString query;
        // How many times Down is pressed before Return. For "go to" the 2 presses move from row 0
        // to row 2, the third match, which must be the teams page.
        int downs;
        AppSection section;
    } cases[] = {
        { u"launch"_s, 0, AppSection::boardOf(u"b1"_s) },
        { u"docs"_s, 0, AppSection::agent(u"a2"_s) },
        { u"devices"_s, 0, AppSection::of(Page::thisMac) },
        { u"go to"_s, 2, AppSection::of(Page::teams) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        // Each case starts at settings, which none of them expects, and with chosen false. If
        // Return did nothing, both checks at the end would fail instead of passing on what an
        // earlier case left.
        world.shell->setSection(AppSection::of(Page::settings));
        world.shell->setChosen(false);
        openPalette();
        type(c.query);
        for (int i = 0; i < c.downs; ++i)
            key(Qt::Key_Down);
        key(Qt::Key_Return);
        EXPECT_FALSE(world.shell->searching());
        EXPECT_FALSE(palette->isVisible());
        EXPECT_EQ(world.shell->section(), c.section);
        EXPECT_TRUE(world.shell->chosen());
    }
}

TEST_F(ShellSearchPaletteTest, AProfileRowOpensTheProfilesPageAndThatProfile)
{
    openPalette();
    type(u"backend"_s);
    ASSERT_EQ(palette->results().size(), 1);
    key(Qt::Key_Return);
    EXPECT_EQ(world.shell->section(), AppSection::of(Page::profiles));
    EXPECT_TRUE(world.shell->chosen());
    // The whole list is compared, so opening the profile twice would fail as well as not opening
    // it.
    EXPECT_EQ(world.profiles->opened, QStringList { u"p1"_s });
}

TEST_F(ShellSearchPaletteTest, ClickingARowOpensIt)
{
    openPalette();
    type(u"fix"_s);
    // Makes sure that first() has a row to return, and that the one clicked can only be the match
    // for "fix".
    ASSERT_EQ(palette->rows().size(), 1);
    MenuRow *row = palette->rows().first();
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    EXPECT_FALSE(world.shell->searching());
    EXPECT_EQ(world.shell->section(), AppSection::agent(u"a1"_s));
}

TEST_F(ShellSearchPaletteTest, ReturnOnAnEmptyListDoesNothing)
{
    openPalette();
    type(u"zzz"_s);
    // Cleared just before the key, so a true value afterwards could only come from Return.
    world.shell->setChosen(false);
    key(Qt::Key_Return);
    EXPECT_TRUE(world.shell->searching());
    EXPECT_TRUE(palette->isVisible());
    EXPECT_FALSE(world.shell->chosen());
    EXPECT_EQ(world.shell->section(), AppSection::of(Page::platformAgents));
}

TEST_F(ShellSearchPaletteTest, EscapeAndTheScrimClose)
{
    openPalette();
    key(Qt::Key_Escape);
    EXPECT_FALSE(world.shell->searching());
    EXPECT_FALSE(palette->isVisible());

    openPalette();
    // Escape where the field has no keyboard.
    QTest::keyClick(palette, Qt::Key_Escape);
    EXPECT_FALSE(world.shell->searching());

    openPalette();
    // The point lies in the scrim's corner, clear of the centred card.
    QTest::mouseClick(palette->scrim(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(world.shell->searching());
}

TEST_F(ShellSearchPaletteTest, OpeningAgainStartsEmpty)
{
    openPalette();
    type(u"docs"_s);
    key(Qt::Key_Escape);
    openPalette();
    EXPECT_EQ(palette->query(), QString());
    EXPECT_EQ(palette->field()->text(), QString());
    EXPECT_EQ(palette->selection(), 0);
    // All 18 results are back, so the list was rebuilt for the empty query and not only the field
    // cleared.
    EXPECT_EQ(palette->results().size(), 18);
    EXPECT_EQ(window.focusWidget(), palette->field());
}

TEST_F(ShellSearchPaletteTest, CtrlKOpensItFromAnywhereInTheWindow)
{
    QShortcut *shortcut = ShellSearchPalette::installShortcut(*world.shell, window);
    EXPECT_EQ(shortcut->key(), QKeySequence(Qt::CTRL | Qt::Key_K));
    EXPECT_EQ(shortcut->context(), Qt::WindowShortcut);
    ASSERT_FALSE(world.shell->searching());
    // A window shortcut fires only in the active window, and this one is never shown on the
    // desktop, so it is made active by hand.
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(world.shell->searching());
    // Pressed again while open, it changes nothing.
    QTest::keyClick(palette->field(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(world.shell->searching());
    EXPECT_TRUE(palette->isVisible());
}

TEST_F(ShellSearchPaletteTest, ACommandIdNamingNoCommandOnlyCloses)
{
    openPalette();
    world.shell->setChosen(false);
    // Hands the palette a result that no query would list. The id is looked up among the commands,
    // and when none matches the palette must still close while section, chosen and sidebar stay as
    // they were.
    palette->open({ Kind::command, u"noSuchCommand"_s, u"Mystery"_s });
    EXPECT_FALSE(world.shell->searching());
    EXPECT_FALSE(world.shell->chosen());
    EXPECT_EQ(world.shell->section(), AppSection::of(Page::platformAgents));
    EXPECT_FALSE(world.shell->sidebarCollapsed());
}

TEST_F(ShellSearchPaletteTest, ACommandRowRunsThroughTheShell)
{
    openPalette();
    palette->open({ Kind::command, u"toggleSidebar"_s, u"Show / Hide sidebar"_s });
    EXPECT_FALSE(world.shell->searching());
    EXPECT_TRUE(world.shell->sidebarCollapsed());
    // Toggling the sidebar picks no page, so chosen stays false; the new agent command below does
    // set it.
    EXPECT_FALSE(world.shell->chosen());
    openPalette();
    palette->open({ Kind::command, u"newAgent"_s, u"New agent"_s });
    EXPECT_TRUE(world.shell->launchRequested());
    EXPECT_TRUE(world.shell->chosen());
}

TEST(ShellSearchPaletteGlyphTest, EachRowShowsItsKindsOrItsCommandsGlyph)
{
    const struct
    {
        // The command cases leave the title empty, since the glyph depends on the kind and, for
        // commands, on the id. An unknown command id falls back to the gear, the same glyph that
        // settings has.
        ShellSearch::Result result;
        KitGlyph glyph;
    } cases[] = {
        { { Kind::agent, u"a"_s, u"A"_s }, KitGlyph::agents },
        { { Kind::board, u"b"_s, u"B"_s }, KitGlyph::board },
        { { Kind::profile, u"p"_s, u"P"_s }, KitGlyph::profiles },
        { { Kind::command, u"newAgent"_s, {} }, KitGlyph::agents },
        { { Kind::command, u"newProfile"_s, {} }, KitGlyph::profiles },
        { { Kind::command, u"newTeam"_s, {} }, KitGlyph::teams },
        { { Kind::command, u"newBoard"_s, {} }, KitGlyph::board },
        { { Kind::command, u"addCredential"_s, {} }, KitGlyph::credentials },
        { { Kind::command, u"agents"_s, {} }, KitGlyph::agents },
        { { Kind::command, u"profiles"_s, {} }, KitGlyph::profiles },
        { { Kind::command, u"teams"_s, {} }, KitGlyph::teams },
        { { Kind::command, u"skills"_s, {} }, KitGlyph::skills },
        { { Kind::command, u"connections"_s, {} }, KitGlyph::connections },
        { { Kind::command, u"credentials"_s, {} }, KitGlyph::credentials },
        { { Kind::command, u"thisMac"_s, {} }, KitGlyph::mac },
        { { Kind::command, u"settings"_s, {} }, KitGlyph::gear },
        { { Kind::command, u"toggleSidebar"_s, {} }, KitGlyph::sidebar },
        { { Kind::command, u"noSuchCommand"_s, {} }, KitGlyph::gear },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.result.id.toStdString());
        EXPECT_EQ(ShellSearchPalette::glyph(c.result), c.glyph);
    }
}

TEST(ShellSearchPaletteRenderTest, OpenWithAQueryInBothAppearances)
{
    // This test does not use the fixture, so it registers the fonts and fills a world of its own,
    // one that serves both passes.
    WorkspaceFont::registerUnbundled();
    ShellWindowWorld world;
    world.offer();
    world.context().publishAgents({ ShellWindowWorld::agent(u"a1"_s, u"Go live checklist"_s),
        ShellWindowWorld::agent(u"a2"_s, u"Rework login"_s), ShellWindowWorld::agent(u"a3"_s, u"Logs digest"_s) });
    world.boards->setBoards({ PlatformBoard(u"b1"_s, u"Logistics"_s) });
    world.context().setProfiles({ PlatformProfileSummary { .id = u"p1"_s, .name = u"Log reader"_s } });
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Pinned before any widget is made, so the palette is built and drawn in the same
        // appearance.
        const ScopedAppearance pinned(appearance);
        const KitMotion::Pin still(false);
        QWidget window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(1440, 900);
        auto *palette = new ShellSearchPalette(*world.shell, &window);
        window.show();
        world.shell->setSearching(true);
        QApplication::processEvents();
        QTest::keyClicks(palette->field(), u"lo"_s);
        // Moves the highlight to the second row, so the picture shows a selection that is not just
        // the starting one.
        QTest::keyClick(palette->field(), Qt::Key_Down);
        QApplication::processEvents();
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        // DrawChildren alone leaves out the window's own background, so the image is filled with
        // the theme's colour first; otherwise its pixels would start out undefined.
        image.fill(WorkspaceTheme::background());
        window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        RenderSheet::save(
            image, u"shell-search-palette-%1"_s.arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
        // Two agents, the board and the profile; no command holds "lo" at a word start.
        EXPECT_EQ(palette->results().size(), 2 + 1 + 1);
        // The shell lives on into the next pass, while the window and palette do not. Clearing the
        // flag makes the next setSearching(true) a real change for the new palette.
        world.shell->setSearching(false);
    }
}

} // namespace
} // namespace quenby::test
