/*
 * Checks the JSON body a move request writes, comparing the serialized text exactly, and that an
 * unknown destination gives no body at all.
 */
#include "Placement/PlatformMoveRequest.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PlatformMoveRequestTest, WritesTheDestinationAndOnlyTheFlagsThatAreSet)
{
    const PlatformPlacement mac
        = PlatformPlacement::local(u"dev-1"_s, PlatformPlacement::FolderRef { u"fld-1"_s, true });
    // The fields are the destination, force and fromVersion. A false flag is left out, not written
    // as false, and the keys are expected in alphabetical order.
    const QList<std::pair<PlatformMoveRequest, QByteArray>> cases {
        { { PlatformPlacement::cloud(), false, false }, R"({"to":{"target":"cloud"}})" },
        { { PlatformPlacement::cloud(), false, true }, R"({"fromVersion":true,"to":{"target":"cloud"}})" },
        { { PlatformPlacement::cloud(), true, false }, R"({"force":true,"to":{"target":"cloud"}})" },
        { { mac, true, true },
            R"({"force":true,"fromVersion":true,"to":{"device":"dev-1","folder":{"id":"fld-1","readOnly":true},"target":"local"}})" },
    };
    for (const auto &[request, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        const std::optional<JSONValue> body = request.json();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->toJSON(), expected);
    }
}

TEST(PlatformMoveRequestTest, AnUnknownDestinationHasNoBody)
{
    // The flags make no difference: without a known destination the result is empty.
    EXPECT_EQ((PlatformMoveRequest { PlatformPlacement::unknown(u"moon"_s), true, true }.json()), std::nullopt);
}

} // namespace
