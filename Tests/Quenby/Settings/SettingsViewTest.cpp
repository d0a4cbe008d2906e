/*
 * Drives the whole settings screen: tabs, pages, permission marks, the error banner, theme choice
 * and the switch to the narrow form. The fixture owns a state object, preferences and fakes, and
 * view() builds a screen over them, so the chosen tab and the errors live in the state and survive
 * a new screen. Values that a screen reads as it is built or shown, such as the permission answers
 * and the terminal settings, are set before view() is called. After a resize or an error, pending
 * events are processed before geometry is read.
 */
#include "Fakes/Dictation/FakeDictationHotKey.h"
#include "Settings/SettingsView.h"

#include "Account/LarkwellAccount.h"
#include "Dictation/AppState.h"
#include "Dictation/DictationHotKey.h"
#include "Dictation/Preferences.h"
#include "Dictation/Shortcut.h"
#include "Fakes/Updates/FakeUpdateDriver.h"
#include "Settings/DictationSettingsView.h"
#include "Settings/GeneralSettingsView.h"
#include "Settings/PrivacySettingsView.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsSection.h"
#include "Settings/SettingsTab.h"
#include "Settings/ShortcutsSettingsView.h"
#include "Account/Renders/AccountMenuRender.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMenuWindow.h"
#include "Shell/Kit/KitMenus.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Terminal/SettingsStepper.h"
#include "Shell/Terminal/TerminalSettingsView.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Terminal/TerminalPreferences.h"
#include "Updates/AppUpdater.h"
#include "Updates/UpdatesSettingsView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Members are destroyed in reverse order, so the screen, declared last, goes before the state,
// account and preferences it was built over. A new member that the screen uses belongs above it.
class SettingsViewTest : public ::testing::Test
{
protected:
    SettingsViewTest() { makeState(true); }

    void makeState(bool readsPermissions)
    {
        // The screen was built over the old state, so it has to be gone before that state is
        // replaced.
        shown.reset();
        AppState::Options options;
        options.activateShortcuts = true;
        options.shortcutsPermitted = true;
        // The hot key, preferences and updater are passed as plain pointers to members of the
        // fixture, which stay in place when the state is made anew; their contents carry over too.
        options.hotKey = &hotKey;
        options.preferences = &preferences;
        options.updates = &updates;
        options.readsPermissions = readsPermissions;
        options.defaults = standard;
        state = std::make_unique<AppState>(std::move(options));
        // The reader answers from the fixture's permissions member at the time of the call and
        // counts each call. A test changes the answer by changing that member, and learns from the
        // count whether it was asked.
        state->setPermissionReader([this] {
            ++permissionReads;
            return permissions;
        });
    }

    SettingsView &view(int width = 900, std::optional<KitBinding<AppAppearance>> appearance = std::nullopt)
    {
        // The new screen is fully built before the assignment destroys the old one, so pointers
        // into the earlier screen are stale after this call.
        shown = std::make_unique<SettingsView>(*state, preferences, std::move(appearance),
            SettingsView::Services { .account = account.get(), .terminal = terminal });
        // Lets show() run the usual show events and layout without a window appearing on the
        // desktop.
        shown->setAttribute(Qt::WA_DontShowOnScreen);
        shown->resize(width, 560);
        shown->show();
        // Gives posted layout work a chance to finish, so the caller can read positions straight
        // away.
        QCoreApplication::processEvents();
        return *shown;
    }

    QAbstractButton *tabButton(SettingsTab tab)
    {
        // The identifier uses the visible title and not the case name: the privacy tab is found as
        // "settings-tab-Permissions".
        return byIdentifier<QAbstractButton>(*shown, u"settings-tab-"_s + SettingsTabs::title(tab));
    }

    test::FakeDictationHotKey hotKey;
    Preferences preferences;
    // The updater gets a fake driver, so update states are brought about by calling its delegate
    // methods directly.
    AppUpdater updates { [](UpdateDriverDelegate &delegate) { return std::make_unique<FakeUpdateDriver>(delegate); } };
    std::unique_ptr<LarkwellAccount> account = AccountMenuRender::sampleAccount(AccountMenuSample::signedOut);
    std::unique_ptr<AppState> state;
    AppState::PermissionAnswers permissions;
    int permissionReads = 0;
    // The standard store, which may say it is not keeping the settings.
    std::shared_ptr<MemoryDefaultsStore> standard = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<MemoryDefaultsStore> terminalStore = std::make_shared<MemoryDefaultsStore>();
    // Takes the store declared just above, so that order must stay: members are initialised in the
    // order of declaration.
    TerminalPreferences terminalPreferences { terminalStore };
    // The terminal settings handed to the screen; none until a test hands them.
    TerminalPreferences *terminal = nullptr;
    std::unique_ptr<SettingsView> shown;
};

} // namespace

