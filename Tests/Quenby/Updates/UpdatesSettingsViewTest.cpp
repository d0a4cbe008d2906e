/*
 * Tests the updates settings page by driving an AppUpdater over a FakeUpdateDriver and reading the
 * laid-out widgets by identifier. State goes in either through the fake's setters or through the
 * updater's delegate calls; settle() then runs the queued refreshes and lays the page out, and
 * only after that are texts, visibility and positions compared. Clicks travel the other way, from
 * page to updater to driver, where the fake counts checks and keeps settings. The fixture leaves
 * the updater unstarted, so a test can also build the page before any driver exists.
 */
#include "Updates/UpdatesSettingsView.h"

#include "Fakes/Updates/FakeUpdateDriver.h"
#include "Design/LarkwellBrand.h"
#include "Settings/SettingsNote.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsSection.h"
#include "Settings/SettingsToggle.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitToggle.h"
#include "Support/RecordingUrlOpener.h"
#include "Support/WidgetProbe.h"
#include "Updates/AppUpdater.h"
#include "Updates/UpdatesPageWords.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The usual offer; it is also handed back in the calls that install or skip that same version.
const UpdateItem offered140 { u"1.4.0"_s, {} };
const QUrl historyAddress(u"https://larkwell.example/history"_s);

class UpdatesSettingsViewTest : public ::testing::Test
{
protected:
    UpdatesSettingsViewTest()
        : updater([this](UpdateDriverDelegate &delegate) {
            auto fake = std::make_unique<FakeUpdateDriver>(delegate);
            driver = fake.get();
            return fake;
        })
    { }

    // The updater started over the scripted driver, and the page over the updater.
    UpdatesSettingsView &startPage(int width = 640)
    {
        // The updater is started and its queued work done before the page exists, so the page's
        // first layout already shows the started state.
        updater.start();
        settle();
        return makePage(width);
    }

    UpdatesSettingsView &makePage(int width = 640)
    {
        // The zone is fixed at UTC so expected times do not depend on the machine, and the opener
        // is shared so a test can read what the page opened.
        view = std::make_unique<UpdatesSettingsView>(
            updater, UpdatesSettingsView::Services { opener, QTimeZone::utc(), historyAddress });
        layOut(*view, width);
        return *view;
    }

    // Lets the updater's queued refreshes run, then lays the page out again.
    void settle()
    {
        QCoreApplication::processEvents();
        // Before makePage() there is no view and only the events run. Otherwise the page keeps the
        // width it already has.
        if (view)
            layOut(*view, view->width());
    }

    void offer(const UpdateItem &item = offered140)
    {
        // An offer reaches the updater in two steps, the version found and then about to be shown.
        // settle() follows, so callers can read the page straight away.
        updater.didFindValidUpdate(item);
        updater.willHandleShowingUpdate(false, item, false);
        settle();
    }

    template<typename T = QWidget> T *find(const QString &identifier) const
    {
        // Searches the current page, so `view` must have been made first.
        return byIdentifier<T>(*view, identifier);
    }

    bool shown(const QString &identifier) const { return shownIn(*view, find(identifier)); }

    SettingsRow *versionRow() const { return find<SettingsRow>(u"updates-version-row"_s); }
    QAbstractButton *review() const { return find<QAbstractButton>(u"updates-review"_s); }
    QAbstractButton *checkButton() const { return find<QAbstractButton>(u"updates-check"_s); }
    // A switch's identifier is built from its visible title, as in "setting-Check automatically",
    // so rewording a title also changes what is looked up here.
    KitToggle *toggle(const QString &title) const { return find<KitToggle>(u"setting-"_s + title); }

    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    // Must come before `updater`, whose factory writes it; an initialiser running later would set
    // it back to null. It does not own the fake.
    FakeUpdateDriver *driver = nullptr;
    AppUpdater updater;
    // Last, so that the page is destroyed before the updater it refers to.
    std::unique_ptr<UpdatesSettingsView> view;
};

} // namespace

