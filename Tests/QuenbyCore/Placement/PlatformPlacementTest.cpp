/*
 * Reads placements from JSON, asks them what they are and writes them back, comparing whole values
 * throughout. Expected values come from the factories cloud(), local() and unknown(), so the tests
 * lean on == telling apart the kind, the device, the folder and its access. Reading and writing
 * are first checked apart against literal texts and then joined in a round trip. The literal texts
 * matter because a mistake made alike in both directions would survive the round trip. The tests
 * share no state and can run in any order.
 */
#include "Placement/PlatformPlacement.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using FolderRef = PlatformPlacement::FolderRef;

// Three outcomes are possible. A target that is missing or not a string gives nullopt, an
// unfamiliar string gives an unknown placement that keeps its text, and "local" also needs a
// string device. An empty device still counts as one, and letter case matters: "Cloud" is unknown.
TEST(PlatformPlacementTest, ReadsEachTargetAndRejectsWhatNamesNone)
{
    struct Case
    {
        QByteArray text;
        // Nullopt means that no placement could be read, which is a different result from
        // PlatformPlacement::unknown().
        std::optional<PlatformPlacement> expected;
    };
    const std::vector<Case> cases {
        { R"({"target":"cloud"})", PlatformPlacement::cloud() },
        { R"({"target":"cloud","device":"mac-1","extra":[1]})", PlatformPlacement::cloud() },
        { R"({"target":"local","device":"mac-1"})", PlatformPlacement::local(u"mac-1"_s) },
        { R"({"target":"local","device":""})", PlatformPlacement::local(QString()) },
        { R"({"target":"local","device":"mac-1","folder":{"id":"g1","readOnly":false}})",
            PlatformPlacement::local(u"mac-1"_s, FolderRef { u"g1"_s, false }) },
        { R"({"target":"local","device":"mac-1","folder":{"id":"g1","readOnly":true}})",
            PlatformPlacement::local(u"mac-1"_s, FolderRef { u"g1"_s, true }) },
        // Access that is not stated as a boolean is never taken as writable.
        { R"({"target":"local","device":"mac-1","folder":{"id":"g1"}})",
            PlatformPlacement::local(u"mac-1"_s, FolderRef { u"g1"_s, true }) },
        { R"({"target":"local","device":"mac-1","folder":{"id":"g1","readOnly":"false"}})",
            PlatformPlacement::local(u"mac-1"_s, FolderRef { u"g1"_s, true }) },
        { R"({"target":"local","device":"mac-1","folder":{"id":"g1","readOnly":0}})",
            PlatformPlacement::local(u"mac-1"_s, FolderRef { u"g1"_s, true }) },
        // A folder without a string id is no folder; the placement stands.
        { R"({"target":"local","device":"mac-1","folder":{"id":7}})", PlatformPlacement::local(u"mac-1"_s) },
        { R"({"target":"local","device":"mac-1","folder":"g1"})", PlatformPlacement::local(u"mac-1"_s) },
        { R"({"target":"local","device":"mac-1","folder":null})", PlatformPlacement::local(u"mac-1"_s) },
        { R"({"target":"local"})", std::nullopt },
        { R"({"target":"local","device":5})", std::nullopt },
        { R"({"target":"local","device":null})", std::nullopt },
        { R"({"target":"Cloud"})", PlatformPlacement::unknown(u"Cloud"_s) },
        { R"({"target":"orbit","device":"mac-1"})", PlatformPlacement::unknown(u"orbit"_s) },
        { R"({"target":""})", PlatformPlacement::unknown(QString()) },
        { R"({"target":1})", std::nullopt },
        { R"({"target":null})", std::nullopt },
        { R"({})", std::nullopt },
        { R"("cloud")", std::nullopt },
        { R"(["cloud"])", std::nullopt },
        { R"(null)", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PlatformPlacement::fromJSON(json(c.text)), c.expected);
    }
    // The reader takes an optional itself, so a caller can hand on a JSON value that was absent
    // without testing it first.
    EXPECT_EQ(PlatformPlacement::fromJSON(std::nullopt), std::nullopt);
}

