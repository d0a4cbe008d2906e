#include "Files/FilesListing.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

namespace {

TEST(FilesListingTest, EntryNeedsANameAndAKindWord)
{
    const QDateTime modified(QDate(2025, 3, 1), QTime(9, 30, 0, 5), Qt::UTC);
    const struct
    {
        QByteArray text;
        std::optional<FilesEntry> expected;
    } cases[] = {
        { R"({"name":"a.txt","kind":"file","size":12,"modified":"2025-03-01T09:30:00.005Z"})",
            FilesEntry { u"a.txt"_s, FilesEntryKind(u"file"_s), 12, modified } },
        { R"({"name":"src","kind":"socket","size":"12","modified":5})",
            FilesEntry { u"src"_s, FilesEntryKind(u"socket"_s), std::nullopt, std::nullopt } },
        { R"({"name":"big","kind":"file","size":1.5})", FilesEntry { u"big"_s, FilesEntryKind(u"file"_s), std::nullopt, std::nullopt } },
        { R"({"name":"huge","kind":"file","size":9e15})", FilesEntry { u"huge"_s, FilesEntryKind(u"file"_s), std::nullopt, std::nullopt } },
        { R"({"name":"","kind":"file"})", std::nullopt },
        { R"({"name":"a.txt"})", std::nullopt },
        { R"({"name":"a.txt","kind":null})", std::nullopt },
        { R"({"kind":"file"})", std::nullopt },
        { R"(["a.txt","file"])", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FilesEntry::fromJSON(json(c.text)), c.expected) << c.text.constData();
}

TEST(FilesListingTest, EntryKindWordsAreExact)
{
    for (const QString &word : { u"file"_s, u"folder"_s, u"link"_s, u"other"_s }) {
        EXPECT_TRUE(FilesEntryKind(word).known()) << qPrintable(word);
        EXPECT_EQ(FilesEntryKind(word).raw(), word);
    }
    EXPECT_EQ(FilesEntryKind(u"folder"_s), FilesEntryKind::folder);
    for (const QString &word : { u"File"_s, u""_s, u"dir"_s }) {
        EXPECT_FALSE(FilesEntryKind(word).known()) << qPrintable(word);
        EXPECT_EQ(FilesEntryKind(word), FilesEntryKind::unknown);
        EXPECT_EQ(FilesEntryKind(word).raw(), word);
    }
}

TEST(FilesListingTest, PageKeepsTheEntriesThatReadAndCountsThemWithoutATotal)
{
    const FilesListing page = FilesListing::fromJSON(json(R"({"source":{"kind":"live"},"path":"src","next":"c2",
        "entries":[{"name":"b","kind":"folder"},{"name":"","kind":"file"},{"name":"a","kind":"file"}]})"));
    EXPECT_EQ(page,
        (FilesListing { FilesSource::live, u"src"_s, 2, u"c2"_s,
            { FilesEntry { u"b"_s, FilesEntryKind(u"folder"_s), std::nullopt, std::nullopt },
                FilesEntry { u"a"_s, FilesEntryKind(u"file"_s), std::nullopt, std::nullopt } } }));

    EXPECT_EQ(FilesListing::fromJSON(json(R"({"total":900,"entries":[{"name":"a","kind":"file"}],"next":7})")).total, 900);
    const FilesListing empty = FilesListing::fromJSON(json(R"({"entries":{"name":"a","kind":"file"},"total":"9","path":3})"));
    EXPECT_EQ(empty, (FilesListing { FilesSource::fromJSON(std::nullopt), QString(), 0, std::nullopt, {} }));
    EXPECT_EQ(empty.source.kind, FilesSource::Kind::unknown);
    EXPECT_EQ(FilesListing::fromJSON(json("null")), empty);
}

} // namespace