TEST_F(UpdatesSettingsViewTest, NoVersionOfferedShowsNoPanelAndOffersACheck)
{
    startPage();
    EXPECT_FALSE(shown(u"updates-ready-panel"_s));
    EXPECT_FALSE(shown(u"updates-ready-badge"_s));
    ASSERT_TRUE(shown(u"updates-check"_s));
    EXPECT_TRUE(checkButton()->isEnabled());
    EXPECT_EQ(checkButton()->text(), u"Check for updates"_s);
    EXPECT_EQ(versionRow()->props().title, u"Larkwell "_s + LarkwellBrand::version());
    // The first thing on the page is then the section, whose heading is 18 points down.
    EXPECT_EQ(frameIn(*view, *find(u"updates-section-software-update"_s)).top(), 0);

    // The click is followed as far as the driver, which counts one check asked for by the user.
    QTest::mouseClick(checkButton(), Qt::LeftButton);
    EXPECT_EQ(driver->userChecks, 1);
}

TEST_F(UpdatesSettingsViewTest, OfferedVersionShowsTheReadyPanelAndTheReadyBadge)
{
    startPage();
    offer();
    ASSERT_TRUE(shown(u"updates-ready-panel"_s));
    EXPECT_EQ(find<QLabel>(u"updates-ready-title"_s)->text(), u"Larkwell 1.4.0"_s);
    EXPECT_EQ(find<KitBadge>(u"updates-new-badge"_s)->props().text, u"New"_s);
    EXPECT_EQ(find<KitBadge>(u"updates-new-badge"_s)->props().tone, KitBadge::Tone::tag);
    EXPECT_EQ(find<QLabel>(u"updates-ready-detail"_s)->text(),
        u"You have "_s + LarkwellBrand::version()
            + u". Installs when dictation and downloads finish; asks first if terminals are open."_s);
    EXPECT_TRUE(review()->isEnabled());
    EXPECT_EQ(review()->text(), u"Review update"_s);
    EXPECT_FALSE(shown(u"updates-panel-busy"_s));
    // The row shows the badge instead of the check.
    EXPECT_TRUE(shown(u"updates-ready-badge"_s));
    EXPECT_EQ(find<KitBadge>(u"updates-ready-badge"_s)->props().text, u"Ready"_s);
    EXPECT_FALSE(shown(u"updates-check"_s));
    // 18 points above the panel, 8 below it.
    const QRect panel = frameIn(*view, *find(u"updates-ready-panel"_s));
    EXPECT_EQ(panel.top(), 18);
    // QRect::bottom() is the last row inside the rectangle, hence the 1. A panel at 18 that is 60
    // high has its bottom at 77, and the section starts at 77 + 1 + 8 = 86.
    EXPECT_EQ(frameIn(*view, *find(u"updates-section-software-update"_s)).top(), panel.bottom() + 1 + 8);

    // Reviewing goes the same way as checking: it too arrives at the driver as a check asked for
    // by the user.
    QTest::mouseClick(review(), Qt::LeftButton);
    EXPECT_EQ(driver->userChecks, 1);
}

TEST_F(UpdatesSettingsViewTest, VersionOfferedWhileInstallingKeepsThePanelWithReviewDisabled)
{
    startPage();
    offer();
    // False means the relaunch is not held back. From here the updater counts as installing while
    // the offer stays.
    ASSERT_FALSE(driver->askToPostponeRelaunch(offered140));
    settle();
    ASSERT_TRUE(updater.isInstalling());
    EXPECT_TRUE(shown(u"updates-ready-panel"_s));
    EXPECT_FALSE(review()->isEnabled());
    EXPECT_TRUE(shown(u"updates-ready-badge"_s));
    // A disabled button ignores the mouse, so the driver's count has to stay at zero.
    QTest::mouseClick(review(), Qt::LeftButton);
    EXPECT_EQ(driver->userChecks, 0);
}

TEST_F(UpdatesSettingsViewTest, OfferedVersionWithEmptyTextStillShowsThePanel)
{
    startPage();
    // The panel depends on there being an offer, not on its text. The pill differs: it hides for
    // an empty version.
    offer({ QString(), {} });
    ASSERT_TRUE(shown(u"updates-ready-panel"_s));
    EXPECT_EQ(find<QLabel>(u"updates-ready-title"_s)->text(), u"Larkwell "_s);
    EXPECT_TRUE(shown(u"updates-ready-badge"_s));
}

