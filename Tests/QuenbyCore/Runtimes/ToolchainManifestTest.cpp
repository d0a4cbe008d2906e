/*
 * These tests cover the manifest by itself, without a store on disk: decoding JSON, making the
 * time text and writing JSON that decodes to the same value.
 */
#include "Runtimes/ToolchainManifest.h"

#include "Support/TestClock.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(ToolchainManifestTest, NeedsAllThreeTexts)
{
    const struct
    {
        QByteArray json;
        std::optional<Toolchain::Manifest> expected;
    } cases[] = {
        { R"({"version":"1","source":"npm","updatedAt":"t","extra":3})",
            Toolchain::Manifest { u"1"_s, u"npm"_s, u"t"_s } },
        { R"({"version":"1","source":"npm"})", std::nullopt },
        { R"({"version":1,"source":"npm","updatedAt":"t"})", std::nullopt },
        { R"({"version":"1","source":null,"updatedAt":"t"})", std::nullopt },
        { R"(["1","npm","t"])", std::nullopt },
        { R"({"version":"1","source":"npm","updatedAt":"t")", std::nullopt },
        { QByteArray(), std::nullopt },
    };
    // An unknown key is ignored, but a missing key, a number or null in place of a text, an array,
    // cut-off JSON and empty input all give no manifest instead of one that is partly filled.
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.json.constData());
        EXPECT_EQ(Toolchain::Manifest::decode(entry.json), entry.expected);
    }
}

TEST(ToolchainManifestTest, TimeIsUtcWithWholeSeconds)
{
    // The zone is 3600 seconds ahead of UTC, so 10:30:00.250 becomes 09:30:00, with the
    // milliseconds dropped.
    const test::TestClock clock(QDateTime(QDate(2025, 3, 1), QTime(10, 30, 0, 250), QTimeZone(3600)));
    EXPECT_EQ(Toolchain::Manifest::now(clock), u"2025-03-01T09:30:00Z"_s);
}

TEST(ToolchainManifestTest, WritesCompactJSONInKeyOrder)
{
    const Toolchain::Manifest manifest { u"2.0.0-rc.1"_s, u"npm"_s, u"2025-03-01T09:30:00Z"_s };
    // Keys come out in alphabetical order, so equal manifests give equal bytes.
    EXPECT_EQ(
        manifest.json(), QByteArray(R"({"source":"npm","updatedAt":"2025-03-01T09:30:00Z","version":"2.0.0-rc.1"})"));
    EXPECT_EQ(Toolchain::Manifest::decode(manifest.json()), manifest);
}

} // namespace
