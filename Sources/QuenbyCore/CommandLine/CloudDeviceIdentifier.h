#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace quenby {

class DefaultsStore;

// The command line's own identifier of this installation, kept in the defaults between runs:
// read as a UUID in either letter case, and made anew (random, stored in lower case) when the
// stored value is missing or is not one.
namespace CloudDeviceIdentifier {

inline constexpr QStringView key = u"LarkwellCloudDeviceID";

// The UUID a text spells: 8-4-4-4-12 hexadecimal digits in either case, nothing around them.
[[nodiscard]] std::optional<QUuid> parse(const QString &text);

// The stored identifier, or a new one, which is stored before it is answered. A stored value
// that reads is left exactly as it is.
[[nodiscard]] QUuid current(DefaultsStore &defaults);

} // namespace CloudDeviceIdentifier
} // namespace quenby
