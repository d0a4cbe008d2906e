#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace quenby {

class JSONValue;

// One model provider the OpenCode runtime can use, as the platform lists it.
struct ModelProvider
{
    // The part of an OpenCode model value before the first "/".
    QString id;
    // Display name; the id when the answer gives none.
    QString name;
    // How many models the provider has, and how many of them can use tools; never negative.
    qint64 models = 0;
    qint64 toolModels = 0;
    // The environment variables the runtime reads the provider's key from, the first preferred.
    QStringList keyEnv;
    // The provider's page for keys and documentation; only http and https addresses.
    std::optional<QUrl> doc;
    // The account already holds a key for the provider.
    bool hasKey = false;
    bool supported = true;
    // What the platform says about the provider.
    std::optional<QString> reason;

    // One element of the answer's "providers"; none when it is not an object or has no
    // non-empty string "id". Optional members of the wrong kind take their defaults: counts
    // drop their fraction, a negative count is 0 and one beyond 64 bits the largest count.
    // Never fails.
    [[nodiscard]] static std::optional<ModelProvider> fromJSON(const JSONValue &element);

    friend bool operator==(const ModelProvider &, const ModelProvider &) = default;
};

} // namespace quenby
