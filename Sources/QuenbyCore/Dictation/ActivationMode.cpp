/*
 * Maps the activation modes to their stored words and titles; fromRaw searches the list from all,
 * so a mode left out there could not be read back.
 */
#include "Dictation/ActivationMode.h"

namespace quenby::ActivationModes {

QList<ActivationMode> all()
{
    return { ActivationMode::toggle, ActivationMode::hold };
}

QString raw(ActivationMode mode)
{
    return mode == ActivationMode::hold ? QStringLiteral("hold") : QStringLiteral("toggle");
}

std::optional<ActivationMode> fromRaw(const QString &raw)
{
    // The match is exact, so "Hold" gives none.
    for (const ActivationMode mode : all()) {
        if (ActivationModes::raw(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

QString title(ActivationMode mode)
{
    return mode == ActivationMode::hold ? QStringLiteral("Hold to talk") : QStringLiteral("Press to start / stop");
}

} // namespace quenby::ActivationModes
