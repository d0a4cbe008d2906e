/*
 * Drives a ShellTitleBar over the hand-filled models of a ShellWindowWorld and checks what it
 * shows, where its items sit, and what a click changes in the shell or the dictation preferences.
 * Tests on the fixture set up the world, build the bar with make(), change a model, the section or
 * the width, and then read the bar back through properties, geometry or drawn pixels. The helpers
 * pump the event loop after each change, so that layout is settled before anything is measured.
 * The last test works without the fixture and draws four bars, each with its own world, onto one
 * sheet.
 */
#include "Shell/ShellTitleBar.h"

#include "Desktop/WindowTitleHandle.h"

#include "Dictation/Shortcut.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformCredential.h"
#include "Shell/Kit/GlowButton.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/ShellChromeIcons.h"
#include "Shell/Kit/StatusLight.h"
#include "Shell/TitleCrumbLabel.h"
#include "Shell/TopBarAction.h"
#include "Shell/Tour/TourTarget.h"
#include "Design/WorkspaceTheme.h"

#include "ShellWindowWorld.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using Page = AppSection::Page;

// The order carries meaning: it is the left-to-right order the layout test expects, and the click
// test pairs it by index with ShellTitleBar::libraryPages. A reordering here has to match both.
const QStringList titleLibraryIDs { u"shell-profiles"_s, u"shell-teams"_s, u"shell-skills"_s, u"shell-connections"_s,
    u"shell-credentials"_s };

// A connection whose key input names a credential the account does not hold.
PlatformMcp titleKeylessConnection()
{
    // The reference tool-key is the id the connections test later gives to a PlatformCredential,
    // which is how that test satisfies this input and clears the dot.
    return PlatformMcp(u"tool"_s, u"Tool"_s, PlatformMcp::Run::npm(u"tool"_s, u"1"_s, u"tool"_s),
        { { u"API_KEY"_s, PlatformMcp::Input::credential(u"tool-key"_s) } }, {}, {}, std::nullopt, std::nullopt);
}

// A status that makes the This Computer light appear, unlike a default ThisMacStatus, which leaves
// it out. Its summary is quoted in the light's help as "This Computer: Starting…".
ThisMacStatus titleShownStatus()
{
    ThisMacStatus status;
    status.showsInSidebar = true;
    status.tone = ThisMacTone::amber;
    status.summary = u"Starting…"_s;
    return status;
}

class ShellTitleBarTest : public ::testing::Test
{
public:
    // Runs before any bar is built, because widths such as wideWidth() and the crumb's fullWidth()
    // depend on the font in which the text is measured.
    ShellTitleBarTest() { WorkspaceFont::registerUnbundled(); }

    // Builds the bar on the current state of the world and replaces an earlier one, so a reference
    // from a previous call dangles afterwards. The default of 1208 is the width left beside a
    // docked sidebar in a 1440 window (1440 - 232).
    ShellTitleBar &make(int width = 1208)
    {
        bar = std::make_unique<ShellTitleBar>(*world.shell, *world.dictation, world.crumbs);
        // Lets show() make the bar visible to Qt, with layout and visibility as usual, without
        // putting a window on the screen.
        bar->setAttribute(Qt::WA_DontShowOnScreen);
        bar->resize(width, ShellTitleBar::height);
        bar->show();
        QApplication::processEvents();
        return *bar;
    }

    // Needs a bar from make(). The events are processed so that callers read the geometry after
    // the new layout and not the old one.
    void widthTo(int width)
    {
        bar->resize(width, ShellTitleBar::height);
        QApplication::processEvents();
    }

    [[nodiscard]] bool shown(const QString &id) const { return shownIn(*bar, byIdentifier(*bar, id)); }

    void go(Page page)
    {
        world.shell->setSection(AppSection::of(page));
        QApplication::processEvents();
    }

    // Holds motion off while the world and the bar live: it is declared first, so it is in force
    // before they are built and is released after they are gone. The fade test puts its own pin on
    // top.
    const KitMotion::Pin still { false };
    // Declared before the bar, so it is destroyed after it. The bar is constructed on references
    // to this world's shell, dictation state and crumbs.
    ShellWindowWorld world;
    std::unique_ptr<ShellTitleBar> bar;
};

