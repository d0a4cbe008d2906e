/*
 * Drives the signed-out view as a person would, with mouse, clicks and section changes, and checks
 * its two pages: the welcome page with its sign-in button, note and pods, and the settings page.
 * Each test makes an account first and then calls view(), which hands that account's raw pointer
 * to a fresh view in a fresh window. The shell outlives single views, so the section it holds
 * decides which page the next view opens on. Account changes reach the buttons through the view,
 * so the tests read them from the widgets and compare them with the account. The last test saves
 * pictures of both pages as well as checking them.
 */
#include "Shell/SignedOut/SignedOutView.h"

#include "AgentWorkspace.h"
#include "Desktop/WindowTitleHandle.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Quenby/Account/LarkwellAccountFixture.h"
#include "Design/ScopedAppearance.h"
#include "Settings/SettingsView.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/DashedRule.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/ShellIconView.h"
#include "Shell/SignedOut/SignedOutPods.h"
#include "Shell/Terminal/SettingsStepper.h"
#include "Shell/Terminal/TerminalSettingsView.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Terminal/TerminalPreferences.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString signInTitle = u"Sign in"_s;
// The ending is the single character …, so a title with three dots would not compare equal.
const QString signingInTitle = u"Signing in…"_s;
// The horizontal middle of a frame, between pixels where the width is even.
double middle(const QRect &frame)
{
    // Half of an odd width is kept: a frame at x 10 that is 5 wide gives 12.5, where
    // QRect::center() would round to a whole pixel.
    return frame.x() + frame.width() / 2.0;
}

const QString unavailableNote = u"Account sign-in isn’t available in this build."_s;

// Members are destroyed in reverse order, so the order they are declared in matters: the
// preferences outlive the state that points to them, and the owner and workspace outlive the
// shell. A member that points to another belongs below it.
class SignedOutViewTest : public LarkwellAccountFixture
{
protected:
    SignedOutViewTest()
    {
        WorkspaceFont::registerUnbundled();
        AppState::Options options;
        options.preferences = &preferences;
        options.readsPermissions = false;
        state = std::make_unique<AppState>(std::move(options));
        makeShell();
    }

    // The view holds a raw pointer to the account, so it goes before the base class tears down its
    // own part.
    void TearDown() override
    {
        // The view is a child of the window but is owned by its own pointer. Resetting it first
        // takes it out of the window's children; the other way round the window would delete it
        // and the pointer would delete it again.
        shown.reset();
        window.reset();
        LarkwellAccountFixture::TearDown();
    }

    // Gives the test a shell on its starting section. Any open view is closed first because it was
    // built on a reference to the old shell, so call view() again afterwards.
    void makeShell()
    {
        shown.reset();
        // The old shell goes first: it takes its settings action off the workspace as it goes.
        shell.reset();
        AppShell::Services services;
        // Each call adds a model under the owner, and the earlier ones stay alive until the
        // fixture ends, which is after the shell that uses them has gone.
        services.platform = new PlatformModel(&owner);
        shell = std::make_unique<AppShell>(workspace, std::move(services));
    }

    // The view of the account made by the test, in a window a little larger than the view so
    // the pointer can leave it.
    SignedOutView &view(QSize size = QSize(1440, 900), bool restores = false)
    {
        // The old view must go before the next line replaces its window, which would otherwise
        // delete it as a child. Widget pointers taken from an earlier view dangle after this call.
        shown.reset();
        window = std::make_unique<QWidget>();
        window->resize(size + QSize(40, 40));
        shown = std::make_unique<SignedOutView>(*shell, *state,
            SignedOutView::Services {
                .account = account.get(), .clock = clock, .restoresWhenShown = restores, .terminal = terminal },
            window.get());
        // The 40 extra pixels become a margin of 20 on each side, so the view's point (100, 140)
        // is the window's (120, 160). The pointer tests add this 20 by hand.
        shown->setGeometry(QRect(QPoint(20, 20), size));
        window->show();
        // Lets the show and layout events arrive, so that frames and visibility can be read as
        // soon as this returns.
        QCoreApplication::processEvents();
        return *shown;
    }

