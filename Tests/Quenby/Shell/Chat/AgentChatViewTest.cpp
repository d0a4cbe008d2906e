/*
 * Exercises the agent conversation view by building it over a platform model and a conversation
 * store, then reading back its child widgets, their geometry and the props they were given. The
 * fixture plays the host: its banner factory keeps the inputs it is handed and its connect-sheet
 * factory keeps the callbacks, so a test can press what a person would press by calling them. An
 * agent goes into the model first and the view is built over it. Later changes reach the view by
 * listing the agent again, by feeding the store, or by setting new props. Messages sent through
 * seeded stores collect in one list.
 */
#include "Shell/Chat/AgentChatView.h"
#include "Shell/Chat/Reply/EndedReplyBar.h"

#include "Conversation/ConversationModel.h"
#include "Placement/NoticeAction.h"
#include "Placement/NoticeDismissals.h"
#include "Placement/PlatformNotice.h"
#include "Quenby/Shell/ConversationStoreFixture.h"
#include "Shell/Chat/Card/CardPanel.h"
#include "Shell/Chat/ChatFade.h"
#include "Shell/Chat/ConversationThread.h"
#include "Shell/Chat/NotConnectedCard.h"
#include "Shell/Chat/Reply/ReplyBox.h"
#include "Shell/Kit/CornerPanel.h"
#include "Shell/Kit/DashedRule.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/RenderSheet.h"
#include "Agentd/AgentdClient.h"
#include "Agentd/AgentdPeer.h"
#include "Fakes/Agentd/FakeAgentd.h"
#include "Support/JsonText.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {

// Banners as a host would draw them, keeping what the view handed them last.
class RecordedBanners final : public QWidget
{
public:
    // Adding the label to a column already installed on `inner` gives it that parent, and the
    // panel sits in this widget's own layout, so the whole tree goes when the banners do.
    explicit RecordedBanners(QWidget *parent)
        : QWidget(parent)
    {
        m_words = KitText::label(QString(), WorkspaceFont::font(12.5), &WorkspaceTheme::ink);
        m_words->setWordWrap(true);
        auto *inner = new QWidget;
        auto *column = new QVBoxLayout(inner);
        column->setContentsMargins(12, 12, 12, 12);
        column->addWidget(m_words);
        auto *panel = new CornerPanel({ .content = inner }, this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(panel);
    }

    // Keeps a whole copy of the inputs, callbacks included, so a test can read what was handed
    // over and also call `dismiss` or `confirm` from it, as a button in a real banner would.
    void take(const AgentChatView::BannerInputs &given)
    {
        inputs = given;
        ++updates;
        QString words;
        // With no notice left to show, `words` stays empty and the label is cleared, so a reused
        // widget doesn't keep the sentence of a notice that has gone.
        if (const std::optional<PlatformNotice> notice = PlatformLocation::notice(given.agent.notices, given.dismissed))
            words = notice->sentence();
        m_words->setText(words);
    }

    AgentChatView::BannerInputs inputs;
    int updates = 0;

private:
    QLabel *m_words = nullptr;
};

// Owns what the views only point at. Props carry bare pointers to the model and to `thisMac`, and
// the service callbacks capture the fixture, so a view has to be destroyed before it. Views made
// as locals in a test body are.
struct AgentChatViewTest : ConversationStoreFixture
{
    // A member, so that the pin holds from before the first view is built until the test is over.
    const KitMotion::Pin still { false };
    ThisMacModel thisMac;
    // The banners handed back last. They are a child of the view that asked for them and this
    // pointer isn't cleared when they go, so ask `view.banners()` whether banners are still there.
    RecordedBanners *shownBanners = nullptr;
    int bannersMade = 0;
    // One entry for each time a sheet was opened, in order: the runtime it was opened for, and the
    // callback that reports the connection made.
    QList<std::pair<ConnectRuntime, std::function<void()>>> sheets;
    // Holds the close callback of the newest sheet only; opening another replaces it.
    std::function<void()> closeSheet;
    QList<ConversationOutgoing> sent;

    // Must match the folder id in the fake service's starting state in the folder test, or the
    // confirmation there would name a folder the service doesn't hold.
    static inline const QString grant = u"fld-0123456789ab"_s;

    AgentChatViewTest()
    {
        make(storeServices());
    }

    // Replaces the agent under the fixture's one agent id, so calling it again in mid-test is how
    // that agent changes state: listed as terminated and then as running, it gets its reply box
    // back. The returned copy can be altered and put back in the model.
    PlatformAgent listed(PlatformAgentState state, QList<PlatformNotice> notices = {})
    {
        PlatformAgent agent;
        agent.id = agentID();
        agent.name = u"Builder"_s;
        agent.runtimeType = u"claude-code"_s;
        agent.state = state;
        agent.notices = std::move(notices);
        agent.updatedAt = clock->now().addSecs(-3600);
        model->replace(agent);
        return agent;
    }

