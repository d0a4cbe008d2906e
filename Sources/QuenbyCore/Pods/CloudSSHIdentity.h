#pragma once

#include <QString>

namespace quenby {

// The ssh identity of the older pod model: the folder that holds the application's own key
// pair for pods. Making it touches no file; the command line only keeps one in its account.
struct CloudSSHIdentity
{
    // The identity folder.
    QString directory;

    explicit CloudSSHIdentity(QString directory);

    // "Larkwell/Cloud SSH" in the person's data folder ($XDG_DATA_HOME, where this system
    // keeps what another keeps in Application Support).
    [[nodiscard]] static CloudSSHIdentity inDataFolder(const QString &dataFolder);

    // The private key file, "identity" in the folder; its public half has ".pub" appended.
    [[nodiscard]] QString privateKey() const;

    friend bool operator==(const CloudSSHIdentity &, const CloudSSHIdentity &) = default;
};

} // namespace quenby
