/*
 * Drives the Privacy settings page with canned system answers and checks what its badges, banner
 * and buttons show. A test builds a PrivacyPageWorld, sets the permission answers and calls
 * show(), then compares the page with those answers, while counters in the world tell how often
 * they were asked for. Answers have to be set before show(), because showing the page reads them;
 * a later change is picked up by the Refresh button. Further tests hold the page against the
 * permission report for the same display, and draw it inside the whole settings window and through
 * the pane renderer.
 */
#include "Settings/PrivacySettingsView.h"

#include "Account/LarkwellAccount.h"
#include "Account/Renders/AccountMenuRender.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Dictation/AppState.h"
#include "Dictation/DisplayAccess.h"
#include "EntryChecks.h"
#include "Support/FakeLoginItems.h"
#include "Support/RunTask.h"
#include "Dictation/Preferences.h"
#include "Settings/Renders/SettingsPaneRender.h"
#include "Settings/SettingsView.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Support/CapturedStream.h"
#include "Support/RenderSheet.h"
#include "Support/TempDir.h"
#include "Support/WidgetProbe.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;

namespace quenby {
namespace {

// The Privacy page over an owner whose permission answers the test sets.
struct PrivacyPageWorld
{
    // Declared first because state is given a pointer to it, and page a reference to state.
    // Members are destroyed in reverse order, so the page goes before its state and the state
    // before the preferences.
    Preferences preferences;
    std::unique_ptr<AppState> state;
    // Copied out at every permission read, so a test can change it while the page is up. In braces
    // accessibility comes first and microphone second: { true, false } means no microphone.
    AppState::PermissionAnswers answers;
    int reads = 0;
    int microphoneReads = 0;
    std::unique_ptr<PrivacySettingsView> page;

    PrivacyPageWorld()
    {
        state = std::make_unique<AppState>(AppState::Options { .preferences = &preferences });
        // Both counting readers capture this, so a world has to stay where it was built; a moved
        // one would leave them pointing at the old object.
        state->setPermissionReader([this] {
            ++reads;
            return answers;
        });
        // The first query lists no microphones and counts its calls. The second answers any string
        // with the name for a missing input device, so the result does not depend on the machine's
        // hardware.
        state->setMicrophoneQueries({ [this] {
                                         ++microphoneReads;
                                         return QList<MicrophoneStatus> {};
                                     },
            [](const QString &) { return MicrophoneStatus { .name = MicrophoneStatus::noInputDevice.toString() }; } });
    }