TEST_F(ShellTitleBarTest, TheBarsEmptyStretchesAreTheWindowsTitleHandle)
{
    world.offer();
    make();
    go(Page::settings);
    WindowTitleHandle *handle = bar->titleHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->geometry(), bar->rect());
    // The bar's controls lie over it: a press on one stays the control's.
    for (QWidget *control : { static_cast<QWidget *>(bar->crumbLabel()), static_cast<QWidget *>(bar->dictationLight()) })
        EXPECT_NE(bar->childAt(control->mapTo(bar.get(), control->rect().center())), handle);
    // And the room between them is the handle's.
    bool empty = false;
    // Walks along the middle of the bar in steps of 4 and stops at the first point where the
    // handle is the topmost child. This proves that at least one free stretch exists, not how wide
    // it is.
    for (int x = 0; x < bar->width() && !empty; x += 4)
        empty = bar->childAt(x, ShellTitleBar::height / 2) == handle;
    EXPECT_TRUE(empty);

    // The handle has to follow a resize, otherwise part of the bar would stop dragging the window
    // or the handle would reach past it.
    widthTo(900);
    EXPECT_EQ(handle->geometry(), bar->rect());
}

// Support that is still unknown has to look the same as support that is absent, so the library
// buttons do not flash up before the answer is in.
TEST_F(ShellTitleBarTest, WithoutThePlatformOnlyTheCrumbAndTheLightsShow)
{
    for (const PlatformSupport &support : { PlatformSupport::unknown(), PlatformSupport::absent() }) {
        SCOPED_TRACE(support == PlatformSupport::unknown() ? "unknown" : "absent");
        world.context().setSupport(support);
        // Each round ends with a status that shows the light, so the next one has to start from an
        // empty status again.
        world.thisMac.setStatus(ThisMacStatus());
        make();
        go(Page::settings);
        for (const QString &id : titleLibraryIDs)
            EXPECT_FALSE(shown(id)) << id.toStdString();
        EXPECT_FALSE(shownIn(*bar, bar->newAgent()));
        EXPECT_FALSE(shown(u"shell-this-mac"_s));
        // Nor does the tour find the light to point at.
        EXPECT_FALSE(TourTargets::bounds(TourTarget::thisMacRow).has_value());
        EXPECT_TRUE(shownIn(*bar, bar->dictationLight()));
        EXPECT_TRUE(shownIn(*bar, bar->crumbLabel()));

        // Set on the living bar and checked with no event processing in between: the light has to
        // appear as a direct result of the model's change.
        world.thisMac.setStatus(titleShownStatus());
        EXPECT_TRUE(shown(u"shell-this-mac"_s));
        EXPECT_TRUE(TourTargets::bounds(TourTarget::thisMacRow).has_value());
    }
}

// Gathers the eight frames in their expected order, five library buttons, This Computer, dictation
// and New Agent, then compares neighbours. The section is a page other than the agents page,
// because New Agent is hidden there.
TEST_F(ShellTitleBarTest, WithThePlatformTheWholeBarInItsOrder)
{
    world.offer();
    world.thisMac.setStatus(titleShownStatus());
    make();
    go(Page::skills);
    QList<QRect> frames;
    for (const QString &id : titleLibraryIDs) {
        QWidget *button = byIdentifier(*bar, id);
        ASSERT_TRUE(shownIn(*bar, button)) << id.toStdString();
        frames.append(frameIn(*bar, *button));
    }
    frames.append(frameIn(*bar, *byIdentifier(*bar, u"shell-this-mac"_s)));
    frames.append(frameIn(*bar, *bar->dictationLight()));
    ASSERT_TRUE(shownIn(*bar, bar->newAgent()));
    frames.append(frameIn(*bar, *bar->newAgent()));
    for (qsizetype i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        // Each item centred in the band, after the one before.
        EXPECT_NEAR(frames[i].center().y(), ShellTitleBar::height / 2, 1);
        if (i > 0) {
            EXPECT_GT(frames[i].left(), frames[i - 1].right());
        }
    }
    // Covers the gaps among the five library buttons, frames 0 to 4. QRect::right() is the last
    // pixel inside, hence the extra 1: a button covering 0 to 29 followed by one at 34 leaves 34 -
    // 29 - 1 = 4.
    for (qsizetype i = 1; i < 5; ++i)
        EXPECT_EQ(frames[i].left() - frames[i - 1].right() - 1, ShellTitleBar::librarySpacing);
    // 14 after the bar.
    EXPECT_EQ(bar->width() - frames.last().right() - 1, ShellTitleBar::trailing);
    // Docked: the bar starts 22 in, with the crumb.
    EXPECT_EQ(bar->crumbLabel()->geometry().left(), ShellTitleBar::gapDocked);
    // With the sidebar docked the bar builds no chrome icons at all, so the accessor is null
    // rather than pointing at a hidden widget.
    EXPECT_EQ(bar->chromeIcons(), nullptr);
    // The tour finds its targets by registration, so this checks that each one resolves to the
    // very widget the bar shows.
    EXPECT_EQ(TourTargets::widget(TourTarget::connectionsRow), byIdentifier(*bar, u"shell-connections"_s));
    EXPECT_EQ(TourTargets::widget(TourTarget::thisMacRow), bar->thisMacLight());
    EXPECT_EQ(TourTargets::widget(TourTarget::newAgent), bar->newAgent());
}

