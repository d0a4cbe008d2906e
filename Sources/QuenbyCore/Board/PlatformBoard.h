#pragma once

#include <QString>

namespace quenby {

// A board of the account as the platform lists it: only what pickers show and send.
struct PlatformBoard
{
    QString id;
    QString name;

    friend bool operator==(const PlatformBoard &, const PlatformBoard &) = default;
};

} // namespace quenby
