#pragma once

#include "Files/FilesEntry.h"
#include "Files/FilesRow.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

struct FilesListing;

// What the Files tab has browsed of one agent's workspace: the folder listings read so far,
// the folders shown open and the folders being read. The workspace root is the empty path;
// it is always shown and has no row of its own.
struct FilesTree
{
    // The loaded part of one folder.
    struct Folder
    {
        // In the platform's order, pages appended as they came.
        QList<FilesEntry> entries;
        // Entries the folder has, as the last page received said.
        qint64 total = 0;
        // The cursor of the next page; none once the last page came.
        std::optional<QString> next;

        friend bool operator==(const Folder &, const Folder &) = default;
    };

    // Keyed by the path each listing reports.
    QHash<QString, Folder> folders;
    // A closed folder keeps its listing, so opening it again reads nothing.
    QSet<QString> open;
    QSet<QString> loading;

    void reading(const QString &path);
    // A page that is not `appended`, or one for a folder not stored yet, replaces the listing.
    void received(const FilesListing &listing, bool appended);
    // The listing and the open state stay as they were.
    void failed(const QString &path);
    // Opens or closes a folder; true when its first page must now be read.
    [[nodiscard]] bool toggle(const QString &path);
    // None while the folder is read, before it is loaded, and after its last page.
    [[nodiscard]] std::optional<QString> nextPage(const QString &path) const;

    // The visible rows, in the platform's order, each open folder's rows right after it.
    [[nodiscard]] QList<FilesRow> rows() const;

    [[nodiscard]] static QString join(QStringView parent, QStringView name);
    // By the lower-cased extension of the last path component.
    [[nodiscard]] static bool isImage(QStringView nameOrPath);
    // The row kind of a listing entry or search match named `nameOrPath`; a folder is shown
    // `open` or closed.
    [[nodiscard]] static FilesRow::Kind kindOf(const FilesEntryKind &kind, QStringView nameOrPath, bool open);
    // "png", "jpg", "jpeg", "gif", "webp", "bmp", "tif", "tiff", "ico", "heic" and "heif".
    [[nodiscard]] static const QSet<QString> &imageExtensions();

    friend bool operator==(const FilesTree &, const FilesTree &) = default;

private:
    void appendRows(const QString &path, int depth, QList<FilesRow> &rows) const;
};

} // namespace quenby
