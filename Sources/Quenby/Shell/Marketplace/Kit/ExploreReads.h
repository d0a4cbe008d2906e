#pragma once

#include "Shell/Kit/KeyedTask.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Support/Pause.h"

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <optional>
#include <stop_token>
#include <utility>

namespace quenby {

class PlatformModel;

} // namespace quenby

namespace quenby::ExploreReads {

// What both storefronts' Explore tabs read and ask alike.

// Spaces and tabs taken off both ends; line breaks and other spaces stay.
[[nodiscard]] QString trimmed(const QString &text);

// The sentence of a failed catalog read: the cloud failure's own, else `otherwise`.
[[nodiscard]] QString failureSentence(std::exception_ptr error, const QString &otherwise);

// Waits `wait` on `sleep` for the typing to rest: false when the wait was stopped (the person
// typed on or left), true once it has passed.
[[nodiscard]] QCoro::Task<bool> rested(Sleep sleep, std::chrono::milliseconds wait, std::stop_token stop);

// The storefront kept under `key` in `store`, read with `read` when it holds none. A front
// with a failure is dropped from the store once it is had, so the next opening reads again.
// None when there is no store or its read failed. `Front` has an optional `failure`.
template<typename Front, typename Read>
[[nodiscard]] QCoro::Task<std::optional<Front>> keptFront(QPointer<MarketStore> store, QString key, Read read)
{
    if (!store)
        co_return std::nullopt;
    try {
        QCoro::Task<Front> asking = store->value<Front>(key, std::move(read));
        Front front = co_await std::move(asking);
        // A failed front is shown once; the next opening reads it again.
        if (front.failure && store)
            store->remove(key);
        co_return front;
    } catch (...) {
        co_return std::nullopt;
    }
}

// Starts `reading` on the page's storefront: `front` read through `source` (the page's own
// `front`), handed to the page's `take` when it lands while the page is there and the task
// was not stopped. Started once a showing: the task's key stays until the page stops it.
template<typename Front, typename Page, typename Source>
void followFront(KeyedTask &reading, Page &page, PlatformModel &platform, Source source,
    QCoro::Task<std::optional<Front>> (*front)(PlatformModel &, Source))
{
    reading.run(QStringLiteral("front"),
        [self = QPointer<Page>(&page), model = QPointer<PlatformModel>(&platform), source = std::move(source), front](
            std::stop_token stop) -> QCoro::Task<void> {
            if (!model)
                co_return;
            QCoro::Task<std::optional<Front>> asking = front(*model, source);
            const std::optional<Front> had = co_await std::move(asking);
            if (stop.stop_requested() || !self)
                co_return;
            if (had)
                self->take(*had);
        });
}

} // namespace quenby::ExploreReads
