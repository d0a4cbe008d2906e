#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <deque>
#include <memory>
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

    void setToken(QString token) { m_token = std::move(token); }
    // Appends a "message" event numbered one above the newest.
    void addEvent(const QString &text);
    // The "last" of later state lines; none restores the newest event's number.
    void reportLast(std::optional<qint64> last) { m_reportLast = last; }
    // The plan of the next connection that has none yet.
    void plan(Plan plan) { m_plans.push_back(std::move(plan)); }

    [[nodiscard]] int connections() const { return m_connections; }
    // Whether each connection's upgrade carried the right bearer header, in order.
    [[nodiscard]] QList<bool> bearers() const { return m_bearers; }
    // The "since" of every greeting, in order.
    [[nodiscard]] QList<qint64> hellos() const { return m_hellos; }

private:
    void accept(std::unique_ptr<QWebSocket> socket);
    void greet(QWebSocket *socket, const QByteArray &message, Plan plan);

    FakePlatform &m_fake;
    QString m_token = QStringLiteral("tok");
    QList<QByteArray> m_events;
    std::optional<qint64> m_reportLast;
    std::deque<Plan> m_plans;
    int m_connections = 0;
    QList<bool> m_bearers;
    QList<qint64> m_hellos;
    std::vector<std::unique_ptr<QWebSocket>> m_sockets;
};

} // namespace quenby::test
