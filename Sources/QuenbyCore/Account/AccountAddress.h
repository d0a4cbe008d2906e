#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace quenby {

// Where the platform's address comes from: the environment's override when overrides are
// honoured and it is set to something, else the address built into the application, else
// nothing. Pure, so it can be exercised without a real environment; the checks of the
// address itself belong to its caller.
namespace AccountAddress {

[[nodiscard]] QString address(
    const QMap<QString, QString> &environment, const std::optional<QString> &bundled, bool honoursEnvironment);

} // namespace AccountAddress
} // namespace quenby
