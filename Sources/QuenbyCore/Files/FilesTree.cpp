/*
 * Keeps the browsing state of a workspace and flattens it into rows. A read is bracketed by
 * `reading` and then `received` or `failed`, which clear the loading mark. `toggle` and `nextPage`
 * consult that mark, so neither asks for a folder already being read. `rows` walks the stored
 * listings from the root, descending only into open folders.
 */
#include "FilesTree.h"

#include "Files/FilesListing.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

void FilesTree::reading(const QString &path)
{
    loading.insert(path);
}

void FilesTree::received(const FilesListing &listing, bool appended)
{
    // The mark is cleared by the path the listing reports, so it must equal the path given to
    // `reading`, or the folder stays marked as loading.
    loading.remove(listing.path);
    Folder folder;
    const auto stored = folders.constFind(listing.path);
    // Only the entries carry over from earlier pages; the total and cursor come from the newest
    // page, so a last page without a cursor ends the paging.
    if (appended && stored != folders.cend())
        folder.entries = stored->entries;
    folder.entries += listing.entries;
    folder.total = listing.total;
    folder.next = listing.next;
    folders.insert(listing.path, std::move(folder));
}

void FilesTree::failed(const QString &path)
{
    loading.remove(path);
}

bool FilesTree::toggle(const QString &path)
{
    // The root is always shown, so it can't be toggled.
    if (path.isEmpty())
        return false;
    // `remove` is true only if the folder was open, so this one call both tests and closes it.
    if (open.remove(path))
        return false;
    open.insert(path);
    if (folders.contains(path))
        return false;
    // A request already in flight will fill the folder; a second one would only race it.
    return !loading.contains(path);
}

std::optional<QString> FilesTree::nextPage(const QString &path) const
{
    if (loading.contains(path))
        return std::nullopt;
    const auto folder = folders.constFind(path);
    if (folder == folders.cend())
        return std::nullopt;
    return folder->next;
}

QList<FilesRow> FilesTree::rows() const
{
    QList<FilesRow> rows;
    appendRows(QString(), 0, rows);
    return rows;
}

void FilesTree::appendRows(const QString &path, int depth, QList<FilesRow> &rows) const
{
    const auto folder = folders.constFind(path);
    // An open folder whose first page has not arrived has no listing yet and adds no rows below
    // its own.
    if (folder == folders.cend())
        return;
    for (const FilesEntry &entry : folder->entries) {
        const QString full = join(path, entry.name);
        // `open` holds full paths, so folders with the same name under different parents open
        // separately.
        const bool walk = entry.kind == FilesEntryKind::folder && open.contains(full);
        FilesRow::Kind kind = kindOf(entry.kind, entry.name, walk);
        FilesRow row = FilesRow::make(full, entry.name, depth, std::move(kind));
        row.size = entry.size;
        row.modified = entry.modified;
        rows.append(std::move(row));
        if (walk)
            appendRows(full, depth + 1, rows);
    }
    // With 50 of 120 entries loaded and a cursor present, a row holding 50 and 120 follows the
    // entries at their depth. It carries the folder's own path, while `<more>` joined to that path
    // sets it apart from the folder's row.
    if (folder->next) {
        rows.append(FilesRow::make(path, QString(), depth,
            FilesRow::Kind { FilesRow::Kind::More { folder->entries.size(), folder->total } }, join(path, u"<more>")));
    }
}

FilesRow::Kind FilesTree::kindOf(const FilesEntryKind &kind, QStringView nameOrPath, bool open)
{
    switch (kind.value()) {
    case FilesEntryKind::folder:
        return FilesRow::Kind { FilesRow::Kind::Folder { open } };
    case FilesEntryKind::file:
        if (isImage(nameOrPath))
            return FilesRow::Kind { FilesRow::Kind::Image {} };
        return FilesRow::Kind { FilesRow::Kind::File {} };
    case FilesEntryKind::link:
        return FilesRow::Kind { FilesRow::Kind::Link {} };
    case FilesEntryKind::other:
    case FilesEntryKind::unknown:
        break;
    }
    return FilesRow::Kind { FilesRow::Kind::Other {} };
}

QString FilesTree::join(QStringView parent, QStringView name)
{
    // No leading slash at the root: "src" stays "src", then becomes "src/main.cpp" one level down.
    if (parent.isEmpty())
        return name.toString();
    return parent + u'/' + name;
}

bool FilesTree::isImage(QStringView nameOrPath)
{
    // Without a slash `lastIndexOf` gives -1, so the whole text is the name. Cutting the folders
    // off first keeps a dot in "v1.png/readme" from counting.
    const QStringView name = nameOrPath.mid(nameOrPath.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot + 1).toString().toLower();
    return !extension.isEmpty() && imageExtensions().contains(extension);
}

const QSet<QString> &FilesTree::imageExtensions()
{
    static const QSet<QString> extensions {
        u"png"_s,
        u"jpg"_s,
        u"jpeg"_s,
        u"gif"_s,
        u"webp"_s,
        u"bmp"_s,
        u"tif"_s,
        u"tiff"_s,
        u"ico"_s,
        u"heic"_s,
        u"heif"_s,
    };
    return extensions;
}

} // namespace quenby
