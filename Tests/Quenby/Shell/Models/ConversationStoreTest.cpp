#include "Shell/Models/ConversationStore.h"

#include "Conversation/ConversationOffline.h"
#include "Shell/Models/ConversationStream.h"

#include "Quenby/Shell/ConversationStoreFixture.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace quenby::test {
namespace {

QJsonObject event(const QString &kind, const QString &text)
{
    return { { u"kind"_s, kind }, { u"text"_s, text } };
}

QJsonObject delta(const QString &text)
{
    return { { u"type"_s, u"delta"_s }, { u"kind"_s, u"message"_s }, { u"text"_s, text } };
}

// The types of what the fake received after the greetings, in order.
QStringList types(const QList<QJsonObject> &received)
{
    QStringList list;
    for (const QJsonObject &message : received)
        list.append(message.value(u"type"_s).toString());
    return list;
}

class ConversationStoreTest : public ConversationStoreFixture
{
};

// The source's transports as they are made, each held only by the link that uses it: one
// that has expired belongs to a link whose coroutines have all ended.
QCoro::Task<std::shared_ptr<ConversationTransport>> recordTransport(
    ConversationSource::Connect connect, std::shared_ptr<QList<std::weak_ptr<ConversationTransport>>> made)
{
    std::shared_ptr<ConversationTransport> transport = co_await connect();
    made->append(transport);
    co_return transport;
}

TEST_F(ConversationStoreTest, LinesWithinATenthOfASecondGiveOneDrawAndDeltasChangeOnlyTheStream)
{
    withAgent();
    conversation.addEvent(u"Hello"_s);
    ConversationStore &chat = connected();
    // The greeting's state line drew at once; its event, right after, waits for the pace.
    sleeps.advance(100ms);
    ASSERT_TRUE(spinFor([&chat] { return chat.model().items.size() == 1; }));
    QSignalSpy draws(&chat, &ConversationStore::modelChanged);
    QSignalSpy streamed(&chat.stream(), &ConversationStream::textChanged);

    for (const QString &text : { u"one"_s, u"two"_s, u"three"_s })
        conversation.pushEvent(event(u"message"_s, text));
    // The streamed delta comes after the three, so once it shows they have all arrived.
    conversation.push(delta(u"Writing"_s));
    ASSERT_TRUE(spinFor([&chat] { return chat.stream().text() == u"Writing"_s; }));
    EXPECT_EQ(draws.count(), 0);
    EXPECT_EQ(chat.model().items.size(), 1);
    sleeps.advance(99ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(draws.count(), 0);
    sleeps.advance(1ms);
    ASSERT_TRUE(spinFor([&draws] { return draws.count() == 1; }));
    EXPECT_EQ(chat.model().items.size(), 4);
    EXPECT_EQ(chat.model().streaming, u"Writing"_s);

    // A streamed delta shows at once in the stream and leaves the model alone.
    const ConversationModel drawn = chat.model();
    conversation.push(delta(u" more"_s));
    ASSERT_TRUE(spinFor([&chat] { return chat.stream().text() == u"Writing more"_s; }));
    EXPECT_EQ(streamed.count(), 2);
    EXPECT_EQ(draws.count(), 1);
    EXPECT_EQ(chat.model(), drawn);

    // A line 0.1 s or more after the last draw draws at once, and takes the streamed text in.
    sleeps.advance(150ms);
    conversation.pushEvent(event(u"thought"_s, u"hm"_s));
    ASSERT_TRUE(spinFor([&draws] { return draws.count() == 2; }));
    EXPECT_EQ(chat.model().streaming, u"Writing more"_s);
    EXPECT_EQ(chat.model().items.size(), 5);
    EXPECT_EQ(sleeps.sleeping(), 0);
}

TEST_F(ConversationStoreTest, TheFakeRecordsEveryKindOfMessageTheStoreSends)
{
    withAgent();
    ConversationStore &chat = connected();
    const struct
    {
        ConversationOutgoing message;
        QJsonObject line;
    } cases[] = {
        { ConversationOutgoing::prompt(u"Run it"_s), { { u"type"_s, u"prompt"_s }, { u"text"_s, u"Run it"_s } } },
        { ConversationOutgoing::steer(u"Also this"_s), { { u"type"_s, u"steer"_s }, { u"text"_s, u"Also this"_s } } },
        { ConversationOutgoing::answer(u"apv-1"_s, u"allow"_s),
            { { u"type"_s, u"answer"_s }, { u"approval"_s, u"apv-1"_s }, { u"option"_s, u"allow"_s } } },
        { ConversationOutgoing::hold(u"chat"_s), { { u"type"_s, u"hold"_s }, { u"to"_s, u"chat"_s } } },
        { ConversationOutgoing::cancel(), { { u"type"_s, u"cancel"_s } } },
    };
    for (const auto &item : cases)
        runTask(chat.send(item.message));
    ASSERT_TRUE(spinFor([this] { return conversation.received().size() == 5; }));
    for (qsizetype i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(conversation.received().at(i), cases[i].line);
    }
    // Only prompts and steers count.
    EXPECT_EQ(chat.sends(), 2);
    EXPECT_EQ(conversation.hellos(), QList<qint64> { 0 });
}

TEST_F(ConversationStoreTest, PromptsSteeredBeforeADropGoOutOnceJoined)
{
    withAgent();
    conversation.setState(state(u"running"_s, { u"steer"_s }));
    ConversationStore &chat = connected();
    ASSERT_TRUE(spinFor([&chat] { return chat.model().steers(); }));

    runTask(chat.prompt(u"first"_s));
    runTask(chat.prompt(u"second"_s));
    ASSERT_TRUE(spinFor([this] { return conversation.received().size() == 2; }));
    EXPECT_EQ(types(conversation.received()), (QStringList { u"steer"_s, u"steer"_s }));
    EXPECT_EQ(chat.queue().handed, (QList<QString> { u"first"_s, u"second"_s }));

    // The link drops before the agent echoed them; it comes back idle.
    conversation.setState(state(u"idle"_s));
    conversation.dropAll();
    ASSERT_TRUE(spinFor([&chat] { return !chat.connected(); }));
    EXPECT_EQ(chat.queue().unsure, 2);
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() >= 1; }));
    sleeps.advance(1s);
    ASSERT_TRUE(spinFor([this] { return conversation.received().size() >= 3; }));
    // Any draw still paced goes too; nothing more may go out.
    sleeps.advance(1s);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    ASSERT_EQ(conversation.received().size(), 3) << lines(types(conversation.received()));
    EXPECT_EQ(conversation.received().at(2),
        (QJsonObject { { u"type"_s, u"prompt"_s }, { u"text"_s, u"first\n\nsecond"_s } }));
    EXPECT_EQ(chat.queue().sending, (QList<QString> { u"first"_s, u"second"_s }));
    EXPECT_TRUE(chat.queue().handed.isEmpty());
    EXPECT_EQ(conversation.connections(), 2);
}

