/*
 * Covers reading the up to four versions of a conflicting file: base, ours, theirs and current.
 * The outer object needs a text path, its kind falls back to unknown, and each side is handed to
 * Side::fromJSON. Any JSON object makes a side, with defaults for what it lacks, while anything
 * else makes that side nullopt, meaning the file does not exist there. Small JSON texts are parsed
 * by the json helper and compared with whole expected values.
 */
#include "Placement/PlatformConflictSides.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Side = PlatformConflictSides::Side;

TEST(PlatformConflictSidesTest, ReadsAllFourSides)
{
    // The unknown members "extra" and "other" must be ignored. The side "theirs" has a size and an
    // oid but no text, and that absence has to stay visible as nullopt instead of becoming an
    // empty text.
    const std::optional<PlatformConflictSides> sides = PlatformConflictSides::fromJSON(json(R"({
        "path": "src/a.txt", "kind": "text", "extra": 1,
        "sides": {"base": {"bytes": 2, "text": "a\n", "oid": "o-base"},
                  "ours": {"bytes": 4, "text": "ab\n\n", "oid": "o-ours"},
                  "theirs": {"bytes": 3000000, "oid": "o-theirs"},
                  "current": {"bytes": 5, "text": "a\nb\nc", "oid": "o-current"},
                  "other": {"bytes": 1}}})"));

    const PlatformConflictSides expected {
        u"src/a.txt"_s,
        PlatformConflict::Kind(u"text"_s),
        Side { 2, u"a\n"_s, u"o-base"_s },
        Side { 4, u"ab\n\n"_s, u"o-ours"_s },
        Side { 3000000, std::nullopt, u"o-theirs"_s },
        Side { 5, u"a\nb\nc"_s, u"o-current"_s },
    };
    EXPECT_EQ(sides, expected);
}

TEST(PlatformConflictSidesTest, MissingOrMistypedSidesAreFilesThatDoNotExist)
{
    struct Case
    {
        const char *sides;
        bool base;
        bool ours;
        bool theirs;
        bool current;
    };
    // Each fragment is spliced in after the kind, which is why the non-empty ones start with a
    // comma. An empty object still counts as an existing file, whereas 0, "x", null and [] do not.
    const Case cases[] = {
        { "", false, false, false, false },
        { R"(,"sides":null)", false, false, false, false },
        { R"(,"sides":[{"bytes":1}])", false, false, false, false },
        { R"(,"sides":{})", false, false, false, false },
        { R"(,"sides":{"base":0,"ours":"x","theirs":null,"current":[]})", false, false, false, false },
        { R"(,"sides":{"base":{},"current":{"bytes":1}})", true, false, false, true },
        { R"(,"sides":{"ours":{},"theirs":{}})", false, true, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sides);
        // The QByteArray around the first literal is needed for the joining: two plain char
        // pointers cannot be added.
        const std::optional<PlatformConflictSides> sides
            = PlatformConflictSides::fromJSON(json(QByteArray(R"({"path":"a","kind":"binary")") + c.sides + '}'));
        ASSERT_TRUE(sides);
        EXPECT_EQ(sides->kind, PlatformConflict::Kind::binary);
        EXPECT_EQ(sides->base.has_value(), c.base);
        EXPECT_EQ(sides->ours.has_value(), c.ours);
        EXPECT_EQ(sides->theirs.has_value(), c.theirs);
        EXPECT_EQ(sides->current.has_value(), c.current);
    }
}

TEST(PlatformConflictSidesTest, ReadsASideLeniently)
{
    struct Case
    {
        const char *text;
        std::optional<Side> side;
    };
    // Members fall back one at a time. A size of 3.9 is cut to 3, the text "12" is not converted
    // and gives 0, and a mistyped text or oid becomes nullopt. An empty text is still a text, so
    // it is expected as QString() and not as nullopt. The size 9007199254740993 is 2^53 + 1, which
    // a double cannot hold exactly, and it reads as 0 too.
    const Case cases[] = {
        { R"({"bytes":12})", Side { 12, std::nullopt, std::nullopt } },
        { R"({})", Side { 0, std::nullopt, std::nullopt } },
        { R"({"bytes":3.9,"text":"abc","oid":"f00"})", Side { 3, u"abc"_s, u"f00"_s } },
        { R"({"bytes":"12","text":5,"oid":false})", Side { 0, std::nullopt, std::nullopt } },
        { R"({"bytes":null,"text":null,"oid":null})", Side { 0, std::nullopt, std::nullopt } },
        // A size beyond the whole-number range reads as missing, never as a wrapped cast.
        { R"({"bytes":1e300})", Side { 0, std::nullopt, std::nullopt } },
        { R"({"bytes":-1e300,"text":""})", Side { 0, QString(), std::nullopt } },
        { R"({"bytes":9007199254740993})", Side { 0, std::nullopt, std::nullopt } },
        { "0", std::nullopt },
        { R"("text")", std::nullopt },
        { "[]", std::nullopt },
        { "null", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Side::fromJSON(json(c.text)), c.side);
    }
    EXPECT_EQ(Side::fromJSON(std::nullopt), std::nullopt);
}

TEST(PlatformConflictSidesTest, NeedsAStringPathAndReadsTheKindAsAConflictDoes)
{
    // The path is the only member that can make the whole value fail: the first text has a good
    // kind and good sides and is still rejected.
    for (const QByteArray &text : { QByteArray(R"({"kind":"text","sides":{}})"), QByteArray(R"({"path":1})"),
             QByteArray("{}"), QByteArray("[]"), QByteArray("null") }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(PlatformConflictSides::fromJSON(json(text)), std::nullopt);
    }

    // The kind is not optional. When it is missing it becomes unknown with an empty raw word, so
    // callers can compare it without checking for presence first.
    const std::optional<PlatformConflictSides> noKind = PlatformConflictSides::fromJSON(json(R"({"path":"p"})"));
    ASSERT_TRUE(noKind);
    EXPECT_EQ(noKind->kind, PlatformConflict::Kind::unknown);
    EXPECT_EQ(noKind->kind.raw(), QString());

    const std::optional<PlatformConflictSides> branch
        = PlatformConflictSides::fromJSON(json(R"({"path":".git:refs/heads/main","kind":"branch"})"));
    ASSERT_TRUE(branch);
    EXPECT_EQ(branch->kind, PlatformConflict::Kind::branch);
}

} // namespace