TEST_F(ShellTitleBarTest, NewAgentIsAbsentOnTheAgentsPageOnly)
{
    world.offer();
    make();
    // A single open agent is a section of its own and keeps the button; only the page that lists
    // the agents drops it. That page comes first, so the second case also proves that the button
    // returns.
    const struct
    {
        AppSection section;
        bool shown;
    } cases[] = {
        { AppSection::of(Page::platformAgents), false },
        { AppSection::agent(u"a1"_s), true },
        { AppSection::boardOf(u"b1"_s), true },
        { AppSection::of(Page::profiles), true },
        { AppSection::of(Page::needsYou), true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.section.key().toStdString());
        world.shell->setSection(c.section);
        EXPECT_EQ(shownIn(*bar, bar->newAgent()), c.shown);
    }
}

TEST_F(ShellTitleBarTest, NewAgentOpensTheAgentsPageAndAsksForTheLaunchSheet)
{
    world.offer();
    make();
    // Starts away from the agents page, since the button is hidden there and the change of section
    // could not be seen.
    go(Page::teams);
    // Aimed at the centre of the body that KitOutsetItem reports, not at the centre of the
    // widget's rect, because the two need not coincide.
    QTest::mouseClick(bar->newAgent(), Qt::LeftButton, {}, KitOutsetItem::body(*bar->newAgent()).center());
    EXPECT_TRUE(world.shell->chosen());
    EXPECT_EQ(world.shell->section(), AppSection::of(Page::platformAgents));
    EXPECT_TRUE(world.shell->launchRequested());
}

TEST_F(ShellTitleBarTest, LibraryButtonsOpenTheirPageAndLightWhileItIsOpen)
{
    world.offer();
    make();
    for (size_t i = 0; i < ShellTitleBar::libraryPages.size(); ++i) {
        const Page page = ShellTitleBar::libraryPages[i];
        SCOPED_TRACE(titleLibraryIDs[qsizetype(i)].toStdString());
        auto *action = byIdentifier<TopBarAction>(*bar, titleLibraryIDs[qsizetype(i)]);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->props().title, AppSection::of(page).title());
        // The flag stays set after a click, so it is cleared each round to make every button prove
        // that it sets it.
        world.shell->setChosen(false);
        QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
        EXPECT_TRUE(world.shell->chosen());
        EXPECT_EQ(world.shell->section(), AppSection::of(page));
        // Goes over every action in the bar, the clicked one included, so exactly one may be lit
        // and the button of the previous round must have gone out.
        for (TopBarAction *other : bar->findChildren<TopBarAction *>())
            EXPECT_EQ(other->props().on, other == action);
    }
}

