/*
 * Merges the software and library lists of a parent chain with a draft's own list, and edits that
 * own list. Reading collects one string list per ancestor, replays them from the farthest to the
 * nearest, then replays the own entries, giving rows that know their origin. The add and remove
 * functions run the same merge with an empty own list to learn what the parents give, and store an
 * entry or a "-" marker only where that result calls for it. Software entries are matched by a key
 * that depends on the list, library names by the whole name.
 */
#include "ProfileLists.h"

#include "Platform/PlatformDocument.h"
#include "Profiles/ProfileDraft.h"
#include "Support/JSONValue.h"

#include <QStringView>

#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ProfileLists {
namespace {

using ListEntryKey = std::function<QString(const QString &)>;

const QString &listRemovalMark()
{
    static const QString mark = u"-"_s;
    return mark;
}

PlatformDocument::Path softwareListPath(PlatformSoftwareList list)
{
    return { u"software"_s, list.raw() };
}

// Any value other than skills falls to "mcps", so a new LibraryList case would need its own branch
// here.
PlatformDocument::Path libraryListPath(LibraryList list)
{
    return { u"capabilities"_s, list == LibraryList::skills ? u"skills"_s : u"mcps"_s };
}

// Applies one list to the rows: a marker deletes (from a parent) or marks (own list) the last
// row of its key; any other entry replaces every row of its key and goes to the end.
void applyListEntries(QList<SoftwareRow> &rows, const QStringList &entries, const std::optional<QString> &from,
    const ListEntryKey &keyOf)
{
    // A missing parent name is what identifies the draft's own list; parents have to be passed
    // with a name, or their markers would only mark rows.
    const bool own = !from.has_value();
    for (const QString &entry : entries) {
        // The prefix alone decides, so an entry that starts with "-" is read as a marker and does
        // not become a row.
        if (entry.startsWith(listRemovalMark())) {
            const QString target = keyOf(entry.mid(listRemovalMark().size()));
            for (qsizetype i = rows.size() - 1; i >= 0; --i) {
                if (keyOf(rows[i].entry) != target)
                    continue;
                // An own take-back keeps the row so that the editor can still show it as dropped;
                // a parent's take-back leaves nothing for later lists to see.
                if (own)
                    rows[i].dropped = true;
                else
                    rows.removeAt(i);
                break;
            }
            continue;
        }
        const QString key = keyOf(entry);
        // Clearing the key before appending keeps one row per key and moves it to the end. With
        // "git", "curl" from a parent and an own "git", the rows become "curl", then "git" as an
        // own row. A row marked as dropped earlier is replaced by a fresh one too.
        rows.removeIf([&](const SoftwareRow &row) { return keyOf(row.entry) == key; });
        rows.append(SoftwareRow { entry, from, false });
    }
}

QList<SoftwareRow> mergedListRows(const QList<QStringList> &parentLists, const QList<PlatformDocument> &ancestors,
    const QStringList &own, const ListEntryKey &keyOf)
{
    QList<SoftwareRow> rows;
    // The two lists are parallel: parentLists[i] must belong to ancestors[i]. Counting down
    // applies the farthest parent first, so closer ones can replace or remove its entries.
    for (qsizetype i = ancestors.size() - 1; i >= 0; --i)
        applyListEntries(rows, parentLists[i], ancestors[i].name(), keyOf);
    applyListEntries(rows, own, std::nullopt, keyOf);
    return rows;
}

QList<QStringList> ancestorSoftware(const QList<PlatformDocument> &ancestors, PlatformSoftwareList list)
{
    QList<QStringList> lists;
    lists.reserve(ancestors.size());
    // Appends a list for each parent, even an empty one, so that the indexes stay in step with the
    // ancestors.
    for (const PlatformDocument &parent : ancestors)
        lists.append(software(parent, list));
    return lists;
}

QList<QStringList> ancestorLibrary(const QList<PlatformDocument> &ancestors, LibraryList list)
{
    QList<QStringList> lists;
    lists.reserve(ancestors.size());
    for (const PlatformDocument &parent : ancestors)
        lists.append(library(parent, list));
    return lists;
}

ListEntryKey softwareKeyOf(PlatformSoftwareList list)
{
    // Captures the list by value because the returned function outlives this call.
    return [list](const QString &entry) { return softwareKey(list, entry); };
}

QString libraryEntryKey(const QString &entry)
{
    return entry;
}

bool anyListRow(const QList<SoftwareRow> &rows, const std::function<bool(const SoftwareRow &)> &test)
{
    for (const SoftwareRow &row : rows) {
        if (test(row))
            return true;
    }
    return false;
}

} // namespace

QString softwareKey(PlatformSoftwareList list, const QString &entry)
{
    return list.key(entry);
}

