#include "Shell/Agent/AgentChatBanners.h"

#include "Agentd/AgentdClient.h"
#include "Agentd/AgentdError.h"
#include "Agentd/AgentdPeer.h"
#include "Agentd/FolderGrantFlow.h"
#include "Agentd/ThisMacStatus.h"
#include "Placement/NoticeDismissals.h"
#include "Shell/Agent/AgentBanners.h"
#include "Shell/Agent/BannerFrame.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Models/ThisMacModel.h"

#include "Fakes/Agentd/FakeAgentd.h"
#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/RenderChecks.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kChatBannersAgent = u"agt-00000000c001"_s;
const QString kChatBannersDevice = u"dev-00000000c0d1"_s;
const QString kChatBannersGrant = u"fld-0123456789ab"_s;
const QString kChatBannersAt = u"2026-12-01T10:00:00Z"_s;

// An agent of this computer paused on its missing folder, shown by the chat view with the
// banners of the application, which confirm through this computer's model and the fake local
// agent service on its real socket.
class AgentChatBannersTest : public PlatformAreaFixture
{
protected:
    const KitMotion::Pin still { false };

    void SetUp() override
    {
        QJsonObject agent = agents.addAgent(kChatBannersAgent, u"suspended"_s, u"Builder"_s);
        agent.insert(u"placement"_s,
            QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, kChatBannersDevice },
                { u"folder"_s, QJsonObject { { u"id"_s, kChatBannersGrant }, { u"readOnly"_s, false } } } });
        agent.insert(u"notices"_s,
            QJsonArray { QJsonObject { { u"code"_s, u"folder_missing_paused"_s }, { u"path"_s, u"/home/person/demo"_s },
                { u"at"_s, kChatBannersAt } } });
        agents.putAgent(agent);
        devices.addDevice(kChatBannersDevice, u"Studio"_s);
    }

    // The daemon, with `ops` over the grant it keeps; a model that reaches it with an
    // ordinary time limit of `timeout` and an ask time limit of `askTimeout` seconds.
    PlatformModel &liveWith(const char *ops, double timeout = 10, double askTimeout = 10)
    {
        QJsonObject script = jsonObject(R"({"mode":"stateful","state":{
            "folders":[{"id":"fld-0123456789ab","name":"demo","path":"/home/person/demo","state":"missing"}]}})");
        script.insert(u"ops"_s, jsonObject(ops));
        daemon = std::make_unique<FakeAgentd>(script);
        EXPECT_TRUE(daemon->start());
        ThisMacModel::Services here;
        here.client = AgentdClient(
            daemon->socketPath(), timeout, askTimeout, false, AgentdPeer::Rule::requirement(FakeAgentd::program()));
        thisMac = std::make_unique<ThisMacModel>(std::move(here));
        ThisMacStatus status;
        status.device = kChatBannersDevice;
        thisMac->setStatus(status);
        make(services());
        runTask(model->probe());
        EXPECT_TRUE(spinFor([this] { return sleeps.sleeping() >= 1; }));
        fake.clearRequests();
        return *model;
    }

    // The chat view of the agent with the application's banners, laid out on the page.
    std::unique_ptr<AgentChatView> chat()
    {
        AgentChatView::Props props { .id = kChatBannersAgent,
            .model = model.get(),
            .style = ConversationStyle::page(),
            .store = nullptr,
            .thisMac = thisMac.get(),
            .failure = std::nullopt,
            .card = std::nullopt,
            .waiting = 0,
            .topInset = 40,
            .now = clock->now(),
            .lastSaved = std::nullopt };
        AgentChatView::Services services {
            .banners = AgentChatBanners::make, .connectSheet = {}, .dictation = nullptr, .ticker = {}
        };
        auto view = std::make_unique<AgentChatView>(std::move(props), std::move(services));
        layOut(*view, 900);
        view->resize(900, 600);
        return view;
    }

    static AgentBanners *bannersOf(const AgentChatView &view) { return qobject_cast<AgentBanners *>(view.banners()); }

    // What the daemon was sent on its one connection.
    [[nodiscard]] QJsonObject sentToDaemon() const
    {
        EXPECT_TRUE(daemon->waitForConnections(1));
        const QList<FakeAgentdConnection> connections = daemon->connections();
        if (connections.isEmpty())
            return {};
        return QJsonDocument::fromJson(connections.last().received.trimmed()).object();
    }

    std::unique_ptr<FakeAgentd> daemon;
    std::unique_ptr<ThisMacModel> thisMac;
};

