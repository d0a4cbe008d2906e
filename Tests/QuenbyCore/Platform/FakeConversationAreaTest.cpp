// The fake platform's conversations: agents served with a conversation of their own keep what
// is said to them apart from the shared one and from each other.

#include "Fakes/Platform/FakeConversationArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QStringList>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;

namespace {

const QString kOwnFirst = u"agt-00000000c001"_s;
const QString kOwnSecond = u"agt-00000000c002"_s;

// One greeted connection to an agent's conversation, keeping the texts of the events it hears.
class ConversationListener
{
public:
    // Returns once the greeting has been answered, so a test can read the opening from texts()
    // straight away without waiting again.
    ConversationListener(const FakePlatform &fake, const QString &agent)
    {
        QUrl address = fake.origin();
        address.setScheme(u"ws"_s);
        address.setPath(FakeConversationArea::path(agent));
        QNetworkRequest request(address);
        request.setRawHeader("Authorization", "Bearer tok");
        // The hello can go out only once the socket is connected. Its since of 0 asks for the
        // conversation from the beginning.
        QObject::connect(&m_socket, &QWebSocket::connected, &m_socket,
            [this] { m_socket.sendTextMessage(uR"({"type":"hello","since":0})"_s); });
        // Text and binary frames share this handler, so it does not matter in which form the area
        // sends an event.
        const auto heard = [this](const QByteArray &line) {
            const QJsonObject message = QJsonDocument::fromJson(line).object();
            if (message.value(u"type"_s) == u"state"_s)
                m_greeted = true;
            const QJsonObject event = message.value(u"event"_s).toObject();
            // Both sides of the conversation are kept, so a prompt that is said comes back here as
            // a text, followed by its answer.
            if (event.value(u"kind"_s) == u"message"_s || event.value(u"kind"_s) == u"user"_s)
                m_texts.append(event.value(u"text"_s).toString());
        };
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket,
            [heard](const QString &text) { heard(text.toUtf8()); });
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, &m_socket, heard);
        m_socket.open(request);
        // A constructor cannot use the ASSERT macros, which return a value-less result, so a
        // missing greeting is recorded as a failure and the test goes on.
        EXPECT_TRUE(spinFor([this] { return m_greeted; }));
    }

    // Only sends; the caller waits with spinFor until the texts it expects have arrived.
    void say(const QString &text)
    {
        m_socket.sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject { { u"type"_s, u"prompt"_s }, { u"text"_s, text } }).toJson(QJsonDocument::Compact)));
    }

    [[nodiscard]] const QStringList &texts() const { return m_texts; }

private:
    QWebSocket m_socket;
    bool m_greeted = false;
    QStringList m_texts;
};

TEST(FakeConversationAreaTest, AnAgentWithAConversationOfItsOwnHearsOnlyWhatIsSaidToIt)
{
    FakePlatform fake;
    FakeConversationArea &area = fake.area<FakeConversationArea>();
    area.addEvent(u"Shared opening."_s);
    // One answer function serves all three conversations, so a text that strayed into another
    // would be seen there.
    area.answerPrompts([](const QString &prompt) -> QString { return u"You said: "_s + prompt; });
    // This agent gets the shared conversation, while the two below each get their own with its own
    // opening.
    area.serve(FakeConversationArea::agent.toString());
    area.serveOwn(kOwnFirst, u"First is up."_s);
    area.serveOwn(kOwnSecond, u"Second is up."_s);

    ConversationListener shared(fake, FakeConversationArea::agent.toString());
    ConversationListener first(fake, kOwnFirst);
    ConversationListener second(fake, kOwnSecond);
    // Each greeted with its own opening; the shared conversation's events are not theirs.
    EXPECT_EQ(shared.texts(), QStringList { u"Shared opening."_s });
    EXPECT_EQ(first.texts(), QStringList { u"First is up."_s });
    EXPECT_EQ(second.texts(), QStringList { u"Second is up."_s });

    first.say(u"list the files"_s);
    // Three texts: the opening, the prompt and the answer to it.
    ASSERT_TRUE(spinFor([&first] { return first.texts().size() == 3; }));
    EXPECT_EQ(first.texts(),
        (QStringList { u"First is up."_s, u"list the files"_s, u"You said: list the files"_s }));
    shared.say(u"hello"_s);
    ASSERT_TRUE(spinFor([&shared] { return shared.texts().size() == 3; }));
    // A later connection to the first reads its history again, from its own numbering.
    ConversationListener firstAgain(fake, kOwnFirst);
    // The new connection hears all three texts in the same order, and nothing of what was said to
    // the shared agent.
    EXPECT_EQ(firstAgain.texts(), first.texts());
    EXPECT_EQ(second.texts(), QStringList { u"Second is up."_s });
    EXPECT_EQ(shared.texts(), (QStringList { u"Shared opening."_s, u"hello"_s, u"You said: hello"_s }));
    // Two connections greeted this agent but one prompt was sent, so the hellos are not counted.
    EXPECT_EQ(area.receivedBy(kOwnFirst).size(), 1);
}

} // namespace
