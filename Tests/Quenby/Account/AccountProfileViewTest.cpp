#include "Account/AccountProfileView.h"

#include "LarkwellAccountFixture.h"
#include "Platform/BillingLink.h"
#include "Account/Renders/AccountMenuRender.h"
#include "Shell/Tour/TourTarget.h"
#include "Shell/Sheets/UpgradeCard.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString signedOutPrompt = u"Sign in to see your agents, plan and usage."_s;
const QString unavailablePrompt = u"Account sign-in isn’t available in this build."_s;
const QByteArray freePlan = R"({"plan":"free","credits":{"left":0.5}})";
const QByteArray paidPlan = R"({"plan":"pro","status":"active"})";

template<typename T> QList<T *> shownInOrder(QWidget &view)
{
    QList<T *> shown;
    for (T *child : view.findChildren<T *>()) {
        if (child->isVisibleTo(&view))
            shown.append(child);
    }
    std::stable_sort(shown.begin(), shown.end(),
        [&view](T *a, T *b) { return a->mapTo(&view, QPoint(0, 0)).y() < b->mapTo(&view, QPoint(0, 0)).y(); });
    return shown;
}

// The titles of the rows (and the upgrade card) shown, top to bottom.
QStringList rowTitles(QWidget &view)
{
    QStringList titles;
    for (QAbstractButton *row : shownInOrder<QAbstractButton>(view))
        titles.append(row->text());
    return titles;
}

QStringList disabledTitles(QWidget &view)
{
    QStringList titles;
    for (QAbstractButton *row : shownInOrder<QAbstractButton>(view)) {
        if (!row->isEnabled())
            titles.append(row->text());
    }
    return titles;
}

// The texts shown outside the rows and the upgrade card: header, prompt and message.
QList<QLabel *> shownLabels(QWidget &view)
{
    QList<QLabel *> labels = shownInOrder<QLabel>(view);
    labels.removeIf([](QLabel *label) { return qobject_cast<UpgradeCard *>(label->parentWidget()) != nullptr; });
    return labels;
}

QStringList labelTexts(QWidget &view)
{
    QStringList texts;
    for (QLabel *label : shownLabels(view))
        texts.append(label->text());
    return texts;
}

QAbstractButton *row(QWidget &view, const QString &title)
{
    for (QAbstractButton *candidate : shownInOrder<QAbstractButton>(view)) {
        if (candidate->text() == title)
            return candidate;
    }
    ADD_FAILURE() << "no row " << title.toStdString();
    return nullptr;
}

// A click at the far end of the row, away from its icon and title: the whole row takes it.
void click(QWidget &view, const QString &title)
{
    QAbstractButton *target = row(view, title);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(target->width() - 3, target->height() / 2));
}

int pixelsOf(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == color.rgb() ? 1 : 0;
    }
    return count;
}

class AccountProfileViewTest : public LarkwellAccountFixture
{
protected:
    // A shown view of the account as it is; showing does not restore, so the state the test
    // set up stays.
    std::unique_ptr<AccountProfileView> view(
        std::function<void()> openSettings = [] {}, std::function<void()> openFeedback = [] {})
    {
        auto made = std::make_unique<AccountProfileView>(*account, std::move(openSettings), std::move(openFeedback));
        made->setRefreshesWhenShown(false);
        made->show();
        made->resize(made->sizeHint());
        return made;
    }