    // Dismissals are kept by time, so a notice built afresh with the same `at` stands for the one
    // already listed, and one with no time can't be set aside.
    static PlatformNotice notice(std::optional<QDateTime> at, QString code = u"folder_missing_paused"_s)
    {
        return { std::move(code), u"/home/sam/site"_s, std::nullopt, std::move(at) };
    }

    // A seeded store for the agent holding `lines`, whose sends are recorded.
    std::shared_ptr<ConversationStore> seededStore(const QList<QByteArray> &lines = {})
    {
        auto seeded = ConversationStore::seeded(ConversationStore::platformSource(agentID(), *model), lines);
        // The hook captures the fixture, so two seeded stores in one test add to the same list.
        seeded->setSentHook([this](const ConversationOutgoing &message) { sent.append(message); });
        return seeded;
    }

    // Neither factory acts by itself. They record what the view asked for, and the test decides
    // when a banner is dismissed, a connection is made or a sheet is closed.
    AgentChatView::Services viewServices()
    {
        return { .banners =
                     [this](const AgentChatView::BannerInputs &inputs, QWidget *reuse, QWidget *parent) {
                         // The cast relies on `reuse` being a widget this same factory returned
                         // earlier. Null means the view has none to offer, and a new one is made
                         // under `parent`.
                         auto *banners = static_cast<RecordedBanners *>(reuse);
                         if (!banners) {
                             banners = new RecordedBanners(parent);
                             ++bannersMade;
                         }
                         // Runs for new and reused banners alike; without it a reused widget would
                         // go on showing the inputs of the time before.
                         banners->take(inputs);
                         shownBanners = banners;
                         return banners;
                     },
            .connectSheet =
                [this](ConnectRuntime runtime, std::function<void()> connected, std::function<void()> close,
                    QWidget *parent) {
                    // Keeps the callback without running it, so a test can look at the open sheet
                    // before it reports the connection made.
                    sheets.append({ runtime, std::move(connected) });
                    closeSheet = std::move(close);
                    return new QWidget(parent);
                },
            .dictation = nullptr,
            .ticker = {} };
    }

    // Props for a full page. The default inset of 40 stands for a host's header, and the layout
    // tests count from it: banners start at 40 + 12 = 52.
    AgentChatView::Props pageProps(std::shared_ptr<ConversationStore> chat, double topInset = 40)
    {
        return { .id = agentID(),
            .model = model.get(),
            .style = ConversationStyle::page(),
            .store = std::move(chat),
            .thisMac = &thisMac,
            .failure = std::nullopt,
            .card = std::nullopt,
            .waiting = 0,
            .topInset = topInset,
            .now = clock->now(),
            .lastSaved = std::nullopt };
    }

    // Page props turned into a card's, with no header inset. Both the card and the style have to
    // be set: a card left with the page's style draws the page layout, as the end of the card test
    // shows.
    AgentChatView::Props cardProps(
        std::shared_ptr<ConversationStore> chat, BoardCardBody body = { BoardCardBody::Chat {} })
    {
        AgentChatView::Props props = pageProps(std::move(chat), 0);
        BoardCardState state;
        state.kind = BoardCardState::Kind::running;
        state.chip = BoardCardState::Chip::running;
        state.word = u"Running"_s;
        props.card = AgentChatView::Card { state, std::move(body), [](BoardCardState::Action) {} };
        props.style = ConversationStyle::card(1);
        return props;
    }

    // Builds the line that tells a store its conversation's state, by default
    // {"type":"state","state":{"turn":"idle"}}. The turn is pasted in without escaping, so it has
    // to be a plain word with no quotes or backslashes.
    static QByteArray heardState(const QString &turn = u"idle"_s)
    {
        return R"({"type":"state","state":{"turn":")" + turn.toUtf8() + R"("}})";
    }
};

} // namespace