QStringList software(const PlatformDocument &document, PlatformSoftwareList list)
{
    return document.strings(softwareListPath(list));
}

void setSoftware(PlatformDocument &document, PlatformSoftwareList list, const QStringList &entries)
{
    document.setStrings(softwareListPath(list), entries);
}

QStringList library(const PlatformDocument &document, LibraryList list)
{
    return document.strings(libraryListPath(list));
}

void setLibrary(PlatformDocument &document, LibraryList list, const QStringList &names)
{
    document.setStrings(libraryListPath(list), names);
}

QList<SoftwareRow> softwareRows(
    PlatformSoftwareList list, const QList<PlatformDocument> &ancestors, const QStringList &own)
{
    // With an empty own list this gives just what the parents provide, which is how the add and
    // remove functions call it.
    return mergedListRows(ancestorSoftware(ancestors, list), ancestors, own, softwareKeyOf(list));
}

QList<SoftwareRow> softwareRows(const ProfileDraft &draft, PlatformSoftwareList list)
{
    return softwareRows(list, draft.ancestors(), software(draft.document, list));
}

// Works in two steps: strip the own list of the key and its marker, then append the entry unless
// the parents give it. With a parent's "git" and an own "-git", adding "git" leaves the own list
// empty and the inherited row shows again.
void addSoftware(ProfileDraft &draft, PlatformSoftwareList list, const QString &entry)
{
    const QString key = softwareKey(list, entry);
    const QString marker = listRemovalMark() + key;
    QStringList own;
    for (const QString &item : software(draft.document, list)) {
        // The marker needs its own test, since the key of "-git" still carries the mark and does
        // not equal "git".
        if (item != marker && softwareKey(list, item) != key)
            own.append(item);
    }
    const QList<SoftwareRow> inherited = softwareRows(list, draft.ancestors(), {});
    if (!anyListRow(inherited, [&](const SoftwareRow &row) { return row.entry == entry; }))
        own.append(entry);
    setSoftware(draft.document, list, own);
}

void removeSoftware(ProfileDraft &draft, PlatformSoftwareList list, const QString &entry)
{
    const QString key = softwareKey(list, entry);
    bool hadOwn = false;
    QStringList own;
    for (const QString &item : software(draft.document, list)) {
        // Markers are kept out of the match and stay in the list, so only real entries count as
        // the draft's own.
        if (!item.startsWith(listRemovalMark()) && softwareKey(list, item) == key)
            hadOwn = true;
        else
            own.append(item);
    }
    if (!hadOwn) {
        const QString marker = listRemovalMark() + key;
        const QList<SoftwareRow> inherited = softwareRows(list, draft.ancestors(), {});
        // A marker is written only if it is not there yet and a parent row has the key, so
        // repeated calls add no duplicates and names unknown to the parents leave no trace.
        if (!own.contains(marker)
            && anyListRow(inherited, [&](const SoftwareRow &row) { return softwareKey(list, row.entry) == key; }))
            own.append(marker);
    }
    setSoftware(draft.document, list, own);
}

QList<SoftwareRow> libraryRows(LibraryList list, const QList<PlatformDocument> &ancestors, const QStringList &own)
{
    return mergedListRows(ancestorLibrary(ancestors, list), ancestors, own, &libraryEntryKey);
}

QList<SoftwareRow> libraryRows(const ProfileDraft &draft, LibraryList list)
{
    return libraryRows(list, draft.ancestors(), library(draft.document, list));
}

void addLibrary(ProfileDraft &draft, LibraryList list, const QString &name)
{
    const QString marker = listRemovalMark() + name;
    QStringList own = library(draft.document, list);
    // Removes the name as well as its marker, so adding twice does not list it twice and the name
    // ends up last.
    own.removeIf([&](const QString &item) { return item == marker || item == name; });
    const QList<SoftwareRow> inherited = libraryRows(list, draft.ancestors(), {});
    if (!anyListRow(inherited, [&](const SoftwareRow &row) { return row.entry == name; }))
        own.append(name);
    setLibrary(draft.document, list, own);
}

// Unlike removeSoftware, this does not stop at the own entry: with "x" both own and inherited, one
// call turns the own list into "-x".
void removeLibrary(ProfileDraft &draft, LibraryList list, const QString &name)
{
    const QString marker = listRemovalMark() + name;
    QStringList own = library(draft.document, list);
    own.removeAll(name);
    const QList<SoftwareRow> inherited = libraryRows(list, draft.ancestors(), {});
    if (!own.contains(marker) && anyListRow(inherited, [&](const SoftwareRow &row) { return row.entry == name; }))
        own.append(marker);
    setLibrary(draft.document, list, own);
}

} // namespace quenby::ProfileLists
