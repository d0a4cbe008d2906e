/*
 * Checks how a connect sheet is hosted: what the presenter hears on closing, how a presentation
 * lays its overlay over a parent, and how a sheet over the window follows the widget that asked
 * for it. The earlier tests put a flow straight into the host's model, use a shell that finds
 * nothing, or replace the presenter. The last one types a key, lets the save run against a fake
 * platform and reads back the requests. Callbacks write to locals of each test, so a host must not
 * call them after those are gone.
 */
#include "Shell/Credentials/ConnectSheetHost.h"

#include "Credentials/ConnectWords.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Credentials/ConnectSheet.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/SheetHead.h"

#include "Quenby/Shell/Credentials/ConnectSheetFixture.h"
#include "Quenby/Shell/PlatformAreaFixture.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Does the rig's lookup from any root, since here a host or a whole page is searched. A widget
// counts when nothing between it and the root hides it, and two matches give null just as none
// does.
template<typename T = QWidget> T *connectShown(const QWidget &root, const QString &identifier)
{
    QCoreApplication::processEvents();
    T *found = nullptr;
    for (T *each : root.findChildren<T *>(identifier)) {
        if (each->isVisibleTo(&root)) {
            if (found)
                return nullptr;
            found = each;
        }
    }
    return found;
}

TEST(ConnectSheetHostTest, ClosingTellsThePresenterOnlyOnceConnected)
{
    PlatformModel platform;
    ThisMacModel thisMac;
    QStringList heard;
    ConnectSheetHost running({ .runtime = ConnectRuntime::claude,
        .platform = &platform,
        .thisMac = &thisMac,
        .onConnected = [&heard] { heard.append(u"connected"_s); },
        .close = [&heard] { heard.append(u"close"_s); } });
    // The sign-in is still under way in this flow, so closing must report the close alone, without
    // a connect.
    running.model().setFlow(ConnectFlows::cloud(ConnectRuntime::claude, { { u"state"_s, u"starting"_s } }));
    running.sheet()->head()->closeButton()->click();
    EXPECT_EQ(heard, QStringList { u"close"_s });

    heard.clear();
    // Both hosts write to the same list and live to the end of the test, so the list is cleared
    // between steps.
    ConnectSheetHost connected({ .runtime = ConnectRuntime::opencode,
        .platform = &platform,
        .thisMac = &thisMac,
        .onConnected = [&heard] { heard.append(u"connected"_s); },
        .close = [&heard] { heard.append(u"close"_s); } });
    EXPECT_EQ(connected.model().runtime(), ConnectRuntime::opencode);
    // The host's model is a live one, unlike the rig's seeded model, yet setFlow can still put it
    // in the done phase.
    EXPECT_FALSE(connected.model().seeded());
    connected.model().setFlow(ConnectFlows::done(ConnectRuntime::opencode, std::nullopt, u"OpenCode Go"_s));
    connectShown<KitButton>(connected, u"connect-done"_s)->click();
    // The order counts: onConnected comes before close, so a presenter that drops the sheet in
    // close has already heard of the connect.
    EXPECT_EQ(heard, (QStringList { u"connected"_s, u"close"_s }));
    // The head's close button after a connect says so as well.
    heard.clear();
    connected.sheet()->head()->closeButton()->click();
    EXPECT_EQ(heard, (QStringList { u"connected"_s, u"close"_s }));
}

TEST(ConnectSheetHostTest, EachPresentationIsAFreshSheetOverItsParentUntilDeleted)
{
    PlatformModel platform;
    ThisMacModel thisMac;
    QWidget page;
    // Lets the page be shown and laid out without a window appearing. The sheet's isVisible below
    // depends on the page being shown.
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(900, 700);
    page.show();
    // A shell that finds nothing: the search runs, and never the person's own.
    ConnectModel::Services services;
    services.shell = u"/bin/false"_s;
    const ConnectSheetHost::Presenter present = ConnectSheetHost::presenter(platform, thisMac, services);
    int closes = 0;
    QPointer<QWidget> first = present(
        ConnectRuntime::codex, [] {}, [&closes] { ++closes; }, &page);
    ASSERT_NE(first, nullptr);
    // What a presenter returns is the overlay. The host is the sheet inside it, so the test has to
    // go through the layer to reach the model.
    auto *layer = qobject_cast<AgentsSheetHost *>(first.data());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->parentWidget(), &page);
    EXPECT_EQ(layer->geometry(), page.rect());
    auto *host = qobject_cast<ConnectSheetHost *>(layer->sheet());
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->isVisible());
    // Shown, the sheet started looking for Codex's tool.
    EXPECT_EQ(host->model().flow().phase().value(), ConnectFlow::Phase::Case::looking);
    EXPECT_TRUE(host->model().working());
    // Centred across the page.
    const QRect card = host->geometry();
    // The page is 900 wide, so its centre is (0 + 899) / 2 = 449 in whole pixels, and the card's
    // centre may lie from 447 to 451.
    EXPECT_NEAR(card.center().x(), page.rect().center().x(), 2);

    // A guarded pointer, which turns null by itself when the model is destroyed. It shows that
    // deleting the overlay takes the host and its model along.
    QPointer<ConnectModel> model(&host->model());
    delete first.data();
    EXPECT_TRUE(model.isNull());
    // Deleting the overlay is not a close by the person, so the close callback stays silent.
    EXPECT_EQ(closes, 0);

    QPointer<QWidget> second = present(
        ConnectRuntime::opencode, [] {}, [] {}, &page);
    auto *again = qobject_cast<ConnectSheetHost *>(qobject_cast<AgentsSheetHost *>(second.data())->sheet());
    ASSERT_NE(again, nullptr);
    // OpenCode's flow has no looking phase to pass through: it stands on the key form as soon as
    // it is presented.
    EXPECT_EQ(again->model().flow().phase().value(), ConnectFlow::Phase::Case::key);
    delete second.data();
    EXPECT_EQ(present(
                  ConnectRuntime::claude, [] {}, [] {}, nullptr),
        nullptr);
}

