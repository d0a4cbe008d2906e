#pragma once

#include <QString>

#include <optional>

namespace quenby {

// What one pairing run ended with, for the This Computer model to turn into the next thing
// to show: done, a question to the person, or a failure sentence.
struct PairingOutcome
{
    enum class Case {
        // The daemon is paired with `payload`, a device of the account.
        paired,
        // Paired with the new device `payload`, after the daemon's earlier device had been
        // refused because it was deleted from the account.
        offerAdopt,
        // Nothing was paired; `payload` is the code that names the reason.
        failed,
        // The daemon is paired with a device this account does not have; the person must
        // agree before this computer is connected.
        askToConnect,
        // The daemon refused to give up a pairing that still holds agents; the person must
        // agree to replace it.
        askToReplace,
    };

    Case kind = Case::failed;
    // The device id or the code; empty for the questions.
    QString payload;

    [[nodiscard]] static PairingOutcome paired(QString device) { return { Case::paired, std::move(device) }; }
    [[nodiscard]] static PairingOutcome offerAdopt(QString device) { return { Case::offerAdopt, std::move(device) }; }
    [[nodiscard]] static PairingOutcome failed(QString code) { return { Case::failed, std::move(code) }; }
    [[nodiscard]] static PairingOutcome askToConnect() { return { Case::askToConnect, {} }; }
    [[nodiscard]] static PairingOutcome askToReplace() { return { Case::askToReplace, {} }; }

    // The paired device, for `paired` and `offerAdopt`.
    [[nodiscard]] std::optional<QString> device() const;
    // The failure code, for `failed`.
    [[nodiscard]] std::optional<QString> code() const;

    // "paired(dev-...)", "askToConnect", ..., for logs and test messages.
    [[nodiscard]] QString description() const;

    friend bool operator==(const PairingOutcome &, const PairingOutcome &) = default;
};

} // namespace quenby
