#pragma once

#include "Pods/CloudFileLocation.h"

#include "Support/FilesOrder.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <optional>

// What the outline of the pod file browser needs beyond a listing: the Kind text of an entry,
// the sort by a column, the folder a view shows (a place) with its back and forward history,
// the parent of a folder, and the payload that carries dragged items between views.
namespace quenby::CloudFiles {

enum class SortKey { name, modified, size, kind };

// Every key, in the order of the columns.
[[nodiscard]] const QList<SortKey> &allSortKeys();
[[nodiscard]] QString raw(SortKey key);
// Absent unless `raw` is one of "name", "modified", "size" and "kind" exactly.
[[nodiscard]] std::optional<SortKey> sortKey(const QString &raw);

// The Kind text of an entry: "Alias" for a symbolic link (to a folder too), "Folder", the
// shared MIME database's description of the type its extension names (the registered type
// that is plain data, so no folder type), else "Document". An extension is the text after
// the last "."; a name whose only "." leads it (".bashrc") has none.
[[nodiscard]] QString kind(const QString &name, bool isDirectory, bool isLink);

// `Entry` is a directory entry of the SFTP client with at least `name`, `isDirectory`,
// `isLink`, `size` (unsigned 64-bit) and `modified` (QDateTime).
template<typename Entry> [[nodiscard]] QString kind(const Entry &entry)
{
    return kind(entry.name, entry.isDirectory, entry.isLink);
}

// The entries in display order: folders first in either direction, then by `key` ascending
// or descending; entries the key ties are by name ascending whatever the direction, and
// entries that still tie keep their order.
template<typename Entry> [[nodiscard]] QList<Entry> sorted(const QList<Entry> &entries, SortKey key, bool ascending)
{
    const FilesOrder order;
    // The Kind of an entry asks the MIME database: once per entry, not once per comparison.
    QStringList kinds;
    if (key == SortKey::kind) {
        for (const Entry &entry : entries)
            kinds.append(kind(entry));
    }
    const auto byKey = [&](qsizetype i, qsizetype j) -> int {
        const Entry &a = entries[i];
        const Entry &b = entries[j];
        switch (key) {
        case SortKey::name:
            return order.standardCompare(a.name, b.name);
        case SortKey::modified:
            return a.modified == b.modified ? 0 : a.modified < b.modified ? -1 : 1;
        case SortKey::size:
            return a.size == b.size ? 0 : a.size < b.size ? -1 : 1;
        case SortKey::kind:
            return order.standardCompare(kinds[i], kinds[j]);
        }
        return 0;
    };
    QList<qsizetype> indexes(entries.size());
    std::iota(indexes.begin(), indexes.end(), qsizetype(0));
    std::stable_sort(indexes.begin(), indexes.end(), [&](qsizetype i, qsizetype j) {
        if (entries[i].isDirectory != entries[j].isDirectory)
            return entries[i].isDirectory;
        if (const int compared = byKey(i, j); compared != 0)
            return ascending ? compared < 0 : compared > 0;
        return order.standardCompare(entries[i].name, entries[j].name) < 0;
    });
    QList<Entry> result;
    result.reserve(entries.size());
    for (const qsizetype i : indexes)
        result.append(entries[i]);
    return result;
}

// A folder on a pod.
struct Place
{
    CloudFileLocation location;
    // The folder's absolute path on that pod.
    QString directory;

    friend bool operator==(const Place &, const Place &) = default;
};

[[nodiscard]] size_t qHash(const Place &place, size_t seed = 0) noexcept;

// The back and forward history of the places a view showed. Neither list has a limit.
class History
{
public:
    explicit History(Place start)
        : m_current(std::move(start))
    { }

    [[nodiscard]] const Place &current() const { return m_current; }
    [[nodiscard]] bool canGoBack() const { return !m_back.isEmpty(); }
    [[nodiscard]] bool canGoForward() const { return !m_forward.isEmpty(); }

    // Goes to `place`, which ends any way forward; going to the current place does nothing.
    void visit(const Place &place);
    // The place now current, or absent (and nothing changes) with nowhere to go.
    std::optional<Place> goBack();
    std::optional<Place> goForward();

    friend bool operator==(const History &, const History &) = default;

private:
    Place m_current;
    // Earlier places, the most recent last.
    QList<Place> m_back;
    // Places left by going back, the next one last.
    QList<Place> m_forward;
};

// The folder above `directory`; absent for home itself and for anything outside home.
// Trailing slashes are ignored ("/home/larkwell/x/" is in home).
[[nodiscard]] std::optional<QString> enclosing(const QString &directory, const CloudFileLocation &location);

// Items dragged out of a view of a pod.
struct DragPayload
{
    // The MIME type a payload is offered under, in drags and on the clipboard. The rest of
    // the application uses this constant rather than the text.
    static const QString type;

    CloudFileLocation location;
    // The absolute paths of the dragged items on that pod, in drag order.
    QStringList paths;

    // Compact JSON: {"location": <location>, "paths": [...]}. Empty bytes should writing fail.
    [[nodiscard]] QByteArray data() const;
    // Absent for bytes that are not such JSON: either key missing, paths not all text, or a
    // location that does not read.
    [[nodiscard]] static std::optional<DragPayload> fromData(const QByteArray &data);

    friend bool operator==(const DragPayload &, const DragPayload &) = default;
};

} // namespace quenby::CloudFiles
