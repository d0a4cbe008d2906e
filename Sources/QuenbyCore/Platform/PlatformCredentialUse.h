#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quenby {

// One agent that used a credential, and when.
struct PlatformCredentialUse
{
    QString agent;
    std::optional<QDateTime> at;

    friend bool operator==(const PlatformCredentialUse &, const PlatformCredentialUse &) = default;
};

} // namespace quenby
