/*
 * Plays the server end of agent conversations over web sockets. Each served path leads to
 * accept(), which checks the bearer and takes the next plan, and then to greet(), which answers a
 * "hello" with a state line and, outside standalone agents, the numbered events after the client's
 * "since". An agent's history lives in one of three places: the shared event list, a list of its
 * own, or nowhere for one served alone. Sockets are tracked in a separate list for each kind, so a
 * line meant for one kind does not reach another. Other messages count only after a greeting; they
 * are recorded first, then offered to the asleep handling, then to the scripted reply.
 */
#include "FakeConversationArea.h"

#include "Platform/AgentEndpoints.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

FakeConversationArea::FakeConversationArea(FakePlatform &fake)
    : m_fake(fake)
{
    serve(agent.toString());
}

void FakeConversationArea::serve(const QString &served)
{
    m_fake.onWebSocket(
        path(served), [this, served](std::unique_ptr<QWebSocket> socket) { accept(std::move(socket), served); });
}

// The state is stored before the path is served, because greet() picks the standalone branch by
// finding the agent in this map. That branch is tested first, so it wins over a history of the
// agent's own.
void FakeConversationArea::serveAlone(const QString &served, QJsonObject state)
{
    m_alone.insert(served, std::move(state));
    serve(served);
}

void FakeConversationArea::serveOwn(const QString &served, const QString &opening)
{
    QList<QByteArray> &events = m_own[served];
    // The opening becomes event 1 only while the history is empty, so serving the same agent again
    // keeps its events and adds no second opening.
    if (events.isEmpty())
        appendTo(events, QJsonObject { { u"kind"_s, u"message"_s }, { u"text"_s, opening } });
    serve(served);
}

void FakeConversationArea::serveAsleep(const QString &served, Asleep asleep)
{
    // The opening and the awake state are copied out before the struct is moved into the map;
    // after the move they could no longer be read from it.
    const QString opening = asleep.opening;
    m_ownState.insert(served, asleep.awake);
    m_asleep.insert(served, std::move(asleep));
    serveOwn(served, opening);
}

// Returns true when the message is used up here and must not go on to the scripted reply. The
// first "hold" wakes the agent; later ones fall through as false, as do prompts.
bool FakeConversationArea::asleepHeard(const QString &served, const QJsonObject &message)
{
    const auto found = m_asleep.find(served);
    if (found == m_asleep.end())
        return false;
    const QString type = message.value(u"type"_s).toString();
    const auto awake = m_ownState.find(served);
    if (type == u"hold"_s && !m_woken.contains(served)) {
        m_woken.insert(served);
        if (found->woken)
            found->woken();
        // Greetings whose socket is gone are discarded, and the list is emptied before anything is
        // sent, so each waiting greeting is answered once, from the "since" it asked for.
        m_sleepingHellos.removeIf([](const std::pair<QPointer<QWebSocket>, qint64> &hello) { return !hello.first; });
        const QList<std::pair<QPointer<QWebSocket>, qint64>> waiting = std::exchange(m_sleepingHellos, {});
        for (const auto &[socket, since] : waiting) {
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                sendOwn(socket, served, since);
        }
        return true;
    }
    const QJsonObject asked = awake != m_ownState.end() ? awake->value(u"approval"_s).toObject() : QJsonObject();
    if (type != u"answer"_s)
        return false;
    // An answer to another approval, or to one already settled, is swallowed without effect. The
    // approval is removed below, so a second answer with the same id ends here.
    if (asked.isEmpty() || message.value(u"approval"_s).toString() != asked.value(u"id"_s).toString())
        return true;
    const QString option = message.value(u"option"_s).toString();
    awake->remove(u"approval"_s);
    awake->insert(u"turn"_s, u"idle"_s);
    if (found->answered)
        found->answered(option);
    QList<QByteArray> &events = m_own[served];
    const QString at = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    // Braced initialisers run left to right, so the events get rising numbers. With only the
    // opening stored, these become 2 to 5 and the state line that follows reports "last" as 5.
    QList<QByteArray> lines {
        appendTo(events,
            QJsonObject { { u"kind"_s, u"answered"_s }, { u"id"_s, asked.value(u"id"_s) }, { u"option"_s, option } }),
        appendTo(events, QJsonObject { { u"kind"_s, u"turn"_s }, { u"state"_s, u"started"_s }, { u"at"_s, at } }),
        appendTo(events,
            QJsonObject { { u"kind"_s, u"message"_s }, { u"text"_s, found->reply ? found->reply(option) : QString() } }),
        appendTo(events, QJsonObject { { u"kind"_s, u"turn"_s }, { u"state"_s, u"ended"_s }, { u"at"_s, at } }),
    };
    // Then where it stands: nothing asked any more.
    QJsonObject members = *awake;
    members.insert(u"last"_s, events.size());
    lines.append(
        QJsonDocument(QJsonObject { { u"type"_s, u"state"_s }, { u"state"_s, members } }).toJson(QJsonDocument::Compact));
    sendToOwn(served, lines);
    return true;
}