    // Waits for the account to finish what it is doing, and for the view to follow.
    void settle()
    {
        ASSERT_TRUE(spinFor([this] { return !account->busy(); }));
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(AccountProfileViewTest, ShowsTheRowsOfEachAccountState)
{
    struct Case
    {
        const char *state;
        std::function<void()> setUp;
        QStringList rows;
        QStringList disabled;
        QStringList texts;
    };
    const QList<Case> cases {
        { "no configuration", [this] { make(std::nullopt); }, { u"Sign in"_s, u"Settings"_s, u"Send feedback"_s },
            { u"Sign in"_s }, { unavailablePrompt } },
        { "signed out, idle", [this] { make(); }, { u"Sign in"_s, u"Settings"_s, u"Send feedback"_s }, {},
            { signedOutPrompt } },
        { "signing in", [this] { make().signIn(); },
            { u"Signing in…"_s, u"Cancel sign-in"_s, u"Settings"_s, u"Send feedback"_s }, { u"Signing in…"_s },
            { signedOutPrompt } },
        { "signed in, free plan, billing available",
            [this] { make().showRenderSample(u"Ada Quill"_s, u"ada@larkwell.example"_s, freePlan); },
            { u"Upgrade your plan"_s, u"Plan and usage"_s, u"Settings"_s, u"Send feedback"_s, u"Log out"_s }, {},
            { u"Ada Quill"_s, u"ada@larkwell.example"_s } },
        { "signed in, paid plan, billing available",
            [this] { make().showRenderSample(u"Ada Quill"_s, u"ada@larkwell.example"_s, paidPlan); },
            { u"Plan and usage"_s, u"Settings"_s, u"Send feedback"_s, u"Log out"_s }, {},
            { u"Ada Quill"_s, u"ada@larkwell.example"_s } },
        { "signed in, no plan loaded, billing available",
            [this] { make().showRenderSample(u"Ada Quill"_s, u"ada@larkwell.example"_s, "not a plan"); },
            { u"Plan and usage"_s, u"Settings"_s, u"Send feedback"_s, u"Log out"_s }, {},
            { u"Ada Quill"_s, u"ada@larkwell.example"_s } },
        { "signed in, billing not available",
            [this] {
                make();
                signInFully();
            },
            { u"Settings"_s, u"Send feedback"_s, u"Log out"_s }, {}, { u"Ada Lovelace"_s, u"ada@example.com"_s } },
        { "signed in without a name or an e-mail",
            [this] { make().showRenderSample(std::nullopt, QString(), paidPlan); },
            { u"Plan and usage"_s, u"Settings"_s, u"Send feedback"_s, u"Log out"_s }, {}, { u"Your account"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        c.setUp();
        auto shown = view();
        EXPECT_EQ(rowTitles(*shown), c.rows);
        EXPECT_EQ(disabledTitles(*shown), c.disabled);
        EXPECT_EQ(labelTexts(*shown), c.texts);
        EXPECT_EQ(TourTargets::widget(TourTarget::feedbackRow), row(*shown, u"Send feedback"_s));
        shown.reset();
        web.cancelByPerson();
        settle();
    }
}

TEST_F(AccountProfileViewTest, FollowsTheAccountThroughSignInAndLogOut)
{
    make();
    auto shown = view();
    QSignalSpy activated(shown.get(), &AccountProfileView::activated);

    click(*shown, u"Sign in"_s);
    EXPECT_EQ(web.started(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(
        rowTitles(*shown), (QStringList { u"Signing in…"_s, u"Cancel sign-in"_s, u"Settings"_s, u"Send feedback"_s }));

    const QString returned = visit(web.lastAddress());
    keepSecret(callbackCode(returned));
    web.completeWith(returned);
    settle();
    EXPECT_EQ(rowTitles(*shown), (QStringList { u"Settings"_s, u"Send feedback"_s, u"Log out"_s }));

    click(*shown, u"Log out"_s);
    // Signing out: still the signed-in content, with "Log out" disabled.
    EXPECT_TRUE(account->busy());
    EXPECT_EQ(rowTitles(*shown), (QStringList { u"Settings"_s, u"Send feedback"_s, u"Log out"_s }));
    EXPECT_EQ(disabledTitles(*shown), QStringList { u"Log out"_s });

    settle();
    EXPECT_FALSE(account->user());
    EXPECT_FALSE(auth.revokedTokens().isEmpty());
    EXPECT_EQ(rowTitles(*shown), (QStringList { u"Sign in"_s, u"Settings"_s, u"Send feedback"_s }));
    EXPECT_EQ(activated.size(), 2);
}

TEST_F(AccountProfileViewTest, CancelSignInEndsTheBrowserSession)
{
    make();
    auto shown = view();
    click(*shown, u"Sign in"_s);
    QCoreApplication::processEvents();

    click(*shown, u"Cancel sign-in"_s);
    EXPECT_EQ(web.cancelCalls(), 1);
    settle();
    EXPECT_FALSE(account->signingIn());
    EXPECT_EQ(rowTitles(*shown), (QStringList { u"Sign in"_s, u"Settings"_s, u"Send feedback"_s }));
    EXPECT_EQ(disabledTitles(*shown), QStringList());
}

TEST_F(AccountProfileViewTest, RowsCallTheirActions)
{
    make().showRenderSample(u"Ada Quill"_s, u"ada@larkwell.example"_s, freePlan);
    int settings = 0;
    int feedback = 0;
    auto shown = view([&] { ++settings; }, [&] { ++feedback; });

    click(*shown, u"Settings"_s);
    click(*shown, u"Send feedback"_s);
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(feedback, 1);

    const QUrl base = configuration().baseURL();
    click(*shown, u"Upgrade your plan"_s);
    click(*shown, u"Plan and usage"_s);
    EXPECT_EQ(opener->opened(),
        (QList<QUrl> { *BillingLinks::url(BillingLink::plans, base), *BillingLinks::url(std::nullopt, base) }));
    EXPECT_EQ(shown->findChild<UpgradeCard *>(u"profile-upgrade"_s), row(*shown, u"Upgrade your plan"_s));
}

TEST_F(AccountProfileViewTest, SettingsIsDisabledWithoutAnAction)
{
    make();
    auto shown = view(nullptr);
    EXPECT_EQ(disabledTitles(*shown), QStringList { u"Settings"_s });
}

TEST_F(AccountProfileViewTest, ShowsTheMessageAndPlatformTextsAsPlainText)
{
    make();
    web.setRefuseStart(true);
    auto shown = view();
    click(*shown, u"Sign in"_s);
    settle();
    EXPECT_EQ(
        labelTexts(*shown), (QStringList { signedOutPrompt, u"Sign-in could not be completed. Please try again."_s }));

    account->showRenderSample(u"<b>Ada</b>"_s, u"<a href=\"https://x.example\">x</a>"_s, paidPlan);
    QCoreApplication::processEvents();
    EXPECT_EQ(labelTexts(*shown),
        (QStringList { u"<b>Ada</b>"_s, u"<a href=\"https://x.example\">x</a>"_s,
            u"Sign-in could not be completed. Please try again."_s }));
    for (QLabel *label : shownLabels(*shown))
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
}

TEST_F(AccountProfileViewTest, ADisabledRowShowsNoHoverAndTakesTheDisabledColour)
{
    make(std::nullopt);
    auto shown = view();
    QAbstractButton *settings = row(*shown, u"Settings"_s);
    QAbstractButton *signIn = row(*shown, u"Sign in"_s);
    ASSERT_TRUE(settings && signIn);
    ASSERT_FALSE(signIn->isEnabled());

    // A point of the row's fill, left of the icon.
    const QPoint fill(4, settings->height() / 2);
    EXPECT_NE(settings->grab().toImage().pixelColor(fill).rgb(), WorkspaceTheme::elevated().rgb());

    for (QAbstractButton *target : { settings, signIn }) {
        const QPointF at(fill);
        QEnterEvent enter(at, at, at);
        QCoreApplication::sendEvent(target, &enter);
    }
    const QImage hoveredEnabled = settings->grab().toImage();
    const QImage hoveredDisabled = signIn->grab().toImage();
    EXPECT_EQ(hoveredEnabled.pixelColor(fill).rgb(), WorkspaceTheme::elevated().rgb());
    EXPECT_NE(hoveredDisabled.pixelColor(fill).rgb(), WorkspaceTheme::elevated().rgb());

    // The disabled colour is translucent: a glyph's inner pixels show it over the menu's surface.
    const QColor disabledText = test::over(WorkspaceTheme::label(), WorkspaceTheme::surface());
    EXPECT_GT(pixelsOf(hoveredDisabled, disabledText), 0);
    EXPECT_EQ(pixelsOf(hoveredDisabled, WorkspaceTheme::ink()), 0);
    EXPECT_GT(pixelsOf(hoveredEnabled, WorkspaceTheme::ink()), 0);
    EXPECT_EQ(pixelsOf(hoveredEnabled, disabledText), 0);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(settings, &leave);
    EXPECT_NE(settings->grab().toImage().pixelColor(fill).rgb(), WorkspaceTheme::elevated().rgb());
}

TEST_F(AccountProfileViewTest, ShowingItRestoresTheSessionAndChecksBilling)
{
    store(validTokens());
    make();
    AccountProfileView shown(
        *account, [] {}, [] {});
    shown.show();

    ASSERT_TRUE(spinFor([this] { return account->user().has_value() && account->billingAvailable(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(rowTitles(shown), (QStringList { u"Plan and usage"_s, u"Settings"_s, u"Send feedback"_s, u"Log out"_s }));
}

TEST_F(AccountProfileViewTest, ShowingTheRenderSampleReadsNoKeyringAndSendsNothing)
{
    // A session in the keyring that a restore would read, and a platform that would answer.
    store(validTokens());
    make().showRenderSample(u"Ada Quill"_s, u"ada@larkwell.example"_s, QByteArray(R"({"plan":"pro"})"));
    const qsizetype before = fake.requestCount();
    {
        AccountProfileView shown(
            *account, [] {}, [] {});
        shown.show();
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
        EXPECT_TRUE(rowTitles(shown).contains(u"Settings"_s));
    }
    EXPECT_EQ(fake.requestCount(), before);
    // Still the sample, not the stored session.
    ASSERT_TRUE(account->user().has_value());
    EXPECT_EQ(account->user()->email, u"ada@larkwell.example"_s);
    EXPECT_TRUE(account->offline());
}

TEST_F(AccountProfileViewTest, TheMenuFollowsItsContentAndClosesOnAClick)
{
    make();
    int settings = 0;
    std::unique_ptr<QMenu> menu(AccountProfileView::menu(*account, [&] { ++settings; }));
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    auto *hosted = menu->findChild<AccountProfileView *>();
    ASSERT_NE(hosted, nullptr);
    EXPECT_GE(menu->height(), hosted->sizeHint().height());

    // Content that grows while the menu is open makes the menu grow with it.
    const int before = hosted->sizeHint().height();
    account->showRenderSample(u"Ada Quill"_s, u"ada@larkwell.example"_s, freePlan);
    QCoreApplication::processEvents();
    ASSERT_GT(hosted->sizeHint().height(), before);
    EXPECT_GE(menu->height(), hosted->sizeHint().height());

    click(*hosted, u"Settings"_s);
    EXPECT_EQ(settings, 1);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(AccountProfileViewTest, RendersTheMenuToAPicture)
{
    TempDir folder;
    const QString path = folder.filePath(u"menu.png"_s);
    ASSERT_EQ(AccountMenuRender::write(AccountMenuSample::signedInFree, path), std::nullopt);
    const QImage written(path);
    EXPECT_EQ(written.size(), AccountMenuRender::image(AccountMenuSample::signedInFree).size());
    EXPECT_GT(written.width(), 0);
    EXPECT_GT(written.height(), 0);
    // A folder that is not there is told, and nothing is written.
    const QString missing = folder.filePath(u"gone/menu.png"_s);
    const std::optional<QString> reason = AccountMenuRender::write(AccountMenuSample::signedInFree, missing);
    ASSERT_TRUE(reason);
    EXPECT_FALSE(reason->isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(AccountProfileViewTest, TheOfflineRenderSampleIsShownWithoutAskingThePlatform)
{
    make();
    account->showRenderSample(u"Ensel"_s, u"ensel@example.com"_s, R"({"plan":"max","credits":{"left":0}})"_ba);
    AccountProfileView shown(
        *account, [] {}, [] {});
    shown.show();
    // As long as a restore and a billing check would take against the fake.
    spinFor([] { return false; }, std::chrono::milliseconds(300));
    runTask(account->checkBillingAvailability());
    EXPECT_EQ(fake.requests().size(), 0);
    EXPECT_TRUE(account->billingAvailable());
    EXPECT_EQ(account->plan()->plan, u"max"_s);
    EXPECT_EQ(rowTitles(shown), (QStringList { u"Plan and usage"_s, u"Settings"_s, u"Send feedback"_s, u"Log out"_s }));
}