TEST(SettingsTabTest, TabsAreNamedByTheirTitlesAndCasesExactly)
{
    // The order in this list is also the order of the tabs on the screen.
    EXPECT_EQ(SettingsTabs::all(),
        (QList<SettingsTab> { SettingsTab::general, SettingsTab::terminal, SettingsTab::shortcut,
            SettingsTab::dictation, SettingsTab::privacy, SettingsTab::updates }));
    EXPECT_EQ(SettingsTabs::title(SettingsTab::privacy), u"Permissions"_s);
    EXPECT_EQ(SettingsTabs::fromTitle(u"Permissions"), SettingsTab::privacy);
    // Lookup goes by the exact title, so the case name "privacy" is refused, and so is "general"
    // with a small first letter.
    EXPECT_EQ(SettingsTabs::fromTitle(u"privacy"), std::nullopt);
    EXPECT_EQ(SettingsTabs::fromTitle(u"general"), std::nullopt);
    EXPECT_EQ(SettingsTabs::caseName(SettingsTab::shortcut), u"shortcut"_s);
    EXPECT_EQ(SettingsTabs::title(SettingsTab::shortcut), u"Shortcuts"_s);
}

TEST_F(SettingsViewTest, ShowsEveryTabWithAPageAndTheTerminalWaitsForItsSettings)
{
    view();
    // No terminal settings were handed over, so the Terminal tab is missing from the list.
    EXPECT_EQ(shown->tabs(),
        (QList<SettingsTab> { SettingsTab::general, SettingsTab::shortcut, SettingsTab::dictation, SettingsTab::privacy,
            SettingsTab::updates }));
    EXPECT_EQ(shown->tab(), SettingsTab::general);
    EXPECT_NE(qobject_cast<GeneralSettingsView *>(shown->page()), nullptr);
    for (const SettingsTab tab : SettingsTabs::all()) {
        SCOPED_TRACE(SettingsTabs::title(tab).toStdString());
        // A button exists for each tab, even one without a page; what follows from hasPage is only
        // whether the button is shown.
        ASSERT_NE(tabButton(tab), nullptr);
        EXPECT_EQ(shownIn(*shown, tabButton(tab)), shown->hasPage(tab));
    }
    EXPECT_TRUE(tabButton(SettingsTab::general)->isChecked());

    tabButton(SettingsTab::updates)->click();
    // The click is checked on the state first, because the screen takes its tab from there.
    EXPECT_EQ(state->settingsTab(), SettingsTab::updates);
    EXPECT_NE(qobject_cast<UpdatesSettingsView *>(shown->page()), nullptr);
    EXPECT_TRUE(tabButton(SettingsTab::updates)->isChecked());
    EXPECT_FALSE(tabButton(SettingsTab::general)->isChecked());

    // Each dictation tab shows its own page.
    tabButton(SettingsTab::shortcut)->click();
    EXPECT_NE(qobject_cast<ShortcutsSettingsView *>(shown->page()), nullptr);
    tabButton(SettingsTab::dictation)->click();
    EXPECT_NE(qobject_cast<DictationSettingsView *>(shown->page()), nullptr);
    tabButton(SettingsTab::privacy)->click();
    EXPECT_NE(qobject_cast<PrivacySettingsView *>(shown->page()), nullptr);

    // A tab without a page is not chosen; one chosen elsewhere shows General meanwhile.
    shown->setTab(SettingsTab::terminal);
    // setTab is refused for a tab that has no page, so the state keeps the last tab clicked.
    EXPECT_EQ(state->settingsTab(), SettingsTab::privacy);
    // Set on the state directly, the same tab is accepted and remembered; the screen shows General
    // in its place but does not write that back.
    state->setSettingsTab(SettingsTab::terminal);
    EXPECT_EQ(shown->tab(), SettingsTab::general);
    EXPECT_NE(qobject_cast<GeneralSettingsView *>(shown->page()), nullptr);
}