TEST_F(ConversationStoreTest, APromptGoesAsASteerIntoAQueueOrAsANewPromptByTheTurn)
{
    const struct
    {
        const char *name;
        QString turn;
        QStringList accepts;
        QString text;
        QString sent; // the type sent, empty for none
        qsizetype waiting;
    } cases[] = {
        { "idle: a new prompt", u"idle"_s, { u"steer"_s }, u"Go"_s, u"prompt"_s, 0 },
        { "working, steers: handed in", u"running"_s, { u"steer"_s }, u"Go"_s, u"steer"_s, 0 },
        { "working, a slash command: queued", u"running"_s, { u"steer"_s }, u"  /compact"_s, QString(), 1 },
        { "working, no steers: queued", u"running"_s, {}, u"Go"_s, QString(), 1 },
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        ConversationStore::disconnectAll();
        withAgent();
        conversation.setState(state(item.turn, item.accepts));
        ConversationStore &chat = connected();
        ASSERT_TRUE(spinFor([&chat] { return chat.model().state.has_value(); }));
        const qsizetype before = conversation.received().size();
        runTask(chat.prompt(item.text));
        if (!item.sent.isEmpty()) {
            ASSERT_TRUE(spinFor([&] { return conversation.received().size() == before + 1; }));
            EXPECT_EQ(conversation.received().constLast().value(u"type"_s).toString(), item.sent);
        }
        EXPECT_EQ(chat.queue().waiting.size(), item.waiting);
        EXPECT_EQ(chat.sends(), item.sent.isEmpty() ? 0 : 1);
    }
}

