#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// How the dictation shortcut works: press once to start and again to stop, or talk while
// the key is held down. Stored as its raw word.
enum class ActivationMode { toggle, hold };

namespace ActivationModes {
[[nodiscard]] QList<ActivationMode> all();
// "toggle", "hold".
[[nodiscard]] QString raw(ActivationMode mode);
[[nodiscard]] std::optional<ActivationMode> fromRaw(const QString &raw);
// "Press to start / stop", "Hold to talk".
[[nodiscard]] QString title(ActivationMode mode);
} // namespace ActivationModes

} // namespace quenby