TEST_F(SettingsViewTest, TheTerminalTabShowsSecondOverTheOneSetOfTerminalSettings)
{
    // view() hands this pointer to the new screen, so setting it afterwards would not bring up the
    // tab.
    terminal = &terminalPreferences;
    view();
    EXPECT_EQ(shown->tabs(),
        (QList<SettingsTab> { SettingsTab::general, SettingsTab::terminal, SettingsTab::shortcut, SettingsTab::dictation,
            SettingsTab::privacy, SettingsTab::updates }));
    QAbstractButton *terminalTab = tabButton(SettingsTab::terminal);
    ASSERT_NE(terminalTab, nullptr);
    EXPECT_TRUE(shownIn(*shown, terminalTab));
    EXPECT_EQ(terminalTab->accessibleName(), u"Terminal"_s);
    // Between General and Updates on the row, as in the list.
    EXPECT_LT(frameIn(*shown, *tabButton(SettingsTab::general)).right(), frameIn(*shown, *terminalTab).left());
    EXPECT_LT(frameIn(*shown, *terminalTab).right(), frameIn(*shown, *tabButton(SettingsTab::updates)).left());

    terminalTab->click();
    EXPECT_EQ(state->settingsTab(), SettingsTab::terminal);
    EXPECT_TRUE(terminalTab->isChecked());
    auto *page = qobject_cast<TerminalSettingsView *>(shown->page());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(shownIn(*shown, page));

    // A change made on the page is the preferences' and is stored at once.
    page->fontSize()->plus()->click();
    // One press of plus is one point, starting from the default because the store was empty.
    EXPECT_EQ(terminalPreferences.fontSize(), TerminalPreferences::defaultFontSize + 1);
    EXPECT_EQ(terminalStore->value(u"terminal.fontSize"_s), JSONValue(TerminalPreferences::defaultFontSize + 1));
    // And a change made elsewhere (another window's page) shows on this one.
    terminalPreferences.setFontSize(20);
    // The page follows the preferences object by itself; nothing here asks it to refresh.
    EXPECT_EQ(page->fontSize()->shownText(), u"20 pt"_s);

    // Built again after an appearance change, the page still edits the same settings.
    shown->restyle();
    QCoreApplication::processEvents();
    // The page is fetched again, since the restyle built a new one and the earlier pointer must
    // not be used any more.
    auto *rebuilt = qobject_cast<TerminalSettingsView *>(shown->page());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->fontSize()->shownText(), u"20 pt"_s);
    rebuilt->fontSize()->minus()->click();
    // The step starts from 20, the value set before the rebuild, and not from the default.
    EXPECT_EQ(terminalPreferences.fontSize(), 19);
    EXPECT_EQ(terminalStore->value(u"terminal.fontSize"_s), JSONValue(19.0));

    // The tab chosen lives on with the state owner; a screen without terminal settings
    // shows General meanwhile and no Terminal tab.
    terminal = nullptr;
    // A second screen over the same state: the state still says Terminal while the screen falls
    // back to General.
    view();
    EXPECT_EQ(state->settingsTab(), SettingsTab::terminal);
    EXPECT_EQ(shown->tab(), SettingsTab::general);
    EXPECT_FALSE(shownIn(*shown, tabButton(SettingsTab::terminal)));
    EXPECT_EQ(shown->findChild<TerminalSettingsView *>(), nullptr);
}

TEST_F(SettingsViewTest, TheTerminalPageTakesTheNarrowFormBelow620Points)
{
    terminal = &terminalPreferences;
    state->setSettingsTab(SettingsTab::terminal);
    // 619 is the widest width that is still narrow, and 620 below is the first wide one.
    view(619);
    ASSERT_TRUE(shown->compact());
    auto *page = qobject_cast<TerminalSettingsView *>(shown->page());
    ASSERT_NE(page, nullptr);
    // These pointers are used again after the resize, so the change of form has to alter the
    // existing rows and not build new ones.
    const QList<SettingsRow *> rows = page->findChildren<SettingsRow *>();
    // Without this an empty list would let both loops pass with nothing checked.
    ASSERT_FALSE(rows.isEmpty());
    for (const SettingsRow *row : rows)
        EXPECT_TRUE(row->compact());
    EXPECT_EQ(frameIn(*shown, *shown->findChild<QWidget *>(u"settings-column"_s)).left(), 16);
    // The narrow form fits the narrowest pane the settings open in, and needs less room.
    EXPECT_LE(shown->neededWidth(true), 380);
    EXPECT_GT(shown->neededWidth(false), shown->neededWidth(true));
    // Nothing runs off the side of the page.
    const QRect column = frameIn(*shown, *shown->findChild<QWidget *>(u"settings-column"_s));
    // Checked in the narrow form, where a stepper too wide for the column would stick out to the
    // right.
    EXPECT_LE(frameIn(*shown, *page->fontSize()).right(), column.right());

    shown->resize(620, 560);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown->compact());
    for (const SettingsRow *row : rows)
        EXPECT_FALSE(row->compact());
}

