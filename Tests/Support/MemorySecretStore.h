/*
 * Keeps secrets in a map keyed by service and account, behind the same coroutine interface a real
 * keyring has. Read, write and remove each raise their own counter, then check their own failure
 * switch, then touch the map, so a refused call is counted and changes nothing. Tests go round
 * both counters and switches with the direct calls.
 */
#pragma once

#include "Support/SecretStore.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <utility>

namespace quenby::test {

// A keyring held in memory. Each operation can be switched to fail with the store's
// refusal, and tests can plant or read items directly.
class MemorySecretStore final : public SecretStore
{
public:
    using Key = std::pair<QString, QString>; // service, account

    bool failRead = false;
    bool failWrite = false;
    bool failRemove = false;

    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override
    {
        ++m_reads;
        // Thrown inside a coroutine, the refusal is held by the task and reaches the caller when
        // it awaits the result.
        if (failRead)
            throw Refused();
        const auto found = m_items.constFind(Key(service, account));
        if (found == m_items.cend())
            co_return std::nullopt;
        co_return *found;
    }

    QCoro::Task<void> write(QString service, QString account, QByteArray secret) override
    {
        ++m_writes;
        if (failWrite)
            throw Refused();
        // An item already under this key is replaced, so writing twice leaves one item and a count
        // of two.
        m_items.insert(Key(service, account), secret);
        co_return;
    }

    QCoro::Task<void> remove(QString service, QString account) override
    {
        ++m_removes;
        if (failRemove)
            throw Refused();
        // Removing an item that is not there still succeeds.
        m_items.remove(Key(service, account));
        co_return;
    }

    void plant(const QString &service, const QString &account, const QByteArray &secret)
    {
        m_items.insert(Key(service, account), secret);
    }

    [[nodiscard]] std::optional<QByteArray> item(const QString &service, const QString &account) const
    {
        const auto found = m_items.constFind(Key(service, account));
        // An absent item gives none, which stays distinct from a stored secret that is empty.
        if (found == m_items.cend())
            return std::nullopt;
        return *found;
    }

    [[nodiscard]] const QMap<Key, QByteArray> &items() const { return m_items; }
    [[nodiscard]] int reads() const { return m_reads; }
    [[nodiscard]] int writes() const { return m_writes; }
    [[nodiscard]] int removes() const { return m_removes; }

private:
    QMap<Key, QByteArray> m_items;
    int m_reads = 0;
    int m_writes = 0;
    int m_removes = 0;
};

} // namespace quenby::test
