#pragma once

#include "Library/SkillDraft.h"

#include <QMap>
#include <QString>

#include <functional>

namespace quenby {

// Reading skills from a folder of this computer that the person dropped or chose: its text
// files by path relative to the folder.
//
// The folder is someone else's: links are passed over (so a link cannot bring in a file from
// outside), as are pipes and devices, hidden files and hidden folders, and a huge file is
// never taken into memory whole.
namespace SkillFolderFiles {

// The most files one folder gives; the rest are ignored without a word.
inline constexpr qsizetype fileLimit = 801;

// One file as the folder reader takes it: binary when it cannot be read, is not UTF-8 or holds
// U+0000. Only `keep` bytes of its text are held, plus the rest of the character that crosses
// that mark: the rest is read through to tell text from binary and then let go, so a skill
// holding the file is still over its byte limit exactly as if the whole text were there.
[[nodiscard]] SkillDraft::Read readFile(const QString &path, qsizetype keep = SkillDraft::byteLimit);

// Told the relative path of each folder and file just before it is opened; tests swap
// entries there.
using Opening = std::function<void(const QString &relative)>;

// The regular files under `folder`, to any depth, by path relative to it; empty when the
// folder cannot be listed. Each entry is opened from the folder it was listed in, never
// through a link. Blocking: run it off the main thread.
[[nodiscard]] QMap<QString, SkillDraft::Read> read(const QString &folder, const Opening &opening = {});

} // namespace SkillFolderFiles
} // namespace quenby