TEST(ConnectSheetHostTest, OverTheWindowTheSheetGoesWithTheWidgetThatAsked)
{
    // Wrapping an empty presenter gives an empty one back, so a caller can still test whether
    // presenting is possible.
    EXPECT_FALSE(bool(ConnectSheetHost::overWindow({})));
    QList<QWidget *> parents;
    const ConnectSheetHost::Presenter present = ConnectSheetHost::overWindow(
        [&parents](ConnectRuntime, std::function<void()>, std::function<void()>, QWidget *parent) {
            parents.append(parent);
            return new QWidget(parent);
        });
    QWidget window;
    // A widget lies between the window and the one asking, so that passing on the direct parent
    // instead of the window would fail the check below.
    auto *asking = new QWidget(new QWidget(&window));
    QPointer<QWidget> made = present(
        ConnectRuntime::codex, [] {}, [] {}, asking);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(parents, QList<QWidget *> { &window });
    EXPECT_EQ(present(
                  ConnectRuntime::codex, [] {}, [] {}, nullptr),
        nullptr);
    // The made widget is a child of the window, which stays alive, so only its tie to the asking
    // widget can remove it.
    delete asking;
    // No event loop runs here, so a deletion put off with deleteLater would stay queued unless it
    // is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(made.isNull());
}

// The sheet against the platform on loopback: a key typed into the box is saved, the platform
// is read again, and "Done" tells the presenter.
class ConnectSheetHostWholeTest : public PlatformAreaFixture
{
};

TEST_F(ConnectSheetHostWholeTest, APastedKeyIsSavedAndTheSheetSaysConnected)
{
    shown();
    ThisMacModel thisMac;
    QWidget page;
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(1000, 760);
    page.show();
    int connected = 0;
    int closes = 0;
    QPointer<QWidget> layer = ConnectSheetHost::presenter(*model, thisMac)(
        ConnectRuntime::opencode, [&connected] { ++connected; }, [&closes] { ++closes; }, &page);
    ASSERT_NE(layer, nullptr);

    auto *field = connectShown<KitField>(page, u"connect-key"_s);
    ASSERT_NE(field, nullptr);
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), u"sk-go-4471"_s);
    auto *save = connectShown<KitButton>(page, u"connect-save-key"_s);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    // Drops the requests made while the page and sheet came up, so that the list holds only what
    // the save causes.
    fake.clearRequests();
    save->click();
    // Emptied before anything went out.
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_EQ(field->editor()->text(), QString());

    ASSERT_TRUE(spinFor([&] { return connectShown<KitButton>(page, u"connect-done"_s) != nullptr; }));
    // Leaves out the reads, so the writes can be checked by position however many GET lines lie
    // around them.
    const QStringList writes = [this] {
        QStringList out;
        for (const QString &line : sent()) {
            if (!line.startsWith(u"GET "_s))
                out.append(line);
        }
        return out;
    }();
    ASSERT_EQ(writes.size(), 2) << lines(sent());
    EXPECT_TRUE(writes.at(0).startsWith(u"PUT /v1/cloud/keys/"_s));
    EXPECT_TRUE(writes.at(1).startsWith(u"PUT /v1/platform/credentials/"_s));
    // The write is surely in the list, so its index is at least 0. An agents read that is missing
    // gives -1 and fails the check as well, not only one that came too early.
    EXPECT_LT(sent().indexOf(writes.at(1)), sent().indexOf(u"GET /v1/platform/agents"_s));
    ASSERT_EQ(keys.names().size(), 1);
    EXPECT_EQ(keys.key(keys.names().first())->value, "sk-go-4471");
    ASSERT_EQ(model->credentials().size(), 1);
    EXPECT_EQ(model->credentials().first().provider, u"opencode-go"_s);

    auto *banner = connectShown<KitBanner>(page, u"connect-banner"_s);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->props().lead, ConnectWords::connected.toString());
    connectShown<KitButton>(page, u"connect-done"_s)->click();
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(closes, 1);
    // The counters are declared after the page and go before it, so the layer holding callbacks
    // into them is deleted while they still exist.
    delete layer.data();
}

} // namespace
