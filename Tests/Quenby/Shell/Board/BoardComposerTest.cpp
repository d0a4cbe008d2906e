/*
 * Checks how one message goes from the composer to several agents, and what the composer shows
 * afterwards. Most tests script agents through `BoardMessageStores`, put a composer over them,
 * call `sendToAll` or press Return, and wait for `sendOutcome` to hold a value. They then compare
 * the outcome line, the text left in the field, the prompts recorded in `sent` and the queue of
 * each store. The stores must be filled before the composer is built, because its recipients are
 * the agents they return. The last test runs the same path over connected conversation stores and
 * reads what arrived at the other end.
 */
#include "Shell/Board/BoardComposer.h"

#include "Shell/Board/BoardMessageField.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"

#include "BoardMessageStores.h"
#include "Quenby/Shell/ConversationStoreFixture.h"
#include "Support/RunTask.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Script = BoardMessageStores::Script;

// The defaults of `Script` describe an agent that takes a prompt at once, so the other scripts set
// only what differs from this.
Script composerIdle()
{
    return {};
}

// A running turn doesn't refuse the message: it goes into the store's queue, and the outcome line
// names the agent as queued.
Script composerWorking()
{
    Script script;
    script.turn = u"running"_s;
    return script;
}

Script composerTerminal()
{
    Script script;
    script.terminal = true;
    return script;
}

// The terminated state decides the wording here: the line says "is stopped", although the agent
// has neither a connection nor a link.
Script composerStopped()
{
    Script script;
    script.state = PlatformAgentState::terminated;
    script.connected = false;
    script.link = false;
    return script;
}

// Only the link is taken away and `connected` keeps its default, so the failure shows up when the
// send is tried. The line then reads "isn't connected".
Script composerNoLink()
{
    Script script;
    script.link = false;
    return script;
}

// A composer over a sample platform model, shown in a window of its own (offscreen).
struct ComposerWorld
{
    explicit ComposerWorld(const QList<PlatformAgent> &recipients)
        : composer(platform)
    {
        composer.setAttribute(Qt::WA_DontShowOnScreen);
        composer.setProps({ .recipients = recipients });
        composer.show();
        QApplication::processEvents();
    }

    // The composer is built from `platform`, so `platform` has to be declared first. Members are
    // destroyed in reverse order, which also lets the model outlive the composer.
    PlatformModel platform;
    BoardComposer composer;
};

} // namespace