// Checks the wording of each case through the static function, which needs no view, then takes one
// state through a built view to check where the sentence sits.
TEST_F(AgentChatViewTest, AnAgentThatCannotTalkShowsWhy)
{
    // A case with no state stands for an agent that isn't listed at all: the loop leaves the
    // optional empty and passes that on.
    const struct
    {
        const char *name;
        std::optional<PlatformAgentState> state;
        const char *sentence;
    } cases[] = {
        { "not listed", std::nullopt, "This agent isn't on this account any more." },
        { "created", PlatformAgentState::created, "This agent hasn't been started yet. Start it to talk to it." },
        { "starting", PlatformAgentState::starting,
            "Its machine is being set up. The conversation opens when it's ready." },
        { "archived", PlatformAgentState::archived,
            "This agent was archived after a long time asleep. Restore it to continue: its project files and "
            "conversation come back on a new machine, and installed packages and caches are rebuilt." },
        { "moving", PlatformAgentState::moving, "This agent is moving. The conversation comes back when it arrives." },
        { "failed", PlatformAgentState::failed,
            "This agent stopped because of a problem. Start it again to continue." },
        { "terminated", PlatformAgentState::terminated,
            "This agent has been ended. Launch a new one from its profile." },
        { "waiting for another agent", PlatformAgentState::waitingAgent, "This agent can't talk right now." },
        { "a state this copy does not know", PlatformAgentState::fromRaw(u"hibernating"_s),
            "This agent can't talk right now." },
    };
    for (const auto &c : cases) {
        // The expectation below doesn't stop the loop, so this name tells which of the cases
        // failed.
        SCOPED_TRACE(c.name);
        std::optional<PlatformAgent> agent;
        if (c.state) {
            agent = PlatformAgent {};
            agent->id = agentID();
            agent->state = *c.state;
        }
        EXPECT_EQ(AgentChatView::sentence(agent), QString::fromUtf8(c.sentence));
    }

    // On the page, with the host's failure under it in coral ink, and no conversation.
    listed(PlatformAgentState::failed);
    // The store is given no state line. In the two tests after this one, such a line is what
    // brings in the thread.
    AgentChatView::Props props = pageProps(seededStore());
    props.failure = u"Couldn't start it: out of credits."_s;
    AgentChatView view(props, viewServices());
    layOut(view, 900);
    view.resize(900, 600);
    ASSERT_NE(view.sentenceLabel(), nullptr);
    EXPECT_EQ(view.sentenceLabel()->text(), u"This agent stopped because of a problem. Start it again to continue."_s);
    // A QLabel left to itself guesses the format, and words that look like markup would be drawn
    // as markup.
    EXPECT_EQ(view.sentenceLabel()->textFormat(), Qt::PlainText);
    ASSERT_NE(view.failureLabel(), nullptr);
    EXPECT_EQ(view.failureLabel()->text(), u"Couldn't start it: out of credits."_s);
    EXPECT_EQ(view.thread(), nullptr);
    EXPECT_EQ(view.replyBox(), nullptr);
    // At most 460 wide, centred, below the host's header.
    const QRect sentence = frameIn(view, *view.sentenceLabel());
    EXPECT_LE(sentence.width(), 460);
    // One pixel of slack, because QRect rounds its centre: a label 460 wide at left 220 ends at
    // 679, and its centre comes out as 449.
    EXPECT_NEAR(sentence.center().x(), 450, 1);
    EXPECT_GT(sentence.top(), 40);
    EXPECT_LT(frameIn(view, *view.sentenceLabel()).bottom(), frameIn(view, *view.failureLabel()).top());
}

TEST_F(AgentChatViewTest, AnAgentWaitingOnAnotherTalksOnceItsConversationSpeaks)
{
    listed(PlatformAgentState::waitingAgent);
    const std::shared_ptr<ConversationStore> chat = seededStore();
    AgentChatView view(pageProps(chat), viewServices());
    layOut(view, 900);
    ASSERT_NE(view.sentenceLabel(), nullptr);
    EXPECT_EQ(view.sentenceLabel()->text(), u"This agent can't talk right now."_s);
    EXPECT_EQ(view.thread(), nullptr);

    // The state line alone changes the page: the agent is still listed as waiting, and no new
    // props are set. The view answers within the call, so no events are run before the checks.
    chat->inject(heardState());
    ASSERT_NE(view.thread(), nullptr);
    EXPECT_EQ(view.sentenceLabel(), nullptr);
    ASSERT_NE(view.replyBox(), nullptr);
    // The card test feeds the same idle turn and finds a running box, so the turn by itself
    // doesn't decide this.
    EXPECT_FALSE(view.replyBox()->props().running);
}

