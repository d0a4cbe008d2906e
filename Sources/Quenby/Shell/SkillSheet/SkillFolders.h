#pragma once

#include "Library/SkillDraft.h"
#include "Library/SkillFolderFiles.h"

#include <QMap>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class QMimeData;
class QWidget;

namespace quenby {

// The folder question and a drop, and reading the folder they give (SkillFolderFiles) on the
// reader's own threads.
namespace SkillFolders {

// The folder question: the chosen folder's path, or none when the person cancelled.
using Chooser = std::function<QCoro::Task<std::optional<QString>>()>;

// SkillFolderFiles::read on the folder reader's own threads.
[[nodiscard]] QCoro::Task<QMap<QString, SkillDraft::Read>> readAway(QString folder);

// The skills of the folder the person chooses, or none when the question was cancelled.
[[nodiscard]] QCoro::Task<std::optional<SkillDraft::Upload>> choose(Chooser chooser);

// The system's folder question, folders only, confirmed with "Choose", window-modal over
// what `window` gives.
[[nodiscard]] Chooser dialogChooser(std::function<QWidget *()> window);

// The folder a drop brings: the first local address of a folder among its addresses.
[[nodiscard]] std::optional<QString> droppedFolder(const QMimeData &data);

} // namespace SkillFolders
} // namespace quenby
