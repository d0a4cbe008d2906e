#pragma once

#include <QColor>
#include <QList>

#include <optional>

namespace quenby {

// The workspace's colour tokens. Every widget paints from these; nothing else in the
// application names a colour. Each token has a light and a dark value, chosen by the
// current appearance.
namespace WorkspaceTheme {

enum class Appearance { light, dark };

// The appearance in force: the override when one is set, else dark when the application's
// window colour is dark.
[[nodiscard]] Appearance appearance();
// Pins the appearance (renders and tests); nothing restores the palette's choice.
void setAppearanceOverride(std::optional<Appearance> appearance);

[[nodiscard]] QColor ink(); // primary text and the titles of enabled rows
[[nodiscard]] QColor secondary(); // secondary text and icons
[[nodiscard]] QColor label(); // the titles of disabled rows
[[nodiscard]] QColor elevated(); // the hover fill of rows and the fill of cards
[[nodiscard]] QColor line(); // rules and card outlines
[[nodiscard]] QColor surface(); // the background of pop-overs and small windows

// Second names that pages use for the same colours.
[[nodiscard]] QColor text(); // ink
[[nodiscard]] QColor muted(); // text3
[[nodiscard]] QColor coralInk(); // accent
[[nodiscard]] QColor selection(); // accentTint

[[nodiscard]] QColor background(); // window and page background
[[nodiscard]] QColor board(); // board canvases, the board minimap and a team's canvas
[[nodiscard]] QColor sidebar(); // sidebar, sheet and modal frames; the label of prominent buttons
[[nodiscard]] QColor surfaceHead(); // heads of cards, tables, sections and tool rows
[[nodiscard]] QColor overlay(); // popovers, menus and toasts over a page or board
[[nodiscard]] QColor well(); // sunken wells: code, search fields, segmented controls, key hints
[[nodiscard]] QColor scrim(); // dimming behind sheets and around the tour spotlight
[[nodiscard]] QColor tooltipBG(); // tooltip fill
[[nodiscard]] QColor tooltipFG(); // tooltip text
[[nodiscard]] QColor codeBG(); // dark code boxes
[[nodiscard]] QColor codeFG(); // text on codeBG
[[nodiscard]] QColor dot(); // dot grid of the board canvas
[[nodiscard]] QColor text3(); // third-level text: captions, hints, field labels
[[nodiscard]] QColor textOff(); // text of disabled controls
[[nodiscard]] QColor textInverse(); // text on ink-, accent- or tone-filled pieces
[[nodiscard]] QColor accent(); // accent text and links; fill of prominent buttons
[[nodiscard]] QColor accentTextHover(); // accent text under the pointer
[[nodiscard]] QColor onGlow(); // dark text on coral- and glow-filled pieces
[[nodiscard]] QColor lineStrong(); // stronger borders
[[nodiscard]] QColor outline(); // full-strength outlines
[[nodiscard]] QColor focus(); // focus rings of buttons and fields
[[nodiscard]] QColor coral(); // the brand coral: board lines, marks and highlights
[[nodiscard]] QColor accentTint(); // pale accent wash, also selections
[[nodiscard]] QColor accentRing(); // ring around focused fields, selected cards, highlighted lines
[[nodiscard]] QColor glowEdge(); // drawn with podGlow by the signed-out pod field
[[nodiscard]] QColor inkHover(); // ink-filled buttons under the pointer
[[nodiscard]] QColor inkPressed(); // ink-filled buttons while pressed
[[nodiscard]] QColor hover(); // wash under hovered rows and buttons
[[nodiscard]] QColor pressed(); // wash under pressed rows and buttons
[[nodiscard]] QColor selected(); // selected rows, tabs, choices and sidebar entries
[[nodiscard]] QColor disabledBG(); // fill of disabled buttons, fields and choices
[[nodiscard]] QColor drop(); // drop-target wash on the board canvas and minimap
[[nodiscard]] QColor skeleton(); // loading placeholders
[[nodiscard]] QColor ok(); // success tone
[[nodiscard]] QColor okBG(); // success background
[[nodiscard]] QColor okLine(); // success border
[[nodiscard]] QColor green(); // green marks of merge file rows and profile items
[[nodiscard]] QColor warn(); // warning tone
[[nodiscard]] QColor warnBG(); // warning background
[[nodiscard]] QColor warnLine(); // warning border
[[nodiscard]] QColor warnDot(); // warning dots, meters and state marks
[[nodiscard]] QColor bad(); // failure tone
[[nodiscard]] QColor badBG(); // failure background
[[nodiscard]] QColor badLine(); // failure border
[[nodiscard]] QColor info(); // information tone
[[nodiscard]] QColor infoBG(); // information background
[[nodiscard]] QColor infoLine(); // information border
[[nodiscard]] QColor rtClaude(); // mark colour of the Claude Code runtime
[[nodiscard]] QColor rtCodex(); // mark colour of the Codex runtime
[[nodiscard]] QColor rtOpencode(); // mark colour of the OpenCode runtime
[[nodiscard]] QColor add(); // added lines of a diff
[[nodiscard]] QColor addBG(); // background of added lines
[[nodiscard]] QColor del(); // deleted lines of a diff
[[nodiscard]] QColor delBG(); // background of deleted lines
[[nodiscard]] QColor mine(); // this side of a merge
[[nodiscard]] QColor mineBG(); // background of this side
[[nodiscard]] QColor theirs(); // the other side of a merge
[[nodiscard]] QColor theirsBG(); // background of the other side
[[nodiscard]] QColor baseBG(); // hunk header lines of a diff in the code view
[[nodiscard]] QColor podTopStart(); // pod drawing: top face, start
[[nodiscard]] QColor podTopEnd(); // pod drawing: top face, end
[[nodiscard]] QColor podLeftStart(); // pod drawing: left face, start
[[nodiscard]] QColor podLeftEnd(); // pod drawing: left face, end
[[nodiscard]] QColor podRightStart(); // pod drawing: right face, start
[[nodiscard]] QColor podRightEnd(); // pod drawing: right face, end
[[nodiscard]] QColor podGlow(); // pod drawing: glow
[[nodiscard]] QColor podBaseTop(); // pod drawing: base, top
[[nodiscard]] QColor podBaseLeft(); // pod drawing: base, left
[[nodiscard]] QColor podBaseRight(); // pod drawing: base, right
[[nodiscard]] QColor tileLetter(); // the letter on a tinted tile
[[nodiscard]] QColor fill(); // face of the reply box's circular buttons

// Backgrounds of letter tiles and soft tiles, one picked by index; the same in both appearances.
[[nodiscard]] QList<QColor> avatarTints();
// Colours of team runs on a board (labels, pills, outlines), in the current appearance.
[[nodiscard]] QList<QColor> teamAuras();

} // namespace WorkspaceTheme
} // namespace quenby
