/*
 * Writes the sample files data out as one plain text and compares it with an approved copy. Small
 * encoders turn each type into JSON, and the section helpers add the results as named lines, with
 * map keys sorted so the text doesn't depend on container order. The single test calls them in a
 * fixed sequence, which is itself part of the approved text. A changed sample, field name or order
 * therefore shows up as a difference in that text.
 */
#include "Shell/AgentFiles/FilesSamples.h"

#include "Shell/AgentFiles/FilesSampleReader.h"
#include "Support/JSONValue.h"

#include "Support/ApprovedText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using FilesObject = JSONValue::Object;

// Local calendar fields, the same text in every zone.
JSONValue filesWhen(const std::optional<QDateTime> &at)
{
    // The format carries no zone suffix. A missing time becomes null, which keeps it apart from
    // any real one.
    return at ? JSONValue(at->toString(u"yyyy-MM-ddTHH:mm:ss"_s)) : JSONValue(nullptr);
}

// Writes an absent value as null, so a missing size and a size of 0 read differently in the
// approved text.
template<typename T> JSONValue filesMaybe(const std::optional<T> &value)
{
    return value ? JSONValue(*value) : JSONValue(nullptr);
}

JSONValue filesVersionJSON(const std::optional<FilesVersion> &version)
{
    if (!version)
        return JSONValue(nullptr);
    return JSONValue(FilesObject {
        { u"id"_s, JSONValue(version->id) },
        { u"reason"_s, JSONValue(version->reason) },
        { u"savedAt"_s, filesWhen(version->savedAt) },
    });
}

// The version is nested whole, or null for a source that has none.
JSONValue filesSourceJSON(const FilesSource &source)
{
    return JSONValue(FilesObject {
        { u"kind"_s, JSONValue(source.kind.raw()) }, { u"version"_s, filesVersionJSON(source.version) } });
}

// Takes loose fields instead of an entry, so that listings, which have a name, and matches, which
// have a path, share one shape.
JSONValue filesEntryJSON(const QString &name, const FilesEntryKind &kind, const std::optional<qint64> &size,
    const std::optional<QDateTime> &modified)
{
    return JSONValue(FilesObject {
        { u"name"_s, JSONValue(name) },
        { u"kind"_s, JSONValue(kind.raw()) },
        { u"size"_s, filesMaybe(size) },
        { u"modified"_s, filesWhen(modified) },
    });
}

// Entries keep the order of the listing. The total is written beside them because a page may hold
// fewer entries than the folder does.
JSONValue filesListingJSON(const FilesListing &listing)
{
    JSONValue::Array entries;
    for (const FilesEntry &entry : listing.entries)
        entries.append(filesEntryJSON(entry.name, entry.kind, entry.size, entry.modified));
    return JSONValue(FilesObject {
        { u"source"_s, filesSourceJSON(listing.source) },
        { u"path"_s, JSONValue(listing.path) },
        { u"total"_s, JSONValue(listing.total) },
        { u"next"_s, filesMaybe(listing.next) },
        { u"entries"_s, JSONValue(entries) },
    });
}

// The order of the changes is kept as given. Counts may be absent, which is written as null and
// not as 0.
JSONValue filesChangesJSON(const FilesChangedList &list)
{
    JSONValue::Array changes;
    for (const FilesChange &change : list.changes) {
        changes.append(JSONValue(FilesObject {
            { u"path"_s, JSONValue(change.path) },
            { u"status"_s, JSONValue(change.status.raw()) },
            { u"binary"_s, JSONValue(change.binary) },
            { u"added"_s, filesMaybe(change.added) },
            { u"removed"_s, filesMaybe(change.removed) },
        }));
    }
    return JSONValue(FilesObject {
        { u"source"_s, filesSourceJSON(list.source) },
        { u"base"_s, filesVersionJSON(list.base) },
        { u"total"_s, JSONValue(list.total) },
        { u"truncated"_s, JSONValue(list.truncated) },
        { u"changes"_s, JSONValue(changes) },
    });
}

// The kind is written in all cases, then the fields of whichever alternative the variant holds. An
// alternative other than text, image or none would leave the kind alone in the object.
JSONValue filesContentJSON(const FilesPreview::Content &content)
{
    FilesObject object { { u"kind"_s, JSONValue(content.kind()) } };
    if (const auto *text = std::get_if<FilesPreview::Content::Text>(&content.value)) {
        object.insert(u"contentType"_s, JSONValue(text->contentType));
        object.insert(u"text"_s, JSONValue(text->text));
    } else if (const auto *image = std::get_if<FilesPreview::Content::Image>(&content.value)) {
        object.insert(u"contentType"_s, JSONValue(image->contentType));
        object.insert(u"width"_s, filesMaybe(image->width));
        object.insert(u"height"_s, filesMaybe(image->height));
        // The drawn bytes depend on the painter; their presence and size class are the fixture.
        object.insert(u"hasData"_s, JSONValue(image->data.has_value() && !image->data->isEmpty()));
    } else if (const auto *none = std::get_if<FilesPreview::Content::None>(&content.value)) {
        object.insert(u"contentType"_s, filesMaybe(none->contentType));
        // The reason there is no preview, or null where none is given.
        object.insert(u"why"_s, filesMaybe(none->why));
    }
    return JSONValue(object);
}

