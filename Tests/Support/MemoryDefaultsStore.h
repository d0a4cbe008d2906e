#pragma once

#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby::test {

// Defaults held in memory. The store can be switched to turn changes down (false, with the
// value that was there kept), and tests can plant values of any type directly or count the
// changes asked for.
class MemoryDefaultsStore final : public DefaultsStore
{
public:
    bool refuseChanges = false;

    [[nodiscard]] std::optional<JSONValue> value(const QString &key) const override
    {
        const auto found = m_values.constFind(key);
        if (found == m_values.cend())
            return std::nullopt;
        return *found;
    }

    [[nodiscard]] QStringList keys() const override { return m_values.keys(); }

    bool set(const QString &key, const JSONValue &value) override
    {
        ++m_changes;
        if (refuseChanges)
            return false;
        plant(key, value);
        return true;
    }

    bool remove(const QString &key) override
    {
        ++m_changes;
        if (refuseChanges)
            return false;
        m_values.remove(key);
        return true;
    }

    // Puts a value in place without counting a change; a null removes the key, as set does.
    void plant(const QString &key, const JSONValue &value)
    {
        if (value.isNull())
            m_values.remove(key);
        else
            m_values.insert(key, value);
    }

    [[nodiscard]] const QMap<QString, JSONValue> &values() const { return m_values; }
    [[nodiscard]] int changes() const { return m_changes; }

private:
    QMap<QString, JSONValue> m_values;
    int m_changes = 0;
};

} // namespace quenby::test