// Sends lines to the connected sockets that greeted this agent. It stores nothing, so callers
// append to the history first if a later greeting is to replay the lines.
void FakeConversationArea::sendToOwn(const QString &served, const QList<QByteArray> &lines)
{
    for (const auto &[socket, agent] : std::as_const(m_greetedOwn)) {
        if (agent != served || !socket || socket->state() != QAbstractSocket::ConnectedState)
            continue;
        for (const QByteArray &line : lines)
            socket->sendTextMessage(QString::fromUtf8(line));
    }
}

void FakeConversationArea::sendOwn(QWebSocket *socket, const QString &served, qint64 since)
{
    const QList<QByteArray> &own = m_own[served];
    QJsonObject members = m_ownState.value(served, m_state);
    members.insert(u"last"_s, own.size());
    const QJsonObject state { { u"type"_s, u"state"_s }, { u"state"_s, members } };
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact)));
    // Event n sits at index n - 1. With five events and a "since" of 2, events 3, 4 and 5 go out;
    // a negative "since" counts as 0, and one at or past the end sends only the state.
    for (qint64 n = std::max<qint64>(since, 0) + 1; n <= own.size(); ++n)
        socket->sendTextMessage(QString::fromUtf8(own.at(n - 1)));
}

bool FakeConversationArea::greetedOwn(const QWebSocket *socket) const
{
    return std::any_of(m_greetedOwn.cbegin(), m_greetedOwn.cend(),
        [socket](const std::pair<QPointer<QWebSocket>, QString> &greeted) { return greeted.first == socket; });
}

FakeConversationArea::~FakeConversationArea()
{
    for (const auto &socket : m_sockets) {
        // Disconnecting first keeps signals raised by the abort from reaching handlers that use
        // this object while it is being destroyed.
        socket->disconnect();
        socket->abort();
    }
}

QString FakeConversationArea::path()
{
    return path(agent.toString());
}

QString FakeConversationArea::path(const QString &served)
{
    return AgentEndpoints::agentPath(served) + u"/conversation"_s;
}

QList<QJsonObject> FakeConversationArea::receivedBy(const QString &served) const
{
    QList<QJsonObject> messages;
    for (const auto &[to, message] : m_receivedBy) {
        if (to == served)
            messages.append(message);
    }
    return messages;
}

void FakeConversationArea::addEvent(const QString &text)
{
    append(QJsonObject { { u"kind"_s, u"message"_s }, { u"text"_s, text } });
}

QByteArray FakeConversationArea::append(QJsonObject event)
{
    return appendTo(m_events, std::move(event));
}

// Numbers the event one past the current size, overwriting any "n" it carried. The replay loops
// rely on this: numbers start at 1, have no gaps, and lists only grow.
QByteArray FakeConversationArea::appendTo(QList<QByteArray> &events, QJsonObject event)
{
    event.insert(u"n"_s, events.size() + 1);
    events.append(
        QJsonDocument(QJsonObject { { u"type"_s, u"event"_s }, { u"event"_s, event } }).toJson(QJsonDocument::Compact));
    return events.constLast();
}