TEST_F(SettingsViewTest, RendersTheTerminalTabInBothAppearancesNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    terminal = &terminalPreferences;
    state->setSettingsTab(SettingsTab::terminal);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        for (const int width : { 420, 900 }) {
            // Pinned before view() so that the page is built in this appearance, and scoped to one
            // turn of the loop so that the next can pin its own.
            const ScopedAppearance pinned(appearance);
            view(width);
            ASSERT_NE(qobject_cast<TerminalSettingsView *>(shown->page()), nullptr);
            const QImage image = shown->grab().toImage();
            // The name holds both the appearance and the width, as in
            // "settings-terminal-light-420", so the four pictures do not overwrite one another.
            RenderSheet::save(image,
                u"settings-terminal-%1-%2"_s.arg(appearance == Appearance::light ? u"light"_s : u"dark"_s).arg(width));
            EXPECT_EQ(image.width(), width);
        }
    }
}

TEST_F(SettingsViewTest, TheTabIsTheStateOwnersAndOutlivesTheScreen)
{
    state->setSettingsTab(SettingsTab::updates);
    view();
    EXPECT_EQ(shown->tab(), SettingsTab::updates);
    // The screen is destroyed completely, so the tab shown by the next one can only have come from
    // the state.
    shown.reset();
    view();
    EXPECT_EQ(shown->tab(), SettingsTab::updates);
}

TEST_F(SettingsViewTest, TabIndicatorsForEveryTab)
{
    struct Case
    {
        const char *name;
        bool accessibility;
        bool microphone;
        bool update;
        SettingsTab tab;
        SettingsView::TabIndicator indicator;
    };
    // An empty indicator means no mark at all. One missing permission of the two is enough to mark
    // Permissions, an update gives the Updates tab a count of 1, and the last four rows give the
    // other tabs every reason for a mark and expect none.
    const Case cases[] = {
        { "both granted", true, true, false, SettingsTab::privacy, {} },
        { "microphone missing", true, false, false, SettingsTab::privacy, { std::nullopt, true } },
        { "accessibility missing", false, true, false, SettingsTab::privacy, { std::nullopt, true } },
        { "update available", true, true, true, SettingsTab::updates, { 1, false } },
        { "no update", true, true, false, SettingsTab::updates, {} },
        { "general never", false, false, true, SettingsTab::general, {} },
        { "terminal never", false, false, true, SettingsTab::terminal, {} },
        { "shortcuts never", false, false, true, SettingsTab::shortcut, {} },
        { "dictation never", false, false, true, SettingsTab::dictation, {} },
    };
    // Shown before the loop, because showing reads the permissions and would overwrite the flags
    // that each case sets.
    view();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets both permissions and the update state, since all three carry over from
        // the case before.
        state->setAccessibilityGranted(c.accessibility);
        state->setMicrophoneAllowed(c.microphone);
        if (c.update)
            updates.willHandleShowingUpdate(false, UpdateItem { u"1.4.0"_s, {} }, false);
        else
            updates.didNotFindUpdate();
        // The indicator is worked out from the tab and the state alone, so it can be asked for the
        // Terminal tab although this screen hides that tab.
        EXPECT_EQ(SettingsView::indicator(c.tab, *state), c.indicator);
        // The button says the same to assistive technology.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(tabButton(c.tab));
        ASSERT_NE(accessible, nullptr);
        // Only a missing permission is spoken; the count on the Updates tab leaves this value
        // empty.
        EXPECT_EQ(accessible->text(QAccessible::Value), c.indicator.needed ? u"Needs permission"_s : QString());
        EXPECT_EQ(accessible->role(), QAccessible::PageTab);
    }
}

