#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// The account states the account menu can be rendered in for a look at its design.
enum class AccountMenuSample { signedOut, signingIn, signedInFree, signedInPaid, noConfig };

namespace AccountMenuSamples {

// "signed-out", "signing-in", "signed-in-free", "signed-in-paid", "no-config".
[[nodiscard]] QString name(AccountMenuSample sample);
[[nodiscard]] std::optional<AccountMenuSample> named(const QString &name);
[[nodiscard]] QStringList names();

} // namespace AccountMenuSamples
} // namespace quenby