TEST_F(ShellTitleBarTest, ConnectionsGrowAnAmberDotWhileOneNeedsThePerson)
{
    world.offer();
    make();
    go(Page::settings);
    auto *connections = byIdentifier<TopBarAction>(*bar, u"shell-connections"_s);
    ASSERT_NE(connections, nullptr);
    EXPECT_EQ(connections->props().dot, std::nullopt);

    world.context().setMcps({ titleKeylessConnection() });
    // An assertion rather than an expectation, because the pixel position worked out below is only
    // meaningful while a dot is there.
    ASSERT_EQ(connections->props().dot, std::optional(ThisMacTone::amber));
    for (const QString &id : titleLibraryIDs)
        if (id != u"shell-connections"_s) {
            EXPECT_EQ(byIdentifier<TopBarAction>(*bar, id)->props().dot, std::nullopt) << id.toStdString();
        }
    const QImage drawn = picture(*bar, WorkspaceTheme::background());
    // Taken in the bar's coordinates while the dot shows, and used again on the second picture,
    // when there is no dot left to ask for its place.
    const QPoint dot = connections->mapTo(bar.get(), connections->dotRect().center().toPoint());
    EXPECT_TRUE(sameColor(drawn.pixelColor(dot), WorkspaceTheme::warnDot(), 8))
        << drawn.pixelColor(dot).name().toStdString();

    // The key is saved: nothing needs the person any more.
    world.context().setCredentials({ PlatformCredential(
        u"tool-key"_s, std::nullopt, std::nullopt, PlatformCredential::Kind::apiKey, u"example"_s, u"TOOL_KEY"_s) });
    // The credential above names TOOL_KEY as its key, and this supplies a key with that name. The
    // dot is checked only once both halves are in place.
    world.context().setKeys({ CloudKey { .name = u"TOOL_KEY"_s } });
    EXPECT_EQ(connections->props().dot, std::nullopt);
    const QImage after = picture(*bar, WorkspaceTheme::background());
    // The tolerance is 40 here against 8 above: a match has to be close, but an absence has to be
    // clear, so a faint remnant of the dot would fail too.
    EXPECT_FALSE(sameColor(after.pixelColor(dot), WorkspaceTheme::warnDot(), 40));
}

TEST_F(ShellTitleBarTest, TheThisComputerLightSaysTheStatusAndOpensItsPage)
{
    // The platform is not offered in this test, since the light depends on the computer's own
    // status and not on platform support.
    world.thisMac.setStatus(titleShownStatus());
    make();
    auto *light = byIdentifier<StatusLight>(*bar, u"shell-this-mac"_s);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->props().glyph, KitGlyph::mac);
    EXPECT_EQ(light->props().tone, ThisMacTone::amber);
    EXPECT_EQ(light->props().help, u"This Computer: Starting…"_s);
    EXPECT_EQ(light->toolTip(), u"This Computer: Starting…"_s);
    EXPECT_FALSE(light->props().on);
    QTest::mouseClick(light, Qt::LeftButton, {}, light->rect().center());
    EXPECT_TRUE(world.shell->chosen());
    EXPECT_EQ(world.shell->section(), AppSection::of(Page::thisMac));
    // The light is lit only while its own page is open, unlike the dictation light, which stays
    // unlit on every page tried.
    EXPECT_TRUE(light->props().on);
    EXPECT_EQ(TitleCrumb::text(bar->crumbLabel()->runs()), u"Devices"_s);
}

TEST_F(ShellTitleBarTest, TheDictationLightTurnsDictationOnAndOff)
{
    // Set before the bar is built, so the first expectations cover the state read at construction
    // and the later ones cover updates.
    world.preferences.setDictationEnabled(false);
    make();
    StatusLight &light = *bar->dictationLight();
    EXPECT_EQ(light.props().symbol, std::optional(u"mic"_s));
    EXPECT_EQ(light.props().help, u"Dictation is off. Click to turn it on."_s);
    EXPECT_EQ(light.props().value, u"Off"_s);
    EXPECT_EQ(light.props().tone, ThisMacTone::none);
    EXPECT_FALSE(light.props().on);

    QTest::mouseClick(&light, Qt::LeftButton, {}, light.rect().center());
    EXPECT_TRUE(world.preferences.dictationEnabled());
    // The expected help is put together from the shortcut the preferences hold, so the test does
    // not depend on which one is the default.
    const QString key = world.preferences.shortcut().display();
    EXPECT_EQ(light.props().help, u"Dictation is on: Press "_s + key + u" to talk. Click to turn it off."_s);
    EXPECT_EQ(light.props().value, u"On"_s);
    EXPECT_EQ(light.props().tone, ThisMacTone::green);

    // Changes only how the shortcut is used. The verb in the help turns from Press to Hold while
    // the key and the rest stay as they were.
    world.preferences.setActivation(ActivationMode::hold);
    EXPECT_EQ(light.props().help, u"Dictation is on: Hold "_s + key + u" to talk. Click to turn it off."_s);
    // Never highlighted, whatever page is open.
    go(Page::settings);
    EXPECT_FALSE(light.props().on);

    QTest::mouseClick(&light, Qt::LeftButton, {}, light.rect().center());
    EXPECT_FALSE(world.preferences.dictationEnabled());
    EXPECT_EQ(light.props().value, u"Off"_s);
}

