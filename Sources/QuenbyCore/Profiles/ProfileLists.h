#pragma once

#include "Presentation/PlatformSoftwareList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

struct PlatformDocument;
struct ProfileDraft;

// The name lists a profile adds up along its parent chain: the five software lists under
// "software" and the skills and connections under "capabilities". A child adds names to what
// its parents give and takes an inherited one back with the name led by "-". Writes keep the
// draft's own list as short as it can be, so that a saved profile holds only its own
// additions and take-backs, and they touch nothing but that one list.
namespace ProfileLists {

// One merged row of a list as the editor shows it.
struct SoftwareRow
{
    // The entry as stored; for languages with its version.
    QString entry;
    // The name of the parent that gives the row; none for the draft's own entries.
    std::optional<QString> from;
    // The draft's own list takes this row back.
    bool dropped = false;

    friend bool operator==(const SoftwareRow &, const SoftwareRow &) = default;
};

enum class LibraryList { skills, mcps };

// What decides which entries stand for the same thing: for languages the first non-empty
// piece before "@" (so one language at two versions is one thing), the entry itself
// otherwise.
[[nodiscard]] QString softwareKey(PlatformSoftwareList list, const QString &entry);

// The document's own entries of a list; elements that are not strings are skipped.
[[nodiscard]] QStringList software(const PlatformDocument &document, PlatformSoftwareList list);
// Replaces the document's own list; an empty one removes its key.
void setSoftware(PlatformDocument &document, PlatformSoftwareList list, const QStringList &entries);
[[nodiscard]] QStringList library(const PlatformDocument &document, LibraryList list);
void setLibrary(PlatformDocument &document, LibraryList list, const QStringList &names);

// The rows over `ancestors` (nearest first) and the `own` entries, in the order of each
// row's last definition.
[[nodiscard]] QList<SoftwareRow> softwareRows(
    PlatformSoftwareList list, const QList<PlatformDocument> &ancestors, const QStringList &own);
[[nodiscard]] QList<SoftwareRow> softwareRows(const ProfileDraft &draft, PlatformSoftwareList list);
// Gives the draft the entry, replacing any own entry of the same key and any take-back of it.
void addSoftware(ProfileDraft &draft, PlatformSoftwareList list, const QString &entry);
// Drops the draft's own entries of the entry's key; takes an inherited one back only when
// the draft had none of its own, since removing an own override shows the inherited entry.
void removeSoftware(ProfileDraft &draft, PlatformSoftwareList list, const QString &entry);

[[nodiscard]] QList<SoftwareRow> libraryRows(
    LibraryList list, const QList<PlatformDocument> &ancestors, const QStringList &own);
[[nodiscard]] QList<SoftwareRow> libraryRows(const ProfileDraft &draft, LibraryList list);
void addLibrary(ProfileDraft &draft, LibraryList list, const QString &name);
// Takes the name back whenever a parent gives it, also when the draft listed it itself.
void removeLibrary(ProfileDraft &draft, LibraryList list, const QString &name);

} // namespace ProfileLists
} // namespace quenby
