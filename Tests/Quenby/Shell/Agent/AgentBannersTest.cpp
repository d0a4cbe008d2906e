/*
 * Checks the banners that tell of an agent's moved or replaced folder and of a computer low on
 * disk. The fixture builds their props with callbacks that record into the test: a dismissal goes
 * into a list, and a confirmation waits on a promise until the test answers it. Confirming leads
 * from the button, for a replaced folder by way of a question, to the host's answer; a failure
 * then stays on the banner, while a success dismisses the notice. A dismissal reaches the host as
 * a call, and the host hides the notice with new props that hold its time.
 */
#include "Shell/Agent/AgentBanners.h"

#include "Agentd/FolderGrantFlow.h"
#include "Cloud/CloudWords.h"
#include "Shell/Agent/BannerFrame.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <QMessageBox>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kBannersAgent = u"agt-00000000b001"_s;
// By default this is the computer the banners run on. The next one is another computer, for agents
// that run elsewhere.
const QString kBannersHere = u"dev-00000000d001"_s;
const QString kBannersThere = u"dev-00000000d002"_s;
const QString kBannersGrant = u"fld-0123456789ab"_s;
const QString kBannersHome = u"/home/sam"_s;

// Spelled out here and not read from CloudWords, so a changed wording fails the test.
const QString kMissingSentence = u"This agent's folder was moved or deleted on your computer, so the agent is paused. "
                                 u"Put the folder back, then confirm it again in Larkwell on your computer to let "
                                 u"the agent go on."_s;

