#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <optional>
#include <vector>

class QWebSocket;

namespace quenby::test {

// The conversation stream of one agent as a WebSocket. Every connection's upgrade request
// must carry "Authorization: Bearer <token>"; one without it is closed at once (1008). After
// the greeting the fake answers with a state line whose "last" is the newest event (or the
// planted one), then every event above the greeting's "since" in order (even-numbered events
// as binary messages, the others as text). What each connection does beyond that follows the
// queued plans; without one the connection stays open.
//
// Once answerPrompts() is given a reply, a prompt on a greeted connection is answered as an
// agent's turn: the events "user" (the prompt), "turn" started, "message" (the reply) and
// "turn" ended are appended and sent as text to every greeted connection still open.
//
// Every message a client sends on a greeted connection after its greeting is recorded, in
// order, whatever its type, together with the agent whose conversation it went to.
//
// serve() opens the conversation of another agent on its own path, greeted with the same
// state and events: a test of several agents tells their records apart by receivedBy().
class FakeConversationArea final : public FakePlatform::Area
{
public:
    static constexpr QStringView agent = u"agt-0123456789ab";

    struct Plan
    {
        // Answers the greeting with this refusal instead of the state line and events.
        std::optional<QString> refuseCode;
        std::optional<QString> refuseReason;
        // Drops the connection (no closing handshake) after this many events.
        std::optional<int> dropAfter;
        // After the events, a binary message of this many bytes.
        qint64 oversize = 0;
    };

    explicit FakeConversationArea(FakePlatform &fake);
    ~FakeConversationArea() override;

    // "/v1/platform/agents/<agent>/conversation".
    [[nodiscard]] static QString path();
    [[nodiscard]] static QString path(const QString &agent);
    // Serves `agent`'s conversation as well, from now on.
    void serve(const QString &agent);
    // Serves `agent`'s conversation greeted with a state of its own (its members besides
    // "last") and none of the shared events: an agent that has just asked something.
    void serveAlone(const QString &agent, QJsonObject state);
    // Serves `agent`'s conversation with events of its own, beginning with the message
    // `opening`: what is said there, and the answers, reach its own connections alone, as
    // each agent on the platform has a conversation of its own.
    void serveOwn(const QString &agent, const QString &opening);

    // An agent asleep while it waits for the person, as the platform serves it.
    struct Asleep
    {
        // What its conversation holds when it wakes: its first message, and the members of its
        // state line besides "last" (an "approval" there is what it asks).
        QString opening;
        QJsonObject awake;
        // Its reply once the person answered, for the option chosen.
        std::function<QString(const QString &option)> reply;
        // Told as it wakes, and as the person answers, with the option chosen.
        std::function<void()> woken;
        std::function<void(const QString &option)> answered;
    };
    // Serves `agent`'s conversation as one of its own (serveOwn) that says nothing at all,
    // greeting included, until a "hold" arrives on it: that wakes it, and it answers every
    // connection greeted so far with its state line and events. An "answer" to its approval
    // takes the approval away (a state line without it, the "answered" event) and runs a turn
    // that ends with the reply.
    void serveAsleep(const QString &agent, Asleep asleep);

    void setToken(QString token) { m_token = std::move(token); }
    // Decides which bearer tokens pass instead of the one set token.
    void setTokenCheck(std::function<bool(const QString &)> check) { m_tokenCheck = std::move(check); }
    // Answers prompts with the reply's text for the prompt's text (see above).
    void answerPrompts(std::function<QString(const QString &)> reply) { m_reply = std::move(reply); }
    // Told of every prompt a greeted connection sends, with the agent it went to, before it is
    // answered: a world keeps the person's last message with the agent's workspace.
    void onPrompt(std::function<void(const QString &agent)> told) { m_onPrompt = std::move(told); }
    // Appends a "message" event numbered one above the newest.
    void addEvent(const QString &text);
    // Appends an event of any kind (its "n" one above the newest) and sends it to every open
    // greeted connection.
    void pushEvent(QJsonObject event);
    // Sends one line that is no event (a state, a delta) to every open greeted connection.
    void push(const QJsonObject &line);
    // The members of the state line of later greetings, besides "last".
    void setState(QJsonObject state) { m_state = std::move(state); }
    // Cuts every greeted connection without a closing handshake.
    void dropAll();
    // The "last" of later state lines; none restores the newest event's number.
    void reportLast(std::optional<qint64> last) { m_reportLast = last; }
    // The plan of the next connection that has none yet.
    void plan(Plan plan) { m_plans.push_back(std::move(plan)); }

