/*
 * Pins how a pod's folder listing is labelled, sorted and walked, and how a drag of its files is
 * written and read back. Entries come from the podFile and podFolder helpers, pass through
 * CloudFiles::sorted or CloudFiles::kind, and are compared as names or whole entries. The expected
 * order is a chain: folders first, then the chosen key, then the name, and last the input order.
 * The history tests rest on places being equal only when both pod and directory match. The tests
 * share constants only, so none depends on another having run.
 */
#include "Pods/CloudFilesOutline.h"

#include "Support/PodFileEntry.h"

#include <QMimeDatabase>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using test::podFile;
using test::podFolder;

namespace {

// Written in lower case on purpose: the payload test expects the same id in upper case when
// encoded, and equality must hold after reading it back.
const CloudFileLocation outlinePod
    = CloudFileLocation::machine(QUuid::fromString(u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s));
const CloudFileLocation outlineOtherPod
    = CloudFileLocation::machine(QUuid::fromString(u"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f"_s));

// Reduces a sorted result to its names, so an expected order can be written as a plain list of
// strings.
QStringList outlineNames(const QList<test::PodFileEntry> &entries)
{
    QStringList names;
    for (const test::PodFileEntry &entry : entries)
        names.append(entry.name);
    return names;
}

// Times differ only in the minute, which must stay within 0 to 59 for QTime to be valid; a larger
// minute is an earlier-or-later order readable from the test itself.
QDateTime outlineTime(int minute)
{
    return QDateTime(QDate(2024, 5, 6), QTime(7, minute), QTimeZone::utc());
}

CloudFiles::Place outlinePlace(const QString &directory, const CloudFileLocation &location = outlinePod)
{
    return CloudFiles::Place { location, directory };
}

} // namespace

// The texts from raw must read back through sortKey to the same key, so renaming one side alone
// fails here.
TEST(CloudFilesOutlineTest, SortKeysReadOnlyTheirExactNames)
{
    using CloudFiles::SortKey;
    EXPECT_EQ(
        CloudFiles::allSortKeys(), (QList<SortKey> { SortKey::name, SortKey::modified, SortKey::size, SortKey::kind }));
    for (const SortKey key : CloudFiles::allSortKeys())
        EXPECT_EQ(CloudFiles::sortKey(CloudFiles::raw(key)), key);
    EXPECT_EQ(CloudFiles::sortKey(u"size"_s), SortKey::size);
    // Case and surrounding spaces are not forgiven, and a null string is no key either; each gives
    // an absent value instead of a default key.
    for (const QString &text : { u"Name"_s, u"SIZE"_s, u" kind"_s, QString() }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(CloudFiles::sortKey(text), std::nullopt);
    }
}

TEST(CloudFilesOutlineTest, KindNamesLinksFoldersAndKnownTypes)
{
    // The descriptions come from the shared MIME database, in the session's language.
    const QMimeDatabase database;
    const QString plainText = database.mimeTypeForName(u"text/plain"_s).comment();
    const QString pdf = database.mimeTypeForName(u"application/pdf"_s).comment();
    // Without descriptions from the MIME database the expectations below would compare against
    // empty text, so the test stops here. The next check makes sure the two types can be told
    // apart.
    ASSERT_FALSE(plainText.isEmpty());
    ASSERT_NE(plainText, pdf);
    // A folder that is also a link shows that the link is considered before the folder.
    test::PodFileEntry folderLink = podFolder(u"site"_s);
    folderLink.isLink = true;
    test::PodFileEntry fileLink = podFile(u"notes.txt"_s);
    fileLink.isLink = true;
    struct Case
    {
        test::PodFileEntry entry;
        QString expected;
    };
    // The folder "site.txt" stays a folder whatever its name ends in, and "Report.PDF" shows that
    // the extension's case does not matter. A name with no extension, an empty one ("notes."), an
    // unknown one or only a leading dot (".txt") falls back to "Document".
    const QList<Case> cases {
        { folderLink, u"Alias"_s },
        { fileLink, u"Alias"_s },
        { podFolder(u"site.txt"_s), u"Folder"_s },
        { podFile(u"notes.txt"_s), plainText },
        { podFile(u"Report.PDF"_s), pdf },
        { podFile(u"Makefile"_s), u"Document"_s },
        { podFile(u"notes."_s), u"Document"_s },
        { podFile(u"data.qqzzunknown"_s), u"Document"_s },
        { podFile(u".txt"_s), u"Document"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry.name.toStdString());
        EXPECT_EQ(CloudFiles::kind(c.entry), c.expected);
    }
}

