#pragma once

#include "Dictation/ActivationMode.h"

#include <QString>

namespace quenby {

// The one sentence that teaches the dictation shortcut as the person has set it up.
namespace TourDictation {

// `shortcut` is the shortcut's display text, taken unchanged.
[[nodiscard]] QString instruction(const QString &shortcut, ActivationMode activation, bool autoPaste);

} // namespace TourDictation
} // namespace quenby
