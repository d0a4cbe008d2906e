/*
 * Checks how a device id, an optional folder grant and a wish for read-only access combine into a
 * local placement, by comparing each result with one built directly through
 * PlatformPlacement::local().
 */
#include "Placement/PlatformRunWords.h"

#include "Agentd/FolderGrant.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PlatformRunWordsTest, PlacementOnAComputerFromAnOptionalGrant)
{
    const QString device = u"dev-aaaaaaaaaaaa"_s;
    const auto grantAllowing = [](bool readOnlyOnly) {
        return FolderGrant { .id = u"fld-000000000001"_s, .name = u"app"_s, .readOnlyOnly = readOnlyOnly };
    };
    struct Case
    {
        const char *name;
        std::optional<FolderGrant> grant;
        // The folder is read-only if the grant or the caller says so: false with true gives true,
        // true with false gives true, and only false with false stays writable.
        bool readOnly;
        // Without a grant there is no folder, and the caller's read-only wish has nothing to apply
        // to.
        std::optional<PlatformPlacement::FolderRef> folder;
    };
    const std::vector<Case> cases {
        { "writable grant", grantAllowing(false), false,
            PlatformPlacement::FolderRef { u"fld-000000000001"_s, false } },
        { "writable grant, read-only asked", grantAllowing(false), true,
            PlatformPlacement::FolderRef { u"fld-000000000001"_s, true } },
        { "read-only grant", grantAllowing(true), false, PlatformPlacement::FolderRef { u"fld-000000000001"_s, true } },
        { "no grant", std::nullopt, true, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlatformRunWords::placement(device, c.grant, c.readOnly), PlatformPlacement::local(device, c.folder));
    }
}

} // namespace