TEST_F(SettingsViewTest, IndicatorsWidenTheirTabButtons)
{
    view();
    QAbstractButton *updatesTab = tabButton(SettingsTab::updates);
    const int plain = updatesTab->sizeHint().width();
    updates.willHandleShowingUpdate(false, UpdateItem { u"1.4.0"_s, {} }, false);
    // Only growth is checked, since the width of a number depends on the font, while the
    // permission mark below adds exactly 14 points.
    EXPECT_GT(updatesTab->sizeHint().width(), plain);
    QAbstractButton *privacyTab = tabButton(SettingsTab::privacy);
    const int granted = privacyTab->sizeHint().width();
    // The permission is changed on the state after the screen is up, so the button has to follow
    // without being shown again.
    state->setMicrophoneAllowed(false);
    EXPECT_EQ(privacyTab->sizeHint().width(), granted + 7 + 7);
}

TEST_F(SettingsViewTest, TabsStayOnOneLineThatAPlainWheelScrollsSideways)
{
    // All six tabs, each as wide as it gets: the Updates badge and the permission dot.
    terminal = &terminalPreferences;
    updates.willHandleShowingUpdate(false, UpdateItem { u"1.4.0"_s, {} }, false);
    // Changed in the reader's answers and not on the state, because each view() below reads the
    // permissions again.
    permissions.microphone = false;
    // The widths fall on both sides of the switch at 620, with 619 and 620 right at the edge.
    for (const int width : { 520, 560, 619, 620, 760, 1200 }) {
        SCOPED_TRACE(width);
        view(width);
        QCoreApplication::processEvents();
        ASSERT_EQ(shown->tabs().size(), 6);
        // Makes sure the permission mark is there; without it the tabs would be narrower and the
        // line easier to fit.
        ASSERT_TRUE(SettingsView::indicator(SettingsTab::privacy, *state).needed);
        auto *row = shown->findChild<QScrollArea *>(u"settings-tabs-scroll"_s);
        ASSERT_NE(row, nullptr);
        QWidget *viewport = row->viewport();
        const QRect page = frameIn(*shown, *shown->findChild<QWidget *>(u"settings-page-scroll"_s));
        const int top = frameIn(*shown, *tabButton(SettingsTab::general)).top();
        // Narrow heads cut the line: the last tab starts out of sight.
        if (width == 520) {
            EXPECT_GT(frameIn(*shown, *tabButton(SettingsTab::updates)).right(), frameIn(*shown, *viewport).right());
        }
        QList<QRect> frames;
        for (const SettingsTab tab : shown->tabs()) {
            SCOPED_TRACE(SettingsTabs::title(tab).toStdString());
            QAbstractButton *button = tabButton(tab);
            // A plain wheel over the line brings the tab into sight.
            for (int turn = 0; turn < 40 && !frameIn(*shown, *viewport).contains(frameIn(*shown, *button)); ++turn) {
                // The wheel is sent to the middle of the visible line. Turns are limited to 40, so
                // a line that does not scroll fails at the checks below and does not loop for
                // ever.
                const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
                // A plain vertical notch with no modifier key and no sideways part; the row itself
                // has to turn it into sideways movement.
                QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(viewport, &wheel);
            }
            // Read again here because the wheel turns have moved the button.
            const QRect frame = frameIn(*shown, *button);
            // Whole: as wide as its title and marks need, on the one line, above the page.
            EXPECT_EQ(frame.size(), button->sizeHint());
            EXPECT_EQ(frame.top(), top);
            EXPECT_TRUE(frameIn(*shown, *viewport).contains(frame));
            EXPECT_LE(frame.bottom(), page.top());
            // Taken relative to the scrolled content and not to the screen, as the line may have
            // moved between two tabs and frames from different scroll positions could not be
            // compared.
            const QRect inRow = QRect(button->mapTo(row->widget(), QPoint()), button->size());
            for (const QRect &other : std::as_const(frames))
                EXPECT_FALSE(other.intersects(inRow));
            frames.append(inRow);
            // What the pointer finds at the tab's middle is the tab, and a click there chooses it.
            const QPoint middle = frame.center();
            QWidget *found = shown->childAt(middle);
            // Stops before the click, since the pointer found may be null or some other widget
            // lying over the tab.
            ASSERT_EQ(found, button);
            // mouseClick expects a position inside the widget it clicks, so the point is mapped
            // back from the screen.
            QTest::mouseClick(found, Qt::LeftButton, {}, found->mapFrom(shown.get(), middle));
            EXPECT_EQ(state->settingsTab(), tab);
        }
    }
}