TEST_F(AgentChatBannersTest, AConfirmedFolderSetsItsNoticeAsideForGood)
{
    liveWith("{}");
    const std::unique_ptr<AgentChatView> view = chat();
    AgentBanners *banners = bannersOf(*view);
    ASSERT_NE(banners, nullptr);
    EXPECT_EQ(banners->notice()->path, u"/home/person/demo"_s);
    ASSERT_TRUE(shownIn(*view, banners->confirmButton()));

    banners->confirmButton()->click();
    EXPECT_TRUE(spinFor([&] { return view->banners() == nullptr; }));

    // The daemon was asked by the grant's id alone, and confirmed it.
    const QJsonObject sent = sentToDaemon();
    EXPECT_EQ(sent.value(u"op"_s), u"folderConfirm"_s);
    EXPECT_EQ(sent.value(u"id"_s), kChatBannersGrant);
    EXPECT_FALSE(sent.contains(u"path"_s));
    EXPECT_EQ(daemon->state().value(u"folders"_s).toArray().first().toObject().value(u"state"_s), u"ok"_s);
    // The platform state was read again, and the dismissal kept in the defaults.
    EXPECT_TRUE(refreshed());
    const QDateTime at = QDateTime::fromString(kChatBannersAt, Qt::ISODate);
    EXPECT_TRUE(model->dismissals().dismissed(kChatBannersAgent).contains(at));
    EXPECT_TRUE(NoticeDismissals::load(*defaults).dismissed(kChatBannersAgent).contains(at));
    EXPECT_EQ(view->bannerRule(), nullptr);
}

TEST_F(AgentChatBannersTest, ARefusedConfirmationShowsWhyAndKeepsTheBanner)
{
    liveWith(R"({"folderConfirm":{"reply":"{\"ok\":false,\"error\":{\"code\":\"folder_not_found\"}}\n"}})");
    const std::unique_ptr<AgentChatView> view = chat();
    AgentBanners *banners = bannersOf(*view);
    ASSERT_NE(banners, nullptr);

    banners->confirmButton()->click();
    EXPECT_TRUE(spinFor([&] { return banners->failure().has_value(); }));

    const QString why = AgentdError(u"folder_not_found"_s).errorDescription();
    EXPECT_EQ(banners->failure(), why);
    EXPECT_EQ(bannersOf(*view), banners);
    EXPECT_TRUE(shownIn(*view, banners->failureText()));
    EXPECT_EQ(banners->failureText()->text(), why);
    EXPECT_FALSE(banners->working());
    EXPECT_TRUE(banners->confirmButton()->isEnabled());
    EXPECT_TRUE(shownIn(*view, banners->dismissButton()));
    EXPECT_TRUE(model->dismissals().dismissed(kChatBannersAgent).isEmpty());
    EXPECT_FALSE(refreshed());
}