TEST(PlatformPlacementTest, AccessorsTellTheCases)
{
    const PlatformPlacement local = PlatformPlacement::local(u"mac-1"_s, FolderRef { u"g1"_s, false });
    EXPECT_EQ(local.kind(), PlatformPlacement::Kind::local);
    EXPECT_TRUE(local.isLocal());
    EXPECT_EQ(local.device(), u"mac-1"_s);
    EXPECT_EQ(local.folder(), (FolderRef { u"g1"_s, false }));
    EXPECT_EQ(local.target(), u"local"_s);

    // A default-constructed placement equals cloud(), so a placement nobody sets means the cloud.
    const PlatformPlacement cloud;
    EXPECT_TRUE(cloud.isCloud());
    EXPECT_EQ(cloud, PlatformPlacement::cloud());
    EXPECT_EQ(cloud.device(), std::nullopt);
    EXPECT_EQ(cloud.target(), u"cloud"_s);

    // An unknown target's text is not a device id.
    const PlatformPlacement unknown = PlatformPlacement::unknown(u"mac-1"_s);
    EXPECT_EQ(unknown.kind(), PlatformPlacement::Kind::unknown);
    EXPECT_EQ(unknown.device(), std::nullopt);
    EXPECT_EQ(unknown.target(), u"mac-1"_s);
    // Both sides carry the same text and differ only in kind, so comparing the text alone would
    // wrongly make them equal.
    EXPECT_NE(unknown, PlatformPlacement::local(u"mac-1"_s));
    // Same device on both sides; only the presence of a folder differs, so equality has to include
    // it.
    EXPECT_NE(PlatformPlacement::local(u"mac-1"_s), PlatformPlacement::local(u"mac-1"_s, FolderRef { u"g1"_s }));
}

// The texts are compared byte for byte, so key order counts: device, folder, target, which is
// alphabetical and not the order of local()'s arguments.
TEST(PlatformPlacementTest, WritesTheFormsThePlatformTakes)
{
    EXPECT_EQ(PlatformPlacement::cloud().json()->toJSON(), QByteArray(R"({"target":"cloud"})"));
    EXPECT_EQ(
        PlatformPlacement::local(u"mac-1"_s).json()->toJSON(), QByteArray(R"({"device":"mac-1","target":"local"})"));
    EXPECT_EQ(PlatformPlacement::local(u"mac-1"_s, FolderRef { u"g1"_s, false }).json()->toJSON(),
        QByteArray(R"({"device":"mac-1","folder":{"id":"g1","readOnly":false},"target":"local"})"));
    // An unknown target has no written form. Callers have to handle the nullopt before they build
    // a request from it.
    EXPECT_EQ(PlatformPlacement::unknown(u"orbit"_s).json(), std::nullopt);
}

TEST(PlatformPlacementTest, WrittenPlacementsReadBackUnchanged)
{
    // Only placements that json() can write belong here; an unknown one would fail the ASSERT
    // below.
    const std::vector<PlatformPlacement> placements {
        PlatformPlacement::cloud(),
        PlatformPlacement::local(u"mac-1"_s),
        PlatformPlacement::local(u"mac-1"_s, FolderRef { u"g1"_s, false }),
        PlatformPlacement::local(u"mac-1"_s, FolderRef { u"g1"_s, true }),
    };
    for (const PlatformPlacement &placement : placements) {
        SCOPED_TRACE(placement.json()->toJSON().toStdString());
        const std::optional<JSONValue> written = placement.json();
        ASSERT_TRUE(written);
        // Going through the bytes, and not just the JSONValue, also covers the text form that is
        // really sent.
        EXPECT_EQ(PlatformPlacement::fromJSON(JSONValue::fromJSON(written->toJSON())), placement);
    }
}

} // namespace