    [[nodiscard]] KitButton *welcomeSignIn() const { return byIdentifier<KitButton>(*shown, u"signed-out-sign-in"_s); }
    [[nodiscard]] QAbstractButton *backButton() const
    {
        return byIdentifier<QAbstractButton>(*shown, u"signed-out-back"_s);
    }
    // The settings header's sign-in button: the one outside the welcome page and the settings.
    [[nodiscard]] KitButton *headerSignIn() const
    {
        // The header's button has no object name to look up, so it is found by exclusion. Another
        // KitButton placed outside the settings could be returned in its stead.
        for (KitButton *button : shown->findChildren<KitButton *>()) {
            if (button != welcomeSignIn() && !(shown->settings() && shown->settings()->isAncestorOf(button)))
                return button;
        }
        return nullptr;
    }
    // The note under the welcome page's button, when one is shown.
    [[nodiscard]] std::optional<QString> note() const
    {
        auto *label = byIdentifier<QLabel>(*shown, u"signed-out-note"_s);
        // A label that exists but is hidden counts as no note, so a test can tell an absent note
        // from one with empty text.
        if (!label || !shownIn(*shown, label))
            return std::nullopt;
        return label->text();
    }

    void endSignIn()
    {
        web.cancelByPerson();
        ASSERT_TRUE(spinFor([this] { return !account->busy(); }));
        QCoreApplication::processEvents();
    }

    Preferences preferences;
    std::unique_ptr<AppState> state;
    QObject owner;
    AgentWorkspace workspace;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<QWidget> window;
    TerminalPreferences terminalPreferences { nullptr };
    // The terminal settings handed to the view; none until a test hands them.
    TerminalPreferences *terminal = nullptr;
    std::unique_ptr<SignedOutView> shown;
};

} // namespace

TEST_F(SignedOutViewTest, SignInButtonsAndNoteFollowTheAccount)
{
    struct Case
    {
        const char *state;
        // Runs after the shell is remade and before the view exists, so the view has to pick up a
        // state the account is already in, not just later changes.
        std::function<void()> setUp;
        QString title;
        bool enabled;
        // The text "message" is a marker, not a wording: it means the note must equal whatever
        // message the account holds.
        std::optional<QString> note;
    };
    const QList<Case> cases {
        { "no configuration", [this] { make(std::nullopt).signIn(); }, signInTitle, false, unavailableNote },
        { "configured, idle", [this] { make(); }, signInTitle, true, std::nullopt },
        { "signing in", [this] { make().signIn(); }, signingInTitle, false, std::nullopt },
        { "sign-in could not start",
            [this] {
                // The refusal has to be set before signIn(), which is the call that asks for the
                // browser.
                web.setRefuseStart(true);
                make().signIn();
            },
            signInTitle, true, u"message"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        web.setRefuseStart(false);
        makeShell();
        c.setUp();
        view();
        ASSERT_NE(welcomeSignIn(), nullptr);
        EXPECT_EQ(welcomeSignIn()->props().title, c.title);
        EXPECT_EQ(welcomeSignIn()->isEnabled(), c.enabled);
        if (c.note == u"message"_s) {
            // Without this check, a missing message and a missing note would compare equal and the
            // case would pass with nothing shown.
            ASSERT_TRUE(account->message());
            EXPECT_EQ(note(), account->message());
        } else {
            EXPECT_EQ(note(), c.note);
        }

        // Same account state, other page: the header's button must agree with the welcome button
        // in title and in being enabled.
        shell->setSection(AppSection::of(AppSection::Page::settings));
        ASSERT_NE(headerSignIn(), nullptr);
        EXPECT_TRUE(shownIn(*shown, headerSignIn()));
        EXPECT_EQ(headerSignIn()->props().title, c.title);
        EXPECT_EQ(headerSignIn()->props().size, KitButton::Size::sm);
        EXPECT_EQ(headerSignIn()->isEnabled(), c.enabled);
        EXPECT_EQ(headerSignIn()->objectName(), QString());
        // Ends the sign-in that the "signing in" case leaves running, before the next case makes
        // its own account.
        endSignIn();
    }
}

TEST_F(SignedOutViewTest, PressingSignInStartsTheBrowserAndTheButtonsFollow)
{
    make();
    view();
    KitButton *button = welcomeSignIn();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->props().style, KitButton::Style::ink);
    EXPECT_EQ(button->props().size, KitButton::Size::md);
    // Opening the window does not put the focus (and its ring) on the button.
    EXPECT_FALSE(button->hasFocus());
    button->click();
    // No events are processed between the click and these checks, so the browser start, the new
    // title and the disabled state must all happen within the click.
    EXPECT_EQ(web.started(), 1);
    EXPECT_EQ(button->props().title, signingInTitle);
    EXPECT_FALSE(button->isEnabled());
    // A second press is impossible while the first runs.
    QTest::mouseClick(button, Qt::LeftButton, {}, KitOutsetItem::body(*button).center());
    EXPECT_EQ(web.started(), 1);

    endSignIn();
    // The pointer was taken before the sign-in began, so this also requires the view to update its
    // button in place and not replace it.
    EXPECT_EQ(button->props().title, signInTitle);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(note(), account->message());

    // The header's button signs in the same way.
    shell->setSection(AppSection::of(AppSection::Page::settings));
    headerSignIn()->click();
    // The count runs over the whole test: one start from the welcome page and one from the header.
    EXPECT_EQ(web.started(), 2);
    EXPECT_EQ(headerSignIn()->props().title, signingInTitle);
    endSignIn();
}