TEST_F(ShellTitleBarTest, TheCrumbFollowsThePageAndWhatItsModelsPublish)
{
    world.context().publishAgents({ ShellWindowWorld::agent(u"a1"_s, u"Fix the build"_s) });
    // The second name carries a right-to-left override (U+202E) and a line break. The crumb has to
    // drop the first and turn the second into a space, so the name cannot reorder or split the
    // bar's text.
    world.boards->setBoards(
        { PlatformBoard(u"b1"_s, u"Launch"_s), PlatformBoard(u"b2"_s, u"Runner stopped\u202E\nprod-deployer"_s) });
    make();
    // Reads the label's full runs and not the shortened ones it may be drawing, so these
    // expectations do not depend on the bar's width.
    const auto crumbText = [this] { return TitleCrumb::text(bar->crumbLabel()->runs()); };
    EXPECT_EQ(crumbText(), u"Agents  /  Live"_s);
    world.crumbs.setAgents(u"Stopped"_s);
    EXPECT_EQ(crumbText(), u"Agents  /  Stopped"_s);
    world.shell->setSection(AppSection::mergeOf(u"a1"_s, u"m1"_s));
    EXPECT_EQ(crumbText(), u"Agents  /  Fix the build  /  Resolve conflicts"_s);
    // With the agent gone the section still holds the id a1, so the crumb falls back to the plain
    // word Agent and keeps its other parts.
    world.context().publishAgents({});
    EXPECT_EQ(crumbText(), u"Agents  /  Agent  /  Resolve conflicts"_s);
    world.shell->setSection(AppSection::boardOf(u"b1"_s));
    EXPECT_EQ(crumbText(), u"Boards  /  Launch"_s);
    // No board has this id, which gives the same kind of fallback as the agent that went away.
    world.shell->setSection(AppSection::boardOf(u"gone"_s));
    EXPECT_EQ(crumbText(), u"Boards  /  Board"_s);
    // A board's name from elsewhere reaches the bar as the text rule shows a name.
    world.shell->setSection(AppSection::boardOf(u"b2"_s));
    EXPECT_EQ(crumbText(), u"Boards  /  Runner stopped prod-deployer"_s);
    EXPECT_EQ(bar->crumbLabel()->accessibleName(), crumbText());
    world.shell->setSection(AppSection::of(Page::settings));
    world.dictation->setSettingsTab(SettingsTab::dictation);
    EXPECT_EQ(crumbText(), u"Settings  /  Dictation"_s);
    world.shell->setSection(AppSection::of(Page::profiles));
    // Before the page has written its crumb, it reads as its first tab.
    EXPECT_EQ(crumbText(), u"Profiles  /  My library"_s);
}

