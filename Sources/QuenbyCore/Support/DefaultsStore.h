#pragma once

#include "Support/JSONValue.h"

#include <QString>
#include <QStringView>
#include <QStringList>

#include <optional>

namespace quenby {

// The person's preferences and the small records the application keeps between launches:
// one JSON value (Boolean, number, text, list or map) per key. Values keep their type, so a
// rule that holds "only if a Boolean is stored" can tell true from "true" and 1.
//
// Values that other systems keep as encoded data are kept here as the JSON value itself.
// Storing null is the same as removing the key: the store never answers a null value.
//
// Implementations may be shared between threads.
class DefaultsStore
{
public:
    // A value that is an object holding a finite number under this key (when it was kept, in
    // milliseconds since the epoch) is a cache: something the application can make again, kept
    // only to save time. A store that must leave something out to stay within its limits drops
    // caches, the oldest first, before it leaves out anything else.
    static constexpr QStringView cachedAtKey = u"cachedAt";

    virtual ~DefaultsStore() = default;

    // The value under `key`, or nothing when the key holds none.
    [[nodiscard]] virtual std::optional<JSONValue> value(const QString &key) const = 0;

    // Every key that holds a value, in ascending order.
    [[nodiscard]] virtual QStringList keys() const = 0;

    // Stores `value` under `key`, replacing what was there (a null value removes the key).
    // Gives whether the store took the change: a change taken is answered at once, by every
    // reader in this process, and kept for later launches as the store does that. Taking is
    // not saving: a store that keeps its values on disk writes them when it suits it and
    // tells itself how its writes went (JsonFileDefaultsStore::hasUnsavedChanges and
    // lastWriteFailure). A change not taken leaves the value that was there.
    virtual bool set(const QString &key, const JSONValue &value) = 0;

    // Removes `key`; a key that holds nothing counts as removed. Answers as `set` does.
    virtual bool remove(const QString &key) = 0;

    // Why changes taken are not all being kept for later launches, for as long as that lasts
    // (the file cannot be written, or some values were left out as too large); nothing when
    // all is kept, and always nothing for a store that keeps nothing on disk.
    [[nodiscard]] virtual std::optional<QString> keepingFailure() const { return std::nullopt; }

    // Typed reads. A key that holds a value of another type reads as missing: a text where a
    // Boolean is asked for is no Boolean, whatever it says.
    [[nodiscard]] std::optional<bool> boolean(const QString &key) const;
    [[nodiscard]] std::optional<QString> string(const QString &key) const;
    [[nodiscard]] std::optional<double> number(const QString &key) const;
    // A number that is an exact 64-bit integer (3 and 3.0 both read as 3); a number with a
    // fraction reads as missing rather than rounded.
    [[nodiscard]] std::optional<qint64> wholeNumber(const QString &key) const;
    [[nodiscard]] std::optional<JSONValue::Array> array(const QString &key) const;
    [[nodiscard]] std::optional<JSONValue::Object> object(const QString &key) const;
};

} // namespace quenby
