#pragma once

#include "Account/AccountRenewalFailure.h"
#include "Account/AccountRenewalLock.h"
#include "Support/Clock.h"

#include <QDateTime>
#include <QFuture>
#include <QFutureInterface>
#include <QLoggingCategory>
#include <QString>
#include <QUuid>

#include <QCoroFuture>
#include <QCoroTask>

#include <chrono>
#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

// The log of keeping the sign-in usable. Lines name what happened and the failure's text,
// never a token.
namespace AccountLog {

Q_DECLARE_LOGGING_CATEGORY(account)

// The text description of a failure, for log lines and for the detail of an unreachable
// renewal: a Failure's user text, a standard exception's message.
[[nodiscard]] QString describe(const std::exception_ptr &failure);

// One line at info or error level.
void info(const QString &line);
void error(const QString &line);

} // namespace AccountLog

// What the coordinator needs of a credential: a bearer token, the refresh token that renews
// it (two credentials with the same refresh token are the same grant) and the expiry.
template<typename C>
concept RenewableCredential = std::copyable<C> && requires(const C &credential)
{
    {
        credential.accessToken
        } -> std::convertible_to<QString>;
    {
        credential.refreshToken
        } -> std::convertible_to<QString>;
    {
        credential.expiresAt
        } -> std::convertible_to<QDateTime>;
};