TEST_F(SignedOutViewTest, TheSettingsSectionOpensTheSettingsPageAndBackLeavesIt)
{
    make();
    view();
    EXPECT_FALSE(shown->settingsShown());
    // The settings page and its back button are not built until the section is first opened, so
    // both lookups give null here.
    EXPECT_EQ(shown->settings(), nullptr);
    EXPECT_EQ(backButton(), nullptr);
    EXPECT_TRUE(shownIn(*shown, welcomeSignIn()));

    shell->setSection(AppSection::of(AppSection::Page::settings));
    EXPECT_TRUE(shown->settingsShown());
    ASSERT_NE(shown->settings(), nullptr);
    EXPECT_TRUE(shownIn(*shown, shown->settings()));
    EXPECT_TRUE(shownIn(*shown, backButton()));
    EXPECT_FALSE(shownIn(*shown, welcomeSignIn()));
    EXPECT_EQ(backButton()->toolTip(), u"Back to sign in"_s);
    // The header between its two buttons drags the window like a title bar.
    auto *header = shown->findChild<QWidget *>(u"signed-out-settings-header"_s);
    ASSERT_NE(header, nullptr);
    auto *handle = header->findChild<WindowTitleHandle *>();
    ASSERT_NE(handle, nullptr);
    // The handle fills the whole header and lies beneath the buttons: the header's centre hits the
    // handle, while the middle of the back button must not.
    EXPECT_EQ(handle->geometry(), header->rect());
    EXPECT_EQ(header->childAt(header->rect().center()), handle);
    EXPECT_NE(header->childAt(backButton()->mapTo(header, backButton()->rect().center())), handle);

    // Another section leaves the page alone, and back then leaves the section alone.
    shell->setSection(AppSection::of(AppSection::Page::profiles));
    EXPECT_TRUE(shown->settingsShown());
    // Clicks two pixels in from the top right corner, so the button has to answer over its whole
    // rectangle and not just over its icon or text.
    QTest::mouseClick(backButton(), Qt::LeftButton, {}, QPoint(backButton()->width() - 2, 2));
    EXPECT_FALSE(shown->settingsShown());
    EXPECT_TRUE(shownIn(*shown, welcomeSignIn()));
    EXPECT_EQ(shell->section(), AppSection::of(AppSection::Page::profiles));
    // The shell still counts its section as not chosen by the person, since closing the page over
    // another section did not set one.
    EXPECT_FALSE(shell->chosen());

    // Back from the settings section: the agents page, chosen by the person.
    shell->setSection(AppSection::of(AppSection::Page::settings));
    EXPECT_TRUE(shown->settingsShown());
    QTest::mouseClick(backButton(), Qt::LeftButton, {}, QPoint(backButton()->width() - 2, 2));
    EXPECT_FALSE(shown->settingsShown());
    // Staying on the settings section would leave the shell asking for the page that was just
    // closed, so here back does move the section.
    EXPECT_EQ(shell->section(), AppSection::of(AppSection::Page::platformAgents));
    EXPECT_TRUE(shell->chosen());

    // A view that comes into view on the settings section starts on the settings page.
    shell->setSection(AppSection::of(AppSection::Page::settings));
    // No section change follows the building of this view, so it has to read the shell's current
    // section by itself.
    view();
    EXPECT_TRUE(shown->settingsShown());
}

TEST_F(SignedOutViewTest, TheSettingsPageEditsTheWorkspacesAppearance)
{
    make();
    workspace.setAppearance(AppAppearance::light);
    view();
    shell->setSection(AppSection::of(AppSection::Page::settings));
    ASSERT_NE(shown->settings(), nullptr);
    // The page's value is checked in both directions: a write reaches the workspace, and a later
    // change to the workspace shows in the page. A copy taken when the page opened would fail the
    // last check.
    EXPECT_EQ(shown->settings()->appearance().value(), AppAppearance::light);
    shown->settings()->appearance().write(AppAppearance::dark);
    EXPECT_EQ(workspace.appearance(), AppAppearance::dark);
    workspace.setAppearance(AppAppearance::system);
    EXPECT_EQ(shown->settings()->appearance().value(), AppAppearance::system);
}