TEST(BoardComposerTest, EachRecipientIsTriedInTurnAndTheLineSaysWhoGotIt)
{
    // Queued agents are left out of the "x of y" count, while skipped ones stay in it. With Ada
    // busy, Bo idle and Cy stopped, Ada is taken out of the three, which leaves Bo sent and Cy
    // skipped: "Sent to 1 of 2."
    const struct
    {
        const char *name;
        QList<std::pair<QString, Script>> recipients;
        QString line;
        // Agents whose link carried the prompt, and agents whose store queued it.
        QStringList prompted;
        QStringList queued;
        // True when at least one agent was sent or queued the message. When every agent is skipped
        // the words stay in the field, so they can be sent again.
        bool emptied;
    } cases[] = {
        { "one idle agent", { { u"Ada"_s, composerIdle() } }, u"Sent."_s, { u"Ada"_s }, {}, true },
        { "one held by a terminal", { { u"Ada"_s, composerIdle() }, { u"Bo"_s, composerTerminal() } },
            u"Sent to 1 of 2. Bo is in the terminal."_s, { u"Ada"_s }, {}, true },
        { "busy, idle and unreachable",
            { { u"Ada"_s, composerWorking() }, { u"Bo"_s, composerIdle() }, { u"Cy"_s, composerStopped() } },
            u"Sent to 1 of 2. Cy is stopped. Queued for Ada until it finishes."_s, { u"Bo"_s }, { u"Ada"_s }, true },
        { "both busy", { { u"Ada"_s, composerWorking() }, { u"Bo"_s, composerWorking() } },
            u"Queued for Ada, Bo until they finish."_s, {}, { u"Ada"_s, u"Bo"_s }, true },
        { "busy and a failing send", { { u"Ada"_s, composerWorking() }, { u"Bo"_s, composerNoLink() } },
            u"Queued for Ada until it finishes. Bo isn't connected."_s, {}, { u"Ada"_s }, true },
        { "every one skipped", { { u"Ada"_s, composerTerminal() }, { u"Bo"_s, composerStopped() } },
            u"Not sent. Ada is in the terminal. Bo is stopped."_s, {}, {}, false },
        { "prompts already waiting", { { u"Ada"_s, [] {
                                            Script script;
                                            // A message already waiting is enough to have the new
                                            // one queued, even though this script sets no running
                                            // turn.
                                            script.waiting = { u"Earlier"_s };
                                            return script;
                                        }() } },
            u"Queued for Ada until it finishes."_s, {}, { u"Ada"_s }, true },
        { "asleep and never heard from", { { u"Ada"_s, [] {
                                                Script script;
                                                // Being disconnected doesn't stop this send, because
                                                // the agent is suspended. The next case is
                                                // disconnected without being suspended, and is
                                                // skipped.
                                                script.state = PlatformAgentState::suspended;
                                                script.sourceState = PlatformAgentState::suspended;
                                                script.connected = false;
                                                return script;
                                            }() } },
            u"Sent."_s, { u"Ada"_s }, {}, true },
        { "reachable but not connected", { { u"Ada"_s, [] {
                                                 Script script;
                                                 script.connected = false;
                                                 return script;
                                             }() } },
            u"Not sent. Ada isn't connected."_s, {}, {}, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BoardMessageStores stores;
        // Keyed by name, so names must be unique within a case; a repeated one would replace the
        // earlier agent and leave it unchecked.
        QMap<QString, PlatformAgent> byName;
        for (const auto &[name, script] : c.recipients)
            byName.insert(name, stores.add(name, script));
        ComposerWorld world(stores.agents());
        // The padding shows that the text is trimmed: "Ship the fix" is what must be sent or
        // queued below.
        world.composer.setMessage(u"  Ship the fix \n"_s);
        world.composer.sendToAll(stores.agents());
        ASSERT_TRUE(spinFor([&] { return world.composer.sendOutcome().has_value(); }));
        EXPECT_EQ(*world.composer.sendOutcome(), c.line);
        EXPECT_EQ(world.composer.outcomeLabel().text(), c.line);
        EXPECT_FALSE(world.composer.outcomeLabel().isHidden());
        EXPECT_EQ(world.composer.message().isEmpty(), c.emptied) << world.composer.message().toStdString();
        for (const auto &[name, agent] : byName.asKeyValueRange()) {
            SCOPED_TRACE(name.toStdString());
            const QList<ConversationOutgoing> expected = c.prompted.contains(name)
                ? QList<ConversationOutgoing> { ConversationOutgoing::prompt(u"Ship the fix"_s) }
                : QList<ConversationOutgoing> {};
            // An agent that was sent nothing has no entry, and `value` then gives an empty list,
            // which matches the empty expectation.
            EXPECT_EQ(stores.sent.value(agent.id), expected);
            const QStringList waiting = stores.store(agent).queue().waiting;
            // Looks for the new words rather than comparing the whole queue, since a script may
            // have put earlier messages there.
            EXPECT_EQ(waiting.contains(u"Ship the fix"_s), c.queued.contains(name));
        }
    }
}

// The wording changes with the number of recipients: one gives "TO ADA" and "Send", two give "Send
// to both", three give "Send to all 3". Calling `setProps` again must refresh the label, the
// placeholder and the button of a composer already shown.
TEST(BoardComposerTest, TheRowNamesItsRecipientsAndTheButtonCountsThem)
{
    BoardMessageStores stores;
    const PlatformAgent ada = stores.add(u"Ada"_s, composerIdle());
    const PlatformAgent bo = stores.add(u"Bo"_s, composerIdle());
    const PlatformAgent cy = stores.add(u"Cy"_s, composerIdle());
    ComposerWorld world({ ada });
    EXPECT_EQ(world.composer.toLabel().text(), u"TO ADA"_s);
    EXPECT_EQ(world.composer.field().placeholderText(), u"Say it…"_s);
    EXPECT_EQ(world.composer.sendButton().props().title, u"Send"_s);
    world.composer.setProps({ .recipients = { ada, bo } });
    EXPECT_EQ(world.composer.toLabel().text(), u"TO 2 AGENTS"_s);
    EXPECT_EQ(world.composer.sendButton().props().title, u"Send to both"_s);
    world.composer.setProps({ .recipients = { ada, bo, cy } });
    EXPECT_EQ(world.composer.toLabel().text(), u"TO 3 AGENTS"_s);
    EXPECT_EQ(world.composer.field().placeholderText(), u"Say it once, to each of them…"_s);
    EXPECT_EQ(world.composer.sendButton().props().title, u"Send to all 3"_s);
    // The button waits for words; the outcome line for a send.
    EXPECT_FALSE(world.composer.sendButton().isEnabled());
    EXPECT_TRUE(world.composer.outcomeLabel().isHidden());
    // Whitespace alone doesn't count as words, so the button stays disabled.
    world.composer.setMessage(u" \n\t"_s);
    EXPECT_FALSE(world.composer.sendButton().isEnabled());
    world.composer.setMessage(u"Hi"_s);
    EXPECT_TRUE(world.composer.sendButton().isEnabled());
}

TEST(BoardComposerTest, BlankTextSendsNothingAndChangesNothing)
{
    BoardMessageStores stores;
    const PlatformAgent ada = stores.add(u"Ada"_s, composerIdle());
    ComposerWorld world({ ada });
    // Planted beforehand so that a blank send which cleared or rewrote the outcome would be
    // noticed. Both ways of sending, the call and the Return key, are tried against it.
    world.composer.setSendOutcome(u"Sent."_s);
    world.composer.setMessage(u"  \n  "_s);
    world.composer.sendToAll({ ada });
    QTest::keyClick(&world.composer.field(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(stores.sent.isEmpty());
    EXPECT_EQ(world.composer.sendOutcome(), u"Sent."_s) << "no send finished";
    EXPECT_EQ(world.composer.message(), u"  \n  "_s);
}

TEST(BoardComposerTest, TextTypedWhileTheSendRunsStaysInTheField)
{
    BoardMessageStores stores;
    const PlatformAgent ada = stores.add(u"Ada"_s, composerIdle());
    const PlatformAgent bo = stores.add(u"Bo"_s, composerWorking());
    ComposerWorld world({ ada, bo });
    // The person goes on typing while the first prompt is on its way.
    stores.during = [&world](const QString &) { world.composer.setMessage(u"And the docs"_s); };
    world.composer.setMessage(u"Ship the fix"_s);
    world.composer.sendToAll({ ada, bo });
    ASSERT_TRUE(spinFor([&] { return world.composer.sendOutcome().has_value(); }));
    // Bo is queued and so not counted, which leaves one sent out of one: plain "Sent." with no
    // numbers.
    EXPECT_EQ(*world.composer.sendOutcome(), u"Sent. Queued for Bo until it finishes."_s);
    // The field no longer holds the words that were sent, so the finished send must not clear it.
    EXPECT_EQ(world.composer.message(), u"And the docs"_s);
    EXPECT_EQ(stores.sent.value(ada.id), QList<ConversationOutgoing> { ConversationOutgoing::prompt(u"Ship the fix"_s) });
    EXPECT_TRUE(stores.store(bo).queue().waiting.contains(u"Ship the fix"_s)) << "the words that went, not the new ones";

    // The same words again, spaced differently: that is what went, so the field empties.
    stores.during = [&world](const QString &) { world.composer.setMessage(u"  And the docs "_s); };
    // Without this reset the wait below would end at once on the outcome of the first send.
    world.composer.setSendOutcome(std::nullopt);
    world.composer.sendToAll({ ada });
    ASSERT_TRUE(spinFor([&] { return world.composer.sendOutcome().has_value(); }));
    EXPECT_TRUE(world.composer.message().isEmpty());
}

TEST(BoardComposerTest, ReturnInTheFieldSendsToTheRecipients)
{
    BoardMessageStores stores;
    const PlatformAgent ada = stores.add(u"Ada"_s, composerIdle());
    const PlatformAgent bo = stores.add(u"Bo"_s, composerIdle());
    ComposerWorld world({ ada, bo });
    // A widget gets keyboard focus only while its window is the active one, so this comes before
    // `setFocus`.
    QApplication::setActiveWindow(&world.composer);
    world.composer.field().setFocus();
    QTest::keyClicks(&world.composer.field(), u"Hello"_s);
    // Return carries no list of agents; the recipients are those given through `setProps`.
    QTest::keyClick(&world.composer.field(), Qt::Key_Return);
    ASSERT_TRUE(spinFor([&] { return world.composer.sendOutcome().has_value(); }));
    EXPECT_EQ(*world.composer.sendOutcome(), u"Sent to both."_s);
    EXPECT_EQ(stores.sent.value(ada.id), QList<ConversationOutgoing> { ConversationOutgoing::prompt(u"Hello"_s) });
    EXPECT_EQ(stores.sent.value(bo.id), QList<ConversationOutgoing> { ConversationOutgoing::prompt(u"Hello"_s) });
    EXPECT_TRUE(world.composer.field().text().isEmpty());
}

TEST(BoardComposerTest, ASendFinishingAfterTheComposerWentWritesNothing)
{
    BoardMessageStores stores;
    const PlatformAgent ada = stores.add(u"Ada"_s, composerIdle());
    PlatformModel platform;
    // Held by a plain pointer because the callback deletes it in the middle of the send. The
    // callback captures the pointer by reference, so the null it writes is visible here
    // afterwards.
    auto *composer = new BoardComposer(platform);
    composer->setProps({ .recipients = { ada } });
    composer->setMessage(u"Bye"_s);
    // The composer goes while its send is on the way: the send ends without it.
    stores.during = [&composer](const QString &) {
        delete composer;
        composer = nullptr;
    };
    composer->sendToAll({ ada });
    // Gives whatever is left of the send a chance to run after the deletion. There is no outcome
    // to wait for, as the composer that would hold it is gone.
    QApplication::processEvents();
    EXPECT_EQ(composer, nullptr);
    // The prompt that was on its way is still recorded once.
    EXPECT_EQ(stores.sent.value(ada.id).size(), 1);
}

// The composer over live stores linked to the fake platform's conversation streams.
class BoardComposerOverLoopbackTest : public ConversationStoreFixture
{
};

TEST_F(BoardComposerOverLoopbackTest, EachAgentListedAsSentGetsOnePromptLine)
{
    const QString bo = PlatformModelFixture::agentID(0xb0);
    const QString cy = PlatformModelFixture::agentID(0xc1);
    conversation.serve(bo);
    // The conversation is idle although the platform lists the agents as running. A running agent
    // with no turn under way gets its prompt straight away instead of having it queued.
    conversation.setState(state(u"idle"_s));
    PlatformModel &platform = withAgent(u"running"_s);
    for (const auto &[id, name, raw] : { std::tuple { bo, u"Bo"_s, u"running"_s }, { cy, u"Cy"_s, u"terminated"_s } }) {
        PlatformAgent listed;
        listed.id = id;
        listed.name = name;
        listed.state = PlatformAgentState::fromRaw(raw);
        platform.replace(listed);
    }
    // Only the two agents expected to receive the prompt are linked. Each link must be up before
    // the send, or the agent could be reported as not connected.
    for (const QString &id : { agentID(), bo }) {
        const std::shared_ptr<ConversationStore> linked = ConversationStore::store(id, platform);
        linked->connect();
        ASSERT_TRUE(spinFor([&] { return linked->connected(); })) << id.toStdString();
    }
    QList<PlatformAgent> recipients;
    for (const QString &id : { agentID(), bo, cy }) {
        for (const PlatformAgent &agent : platform.agents()) {
            if (agent.id == id)
                recipients.append(agent);
        }
    }
    ASSERT_EQ(recipients.size(), 3);

    BoardComposer composer(platform);
    composer.setProps({ .recipients = recipients });
    composer.setMessage(u"Review the release notes"_s);
    composer.sendToAll(recipients);
    ASSERT_TRUE(spinFor([&] { return composer.sendOutcome().has_value(); }));
    // Cy is terminated, so it is skipped but still counted: two sent out of three.
    EXPECT_EQ(*composer.sendOutcome(), u"Sent to 2 of 3. Cy is stopped."_s);
    EXPECT_TRUE(composer.message().isEmpty());
    const auto prompts = [this](const QString &agent) {
        QStringList texts;
        for (const QJsonObject &message : conversation.receivedBy(agent)) {
            // Other kinds of message may arrive on the same stream, so only prompts are collected.
            if (message.value(u"type"_s).toString() == u"prompt"_s)
                texts.append(message.value(u"text"_s).toString());
        }
        return texts;
    };
    // The outcome can be set before the lines reach the receiving end, so their arrival is awaited
    // separately.
    ASSERT_TRUE(spinFor([&] { return prompts(agentID()).size() == 1 && prompts(bo).size() == 1; }));
    // One more pass of the event loop lets a pending duplicate arrive before the exact lists are
    // compared.
    QApplication::processEvents();
    EXPECT_EQ(prompts(agentID()), QStringList { u"Review the release notes"_s });
    EXPECT_EQ(prompts(bo), QStringList { u"Review the release notes"_s });
    EXPECT_TRUE(prompts(cy).isEmpty());
}
