/*
 * Checks how a MoveCapability is read from JSON and what it then allows. The supports array
 * decides whether there is a capability at all; entries in it, and in the moves list, that can't
 * be read are dropped without spoiling the rest. The folder question is then answered from the
 * words that were kept.
 */
#include "Placement/MoveCapability.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Support = MoveCapability::Support;

TEST(MoveCapabilityTest, SupportsKeepTheirOrderDuplicatesAndUnknownWords)
{
    // Five entries give four words: 7 isn't a string and is dropped, while "teleport" is kept as
    // unknown with its raw text.
    const std::optional<MoveCapability> capability
        = MoveCapability::fromJSON(json(R"({"supports":["managed","folder","folder",7,"teleport"]})"));

    ASSERT_TRUE(capability);
    ASSERT_EQ(capability->supports.size(), 4);
    EXPECT_EQ(capability->supports[0], Support::managed);
    EXPECT_EQ(capability->supports[1], Support::folder);
    EXPECT_EQ(capability->supports[2], Support::folder);
    EXPECT_EQ(capability->supports[3], Support::unknown);
    EXPECT_EQ(capability->supports[3].raw(), u"teleport"_s);
    EXPECT_TRUE(capability->moves.isEmpty());
}

TEST(MoveCapabilityTest, NoSupportsArrayIsNoCapability)
{
    // Readable moves don't make up for missing supports, and the last text has its array at the
    // top level, outside an object.
    for (const QByteArray &text : { QByteArray(R"({"moves":[{"id":"mv-1"}]})"), QByteArray(R"({"supports":"folder"})"),
             QByteArray(R"({"supports":null})"), QByteArray(R"([["managed"]])") }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(MoveCapability::fromJSON(json(text)), std::nullopt);
    }
    EXPECT_EQ(MoveCapability::fromJSON(std::nullopt), std::nullopt);
    // An empty array is still a capability, one that supports nothing, and differs from having
    // none.
    EXPECT_EQ(MoveCapability::fromJSON(json(R"({"supports":[]})")), MoveCapability {});
}

TEST(MoveCapabilityTest, MovesThatReadAreKept)
{
    // The middle move has no id and is dropped, so three entries give two, in order. A state may
    // be missing.
    const std::optional<MoveCapability> capability = MoveCapability::fromJSON(
        json(R"({"supports":["managed"],"moves":[{"id":"mv-1","state":"done"},{"state":"running"},{"id":"mv-2"}]})"));
    ASSERT_TRUE(capability);
    ASSERT_EQ(capability->moves.size(), 2);
    EXPECT_EQ(capability->moves[0].id, u"mv-1"_s);
    EXPECT_EQ(capability->moves[0].state, PlatformMove::State::done);
    EXPECT_EQ(capability->moves[1].id, u"mv-2"_s);

    EXPECT_TRUE(MoveCapability::fromJSON(json(R"({"supports":["managed"],"moves":null})")).value().moves.isEmpty());
}

TEST(MoveCapabilityTest, FolderMovesNeedTheFolderWord)
{
    // The match is exact: neither "Folder" nor "folders" counts, while duplicates and unknown
    // words beside "folder" do no harm.
    const std::vector<std::pair<QByteArray, bool>> cases {
        { R"({"supports":["managed","folder","folder",7,"teleport"]})", true },
        { R"({"supports":["folder"]})", true },
        { R"({"supports":["managed"]})", false },
        { R"({"supports":["Folder","folders"]})", false },
        { R"({"supports":[]})", false },
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        const std::optional<MoveCapability> capability = MoveCapability::fromJSON(json(text));
        ASSERT_TRUE(capability);
        EXPECT_EQ(capability->movesFolders(), expected);
    }
}

} // namespace