TEST_F(SignedOutViewTest, TheSettingsPageHasTheTerminalTabOverTheSettingsItIsHanded)
{
    make();
    view();
    shell->setSection(AppSection::of(AppSection::Page::settings));
    ASSERT_NE(shown->settings(), nullptr);
    EXPECT_FALSE(shown->settings()->hasPage(SettingsTab::terminal));

    // The pointer is read when view() builds the view, so it has to be set before the call. The
    // shell is still on the settings section, so the new view opens there without another
    // setSection().
    terminal = &terminalPreferences;
    view();
    ASSERT_NE(shown->settings(), nullptr);
    shown->settings()->setTab(SettingsTab::terminal);
    auto *page = qobject_cast<TerminalSettingsView *>(shown->settings()->page());
    ASSERT_NE(page, nullptr);
    page->fontSize()->plus()->click();
    // One press of plus raises the stored size by exactly one, which shows that the page edits the
    // object it was handed.
    EXPECT_EQ(terminalPreferences.fontSize(), TerminalPreferences::defaultFontSize + 1);
}

TEST_F(SignedOutViewTest, ThePodsFollowThePointerOverTheWholeWelcomePage)
{
    make();
    view();
    EXPECT_EQ(shown->pointer(), std::nullopt);
    EXPECT_EQ(shown->pods().props().pointer, std::nullopt);
    // The pods cover the full view, so view coordinates can be passed to them unchanged.
    EXPECT_EQ(shown->pods().geometry(), QRect(QPoint(0, 0), shown->size()));

    QTest::mouseMove(window.get(), QPoint(20 + 100, 20 + 140));
    EXPECT_EQ(shown->pointer(), QPointF(100, 140));
    EXPECT_EQ(shown->pods().props().pointer, QPointF(100, 140));

    // Over the sign-in button, the pointer is still the page's, in the page's coordinates.
    KitButton *button = welcomeSignIn();
    const QRect frame = frameIn(*shown, *button);
    // Children normally take mouse moves for themselves, so this fails if the page hears only the
    // moves that land on its bare ground.
    QTest::mouseMove(window.get(), QPoint(20, 20) + frame.center());
    EXPECT_EQ(shown->pointer(), QPointF(frame.center()));

    // Out of the page: no pointer, and the pods go back to their wandering focus.
    QTest::mouseMove(window.get(), QPoint(5, 5));
    EXPECT_EQ(shown->pointer(), std::nullopt);
    EXPECT_EQ(shown->pods().props().pointer, std::nullopt);

    // The settings page does not follow the pointer.
    QTest::mouseMove(window.get(), QPoint(20 + 300, 20 + 300));
    // Makes sure there is a pointer to lose; otherwise the check after the section change would
    // prove nothing.
    ASSERT_TRUE(shown->pointer());
    shell->setSection(AppSection::of(AppSection::Page::settings));
    EXPECT_EQ(shown->pointer(), std::nullopt);
    QTest::mouseMove(window.get(), QPoint(20 + 310, 20 + 320));
    EXPECT_EQ(shown->pointer(), std::nullopt);
    EXPECT_FALSE(shown->pods().isVisible());
    // Hidden pods must also stop running, so no animation goes on behind the settings page.
    EXPECT_FALSE(shown->pods().running());
}

