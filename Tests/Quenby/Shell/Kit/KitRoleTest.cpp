/*
 * Pins the mapping from roles to button styles: kitRoleStyle and kitRoleButtonStyle must agree for
 * each listed role, with the small size and no look set.
 */
#include "Shell/Kit/KitRole.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(KitRoleTest, EachRoleDrawsASmallButtonInItsStyleWithNoForcedLook)
{
    using Style = KitButton::Style;
    const struct
    {
        KitRole role;
        Style style;
    } rows[] = {
        { KitRole::pageAdd, Style::glow },
        { KitRole::primary, Style::ink },
        { KitRole::secondary, Style::outline },
        { KitRole::danger, Style::danger },
        { KitRole::deleteConfirm, Style::destructive },
        { KitRole::cancel, Style::ghost },
    };
    // The loop covers just the rows above, so a new role goes unchecked until it gets a row.
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.role));
        EXPECT_EQ(kitRoleStyle(row.role), row.style);
        const KitButtonStyle style = kitRoleButtonStyle(row.role);
        EXPECT_EQ(style.style, row.style);
        EXPECT_EQ(style.size, KitButton::Size::sm);
        EXPECT_EQ(style.look, std::nullopt);
    }
}

} // namespace
} // namespace quenby