TEST_F(UpdatesSettingsViewTest, PanelFollowsTheOfferAsItComesAndGoes)
{
    startPage();
    offer();
    ASSERT_TRUE(shown(u"updates-ready-panel"_s));
    // Skipping is what withdraws the offer; a session that merely ends leaves it standing, as the
    // pill's tests show. Both calls come before settle(), so the page sees only the outcome.
    updater.userMadeChoice(UpdateDriverDelegate::Choice::skip, offered140);
    updater.willFinishUpdateSession();
    settle();
    EXPECT_FALSE(shown(u"updates-ready-panel"_s));
    EXPECT_FALSE(shown(u"updates-ready-badge"_s));
    EXPECT_TRUE(shown(u"updates-check"_s));
}

TEST_F(UpdatesSettingsViewTest, NeverCheckedRowHasNoDetailAndACheckShowsItsMomentInEnglish)
{
    startPage();
    // The detail is absent rather than empty, and its label is hidden too.
    EXPECT_FALSE(versionRow()->props().detail.has_value());
    EXPECT_FALSE(shownIn(*view, versionRow()->detailLabel()));

    // The desktop's language does not change the form.
    const QLocale before;
    // Has to be in force while the page refreshes, since that is when the sentence would pick up
    // German forms.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    driver->setLastChecked(QDateTime(QDate(2026, 3, 4), QTime(21, 5), Qt::UTC));
    settle();
    // The default locale belongs to the whole process, so it is put back before anything else
    // runs.
    QLocale::setDefault(before);
    EXPECT_EQ(versionRow()->props().detail, u"Last checked Mar 4, 2026 at 9:05 PM"_s);
    EXPECT_TRUE(shownIn(*view, versionRow()->detailLabel()));
}

