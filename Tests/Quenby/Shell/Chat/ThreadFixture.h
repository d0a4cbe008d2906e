/*
 * Builds the JSON lines of a sample conversation, and a world that seeds a store with them and
 * opens threads over it. The line builders end in line(), and numbered items pass through event()
 * first, so each envelope is written in one place. ThreadWorld keeps the virtual time and the last
 * seeded store. Call seed() before thread(), which hands over whatever the store member holds.
 * Clocks and timers come from the same VirtualTime, so advancing it moves the store and the
 * threads together.
 */
#pragma once

#include "Shell/Chat/ConversationThread.h"
#include "Shell/Models/ConversationSource.h"
#include "Shell/Models/ConversationStore.h"
#include "Support/VirtualTime.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace quenby::test {

using namespace Qt::Literals::StringLiterals;

// Wire lines of a sample conversation, as the agent's conversation service sends them.
namespace ThreadLines {

inline QByteArray line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Takes the fields by value and adds to that copy. Inserting replaces a key that is already there,
// so a caller's own "n" or "kind" would lose to the arguments. user(3, "hi") gives
// {"event":{"kind":"user","n":3,"text":"hi"},"type":"event"}.
inline QByteArray event(qint64 n, const QString &kind, QJsonObject fields = {})
{
    fields.insert(u"n"_s, n);
    fields.insert(u"kind"_s, kind);
    return line({ { u"type"_s, u"event"_s }, { u"event"_s, fields } });
}

inline QByteArray user(qint64 n, const QString &text)
{
    return event(n, u"user"_s, { { u"text"_s, text } });
}
inline QByteArray message(qint64 n, const QString &text)
{
    return event(n, u"message"_s, { { u"text"_s, text } });
}
inline QByteArray thought(qint64 n, const QString &text)
{
    return event(n, u"thought"_s, { { u"text"_s, text } });
}
inline QByteArray notice(qint64 n, const QString &text)
{
    return event(n, u"notice"_s, { { u"text"_s, text } });
}
// The same kind as notice(); the code and runtime fields are what set it apart.
inline QByteArray notSignedIn(qint64 n, const QString &runtime)
{
    return event(n, u"notice"_s,
        { { u"code"_s, u"runtime_not_signed_in"_s }, { u"runtime"_s, runtime }, { u"text"_s, u"Sign in"_s } });
}
inline QByteArray cleared(qint64 n)
{
    return event(n, u"cleared"_s);
}
inline QByteArray tool(qint64 n, const QString &id, const QString &tool, const QString &title, const QString &status,
    const QString &detail = QString())
{
    QJsonObject fields { { u"id"_s, id }, { u"tool"_s, tool }, { u"title"_s, title }, { u"status"_s, status } };
    // An empty detail leaves the key out, so the line differs from one that carries an empty
    // string.
    if (!detail.isEmpty())
        fields.insert(u"detail"_s, detail);
    return event(n, u"tool"_s, fields);
}
inline QByteArray plan(qint64 n, const QList<std::pair<QString, QString>> &entries)
{
    QJsonArray list;
    for (const auto &[text, status] : entries)
        list.append(QJsonObject { { u"text"_s, text }, { u"status"_s, status } });
    return event(n, u"plan"_s, { { u"entries"_s, list } });
}
// A delivered turn has the kind of an ordinary prompt and is marked by its "from" object. The
// sender's id and handle are fixed; the name can vary.
inline QByteArray delivered(qint64 n, const QString &text, const QString &name, const QString &task = QString())
{
    QJsonObject fields { { u"text"_s, text },
        { u"from"_s, QJsonObject { { u"agent"_s, u"agt-00000000beef"_s }, { u"name"_s, name }, { u"handle"_s, u"ada"_s } } } };
    if (!task.isEmpty())
        fields.insert(u"task"_s, task);
    return event(n, u"user"_s, fields);
}
// Returned as an object, not a line, because it is nested either in an event by approval() or in a
// state line.
inline QJsonObject approvalJSON(const QString &id, const QString &title)
{
    return { { u"id"_s, id }, { u"title"_s, title }, { u"detail"_s, u"npm run build"_s },
        { u"options"_s,
            QJsonArray { QJsonObject { { u"id"_s, u"once"_s }, { u"label"_s, u"Allow once"_s },
                             { u"kind"_s, u"allow_once"_s } },
                QJsonObject {
                    { u"id"_s, u"always"_s }, { u"label"_s, u"Always allow"_s }, { u"kind"_s, u"allow_always"_s } },
                QJsonObject { { u"id"_s, u"no"_s }, { u"label"_s, u"Decline"_s }, { u"kind"_s, u"reject_once"_s } } } } };
}
inline QByteArray approval(qint64 n, const QString &id, const QString &title)
{
    return event(n, u"approval"_s, { { u"approval"_s, approvalJSON(id, title) } });
}
// Not an event: it has no "n" of its own and gives a number in "last" instead. Without an approval
// the key is absent, not null.
inline QByteArray state(const QString &turn, qint64 last, std::optional<QJsonObject> approval = std::nullopt)
{
    QJsonObject state { { u"turn"_s, turn }, { u"last"_s, last }, { u"holder"_s, u"chat"_s },
        { u"agent"_s, QJsonObject { { u"id"_s, u"agt-0123456789ab"_s }, { u"name"_s, u"Ada"_s } } } };
    if (approval)
        state.insert(u"approval"_s, *approval);
    return line({ { u"type"_s, u"state"_s }, { u"state"_s, state } });
}
inline QByteArray delta(const QString &text)
{
    return line({ { u"type"_s, u"delta"_s }, { u"kind"_s, u"message"_s }, { u"text"_s, text } });
}

// `count` items alternating prompts and replies, numbered from `first`.
inline QList<QByteArray> chatter(qint64 count, qint64 first = 1)
{
    QList<QByteArray> lines;
    // Odd numbers are prompts and even ones replies, so chatter(3) gives Question 1, Answer 2,
    // Question 3, while chatter(2, 4) opens with Answer 4.
    for (qint64 n = first; n < first + count; ++n)
        lines.append(n % 2 ? user(n, u"Question %1"_s.arg(n)) : message(n, u"Answer %1"_s.arg(n)));
    return lines;
}

} // namespace ThreadLines

