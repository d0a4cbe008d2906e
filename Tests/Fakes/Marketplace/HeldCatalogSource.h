#pragma once

#include "Shell/CatalogSource.h"

#include <QCoreApplication>
#include <QFuture>
#include <QList>
#include <QMetaObject>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <QCoroFuture>

#include <functional>
#include <memory>
#include <optional>

namespace quenby::test {

// A catalog source whose reads a test answers: each call is recorded, and while `hold` is
// set it waits until the test releases it. The answer is worked out when the call goes on,
// from the answer functions as they stand then (a function that throws fails the read).
class HeldCatalogSource
{
public:
    struct Call
    {
        QString kind;
        // page: search and cursor ("" for none); server: name; bins: package and version.
        QStringList arguments;
        bool released = false;
    };

    HeldCatalogSource()
        : m_state(std::make_shared<State>())
    { }

    std::function<CatalogSource::Slice(QString search, std::optional<QString> cursor)> &page() { return m_state->page; }
    std::function<QList<McpCatalogEntry>()> &shelf() { return m_state->shelf; }
    std::function<McpCatalogServer(McpCatalogEntry entry)> &server() { return m_state->server; }
    std::function<QStringList(QString package, QString version)> &bins() { return m_state->bins; }
    void setHold(bool hold) { m_state->hold = hold; }

    [[nodiscard]] const QList<Call> &calls() const { return m_state->calls; }
    // The calls of one kind, in order, as "kind(arguments joined by |)".
    [[nodiscard]] QStringList made(const QString &kind = {}) const
    {
        QStringList listed;
        for (const Call &call : m_state->calls) {
            if (kind.isEmpty() || call.kind == kind)
                listed.append(call.kind + u'(' + call.arguments.join(u'|') + u')');
        }
        return listed;
    }
    // Lets the call at `index` (among all calls) go on.
    void release(qsizetype index)
    {
        Call &call = m_state->calls[index];
        if (call.released)
            return;
        call.released = true;
        const std::shared_ptr<QPromise<void>> gate = m_state->gates[index];
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [gate] { gate->finish(); }, Qt::QueuedConnection);
    }
    void releaseAll()
    {
        for (qsizetype index = 0; index < m_state->calls.size(); ++index)
            release(index);
    }
    // The index of the last call of `kind`; -1 when there is none.
    [[nodiscard]] qsizetype last(const QString &kind) const
    {
        for (qsizetype index = m_state->calls.size() - 1; index >= 0; --index) {
            if (m_state->calls[index].kind == kind)
                return index;
        }
        return -1;
    }

    [[nodiscard]] CatalogSource source() const
    {
        const std::shared_ptr<State> state = m_state;
        return CatalogSource(
            [state](QString search, std::optional<QString> cursor) -> QCoro::Task<CatalogSource::Slice> {
                const QStringList arguments { search, cursor.value_or(QString()) };
                co_await wait(state, QString::fromLatin1("page"), arguments);
                co_return state->page(search, cursor);
            },
            [state]() -> QCoro::Task<QList<McpCatalogEntry>> {
                co_await wait(state, QString::fromLatin1("shelf"), QStringList());
                co_return state->shelf();
            },
            [state](McpCatalogEntry entry) -> QCoro::Task<McpCatalogServer> {
                const QStringList arguments { entry.name };
                co_await wait(state, QString::fromLatin1("server"), arguments);
                co_return state->server(entry);
            },
            [state](QString package, QString version) -> QCoro::Task<QStringList> {
                const QStringList arguments { package, version };
                co_await wait(state, QString::fromLatin1("bins"), arguments);
                if (!state->bins)
                    co_return QStringList();
                co_return state->bins(package, version);
            });
    }

private:
    struct State
    {
        bool hold = false;
        QList<Call> calls;
        QList<std::shared_ptr<QPromise<void>>> gates;
        std::function<CatalogSource::Slice(QString, std::optional<QString>)> page
            = [](QString, std::optional<QString>) { return CatalogSource::Slice {}; };
        std::function<QList<McpCatalogEntry>()> shelf = [] { return QList<McpCatalogEntry> {}; };
        std::function<McpCatalogServer(McpCatalogEntry)> server = [](McpCatalogEntry entry) {
            McpCatalogServer record;
            record.name = entry.name;
            record.version = entry.version;
            return record;
        };
        std::function<QStringList(QString, QString)> bins;
    };

    static QCoro::Task<void> wait(std::shared_ptr<State> state, QString kind, QStringList arguments)
    {
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        state->calls.append(Call { std::move(kind), std::move(arguments), !state->hold });
        state->gates.append(gate);
        if (!state->hold)
            gate->finish();
        QFuture<void> opened = gate->future();
        co_await std::move(opened);
    }

    std::shared_ptr<State> m_state;
};

} // namespace quenby::test
