/*
 * Checks how the JSON for changed files and for a single diff becomes records. Reading is lenient:
 * a member that is missing or of the wrong type takes a default or stays empty, and a list drops
 * just the entries that cannot be read. A change without a usable path is the one case that gives
 * no record.
 */
#include "Files/FilesChangedList.h"
#include "Files/FilesDiff.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

namespace {

TEST(FilesChangedListTest, ChangeStatusWordsAreExact)
{
    EXPECT_EQ(FilesChangeStatus(u"A"_s), FilesChangeStatus::added);
    EXPECT_EQ(FilesChangeStatus(u"M"_s), FilesChangeStatus::modified);
    EXPECT_EQ(FilesChangeStatus(u"D"_s), FilesChangeStatus::deleted);
    for (const QString &word : { u"A"_s, u"M"_s, u"D"_s })
        EXPECT_TRUE(FilesChangeStatus(word).known());
    // A word that is not recognised compares equal to unknown, yet raw() still returns it, so the
    // text the service sent is not lost.
    for (const QString &word : { u"R"_s, u"a"_s, u""_s }) {
        EXPECT_EQ(FilesChangeStatus(word), FilesChangeStatus::unknown);
        EXPECT_FALSE(FilesChangeStatus(word).known());
        EXPECT_EQ(FilesChangeStatus(word).raw(), word);
    }
}

TEST(FilesChangedListTest, ChangeNeedsAPathAndKeepsAnyStatusWord)
{
    // Types are not converted: the text "true" leaves binary false, and the text "3" and the
    // fraction 1.5 both leave their counts empty.
    const struct
    {
        QByteArray text;
        std::optional<FilesChange> expected;
    } cases[] = {
        { R"({"path":"a.c","status":"M","binary":false,"added":3,"removed":1})",
            FilesChange { u"a.c"_s, FilesChangeStatus(u"M"_s), false, 3, 1 } },
        { R"({"path":"b","status":"R","binary":true})", FilesChange { u"b"_s, FilesChangeStatus(u"R"_s), true, std::nullopt, std::nullopt } },
        { R"({"path":"c","binary":"true","added":"3","removed":1.5})",
            FilesChange { u"c"_s, FilesChangeStatus(QString()), false, std::nullopt, std::nullopt } },
        { R"({"path":"","status":"A"})", std::nullopt },
        { R"({"status":"A"})", std::nullopt },
        { R"(["a.c"])", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FilesChange::fromJSON(json(c.text)), c.expected) << c.text.constData();
}

TEST(FilesChangedListTest, ListKeepsTheChangesThatReadAndItsBase)
{
    // There is no "total" here, so it falls back to the changes kept: three entries, less the one
    // without a path, make 2.
    const FilesChangedList list = FilesChangedList::fromJSON(json(R"({"source":{"kind":"live"},"base":{"id":"x7","reason":"periodic"},
        "truncated":true,"changes":[{"path":"a","status":"A"},{"status":"D"},{"path":"b","status":"D"}]})"));
    EXPECT_EQ(list,
        (FilesChangedList { FilesSource::live, FilesVersion { u"x7"_s, u"periodic"_s, std::nullopt }, 2, true,
            { FilesChange { u"a"_s, FilesChangeStatus(u"A"_s), false, std::nullopt, std::nullopt },
                FilesChange { u"b"_s, FilesChangeStatus(u"D"_s), false, std::nullopt, std::nullopt } } }));
    // None of these is a usable count: a fraction, a number above 2^53, where a double no longer
    // holds each whole number, and a text. The total falls back to the one change.
    for (const QByteArray &total : { "12.5"_ba, "1e16"_ba, R"("12")"_ba })
        EXPECT_EQ(FilesChangedList::fromJSON(json(R"({"changes":[{"path":"a"}],"total":)" + total + "}")).total, 1) << total.constData();
    // A base without an id counts as no base, while a given total of 12 stands even though no
    // changes are listed.
    EXPECT_EQ(FilesChangedList::fromJSON(json(R"({"total":12,"base":{"reason":"move"}})")),
        (FilesChangedList { FilesSource::fromJSON(std::nullopt), std::nullopt, 12, false, {} }));
}

TEST(FilesChangedListTest, DiffReadsItsSizesFromTheSizesObjectOnly)
{
    const FilesDiff diff = FilesDiff::fromJSON(json(R"({"source":{"kind":"live"},"base":{"id":"x1"},"path":"a.c","status":"M",
        "binary":false,"tooLarge":true,"added":2,"removed":0,"sizes":{"base":10,"now":12},"diff":"@@ -1 +1 @@\n-a\n+b\n"})"));
    EXPECT_EQ(diff,
        (FilesDiff { FilesSource::live, FilesVersion { u"x1"_s, QString(), std::nullopt }, u"a.c"_s, FilesChangeStatus(u"M"_s),
            false, true, 2, 0, 10, 12, u"@@ -1 +1 @@\n-a\n+b\n"_s }));

    // Here sizes is an array, base and binary are texts, and diff and status are numbers; each is
    // read as absent and nothing throws.
    const FilesDiff bare = FilesDiff::fromJSON(json(R"({"sizes":[10,12],"base":"x1","binary":"true","diff":5,"status":3})"));
    EXPECT_EQ(bare,
        (FilesDiff { FilesSource::fromJSON(std::nullopt), std::nullopt, QString(), std::nullopt, false, false, std::nullopt,
            std::nullopt, std::nullopt, std::nullopt, std::nullopt }));
    // The two sizes are read separately: the text "12" costs only the current size, and the base
    // size stays 4.
    EXPECT_EQ(FilesDiff::fromJSON(json(R"({"sizes":{"now":"12","base":4}})")).baseSize, 4);
    EXPECT_EQ(FilesDiff::fromJSON(json(R"({"sizes":{"now":"12","base":4}})")).nowSize, std::nullopt);
    EXPECT_EQ(FilesDiff::fromJSON(json(R"({"status":"R"})")).status, FilesChangeStatus(u"R"_s));
}

} // namespace
