/*
 * Builds a catalog source out of callbacks that answer from one shared state, which the test edits
 * and inspects while reads are under way. Each shelf, browse or page read first passes a common
 * gate that records it, counts it and may suspend it, and looks up its answer only after that. An
 * answer changed while a read is held is therefore the one that read gives. Whether browsing is
 * offered has to be settled before the source is made, while answers and the hold rule can change
 * later.
 */
#pragma once

#include "Cloud/CloudFailure.h"
#include "Shell/Marketplace/Store/CatalogSource.h"

#include <QCoreApplication>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QStringList>

#include <QCoroFuture>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <stdexcept>

namespace quenby::test {

// A catalog source with canned answers for storefront tests: the recommended shelf, browsed
// pages by "search|category|cursor" and plain pages by "search|cursor". A read with no answer
// fails with a plain error. Reads that `hold` picks wait until `release`; every read is
// recorded by its key ("shelf", "browse:…", "page:…"), with how many were under way at most.
class ScriptedCatalogSource
{
public:
    struct State
    {
        // None makes the shelf read fail; `shelfFailure` then says with what.
        std::optional<QList<McpCatalogEntry>> shelf = QList<McpCatalogEntry>();
        // Checked before `shelf`, so it makes the read fail even when a shelf is set.
        std::optional<CloudFailure> shelfFailure;
        QHash<QString, McpCatalogPage> browsed;
        QHash<QString, CatalogSource::Slice> pages;
        bool browses = true;
        std::function<bool(const QString &call)> hold;
        QList<std::shared_ptr<QPromise<void>>> held;
        QStringList calls;
        int inFlight = 0;
        // The peak of `inFlight`, never lowered here: three reads held together leave 3 after all
        // have gone on.
        int mostInFlight = 0;
    };

    [[nodiscard]] static QString browseKey(
        const QString &search, const std::optional<QString> &category, const std::optional<QString> &cursor)
    {
        // An absent part reads as an empty one: search "git", no category and cursor "2" give
        // "git||2".
        return search + u'|' + category.value_or(QString()) + u'|' + cursor.value_or(QString());
    }
    [[nodiscard]] static QString pageKey(const QString &search, const std::optional<QString> &cursor)
    {
        return search + u'|' + cursor.value_or(QString());
    }

    [[nodiscard]] State &state() { return *m_state; }
    [[nodiscard]] const QStringList &calls() const { return m_state->calls; }
    [[nodiscard]] int held() const { return int(m_state->held.size()); }

    // Lets every held read go on, through the event loop.
    void release()
    {
        // The list is emptied before any promise finishes, so a read that a resumed one starts and
        // `hold` picks waits for the next release.
        const QList<std::shared_ptr<QPromise<void>>> held = std::exchange(m_state->held, {});
        for (const std::shared_ptr<QPromise<void>> &promise : held)
            promise->finish();
    }

    [[nodiscard]] CatalogSource source() const
    {
        // The callbacks share ownership of the state, so they stay usable after this object is
        // gone.
        const std::shared_ptr<State> state = m_state;
        CatalogSource::Browse browse;
        // Read once, here: without it the source gets an empty `Browse`, and changing the flag
        // later does not affect a source already made.
        if (state->browses) {
            browse = [state](QString search, std::optional<QString> category, std::optional<QString> cursor) {
                return browsed(state, browseKey(search, category, cursor));
            };
        }
        return CatalogSource(
            [state](QString search, std::optional<QString> cursor) { return paged(state, pageKey(search, cursor)); },
            [state]() { return shelved(state); },
            [](McpCatalogEntry) -> QCoro::Task<McpCatalogServer> { throw std::runtime_error("no server"); },
            [](QString, QString) -> QCoro::Task<QStringList> { co_return QStringList(); }, std::move(browse));
    }

private:
    // Taken by value so the coroutine keeps its own state and key across the suspension.
    static QCoro::Task<void> enter(std::shared_ptr<State> state, QString call)
    {
        state->calls.append(call);
        ++state->inFlight;
        state->mostInFlight = std::max(state->mostInFlight, state->inFlight);
        if (state->hold && state->hold(call)) {
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            state->held.append(promise);
            QFuture<void> waiting = promise->future();
            co_await std::move(waiting);
        }
        // Lowered before the answer is looked up, so a read that then throws is no longer counted.
        --state->inFlight;
    }

    static QCoro::Task<QList<McpCatalogEntry>> shelved(std::shared_ptr<State> state)
    {
        co_await enter(state, QStringLiteral("shelf"));
        if (state->shelfFailure)
            throw *state->shelfFailure;
        if (!state->shelf)
            throw std::runtime_error("no shelf");
        co_return *state->shelf;
    }

    static QCoro::Task<McpCatalogPage> browsed(std::shared_ptr<State> state, QString key)
    {
        co_await enter(state, QStringLiteral("browse:") + key);
        // Tells a missing answer from an empty page, which `value` alone would not.
        if (!state->browsed.contains(key))
            throw std::runtime_error("no page");
        co_return state->browsed.value(key);
    }

    static QCoro::Task<CatalogSource::Slice> paged(std::shared_ptr<State> state, QString key)
    {
        co_await enter(state, QStringLiteral("page:") + key);
        if (!state->pages.contains(key))
            throw std::runtime_error("no page");
        co_return state->pages.value(key);
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace quenby::test