TEST_F(ConversationStoreTest, ASendWithoutALinkFailsYetCountsInSends)
{
    withAgent();
    const std::shared_ptr<ConversationStore> chat = ConversationStore::store(agentID(), *model);
    EXPECT_THROW(runTask(chat->send(ConversationOutgoing::prompt(u"Hello"_s))), ConversationOffline);
    EXPECT_EQ(chat->sends(), 1);
    // With nothing known of the conversation the prompt goes straight out, and its failure
    // reaches the caller.
    EXPECT_THROW(runTask(chat->prompt(u"Again"_s)), ConversationOffline);
    EXPECT_EQ(chat->sends(), 2);

    chat->sendNow(ConversationOutgoing::cancel());
    ASSERT_TRUE(spinFor([&chat] { return chat->sendFailure().has_value(); }));
    EXPECT_EQ(*chat->sendFailure(),
        u"Not sent: this computer isn\u2019t connected right now. It reconnects on its own; try again in a moment."_s);
    EXPECT_EQ(chat->sends(), 2);

    // A hook takes every message instead.
    QList<ConversationOutgoing> hooked;
    chat->setSentHook([&hooked](const ConversationOutgoing &message) { hooked.append(message); });
    runTask(chat->send(ConversationOutgoing::steer(u"In"_s)));
    EXPECT_EQ(hooked, QList<ConversationOutgoing> { ConversationOutgoing::steer(u"In"_s) });
    EXPECT_EQ(chat->sends(), 3);
}

TEST_F(ConversationStoreTest, ASeededReplacementAndADestroyedStoreCloseTheirLinks)
{
    withAgent();
    const std::shared_ptr<ConversationStore> live = ConversationStore::store(agentID(), *model);
    EXPECT_EQ(ConversationStore::store(agentID(), *model), live);
    live->connect();
    ASSERT_TRUE(spinFor([this] { return conversation.open() == 1; }));

    const std::shared_ptr<ConversationStore> sample
        = ConversationStore::seeded(ConversationStore::platformSource(agentID(), *model),
            { text(stateLine(state(u"idle"_s))), "not a line",
                R"({"type":"event","event":{"n":1,"kind":"user","text":"Hi"}})" });
    EXPECT_EQ(ConversationStore::store(agentID(), *model), sample);
    EXPECT_FALSE(live->hasLink());
    ASSERT_TRUE(spinFor([this] { return conversation.open() == 0; }));
    // The sample never connects, and its model holds the decodable lines.
    sample->connect();
    EXPECT_FALSE(sample->hasLink());
    EXPECT_EQ(sample->model().items.size(), 1);
    EXPECT_TRUE(sample->model().state.has_value());

    // A store that goes stops its client: no link stays open and none is retried.
    auto alone = std::make_unique<ConversationStore>(ConversationStore::platformSource(agentID(), *model));
    alone->connect();
    ASSERT_TRUE(spinFor([this] { return conversation.open() == 1; }));
    const int connections = conversation.connections();
    alone.reset();
    ASSERT_TRUE(spinFor([this] { return conversation.open() == 0; }));
    sleeps.advance(60s);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(conversation.connections(), connections);
}

// A link let go ends within the call that lets it go, not at some later turn of the event
// loop: one that never comes (the program winding down) would leave its coroutines suspended
// for good, and the transport and the frames that hold it never freed.
TEST_F(ConversationStoreTest, ADestroyedDisconnectedOrRebuiltStoreEndsItsLinkWithinTheCall)
{
    withAgent();
    const struct
    {
        const char *name;
        std::function<void(std::unique_ptr<ConversationStore> &)> end;
        int open; // links open at the fake afterwards
    } cases[] = {
        { "destroyed", [](std::unique_ptr<ConversationStore> &chat) { chat.reset(); }, 0 },
        { "disconnected", [](std::unique_ptr<ConversationStore> &chat) { chat->disconnect(); }, 0 },
        { "reconnected", [](std::unique_ptr<ConversationStore> &chat) { chat->reconnect(); }, 1 },
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        ConversationSource source = ConversationStore::platformSource(agentID(), *model);
        const auto made = std::make_shared<QList<std::weak_ptr<ConversationTransport>>>();
        source.connect = [connect = source.connect, made] { return recordTransport(connect, made); };
        auto chat = std::make_unique<ConversationStore>(source);
        chat->connect();
        ASSERT_TRUE(spinFor([&chat] { return chat->connected(); }));
        ASSERT_EQ(made->size(), 1);
        ASSERT_FALSE(made->first().expired());

        item.end(chat);
        EXPECT_TRUE(made->first().expired());
        // The socket closes too, and a rebuilt link connects anew.
        ASSERT_TRUE(spinFor([&] { return conversation.open() == item.open; }));
        if (item.open > 0) {
            ASSERT_TRUE(spinFor([&chat] { return chat->connected(); }));
            EXPECT_EQ(made->size(), 2);
        }
    }
}

