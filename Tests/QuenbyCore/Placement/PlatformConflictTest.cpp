/*
 * Tests reading a conflict and the resolution recorded for it. A conflict needs a text path; its
 * kind keeps unknown words as raw text, but an unknown resolution is dropped to nullopt.
 * Resolutions are a closed set matched exactly, with raw() and fromRaw() as inverses of each
 * other.
 */
#include "Placement/PlatformConflict.h"
#include "Placement/PlatformResolution.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(PlatformConflictTest, ResolutionsReadOnlyTheirExactRawValues)
{
    // Each pair is checked in both directions below. The raw form "as-is" has a hyphen, unlike the
    // C++ name asIs, so the name must not be used as the stored word.
    const std::pair<QString, PlatformResolution> known[] = {
        { u"ours"_s, PlatformResolution::ours },
        { u"theirs"_s, PlatformResolution::theirs },
        { u"edited"_s, PlatformResolution::edited },
        { u"as-is"_s, PlatformResolution::asIs },
    };
    for (const auto &[raw, resolution] : known) {
        SCOPED_TRACE(raw.toStdString());
        EXPECT_EQ(PlatformResolution::fromRaw(raw), resolution);
        EXPECT_EQ(resolution.raw(), raw);
    }
    // Lists are compared element by element, so this fixes the order of the cases as well as their
    // presence.
    EXPECT_EQ(PlatformResolution::allCases(),
        (QList<PlatformResolution> { PlatformResolution::ours, PlatformResolution::theirs, PlatformResolution::edited,
            PlatformResolution::asIs }));

    // These are near misses: another case, the C++ spelling, an underscore, a leading space, and
    // an empty text. None may be trimmed or folded into a match.
    for (const QString &other : { u"Ours"_s, u"asIs"_s, u"as_is"_s, u"mine"_s, u" ours"_s, QString() }) {
        SCOPED_TRACE(other.toStdString());
        EXPECT_EQ(PlatformResolution::fromRaw(other), std::nullopt);
    }
}

TEST(PlatformConflictTest, ReadsAConflictLeniently)
{
    struct Case
    {
        const char *text;
        std::optional<PlatformConflict> conflict;
    };
    using Kind = PlatformConflict::Kind;
    // Kind and resolution treat the unexpected differently. The kind "symlink" is kept, and a kind
    // of 7 becomes an empty raw word, but "mine" or true as a resolution reads as unresolved. An
    // empty path is accepted, since it is still a text; a missing, null or array path rejects the
    // conflict.
    const Case cases[] = {
        { R"({"path":"src/a.txt","kind":"text"})", PlatformConflict { u"src/a.txt"_s, Kind(u"text"_s), std::nullopt } },
        { R"({"path":"a.bin","kind":"binary","resolved":"ours"})",
            PlatformConflict { u"a.bin"_s, Kind(u"binary"_s), PlatformResolution::ours } },
        { R"({"path":"gone.txt","kind":"other","resolved":"theirs"})",
            PlatformConflict { u"gone.txt"_s, Kind(u"other"_s), PlatformResolution::theirs } },
        { R"({"path":"AGENTS.md","kind":"instructions","resolved":"edited"})",
            PlatformConflict { u"AGENTS.md"_s, Kind(u"instructions"_s), PlatformResolution::edited } },
        { R"({"path":".git:refs/heads/main","kind":"branch","resolved":"as-is"})",
            PlatformConflict { u".git:refs/heads/main"_s, Kind(u"branch"_s), PlatformResolution::asIs } },
        { R"({"path":"x","kind":"symlink"})", PlatformConflict { u"x"_s, Kind(u"symlink"_s), std::nullopt } },
        { R"({"path":"x"})", PlatformConflict { u"x"_s, Kind(QString()), std::nullopt } },
        { R"({"path":"x","kind":7,"resolved":true})", PlatformConflict { u"x"_s, Kind(QString()), std::nullopt } },
        { R"({"path":"x","kind":"text","resolved":"mine"})",
            PlatformConflict { u"x"_s, Kind(u"text"_s), std::nullopt } },
        { R"({"path":"","kind":"text"})", PlatformConflict { QString(), Kind(u"text"_s), std::nullopt } },
        { R"({"kind":"text"})", std::nullopt },
        { R"({"path":null})", std::nullopt },
        { R"({"path":["a"]})", std::nullopt },
        { R"("a.txt")", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PlatformConflict::fromJSON(json(c.text)), c.conflict);
    }
    EXPECT_EQ(PlatformConflict::fromJSON(std::nullopt), std::nullopt);

    // "Binary" differs from a known kind only by its capital, which shows that kinds are matched
    // by exact case and the original spelling is kept.
    const std::optional<PlatformConflict> unknown = PlatformConflict::fromJSON(json(R"({"path":"x","kind":"Binary"})"));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->kind, Kind::unknown);
    EXPECT_EQ(unknown->kind.raw(), u"Binary"_s);
}

} // namespace
