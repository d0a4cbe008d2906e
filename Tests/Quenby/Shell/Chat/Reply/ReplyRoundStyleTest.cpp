/*
 * Checks the colours and opacity of a round button's face against a table of states, once in the
 * light and once in the dark appearance. Each table row pairs a face with the label, wash, ground
 * and opacity expected of it, and the loop below asks ReplyRoundStyle for the same four values.
 */
#include "Shell/Chat/Reply/ReplyRoundStyle.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

TEST(ReplyRoundStyleTest, BareAndPlainFacesFollowTheTableOfStates)
{
    const QColor clear(Qt::transparent);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Has to come before the table, which reads the theme colours while it is built; that is
        // also why the table is built anew for each appearance.
        const ScopedAppearance pinned(appearance);
        const struct
        {
            bool bare;
            // Filled in the order enabled, pressed, hovering, forcedHover. So { true, true, true,
            // false } is pressed and hovered at once, and the pressed wash wins.
            ReplyRoundStyle::Face face;
            QColor label;
            QColor wash;
            QColor ground;
            qreal opacity;
        } rows[] = {
            // The microphone: an icon in secondary at rest, ink with a hover circle when hot.
            { true, { true, false, false, false }, Theme::secondary(), clear, clear, 1 },
            { true, { true, false, true, false }, Theme::ink(), Theme::hover(), clear, 1 },
            { true, { true, false, false, true }, Theme::ink(), Theme::hover(), clear, 1 },
            { true, { true, true, true, false }, Theme::ink(), Theme::pressed(), clear, 1 },
            { true, { false, false, true, true }, Theme::secondary(), clear, clear, 0.45 },
            // Cancel and stop: always ink on the fill circle; a forced hover is for bare ones.
            { false, { true, false, false, false }, Theme::ink(), clear, Theme::fill(), 1 },
            { false, { true, false, false, true }, Theme::ink(), clear, Theme::fill(), 1 },
            { false, { true, false, true, false }, Theme::ink(), Theme::hover(), Theme::fill(), 1 },
            { false, { true, true, false, false }, Theme::ink(), Theme::pressed(), Theme::fill(), 1 },
            { false, { false, true, true, false }, Theme::ink(), clear, Theme::fill(), 0.45 },
        };
        for (const auto &row : rows) {
            // All the rows share the expectations below, so the trace is what tells which state
            // failed.
            SCOPED_TRACE(testing::Message()
                << int(appearance) << " bare " << row.bare << " enabled " << row.face.enabled << " pressed "
                << row.face.pressed << " hovering " << row.face.hovering << " forced " << row.face.forcedHover);
            const ReplyRoundStyle style { 36, row.bare };
            EXPECT_EQ(style.labelColor(row.face), row.label);
            EXPECT_EQ(style.wash(row.face), row.wash);
            // The ground takes no face: it depends on bare alone and stays the same through hover,
            // press and disabling.
            EXPECT_EQ(style.ground(), row.ground);
            EXPECT_DOUBLE_EQ(ReplyRoundStyle::opacity(row.face), row.opacity);
        }
    }
}

} // namespace
} // namespace quenby
