#pragma once

#include <QStringList>

#include <functional>
#include <optional>

namespace quenby {

// The desktop's sound input settings, opened with whichever settings program is installed:
// PulseAudio's volume control on its input devices tab, else GNOME's sound panel. With neither,
// the rows that would open them are left out.
namespace SoundSettings {

// Finds a program on PATH: its full path, or empty.
using ProgramFinder = std::function<QString(const QString &name)>;

// The program and arguments to run, or none when neither program is installed. `find` is
// QStandardPaths::findExecutable when unset.
[[nodiscard]] std::optional<QStringList> command(const ProgramFinder &find = {});
[[nodiscard]] bool available(const ProgramFinder &find = {});
// Starts the settings program detached; false when there is none or it could not start.
bool open(const ProgramFinder &find = {});

} // namespace SoundSettings
} // namespace quenby
