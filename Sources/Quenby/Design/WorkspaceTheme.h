#pragma once

#include "Design/AdaptiveColor.h"
#include "Design/Appearance.h"

#include <QColor>
#include <QList>
#include <QStringView>

#include <optional>
#include <span>

class QPalette;

namespace quenby {

// The workspace's colour tokens. Every widget paints from these; nothing else in the
// application names a colour. Each token is an adaptive colour (a light and a dark value,
// each with its opacity) kept in one table and resolved against the appearance in force at
// the moment it is drawn.
namespace WorkspaceTheme {

using Appearance = quenby::Appearance;

// The appearance in force: the pin when one is set (a render or a test), else the one the
// application applied last (light until it applies one).
[[nodiscard]] Appearance appearance();
// Pins the appearance whatever the application or the desktop says, or lifts the pin.
// Renders pin through ScopedAppearance, which puts the earlier pin back.
void setAppearanceOverride(std::optional<Appearance> appearance);
[[nodiscard]] std::optional<Appearance> appearanceOverride();
// The appearance the application's choice and the desktop came to (WorkspaceAppearance sets it).
void setAppliedAppearance(Appearance appearance);

// Every token, in the order of the table.
enum class Token {
    // Surfaces
    background, // window and page background
    board, // board canvases, the board minimap and a team's canvas
    sidebar, // sidebar, sheet and modal frames; the label of prominent buttons
    surface, // panels, cards, fields and plain buttons; the fill that casts the shadows
    surfaceHead, // heads of cards, tables, sections and tool rows
    elevated, // raised pieces: a hovered plain button, the person's own chat items
    overlay, // popovers, menus and toasts over a page or board
    well, // sunken wells: code, search fields, segmented controls, key hints, neutral badges
    scrim, // dimming behind sheets and around the tour spotlight
    tooltipBG, // tooltip fill
    tooltipFG, // tooltip text
    codeBG, // dark code boxes
    codeFG, // text on codeBG
    dot, // dot grid of the board canvas
    // Text and lines
    ink, // primary text and icons (also `text`)
    secondary, // secondary text
    text3, // third-level text: captions, hints, field labels (also `muted`, `label`)
    textOff, // text of disabled controls
    textInverse, // text on ink-, accent- or tone-filled pieces
    accent, // accent text and links; fill of prominent buttons (also `coralInk`)
    accentTextHover, // accent text under the pointer
    onGlow, // dark text on coral- and glow-filled pieces
    onCoral, // white figures on the coral count badges of the sidebar
    line, // hairlines and borders
    lineStrong, // stronger borders
    outline, // full-strength outlines
    focus, // focus rings of buttons and fields
    // Accent and interaction
    coral, // the brand coral: board lines, marks and highlights
    accentTint, // pale accent wash, also selections (also `selection`)
    accentRing, // ring around focused fields, selected cards, highlighted lines
    glowEdge, // drawn with podGlow by the signed-out pod field
    inkHover, // ink-filled buttons under the pointer
    inkPressed, // ink-filled buttons while pressed
    hover, // wash under hovered rows and buttons
    pressed, // wash under pressed rows and buttons
    selected, // selected rows, tabs, choices and sidebar entries
    disabledBG, // fill of disabled buttons, fields and choices
    drop, // drop-target wash on the board canvas and minimap
    skeleton, // loading placeholders
    // Status: each tone has a foreground, a background and a border
    ok,
    okBG,
    okLine,
    green, // green marks of merge file rows and profile items
    warn,
    warnBG,
    warnLine,
    warnDot, // warning dots, meters and state marks
    bad,
    badBG,
    badLine,
    info,
    infoBG,
    infoLine,
    // Runtimes, diff and merge
    rtClaude, // mark colour of the Claude Code runtime
    rtCodex, // mark colour of the Codex runtime
    rtOpencode, // mark colour of the OpenCode runtime
    add, // added lines of a diff
    addBG,
    del, // deleted lines of a diff
    delBG,
    mine, // this side of a merge
    mineBG,
    theirs, // the other side of a merge
    theirsBG,
    baseBG, // hunk header lines of a diff in the code view
    // The isometric pod: three lit faces as gradients, a glow and three base faces
    podTopStart,
    podTopEnd,
    podLeftStart,
    podLeftEnd,
    podRightStart,
    podRightEnd,
    podGlow,
    podBaseTop,
    podBaseLeft,
    podBaseRight,
    // Tiles and reply buttons
    tileLetter, // the letter on a tinted tile, dark on the pale tints in both appearances
    fill, // face of the reply box's circular buttons
};
inline constexpr int tokenCount = int(Token::fill) + 1;

// The light and dark values of `token`.
[[nodiscard]] const AdaptiveColor &adaptive(Token token);
// `token` in the appearance in force.
[[nodiscard]] QColor color(Token token);
// The token's name as pages write it ("surfaceHead").
[[nodiscard]] QStringView name(Token token);

// Backgrounds of letter tiles and soft tiles, one picked by index; the same in both
// appearances.
[[nodiscard]] std::span<const AdaptiveColor> adaptiveAvatarTints();
[[nodiscard]] QList<QColor> avatarTints();
// Colours of team runs on a board (labels, pills, outlines), each adaptive.
[[nodiscard]] std::span<const AdaptiveColor> adaptiveTeamAuras();
[[nodiscard]] QList<QColor> teamAuras();

// The palette of Qt's standard widgets (menus, scroll bars, message boxes, native dialogs),
// built from the tokens for `appearance`.
[[nodiscard]] QPalette standardPalette(Appearance appearance);

// One call per token, so a page reads `WorkspaceTheme::ink()`.
// clang-format off
[[nodiscard]] inline QColor background() { return color(Token::background); }
[[nodiscard]] inline QColor board() { return color(Token::board); }
[[nodiscard]] inline QColor sidebar() { return color(Token::sidebar); }
[[nodiscard]] inline QColor surface() { return color(Token::surface); }
[[nodiscard]] inline QColor surfaceHead() { return color(Token::surfaceHead); }
[[nodiscard]] inline QColor elevated() { return color(Token::elevated); }
[[nodiscard]] inline QColor overlay() { return color(Token::overlay); }
[[nodiscard]] inline QColor well() { return color(Token::well); }
[[nodiscard]] inline QColor scrim() { return color(Token::scrim); }
[[nodiscard]] inline QColor tooltipBG() { return color(Token::tooltipBG); }
[[nodiscard]] inline QColor tooltipFG() { return color(Token::tooltipFG); }
[[nodiscard]] inline QColor codeBG() { return color(Token::codeBG); }
[[nodiscard]] inline QColor codeFG() { return color(Token::codeFG); }
[[nodiscard]] inline QColor dot() { return color(Token::dot); }
[[nodiscard]] inline QColor ink() { return color(Token::ink); }
[[nodiscard]] inline QColor secondary() { return color(Token::secondary); }
[[nodiscard]] inline QColor text3() { return color(Token::text3); }
[[nodiscard]] inline QColor textOff() { return color(Token::textOff); }
[[nodiscard]] inline QColor textInverse() { return color(Token::textInverse); }
[[nodiscard]] inline QColor accent() { return color(Token::accent); }
[[nodiscard]] inline QColor accentTextHover() { return color(Token::accentTextHover); }
[[nodiscard]] inline QColor onGlow() { return color(Token::onGlow); }
[[nodiscard]] inline QColor onCoral() { return color(Token::onCoral); }
[[nodiscard]] inline QColor line() { return color(Token::line); }
[[nodiscard]] inline QColor lineStrong() { return color(Token::lineStrong); }
[[nodiscard]] inline QColor outline() { return color(Token::outline); }
[[nodiscard]] inline QColor focus() { return color(Token::focus); }
[[nodiscard]] inline QColor coral() { return color(Token::coral); }
[[nodiscard]] inline QColor accentTint() { return color(Token::accentTint); }
[[nodiscard]] inline QColor accentRing() { return color(Token::accentRing); }
[[nodiscard]] inline QColor glowEdge() { return color(Token::glowEdge); }
[[nodiscard]] inline QColor inkHover() { return color(Token::inkHover); }
[[nodiscard]] inline QColor inkPressed() { return color(Token::inkPressed); }
[[nodiscard]] inline QColor hover() { return color(Token::hover); }
[[nodiscard]] inline QColor pressed() { return color(Token::pressed); }
[[nodiscard]] inline QColor selected() { return color(Token::selected); }
[[nodiscard]] inline QColor disabledBG() { return color(Token::disabledBG); }
[[nodiscard]] inline QColor drop() { return color(Token::drop); }
[[nodiscard]] inline QColor skeleton() { return color(Token::skeleton); }
[[nodiscard]] inline QColor ok() { return color(Token::ok); }
[[nodiscard]] inline QColor okBG() { return color(Token::okBG); }
[[nodiscard]] inline QColor okLine() { return color(Token::okLine); }
[[nodiscard]] inline QColor green() { return color(Token::green); }
[[nodiscard]] inline QColor warn() { return color(Token::warn); }
[[nodiscard]] inline QColor warnBG() { return color(Token::warnBG); }
[[nodiscard]] inline QColor warnLine() { return color(Token::warnLine); }
[[nodiscard]] inline QColor warnDot() { return color(Token::warnDot); }
[[nodiscard]] inline QColor bad() { return color(Token::bad); }
[[nodiscard]] inline QColor badBG() { return color(Token::badBG); }
[[nodiscard]] inline QColor badLine() { return color(Token::badLine); }
[[nodiscard]] inline QColor info() { return color(Token::info); }
[[nodiscard]] inline QColor infoBG() { return color(Token::infoBG); }
[[nodiscard]] inline QColor infoLine() { return color(Token::infoLine); }
[[nodiscard]] inline QColor rtClaude() { return color(Token::rtClaude); }
[[nodiscard]] inline QColor rtCodex() { return color(Token::rtCodex); }
[[nodiscard]] inline QColor rtOpencode() { return color(Token::rtOpencode); }
[[nodiscard]] inline QColor add() { return color(Token::add); }
[[nodiscard]] inline QColor addBG() { return color(Token::addBG); }
[[nodiscard]] inline QColor del() { return color(Token::del); }
[[nodiscard]] inline QColor delBG() { return color(Token::delBG); }
[[nodiscard]] inline QColor mine() { return color(Token::mine); }
[[nodiscard]] inline QColor mineBG() { return color(Token::mineBG); }
[[nodiscard]] inline QColor theirs() { return color(Token::theirs); }
[[nodiscard]] inline QColor theirsBG() { return color(Token::theirsBG); }
[[nodiscard]] inline QColor baseBG() { return color(Token::baseBG); }
[[nodiscard]] inline QColor podTopStart() { return color(Token::podTopStart); }
[[nodiscard]] inline QColor podTopEnd() { return color(Token::podTopEnd); }
[[nodiscard]] inline QColor podLeftStart() { return color(Token::podLeftStart); }
[[nodiscard]] inline QColor podLeftEnd() { return color(Token::podLeftEnd); }
[[nodiscard]] inline QColor podRightStart() { return color(Token::podRightStart); }
[[nodiscard]] inline QColor podRightEnd() { return color(Token::podRightEnd); }
[[nodiscard]] inline QColor podGlow() { return color(Token::podGlow); }
[[nodiscard]] inline QColor podBaseTop() { return color(Token::podBaseTop); }
[[nodiscard]] inline QColor podBaseLeft() { return color(Token::podBaseLeft); }
[[nodiscard]] inline QColor podBaseRight() { return color(Token::podBaseRight); }
[[nodiscard]] inline QColor tileLetter() { return color(Token::tileLetter); }
[[nodiscard]] inline QColor fill() { return color(Token::fill); }

// Second names that pages use for the same colours.
[[nodiscard]] inline QColor text() { return color(Token::ink); }
[[nodiscard]] inline QColor muted() { return color(Token::text3); }
[[nodiscard]] inline QColor label() { return color(Token::text3); }
[[nodiscard]] inline QColor coralInk() { return color(Token::accent); }
[[nodiscard]] inline QColor selection() { return color(Token::accentTint); }
// clang-format on

} // namespace WorkspaceTheme
} // namespace quenby
