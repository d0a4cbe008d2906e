/*
 * Checks how one search match and one page of matches are read from JSON. A match stands or falls
 * by its path, and a page drops the matches that do not read while keeping the rest in order.
 * Other fields with a wrong type fall back to a default and do not reject the whole.
 */
#include "Files/FilesSearchResult.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

namespace {

TEST(FilesSearchResultTest, MatchNeedsAPathAndIsAFileWithoutAKind)
{
    const QDateTime modified(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    // The path must be a non-empty string. A missing kind or one that is not a string becomes
    // file, while an unknown name such as pipe is kept. A size of -1 passes through unchanged, so
    // users of a match cannot count on a size of zero or more.
    const struct
    {
        QByteArray text;
        std::optional<FilesMatch> expected;
    } cases[] = {
        { R"({"path":"src/a.c","kind":"link","size":3,"modified":"2025-03-01T09:30:00Z"})",
            FilesMatch { u"src/a.c"_s, FilesEntryKind(u"link"_s), 3, modified } },
        { R"({"path":"src/a.c"})", FilesMatch { u"src/a.c"_s, FilesEntryKind(u"file"_s), std::nullopt, std::nullopt } },
        { R"({"path":"src","kind":false,"size":-1})", FilesMatch { u"src"_s, FilesEntryKind(u"file"_s), -1, std::nullopt } },
        { R"({"path":"x","kind":"pipe"})", FilesMatch { u"x"_s, FilesEntryKind(u"pipe"_s), std::nullopt, std::nullopt } },
        { R"({"path":"","kind":"file"})", std::nullopt },
        { R"({"path":4})", std::nullopt },
        { R"("src/a.c")", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FilesMatch::fromJSON(json(c.text)), c.expected) << c.text.constData();
}

TEST(FilesSearchResultTest, PageKeepsTheMatchesThatReadAndCountsThemWithoutATotal)
{
    // Three matches arrive and the one without a path is dropped, so the total is 2: without a
    // total of its own, the page counts what was read.
    const FilesSearchResult page = FilesSearchResult::fromJSON(json(R"({"source":{"kind":"live"},"query":"a.c",
        "partial":true,"next":"c2","matches":[{"path":"a.c"},{"kind":"file"},{"path":"b/a.c","kind":"file"}]})"));
    EXPECT_EQ(page,
        (FilesSearchResult { FilesSource::live, u"a.c"_s, 2, u"c2"_s, true,
            { FilesMatch { u"a.c"_s, FilesEntryKind(u"file"_s), std::nullopt, std::nullopt },
                FilesMatch { u"b/a.c"_s, FilesEntryKind(u"file"_s), std::nullopt, std::nullopt } } }));

    EXPECT_EQ(FilesSearchResult::fromJSON(json(R"({"total":40,"matches":[]})")).total, 40);
    // The string "true" is not a boolean and leaves partial false.
    EXPECT_EQ(FilesSearchResult::fromJSON(json(R"({"partial":"true","matches":"a.c","query":1,"next":null})")),
        (FilesSearchResult { FilesSource::fromJSON(std::nullopt), QString(), 0, std::nullopt, false, {} }));
}

} // namespace
