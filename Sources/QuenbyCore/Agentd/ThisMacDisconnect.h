#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// The dialog that disconnects this computer from the account. It can be confirmed only once
// no agent runs here; until then it offers to move those agents to the cloud.
struct ThisMacDisconnect
{
    QString title;
    QString body;
    // The cancel button.
    QString keep;
    // The button that moves the agents still here to the cloud; absent when none are.
    std::optional<QString> move;
    // The ids of the agents that must move first, in the order of the account's agent list.
    QList<QString> moving;
    // The confirm button.
    QString disconnect;
    // The confirm button may be used.
    bool enabled = false;

    friend bool operator==(const ThisMacDisconnect &, const ThisMacDisconnect &) = default;
};

} // namespace quenby