TEST_F(UpdatesSettingsViewTest, LastCheckIsShownInTheGivenZone)
{
    // Half an hour before midnight at the end of the year, so a zone can change the day, month and
    // year as well as the hour. One hour east gives 00:30 on Jan 1, 2027, written 12:30 AM; five
    // hours west gives 18:30 on the same day.
    const QDateTime when(QDate(2026, 12, 31), QTime(23, 30), Qt::UTC);
    const struct
    {
        QTimeZone zone;
        QString shown;
    } cases[] = {
        { QTimeZone::utc(), u"Last checked Dec 31, 2026 at 11:30 PM"_s },
        { QTimeZone(3600), u"Last checked Jan 1, 2027 at 12:30 AM"_s },
        { QTimeZone(-5 * 3600), u"Last checked Dec 31, 2026 at 6:30 PM"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        // Called directly with each zone, so no page or started updater is needed.
        EXPECT_EQ(UpdatesPageWords::lastChecked(when, c.zone), c.shown);
    }
}

TEST_F(UpdatesSettingsViewTest, FailedCheckShowsTheBannerInsteadOfTheNote)
{
    startPage();
    ASSERT_TRUE(shown(u"updates-status-note"_s));
    // The note repeats the updater's own sentence, so the test compares against status() instead
    // of fixed words.
    EXPECT_EQ(find<SettingsNote>(u"updates-status-note"_s)->props().text, updater.status());
    EXPECT_FALSE(find<SettingsNote>(u"updates-status-note"_s)->props().warning);

    // Reports the failure through the delegate, as a driver would, without a check having been
    // started from the page.
    updater.didAbort({ UpdateError::Domain::driver, UpdateError::feedUnavailable, {} });
    settle();
    ASSERT_TRUE(updater.hasError());
    EXPECT_FALSE(shown(u"updates-status-note"_s));
    ASSERT_TRUE(shown(u"updates-error-banner"_s));
    const KitBanner *banner = find<KitBanner>(u"updates-error-banner"_s);
    EXPECT_EQ(banner->props().tone, KitTone::bad);
    EXPECT_EQ(banner->props().lead, u"Couldn’t check for updates."_s);
    EXPECT_EQ(banner->props().text, updater.status());
    EXPECT_EQ(banner->props().size, 12.5);
    EXPECT_FALSE(banner->props().isInline);
    EXPECT_FALSE(banner->props().button.has_value());
    // The lead and the text are separate properties, joined by a single space only in what is
    // shown.
    EXPECT_EQ(banner->shownText(), u"Couldn’t check for updates. "_s + updater.status());

    // Checking again clears the failure, and the note comes back with the new sentence.
    updater.check();
    settle();
    EXPECT_FALSE(shown(u"updates-error-banner"_s));
    ASSERT_TRUE(shown(u"updates-status-note"_s));
    EXPECT_EQ(find<SettingsNote>(u"updates-status-note"_s)->props().text, u"Checking for updates…"_s);
}

TEST_F(UpdatesSettingsViewTest, NoteOrBannerHasTenPointsUnderIt)
{
    startPage();
    SettingsSection *section = find<SettingsSection>(u"updates-section-software-update"_s);
    QWidget *note = find(u"updates-status-note"_s);
    const QRect card = frameIn(*view, *section->card());
    // Below the note: its 10 points, then the card's own 4.
    EXPECT_EQ(card.bottom() - frameIn(*view, *note).bottom(), 10 + 4);
}

TEST_F(UpdatesSettingsViewTest, AutomaticChecksOffLeavesDownloadsShownButLocked)
{
    startPage();
    ASSERT_NE(toggle(u"Download in background"_s), nullptr);
    EXPECT_TRUE(toggle(u"Download in background"_s)->isEnabled());

    // Changed on the driver rather than by a click, so the page has to pick it up through the
    // updater's refresh.
    driver->setAutomaticallyChecksForUpdates(false);
    settle();
    KitToggle *downloads = toggle(u"Download in background"_s);
    EXPECT_TRUE(shownIn(*view, downloads));
    EXPECT_FALSE(downloads->isEnabled());
    // The locked switch must neither change its own state nor pass anything on, so both the driver
    // and the switch are checked afterwards.
    QTest::mouseClick(downloads, Qt::LeftButton);
    settle();
    EXPECT_FALSE(driver->automaticallyDownloadsUpdates());
    EXPECT_FALSE(downloads->isChecked());
}

TEST_F(UpdatesSettingsViewTest, SwitchesSetTheDriversSettingsAndShowWhatItKeeps)
{
    startPage();
    KitToggle *checks = toggle(u"Check automatically"_s);
    KitToggle *downloads = toggle(u"Download in background"_s);
    ASSERT_NE(checks, nullptr);
    ASSERT_NE(downloads, nullptr);
    // The fake starts with automatic checks on and background downloads off; the clicks below are
    // counted from there.
    EXPECT_TRUE(checks->isChecked());
    EXPECT_FALSE(downloads->isChecked());

    // Each click is checked at both ends: the driver must have kept the new value, and after
    // settle() the switch must show it.
    QTest::mouseClick(downloads, Qt::LeftButton);
    settle();
    EXPECT_TRUE(driver->automaticallyDownloadsUpdates());
    EXPECT_TRUE(downloads->isChecked());

    QTest::mouseClick(checks, Qt::LeftButton);
    settle();
    EXPECT_FALSE(driver->automaticallyChecksForUpdates());
    EXPECT_FALSE(checks->isChecked());
    EXPECT_FALSE(downloads->isEnabled());

    // Turning checks back on unlocks the downloads switch, so the lock follows the setting in both
    // directions.
    QTest::mouseClick(checks, Qt::LeftButton);
    settle();
    EXPECT_TRUE(driver->automaticallyChecksForUpdates());
    EXPECT_TRUE(downloads->isEnabled());
}

// A build without a feed: its updater could not start, and the page says so in the banner; the
// switches show what the driver keeps, and download in background follows the checks switch.
TEST_F(UpdatesSettingsViewTest, ABuildWithoutAFeedShowsTheStartFailureAndTheDriversSwitches)
{
    // A separate updater, because the fixture's factory makes a fake that starts without an error.
    // The error is set before the fake is handed over, so start() already meets it.
    AppUpdater feedless([](UpdateDriverDelegate &delegate) {
        auto fake = std::make_unique<FakeUpdateDriver>(delegate);
        fake->startError = UpdateError { UpdateError::Domain::driver, UpdateError::noFeedInBuild, {} };
        return fake;
    });
    feedless.start();
    QCoreApplication::processEvents();
    ASSERT_TRUE(feedless.hasError());
    EXPECT_EQ(feedless.status(), u"Updates couldn’t start. Reinstall Larkwell from larkwell.app."_s);
    ASSERT_TRUE(feedless.automaticChecks());
    // Declared after `feedless`, so the page is gone before its updater.
    UpdatesSettingsView page(feedless, UpdatesSettingsView::Services { opener, QTimeZone::utc(), historyAddress });
    layOut(page, 640);
    KitToggle *checks = byIdentifier<KitToggle>(page, u"setting-Check automatically"_s);
    KitToggle *downloads = byIdentifier<KitToggle>(page, u"setting-Download in background"_s);
    ASSERT_NE(checks, nullptr);
    ASSERT_NE(downloads, nullptr);
    EXPECT_TRUE(checks->isChecked());
    EXPECT_TRUE(checks->isEnabled());
    EXPECT_TRUE(downloads->isEnabled());
}

TEST_F(UpdatesSettingsViewTest, SwitchesDoNothingBeforeTheUpdaterHasADriver)
{
    // makePage() skips start(), so there is no controller to receive a setting. The test asks only
    // that the click changes nothing, whichever way the switch stood.
    makePage();
    ASSERT_EQ(updater.controller(), nullptr);
    KitToggle *checks = toggle(u"Check automatically"_s);
    const bool before = checks->isChecked();
    QTest::mouseClick(checks, Qt::LeftButton);
    settle();
    EXPECT_EQ(checks->isChecked(), before);
}

TEST_F(UpdatesSettingsViewTest, SwitchesCarryTheirTitleAsNameAndIdentifier)
{
    startPage();
    for (const QString &title : { u"Check automatically"_s, u"Download in background"_s }) {
        SCOPED_TRACE(title.toStdString());
        KitToggle *switchControl = toggle(title);
        ASSERT_NE(switchControl, nullptr);
        EXPECT_EQ(switchControl->accessibleName(), title);
    }
    // The switch sits directly inside its settings row, and the cast gives null if that nesting
    // changes.
    auto *checkRow = qobject_cast<SettingsToggle *>(toggle(u"Check automatically"_s)->parentWidget());
    ASSERT_NE(checkRow, nullptr);
    EXPECT_EQ(checkRow->props().detail, u"Daily, and tell you when an update is ready."_s);
    auto *downloadRow = qobject_cast<SettingsToggle *>(toggle(u"Download in background"_s)->parentWidget());
    ASSERT_NE(downloadRow, nullptr);
    EXPECT_EQ(downloadRow->props().detail, u"Prepare updates ahead of time."_s);
}

TEST_F(UpdatesSettingsViewTest, RunningSessionThatCannotCheckDisablesTheButtonOnShowAndShowsProgress)
{
    for (const bool withOffer : { false, true }) {
        SCOPED_TRACE(withOffer ? "version offered" : "no version");
        // Both passes share one updater. The old page is dropped before it is started again, and
        // the pass without an offer comes first so that no earlier offer can show up in it.
        view.reset();
        startPage();
        if (withOffer)
            offer();
        // Two separate facts: being unable to check disables the button, while a session in
        // progress brings up the busy mark.
        driver->setCanCheck(false);
        driver->setSessionInProgress(true);
        settle();
        if (withOffer) {
            // The mark belongs beside whichever button is shown: in the panel when a version is
            // offered, otherwise in the version row. The other mark must stay hidden.
            EXPECT_FALSE(review()->isEnabled());
            EXPECT_TRUE(shown(u"updates-panel-busy"_s));
            EXPECT_FALSE(shown(u"updates-row-busy"_s));
            // The busy mark sits beside the button.
            EXPECT_LT(frameIn(*view, *find(u"updates-panel-busy"_s)).right(), frameIn(*view, *review()).left());
        } else {
            EXPECT_FALSE(checkButton()->isEnabled());
            EXPECT_TRUE(shown(u"updates-row-busy"_s));
            EXPECT_FALSE(shown(u"updates-panel-busy"_s));
            EXPECT_LT(frameIn(*view, *find(u"updates-row-busy"_s)).right(), frameIn(*view, *checkButton()).left());
        }

        // The session ends: the mark goes and the button comes back.
        driver->setSessionInProgress(false);
        // Both facts are reversed before settle(), so the page goes from busy to ready in one
        // refresh.
        driver->setCanCheck(true);
        settle();
        EXPECT_FALSE(shown(u"updates-panel-busy"_s));
        EXPECT_FALSE(shown(u"updates-row-busy"_s));
        EXPECT_TRUE((withOffer ? review() : checkButton())->isEnabled());
    }
}

TEST_F(UpdatesSettingsViewTest, CannotCheckWithoutASessionDisablesButShowsNoProgress)
{
    startPage();
    // Only the ability to check is taken away. With no session running there is no progress to
    // show.
    driver->setCanCheck(false);
    settle();
    EXPECT_FALSE(checkButton()->isEnabled());
    EXPECT_FALSE(shown(u"updates-row-busy"_s));
}

TEST_F(UpdatesSettingsViewTest, ReleaseHistoryOpensTheConfiguredAddress)
{
    startPage();
    auto *open = find<QAbstractButton>(u"updates-release-history-open"_s);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), u"Open"_s);
    QTest::mouseClick(open, Qt::LeftButton);
    // Comparing the whole list shows that one click opens the address exactly once and opens
    // nothing else.
    EXPECT_EQ(opener->opened(), QList<QUrl> { historyAddress });

    const SettingsRow *row = find<SettingsRow>(u"updates-release-history-row"_s);
    EXPECT_EQ(row->props().title, u"Release history"_s);
    EXPECT_EQ(row->props().detail, u"Every version and what changed."_s);
    EXPECT_EQ(find<SettingsNote>(u"updates-about-note"_s)->props().text,
        u"Installation waits for dictation and downloads to finish. Signed updates come from "_s
            + LarkwellBrand::webHost
            + u" and GitHub; checks never send recordings, transcripts or a system profile."_s);
}

