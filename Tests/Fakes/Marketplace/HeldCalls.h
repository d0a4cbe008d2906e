#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QList>
#include <QMetaObject>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <QCoroFuture>
#include <QCoroTask>

#include <memory>

namespace quenby::test {

// The record of a test double's calls, each of which may be held until the test lets it go:
// every call is logged with its kind and arguments, and while `hold` is set it waits at
// `enter` until released. Copies share one record, so the double's operations can carry it.
class HeldCalls
{
public:
    struct Call
    {
        QString kind;
        QStringList arguments;
        bool released = false;
    };

    void setHold(bool hold) { m_log->hold = hold; }

    [[nodiscard]] const QList<Call> &calls() const { return m_log->calls; }
    // The calls of one kind (all without one), in order, as "kind(arguments joined by |)".
    [[nodiscard]] QStringList made(const QString &kind = {}) const
    {
        QStringList listed;
        for (const Call &call : m_log->calls) {
            if (kind.isEmpty() || call.kind == kind)
                listed.append(call.kind + u'(' + call.arguments.join(u'|') + u')');
        }
        return listed;
    }
    // Lets the call at `index` (among all calls) go on, through the event loop.
    void release(qsizetype index)
    {
        Call &call = m_log->calls[index];
        if (call.released)
            return;
        call.released = true;
        const std::shared_ptr<QPromise<void>> gate = m_log->gates[index];
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [gate] { gate->finish(); }, Qt::QueuedConnection);
    }
    void releaseAll()
    {
        for (qsizetype index = 0; index < m_log->calls.size(); ++index)
            release(index);
    }
    // The index of the last call of `kind`; -1 when there is none.
    [[nodiscard]] qsizetype last(const QString &kind) const
    {
        for (qsizetype index = m_log->calls.size() - 1; index >= 0; --index) {
            if (m_log->calls[index].kind == kind)
                return index;
        }
        return -1;
    }

    // Logs a call and waits while calls are held; a double's operation awaits this first and
    // works its answer out afterwards, from the answers as they stand then.
    [[nodiscard]] QCoro::Task<void> enter(QString kind, QStringList arguments) const
    {
        const std::shared_ptr<Log> log = m_log;
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        log->calls.append(Call { std::move(kind), std::move(arguments), !log->hold });
        log->gates.append(gate);
        if (!log->hold)
            gate->finish();
        QFuture<void> opened = gate->future();
        co_await std::move(opened);
    }

private:
    struct Log
    {
        bool hold = false;
        QList<Call> calls;
        QList<std::shared_ptr<QPromise<void>>> gates;
    };

    std::shared_ptr<Log> m_log = std::make_shared<Log>();
};

} // namespace quenby::test
