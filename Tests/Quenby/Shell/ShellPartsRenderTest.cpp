/*
 * Builds the window's small views in their various states, sets them side by side in captioned
 * rows on one RenderSheet and renders the sheet. The only checks are on the returned picture, that
 * it is not null and is wider than 500; how the views look is left to the eye. Hover states are
 * set by hand, as no pointer is over the widgets.
 */
#include "Shell/Kit/CornerPanel.h"
#include "Shell/Kit/DefaultPicture.h"
#include "Shell/Kit/GlowButton.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KeyHint.h"
#include "Shell/Kit/DashedRule.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/ShellBadge.h"
#include "Shell/ShellGround.h"
#include "Shell/Kit/StateDot.h"
#include "Shell/Kit/StatusLight.h"
#include "Shell/TopBarAction.h"
#include "Support/RenderSheet.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Pieces side by side, 10 points apart, centred on one line.
QWidget *shellPartsRow(std::initializer_list<QWidget *> pieces)
{
    // Adding a piece to the layout makes it a child of this row, so deleting the row deletes its
    // pieces. The row itself is returned without a parent.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (QWidget *piece : pieces)
        layout->addWidget(piece, 0, Qt::AlignVCenter);
    // Takes up the spare width, so the pieces stay at the left instead of spreading across the
    // row.
    layout->addStretch();
    return row;
}

// Returns a light already in its hover state, so that it can go straight into a row's list of
// pieces.
StatusLight *hoveredLight(StatusLight::Props props)
{
    auto *light = new StatusLight(std::move(props));
    light->setHovering(true);
    return light;
}

// As with the light, the state is set after construction, since hovering is not one of the props.
TopBarAction *hoveredAction(TopBarAction::Props props)
{
    auto *action = new TopBarAction(std::move(props));
    action->setHovering(true);
    return action;
}

TEST(ShellPartsRenderTest, RendersTheWindowsSmallViewsInBothAppearances)
{
    test::RenderSheet sheet(u"shell-parts"_s, 2, 14);

    auto *panelContent = new QWidget;
    auto *panelColumn = new QVBoxLayout(panelContent);
    panelColumn->setContentsMargins(14, 12, 14, 12);
    panelColumn->setSpacing(8);
    panelColumn->addWidget(new MonoLabel({ u"RECENT BOARDS"_s }));
    panelColumn->addWidget(new DashedRule(false));
    panelColumn->addWidget(shellPartsRow({ new ShellBadge({ u"Cloud"_s, true }), new ShellBadge({ u"Local"_s }) }));
    sheet.add(u"corner panel: mono label, dashed rule, badges"_s, new CornerPanel({ panelContent }));

    auto *ground = new ShellGround;
    // A ground is made to fill the room it is given, so it gets a fixed size here for the panel to
    // wrap.
    ground->setFixedSize(120, 40);
    sheet.add(u"ground in a corner panel"_s, new CornerPanel({ ground }));

    // The props are designated initializers, which C++ requires in the order the members are
    // declared; those left out keep their defaults, so the first button is neither small nor given
    // a symbol.
    sheet.add(u"glow md / sm with plus / sm with mic"_s,
        shellPartsRow({ new GlowButton({ .title = u"New agent"_s }),
            new GlowButton({ .title = u"New agent"_s, .symbol = u"plus"_s, .small = true }),
            new GlowButton({ .title = u"Dictate"_s, .symbol = u"mic"_s, .small = true }) }));
    sheet.add(u"ink md / sm, outline md / sm"_s,
        shellPartsRow({ new InkButton({ .title = u"Sign in"_s }),
            new InkButton({ .title = u"Sign in"_s, .small = true }), new OutlineButton({ .title = u"Settings"_s }),
            new OutlineButton({ .title = u"Settings"_s, .small = true }) }));

    // The caption is the only key to which dot is which, so its words and the pieces have to stay
    // in the same order.
    sheet.add(u"state dots: working idle stopped attention"_s,
        shellPartsRow({ new StateDot({ AgentRow::Tone::working }), new StateDot({ AgentRow::Tone::idle }),
            new StateDot({ AgentRow::Tone::stopped }), new StateDot({ AgentRow::Tone::attention }) }));
    sheet.add(u"key hints, default pictures"_s,
        shellPartsRow({ new KeyHint({ u"esc"_s }), new KeyHint({ u"↑"_s }), new KeyHint({ u"↓"_s }),
            new KeyHint({ u"↵"_s }), new DefaultPicture({ u"?"_s }), new DefaultPicture({ u"R"_s }) }));

    // The last light has neither glyph nor symbol, only a tone, which is the caption's "none".
    sheet.add(u"status lights: rest, hover, on, green mic, amber on, coral hover, none"_s,
        shellPartsRow({ new StatusLight({ .glyph = KitGlyph::mac }), hoveredLight({ .glyph = KitGlyph::mac }),
            new StatusLight({ .glyph = KitGlyph::mac, .on = true }),
            new StatusLight({ .symbol = u"mic"_s, .tone = ThisMacTone::green }),
            new StatusLight({ .glyph = KitGlyph::mac, .tone = ThisMacTone::amber, .on = true }),
            hoveredLight({ .glyph = KitGlyph::mac, .tone = ThisMacTone::coral }),
            new StatusLight({ .tone = ThisMacTone::red }) }));
    // Leaving out `named` gives an action with its title beside the icon; setting it to false
    // leaves the icon. Connections appears both ways with the same dot, so the two can be
    // compared.
    sheet.add(u"top bar actions: rest, on, hover, on + hover, icon only with dot, named with dot"_s,
        shellPartsRow({ new TopBarAction({ .title = u"Profiles"_s, .glyph = KitGlyph::profiles }),
            new TopBarAction({ .title = u"Teams"_s, .glyph = KitGlyph::teams, .on = true }),
            hoveredAction({ .title = u"Skills"_s, .glyph = KitGlyph::skills }),
            hoveredAction({ .title = u"Skills"_s, .glyph = KitGlyph::skills, .on = true }),
            new TopBarAction({ .title = u"Connections"_s,
                .glyph = KitGlyph::connections,
                .named = false,
                .dot = ThisMacTone::amber }),
            new TopBarAction({ .title = u"Connections"_s, .glyph = KitGlyph::connections, .dot = ThisMacTone::amber }),
            new TopBarAction({ .title = u"Credentials"_s, .glyph = KitGlyph::credentials, .named = false }) }));

    const QImage light = sheet.renderAll();
    // Stops here on a null picture, whose width would be 0 and fail the next check for a less
    // clear reason.
    ASSERT_FALSE(light.isNull());
    EXPECT_GT(light.width(), 500);
}

} // namespace
} // namespace quenby
