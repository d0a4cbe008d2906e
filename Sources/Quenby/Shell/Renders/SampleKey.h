#pragma once

#include "Credentials/CloudKey.h"

#include <QByteArray>

#include <optional>

namespace quenby {

// The vault keys of the sample sets are written as the platform's JSON, so they go through
// the same decoder as a real answer. A text that is not a key object gives none, and the
// sample set leaves that key out rather than showing a half-read one.
namespace SampleKey {

[[nodiscard]] std::optional<CloudKey> read(const QByteArray &text);

} // namespace SampleKey
} // namespace quenby