TEST_F(AgentChatViewTest, AnEndedAgentsConversationEndsInItsEndedBarNotAReplyBox)
{
    listed(PlatformAgentState::terminated);
    const std::shared_ptr<ConversationStore> chat = seededStore();
    // Fed before the view is built, so the page opens on the conversation and not on the sentence
    // the first test lists for a terminated agent.
    chat->inject(heardState());
    QList<bool> starts;
    AgentChatView::Props props = pageProps(chat);
    // The argument tells the two ways of starting apart: false for where the agent was, true for
    // the cloud.
    props.startEnded = [&starts](bool cloud) { starts.append(cloud); };
    AgentChatView view(props, viewServices());
    // Lets the view count as shown, which `isVisible` on its buttons depends on, without putting a
    // window on the desktop.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(1200, 800);
    view.show();
    // Runs the layout requests still queued, so the geometry read below is settled.
    QApplication::processEvents();

    // The conversation stays to read; no field takes words that would go nowhere, and no hint
    // says the agent is running anywhere.
    ASSERT_NE(view.thread(), nullptr);
    EXPECT_EQ(view.replyBox(), nullptr);
    EndedReplyBar *bar = view.endedBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->lead()->text().startsWith(u"Ended"_s)) << bar->lead()->text().toStdString();
    const QString words = bar->words()->text();
    EXPECT_TRUE(words.startsWith(u"Its files are kept"_s)) << words.toStdString();
    EXPECT_FALSE(words.contains(u"running"_s));
    // Where the box was: at the foot, inside its width, the thread keeping its last row above.
    EXPECT_LT(bar->geometry().bottom(), 800);
    EXPECT_GT(bar->geometry().top(), 600);
    EXPECT_LE(bar->width(), 760);
    EXPECT_EQ(view.thread()->props().bottomInset, view.replyHeight());
    // The reserved height reaches from the bar's top to the foot of the view. With the bar's top
    // at 700, for instance, at least 100 must be kept, or the last row would slide under the bar.
    EXPECT_GE(view.replyHeight(), 800 - bar->geometry().top());

    // Start starts it where it was; only a refusal that offers the cloud adds that way.
    ASSERT_NE(bar->startButton(), nullptr);
    EXPECT_TRUE(bar->startButton()->isVisible());
    EXPECT_EQ(bar->startButton()->props().title, u"Start"_s);
    EXPECT_FALSE(bar->cloudButton()->isVisible());
    bar->startButton()->props().action();
    EXPECT_EQ(starts, QList<bool> { false });
    // Starts from the view's own props so that the `startEnded` hook stays in place; the cloud
    // button below still has to reach `starts`.
    props = view.props();
    props.offersCloudStart = true;
    props.failure = u"Studio isn\u2019t available. Start it in the cloud instead?"_s;
    view.setProps(props);
    // `bar` was fetched before the new props were set, so this also relies on the view updating
    // its ended bar in place. A view that built a new bar would leave the pointer dangling.
    ASSERT_TRUE(bar->cloudButton()->isVisible());
    EXPECT_EQ(bar->cloudButton()->props().title, u"Start in the cloud"_s);
    bar->cloudButton()->props().action();
    // The inner parentheses are needed: braces don't shield a comma from the preprocessor, and the
    // macro would see three arguments.
    EXPECT_EQ(starts, (QList<bool> { false, true }));
    ASSERT_NE(view.failureLabel(), nullptr);
    EXPECT_LT(view.failureLabel()->geometry().bottom(), bar->geometry().top());
    // While a start runs the buttons wait.
    props.startingEnded = true;
    view.setProps(props);
    EXPECT_FALSE(bar->startButton()->isEnabled());

    // Started again, the reply box is back.
    listed(PlatformAgentState::running);
    EXPECT_NE(view.replyBox(), nullptr);
    EXPECT_EQ(view.endedBar(), nullptr);
}

