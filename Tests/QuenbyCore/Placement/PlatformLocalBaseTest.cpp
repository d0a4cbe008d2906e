/*
 * Checks reading the folder on a computer that an agent came from. Device and folder id must both
 * be texts or the whole value is nullopt, and a folder counts as read-only unless the JSON says
 * otherwise.
 */
#include "Placement/PlatformLocalBase.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PlatformLocalBaseTest, NeedsADeviceAndAFolderWithAnId)
{
    struct Case
    {
        QByteArray text;
        std::optional<PlatformLocalBase> expected;
    };
    // Only a real false makes the folder writable. Missing, null and "no" all give read-only, so
    // bad data never grants more access than was stated. Empty texts pass for the device and the
    // folder id, because only the type is checked here.
    const std::vector<Case> cases {
        { R"({"device":"mac-1","folder":{"id":"g1","readOnly":false},"x":true})",
            PlatformLocalBase { u"mac-1"_s, { u"g1"_s, false } } },
        { R"({"device":"mac-1","folder":{"id":"g1"}})", PlatformLocalBase { u"mac-1"_s, { u"g1"_s, true } } },
        { R"({"device":"mac-1","folder":{"id":"g1","readOnly":null}})",
            PlatformLocalBase { u"mac-1"_s, { u"g1"_s, true } } },
        { R"({"device":"mac-1","folder":{"id":"g1","readOnly":"no"}})",
            PlatformLocalBase { u"mac-1"_s, { u"g1"_s, true } } },
        { R"({"device":"","folder":{"id":""}})", PlatformLocalBase { QString(), { QString(), true } } },
        { R"({"device":"mac-1"})", std::nullopt },
        { R"({"device":"mac-1","folder":null})", std::nullopt },
        { R"({"device":"mac-1","folder":"g1"})", std::nullopt },
        { R"({"device":"mac-1","folder":{"id":1}})", std::nullopt },
        { R"({"device":"mac-1","folder":{}})", std::nullopt },
        { R"({"device":7,"folder":{"id":"g1"}})", std::nullopt },
        { R"({"folder":{"id":"g1"}})", std::nullopt },
        { R"([])", std::nullopt },
        { R"(null)", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PlatformLocalBase::fromJSON(JSONValue::fromJSON(c.text)), c.expected);
    }
    EXPECT_EQ(PlatformLocalBase::fromJSON(std::nullopt), std::nullopt);
}

} // namespace