TEST(CloudFilesOutlineTest, SortBySizeDescendingKeepsFoldersFirstAndBreaksTiesByName)
{
    // Four files share size 10 so that the name has to decide between them, and "huge" is beyond
    // 32 bits, so a narrowed size would misplace it.
    const QList<test::PodFileEntry> entries { podFile(u"b"_s, 10), podFile(u"small"_s, 1), podFile(u"A"_s, 10),
        podFolder(u"z"_s), podFile(u"huge"_s, 1'000'000'000'000ULL), podFolder(u"a"_s), podFile(u"file10"_s, 10),
        podFile(u"file2"_s, 10) };
    // The tie at size 10 comes out as A, b, file2, file10: names still ascend although sizes
    // descend, and the digits compare as numbers, 2 before 10.
    EXPECT_EQ(outlineNames(CloudFiles::sorted(entries, CloudFiles::SortKey::size, false)),
        (QStringList { u"a"_s, u"z"_s, u"huge"_s, u"A"_s, u"b"_s, u"file2"_s, u"file10"_s, u"small"_s }));
    // Not the reverse of the list above: only "small" and "huge" change places, while the folders
    // and the tied names stay as they were.
    EXPECT_EQ(outlineNames(CloudFiles::sorted(entries, CloudFiles::SortKey::size, true)),
        (QStringList { u"a"_s, u"z"_s, u"small"_s, u"A"_s, u"b"_s, u"file2"_s, u"file10"_s, u"huge"_s }));
}

TEST(CloudFilesOutlineTest, EntriesEqualInEveryRespectKeepTheirInputOrder)
{
    // The same name composed two ways reads alike; the entries differ only in their time,
    // which sorting by size does not read.
    const QList<test::PodFileEntry> entries { podFile(u"caf\u00e9"_s, 5, outlineTime(1)), podFile(u"b"_s, 5),
        podFile(u"cafe\u0301"_s, 5, outlineTime(2)) };
    // Both directions are tried because a descending order made by reversing the ascending one
    // would swap the two tied entries.
    for (const bool ascending : { true, false }) {
        SCOPED_TRACE(ascending);
        const QList<test::PodFileEntry> result = CloudFiles::sorted(entries, CloudFiles::SortKey::size, ascending);
        EXPECT_EQ(result, (QList<test::PodFileEntry> { entries[1], entries[0], entries[2] }));
    }
}

TEST(CloudFilesOutlineTest, SortByModifiedPutsTheEarlierFirstButFoldersBeforeFiles)
{
    // The folder has the latest time, minute 59, yet leads in ascending order too. The two files
    // at minute 5 tie and come by name in both directions.
    const QList<test::PodFileEntry> entries { podFile(u"late"_s, 0, outlineTime(30)),
        podFolder(u"newest folder"_s, outlineTime(59)), podFile(u"early"_s, 0, outlineTime(5)),
        podFile(u"also early"_s, 0, outlineTime(5)) };
    EXPECT_EQ(outlineNames(CloudFiles::sorted(entries, CloudFiles::SortKey::modified, true)),
        (QStringList { u"newest folder"_s, u"also early"_s, u"early"_s, u"late"_s }));
    EXPECT_EQ(outlineNames(CloudFiles::sorted(entries, CloudFiles::SortKey::modified, false)),
        (QStringList { u"newest folder"_s, u"late"_s, u"also early"_s, u"early"_s }));
}