// Keeps one renewable credential usable for the life of the process: hands out a valid
// access token, renews shortly before expiry and stores every new credential. However many
// callers ask at once, they share one read of the store and one renewal; across copies of
// the application every renewal, adoption and removal runs under the renewal lock, and a
// copy that waited for the lock takes up what the other stored instead of spending the same
// refresh token again.
//
// Threads: every operation runs on the thread that owns the coordinator (the main thread),
// so checking a slot and filling it never interleave; no in-process lock is needed.
//
// Lifetime: the state lives in a shared block that every task in flight holds, so the
// coordinator itself may be destroyed while a read or a renewal is still running; those
// tasks finish against the orphaned state and their results go nowhere. The operations
// handed in (store, renew, dead, revoke) must stay safe to call until then: capture owners
// through QPointer or by value, not by a raw `this`.
template<RenewableCredential Credential> class AccountRenewal
{
public:
    // Where the credential lives between runs. Each operation runs on the main thread and may
    // fail by throwing. `clear` must succeed when nothing is stored.
    struct Store
    {
        std::function<QCoro::Task<std::optional<Credential>>()> load;
        std::function<QCoro::Task<void>(Credential)> save;
        std::function<QCoro::Task<void>()> clear;
    };

    using Renew = std::function<QCoro::Task<Credential>(QString refreshToken)>;
    // True when the failure means the grant itself is gone for good.
    using Dead = std::function<bool(std::exception_ptr)>;
    using Revoke = std::function<QCoro::Task<void>(Credential)>;

    // Reads nothing and locks nothing. Without a lock, nothing is shared across processes.
    AccountRenewal(Store store, std::optional<AccountRenewalLock> lock, Renew renew, Dead dead,
        std::chrono::duration<double> margin, std::shared_ptr<Clock> clock = Clock::system())
        : m_state(std::make_shared<State>())
    {
        m_state->store = std::move(store);
        m_state->lock = std::move(lock);
        m_state->renew = std::move(renew);
        m_state->dead = std::move(dead);
        m_state->margin = std::chrono::round<std::chrono::milliseconds>(margin);
        m_state->clock = clock ? std::move(clock) : Clock::system();
    }

    AccountRenewal(const AccountRenewal &) = delete;
    AccountRenewal &operator=(const AccountRenewal &) = delete;

    // The credential held in memory: none before the first read, after a discard, and after
    // a renewal found the store empty or the grant dead.
    [[nodiscard]] const std::optional<Credential> &current() const { return m_state->credential; }

    // True while the held credential is newer than the stored one because storing it failed.
    [[nodiscard]] bool unsaved() const { return m_state->unsaved; }

    // A valid access token. A valid held token costs no store access, no lock and no network.
    // There is no stop token on purpose: the read and the renewal are shared by every caller,
    // so one caller's cancellation must neither stop them nor cut its own wait short.
    [[nodiscard]] QCoro::Task<QString> token() { return tokenOf(m_state); }

    // Stores `credential` under the lock and makes it the current one. A read or renewal in
    // flight is not stopped; it sees the new generation and its result is dropped.
    [[nodiscard]] QCoro::Task<void> adopt(Credential credential) { return adoptOn(m_state, std::move(credential)); }

    // Under the lock, revokes the credential (when `revoke` is given) and removes it. A
    // failing revoke removes nothing. A renewal in flight is cancelled.
    [[nodiscard]] QCoro::Task<void> discard(Revoke revoke = {}) { return discardOn(m_state, std::move(revoke)); }

private:
    // One unit of work shared by every caller that waits for it. A QCoro task can be awaited
    // only once; a future can be awaited by any number of callers.
    template<typename T> struct Flight
    {
        QFuture<T> future;
        std::stop_source stop;
    };

    struct State
    {
        Store store;
        std::optional<AccountRenewalLock> lock;
        Renew renew;
        Dead dead;
        std::chrono::milliseconds margin { 0 };
        std::shared_ptr<Clock> clock;

        std::optional<Credential> credential;
        bool read = false;
        QUuid generation = QUuid::createUuid();
        std::shared_ptr<Flight<Credential>> running;
        std::shared_ptr<Flight<std::optional<Credential>>> reading;
        bool unsaved = false;

        // Valid only while the expiry lies strictly beyond the margin.
        [[nodiscard]] bool valid(const Credential &held) const
        {
            return held.expiresAt > clock->now().addMSecs(margin.count());
        }
    };

    using Lease = std::shared_ptr<AccountRenewalLock::Lease>;

    static QCoro::Task<QString> tokenOf(std::shared_ptr<State> state)
    {
        if (!state->read) {
            const QUuid generation = state->generation;
            auto flight = state->reading;
            if (!flight) {
                flight = startRead(state);
                state->reading = flight;
            }
            std::optional<Credential> loaded;
            try {
                loaded = co_await flight->future;
            } catch (...) {
                // `read` stays false so the next call reads again.
                if (state->reading == flight)
                    state->reading.reset();
                throw;
            }
            if (state->reading == flight)
                state->reading.reset();
            // Another waiter, an adopt or a discard may have come first.
            if (!state->read && state->generation == generation) {
                state->credential = std::move(loaded);
                state->read = true;
            }
        }

        if (!state->credential)
            throw AccountRenewalFailure::signedOut();
        // QCoro 0.8 moves from a non-const lvalue given to co_return, so anything that must
        // stay where it is goes out as an explicit copy.
        if (state->valid(*state->credential))
            co_return QString(state->credential->accessToken);

        if (auto joined = state->running) {
            const Credential renewed = co_await joined->future;
            co_return QString(renewed.accessToken);
        }

        auto flight = startRenewal(state, *state->credential);
        state->running = flight;
        std::optional<Credential> renewed;
        try {
            renewed = co_await flight->future;
        } catch (...) {
            clearRunning(*state, flight);
            throw;
        }
        clearRunning(*state, flight);
        co_return QString(renewed->accessToken);
    }

    // The caller that started a renewal clears the slot only while it still holds that same
    // renewal: after a discard a newer renewal may sit there, and clearing it would let the
    // next caller start a second renewal and spend the same refresh token twice.
    static void clearRunning(State &state, const std::shared_ptr<Flight<Credential>> &flight)
    {
        if (state.running == flight)
            state.running.reset();
    }

    static std::shared_ptr<Flight<std::optional<Credential>>> startRead(std::shared_ptr<State> state)
    {
        auto flight = std::make_shared<Flight<std::optional<Credential>>>();
        QFutureInterface<std::optional<Credential>> promise;
        promise.reportStarted();
        flight->future = promise.future();
        runRead(std::move(state), promise);
        return flight;
    }

    static QCoro::Task<void> runRead(std::shared_ptr<State> state, QFutureInterface<std::optional<Credential>> promise)
    {
        try {
            const std::optional<Credential> loaded = co_await state->store.load();
            promise.reportResult(loaded);
        } catch (...) {
            promise.reportException(std::current_exception());
        }
        promise.reportFinished();
    }

    static std::shared_ptr<Flight<Credential>> startRenewal(std::shared_ptr<State> state, Credential started)
    {
        auto flight = std::make_shared<Flight<Credential>>();
        QFutureInterface<Credential> promise;
        promise.reportStarted();
        flight->future = promise.future();
        runRenewal(std::move(state), std::move(started), flight->stop.get_token(), promise);
        return flight;
    }

    static QCoro::Task<void> runRenewal(
        std::shared_ptr<State> state, Credential started, std::stop_token stop, QFutureInterface<Credential> promise)
    {
        try {
            const Credential renewed = co_await perform(std::move(state), std::move(started), std::move(stop));
            promise.reportResult(renewed);
        } catch (...) {
            promise.reportException(std::current_exception());
        }
        promise.reportFinished();
    }

    // One renewal under the lock. The lease is released on every way out, after the state
    // changes of that way (it is a local of this frame).
    static QCoro::Task<Credential> perform(std::shared_ptr<State> state, Credential started, std::stop_token stop)
    {
        const QUuid generation = state->generation;
        Lease lease;
        if (state->lock)
            lease = co_await state->lock->acquire(stop);
        if (state->generation != generation)
            throw AccountRenewalFailure::signedOut();

        const std::optional<Credential> loaded = co_await state->store.load();
        if (state->generation != generation)
            throw AccountRenewalFailure::signedOut();

        const std::optional<Credential> candidate = state->unsaved ? state->credential : loaded;
        if (!candidate) {
            state->credential.reset();
            throw AccountRenewalFailure::signedOut();
        }
        if (candidate->refreshToken != started.refreshToken)
            AccountLog::info(QStringLiteral("adopted the stored credential before renewal"));
        state->credential = candidate;
        // Another copy renewed while this one waited for the lock: take up its credential.
        if (state->valid(*candidate))
            co_return Credential(*candidate);

        std::exception_ptr failure;
        std::optional<Credential> renewed;
        try {
            renewed = co_await state->renew(candidate->refreshToken);
        } catch (...) {
            failure = std::current_exception();
        }

        if (!failure) {
            if (state->generation != generation)
                throw AccountRenewalFailure::signedOut();
            state->credential = *renewed;
            std::exception_ptr saveFailure;
            try {
                co_await state->store.save(*renewed);
            } catch (...) {
                saveFailure = std::current_exception();
            }
            if (!saveFailure) {
                state->unsaved = false;
            } else {
                // The stored refresh token has just been spent; keep the new credential in
                // memory and leave nothing stale in the store.
                state->unsaved = true;
                try {
                    co_await state->store.clear();
                } catch (...) {
                    failure = std::current_exception();
                }
                if (!failure)
                    AccountLog::error(
                        QStringLiteral("renewed credential could not be stored: ") + AccountLog::describe(saveFailure));
            }
            if (!failure) {
                state->credential = *renewed;
                co_return Credential(*renewed);
            }
        }

        if (state->generation != generation)
            throw AccountRenewalFailure::signedOut();
        if (state->dead && state->dead(failure)) {
            AccountLog::error(QStringLiteral("renewal refused, the grant is gone: ") + AccountLog::describe(failure));
            co_await state->store.clear();
            state->credential.reset();
            throw AccountRenewalFailure::signedOut();
        }
        const QString description = AccountLog::describe(failure);
        AccountLog::error(QStringLiteral("renewal failed, keeping the stored credential: ") + description);
        throw AccountRenewalFailure::unreachable(description);
    }

    static QCoro::Task<void> adoptOn(std::shared_ptr<State> state, Credential credential)
    {
        Lease lease;
        if (state->lock)
            lease = co_await state->lock->acquire();
        co_await state->store.save(credential);
        state->generation = QUuid::createUuid();
        state->credential = std::move(credential);
        state->read = true;
        state->unsaved = false;
        if (lease)
            lease->release();
    }

    static QCoro::Task<void> discardOn(std::shared_ptr<State> state, Revoke revoke)
    {
        Lease lease;
        if (state->lock)
            lease = co_await state->lock->acquire();
        const std::optional<Credential> stored = co_await state->store.load();
        std::optional<Credential> target = stored;
        if (!target && state->unsaved)
            target = state->credential;
        if (revoke && target)
            co_await revoke(*target);
        co_await state->store.clear();

        state->generation = QUuid::createUuid();
        if (state->running)
            state->running->stop.request_stop();
        state->running.reset();
        state->credential.reset();
        state->read = true;
        state->unsaved = false;
        if (lease)
            lease->release();
    }

    std::shared_ptr<State> m_state;
};

} // namespace quenby
