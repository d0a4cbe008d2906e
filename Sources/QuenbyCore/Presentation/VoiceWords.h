#pragma once

#include "Dictation/ActivationMode.h"

#include <QString>

namespace quenby {

// The dictation hint in the window's title bar.
namespace VoiceWords {

// `key` is the dictation shortcut as shown to the person.
[[nodiscard]] QString titlebar(bool enabled, const QString &key, ActivationMode activation);

} // namespace VoiceWords
} // namespace quenby