TEST(CloudFilesOutlineTest, SortByNameAndKindUseTheFileManagersOrder)
{
    // "File2.txt" and "file10.txt" differ in case and number of digits, so neither a comparison by
    // character code nor one by digit text gives the expected order.
    const QList<test::PodFileEntry> entries { podFile(u"file10.txt"_s), podFile(u"File2.txt"_s),
        podFile(u"b.qqzzunknown"_s), podFile(u"a.txt"_s), podFolder(u"Zed"_s) };
    EXPECT_EQ(outlineNames(CloudFiles::sorted(entries, CloudFiles::SortKey::name, true)),
        (QStringList { u"Zed"_s, u"a.txt"_s, u"b.qqzzunknown"_s, u"File2.txt"_s, u"file10.txt"_s }));
    // Here the name is the key itself, so the files do reverse; the folder still comes first.
    EXPECT_EQ(outlineNames(CloudFiles::sorted(entries, CloudFiles::SortKey::name, false)),
        (QStringList { u"Zed"_s, u"file10.txt"_s, u"File2.txt"_s, u"b.qqzzunknown"_s, u"a.txt"_s }));
    // By Kind, the plain-text files tie and come by name; "Document" is placed by its text.
    const QString plainText = QMimeDatabase().mimeTypeForName(u"text/plain"_s).comment();
    QStringList byKind { u"a.txt"_s, u"File2.txt"_s, u"file10.txt"_s };
    // The description depends on the session's language, so the place of "Document" is computed
    // with the same comparison. If the description begins with "plain", "Document" sorts before it
    // and b.qqzzunknown leads the files.
    if (FilesOrder().standardCompare(u"Document"_s, plainText) < 0)
        byKind.prepend(u"b.qqzzunknown"_s);
    else
        byKind.append(u"b.qqzzunknown"_s);
    // Prepended last, so the folder lands ahead of whichever file was put first above.
    byKind.prepend(u"Zed"_s);
    EXPECT_EQ(outlineNames(CloudFiles::sorted(entries, CloudFiles::SortKey::kind, true)), byKind);
}

TEST(CloudFilesOutlineTest, HistoryGoesBackAndForwardAndVisitingEndsTheWayForward)
{
    // The third place has the same directory as the first but another pod, which is what tells
    // them apart later on.
    const CloudFiles::Place start = outlinePlace(u"/home/larkwell"_s);
    const CloudFiles::Place a = outlinePlace(u"/home/larkwell/Projects"_s);
    const CloudFiles::Place b = outlinePlace(u"/home/larkwell"_s, outlineOtherPod);
    CloudFiles::History history(start);
    EXPECT_FALSE(history.canGoBack());
    EXPECT_FALSE(history.canGoForward());
    // At either end a step answers nothing and must leave the history untouched, which the
    // comparison with a fresh one confirms.
    EXPECT_EQ(history.goBack(), std::nullopt);
    EXPECT_EQ(history.goForward(), std::nullopt);
    EXPECT_EQ(history, CloudFiles::History(start));

    history.visit(a);
    EXPECT_EQ(history.current(), a);
    EXPECT_TRUE(history.canGoBack());
    // A step returns the place it arrives at, not the one it left.
    EXPECT_EQ(history.goBack(), start);
    EXPECT_EQ(history.current(), start);
    EXPECT_TRUE(history.canGoForward());
    EXPECT_FALSE(history.canGoBack());

    // Visiting the current place changes nothing, the way forward included.
    const CloudFiles::History before = history;
    // A newly built but equal place is visited, so the check for "already here" has to compare
    // values.
    history.visit(outlinePlace(u"/home/larkwell"_s));
    EXPECT_EQ(history, before);
    EXPECT_TRUE(history.canGoForward());

    EXPECT_EQ(history.goForward(), a);
    EXPECT_EQ(history.current(), a);
    EXPECT_FALSE(history.canGoForward());
    EXPECT_EQ(history.goBack(), start);

    // The same folder on another pod is another place; going there ends the way forward.
    history.visit(b);
    EXPECT_FALSE(history.canGoForward());
    EXPECT_EQ(history.goForward(), std::nullopt);
    EXPECT_EQ(history.current(), b);
    // Back from the other pod leads to the start and not to Projects: that place was ahead when
    // the new visit was made, so it was dropped.
    EXPECT_EQ(history.goBack(), start);
    EXPECT_EQ(history.goBack(), std::nullopt);
    EXPECT_EQ(history.current(), start);
}