// A fixed moment plus some seconds, in UTC, so the times are the same on each run and in any time
// zone. Notices are ranked and dismissed by this time: bannersAt(20) is later than bannersAt(10).
QDateTime bannersAt(int seconds)
{
    return QDateTime::fromSecsSinceEpoch(1'780'000'000 + seconds, QTimeZone::utc());
}

// Without seconds the notice has no time, and the banners do not show it. A path is given unless
// the caller passes another or none; where the folder went is left out unless asked for.
PlatformNotice bannerNotice(const QString &code, std::optional<int> seconds,
    std::optional<QString> path = u"/home/sam/site"_s, std::optional<QString> to = std::nullopt)
{
    std::optional<QDateTime> at;
    if (seconds)
        at = bannersAt(*seconds);
    return { code, std::move(path), std::move(to), at };
}

// Two calls with the same seconds give equal notices, so a test can compare a recorded dismissal
// with a fresh bannerMissing(5).
PlatformNotice bannerMissing(int seconds = 0)
{
    return bannerNotice(u"folder_missing_paused"_s, seconds);
}

PlatformNotice bannerReplaced(int seconds = 0)
{
    return bannerNotice(u"folder_replaced_paused"_s, seconds);
}

PlatformDevice bannerDevice(const QString &id, const QString &name, bool diskLow = false)
{
    PlatformDevice device;
    device.id = id;
    device.name = name;
    device.diskLow = diskLow;
    return device;
}

// Places the agent on a computer together with a folder grant. Without the grant, as with
// PlatformPlacement::local(device) alone, there is nothing to confirm and the button does not
// show.
PlatformPlacement bannerInFolder(const QString &device)
{
    return PlatformPlacement::local(device, PlatformPlacement::FolderRef { kBannersGrant, false });
}

// The path may be left out, in which case the question has no place to name and uses general
// words.
FolderGrant bannerGrant(const QString &id, std::optional<QString> path)
{
    FolderGrant grant;
    grant.id = id;
    grant.name = u"site"_s;
    grant.path = std::move(path);
    return grant;
}

// The future is taken by value, so the coroutine keeps its own copy while it waits. As a free
// function it also has no captures that could be gone when it resumes.
QCoro::Task<std::optional<QString>> bannersAnswer(QFuture<std::optional<QString>> answer)
{
    co_return co_await answer;
}

// The banners with their host's side recorded: the dismissed notices, and each confirmation
// asked for, held until the test answers it.
class AgentBannersTest : public ::testing::Test
{
protected:
    // Held as a member, so the pin covers the whole test body and TearDown() as well.
    const KitMotion::Pin still { false };
    QList<PlatformNotice> dismissals;
    QStringList asked;
    // One promise for each entry of asked, in the same order. answer() settles the last one, and
    // TearDown() settles those still open.
    std::vector<std::shared_ptr<QPromise<std::optional<QString>>>> answers;

    // By default the account lists one computer, and it is the one the banners run on. The
    // callbacks hold the fixture's address, so no confirmation may be left running when the
    // fixture goes; TearDown() sees to that.
    AgentBanners::Props props(PlatformPlacement placement, QList<PlatformNotice> notices,
        QList<PlatformDevice> devices = { bannerDevice(kBannersHere, u"Studio"_s) },
        std::optional<QString> thisDevice = kBannersHere)
    {
        PlatformAgent agent;
        agent.id = kBannersAgent;
        agent.name = u"Builder"_s;
        agent.placement = std::move(placement);
        agent.notices = std::move(notices);
        return { .agent = agent,
            .devices = std::move(devices),
            .thisDevice = std::move(thisDevice),
            .grants = { bannerGrant(kBannersGrant, u"/home/sam/site"_s) },
            .dismissed = {},
            .dismiss = [this](const PlatformNotice &notice) { dismissals.append(notice); },
            .confirm =
                [this](QString grant) {
                    // Runs when the banners reach their host, which may be later than the click.
                    // The tests therefore spin until asked has grown before they answer.
                    asked.append(grant);
                    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
                    // From here the future counts as running, and the coroutine that awaits it
                    // stays suspended until finish() is called.
                    promise->start();
                    answers.push_back(promise);
                    return bannersAnswer(promise->future());
                },
            .home = kBannersHome };
    }

    // A confirmation still waiting ends with the test, while what it reports to is there.
    void TearDown() override
    {
        for (const std::shared_ptr<QPromise<std::optional<QString>>> &promise : answers) {
            // Promises a test has already answered are finished and take no further result.
            if (promise->future().isFinished())
                continue;
            // A failure and not a success, so a confirmation left over does not also dismiss its
            // notice.
            promise->addResult(u"The test ended."_s);
            promise->finish();
        }
        // The waiting coroutines resume from the event loop, so they need this turn of it to run
        // to their end.
        QCoreApplication::processEvents();
    }

    // Answers the latest confirmation and lets the banners take the answer.
    void answer(std::optional<QString> failure)
    {
        // In a helper a failed ASSERT returns from the helper alone; the test that called it goes
        // on.
        ASSERT_FALSE(answers.empty());
        const std::shared_ptr<QPromise<std::optional<QString>>> promise = answers.back();
        // No value stands for success. A text is the failure the banners are to show.
        promise->addResult(failure);
        promise->finish();
        QCoreApplication::processEvents();
    }

    static bool shown(AgentBanners &banners, const QWidget *piece) { return shownIn(banners, piece); }
};

TEST_F(AgentBannersTest, NothingToShowLeavesTheBannersEmpty)
{
    // The third case matters because a dismissal is kept by time: a notice without one could not
    // be set aside again, and it is not shown at all.
    const struct
    {
        const char *name;
        QList<PlatformNotice> notices;
        QSet<QDateTime> dismissed;
    } cases[] = {
        { "no notices", {}, {} },
        { "only dismissed ones", { bannerMissing(1), bannerReplaced(2) }, { bannersAt(1), bannersAt(2) } },
        { "only notices without a time", { bannerNotice(u"folder_missing_paused"_s, std::nullopt) }, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AgentBanners::Props given = props(bannerInFolder(kBannersHere), c.notices);
        given.dismissed = c.dismissed;
        AgentBanners banners(given);
        layOut(banners, 600);
        EXPECT_TRUE(banners.isEmpty());
        EXPECT_FALSE(shown(banners, banners.folderBanner()));
        EXPECT_FALSE(shown(banners, banners.diskBanner()));
        // With nothing to tell, the banners ask for no height, so they take no room where they are
        // placed.
        EXPECT_EQ(banners.sizeHint().height(), 0);
    }
}

TEST_F(AgentBannersTest, TheFolderBannerStandsAboveTheDiskBanner)
{
    AgentBanners banners(
        props(bannerInFolder(kBannersHere), { bannerMissing() }, { bannerDevice(kBannersHere, u"Studio"_s, true) }));
    layOut(banners, 600);
    ASSERT_TRUE(shown(banners, banners.folderBanner()));
    ASSERT_TRUE(shown(banners, banners.diskBanner()));
    const QRect folder = frameIn(banners, *banners.folderBanner());
    const QRect disk = frameIn(banners, *banners.diskBanner());
    // QRect::bottom() is top + height - 1, hence the extra 1. A folder banner at 0 with a height
    // of 50 has its bottom at 49; a disk banner at 58 then gives 58 - 49 - 1 = 8, the gap.
    EXPECT_EQ(disk.top() - folder.bottom() - 1, 8);
    EXPECT_EQ(folder.width(), 600);
    EXPECT_EQ(disk.width(), 600);
    EXPECT_EQ(banners.diskBanner()->props().symbol, u"externaldrive.badge.exclamationmark"_s);
    EXPECT_EQ(banners.diskText()->text(), CloudWords::sentence(u"disk_low"_s));
    // The disk banner only informs.
    EXPECT_TRUE(banners.diskBanner()->findChildren<QAbstractButton *>().isEmpty());

    // The disk alone; and a computer the account does not list, or one with room, has none.
    AgentBanners diskOnly(props(bannerInFolder(kBannersHere), {}, { bannerDevice(kBannersHere, u"Studio"_s, true) }));
    layOut(diskOnly, 600);
    EXPECT_FALSE(shown(diskOnly, diskOnly.folderBanner()));
    EXPECT_TRUE(shown(diskOnly, diskOnly.diskBanner()));
    for (const QList<PlatformDevice> &devices :
        { QList<PlatformDevice> {}, QList<PlatformDevice> { bannerDevice(kBannersHere, u"Studio"_s) } }) {
        AgentBanners none(props(bannerInFolder(kBannersHere), {}, devices));
        EXPECT_TRUE(none.isEmpty());
    }
    // The listed computer is low on disk, but the agent runs in the cloud, so its disk is of no
    // concern to this agent.
    AgentBanners cloud(props(PlatformPlacement::cloud(), {}, { bannerDevice(kBannersHere, u"Studio"_s, true) }));
    EXPECT_FALSE(cloud.diskSentence());
}

TEST_F(AgentBannersTest, TheLatestNoticeIsShownAndADismissalIsByTime)
{
    const PlatformNotice older = bannerNotice(u"folder_missing_paused"_s, 10, u"/home/sam/old"_s);
    const PlatformNotice newer = bannerNotice(u"folder_missing_paused"_s, 20, u"/home/sam/new"_s);
    AgentBanners::Props given = props(bannerInFolder(kBannersHere), { older, newer });
    AgentBanners banners(given);
    // The latest time wins, 20 over 10, and not the place in the list: here the older notice comes
    // first.
    EXPECT_EQ(banners.notice(), newer);
    EXPECT_EQ(banners.placeText()->text(), u"/home/sam/new"_s);

    banners.dismissButton()->click();
    EXPECT_TRUE(spinFor([&] { return !dismissals.isEmpty(); }));
    ASSERT_EQ(dismissals, QList<PlatformNotice> { newer });
    // This is the host's part. Both notices stay in the list, but with time 20 dismissed the one
    // from 10 is the latest left.
    given.dismissed = { *newer.at };
    banners.setProps(given);
    EXPECT_EQ(banners.notice(), older);
    EXPECT_EQ(banners.placeText()->text(), u"/home/sam/old"_s);

    // Two with the same time: the first in the list; its dismissal hides both.
    const PlatformNotice first = bannerNotice(u"folder_missing_paused"_s, 30, u"/home/sam/first"_s);
    const PlatformNotice second = bannerNotice(u"folder_replaced_paused"_s, 30, u"/home/sam/second"_s);
    // Fresh props, so the set of dismissed times is empty again.
    given = props(bannerInFolder(kBannersHere), { first, second });
    banners.setProps(given);
    EXPECT_EQ(banners.notice(), first);
    given.dismissed = { *first.at };
    banners.setProps(given);
    EXPECT_TRUE(banners.isEmpty());
}

TEST_F(AgentBannersTest, EachCodeHasItsSymbolSentenceAndControls)
{
    // Used when the vocabulary has no sentence for a code. The reader still gets a banner that
    // makes sense, but no button to confirm.
    const QString fallback = u"Your computer reported something about this agent's folder."_s;
    const QString replacedSentence = u"Another folder is now where this agent's folder was on your computer, so the "
                                     u"agent is paused. Confirm the folder again in Larkwell on your computer to let "
                                     u"the agent go on."_s;
    const struct
    {
        const char *name;
        QString code;
        QString symbol;
        QString sentence;
        // Whether the confirm button shows. It does for the two codes that pause the agent and not
        // for the others, although the agent runs on this computer in a folder.
        bool confirms;
    } cases[] = {
        { "missing", u"folder_missing_paused"_s, u"pause.circle"_s, kMissingSentence, true },
        { "replaced", u"folder_replaced_paused"_s, u"pause.circle"_s, replacedSentence, true },
        { "a code without a sentence", u"folder_renamed_twice"_s, u"folder.badge.questionmark"_s, fallback, false },
        // A code the vocabulary knows for something else still has its own sentence.
        { "a known code", u"disk_low"_s, u"folder.badge.questionmark"_s, CloudWords::sentence(u"disk_low"_s), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AgentBanners banners(props(bannerInFolder(kBannersHere), { bannerNotice(c.code, 0) }));
        layOut(banners, 600);
        EXPECT_EQ(banners.folderBanner()->props().symbol, c.symbol);
        EXPECT_EQ(banners.sentenceText()->text(), c.sentence);
        EXPECT_EQ(shown(banners, banners.confirmButton()), c.confirms);
        // The agent runs on this computer, so there is no other one to point to, not even for
        // codes without a button.
        EXPECT_FALSE(shown(banners, banners.elsewhereText()));
        EXPECT_TRUE(shown(banners, banners.dismissButton()));
        EXPECT_FALSE(shown(banners, banners.failureText()));
        EXPECT_FALSE(shown(banners, banners.askingText()));
    }
}

TEST_F(AgentBannersTest, ThePlaceLineNamesThePathAndWhereItWent)
{
    // The line starts from the old path. Where the folder went is added behind an arrow, and
    // without the old path there is no line at all.
    const struct
    {
        const char *name;
        std::optional<QString> path;
        std::optional<QString> to;
        std::optional<QString> line;
    } cases[] = {
        { "both", u"/home/sam/site"_s, u"/home/sam/site-2"_s, u"/home/sam/site → /home/sam/site-2"_s },
        { "only the path", u"/home/sam/site"_s, std::nullopt, u"/home/sam/site"_s },
        { "only where it went", std::nullopt, u"/home/sam/site-2"_s, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PlatformNotice notice = bannerNotice(u"folder_missing_paused"_s, 0, c.path, c.to);
        // The static reading is compared first and the laid-out banner after it, so a failure
        // tells whether the wording or the showing is at fault.
        EXPECT_EQ(AgentBanners::placeLine(notice), c.line);
        AgentBanners banners(props(bannerInFolder(kBannersHere), { notice }));
        layOut(banners, 600);
        EXPECT_EQ(shown(banners, banners.placeText()), c.line.has_value());
        if (c.line) {
            EXPECT_EQ(banners.placeText()->text(), *c.line);
        }
        // Read outside the condition: the text widget is there and has its colour even while it is
        // hidden.
        EXPECT_EQ(banners.placeText()->props().color, WorkspaceTheme::Token::secondary);
    }
}

TEST_F(AgentBannersTest, TheConfirmControlDependsOnWhereTheAgentRuns)
{
    const QList<PlatformDevice> both { bannerDevice(kBannersHere, u"Studio"_s),
        bannerDevice(kBannersThere, u"Attic"_s) };
    // The button needs a computer, a folder on it, and this being that computer. When only the
    // last does not hold, a sentence points to the right computer, by name if the account lists
    // it. In the cloud or without a folder neither one shows.
    const struct
    {
        const char *name;
        PlatformPlacement placement;
        QList<PlatformDevice> devices;
        // No value means that this computer has no record. Then even an agent on Studio counts as
        // running elsewhere, and the sentence names Studio.
        std::optional<QString> thisDevice;
        bool button;
        std::optional<QString> elsewhere;
    } cases[] = {
        { "on this computer", bannerInFolder(kBannersHere), both, kBannersHere, true, std::nullopt },
        { "on another computer", bannerInFolder(kBannersThere), both, kBannersHere, false,
            u"Confirm it in Larkwell on Attic."_s },
        { "on a computer the account does not list", bannerInFolder(kBannersThere),
            { bannerDevice(kBannersHere, u"Studio"_s) }, kBannersHere, false,
            u"Confirm it in Larkwell on the computer it runs on."_s },
        { "from a computer without a device record", bannerInFolder(kBannersHere), both, std::nullopt, false,
            u"Confirm it in Larkwell on Studio."_s },
        { "in the cloud", PlatformPlacement::cloud(), both, kBannersHere, false, std::nullopt },
        { "on this computer without a folder", PlatformPlacement::local(kBannersHere), both, kBannersHere, false,
            std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AgentBanners banners(props(c.placement, { bannerMissing() }, c.devices, c.thisDevice));
        layOut(banners, 600);
        EXPECT_EQ(shown(banners, banners.confirmButton()), c.button);
        if (c.button) {
            EXPECT_EQ(banners.confirmButton()->props().title, u"Confirm folder"_s);
            EXPECT_TRUE(banners.confirmButton()->isEnabled());
        }
        EXPECT_EQ(shown(banners, banners.elsewhereText()), c.elsewhere.has_value());
        if (c.elsewhere) {
            EXPECT_EQ(banners.elsewhereText()->text(), *c.elsewhere);
            EXPECT_EQ(banners.elsewhereText()->props().color, WorkspaceTheme::Token::secondary);
        }
        // Dismissing does not depend on the place: the notice can be set aside from here even
        // where it cannot be confirmed from here.
        EXPECT_TRUE(shown(banners, banners.dismissButton()));
        EXPECT_EQ(banners.dismissButton()->props().title, u"Dismiss"_s);
    }
}

TEST_F(AgentBannersTest, AMissingFolderIsConfirmedAtOnceAndItsNoticeDismissed)
{
    AgentBanners banners(props(bannerInFolder(kBannersHere), { bannerMissing(5) }));
    layOut(banners, 600);
    banners.confirmButton()->click();
    // A missing folder has no other folder in its place to agree to, so the click goes straight to
    // the host.
    EXPECT_EQ(banners.question(), nullptr);
    EXPECT_TRUE(spinFor([&] { return !asked.isEmpty(); }));
    // The host is handed the id of the grant in the agent's placement and not the path from the
    // notice.
    EXPECT_EQ(asked, QStringList { kBannersGrant });

    answer(std::nullopt);
    EXPECT_TRUE(spinFor([&] { return !dismissals.isEmpty(); }));
    // A success dismisses the notice the confirmation was started for. The comparison includes its
    // time, 5.
    EXPECT_EQ(dismissals, QList<PlatformNotice> { bannerMissing(5) });
    EXPECT_FALSE(banners.working());
    EXPECT_FALSE(banners.failure());
}

TEST_F(AgentBannersTest, AReplacedFolderAsksFirstAndReturnCancels)
{
    AgentBanners banners(props(bannerInFolder(kBannersHere), { bannerReplaced(5) }));
    layOut(banners, 600);
    banners.confirmButton()->click();
    QMessageBox *question = banners.question();
    ASSERT_NE(question, nullptr);
    // The banners keep the grant and the notice while the question is open, since the confirmation
    // starts only once it is answered.
    EXPECT_EQ(banners.asking(), kBannersGrant);
    EXPECT_EQ(banners.askingNotice(), bannerReplaced(5));
    // The place comes from the grant: /home/sam/site with the home folder /home/sam becomes
    // ~/site.
    EXPECT_EQ(question->text(), u"Another folder is now at ~/site. Let agents work in it?"_s);
    // A message box would otherwise guess whether its text is markup, and the path in it may hold
    // characters that look like tags.
    EXPECT_EQ(question->textFormat(), Qt::PlainText);
    const QList<QAbstractButton *> buttons = question->buttons();
    ASSERT_EQ(buttons.size(), 2);
    // Cancel answers both Return and Escape, so letting agents into the other folder takes a
    // deliberate press of the other button.
    EXPECT_EQ(question->defaultButton()->text(), u"Cancel"_s);
    EXPECT_EQ(question->escapeButton()->text(), u"Cancel"_s);

    QTest::keyClick(question, Qt::Key_Return);
    EXPECT_EQ(banners.asking(), std::nullopt);
    EXPECT_EQ(banners.question(), nullptr);
    // Gives a confirmation started by mistake the chance to reach the host, so that an empty list
    // means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(banners.working());

    // Escape too only closes it; "Use This Folder" confirms.
    banners.confirmButton()->click();
    ASSERT_NE(banners.question(), nullptr);
    QTest::keyClick(banners.question(), Qt::Key_Escape);
    EXPECT_EQ(banners.question(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(asked.isEmpty());

    banners.confirmButton()->click();
    ASSERT_NE(banners.question(), nullptr);
    auto *use = byIdentifier<QPushButton>(*banners.question(), u"agent-banner-question-use"_s);
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->text(), u"Use This Folder"_s);
    use->click();
    // The question is gone and the work has begun as soon as the click returns. The call to the
    // host is waited for.
    EXPECT_EQ(banners.asking(), std::nullopt);
    EXPECT_TRUE(banners.working());
    EXPECT_TRUE(spinFor([&] { return !asked.isEmpty(); }));
    // One entry after two cancels and one agreement. This confirmation stays unanswered, and
    // TearDown() ends it after the banners are gone.
    EXPECT_EQ(asked, QStringList { kBannersGrant });
}

TEST_F(AgentBannersTest, TheQuestionNamesTheGrantsPlace)
{
    // The home folder is shortened to ~ only where a path part ends: /home/samuel/site begins with
    // the same letters as /home/sam but stays whole. A slash at the end of the home folder makes
    // no difference. Of two grants with the same id the first counts, so /srv/site is named and
    // not /srv/later.
    const struct
    {
        const char *name;
        // No value, an id that no grant has and a grant without a path all end in the same general
        // words.
        std::optional<QString> asking;
        QList<FolderGrant> grants;
        QString home;
        QString place;
    } cases[] = {
        { "inside the home folder", kBannersGrant, { bannerGrant(kBannersGrant, u"/home/sam/code/site"_s) },
            kBannersHome, u"~/code/site"_s },
        { "the home folder itself", kBannersGrant, { bannerGrant(kBannersGrant, u"/home/sam"_s) }, kBannersHome,
            u"~"_s },
        { "a home folder given with a slash", kBannersGrant, { bannerGrant(kBannersGrant, u"/home/sam/site"_s) },
            u"/home/sam/"_s, u"~/site"_s },
        { "outside the home folder", kBannersGrant, { bannerGrant(kBannersGrant, u"/srv/site"_s) }, kBannersHome,
            u"/srv/site"_s },
        { "a name that only starts like the home folder", kBannersGrant,
            { bannerGrant(kBannersGrant, u"/home/samuel/site"_s) }, kBannersHome, u"/home/samuel/site"_s },
        { "the first grant with the id", kBannersGrant,
            { bannerGrant(u"fld-000000000001"_s, u"/srv/other"_s), bannerGrant(kBannersGrant, u"/srv/site"_s),
                bannerGrant(kBannersGrant, u"/srv/later"_s) },
            kBannersHome, u"/srv/site"_s },
        { "no grant with the id", kBannersGrant, { bannerGrant(u"fld-000000000001"_s, u"/srv/site"_s) }, kBannersHome,
            u"this agent's folder"_s },
        { "a grant without a path", kBannersGrant, { bannerGrant(kBannersGrant, std::nullopt) }, kBannersHome,
            u"this agent's folder"_s },
        { "nothing asked", std::nullopt, { bannerGrant(kBannersGrant, u"/srv/site"_s) }, kBannersHome,
            u"this agent's folder"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentBanners::replacedQuestion(c.asking, c.grants, c.home),
            u"Another folder is now at "_s + c.place + u". Let agents work in it?"_s);
    }
}

TEST_F(AgentBannersTest, WhileAConfirmationRunsTheButtonWaitsAndAnEarlierFailureStays)
{
    AgentBanners banners(props(bannerInFolder(kBannersHere), { bannerMissing(5) }));
    // Put there as if an earlier try had failed, so that the old failure and the new wait can be
    // seen side by side.
    banners.setFailure(u"The folder couldn't be read."_s);
    layOut(banners, 600);
    ASSERT_TRUE(shown(banners, banners.failureText()));

    banners.confirmButton()->click();
    EXPECT_TRUE(spinFor([&] { return !asked.isEmpty(); }));
    EXPECT_TRUE(banners.working());
    EXPECT_EQ(banners.confirmButton()->props().title, u"Confirming…"_s);
    // Disabled while the host works, so the same folder cannot be confirmed twice by clicking
    // again.
    EXPECT_FALSE(banners.confirmButton()->isEnabled());
    EXPECT_TRUE(shown(banners, banners.askingText()));
    EXPECT_EQ(banners.askingText()->text(), FolderGrantFlow::askingWords.toString());
    EXPECT_EQ(banners.askingText()->props().color, WorkspaceTheme::Token::secondary);
    EXPECT_EQ(banners.failureText()->text(), u"The folder couldn't be read."_s);
    EXPECT_TRUE(shown(banners, banners.failureText()));
    // A second start while one runs asks nothing more.
    banners.run(kBannersGrant, bannerMissing(5));
    // The button is disabled, so this click does nothing. The direct call to run() does not go
    // through the button and has to turn the second start away by itself.
    banners.confirmButton()->click();
    QCoreApplication::processEvents();
    // Checked after a turn of the event loop, since a second request could otherwise still be on
    // its way.
    EXPECT_EQ(asked.size(), 1);

    // The answer: a failure shows in coral ink, the banner and its buttons stay for another try.
    answer(u"The folder isn't there."_s);
    EXPECT_TRUE(spinFor([&] { return !banners.working(); }));
    EXPECT_EQ(banners.failure(), u"The folder isn't there."_s);
    EXPECT_EQ(banners.failureText()->text(), u"The folder isn't there."_s);
    EXPECT_EQ(banners.failureText()->props().color, WorkspaceTheme::Token::accent);
    EXPECT_FALSE(shown(banners, banners.askingText()));
    EXPECT_EQ(banners.confirmButton()->props().title, u"Confirm folder"_s);
    EXPECT_TRUE(banners.confirmButton()->isEnabled());
    EXPECT_TRUE(shown(banners, banners.dismissButton()));
    // A failed try leaves the notice alone. Dismissing it would take away the button for the next
    // try.
    EXPECT_TRUE(dismissals.isEmpty());

    // Another try that succeeds clears the failure and dismisses the notice.
    banners.confirmButton()->click();
    // There are two promises by now and the first is finished, so the answer below settles the
    // second.
    EXPECT_TRUE(spinFor([&] { return asked.size() == 2; }));
    // The failure is not cleared when the new try starts, only when it succeeds.
    EXPECT_TRUE(shown(banners, banners.failureText()));
    answer(std::nullopt);
    EXPECT_TRUE(spinFor([&] { return !dismissals.isEmpty(); }));
    EXPECT_FALSE(shown(banners, banners.failureText()));
    EXPECT_EQ(dismissals, QList<PlatformNotice> { bannerMissing(5) });
}

TEST_F(AgentBannersTest, AnAnswerAfterTheBannersWentStillSetsTheNoticeAside)
{
    // Held by pointer, so that the banners can be destroyed in the middle of a confirmation.
    auto banners = std::make_unique<AgentBanners>(props(bannerInFolder(kBannersHere), { bannerMissing(5) }));
    banners->confirmButton()->click();
    EXPECT_TRUE(spinFor([&] { return !asked.isEmpty(); }));
    // The confirmation outlives its widget. To dismiss the notice afterwards it must have the
    // callback and the notice itself, and not read them from the banners.
    banners.reset();
    answer(std::nullopt);
    EXPECT_TRUE(spinFor([&] { return !dismissals.isEmpty(); }));

    // A failure after they went touches nothing.
    banners = std::make_unique<AgentBanners>(props(bannerInFolder(kBannersHere), { bannerMissing(6) }));
    banners->confirmButton()->click();
    EXPECT_TRUE(spinFor([&] { return asked.size() == 2; }));
    banners.reset();
    answer(u"No."_s);
    // A second turn of the event loop after the one in answer(), so a late dismissal would still
    // be seen by the count.
    QCoreApplication::processEvents();
    // The one dismissal is from the first half. The notice of the failed try is not dismissed.
    EXPECT_EQ(dismissals.size(), 1);
}

TEST_F(AgentBannersTest, AgentTextNeverReadsAsMarkup)
{
    const QString marked = u"<b>/home/sam/site</b>"_s;
    AgentBanners banners(props(bannerInFolder(kBannersHere), { bannerNotice(u"folder_missing_paused"_s, 0, marked) }));
    // The failure comes from the host as text, so it is held to the same rule as the path.
    banners.setFailure(u"<a href=\"https://example.invalid\">here</a>"_s);
    layOut(banners, 600);
    // Equal text does not settle it, as the tags would be in text() even if they were drawn as
    // markup. The width below does: the 7 characters of the two tags must add more than 20 pixels
    // to the bare path.
    EXPECT_EQ(banners.placeText()->text(), marked);
    EXPECT_EQ(banners.failureText()->text(), u"<a href=\"https://example.invalid\">here</a>"_s);
    // Drawn as words: the tags take room.
    EXPECT_GT(banners.placeText()->sizeHint().width(),
        QFontMetrics(banners.placeText()->props().runs.first().font).horizontalAdvance(u"/home/sam/site"_s) + 20);
}

TEST_F(AgentBannersTest, Renders)
{
    // Attic is low on disk and Studio is not, so each case placed on kBannersThere shows the disk
    // banner as well.
    const QList<PlatformDevice> devices { bannerDevice(kBannersHere, u"Studio"_s),
        bannerDevice(kBannersThere, u"Attic"_s, true) };
    for (const int width : { 360, 760 }) {
        RenderSheet sheet(u"agent-banners-"_s + QString::number(width));
        // Hands the banners back, so the last cases can be put by hand into a state that otherwise
        // needs a click.
        const auto add = [&](const QString &caption, AgentBanners::Props given) {
            auto *banners = new AgentBanners(std::move(given));
            banners->setFixedWidth(width);
            sheet.add(caption, banners);
            return banners;
        };
        add(u"missing folder, here"_s, props(bannerInFolder(kBannersHere), { bannerMissing() }, devices));
        add(u"missing folder, elsewhere"_s, props(bannerInFolder(kBannersThere), { bannerMissing() }, devices));
        add(u"replaced folder, with where it went"_s,
            props(bannerInFolder(kBannersHere),
                { bannerNotice(u"folder_replaced_paused"_s, 0, u"/home/sam/site"_s, u"/home/sam/site-old"_s) },
                devices));
        // No folder and no notices, so the disk banner stands alone.
        add(u"disk low"_s, props(PlatformPlacement::local(kBannersThere), {}, devices));
        add(u"unknown code, and disk low"_s,
            props(bannerInFolder(kBannersThere), { bannerNotice(u"folder_renamed_twice"_s, 0) }, devices));
        AgentBanners *working
            = add(u"confirming after a failure"_s, props(bannerInFolder(kBannersHere), { bannerMissing() }, devices));
        // The failure and the work are set directly and not through a click, so the host is not
        // asked and there is no promise to answer.
        working->setFailure(u"The folder isn't where it was. Put it back, then try again."_s);
        working->setWorking(true);
        AgentBanners *asking
            = add(u"the question"_s, props(bannerInFolder(kBannersHere), { bannerReplaced() }, devices));
        // Opens the question as the confirm button would for a replaced folder, with the grant and
        // the notice it is about.
        asking->setAsking(kBannersGrant, bannerReplaced());
        ASSERT_NE(asking->question(), nullptr);
        // The question as a plain widget beside its banner.
        QMessageBox *question = asking->question();
        sheet.add(u"replaced-folder question"_s, question);
        // The test asks only that a picture came out for each width; how the banners look in it is
        // for a person to judge.
        const QImage light = sheet.renderAll();
        EXPECT_FALSE(light.isNull());
    }
}

} // namespace
