#pragma once

#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// Defaults held in memory for the life of the store: what sample boards and other sample
// models remember, and what tests hand to the code they drive. Two stores never share a key.
// The store can be switched to turn changes down (false, with the value that was there
// kept) or to say it is not keeping them, and values of any type can be planted directly or
// the changes asked for counted.
class MemoryDefaultsStore final : public DefaultsStore
{
public:
    // Read and written on the store's own lock, like every other member.
    void setRefuseChanges(bool refuse);

    [[nodiscard]] std::optional<JSONValue> value(const QString &key) const override;
    [[nodiscard]] QStringList keys() const override;
    bool set(const QString &key, const JSONValue &value) override;
    bool remove(const QString &key) override;
    // What the store says of keeping its values, as a store on disk would when it cannot.
    [[nodiscard]] std::optional<QString> keepingFailure() const override;
    void setKeepingFailure(std::optional<QString> failure);

    // Puts a value in place without counting a change; a null removes the key, as set does.
    void plant(const QString &key, const JSONValue &value);

    [[nodiscard]] QMap<QString, JSONValue> values() const;
    [[nodiscard]] int changes() const;

private:
    void plantLocked(const QString &key, const JSONValue &value);

    mutable QMutex m_lock;
    QMap<QString, JSONValue> m_values;
    int m_changes = 0;
    bool m_refuseChanges = false;
    std::optional<QString> m_keepingFailure;
};

} // namespace quenby
