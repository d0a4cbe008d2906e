#pragma once

#include "Shell/Marketplace/Store/MarketStore.h"
#include "Support/Pause.h"

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <optional>
#include <utility>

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

} // namespace quenby::ExploreReads
