#pragma once

#include "Pods/CloudWorkspaceRecord.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace quenby {

// The journal of open pod workspaces: a folder with one JSON file per workspace, named by the
// pod session's lower-case UUID and ".json". Holds only its folder; every operation goes to
// the file system, synchronously and without a lock. Each write replaces its file whole, so
// of concurrent writers the last one wins and a reader never sees half a file.
class CloudWorkspaceBook
{
public:
    // Touches no file.
    explicit CloudWorkspaceBook(QString directory);

    [[nodiscard]] const QString &directory() const { return m_directory; }
    // The file of workspace `id`.
    [[nodiscard]] QString file(const QUuid &id) const;

    // Writes the record durably, replacing any earlier one of the same id: the folder made
    // when missing (0700; an existing one keeps its mode), the file replaced atomically with
    // mode 0600 and flushed, then the folder flushed so the new entry survives a crash.
    // Throws PosixError from the file system, EncodingError for a record JSON cannot hold,
    // and CloudFailure "journal_unavailable" when the folder cannot be opened or flushed (the
    // entry is in place then, but may not survive a crash).
    void record(const CloudWorkspaceRecord &workspace) const;
    // Removes the entry of `id`; no entry is no error. Throws PosixError when removing fails.
    void forget(const QUuid &id) const;
    // Every readable entry, oldest `openedAt` first (equal times in listing order). Files of
    // other names, and files that cannot be read or decoded, are passed over; a missing
    // folder is an empty journal. Throws PosixError when the folder cannot be listed.
    [[nodiscard]] QList<CloudWorkspaceRecord> entries() const;

    friend bool operator==(const CloudWorkspaceBook &, const CloudWorkspaceBook &) = default;

private:
    QString m_directory;
};

} // namespace quenby