TEST_F(AgentChatViewTest, BannersSitOverADashedRuleAndTakeTheTopInset)
{
    // Kept in a variable because the dismissal further down has to name this exact time.
    const QDateTime at = clock->now().addSecs(-600);
    listed(PlatformAgentState::running, { notice(at) });
    AgentChatView view(pageProps(seededStore(), 40), viewServices());
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(900, 700);
    view.show();
    EXPECT_TRUE(view.showsBanners());
    ASSERT_NE(view.banners(), nullptr);
    ASSERT_NE(view.bannerRule(), nullptr);
    ASSERT_NE(view.thread(), nullptr);
    const QRect banners = view.banners()->geometry();
    EXPECT_EQ(banners.left(), 28);
    EXPECT_EQ(banners.width(), 900 - 56);
    EXPECT_EQ(banners.top(), 40 + 12);
    // QRect's `bottom` is the last row inside the rectangle, so the first row below is one more.
    // Banners from 52 with a height of 50 end at 101, and the rule starts at 101 + 1 + 12 = 114.
    EXPECT_EQ(view.bannerRule()->geometry().top(), banners.bottom() + 1 + 12);
    EXPECT_EQ(view.bannerRule()->geometry().width(), 900);
    EXPECT_EQ(view.thread()->geometry().top(), view.bannerRule()->geometry().bottom() + 1);
    // The banners took the host's header: the thread has no top inset and no top fade.
    EXPECT_EQ(view.thread()->props().topInset, 0);
    EXPECT_EQ(view.topFadeLayer(), nullptr);
    // What the banners were handed.
    ASSERT_NE(shownBanners, nullptr);
    EXPECT_EQ(shownBanners->inputs.agent.id, agentID());
    EXPECT_TRUE(shownBanners->inputs.dismissed.isEmpty());

    // Set aside, the banners and the rule go; the thread takes the host's inset and fade.
    shownBanners->inputs.dismiss(notice(at));
    // The dismissal goes through the model and comes back to the view within the call; the test
    // sets no props and runs no events.
    EXPECT_FALSE(view.showsBanners());
    EXPECT_EQ(view.banners(), nullptr);
    EXPECT_EQ(view.bannerRule(), nullptr);
    EXPECT_EQ(view.thread()->props().topInset, 40);
    ASSERT_NE(view.topFadeLayer(), nullptr);
    EXPECT_EQ(view.topFadeLayer()->geometry(), QRect(0, 0, 900, 40 + 26));
    // The layer lies over the top of the thread and would otherwise take the clicks meant for the
    // rows beneath it.
    EXPECT_TRUE(view.topFadeLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The header's whole inset is its own ground: nothing scrolled under it shows through its
    // lines; the conversation fades in only below it.
    QImage wash(view.topFadeLayer()->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds whatever was in memory, so it is cleared first; the alpha read below then
    // comes from the layer alone.
    wash.fill(Qt::transparent);
    // Empty flags on purpose. The defaults also draw the window background, which could make every
    // pixel opaque and hide the fade being measured.
    view.topFadeLayer()->render(&wash, QPoint(), QRegion(), QWidget::RenderFlags());
    // The first, middle and last rows of the 40-point inset; row 40 is where the fade begins.
    for (const int y : { 0, 20, 39 }) {
        SCOPED_TRACE(y);
        EXPECT_EQ(qAlpha(wash.pixel(450, y)), 255);
    }
    // Row 60 is 20 into the 26 points of fade, where the ground must already be letting the
    // conversation through.
    EXPECT_LT(qAlpha(wash.pixel(450, 40 + 20)), 200);

    // A computer nearly out of disk shows banners too; a notice without a time does not.
    PlatformAgent onDisk = listed(PlatformAgentState::running, { notice(std::nullopt) });
    EXPECT_FALSE(AgentChatView::hasBanners(onDisk, {}, {}));
    // The placement names the device by id, which ties the low disk to this agent. The notice
    // without a time is still there, so switching `diskLow` off again shows that the disk alone
    // brought the banners.
    onDisk.placement = PlatformPlacement::local(u"dev-1"_s);
    PlatformDevice device;
    device.id = u"dev-1"_s;
    device.name = u"Studio"_s;
    device.diskLow = true;
    EXPECT_TRUE(AgentChatView::hasBanners(onDisk, { device }, {}));
    device.diskLow = false;
    EXPECT_FALSE(AgentChatView::hasBanners(onDisk, { device }, {}));
}

TEST_F(AgentChatViewTest, ADismissalReachesTheModelAndTheStoredValue)
{
    // A fixed time, so the stored seconds can be written out as numbers: the second notice comes
    // to 1'760'000'060.
    const QDateTime first = QDateTime::fromSecsSinceEpoch(1'760'000'000, QTimeZone::utc());
    const QDateTime second = first.addSecs(60);
    listed(PlatformAgentState::running, { notice(first), notice(second) });
    AgentChatView view(pageProps(seededStore()), viewServices());
    layOut(view, 900);
    ASSERT_NE(shownBanners, nullptr);

    // The newest goes first; the older one shows next.
    shownBanners->inputs.dismiss(notice(second));
    EXPECT_EQ(model->dismissals().dismissed(agentID()), QSet<QDateTime> { second });
    // Read back from the defaults and not from the model, so this proves the dismissal was saved
    // as well as remembered.
    EXPECT_EQ(NoticeDismissals::load(*defaults).times.value(agentID()), QList<double> { 1'760'000'060.0 });
    ASSERT_NE(view.banners(), nullptr);
    EXPECT_EQ(shownBanners->inputs.dismissed, QSet<QDateTime> { second });

    // The same time twice is stored once; a notice without a time cannot be set aside.
    view.dismiss(notice(second));
    view.dismiss(notice(std::nullopt));
    view.dismiss(notice(first));
    // Four dismissals leave two values: the repeated time adds nothing and the missing time is
    // ignored. The list is in time order, although the later notice was dismissed first.
    EXPECT_EQ(
        NoticeDismissals::load(*defaults).times.value(agentID()), (QList<double> { 1'760'000'000.0, 1'760'000'060.0 }));
    EXPECT_EQ(view.banners(), nullptr);

    // Without defaults the model alone keeps it.
    auto unsaved = std::make_unique<PlatformModel>();
    PlatformAgent agent = listed(PlatformAgentState::running, { notice(first) });
    unsaved->replace(agent);
    AgentChatView::Props props = pageProps(seededStore());
    // The view gets a bare pointer. `unsaved` is declared before `bare`, so it is destroyed after
    // it.
    props.model = unsaved.get();
    AgentChatView bare(props, viewServices());
    bare.dismiss(notice(first));
    EXPECT_EQ(unsaved->dismissals().dismissed(agentID()), QSet<QDateTime> { first });
}

// Follows one confirmation all the way round: from the banners' callback through this computer's
// model to a service on a socket, and back into the inputs the banners are handed next.
TEST_F(AgentChatViewTest, UseThisFolderHandsTheGrantIdToThisComputersModel)
{
    // The fake keeps state between requests and starts with the folder as replaced. The grant
    // given to the model below has the same id, path and state, so both sides agree before the
    // confirmation.
    FakeAgentd service(jsonObject(R"({"mode":"stateful","state":{
        "folders":[{"id":"fld-0123456789ab","name":"site","path":"/home/sam/site","state":"replaced"}]}})"));
    ASSERT_TRUE(service.start());
    ThisMacModel::Services here;
    // Made only after the service has started, from its socket path, with a peer rule built from
    // the fake's own program because that is what answers here.
    here.client
        = AgentdClient(service.socketPath(), 10, 10, false, AgentdPeer::Rule::requirement(FakeAgentd::program()));
    ThisMacModel live(std::move(here));
    FolderGrant shown;
    shown.id = grant;
    shown.path = u"/home/sam/site"_s;
    shown.state = FolderGrant::State(u"replaced"_s);
    live.setGrants({ shown });
    listed(PlatformAgentState::running, { notice(clock->now()) });
    AgentChatView::Props props = pageProps(seededStore());
    props.thisMac = &live;
    AgentChatView view(props, viewServices());
    layOut(view, 900);
    ASSERT_NE(shownBanners, nullptr);
    EXPECT_EQ(shownBanners->inputs.grants.size(), 1);
    // The task's answer is a failure message, so an empty optional means the folder was confirmed.
    const std::optional<QString> answered = runTask(shownBanners->inputs.confirm(grant));
    EXPECT_EQ(answered, std::nullopt);
    ASSERT_TRUE(service.waitForConnections(1));
    EXPECT_EQ(service.connections().first().op, u"folderConfirm"_s);
    // The model holds the confirmed grant, and the banners were drawn again with it.
    EXPECT_EQ(live.grants().first().state, FolderGrant::State(u"ok"_s));
    EXPECT_EQ(shownBanners->inputs.grants.first().state, FolderGrant::State(u"ok"_s));

    // An id the service doesn't hold. The refusal comes back as words for the banner to show, and
    // the model keeps the same words as its own failure.
    const std::optional<QString> failed = runTask(shownBanners->inputs.confirm(u"fld-00000000ffff"_s));
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->isEmpty());
    EXPECT_EQ(live.failure(), failed);
}

TEST_F(AgentChatViewTest, TheThreadKeepsItsLastRowAboveTheMeasuredReplyBox)
{
    listed(PlatformAgentState::running);
    AgentChatView view(pageProps(seededStore()), viewServices());
    // Not yet measured.
    ASSERT_NE(view.thread(), nullptr);
    // Until a layout has measured the box, 96 stands in for its height, and the thread's inset
    // uses the same figure so the two agree from the start.
    EXPECT_EQ(view.replyHeight(), 96);
    EXPECT_EQ(view.thread()->props().bottomInset, 96);

    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(1200, 800);
    view.show();
    QApplication::processEvents();
    ReplyBox *box = view.replyBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(view.replyHeight(), box->height());
    EXPECT_EQ(view.thread()->props().bottomInset, box->height());
    // At the bottom, centred, no wider than the style allows.
    EXPECT_EQ(box->geometry().bottom(), 799);
    // The view is 1200 wide, so the cap of 760 decides, and centring leaves (1200 - 760) / 2 = 220
    // on each side.
    EXPECT_EQ(box->width(), 760);
    EXPECT_EQ(box->geometry().left(), (1200 - 760) / 2);
    // The bottom fade reaches 30 points above the box, and takes no clicks.
    ASSERT_NE(view.bottomFadeLayer(), nullptr);
    EXPECT_EQ(view.bottomFadeLayer()->geometry().top(), box->geometry().top() - 30);
    EXPECT_TRUE(view.bottomFadeLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // A style with no widest width still keeps the box to 760; a narrower limit holds.
    AgentChatView::Props props = view.props();
    // The box takes the smallest of 760, the style's width where it has one, and the view's width.
    // The steps below give 760 with no style width, 600 with 600, and 500 once the view is only
    // 500 wide.
    props.style.maxWidth = std::nullopt;
    view.setProps(props);
    EXPECT_EQ(view.replyBox()->width(), 760);
    props.style.maxWidth = 600;
    view.setProps(props);
    EXPECT_EQ(view.replyBox()->width(), 600);
    // A window narrower than that gives the box all of its width.
    view.resize(500, 800);
    EXPECT_EQ(view.replyBox()->width(), 500);
}

TEST_F(AgentChatViewTest, TryAgainSendsTheLastPromptAndNothingWithoutOne)
{
    listed(PlatformAgentState::running);
    const std::shared_ptr<ConversationStore> quiet = seededStore({ heardState() });
    AgentChatView view(pageProps(quiet), viewServices());
    view.connectActions().tryAgain();
    // Gives a queued send the chance to run; without it an empty list could just mean "not yet".
    QApplication::processEvents();
    EXPECT_TRUE(sent.isEmpty());

    const std::shared_ptr<ConversationStore> asked
        = seededStore({ heardState(), R"({"type":"event","event":{"n":1,"kind":"user","text":"Deploy the site"}})" });
    // Puts another store under the same view. The actions are fetched again afterwards, and the
    // prompt must come from the new store.
    view.setProps(pageProps(asked));
    view.connectActions().tryAgain();
    // The message may reach the hook after the call returns, so the test waits for it. Asserting
    // also keeps `first()` below from running on an empty list.
    ASSERT_TRUE(spinFor([this] { return !sent.isEmpty(); }));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(), ConversationOutgoing::prompt(u"Deploy the site"_s));
}

TEST_F(AgentChatViewTest, TheConnectSheetReconnectsOnlyAStoreWithALink)
{
    withAgent();
    ConversationStore &live = connected();
    ASSERT_TRUE(live.hasLink());
    // Taken before the sheet is used, so a reconnection shows as a higher count; being connected
    // proves nothing, as the store already is.
    const int before = conversation.connections();

    AgentChatView view(pageProps(store), viewServices());
    layOut(view, 900);
    // The thread's rows get the hooks, with the agent's runtime.
    ASSERT_NE(view.thread(), nullptr);
    ASSERT_TRUE(view.thread()->props().connectActions.has_value());
    // Calls the hook the thread's rows are given, so the path from a row to the sheet is covered,
    // not just the view's own setter.
    view.thread()->props().connectActions->connect(ConnectRuntime::codex);
    EXPECT_EQ(view.connecting()->value(), ConnectRuntime::codex);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets.first().first.value(), ConnectRuntime::codex);
    ASSERT_NE(view.connectSheet(), nullptr);
    EXPECT_EQ(view.connectSheet()->geometry(), view.rect());

    sheets.first().second();
    // Both parts are needed. The count alone could rise while the new link is still opening, and
    // `connected` alone could still be describing the old one.
    ASSERT_TRUE(spinFor([&] { return conversation.connections() > before && live.connected(); }));

    // Closing the sheet clears the runtime.
    closeSheet();
    EXPECT_FALSE(view.connecting().has_value());
    EXPECT_EQ(view.connectSheet(), nullptr);

    // A seeded store has no link: connecting leaves it alone.
    const std::shared_ptr<ConversationStore> sample = seededStore({ heardState() });
    view.setProps(pageProps(sample));
    view.setConnecting(ConnectRuntime::claude);
    // Asserted before `last()`, which would otherwise pick the first sheet's callback and
    // reconnect the live store.
    ASSERT_EQ(sheets.size(), 2);
    sheets.last().second();
    EXPECT_FALSE(sample->hasLink());
}

TEST_F(AgentChatViewTest, AnUnknownRuntimeOffersNoConnectButton)
{
    // `listed` gives the agent a runtime the view knows, so the copy is changed and put back under
    // the same id before the view is built.
    PlatformAgent odd = listed(PlatformAgentState::running);
    odd.runtimeType = u"aider"_s;
    model->replace(odd);
    AgentChatView view(pageProps(seededStore()), viewServices());
    EXPECT_EQ(view.connectActions().runtime, std::nullopt);
    // Neither the row nor the view's actions name a runtime here, so the card has none to connect
    // and offers only to try again.
    NotConnectedCard card({ .runtime = NotConnectedCard::runtime(std::nullopt, view.connectActions()),
        .style = ConversationStyle::page(),
        .actions = view.connectActions() });
    layOut(card, 500);
    EXPECT_FALSE(shownIn(card, card.connectButton()));
    EXPECT_TRUE(shownIn(card, card.tryAgainButton()));

    // An unlisted agent: its sentence, no runtime and no banners.
    AgentChatView::Props gone = pageProps(seededStore());
    // An id the model doesn't hold. New props alone move the view from a listed agent to a missing
    // one.
    gone.id = u"agt-00000000dead"_s;
    view.setProps(gone);
    EXPECT_FALSE(view.connectActions().runtime.has_value());
    EXPECT_FALSE(view.showsBanners());
    ASSERT_NE(view.sentenceLabel(), nullptr);
    EXPECT_EQ(view.sentenceLabel()->text(), u"This agent isn't on this account any more."_s);
}

TEST_F(AgentChatViewTest, OnACardThePanelSitsOverTheReplyBoxUnlessItAsks)
{
    listed(PlatformAgentState::running);
    const std::shared_ptr<ConversationStore> chat = seededStore({ heardState() });
    AgentChatView view(cardProps(chat), viewServices());
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(320, 260);
    view.show();
    EXPECT_FALSE(view.pageLayout());
    ASSERT_NE(view.cardPanel(), nullptr);
    ASSERT_NE(view.replyBox(), nullptr);
    EXPECT_TRUE(view.replyBox()->props().running);
    EXPECT_EQ(view.replyBox()->form(), ReplyBox::Layout::card);
    EXPECT_EQ(view.thread(), nullptr);
    EXPECT_EQ(view.banners(), nullptr);
    const QRect panel = view.cardPanel()->geometry();
    EXPECT_EQ(panel.left(), 8);
    EXPECT_EQ(panel.top(), 2);
    // A margin of 8 on each side leaves 304 of the card's 320.
    EXPECT_EQ(panel.width(), 320 - 16);
    EXPECT_EQ(view.replyBox()->geometry().top() - (panel.bottom() + 1), 4);
    EXPECT_EQ(view.replyBox()->geometry().bottom(), 259);

    // An approval waits: the box steps aside and the panel keeps 8 points below.
    ConversationModel asking = chat->model();
    // Works on a copy of the store's model so the rest of it stays as heard. `state` is an
    // optional, and it is filled only because the store was seeded with a state line.
    asking.state->approval = ConversationApproval { u"ap-1"_s, u"Run the tests?"_s, std::nullopt, {} };
    chat->setModel(asking);
    EXPECT_TRUE(view.asking());
    EXPECT_EQ(view.replyBox(), nullptr);
    // The card's last row is 259, so keeping 8 free puts the panel's last row at 251.
    EXPECT_EQ(view.cardPanel()->geometry().bottom(), 259 - 8);
    EXPECT_EQ(view.cardPanel()->body(), CardPanel::Body::approval);

    // An incoming body: no approval is the panel's, the box is back.
    AgentChatView::Props incoming = cardProps(chat, { BoardCardBody::Incoming { u"From the Research board."_s } });
    view.setProps(incoming);
    // The approval is still in the store. It is the incoming body that stops the panel from
    // asking, and that brings the reply box back.
    EXPECT_FALSE(view.asking());
    EXPECT_EQ(view.cardPanel()->props().recorded, std::nullopt);
    ASSERT_NE(view.replyBox(), nullptr);
    EXPECT_EQ(view.replyBox()->geometry().top() - (view.cardPanel()->geometry().bottom() + 1), 4);

    // A card with the page's style draws the page layout.
    AgentChatView::Props footer = cardProps(chat);
    footer.style = ConversationStyle::page();
    view.setProps(footer);
    EXPECT_TRUE(view.pageLayout());
    EXPECT_EQ(view.cardPanel(), nullptr);
    EXPECT_NE(view.thread(), nullptr);
}

TEST_F(AgentChatViewTest, RendersForPeopleToLookAt)
{
    listed(PlatformAgentState::running, { notice(clock->now().addSecs(-300)) });
    const std::shared_ptr<ConversationStore> chat = seededStore({ heardState(),
        R"({"type":"event","event":{"n":1,"kind":"user","text":"Check the links on the release page"}})",
        R"({"type":"event","event":{"n":2,"kind":"message","text":"Every link on the release page answers. Two point at old anchors; I fixed both."}})" });

    // A second agent under its own id, so the model holds a running and a failed one together and
    // the sheet can show both.
    PlatformAgent failed;
    failed.id = u"agt-0000000000f1"_s;
    failed.name = u"Scout"_s;
    failed.state = PlatformAgentState::failed;
    model->replace(failed);

    for (const bool narrow : { false, true }) {
        const int width = narrow ? 420 : 900;
        RenderSheet sheet(narrow ? u"agent-chat-narrow"_s : u"agent-chat-wide"_s);
        auto *page = new AgentChatView(pageProps(chat, 0), viewServices());
        page->setFixedSize(width, 460);
        sheet.add(u"page with banners"_s, page);

        AgentChatView::Props stopped = pageProps(seededStore(), 0);
        // The props are built for the fixture's agent, so the id has to be turned to the failed
        // one, or this page would show the running agent.
        stopped.id = failed.id;
        stopped.failure = u"Couldn't start it: this account is out of credits."_s;
        auto *sentence = new AgentChatView(stopped, viewServices());
        sentence->setFixedSize(width, 220);
        sheet.add(u"state sentence"_s, sentence);

        auto *card = new AgentChatView(cardProps(chat), viewServices());
        // The same size on both sheets: only the two pages follow the sheet's width.
        card->setFixedSize(320, 240);
        sheet.add(u"card"_s, card);
        sheet.renderChecked();
        // The stopped agent's sentence is what its page says, at either width.
        EXPECT_TRUE(showsText(sheet.page(), u"Couldn't start it: this account is out of credits."_s));
        EXPECT_TRUE(showsText(sheet.page(), u"Every link on the release page answers."_s));
    }
}