    [[nodiscard]] int connections() const { return m_connections; }
    // Whether each connection's upgrade carried the right bearer header, in order.
    [[nodiscard]] QList<bool> bearers() const { return m_bearers; }
    // The "since" of every greeting, in order.
    [[nodiscard]] QList<qint64> hellos() const { return m_hellos; }
    // What clients sent after their greetings, one JSON object each, in arrival order.
    [[nodiscard]] QList<QJsonObject> received() const { return m_received; }
    // What clients sent to `agent`'s conversation after their greetings, in arrival order.
    [[nodiscard]] QList<QJsonObject> receivedBy(const QString &agent) const;
    // Every message with the agent it went to, in arrival order.
    [[nodiscard]] const QList<std::pair<QString, QJsonObject>> &receivedFrom() const { return m_receivedBy; }
    // How many greeted connections are open now.
    [[nodiscard]] int open() const;

private:
    void accept(std::unique_ptr<QWebSocket> socket, const QString &agent);
    void greet(QWebSocket *socket, const QJsonObject &hello, const Plan &plan, const QString &served);
    void answer(const QString &prompt, const QString &served);
    // Appends an event numbered one above the newest and gives its line.
    QByteArray append(QJsonObject event);
    // The same for the events of `events`.
    static QByteArray appendTo(QList<QByteArray> &events, QJsonObject event);
    // Whether `socket` greeted as one of the agents whose conversation is their own.
    [[nodiscard]] bool greetedOwn(const QWebSocket *socket) const;
    // The state line and events of an own conversation from `since`, to `socket`.
    void sendOwn(QWebSocket *socket, const QString &served, qint64 since);
    // What an asleep agent's conversation does with a message from the person: true when it
    // took the message (a wake, an answer), false for one the others' rules answer.
    bool asleepHeard(const QString &served, const QJsonObject &message);
    // Sends `lines` to every open connection greeted as the own conversation `served`.
    void sendToOwn(const QString &served, const QList<QByteArray> &lines);

    FakePlatform &m_fake;
    QString m_token = QStringLiteral("tok");
    std::function<bool(const QString &)> m_tokenCheck;
    std::function<QString(const QString &)> m_reply;
    std::function<void(const QString &)> m_onPrompt;
    QList<QPointer<QWebSocket>> m_greeted;
    QList<QByteArray> m_events;
    std::optional<qint64> m_reportLast;
    QJsonObject m_state;
    QHash<QString, QJsonObject> m_alone;
    QList<QPointer<QWebSocket>> m_greetedAlone;
    // The events of each agent whose conversation is its own, and the connections that
    // greeted as them.
    QHash<QString, QList<QByteArray>> m_own;
    QList<std::pair<QPointer<QWebSocket>, QString>> m_greetedOwn;
    // The agents served asleep, and the "since" of each connection greeted while they slept.
    QHash<QString, Asleep> m_asleep;
    QHash<QString, QJsonObject> m_ownState;
    QSet<QString> m_woken;
    QList<std::pair<QPointer<QWebSocket>, qint64>> m_sleepingHellos;
    QList<QJsonObject> m_received;
    QList<std::pair<QString, QJsonObject>> m_receivedBy;
    std::deque<Plan> m_plans;
    int m_connections = 0;
    QList<bool> m_bearers;
    QList<qint64> m_hellos;
    std::vector<std::unique_ptr<QWebSocket>> m_sockets;
};

} // namespace quenby::test
