#pragma once

#include "Agentd/FolderGrant.h"
#include "Agentd/GrantedFolder.h"
#include "Cloud/CloudFailure.h"

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <variant>

namespace quenby {

class AgentdFolders;

// Getting the daemon's grant for a folder of this computer before an agent works in it:
// reusing a matching grant the daemon already holds, else asking it to add the folder, with
// every failure turned into a CloudFailure whose code the failure vocabulary words. Used by
// the This Computer model, the launch sheet and the command line; stateless.
//
// A refusal of access ("folder_not_permitted") reads as the shared sentence of its code and
// offers nothing more: there is no system privacy pane to send the person to, since on Linux
// the daemon reads what the person's own file permissions allow.
namespace FolderGrantFlow {

// A grant, or why there is none. Every code this flow makes itself carries no detail.
using Grant = std::variant<FolderGrant, CloudFailure>;
using Choice = std::variant<GrantedFolder, CloudFailure>;

// A step of the caller run just before the daemon is asked to add or confirm a folder, which
// may take a while; callers use it to show askingWords.
using Asking = std::function<void()>;

// Shown while the daemon checks a folder.
inline constexpr QStringView askingWords = u"Checking the folder.";

// A grant for the folder at `path`, which must begin with "/" ("folder_not_folder"
// otherwise, nothing asked). The first of the daemon's grants whose path has the same
// StandardPath form, the same `readOnlyOnly` and the state ok is reused as it is; when there
// is none, or the grants cannot be read, `asking` runs and the daemon adds the standard path.
// A daemon refusal keeps its code; an answer that is neither a daemon nor a platform failure
// is "agentd_invalid_answer".
[[nodiscard]] QCoro::Task<Grant> grant(
    QString path, bool readOnlyOnly, std::shared_ptr<AgentdFolders> agentd, Asking asking = {});

// As grant(), the grant with how agents get it: read-only when the grant allows nothing else
// or `readOnlyOnly` asked for it.
[[nodiscard]] QCoro::Task<Choice> choose(
    QString path, bool readOnlyOnly, std::shared_ptr<AgentdFolders> agentd, Asking asking = {});

// The daemon's usable grant for `path`, adding nothing: the first grant with the same standard
// path, whatever its read-only choice. No such grant is "folder_not_granted", as is one whose
// state is absent or unknown; a missing folder is "folder_missing", a replaced one
// "folder_replaced". A grant list that cannot be read fails as grant() does.
[[nodiscard]] QCoro::Task<Grant> existing(QString path, std::shared_ptr<AgentdFolders> agentd);

// The daemon makes sure again of the folder of grant `id` (after it was moved or replaced,
// when the person chose to go on with it); `asking` runs first. Fails as grant() does.
[[nodiscard]] QCoro::Task<Grant> confirm(QString id, std::shared_ptr<AgentdFolders> agentd, Asking asking = {});

} // namespace FolderGrantFlow
} // namespace quenby
