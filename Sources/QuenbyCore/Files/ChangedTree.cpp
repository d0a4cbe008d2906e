/*
 * Turns a flat list of changes into rows in two passes. The first files each change under its path
 * components in a tree of nodes; the second walks that tree depth first, sorting each folder's
 * names and appending a folder's row directly before the rows of its contents.
 */
#include "ChangedTree.h"

#include "Files/FilesChange.h"
#include "Files/FilesTree.h"
#include "Support/FilesOrder.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace quenby {
namespace {

// Folders and files have separate maps, so one name can be both, as when the file "a" is deleted
// and "a/b" added.
struct ChangedTreeNode
{
    std::map<QString, std::unique_ptr<ChangedTreeNode>> folders;
    std::map<QString, FilesChange> files;
};

struct ChangedTreeName
{
    QString name;
    bool folder = false;
};

void appendChangedRows(
    const ChangedTreeNode &node, const QString &path, int depth, const FilesOrder &order, QList<FilesRow> &rows)
{
    std::vector<ChangedTreeName> names;
    names.reserve(node.folders.size() + node.files.size());
    for (const auto &[name, child] : node.folders)
        names.push_back({ name, true });
    for (const auto &[name, change] : node.files)
        names.push_back({ name, false });
    // Names the order treats as equal keep the sequence of the maps, so the result does not depend
    // on the order of the changes.
    std::stable_sort(names.begin(), names.end(), [&order](const ChangedTreeName &a, const ChangedTreeName &b) {
        if (a.folder != b.folder)
            return a.folder;
        return order(a.name, b.name);
    });

    for (const ChangedTreeName &entry : names) {
        const QString full = FilesTree::join(path, entry.name);
        if (entry.folder) {
            rows.append(FilesRow::make(full, entry.name, depth, FilesRow::Kind { FilesRow::Kind::Folder { true } }));
            appendChangedRows(*node.folders.at(entry.name), full, depth + 1, order, rows);
            continue;
        }
        const FilesChange &change = node.files.at(entry.name);
        FilesRow::Kind kind;
        if (FilesTree::isImage(entry.name))
            kind.value = FilesRow::Kind::Image {};
        else
            kind.value = FilesRow::Kind::File {};
        FilesRow row = FilesRow::make(full, entry.name, depth, std::move(kind));
        row.mark = change.status;
        row.added = change.added;
        row.removed = change.removed;
        row.binary = change.binary;
        // A deleted file keeps its row, marked as gone.
        row.gone = change.status == FilesChangeStatus::deleted;
        rows.append(std::move(row));
    }
}

} // namespace

QList<FilesRow> ChangedTree::rows(const QList<FilesChange> &changes)
{
    ChangedTreeNode root;
    for (const FilesChange &change : changes) {
        // Empty parts are skipped, so "/src//x.cpp" lands in the same place as "src/x.cpp".
        const QStringList parts = change.path.split(u'/', Qt::SkipEmptyParts);
        if (parts.isEmpty())
            continue;
        ChangedTreeNode *node = &root;
        // Walks all parts but the last, making folders as needed: "src/ui/x.cpp" goes through
        // "src" and "ui", and "x.cpp" is stored in the node of "ui".
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            auto &child = node->folders[parts.at(i)];
            if (!child)
                child = std::make_unique<ChangedTreeNode>();
            node = child.get();
        }
        node->files.insert_or_assign(parts.last(), change);
    }

    // The same order on every machine, whatever language the person reads.
    const FilesOrder order(QLocale::c());
    QList<FilesRow> rows;
    appendChangedRows(root, QString(), 0, order, rows);
    return rows;
}

} // namespace quenby