// One line to each value, as name, colon, JSON and newline, so a difference points at a single
// named value.
void filesSection(QByteArray &text, const QString &name, const JSONValue &value)
{
    text += name.toUtf8() + ": " + value.toJSON() + '\n';
}

template<typename Map, typename Encode>
void filesSortedMap(QByteArray &text, const QString &name, const Map &map, Encode encode)
{
    // Sorted by QString's own comparison, which goes by code units and not by locale, so the order
    // is the same on each machine. An entry for `src` under `folder` is written as folder[src].
    QStringList keys = map.keys();
    std::sort(keys.begin(), keys.end());
    for (const QString &key : keys)
        filesSection(text, name + u'[' + key + u']', encode(map.value(key)));
}

// Writes one reader under a name prefix, such as standard.source and standard.hang. Previews
// appear only as their paths and matches only as a number; the folders and changes are written in
// full.
void filesReaderSection(QByteArray &text, const QString &name, const FilesSampleReader &reader)
{
    filesSection(text, name + u".source"_s, filesSourceJSON(reader.source));
    filesSortedMap(text, name + u".folders"_s, reader.folders, filesListingJSON);
    // Sorted here by hand because just the keys are joined, with commas, and the contents are left
    // out.
    QStringList previews = reader.previews.keys();
    std::sort(previews.begin(), previews.end());
    filesSection(text, name + u".previews"_s, JSONValue(previews.join(u',')));
    filesSection(text, name + u".changes"_s, filesChangesJSON(reader.changes));
    filesSection(text, name + u".matches"_s, JSONValue(qint64(reader.matches.size())));
    filesSection(text, name + u".hang"_s, JSONValue(reader.hang));
}

TEST(FilesSamplesApprovalTest, EveryFilesFixtureMatchesTheKeptText)
{
    // Gathers all sections before the one comparison at the end, so a mismatch is judged against
    // the complete text.
    QByteArray text;
    const PlatformAgent &agent = FilesSamples::agent();
    filesSection(text, u"now"_s, filesWhen(FilesSamples::now()));
    filesSection(text, u"agent"_s,
        JSONValue(FilesObject {
            { u"id"_s, JSONValue(agent.id) },
            { u"name"_s, JSONValue(agent.name) },
            { u"profileID"_s, JSONValue(agent.profileID) },
            { u"runtimeType"_s, JSONValue(agent.runtimeType) },
            { u"runtimeVersion"_s, JSONValue(agent.runtimeVersion) },
            { u"state"_s, JSONValue(agent.state.raw()) },
            { u"updatedAt"_s, filesWhen(agent.updatedAt) },
            { u"placement"_s, agent.placement.json().value_or(JSONValue(nullptr)) },
        }));
    // Versions have no keys to sort by here; they are written in the order the samples give them.
    for (const FilesVersion &version : FilesSamples::versions())
        filesSection(text, u"version"_s, filesVersionJSON(version));
    filesSortedMap(text, u"folder"_s, FilesSamples::folders(), filesListingJSON);
    filesSection(text, u"changes"_s, filesChangesJSON(FilesSamples::changes()));
    // A diff is already plain text, so its encoder only wraps the string.
    filesSortedMap(text, u"diff"_s, FilesSamples::diffs(), [](const QString &diff) { return JSONValue(diff); });
    filesSortedMap(text, u"preview"_s, FilesSamples::previews(), filesContentJSON);
    for (const FilesMatch &match : FilesSamples::matches())
        filesSection(text, u"match"_s, filesEntryJSON(match.path, match.kind, match.size, match.modified));
    for (const FilesMatch &match : FilesSamples::largePage())
        filesSection(text, u"large"_s, filesEntryJSON(match.path, match.kind, match.size, match.modified));
    // Keeps the last two parts of the path, so /home/a/b/c would give b/c, and leaves out the
    // front, which can differ between machines.
    filesSection(text, u"localPath.tail"_s, JSONValue(FilesSamples::localPath().section(u'/', -2)));
    // The three readers go through the same helper, so their sections can be compared line by line
    // under different prefixes.
    filesReaderSection(text, u"standard"_s, *FilesSamples::standardReader());
    filesReaderSection(text, u"asleep"_s, *FilesSamples::asleepReader());
    filesReaderSection(text, u"local"_s, *FilesSamples::localReader());
    EXPECT_TRUE(ApprovedText::matches(text, u"Quenby/Shell/AgentFiles/Samples/files.txt"_s));
}

} // namespace
