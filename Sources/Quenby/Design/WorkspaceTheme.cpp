/*
 * Keeps the workspace's colours in constant tables and turns them into concrete colours for an
 * appearance. Two atomics hold the shared state, a pinned appearance and the applied one, and a
 * colour request reads them at the moment it is made. From there the token's number indexes the
 * table and the adaptive colour found is resolved. The palette for Qt's standard widgets takes its
 * appearance as an argument instead and flattens translucent tokens first. The setters only store
 * a value, so colours handed out earlier do not follow a change; they have to be asked for again.
 */
#include "Design/WorkspaceTheme.h"

#include <QPalette>

#include <array>
#include <atomic>

namespace quenby::WorkspaceTheme {

namespace {

// -1 while nothing is pinned; otherwise the pinned appearance. Atomics, because a colour may be
// resolved off the main thread (a picture drawn in a worker) while the main thread re-pins.
std::atomic<int> themePinnedAppearance = -1;
// Kept apart from the pin, so an appearance applied while a pin is set is not lost and comes into
// force once the pin is lifted.
std::atomic<int> themeAppliedAppearance = int(Appearance::light);

// These three helpers are constexpr so that the tables are built at compile time and the order of
// the rows can be checked there.
constexpr AdaptiveColor themeRgba(quint32 light, float lightOpacity, quint32 dark, float darkOpacity)
{
    return AdaptiveColor::rgba(light, lightOpacity, dark, darkOpacity);
}
constexpr AdaptiveColor themeAdaptive(quint32 light, quint32 dark)
{
    return AdaptiveColor::adaptive(light, dark);
}
constexpr AdaptiveColor themeFixed(quint32 value)
{
    return AdaptiveColor::fixed(value);
}

// The name is a view of a string literal, which lives as long as the program, so it can be handed
// out without a copy.
struct TokenEntry
{
    Token token;
    QStringView name;
    AdaptiveColor color;
};

// The one table of the workspace's colours. Opacities without a value are 1.
constexpr TokenEntry tokenTable[] = {
    // Surfaces
    { Token::background, u"background", themeAdaptive(0xF7F3EE, 0x1B1714) },
    { Token::board, u"board", themeAdaptive(0xF7F3EE, 0x1E1A17) },
    { Token::sidebar, u"sidebar", themeAdaptive(0xEFE9E0, 0x12100E) },
    { Token::surface, u"surface", themeAdaptive(0xFFFDF9, 0x25201C) },
    { Token::surfaceHead, u"surfaceHead", themeAdaptive(0xFBF8F3, 0x2C2621) },
    { Token::elevated, u"elevated", themeAdaptive(0xECE4D8, 0x3A322B) },
    { Token::overlay, u"overlay", themeAdaptive(0xFFFDF9, 0x2C2621) },
    { Token::well, u"well", themeRgba(0x2A2420, 0.06f, 0xF3EDE4, 0.09f) },
    { Token::scrim, u"scrim", themeRgba(0x2A2420, 0.35f, 0x000000, 0.60f) },
    { Token::tooltipBG, u"tooltipBG", themeAdaptive(0x2A2420, 0xF3EDE4) },
    { Token::tooltipFG, u"tooltipFG", themeAdaptive(0xF7F3EE, 0x1B1714) },
    { Token::codeBG, u"codeBG", themeAdaptive(0x2A2420, 0x100E0C) },
    { Token::codeFG, u"codeFG", themeFixed(0xF0EBE2) },
    { Token::dot, u"dot", themeRgba(0x2A2420, 0.07f, 0xF3EDE4, 0.05f) },
    // Text and lines
    { Token::ink, u"ink", themeAdaptive(0x2A2420, 0xF3EDE4) },
    { Token::secondary, u"secondary", themeRgba(0x2A2420, 0.66f, 0xF3EDE4, 0.68f) },
    { Token::text3, u"text3", themeRgba(0x2A2420, 0.62f, 0xF3EDE4, 0.56f) },
    { Token::textOff, u"textOff", themeRgba(0x2A2420, 0.34f, 0xF3EDE4, 0.32f) },
    { Token::textInverse, u"textInverse", themeAdaptive(0xFFFDF9, 0x1B1714) },
    { Token::accent, u"accent", themeAdaptive(0xB0431E, 0xF59B7B) },
    { Token::accentTextHover, u"accentTextHover", themeAdaptive(0x8E3517, 0xF8B49A) },
    { Token::onGlow, u"onGlow", themeFixed(0x1C1917) },
    { Token::onCoral, u"onCoral", themeFixed(0xFFFFFF) },
    { Token::line, u"line", themeRgba(0x2A2420, 0.10f, 0xF3EDE4, 0.10f) },
    { Token::lineStrong, u"lineStrong", themeRgba(0x2A2420, 0.20f, 0xF3EDE4, 0.18f) },
    { Token::outline, u"outline", themeAdaptive(0x2A2420, 0xF3EDE4) },
    { Token::focus, u"focus", themeAdaptive(0xE0603A, 0xF07A52) },
    // Accent and interaction
    { Token::coral, u"coral", themeAdaptive(0xE0603A, 0xF07A52) },
    { Token::accentTint, u"accentTint", themeAdaptive(0xFDF1EA, 0x2F221C) },
    { Token::accentRing, u"accentRing", themeRgba(0xFF7A4D, 0.22f, 0xFF7A4D, 0.28f) },
    { Token::glowEdge, u"glowEdge", themeAdaptive(0x2A2420, 0x000000) },
    { Token::inkHover, u"inkHover", themeAdaptive(0x3D3530, 0xDDD6CB) },
    { Token::inkPressed, u"inkPressed", themeAdaptive(0x4E453E, 0xC9C1B4) },
    { Token::hover, u"hover", themeRgba(0x2A2420, 0.04f, 0xF3EDE4, 0.06f) },
    { Token::pressed, u"pressed", themeRgba(0x2A2420, 0.08f, 0xF3EDE4, 0.10f) },
    { Token::selected, u"selected", themeAdaptive(0xEAE2D6, 0x2C2621) },
    { Token::disabledBG, u"disabledBG", themeRgba(0xECE7DD, 0.60f, 0x2A2622, 0.60f) },
    { Token::drop, u"drop", themeRgba(0xFF7A4D, 0.08f, 0xFF7A4D, 0.10f) },
    { Token::skeleton, u"skeleton", themeRgba(0x2A2420, 0.06f, 0xF3EDE4, 0.06f) },
    // Status
    { Token::ok, u"ok", themeAdaptive(0x2E7D6B, 0x4FB096) },
    { Token::okBG, u"okBG", themeAdaptive(0xE6F2EE, 0x15241F) },
    { Token::okLine, u"okLine", themeRgba(0x2E7D6B, 0.35f, 0x4FB096, 0.35f) },
    { Token::green, u"green", themeAdaptive(0x2E7D6B, 0x4FB096) },
    { Token::warn, u"warn", themeAdaptive(0x8A5A00, 0xF2C46B) },
    { Token::warnBG, u"warnBG", themeAdaptive(0xFFF4DC, 0x2A2213) },
    { Token::warnLine, u"warnLine", themeRgba(0x8A5A00, 0.35f, 0xF2C46B, 0.35f) },
    { Token::warnDot, u"warnDot", themeAdaptive(0xE0A020, 0xF2C46B) },
    { Token::bad, u"bad", themeAdaptive(0xC0362C, 0xFF7B72) },
    { Token::badBG, u"badBG", themeAdaptive(0xFDECEA, 0x2C1715) },
    { Token::badLine, u"badLine", themeRgba(0xC0362C, 0.35f, 0xFF7B72, 0.40f) },
    { Token::info, u"info", themeAdaptive(0x2F5FA8, 0x8AB4F8) },
    { Token::infoBG, u"infoBG", themeAdaptive(0xEAF1FB, 0x172030) },
    { Token::infoLine, u"infoLine", themeRgba(0x2F5FA8, 0.35f, 0x8AB4F8, 0.35f) },
    // Runtimes, diff and merge
    { Token::rtClaude, u"rtClaude", themeAdaptive(0xB85A36, 0xE39A79) },
    { Token::rtCodex, u"rtCodex", themeAdaptive(0x44617F, 0xA6BDD8) },
    { Token::rtOpencode, u"rtOpencode", themeAdaptive(0x7560AD, 0xBDAFE3) },
    { Token::add, u"add", themeAdaptive(0x2E7D6B, 0x4FB096) },
    { Token::addBG, u"addBG", themeAdaptive(0xE6F4EA, 0x16261B) },
    { Token::del, u"del", themeAdaptive(0xC0362C, 0xFF7B72) },
    { Token::delBG, u"delBG", themeAdaptive(0xFCEBE9, 0x2D1816) },
    { Token::mine, u"mine", themeAdaptive(0x2F5FA8, 0x8AB4F8) },
    { Token::mineBG, u"mineBG", themeAdaptive(0xEAF1FB, 0x172030) },
    { Token::theirs, u"theirs", themeAdaptive(0xB4410F, 0xFF9A6B) },
    { Token::theirsBG, u"theirsBG", themeAdaptive(0xFFF1E6, 0x2A2018) },
    { Token::baseBG, u"baseBG", themeRgba(0x2A2420, 0.05f, 0xF3EDE4, 0.05f) },
    // The pod
    { Token::podTopStart, u"podTopStart", themeFixed(0xFFD27A) },
    { Token::podTopEnd, u"podTopEnd", themeFixed(0xFFB45E) },
    { Token::podLeftStart, u"podLeftStart", themeFixed(0xFF8A4D) },
    { Token::podLeftEnd, u"podLeftEnd", themeFixed(0xFF6A45) },
    { Token::podRightStart, u"podRightStart", themeFixed(0xEA5E7A) },
    { Token::podRightEnd, u"podRightEnd", themeFixed(0xD84A6E) },
    { Token::podGlow, u"podGlow", themeFixed(0xFF8A4D) },
    { Token::podBaseTop, u"podBaseTop", themeAdaptive(0xEFE6D8, 0x615749) },
    { Token::podBaseLeft, u"podBaseLeft", themeAdaptive(0xDCCBB4, 0x4B433A) },
    { Token::podBaseRight, u"podBaseRight", themeAdaptive(0xC8B399, 0x3B352E) },
    // Tiles and reply buttons
    { Token::tileLetter, u"tileLetter", themeFixed(0x2A2420) },
    { Token::fill, u"fill", themeAdaptive(0xF1EBE2, 0x2C2621) },
};

// The table is looked up by position, so every token must sit at its own index.
constexpr bool tableFollowsTheTokens()
{
    // The loop below runs over the rows that exist, so a table lacking its last rows would pass
    // it; the size has to be compared as well. tokenCount is derived from Token::fill, which must
    // therefore stay the last enumerator.
    if (std::size(tokenTable) != std::size_t(tokenCount))
        return false;
    for (std::size_t i = 0; i < std::size(tokenTable); ++i) {
        // With the rows of board and sidebar swapped, for example, index 1 would hold sidebar
        // where Token(1) is board, and the build would stop.
        if (tokenTable[i].token != Token(i))
            return false;
    }
    return true;
}
// Adding or moving a token means changing the enumeration and the table together; the lookups
// below rely on this check.
static_assert(tableFollowsTheTokens(), "every token has one row, in the order of the enumeration");

// The position is what callers pick by, so reordering these changes which tint an index gives.
// Each entry is a fixed colour.
constexpr std::array<AdaptiveColor, 7> avatarTintTable = {
    themeFixed(0xF3D9C9),
    themeFixed(0xE5DCF0),
    themeFixed(0xD7E8E1),
    themeFixed(0xF1E6C8),
    themeFixed(0xDCE6F2),
    themeFixed(0xF2DCE3),
    themeFixed(0xE3E9D3),
};

// Also picked by position, but each entry has its own light and dark value, so the resolved list
// depends on the appearance.
constexpr std::array<AdaptiveColor, 5> teamAuraTable = {
    themeAdaptive(0x2E7D6B, 0x4FB096),
    themeAdaptive(0x4E7BB8, 0x86A9DE),
    themeAdaptive(0x7A5FB8, 0xA892E0),
    themeAdaptive(0xC9861F, 0xF0B455),
    themeAdaptive(0xC2527A, 0xE58AA8),
};

// Gives one colour for each entry, in the same order, so an index means the same in the adaptive
// table and in the resolved list.
QList<QColor> resolveThemeColors(std::span<const AdaptiveColor> colors)
{
    // Read once before the loop, so the whole list comes out in one appearance even if another
    // thread re-pins meanwhile.
    const Appearance now = appearance();
    QList<QColor> result;
    result.reserve(qsizetype(colors.size()));
    for (const AdaptiveColor &color : colors)
        result.append(color.resolve(now));
    return result;
}

// A translucent token as it shows over the window background: Qt's styles expect opaque
// palette colours.
QColor themeOpaqueOverBackground(Token token, Appearance appearance)
{
    const QColor top = adaptive(token).resolve(appearance);
    const QColor ground = adaptive(Token::background).resolve(appearance);
    // For an opaque token this is 1, the ground drops out of the sums below and the token keeps
    // its own colour.
    const float a = top.alphaF();
    // Blends each channel by the token's opacity and gives an opaque result. For text3 in light,
    // red is 0x2A (42) at 0.62 over 0xF7 (247): 42 * 0.62 + 247 * 0.38, about 120.
    return QColor::fromRgbF(top.redF() * a + ground.redF() * (1 - a), top.greenF() * a + ground.greenF() * (1 - a),
        top.blueF() * a + ground.blueF() * (1 - a));
}

} // namespace

Appearance appearance()
{
    // Loaded once and then both tested and returned; a second load could see the pin lifted in
    // between and turn -1 into an Appearance. Relaxed order is enough, as each atomic stands alone
    // and the tables never change.
    const int pinned = themePinnedAppearance.load(std::memory_order_relaxed);
    if (pinned >= 0)
        return Appearance(pinned);
    return Appearance(themeAppliedAppearance.load(std::memory_order_relaxed));
}

void setAppearanceOverride(std::optional<Appearance> appearance)
{
    // An empty optional stores -1, which lifts the pin. A pinned value has to be zero or more to
    // be told from it.
    themePinnedAppearance.store(appearance ? int(*appearance) : -1, std::memory_order_relaxed);
}

std::optional<Appearance> appearanceOverride()
{
    // Tells only whether a pin is set and which, ignoring the applied appearance, so a caller can
    // save the result and later pass it back to setAppearanceOverride.
    const int pinned = themePinnedAppearance.load(std::memory_order_relaxed);
    return pinned >= 0 ? std::optional<Appearance>(Appearance(pinned)) : std::nullopt;
}

void setAppliedAppearance(Appearance appearance)
{
    // Leaves the pin alone: while one is set, appearance() keeps giving the pinned value.
    themeAppliedAppearance.store(int(appearance), std::memory_order_relaxed);
}

// The token's value is the row number: surface is 3 and reads the fourth row. It must be one of
// the enumerators. The reference points into a constant table and stays valid for the whole run.
const AdaptiveColor &adaptive(Token token)
{
    return tokenTable[std::size_t(token)].color;
}

QColor color(Token token)
{
    // The appearance is looked up again at each call, so two calls around a change of appearance
    // can give different colours.
    return adaptive(token).resolve(appearance());
}

QStringView name(Token token)
{
    return tokenTable[std::size_t(token)].name;
}

std::span<const AdaptiveColor> adaptiveAvatarTints()
{
    // A view of the constant table, not a copy; it stays valid for the whole run.
    return avatarTintTable;
}

QList<QColor> avatarTints()
{
    // A fresh list at each call, resolved for the appearance in force now.
    return resolveThemeColors(avatarTintTable);
}

std::span<const AdaptiveColor> adaptiveTeamAuras()
{
    return teamAuraTable;
}

QList<QColor> teamAuras()
{
    return resolveThemeColors(teamAuraTable);
}

// Works from its argument alone and never asks for the appearance in force, so a palette can be
// built for either one whatever is pinned or applied.
QPalette standardPalette(Appearance appearance)
{
    const auto solid = [appearance](Token token) { return themeOpaqueOverBackground(token, appearance); };
    QPalette palette;
    // Sets a role in the active, inactive and disabled groups at once; the disabled exceptions
    // come at the end.
    const auto both
        = [&palette](QPalette::ColorRole role, const QColor &color) { palette.setColor(QPalette::All, role, color); };
    both(QPalette::Window, solid(Token::background));
    both(QPalette::WindowText, solid(Token::ink));
    both(QPalette::Base, solid(Token::surface));
    both(QPalette::AlternateBase, solid(Token::surfaceHead));
    both(QPalette::Text, solid(Token::ink));
    both(QPalette::PlaceholderText, solid(Token::text3));
    both(QPalette::Button, solid(Token::surface));
    both(QPalette::ButtonText, solid(Token::ink));
    both(QPalette::BrightText, solid(Token::textInverse));
    // The highlight is a pale wash in light and a dark one in dark, so selected text keeps the
    // ordinary ink instead of an inverse colour.
    both(QPalette::Highlight, solid(Token::accentTint));
    both(QPalette::HighlightedText, solid(Token::ink));
    both(QPalette::ToolTipBase, solid(Token::tooltipBG));
    both(QPalette::ToolTipText, solid(Token::tooltipFG));
    both(QPalette::Link, solid(Token::accent));
    both(QPalette::LinkVisited, solid(Token::accent));
    both(QPalette::Light, solid(Token::surface));
    both(QPalette::Midlight, solid(Token::surfaceHead));
    // A translucent token, flattened over the background: red in light is 42 * 0.20 + 247 * 0.80,
    // about 206.
    both(QPalette::Mid, solid(Token::lineStrong));
    both(QPalette::Dark, solid(Token::lineStrong));
    both(QPalette::Shadow, solid(Token::textOff));
    // Must come after the calls above, which also write the disabled group and would overwrite
    // these colours.
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, solid(Token::textOff));
    palette.setColor(QPalette::Disabled, QPalette::Button, solid(Token::disabledBG));
    return palette;
}

} // namespace quenby::WorkspaceTheme