TEST_F(ConversationStoreTest, ALinkEndsByItselfOnceTheAgentStopsRunningAndFollowRebuildsIt)
{
    withAgent();
    ConversationStore &chat = connected();
    putAgent(u"failed"_s);
    conversation.dropAll();
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() >= 1; }));
    sleeps.advance(1s);
    ASSERT_TRUE(spinFor([&chat] { return !chat.hasLink(); }));
    EXPECT_EQ(conversation.connections(), 1);

    // Back from a state that cannot talk: follow() rebuilds the link.
    chat.follow(PlatformAgentState::failed);
    EXPECT_FALSE(chat.hasLink());
    putAgent(u"idle"_s);
    chat.follow(PlatformAgentState::idle);
    ASSERT_TRUE(spinFor([&chat] { return chat.connected(); }));
    EXPECT_EQ(conversation.connections(), 2);
}

TEST_F(ConversationStoreTest, AnIdOffThePatternNeverConnects)
{
    make(storeServices());
    for (const QString &id : { u"agt-0123456789AB"_s, u"agt-0123"_s, u"agt-0123456789ab/../x"_s, u"agt-0123456789abc"_s,
             u"other-0123456789ab"_s }) {
        SCOPED_TRACE(id.toStdString());
        PlatformAgent listed;
        listed.id = id;
        listed.name = u"Odd"_s;
        listed.state = PlatformAgentState::running;
        model->replace(listed);
        const std::shared_ptr<ConversationStore> chat = ConversationStore::store(id, *model);
        ASSERT_TRUE(chat->source().running());
        chat->connect();
        chat->follow(PlatformAgentState::running);
        EXPECT_FALSE(chat->hasLink());
    }
    sleeps.advance(60s);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(conversation.connections(), 0);
    EXPECT_EQ(fake.requestCount(), 0) << lines(sent());
}

TEST_F(ConversationStoreTest, WithdrawingAQueuedPromptPutsItInFrontOfTheDraft)
{
    withAgent();
    const std::shared_ptr<ConversationStore> chat = ConversationStore::store(agentID(), *model);
    chat->seedQueued({ u"one"_s, u"two"_s });
    chat->withdrawQueued(5);
    EXPECT_EQ(chat->queue().waiting.size(), 2);
    chat->withdrawQueued(1);
    EXPECT_EQ(chat->draft(), u"two"_s);
    chat->setDraft(u"typed"_s);
    chat->withdrawQueued(0);
    EXPECT_EQ(chat->draft(), u"one\n\ntyped"_s);
    EXPECT_TRUE(chat->queue().waiting.isEmpty());
}

} // namespace
} // namespace quenby::test

TEST_F(ConversationStoreTest, TheRevisionMovesOnWithEveryChangeOfTheModelAndNoTwoStoresShareOne)
{
    withAgent();
    const std::shared_ptr<ConversationStore> chat = ConversationStore::store(agentID(), *model);
    const quint64 first = chat->revision();
    chat->setModel(chat->model());
    EXPECT_EQ(chat->revision(), first);

    ConversationModel changed = chat->model();
    changed.items.append(ConversationItem { 1, ConversationItem::Message { u"Hi"_s }, std::nullopt });
    chat->setModel(changed);
    const quint64 second = chat->revision();
    EXPECT_NE(second, first);

    // A store made anew, even with the same conversation, never answers a revision seen before.
    const std::shared_ptr<ConversationStore> sample = ConversationStore::seeded(
        ConversationStore::platformSource(agentID(), *model), {});
    sample->setModel(changed);
    EXPECT_NE(sample->revision(), first);
    EXPECT_NE(sample->revision(), second);
}
