#pragma once

#include "Board/PlatformBoard.h"
#include "Conversation/ConversationApproval.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Models/ConversationSource.h"
#include "Shell/Models/ConversationStore.h"

#include "Quenby/Shell/ShellFixture.h"
#include "Support/TestClock.h"
#include "Support/VirtualMotion.h"
#include "Support/VirtualTime.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace quenby::test {

using namespace Qt::Literals::StringLiterals;

// A window's models over a sample platform for the Needs-you views: agents put in list order,
// boards the test lists, seeded conversation stores that never connect, a fixed "now" and the
// face tiles on virtual time.
struct NeedsYouWorld
{
    NeedsYouWorld() { ConversationStore::disconnectAll(); }
    ~NeedsYouWorld() { ConversationStore::disconnectAll(); }

    static QDateTime at(int hour, int minute = 0)
    {
        return QDateTime(QDate(2026, 3, 4), QTime(hour, minute), QTimeZone::utc());
    }

    static PlatformAgent agent(const QString &id, const QString &name, PlatformAgentState state,
        std::optional<QDateTime> updated = std::nullopt, std::optional<QString> board = std::nullopt)
    {
        PlatformAgent made;
        made.id = id;
        made.name = name;
        made.state = std::move(state);
        made.updatedAt = std::move(updated);
        made.board = std::move(board);
        return made;
    }

    static PlatformAgent asleepAsking(const QString &id, const QString &name, const QString &title,
        std::optional<QDateTime> updated = std::nullopt, std::optional<QString> board = std::nullopt)
    {
        PlatformAgent made = agent(id, name, PlatformAgentState::suspended, std::move(updated), std::move(board));
        made.waiting = PlatformWaiting { u"apr-"_s + id, title };
        return made;
    }

    static BoardCard card(const QString &agent, double x, double y, const QString &kind = u"agent"_s)
    {
        BoardCard made;
        made.id = QUuid::createUuid();
        made.kind = kind;
        made.agent = agent;
        made.frame = { x, y, 400, 188 };
        return made;
    }

    // The agents in this order (the model puts a new record first).
    void list(const QList<PlatformAgent> &agents)
    {
        for (auto it = agents.crbegin(); it != agents.crend(); ++it)
            shell.platform.replace(*it);
    }

    void boards(QList<PlatformBoard> listed) { shell.boards->seed(std::move(listed)); }

    // A store for the agent that shows `approval` waiting, registered for its id.
    std::shared_ptr<ConversationStore> asks(const QString &id, const ConversationApproval &approval)
    {
        ConversationSource source = ConversationStore::platformSource(id, shell.platform);
        const QByteArray line = R"({"type":"state","state":{"turn":"running","approval":)" + approval.jsonText() + "}}";
        return ConversationStore::seeded(std::move(source), { line });
    }

    static ConversationApproval approval(const QString &id, const QString &title, std::optional<QString> detail)
    {
        return { id, title, std::move(detail),
            { { u"once"_s, u"Allow once"_s, u"allow_once"_s }, { u"always"_s, u"Always allow"_s, u"allow_always"_s },
                { u"no"_s, u"Decline"_s, u"reject_once"_s } } };
    }

    ShellFixture shell;
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>(at(12));
    VirtualTime time;
    VirtualMotion motion { time };
};

} // namespace quenby::test
