#pragma once

#include <QList>
#include <QString>
#include <QUuid>

namespace quenby {

// What the confirmation of deleting a pod workspace needs: the sessions that go with it,
// which of them are stopped first, and the words of the dialog.
struct WorkspaceDeletion
{
    // In record order.
    QList<QUuid> sessions;
    // Those on their way up or in the cloud.
    QList<QUuid> toStop;
    // Those neither back on their computer nor failed.
    QList<QUuid> running;
    QString title;
    QString message;
    QString button;

    friend bool operator==(const WorkspaceDeletion &, const WorkspaceDeletion &) = default;
};

} // namespace quenby
