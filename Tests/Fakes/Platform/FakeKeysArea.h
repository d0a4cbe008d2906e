#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby::test {

// The account's vault keys, kept in memory with their values:
//
//   GET    /v1/cloud/keys          {"keys": [{"name", "revision", "kind"?}, ...]} in the order made
//   PUT    /v1/cloud/keys/<name>   {"value": text} or {"file": base64} -> {"key": {...}}
//   DELETE /v1/cloud/keys/<name>   {"deleted": true or false}
//
// A PUT with "If-None-Match: *" only creates: a name that exists answers 409 "key_exists".
// Without it a PUT creates the key or replaces its value. A new key has revision 1, each
// replacement adds one; a file key has "kind" "file". A body with neither member answers
// 400 "invalid_request". Every route can be made to answer something else with force().
class FakeKeysArea final : public FakePlatform::Area
{
public:
    enum class Route { list, create, replace, remove };

    struct Stored
    {
        QByteArray value;
        bool file = false;
        qint64 revision = 1;

        friend bool operator==(const Stored &, const Stored &) = default;
    };

    explicit FakeKeysArea(FakePlatform &fake);

    // Adds or replaces a key as it is kept.
    void putKey(const QString &name, Stored stored);
    [[nodiscard]] std::optional<Stored> key(const QString &name) const;
    // The names in the order the keys were made.
    [[nodiscard]] QStringList names() const;

    // The route answers `answer` instead of doing its work; none restores normal service.
    void force(Route route, std::optional<FakeResponse> answer);

private:
    FakeResponse route(const RecordedRequest &request);
    FakeResponse list() const;
    FakeResponse put(const QString &name, const RecordedRequest &request);
    FakeResponse remove(const QString &name);

    mutable QMutex m_lock;
    QStringList m_order;
    QMap<QString, Stored> m_keys;
    QMap<Route, FakeResponse> m_forced;
};

} // namespace quenby::test