TEST_F(SettingsViewTest, NarrowBelow620PointsWithSmallerInsets)
{
    view(619);
    EXPECT_TRUE(shown->compact());
    // The same page pointer is checked before and after the resize, which shows that the page
    // changes form in place.
    auto *general = qobject_cast<GeneralSettingsView *>(shown->page());
    EXPECT_TRUE(general->compact());
    EXPECT_EQ(frameIn(*shown, *shown->findChild<QWidget *>(u"settings-column"_s)).left(), 16);
    shown->resize(620, 560);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown->compact());
    EXPECT_FALSE(general->compact());
    EXPECT_EQ(frameIn(*shown, *shown->findChild<QWidget *>(u"settings-column"_s)).left(), 32);
    // The narrow form needs less room than the wide one, side insets included.
    EXPECT_GT(shown->neededWidth(false), shown->neededWidth(true));
    // Asking for the needed width of the other form must not leave the page in it; the screen is
    // 620 wide here, so the page stays wide.
    EXPECT_FALSE(general->compact());
}

TEST_F(SettingsViewTest, WideWindowCentresOneColumnForTheHeadAndThePage)
{
    view(1200);
    QCoreApplication::processEvents();
    const QRect column = frameIn(*shown, *shown->findChild<QWidget *>(u"settings-column"_s));
    EXPECT_EQ(column.width(), 760);
    const int viewport = shown->findChild<QScrollArea *>(u"settings-page-scroll"_s)->viewport()->width();
    // Centred in the viewport and not in the window, so a scroll bar that takes up room moves the
    // column. With a viewport of the full 1200 the left edge would be 220.
    EXPECT_EQ(column.left(), (viewport - 760) / 2);
    // The tabs start 6 points in from the cards; the title too.
    const QRect firstTab = frameIn(*shown, *tabButton(SettingsTab::general));
    EXPECT_EQ(firstTab.left(), column.left() + 6);
    const QRect title = frameIn(*shown, *shown->findChild<QLabel *>(u"settings-title"_s));
    EXPECT_EQ(title.left(), column.left() + 6);
    const QRect card = frameIn(*shown, *shown->page()->findChild<SettingsSection *>()->card());
    // The head and the cards share one column, so the edge and width of the card must equal those
    // of the column.
    EXPECT_EQ(card.left(), column.left());
    EXPECT_EQ(card.width(), 760);
}

TEST_F(SettingsViewTest, TitleIsLoraThirtyMediumTrackedIn)
{
    view();
    auto *title = shown->findChild<QLabel *>(u"settings-title"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"Settings"_s);
    EXPECT_EQ(title->font().family(), u"Lora"_s);
    EXPECT_EQ(title->font().weight(), QFont::Medium);
    // Negative spacing draws the letters closer together; the tolerance allows for rounding in the
    // font.
    EXPECT_NEAR(title->font().letterSpacing(), -0.3, 0.01);
}

TEST_F(SettingsViewTest, ChoosingATabStartsItsPageAtTheTop)
{
    view(900);
    // A height of 200 is too little for the page, which is what gives it something to scroll.
    shown->resize(900, 200);
    QCoreApplication::processEvents();
    auto *scroll = shown->findChild<QScrollArea *>(u"settings-page-scroll"_s);
    // With nothing to scroll the position would be 0 all along, and the check after the click
    // would prove nothing.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    tabButton(SettingsTab::updates)->click();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);

    // The same tab again changes nothing.
    scroll->verticalScrollBar()->setValue(1);
    // The tab is already chosen, so the click must leave the reader's place alone; a position of 1
    // is enough to notice a jump to the top.
    tabButton(SettingsTab::updates)->click();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 1);
}