// The event is stored before it is pushed, so a client that greets later gets it by replay. A line
// given straight to push() is not stored and reaches only the sockets greeted at that moment.
void FakeConversationArea::pushEvent(QJsonObject event)
{
    const QByteArray line = append(std::move(event));
    push(QJsonDocument::fromJson(line).object());
}

void FakeConversationArea::push(const QJsonObject &line)
{
    const QString text = QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact));
    m_greeted.removeAll(nullptr);
    for (const QPointer<QWebSocket> &socket : std::as_const(m_greeted)) {
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->sendTextMessage(text);
    }
}

void FakeConversationArea::dropAll()
{
    m_greeted.removeAll(nullptr);
    // The list is taken over before the aborts, so open() is already 0 and the loop walks its own
    // copy even if an abort causes other code to run. Sockets of standalone agents and of agents
    // with their own history stay open.
    const QList<QPointer<QWebSocket>> greeted = std::exchange(m_greeted, {});
    for (const QPointer<QWebSocket> &socket : greeted)
        socket->abort();
}

int FakeConversationArea::open() const
{
    int count = 0;
    for (const QPointer<QWebSocket> &socket : m_greeted) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            ++count;
    }
    return count;
}

void FakeConversationArea::accept(std::unique_ptr<QWebSocket> socket, const QString &served)
{
    ++m_connections;
    // The upgrade request is the newest one the fake recorded for this path.
    std::optional<QByteArray> authorization;
    const QList<RecordedRequest> requests = m_fake.requests();
    // The search runs from the newest request backwards, so a reconnect is judged by its own
    // header and not by that of an earlier connection to the same path.
    for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
        if (it->path == path(served)) {
            authorization = it->header("Authorization");
            break;
        }
    }
    // With a token check set, the text after the 7 characters of "Bearer " is handed to it;
    // otherwise the whole header must equal the configured token's. A missing header fails either
    // way.
    const bool bearer = m_tokenCheck ? authorization && authorization->startsWith("Bearer ")
            && m_tokenCheck(QString::fromUtf8(authorization->mid(7)))
                                     : authorization == "Bearer " + m_token.toUtf8();
    m_bearers.append(bearer);

    QWebSocket *raw = socket.get();
    // The socket is kept even when it is about to be turned away, since the closing handshake
    // still needs the object after this method returns.
    m_sockets.push_back(std::move(socket));
    if (!bearer) {
        raw->close(QWebSocketProtocol::CloseCodePolicyViolated);
        return;
    }
    // A plan is taken only after the bearer passes, so a rejected connection does not use one up.
    // With none queued, the default plan applies.
    Plan plan;
    if (!m_plans.empty()) {
        plan = m_plans.front();
        m_plans.pop_front();
    }
    QObject::connect(raw, &QWebSocket::textMessageReceived, raw, [this, raw, plan, served](const QString &text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        const QString type = message.value(u"type"_s).toString();
        if (type == u"hello"_s) {
            greet(raw, message, plan, served);
            return;
        }
        // A message from a socket that has not been greeted, or whose greeting was refused, is
        // dropped without being recorded.
        if (!m_greeted.contains(raw) && !m_greetedAlone.contains(raw) && !greetedOwn(raw))
            return;
        m_received.append(message);
        m_receivedBy.append({ served, message });
        if (type == u"prompt"_s && m_onPrompt)
            m_onPrompt(served);
        if (asleepHeard(served, message))
            return;
        if (type == u"prompt"_s && m_reply)
            answer(message.value(u"text"_s).toString(), served);
    });
}