// A seeded store of one sample agent on virtual time, and threads over it.
class ThreadWorld
{
public:
    static constexpr QStringView agent = u"agt-0123456789ab";

    ThreadWorld() { ConversationStore::disconnectAll(); }
    // The body runs before the members are destroyed, so the virtual time still exists while
    // stores disconnect.
    ~ThreadWorld() { ConversationStore::disconnectAll(); }

    ConversationSource source()
    {
        ConversationSource source;
        source.key = u"agent:"_s + agent;
        source.probeID = agent.toString();
        source.running = [] { return false; };
        source.title = [] { return std::optional<QString>(u"Ada"_s); };
        source.opens = { { u"agent"_s, agent.toString() } };
        source.agentState = [] { return std::optional<PlatformAgentState>(); };
        source.services.clock = clock();
        // Captures this world, so the world must outlive every use of the source's timer factory.
        source.services.timer = [this] { return time.timer(); };
        return source;
    }

    std::shared_ptr<ConversationStore> seed(const QList<QByteArray> &lines)
    {
        store = ConversationStore::seeded(source(), lines);
        return store;
    }

    std::shared_ptr<Clock> clock()
    {
        // Shares ownership with an empty pointer, so the result points at the clock but never
        // deletes it. It is valid only as long as this world.
        return std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock());
    }

    ConversationThread::Services services()
    {
        return { clock(), [this] { return time.timer(); } };
    }

    std::unique_ptr<ConversationThread> thread(ConversationStyle style, ConversationThread::Props props = {})
    {
        props.style = style;
        // The style argument replaces the one in props, but a name the caller set is kept.
        if (props.agentName.isEmpty())
            props.agentName = u"Ada"_s;
        return std::make_unique<ConversationThread>(store, std::move(props), services());
    }

    // Declared before the store so that it is destroyed after it: the store's timers come from
    // here.
    VirtualTime time;
    std::shared_ptr<ConversationStore> store;
};

} // namespace quenby::test