TEST_F(SettingsViewTest, LeavingATabOrTheScreenEndsAShortcutRecording)
{
    view();
    // Building the state and the screen may register the hot key already, so later counts are
    // compared with this one and not with zero.
    const int registered = hotKey.registrations;
    // Nothing recording: changing tabs leaves the shortcut alone.
    tabButton(SettingsTab::updates)->click();
    EXPECT_EQ(hotKey.registrations, registered);

    state->setShortcutRecording(true);
    tabButton(SettingsTab::general)->click();
    EXPECT_FALSE(state->shortcutRecording());
    // Ending a recording registers the shortcut once more, so the count doubles as proof that the
    // recording ended exactly once.
    EXPECT_EQ(hotKey.registrations, registered + 1);

    state->setShortcutRecording(true);
    // Hiding the screen counts as leaving it, even though the screen object lives on and can be
    // shown again.
    shown->hide();
    EXPECT_FALSE(state->shortcutRecording());
    EXPECT_EQ(hotKey.registrations, registered + 2);
    shown->show();
    shown->hide();
    // This time nothing was being recorded, so hiding must not register the shortcut again.
    EXPECT_EQ(hotKey.registrations, registered + 2);
}

TEST_F(SettingsViewTest, ShowingReadsThePermissionsOnlyWhereTheStateOwnerMay)
{
    // The first answer is for accessibility and the second for the microphone; they differ so that
    // a mix-up of the two would show.
    permissions = { true, false };
    view();
    // One showing asks once; the read comes from showing the screen and not from building the
    // state.
    EXPECT_EQ(permissionReads, 1);
    EXPECT_TRUE(state->accessibilityGranted());
    EXPECT_FALSE(state->microphoneAllowed());

    // Shown again later: asked again.
    shown->hide();
    shown->show();
    EXPECT_EQ(permissionReads, 2);

    // A render or self-check never asks, and the flags stay as they were.
    makeState(false);
    state->setMicrophoneAllowed(false);
    view();
    // The counter belongs to the fixture and is not reset by makeState, so staying at 2 means the
    // new state never called its reader.
    EXPECT_EQ(permissionReads, 2);
    EXPECT_FALSE(state->microphoneAllowed());
}

TEST_F(SettingsViewTest, ErrorShowsInABadBannerUntilDismissed)
{
    view();
    // The banner exists from the start and is only hidden, so this pointer stays good through the
    // whole test.
    KitBanner *banner = shown->errorBanner();
    EXPECT_FALSE(shownIn(*shown, banner));
    state->setError(u"Could not change Open at Login: not allowed"_s);
    QCoreApplication::processEvents();
    ASSERT_TRUE(shownIn(*shown, banner));
    EXPECT_EQ(banner->props().tone, KitTone::bad);
    EXPECT_EQ(banner->props().text, u"Could not change Open at Login: not allowed"_s);
    EXPECT_FALSE(banner->props().lead.has_value());
    EXPECT_EQ(banner->props().size, 12.5);
    ASSERT_NE(banner->button(), nullptr);
    EXPECT_EQ(banner->button()->props().title, u"Dismiss"_s);
    EXPECT_EQ(banner->button()->props().style, KitButton::Style::ghost);
    // Above the page, 14 points down the column.
    const QRect bannerFrame = frameIn(*shown, *banner);
    const QRect pageFrame = frameIn(*shown, *shown->page());
    EXPECT_LT(bannerFrame.bottom(), pageFrame.top());
    // The banner's own position is relative to its parent, so the parent's offset is added to get
    // the distance down the column.
    EXPECT_EQ(banner->parentWidget()->y() + banner->y(), 14);

    // The sentence can be copied whole from the banner's menu.
    auto *copy = banner->findChild<QAction *>(u"settings-error-copy"_s);
    ASSERT_NE(copy, nullptr);
    // A secondary click offers it in the kit's pop-over, never the desktop's own menu.
    QGuiApplication::clipboard()->clear();
    // The signal is emitted directly in place of a real secondary click, which tests what the
    // screen does with the request.
    Q_EMIT banner->customContextMenuRequested(QPoint(4, 4));
    auto *menu = banner->findChild<QMenu *>(u"settings-error-menu"_s);
    ASSERT_NE(menu, nullptr);
    // The kit shows the entries of the menu in a window of its own, so the menu itself stays
    // hidden and serves only as the source of entries.
    KitMenuWindow *offered = KitMenus::shown(*menu);
    ASSERT_NE(offered, nullptr);
    EXPECT_FALSE(menu->isVisible());
    ASSERT_EQ(offered->entries().size(), 1);
    EXPECT_EQ(offered->entries().first().title, u"Copy"_s);
    // Down moves onto the first entry and Return runs it, after which the pop-over is gone. The
    // clipboard was cleared before, so the text found there comes from this entry.
    QTest::keyClick(offered, Qt::Key_Down);
    QTest::keyClick(offered, Qt::Key_Return);
    EXPECT_EQ(KitMenus::shown(*menu), nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Could not change Open at Login: not allowed"_s);

    // Taken from the frame measured while the banner was up, so that the page can be seen to move
    // up once the banner has gone.
    const int pageTop = pageFrame.top();
    banner->button()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(state->error().has_value());
    EXPECT_FALSE(shownIn(*shown, banner));
    EXPECT_LT(frameIn(*shown, *shown->page()).top(), pageTop);
}

TEST_F(SettingsViewTest, SettingsNotBeingKeptShowInTheBannerWhileThatLasts)
{
    const QString sentence = u"Some settings were too large to keep and were left out."_s;
    // Set before the screen is built, so the sentence has to be picked up as the page opens.
    standard->setKeepingFailure(sentence);
    view();
    KitBanner *banner = shown->errorBanner();
    ASSERT_TRUE(shownIn(*shown, banner)) << "seen as the page opens";
    EXPECT_EQ(banner->props().tone, KitTone::bad);
    EXPECT_EQ(banner->props().text, sentence);
    EXPECT_FALSE(banner->props().button.has_value()) << "nothing to dismiss: it lasts until all is kept";

    // A change's own failure comes first and can be dismissed; the lasting one shows again.
    state->setError(u"Could not change Open at Login: not allowed"_s);
    QCoreApplication::processEvents();
    // There is one banner for both messages; the error on the state wins as long as it is set.
    EXPECT_EQ(banner->props().text, u"Could not change Open at Login: not allowed"_s);
    ASSERT_NE(banner->button(), nullptr);
    banner->button()->click();
    QCoreApplication::processEvents();
    // Dismissing clears only the error on the state. The store still reports its failure, so the
    // banner stays up with the first sentence.
    EXPECT_EQ(banner->props().text, sentence);
    EXPECT_TRUE(shownIn(*shown, banner));

    // Once everything is kept, the next look at the page shows no banner.
    standard->setKeepingFailure(std::nullopt);
    // Changing the tab makes the screen look at the store again. The test does not expect the
    // banner to vanish the moment the failure is cleared.
    state->setSettingsTab(SettingsTab::privacy);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shownIn(*shown, banner));
}

