#pragma once

#include <QString>

#include <utility>

namespace quenby {

// A copy of a value kept only on this computer into the vault, as the credentials page
// follows it: under way, or failed with the text to show.
struct VaultCopy
{
    enum class Kind { failed, saving };

    Kind kind = Kind::saving;
    // The failure text of `failed`; empty for `saving`.
    QString failure;

    [[nodiscard]] static VaultCopy failed(QString text) { return VaultCopy { Kind::failed, std::move(text) }; }
    [[nodiscard]] static VaultCopy saving() { return VaultCopy { Kind::saving, QString() }; }

    friend bool operator==(const VaultCopy &, const VaultCopy &) = default;
};

} // namespace quenby