TEST_F(SignedOutViewTest, ControlsSitWhereThePagesPutThem)
{
    // An account without configuration shows the note from the start, which gives the whole column
    // to measure.
    make(std::nullopt);
    for (const QSize size : { QSize(1440, 900), QSize(824, 640) }) {
        SCOPED_TRACE(size.width());
        // The previous size ended on the settings section; a new shell brings the next view back
        // to the welcome page.
        makeShell();
        view(size);
        const QRect button = frameIn(*shown, *welcomeSignIn());
        // The size hint includes a band on each side that the measured frame leaves out. With a
        // band of 4, a hint of 100 by 40 would give a frame of 92 by 32.
        EXPECT_EQ(button.size(), welcomeSignIn()->sizeHint() - QSize(2, 2) * KitOutsetItem::band(*welcomeSignIn()));
        EXPECT_NEAR(middle(button), size.width() / 2.0, 1.5);
        auto *label = byIdentifier<QLabel>(*shown, u"signed-out-note"_s);
        const QRect noteFrame = frameIn(*shown, *label);
        // QRect::bottom() is the last row inside the frame, hence the 1 before the gap of 12: a
        // button with its top at 100 and a height of 32 has its bottom at 131, and the note starts
        // at 144.
        EXPECT_EQ(noteFrame.top(), button.bottom() + 1 + 12);
        EXPECT_EQ(noteFrame.width(), SignedOutView::noteWidth);
        EXPECT_EQ(noteFrame.height(), label->heightForWidth(SignedOutView::noteWidth));
        EXPECT_NEAR(middle(noteFrame), size.width() / 2.0, 1.5);
        // The column, from the mark's top to the note's bottom, is centred 12 above the middle:
        // it has 24 of empty space below it.
        const QList<ShellIconView *> marks = shown->findChildren<ShellIconView *>();
        ASSERT_EQ(marks.size(), 1);
        const QRect mark = frameIn(*shown, *marks.first());
        EXPECT_EQ(mark.size(), QSize(64, 64));
        EXPECT_NEAR(middle(mark), size.width() / 2.0, 1.5);
        // For a height of 900 the column's middle is at 438, and for 640 it is at 308.
        EXPECT_NEAR((mark.top() + noteFrame.bottom() + 1) / 2.0, size.height() / 2.0 - 12, 1);

        shell->setSection(AppSection::of(AppSection::Page::settings));
        const QRect back = frameIn(*shown, *backButton());
        EXPECT_EQ(back.left(), SignedOutView::headerInset);
        EXPECT_NEAR(back.center().y(), SignedOutView::headerHeight / 2.0, 1);
        EXPECT_GE(back.height(), 24);
        const QRect header = frameIn(*shown, *headerSignIn());
        EXPECT_EQ(header.right() + 1, size.width() - SignedOutView::headerInset);
        EXPECT_NEAR(header.center().y(), SignedOutView::headerHeight / 2.0, 1);
        auto *rule = shown->findChild<DashedRule *>();
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(frameIn(*shown, *rule).top(), SignedOutView::headerHeight);
        // The settings reach the last row, which is 899 for a height of 900.
        EXPECT_EQ(frameIn(*shown, *shown->settings()).bottom(), size.height() - 1);
    }
}

TEST_F(SignedOutViewTest, ComingIntoViewRestoresAStoredSignIn)
{
    make();
    view(QSize(1440, 900), false);
    store(validTokens());
    QCoreApplication::processEvents();
    EXPECT_FALSE(account->user());

    // The same account serves both views; this one is allowed to restore, and it signs in without
    // a press. The result comes later, so the test waits for it.
    view(QSize(1440, 900), true);
    ASSERT_TRUE(spinFor([this] { return account->user().has_value(); }));
}

TEST_F(SignedOutViewTest, RendersOfBothPages)
{
    // Motion stays pinned for the whole test, because two pictures of a moving field could differ.
    const KitMotion::Pin still(false);
    struct Page
    {
        QString name;
        bool configured;
        bool settings;
    };
    const QList<Page> pages { { u"welcome"_s, false, false }, { u"welcome-ready"_s, true, false },
        { u"settings"_s, false, true } };
    for (const QSize size : { QSize(1440, 900), QSize(824, 640) }) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            const ScopedAppearance pinned(appearance);
            const bool dark = appearance == Appearance::dark;
            // The workspace keeps an appearance of its own, so it is set to match the pinned one.
            workspace.setAppearance(dark ? AppAppearance::dark : AppAppearance::light);
            for (const Page &page : pages) {
                SCOPED_TRACE(page.name.toStdString());
                makeShell();
                page.configured ? (void)make() : (void)make(std::nullopt);
                // Set before the view is built, so the settings page is up from the start and no
                // page change is caught in the picture.
                if (page.settings)
                    shell->setSection(AppSection::of(AppSection::Page::settings));
                view(size);
                const QImage image = picture(*shown);
                // Two sizes, two appearances and three pages make twelve files, with names such as
                // signed-out-welcome-1440x900-light.
                RenderSheet::save(image,
                    u"signed-out-%1-%2x%3-%4"_s.arg(page.name)
                        .arg(size.width())
                        .arg(size.height())
                        .arg(dark ? u"dark"_s : u"light"_s));
                // Both pages stand on the window's ground to the corners.
                EXPECT_TRUE(sameColor(image.pixelColor(1, 1), WorkspaceTheme::background()));
                if (!page.settings) {
                    EXPECT_TRUE(
                        sameColor(image.pixelColor(size.width() - 2, size.height() - 2), WorkspaceTheme::background()));
                    // The pods are the settled still field: the same picture twice.
                    EXPECT_EQ(picture(*shown), image);
                }
            }
        }
    }
}
