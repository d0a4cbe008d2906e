#pragma once

#include "Fakes/Marketplace/HeldCalls.h"
#include "Shell/Marketplace/Store/CatalogSource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quenby::test {

// A catalog source whose reads a test answers: each call is recorded, and while `hold` is
// set it waits until the test releases it. The answer is worked out when the call goes on,
// from the answer functions as they stand then (a function that throws fails the read).
// Arguments logged: page: search and cursor ("" for none); server: name; bins: package and
// version.
class HeldCatalogSource : public HeldCalls
{
public:
    HeldCatalogSource()
        : m_state(std::make_shared<State>())
    { }

    std::function<CatalogSource::Slice(QString search, std::optional<QString> cursor)> &page() { return m_state->page; }
    std::function<QList<McpCatalogEntry>()> &shelf() { return m_state->shelf; }
    std::function<McpCatalogServer(McpCatalogEntry entry)> &server() { return m_state->server; }
    std::function<QStringList(QString package, QString version)> &bins() { return m_state->bins; }

    [[nodiscard]] CatalogSource source() const
    {
        const std::shared_ptr<State> state = m_state;
        const HeldCalls log = *this;
        return CatalogSource(
            [state, log](QString search, std::optional<QString> cursor) {
                return answered(log, QString::fromLatin1("page"), { search, cursor.value_or(QString()) },
                    [state, search, cursor] { return state->page(search, cursor); });
            },
            [state, log] {
                return answered(log, QString::fromLatin1("shelf"), {}, [state] { return state->shelf(); });
            },
            [state, log](McpCatalogEntry entry) {
                return answered(
                    log, QString::fromLatin1("server"), { entry.name }, [state, entry] { return state->server(entry); });
            },
            [state, log](QString package, QString version) {
                return answered(log, QString::fromLatin1("bins"), { package, version }, [state, package, version] {
                    return state->bins ? state->bins(package, version) : QStringList();
                });
            });
    }

private:
    // Everything by value: a call held past the source that made it (the sheet owns the
    // source and may go first) reads nothing of a lambda that is gone.
    template<typename Answer>
    static auto answered(HeldCalls log, QString kind, QStringList arguments, Answer answer)
        -> QCoro::Task<decltype(answer())>
    {
        co_await log.enter(std::move(kind), std::move(arguments));
        co_return answer();
    }

    struct State
    {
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

    std::shared_ptr<State> m_state;
};

} // namespace quenby::test