    // Replaces any earlier page with a new one and shows it. WA_DontShowOnScreen lets Qt go
    // through the whole show sequence, which the read on show and the visibility checks rely on,
    // without a window appearing on the desktop.
    PrivacySettingsView &show()
    {
        page = std::make_unique<PrivacySettingsView>(*state);
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(700, 500);
        page->show();
        return *page;
    }
};

TEST(PrivacySettingsViewTest, EachPermissionRowShowsItsBadgeAndNoWayToAskLinux)
{
    struct Case
    {
        const char *name;
        AppState::PermissionAnswers answers;
    };
    const Case cases[] = {
        { "both", { true, true } },
        { "no accessibility", { false, true } },
        { "no microphone", { true, false } },
        { "neither", { false, false } },
    };
    for (const Case &system : cases) {
        SCOPED_TRACE(system.name);
        // A new world for each case starts the counter at zero, so the exact count of one read
        // below holds for every case.
        PrivacyPageWorld world;
        world.answers = system.answers;
        PrivacySettingsView &page = world.show();
        // Shown, the page read the permissions.
        EXPECT_EQ(world.reads, 1);
        const auto expect = [](const KitBadge &badge, bool granted) {
            EXPECT_EQ(badge.props().text, granted ? u"✓ Allowed"_s : u"Not allowed"_s);
            EXPECT_EQ(badge.props().tone, granted ? KitBadge::Tone::ok : KitBadge::Tone::warn);
        };
        expect(*page.microphoneBadge(), system.answers.microphone);
        expect(*page.accessibilityBadge(), system.answers.accessibility);
        // No Allow button to follow a grant Linux never asks for; a banner only to say what
        // the display lacks.
        for (const KitButton *button : page.findChildren<KitButton *>())
            EXPECT_NE(button->props().title, u"Allow"_s);
        // The lacking banner follows accessibility alone. With { true, false }, where just the
        // microphone is missing, the expected value is false for every banner on the page.
        for (const KitBanner *banner : page.findChildren<KitBanner *>())
            EXPECT_EQ(shownIn(page, banner), banner == page.lackingBanner() && !system.answers.accessibility);
    }
}

// One display, read once: the page and the permission report say the same of it, and the page
// names what is missing and what dictation still does without it.
TEST(PrivacySettingsViewTest, ThePageAndThePermissionReportReadOneDisplayAlike)
{
    // The display holds key posting, key reading and read-back in that order, which the lacking
    // list names as XTEST, XInput 2 and the accessibility bus. An empty list stands for a display
    // with everything, and then lead and text are not compared.
    struct Case
    {
        const char *name;
        DisplayAccess display;
        QStringList lacking;
        QString lead;
        QString text;
    };
    // Shared by the cases that lack XTEST or XInput 2, as either gap takes away the single key and
    // the mouse button. A missing bus alone leaves this sentence out.
    const QString keys
        = u"A key combination still starts dictation; a key on its own or a mouse button needs XTEST and XInput 2."_s;
    const Case cases[] = {
        { "all of it", { true, true, true }, {}, {}, {} },
        { "no accessibility bus", { true, true, false }, { u"the accessibility bus"_s },
            u"This display lacks the accessibility bus."_s,
            u"Transcripts are still pasted, but nothing confirms the paste, so the clipboard keeps the transcript."_s },
        { "no XInput 2", { true, false, true }, { u"XInput 2"_s }, u"This display lacks XInput 2."_s, keys },
        { "no XTEST and no bus", { false, true, false }, { u"XTEST"_s, u"the accessibility bus"_s },
            u"This display lacks XTEST and the accessibility bus."_s,
            keys + u" Transcripts are copied for you to paste."_s },
        { "nothing", { false, false, false }, { u"XTEST"_s, u"XInput 2"_s, u"the accessibility bus"_s },
            u"This display lacks XTEST, XInput 2 and the accessibility bus."_s,
            keys + u" Transcripts are copied for you to paste."_s },
    };
    // Nothing is created in this directory, so the unix: address below names a socket that has no
    // server behind it.
    TempDir dir;
    auto item = std::make_shared<FakeLoginItems>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A local copy for the lambda to capture by value, so the report's reader does not refer
        // back to the table row.
        const DisplayAccess display = c.display;
        const JSONValue::Object report = runTask(EntryChecks::permissionReport(
            item, { u"unix:"_s + dir.filePath(u"no-server"_s) }, [display] { return display; }));
        PrivacyPageWorld world;
        // The page's side of the comparison: the same display, turned into permission answers,
        // goes in through the world's reader instead of through the report.
        world.answers = AppState::answersOf(display);
        PrivacySettingsView &page = world.show();

        // One missing part is enough to withhold accessibility: { true, false, true } lacks just
        // XInput 2 and still counts as not allowed.
        const bool granted = c.lacking.isEmpty();
        EXPECT_EQ(report.value(u"accessibility"_s), JSONValue(granted));
        EXPECT_EQ(page.accessibilityBadge()->props().text, granted ? u"✓ Allowed"_s : u"Not allowed"_s);
        EXPECT_EQ(world.state->accessibilityLacking(), c.lacking);
        KitBanner *banner = page.lackingBanner();
        // The banner object exists even when nothing is lacking and is then merely hidden. The
        // check has to stop the test on null, since the pointer is used right after.
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(shownIn(page, banner), !granted);
        if (granted)
            continue;
        // Lead and text are joined by one space, as in "This display lacks XInput 2. A key
        // combination still starts dictation; ...".
        EXPECT_EQ(banner->shownText(), c.lead + u' ' + c.text);
        // Only words: there is nothing to ask Linux for.
        EXPECT_EQ(banner->button(), nullptr);
    }
}

TEST(PrivacySettingsViewTest, RefreshReadsThePermissionsAndTheMicrophonesAgain)
{
    PrivacyPageWorld world;
    PrivacySettingsView &page = world.show();
    // How many microphone reads showing the page costs is left open, so the count is taken here
    // and the click has to add exactly one. Permission reads are pinned: one from show() and a
    // second from the click.
    const int microphones = world.microphoneReads;
    world.answers = { true, false };
    page.refreshButton()->click();
    EXPECT_EQ(world.reads, 2);
    EXPECT_EQ(world.microphoneReads, microphones + 1);
    EXPECT_EQ(page.microphoneBadge()->props().text, u"Not allowed"_s);
}

TEST(PrivacySettingsViewTest, ClearIsOffWithoutATranscriptAndClearsIt)
{
    PrivacyPageWorld world;
    PrivacySettingsView &page = world.show();
    EXPECT_FALSE(page.clearButton()->isEnabled());
    // The page is not shown again or refreshed after this call, so the button can only become
    // enabled by following the state's change.
    world.state->setLastText(u"Ship it on Friday."_s);
    EXPECT_TRUE(page.clearButton()->isEnabled());
    page.clearButton()->click();
    EXPECT_EQ(world.state->lastText(), QString());
    EXPECT_FALSE(page.clearButton()->isEnabled());
}

TEST(PrivacySettingsViewTest, RendersInBothAppearancesNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        for (const int width : { 440, 900 }) {
            // Declared before the world and the view, so the appearance stays pinned until both
            // are destroyed at the end of the round.
            const ScopedAppearance pinned(appearance);
            PrivacyPageWorld world;
            // A display without the accessibility bus, and no microphone: both rows say so.
            world.answers = AppState::answersOf({ .keyPosting = true, .keyReading = true, .readBack = false });
            // Set after answersOf(), whose assignment replaces the whole struct and would
            // overwrite an earlier value.
            world.answers.microphone = false;
            world.state->setLastText(u"Ship it on Friday."_s);
            // The tab is chosen before the view is built; view.page() has to be the Privacy page
            // for the cast below to give a non-null pointer.
            world.state->setSettingsTab(SettingsTab::privacy);
            // The view gets a bare pointer to this account, so the owner is declared first and
            // outlives it.
            std::unique_ptr<LarkwellAccount> account = AccountMenuRender::sampleAccount(AccountMenuSample::signedOut);
            SettingsView view(*world.state, world.preferences, std::nullopt, { .account = account.get() });
            view.setAttribute(Qt::WA_DontShowOnScreen);
            view.resize(width, 620);
            view.show();
            RenderSheet::settle();
            auto *page = qobject_cast<PrivacySettingsView *>(view.page());
            ASSERT_NE(page, nullptr);
            // The banner under Accessibility shows whole, inside the window at either width.
            EXPECT_TRUE(shownIn(view, page->lackingBanner()));
            // The banner's corner is mapped into the window's coordinates, because its own
            // position is relative to its parent. At width 440 a banner starting at 20 and 430
            // wide would reach 450 and fail.
            const QRect banner(page->lackingBanner()->mapTo(&view, QPoint()), page->lackingBanner()->size());
            EXPECT_TRUE(view.rect().contains(banner)) << width;
            const QImage image = view.grab().toImage();
            RenderSheet::save(image,
                u"settings-privacy-%1-%2"_s.arg(appearance == Appearance::light ? u"light"_s : u"dark"_s).arg(width));
            // Catches a window that refused to shrink: Qt does not resize a widget below its
            // minimum size, so a minimum above 440 would show up here as a wider picture.
            EXPECT_EQ(image.width(), width);
        }
    }
}

TEST(PrivacySettingsViewTest, ThePaneRenderAt500PointsFitsTheCompactPage)
{
    // With badges only (no grant to ask Linux for) the compact page fits a 500-point pane.
    WorkspaceFont::registerUnbundled();
    const test::TempDir dir;
    const QString output = dir.filePath(u"privacy.png"_s);
    const test::CapturedStream err;
    // The renderer returns 1 when a page needs more width than the pane has, so status 0 with an
    // empty error stream is the proof that the page fits.
    const int status = SettingsPaneRender::run(u"--render-settings-pane-privacy-light"_s, u"500"_s, output, err.file());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err.words(), QString());
    // A file that is missing or unreadable gives a null image of size 0 by 0, so the size check
    // covers that failure too.
    const QImage image(output);
    EXPECT_EQ(image.size(), QSize(500, 560));
    RenderSheet::save(image, u"settings-pane-privacy-light-500"_s);
}

} // namespace
} // namespace quenby
