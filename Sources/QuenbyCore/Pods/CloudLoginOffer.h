#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quenby {

// A runtime sign-in found on a pod that can be saved among the account's keys.
struct CloudLoginOffer
{
    // Where the sign-in lies on the pod.
    QString path;
    // Its size in bytes.
    std::optional<qint64> bytes;
    // The platform already knows this sign-in.
    std::optional<bool> known;
    // The key name it can be saved under.
    QString key;

    // Throws DecodingError when "path" or "key" is missing, or a key holds another kind.
    [[nodiscard]] static CloudLoginOffer decode(const QJsonObject &object);
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const CloudLoginOffer &, const CloudLoginOffer &) = default;
};

} // namespace quenby