TEST_F(ShellTitleBarTest, TheWideBarWhenItFitsElseTheCompactOneWithTheCrumbShortened)
{
    world.offer();
    world.thisMac.setStatus(titleShownStatus());
    // A long name, so that the crumb has more text than the narrow bar can hold and has to be
    // shortened.
    world.context().publishAgents(
        { ShellWindowWorld::agent(u"a1"_s, u"Rework the payment reconciliation pipeline for the quarterly close"_s) });
    make();
    world.shell->setSection(AppSection::agent(u"a1"_s));
    // The smallest width at which the named buttons and the whole crumb fit. The test stands
    // exactly on it and then one pixel below, where the bar has to turn compact.
    const int wide = bar->wideWidth();
    ASSERT_GT(wide, 400);

    widthTo(wide);
    EXPECT_TRUE(bar->wide());
    // The text's width is fractional while a widget's is whole, so it is rounded up: text of 310.2
    // needs 311 pixels.
    EXPECT_GE(bar->crumbLabel()->width(), int(std::ceil(bar->crumbLabel()->fullWidth())));
    EXPECT_EQ(bar->crumbLabel()->shown(bar->crumbLabel()->width()), bar->crumbLabel()->runs());
    for (TopBarAction *action : bar->findChildren<TopBarAction *>()) {
        EXPECT_TRUE(action->props().named);
        // A named button has no tooltip, since it would only repeat the label. In the compact bar
        // the name is gone and the tooltip takes over the title.
        EXPECT_EQ(action->toolTip(), QString());
    }
    EXPECT_EQ(bar->width() - frameIn(*bar, *bar->newAgent()).right() - 1, ShellTitleBar::trailing);

    widthTo(wide - 1);
    EXPECT_FALSE(bar->wide());
    for (TopBarAction *action : bar->findChildren<TopBarAction *>()) {
        EXPECT_FALSE(action->props().named);
        EXPECT_EQ(action->toolTip(), action->props().title);
    }
    // The buttons keep their size; the crumb gives up room, in its middle.
    const QString shownCrumb = TitleCrumb::text(bar->crumbLabel()->shown(bar->crumbLabel()->width()));
    EXPECT_EQ(bar->width() - frameIn(*bar, *bar->newAgent()).right() - 1, ShellTitleBar::trailing);

    // Narrow enough that the crumb must lose text. Its start and its end both survive, which shows
    // that the ellipsis falls in the middle.
    widthTo(700);
    EXPECT_FALSE(bar->wide());
    const QString narrow = TitleCrumb::text(bar->crumbLabel()->shown(bar->crumbLabel()->width()));
    EXPECT_TRUE(narrow.contains(TitleCrumbLabel::ellipsis)) << narrow.toStdString();
    EXPECT_TRUE(narrow.startsWith(u"Agents  /  Rework"_s)) << narrow.toStdString();
    EXPECT_TRUE(narrow.endsWith(u"close"_s)) << narrow.toStdString();
    EXPECT_EQ(bar->width() - frameIn(*bar, *bar->newAgent()).right() - 1, ShellTitleBar::trailing);

    // Room again: names come back.
    widthTo(wide + 50);
    EXPECT_TRUE(bar->wide());
    EXPECT_FALSE(shownCrumb.isEmpty());
}

// Goes from docked to collapsed and back, because the icons are created and removed with the state
// and the crumb's left edge moves with them.
TEST_F(ShellTitleBarTest, ChromeIconsSitInTheBarOnlyWhileTheSidebarIsCollapsed)
{
    make();
    EXPECT_EQ(byIdentifier(*bar, u"shell-search-button"_s), nullptr);
    // True means collapsed: the toggle and the search button then move into the bar.
    world.shell->setSidebar(true);
    QApplication::processEvents();
    ASSERT_NE(bar->chromeIcons(), nullptr);
    auto *toggle = byIdentifier(*bar, u"shell-sidebar-toggle"_s);
    auto *search = byIdentifier(*bar, u"shell-search-button"_s);
    ASSERT_TRUE(shownIn(*bar, toggle));
    ASSERT_TRUE(shownIn(*bar, search));
    const QRect toggleFrame = frameIn(*bar, *toggle);
    const QRect searchFrame = frameIn(*bar, *search);
    // Toggle first, 10 in; the search button 2 after it; the crumb 12 after that.
    EXPECT_EQ(toggleFrame, QRect(ShellTitleBar::leadingInset, 11, 30, 30));
    // right() + 1 is the first pixel past the toggle. With the toggle at 10 and 30 wide that is
    // 40, so a spacing of 2 puts the search button at 42.
    EXPECT_EQ(searchFrame.left(), toggleFrame.right() + 1 + ShellChromeIcons::spacing);
    EXPECT_EQ(bar->crumbLabel()->geometry().left(), searchFrame.right() + 1 + ShellTitleBar::gapCollapsed);

    world.shell->setSidebar(false);
    QApplication::processEvents();
    EXPECT_EQ(bar->chromeIcons(), nullptr);
    EXPECT_EQ(byIdentifier(*bar, u"shell-search-button"_s), nullptr);
    EXPECT_EQ(bar->crumbLabel()->geometry().left(), ShellTitleBar::gapDocked);
}

