#pragma once

#include "Agentd/GrantedFolder.h"
#include "Cloud/CloudFailure.h"
#include "Shell/Models/ThisMacModel.h"

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The folders of this computer shared with local agents, as the model changes them: sharing
// one the person picks, confirming one that was moved or replaced, and unsharing one. Each
// changes only the grant concerned in `grants`; the next refresh brings the daemon's whole
// list. The model's chooseFolder(), confirmFolder() and removeFolder() are these.
//
// `askingMacOS` is set from the person's choice of a folder until the grant flow answers, and
// for the whole of a confirmation; never while the person is still choosing, and never left
// set. There is no privacy pane to open on Linux, so a folder failure never offers one.
class ThisMacFolders
{
public:
    // Asks the person for a folder through the model's picker and shares it: a grant of the
    // daemon for the same folder in state ok is reused, any other is added. None when the
    // person cancelled, or the sharing failed (then `folderFailure` says why).
    [[nodiscard]] static QCoro::Task<std::optional<GrantedFolder>> choose(
        QPointer<ThisMacModel> model, bool readOnlyOnly);

    // Has the daemon make sure of the grant's folder again and puts the answered grant in
    // place of the one with that id. A failure is the model's `failure`, and also the answer,
    // for a caller that shows it beside its own button; a live model without a daemon client
    // answers why nothing was confirmed (and changes nothing).
    [[nodiscard]] static QCoro::Task<std::optional<QString>> confirm(QPointer<ThisMacModel> model, QString id);

    // Unshares the grant; a refusal is the model's `failure` and leaves `grants` as it was.
    [[nodiscard]] static QCoro::Task<void> remove(QPointer<ThisMacModel> model, QString id);

    // What the person reads when sharing failed.
    [[nodiscard]] static ThisMacModel::FolderFailure failureOf(const CloudFailure &failure);
};

} // namespace quenby