TEST_F(AgentChatBannersTest, AConfirmationWaitsBeyondTheOrdinaryTimeLimit)
{
    // The service answers after a second; its ordinary requests are given a third of that.
    liveWith(R"({"folderConfirm":{"delayMs":1000,
        "reply":"{\"ok\":true,\"result\":{\"folder\":{\"id\":\"fld-0123456789ab\",\"state\":\"ok\"}}}\n"}})",
        0.3, 10);
    const std::unique_ptr<AgentChatView> view = chat();
    AgentBanners *banners = bannersOf(*view);
    ASSERT_NE(banners, nullptr);
    QElapsedTimer waited;
    waited.start();

    banners->confirmButton()->click();
    QCoreApplication::processEvents();
    // While the service takes its time.
    EXPECT_TRUE(banners->working());
    EXPECT_EQ(banners->confirmButton()->props().title, u"Confirming…"_s);
    EXPECT_FALSE(banners->confirmButton()->isEnabled());
    EXPECT_TRUE(shownIn(*view, banners->askingText()));
    EXPECT_EQ(banners->askingText()->text(), FolderGrantFlow::askingWords.toString());

    EXPECT_TRUE(spinFor([&] { return view->banners() == nullptr; }));
    EXPECT_GE(waited.elapsed(), 1000);
    EXPECT_TRUE(model->dismissals().dismissed(kChatBannersAgent).size() == 1);
}

} // namespace

namespace {

// The folder banner as a person sees it over the chat: its sentence, the folder and both
// buttons drawn inside its card, the card on a ground of its own, and all of it above the
// conversation's own line, in both looks.
TEST_F(AgentChatBannersTest, RendersAboveTheConversation)
{
    liveWith("{}");
    std::unique_ptr<AgentChatView> owned = chat();
    AgentChatView *view = owned.get();
    view->setFixedSize(900, 320);
    RenderSheet sheet(u"agent-chat-banners"_s);
    sheet.add(u"the chat view with its banners"_s, owned.release());
    sheet.renderChecked();

    AgentBanners *banners = bannersOf(*view);
    ASSERT_NE(banners, nullptr);
    BannerFrame *folder = banners->folderBanner();
    ASSERT_TRUE(shownIn(*view, folder));
    EXPECT_FALSE(shownIn(*view, banners->failureText()));
    EXPECT_FALSE(shownIn(*view, banners->askingText()));
    EXPECT_TRUE(banners->sentenceText()->text().contains(u"moved or deleted"_s));
    EXPECT_EQ(banners->confirmButton()->props().title, u"Confirm folder"_s);
    const QRect card = frameIn(sheet.page(), *folder);
    // The conversation's line, wherever the view keeps it, stands below the banner.
    const QString line = u"This agent can't talk right now."_s;
    const QWidget *below = nullptr;
    for (const QWidget *widget : view->findChildren<QWidget *>()) {
        const auto *label = qobject_cast<const QLabel *>(widget);
        const auto *wrap = qobject_cast<const KitWrapText *>(widget);
        if (widget->isVisibleTo(view) && ((label && label->text() == line) || (wrap && wrap->text() == line)))
            below = widget;
    }
    ASSERT_NE(below, nullptr) << "the conversation's line is not shown";
    EXPECT_GE(frameIn(sheet.page(), *below).top(), card.bottom());

    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        const QImage image = sheet.render(appearance, 1);
        const QColor ground = RenderSheet::groundOf(appearance);
        for (const QWidget *part : std::initializer_list<const QWidget *> { banners->sentenceText(),
                 banners->placeText(), banners->confirmButton(), banners->dismissButton() }) {
            ASSERT_TRUE(shownIn(*view, part));
            const QRect frame = frameIn(sheet.page(), *part);
            EXPECT_TRUE(card.contains(frame)) << part->objectName().toStdString();
            expectInk(image, frame, ground, part->objectName());
        }
        // Inside the card, clear of its words and buttons: the card's own ground.
        const QColor cardGround = image.pixelColor(card.right() - 12, card.bottom() - 8);
        EXPECT_FALSE(sameColor(cardGround, ground, 2)) << cardGround.name().toStdString();
        EXPECT_TRUE(sameColor(image.pixelColor(card.right() - 12, card.top() + 8), cardGround, 2));
    }
}

} // namespace