TEST(CloudFilesOutlineTest, PlacesAreEqualAndHashedByBothFields)
{
    // Four places go in and three remain: the exact repeat merges, while a trailing slash or
    // another pod makes a distinct place. The directory text is not normalised before comparing.
    const QSet<CloudFiles::Place> places { outlinePlace(u"/home/larkwell"_s), outlinePlace(u"/home/larkwell"_s),
        outlinePlace(u"/home/larkwell/"_s), outlinePlace(u"/home/larkwell"_s, outlineOtherPod) };
    EXPECT_EQ(places.size(), 3);
}

TEST(CloudFilesOutlineTest, EnclosingIsTheParentFolderInsideHome)
{
    // Home has no enclosing folder, and neither has a path outside it. "/home/larkwell-old/x"
    // shares home's leading characters but not its folder, so a bare prefix test would wrongly
    // accept it. Trailing and doubled slashes do not add a level.
    const QList<std::pair<QString, std::optional<QString>>> cases {
        { u"/home/larkwell"_s, std::nullopt },
        { u"/tmp"_s, std::nullopt },
        { u"/home/larkwell-old/x"_s, std::nullopt },
        { u"/home/larkwell/x"_s, u"/home/larkwell"_s },
        { u"/home/larkwell/Projects"_s, u"/home/larkwell"_s },
        { u"/home/larkwell/Projects/site"_s, u"/home/larkwell/Projects"_s },
        { u"/home/larkwell/Projects/site/"_s, u"/home/larkwell/Projects"_s },
        { u"/home/larkwell/Projects//site"_s, u"/home/larkwell/Projects"_s },
    };
    for (const auto &[directory, expected] : cases) {
        SCOPED_TRACE(directory.toStdString());
        EXPECT_EQ(CloudFiles::enclosing(directory, outlinePod), expected);
    }
}

TEST(CloudFilesOutlineTest, DragPayloadIsCompactJsonThatReadsBackEqual)
{
    // The paths are deliberately not in alphabetical order, since their order must survive, and
    // one holds quotes that JSON has to escape.
    const CloudFiles::DragPayload payload { outlinePod, { u"/home/larkwell/b"_s, u"/home/larkwell/a \"q\""_s } };
    const QByteArray data = payload.data();
    // No spaces or line breaks outside the texts, and "/" written as it is.
    EXPECT_EQ(data,
        R"({"location":{"machine":{"_0":"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A"}},)"
        R"("paths":["/home/larkwell/b","/home/larkwell/a \"q\""]})");
    EXPECT_EQ(CloudFiles::DragPayload::fromData(data), payload);

    // No paths is a valid payload and reads back as an empty list, which is different from the
    // absent value given for unreadable data.
    const CloudFiles::DragPayload empty { outlinePod, {} };
    EXPECT_EQ(CloudFiles::DragPayload::fromData(empty.data()), empty);
    EXPECT_EQ(CloudFiles::DragPayload::type, u"application/x-com.ostwyn.larkwell.cloud-files"_s);
}

TEST(CloudFilesOutlineTest, DragPayloadThatDoesNotReadIsAbsent)
{
    // Each text breaks one requirement: JSON at all, an object at the top, both keys present, an
    // array of paths, a usable location. In ["/a",7] one entry that is not a string rejects the
    // whole payload; the good path is not kept.
    for (const char *text : {
             "",
             "not json",
             R"(["/home/larkwell/a"])",
             R"({"paths":["/home/larkwell/a"]})",
             R"({"location":{"machine":{"_0":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"}}})",
             R"({"location":{"machine":{"_0":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"}},"paths":["/a",7]})",
             R"({"location":{"machine":{"_0":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"}},"paths":"/a"})",
             R"({"location":{},"paths":["/a"]})",
             R"({"location":{"machine":{"_0":"nope"}},"paths":["/a"]})",
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CloudFiles::DragPayload::fromData(text), std::nullopt);
    }
    // Lower-case ids and keys this reader does not know still read.
    EXPECT_EQ(CloudFiles::DragPayload::fromData(
                  R"({"location":{"machine":{"_0":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"}},"paths":["/a"],"x":1})"),
        (CloudFiles::DragPayload { outlinePod, { u"/a"_s } }));
}