void FakeConversationArea::answer(const QString &prompt, const QString &served)
{
    // Looked up with find(), because indexing would create an empty history and make greet() treat
    // the agent as having its own from then on.
    const auto own = m_own.find(served);
    QList<QByteArray> &events = own != m_own.end() ? *own : m_events;
    const QString at = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    const QList<QByteArray> lines {
        appendTo(events, QJsonObject { { u"kind"_s, u"user"_s }, { u"text"_s, prompt } }),
        appendTo(events, QJsonObject { { u"kind"_s, u"turn"_s }, { u"state"_s, u"started"_s }, { u"at"_s, at } }),
        appendTo(events, QJsonObject { { u"kind"_s, u"message"_s }, { u"text"_s, m_reply(prompt) } }),
        appendTo(events, QJsonObject { { u"kind"_s, u"turn"_s }, { u"state"_s, u"ended"_s }, { u"at"_s, at } }),
    };
    QList<QPointer<QWebSocket>> to;
    if (own != m_own.end()) {
        for (const auto &[socket, agent] : std::as_const(m_greetedOwn)) {
            if (agent == served)
                to.append(socket);
        }
    } else {
        m_greeted.removeAll(nullptr);
        to = m_greeted;
    }
    for (const QPointer<QWebSocket> &socket : std::as_const(to)) {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            continue;
        for (const QByteArray &line : lines)
            socket->sendTextMessage(QString::fromUtf8(line));
    }
}

void FakeConversationArea::greet(QWebSocket *socket, const QJsonObject &hello, const Plan &plan, const QString &served)
{
    const qint64 since = hello.value(u"since"_s).toInteger();
    m_hellos.append(since);

    // A refusal comes before any registration: the socket stays open but is in no greeted list, so
    // what it sends later is ignored unless it is another hello.
    if (plan.refuseCode) {
        QJsonObject refused { { u"type"_s, u"refused"_s }, { u"code"_s, *plan.refuseCode } };
        if (plan.refuseReason)
            refused.insert(u"reason"_s, *plan.refuseReason);
        socket->sendTextMessage(QString::fromUtf8(QJsonDocument(refused).toJson(QJsonDocument::Compact)));
        return;
    }

    if (const auto alone = m_alone.constFind(served); alone != m_alone.cend()) {
        QJsonObject members = *alone;
        members.insert(u"last"_s, 0);
        const QJsonObject state { { u"type"_s, u"state"_s }, { u"state"_s, members } };
        socket->sendTextMessage(QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact)));
        // Kept apart: the shared events and pushes are not this agent's.
        m_greetedAlone.append(socket);
        return;
    }
    if (m_own.contains(served)) {
        // An agent asleep says nothing until it is woken, even to the greeting.
        if (m_asleep.contains(served) && !m_woken.contains(served))
            m_sleepingHellos.append({ socket, since });
        else
            sendOwn(socket, served, since);
        // A sleeping agent's socket is registered too; otherwise the "hold" that wakes it would be
        // dropped as coming from an ungreeted socket. The duplicate check keeps a repeated hello
        // from doubling later lines.
        m_greetedOwn.removeIf([](const std::pair<QPointer<QWebSocket>, QString> &greeted) { return !greeted.first; });
        if (!greetedOwn(socket))
            m_greetedOwn.append({ socket, served });
        return;
    }
    // The reported "last" can be set apart from the real event count, while the replay below still
    // follows the stored events.
    const qint64 last = m_reportLast.value_or(m_events.size());
    QJsonObject members = m_state;
    members.insert(u"last"_s, last);
    const QJsonObject state { { u"type"_s, u"state"_s }, { u"state"_s, members } };
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact)));
    int sent = 0;
    for (qint64 n = std::max<qint64>(since, 0) + 1; n <= m_events.size(); ++n) {
        // With "dropAfter" 2, a "since" of 1 and five events, events 2 and 3 are sent and the loop
        // stops; with 0 only the state line goes out.
        if (plan.dropAfter && sent >= *plan.dropAfter)
            break;
        const QByteArray &line = m_events.at(n - 1);
        // Even-numbered events travel as binary frames and odd ones as text, so a client has to
        // accept both within one replay.
        if (n % 2 == 0)
            socket->sendBinaryMessage(line);
        else
            socket->sendTextMessage(QString::fromUtf8(line));
        ++sent;
    }
    if (plan.oversize > 0)
        socket->sendBinaryMessage(QByteArray(plan.oversize, 'x'));
    if (plan.dropAfter) {
        // Flushing comes first because an abort discards whatever is still waiting to be written.
        // The drop happens even when fewer events than the limit were sent, and the socket is not
        // registered for pushes.
        socket->flush();
        socket->abort();
        return;
    }
    if (!m_greeted.contains(socket))
        m_greeted.append(socket);
}

} // namespace quenby::test