TEST_F(SettingsViewTest, WithoutABindingTheThemeEditsTheStoredPreference)
{
    preferences.setAppearance(AppAppearance::dark);
    view();
    EXPECT_EQ(shown->appearance().value(), AppAppearance::dark);
    auto *theme = shown->findChild<KitSegmented *>(u"settings-appearance"_s);
    ASSERT_NE(theme, nullptr);
    // The segments are light at 0, dark at 1 and system at 2, as this test and the next show
    // between them.
    EXPECT_EQ(theme->onIndex(), 1);
    theme->button(0)->click();
    EXPECT_EQ(preferences.appearance(), AppAppearance::light);
    // The pages are built again in the new colours; the theme control shows the choice.
    QCoreApplication::processEvents();
    // processEvents does not carry out deferred deletes here, so they are sent by hand; otherwise
    // the search below could find the old control.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *rebuilt = shown->findChild<KitSegmented *>(u"settings-appearance"_s);
    ASSERT_NE(rebuilt, nullptr);
    // The rebuilt control takes its position from the stored preference, which has moved from dark
    // to light.
    EXPECT_EQ(rebuilt->onIndex(), 0);
}

TEST_F(SettingsViewTest, WithABindingTheThemeEditsTheWindowsChoice)
{
    AppAppearance window = AppAppearance::system;
    view(900,
        KitBinding<AppAppearance> {
            [&window] { return window; }, [&window](const AppAppearance &chosen) { window = chosen; } });
    auto *theme = shown->findChild<KitSegmented *>(u"settings-appearance"_s);
    EXPECT_EQ(theme->onIndex(), 2);
    theme->button(1)->click();
    EXPECT_EQ(window, AppAppearance::dark);
    // With a binding the choice goes only to the window, so the stored preference still reads
    // light after dark was picked.
    EXPECT_EQ(preferences.appearance(), AppAppearance::light);
}