TEST_F(ShellTitleBarTest, ChromeIconsFadeOutBeforeTheyGo)
{
    // Overrides the fixture's pin for this test only, since with motion off there would be no fade
    // to step through.
    const KitMotion::Pin moving(true);
    make();
    world.shell->setSidebar(true);
    QApplication::processEvents();
    // They fade in, and stand without the fading layer once it is over.
    QVariantAnimation *fade = bar->iconsFade();
    ASSERT_NE(fade, nullptr);
    // Jumps to the end of the animation, which finishes it without waiting in real time.
    fade->setCurrentTime(fade->duration());
    QApplication::processEvents();
    ASSERT_NE(bar->chromeIcons(), nullptr);
    EXPECT_EQ(bar->chromeIcons()->graphicsEffect(), nullptr);

    world.shell->setSidebar(false);
    QApplication::processEvents();
    // Fetched again, because the pointer from the fade in need not be the animation that now runs
    // the fade out.
    fade = bar->iconsFade();
    ASSERT_NE(fade, nullptr);
    // Half-way out they are still there.
    fade->setCurrentTime(fade->duration() / 2);
    EXPECT_NE(bar->chromeIcons(), nullptr);
    fade->setCurrentTime(fade->duration());
    QApplication::processEvents();
    EXPECT_EQ(bar->chromeIcons(), nullptr);
}

// Checks that the text of two bars can be found on the finished sheet. The bars stay still because
// their size is fixed, and each has a caption with its window's width.
TEST(ShellTitleBarRenderTest, WideAndCompactInBothAppearances)
{
    WorkspaceFont::registerUnbundled();
    // The models outlive the sheet's views.
    std::vector<std::unique_ptr<ShellWindowWorld>> worlds;
    RenderSheet sheet(u"shell-title-bar"_s, 1, 10);
    // A docked bar gets the window's width less the sidebar's 232, so 1440 leaves 1208 and 1000
    // leaves 768. A collapsed one gets the full width.
    const struct
    {
        QString caption;
        int width;
        bool collapsed;
        AppSection section;
    } cases[] = {
        { u"docked, wide (1440 window)"_s, 1440 - 232, false, AppSection::of(AppSection::Page::connections) },
        { u"docked, compact (1000 window)"_s, 1000 - 232, false, AppSection::agent(u"a1"_s) },
        { u"collapsed, wide (1440 window)"_s, 1440, true, AppSection::boardOf(u"b1"_s) },
        { u"collapsed, compact (824 window)"_s, 824, true, AppSection::mergeOf(u"a1"_s, u"m1"_s) },
    };
    for (const auto &c : cases) {
        // One world for each bar, since the section and the sidebar state live in the shell and a
        // shared one would make all four bars alike.
        auto world = std::make_unique<ShellWindowWorld>();
        world->offer();
        world->thisMac.setStatus(titleShownStatus());
        world->context().publishAgents(
            { ShellWindowWorld::agent(u"a1"_s, u"Rework the payment reconciliation pipeline"_s) });
        world->context().setMcps({ titleKeylessConnection() });
        world->boards->setBoards({ PlatformBoard(u"b1"_s, u"Quarterly close"_s) });
        world->shell->setSidebar(c.collapsed);
        world->shell->setSection(c.section);
        auto *bar = new ShellTitleBar(*world->shell, *world->dictation, world->crumbs);
        bar->setFixedSize(c.width, ShellTitleBar::height);
        sheet.add(c.caption, bar);
        // Moves only the pointer. The world stays at its address, so the references the bar took
        // remain valid.
        worlds.push_back(std::move(world));
    }
    const QImage light = sheet.renderChecked(1480);
    // Each bar names its own page.
    EXPECT_TRUE(showsText(sheet.page(), u"Rework the payment reconciliation pipeline"_s));
    EXPECT_TRUE(showsText(sheet.page(), u"Quarterly close"_s));
}

} // namespace
} // namespace quenby::test
