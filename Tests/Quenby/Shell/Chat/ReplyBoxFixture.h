/*
 * Sets up what a reply box test needs: a conversation store seeded with JSON lines, a list that
 * records its sends, and a shown window holding the box. A test builds its lines with stateLine
 * and refusedLine, passes them to seed, then calls makeBox, which uses the store seeded last. What
 * the box sends arrives in sent through the store's hook, and sentWords turns it into strings that
 * are easy to compare.
 */
#pragma once

#include "Conversation/ConversationOutgoing.h"
#include "Fakes/Dictation/FakeChatDictation.h"
#include "Platform/PlatformAgentState.h"
#include "Shell/Chat/ConversationStyle.h"
#include "Shell/Chat/Reply/ReplyBox.h"
#include "Shell/Models/ConversationSource.h"
#include "Shell/Models/ConversationStore.h"
#include "Design/WorkspaceFont.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <variant>

namespace quenby::test {

// One agent's seeded conversation store with its sends recorded, and reply boxes over it in a
// window of their own, with a fake dictation owner the test speaks through.
class ReplyBoxFixture : public ::testing::Test
{
protected:
    // Stores are disconnected before and after each test, because disconnectAll is static and
    // reaches stores this fixture did not make.
    void SetUp() override
    {
        WorkspaceFont::registerUnbundled();
        ConversationStore::disconnectAll();
    }
    void TearDown() override
    {
        // The window goes first and takes the box with it, so no box is left over the stores when
        // they are disconnected. The box pointer dangles from here on.
        m_window.reset();
        ConversationStore::disconnectAll();
    }

    // One conversation state as the stream sends it.
    struct Conversation
    {
        // The defaults describe an idle agent held by the chat that accepts nothing and offers no
        // commands; a test sets only the fields it cares about.
        QString turn = QStringLiteral("idle");
        QStringList accepts;
        QList<std::pair<QString, QString>> commands;
        QString holder = QStringLiteral("chat");
    };

    // Wraps the state in an object of type "state". The agent's id is the one source() uses, so
    // the line and the store speak of the same agent.
    [[nodiscard]] static QByteArray stateLine(const Conversation &conversation)
    {
        QJsonArray commands;
        for (const auto &[name, description] : conversation.commands)
            commands.append(
                QJsonObject { { QStringLiteral("name"), name }, { QStringLiteral("description"), description } });
        const QJsonObject state {
            { QStringLiteral("agent"),
                QJsonObject {
                    { QStringLiteral("id"), agent() }, { QStringLiteral("name"), QStringLiteral("Builder") } } },
            { QStringLiteral("turn"), conversation.turn },
            { QStringLiteral("holder"), conversation.holder },
            { QStringLiteral("accepts"), QJsonArray::fromStringList(conversation.accepts) },
            { QStringLiteral("commands"), commands },
            { QStringLiteral("last"), 0 },
        };
        // Compact output has no line breaks, which keeps the message a single line.
        return QJsonDocument(
            QJsonObject { { QStringLiteral("type"), QStringLiteral("state") }, { QStringLiteral("state"), state } })
            .toJson(QJsonDocument::Compact);
    }

    [[nodiscard]] static QByteArray refusedLine(const QString &code)
    {
        return QJsonDocument(
            QJsonObject { { QStringLiteral("type"), QStringLiteral("refused") }, { QStringLiteral("code"), code } })
            .toJson(QJsonDocument::Compact);
    }

    [[nodiscard]] static QString agent() { return QStringLiteral("agt-0123456789ab"); }

    // The key is put together at the time of the call, so keySuffix has to be set before seed. The
    // running and agentState callbacks read the fixture's member each time they are called, so a
    // test can change agentState after the store is made.
    [[nodiscard]] ConversationSource source()
    {
        ConversationSource made;
        made.key = QStringLiteral("agent:") + agent() + keySuffix;
        made.probeID = agent();
        made.running = [this] { return agentState.canTalk(); };
        made.title = [] { return std::optional<QString>(QStringLiteral("Builder")); };
        made.opens = { { QStringLiteral("agent"), agent() } };
        made.agentState = [this] { return std::optional<PlatformAgentState>(agentState); };
        return made;
    }

    // A store seeded with `lines`, its sends recorded unless `hooked` is false (then a send
    // fails, as on a store without a link).
    std::shared_ptr<ConversationStore> seed(const QList<QByteArray> &lines, bool connected = true, bool hooked = true)
    {
        // The lines are given to the store before the connection state and the hook are set, so
        // the hook records only what is sent after seeding. Seeding again does not clear sent:
        // messages from several stores gather in the one list.
        store = ConversationStore::seeded(source(), lines);
        store->setConnected(connected);
        if (hooked)
            store->setSentHook([this](const ConversationOutgoing &message) { sent.append(message); });
        return store;
    }

    // The box in a shown, active window of `width`.
    ReplyBox *makeBox(const ConversationStyle &style, bool running = true, bool withDictation = true, int width = 480)
    {
        // A second call destroys the earlier window together with its box, so pointers from the
        // first call are no longer valid.
        m_window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        // The store is passed as it stands now, so seed has to run first. The running flag comes
        // from the argument and is not tied to agentState.
        box = new ReplyBox({ .store = store,
            .style = style,
            .agentName = QStringLiteral("Builder"),
            .running = running,
            .hint = ReplyBox::keys.toString(),
            .dictation = withDictation ? &dictation : nullptr });
        // Gives the box to the window, which deletes it; the box member only points at it.
        column->addWidget(box);
        column->addStretch();
        m_window->resize(width, 400);
        m_window->show();
        m_window->activateWindow();
        // EXPECT, since ASSERT cannot be used in a function that returns a value. The box is
        // returned even if the window never becomes active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        // Lets work queued by showing the window run before the test looks at the box.
        QCoreApplication::processEvents();
        return box;
    }

    [[nodiscard]] QWidget &window() { return *m_window; }

    // The texts of the prompts and steers sent, in order: "prompt: …", "steer: …", "cancel".
    [[nodiscard]] QStringList sentWords() const
    {
        // A message of another kind still adds a word, "other", so the list has one entry per
        // message and an unexpected send shows up in a comparison.
        QStringList words;
        for (const ConversationOutgoing &message : sent) {
            std::visit(
                [&words](const auto &kind) {
                    using Kind = std::decay_t<decltype(kind)>;
                    if constexpr (std::is_same_v<Kind, ConversationOutgoing::Prompt>)
                        words.append(QStringLiteral("prompt: ") + kind.text);
                    else if constexpr (std::is_same_v<Kind, ConversationOutgoing::Steer>)
                        words.append(QStringLiteral("steer: ") + kind.text);
                    else if constexpr (std::is_same_v<Kind, ConversationOutgoing::Cancel>)
                        words.append(QStringLiteral("cancel"));
                    else
                        words.append(QStringLiteral("other"));
                },
                message.payload);
        }
        return words;
    }

    // Stores under distinct keys live side by side; a seeded store replaces (and disconnects)
    // the one under its key.
    QString keySuffix;
    PlatformAgentState agentState = PlatformAgentState::fromRaw(QStringLiteral("running"));
    std::shared_ptr<ConversationStore> store;
    // Filled by the hook from seed, in sending order.
    QList<ConversationOutgoing> sent;
    FakeChatDictation dictation;
    ReplyBox *box = nullptr;

private:
    // Declared last, so it is destroyed first, while the store and the dictation owner the box was
    // given still exist.
    std::unique_ptr<QWidget> m_window;
};

} // namespace quenby::test