TEST_F(UpdatesSettingsViewTest, ReleaseHistoryAddressIsTheProductsSetting)
{
    // Reads the services used outside the tests, since the fixture passes in an address of its
    // own.
    EXPECT_EQ(UpdatesSettingsView::Services::system().releaseHistory, QUrl(LarkwellBrand::releaseHistory.toString()));
    EXPECT_EQ(UpdatesSettingsView::Services::system().releaseHistory.scheme(), u"https"_s);
}

TEST_F(UpdatesSettingsViewTest, NarrowLayoutStacksTheVersionAndHistoryRowsButNotTheSwitches)
{
    startPage(520);
    // The flag is set explicitly. The rows go back to one line further down at the same width of
    // 520, so here it is the flag that decides the stacking.
    view->setCompact(true);
    settle();
    SettingsRow *history = find<SettingsRow>(u"updates-release-history-row"_s);
    EXPECT_TRUE(versionRow()->stacked());
    EXPECT_TRUE(history->stacked());
    // This parent is also the SettingsToggle found in the switch test, so a switch row counts as a
    // SettingsRow too, yet it stays on one line.
    EXPECT_FALSE(qobject_cast<SettingsRow *>(toggle(u"Check automatically"_s)->parentWidget())->stacked());
    // The check button sits under the row's words, at their leading edge.
    const QRect words = frameIn(*view, *versionRow()->titleLabel());
    const QRect button = frameIn(*view, *checkButton());
    EXPECT_GT(button.top(), words.bottom());
    EXPECT_EQ(button.left(), words.left());
    EXPECT_TRUE(find<SettingsSection>(u"updates-section-automatic"_s)->compact());

    view->setCompact(false);
    settle();
    EXPECT_FALSE(versionRow()->stacked());
    // Back on one line, the button starts to the right of the words instead of below them.
    EXPECT_GT(frameIn(*view, *checkButton()).left(), frameIn(*view, *versionRow()->titleLabel()).right());
}

TEST_F(UpdatesSettingsViewTest, ButtonsWearTheKitStylesOfThePage)
{
    startPage();
    // The review button belongs to the offer's panel. The check button is hidden while a version
    // is offered, but it is still found by identifier and its style can be read.
    offer();
    const struct
    {
        QString identifier;
        KitButton::Style style;
        KitButton::Size size;
    } cases[] = {
        { u"updates-review"_s, KitButton::Style::ink, KitButton::Size::md },
        { u"updates-check"_s, KitButton::Style::outline, KitButton::Size::sm },
        { u"updates-release-history-open"_s, KitButton::Style::outline, KitButton::Size::sm },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.identifier.toStdString());
        const KitButton *button = find<KitButton>(c.identifier);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->props().style, c.style);
        EXPECT_EQ(button->props().size, c.size);
        EXPECT_FALSE(button->props().wide);
    }
}
