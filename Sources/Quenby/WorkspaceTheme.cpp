/*
 * Turns colour tokens into concrete QColors for a light or dark appearance. A compile-time table
 * holds one row for each token, and a lookup takes the row by index and resolves its light and
 * dark pair against the appearance in force. That appearance comes from two shared atomics: a
 * pinned value that wins, and an applied value that serves while nothing is pinned. The avatar
 * tints and team auras are small tables resolved the same way, while the palette builder works
 * from an appearance its caller passes in. Colours are handed out as plain values, so they must be
 * asked for again after the appearance changes.
 */
#include "WorkspaceTheme.h"

#include <QPalette>

#include <array>
#include <atomic>

namespace quenby::WorkspaceTheme {

namespace {

// -1 while nothing is pinned; otherwise the pinned appearance. Atomics, because a colour may be
// resolved off the main thread (a picture drawn in a worker) while the main thread re-pins.
std::atomic<int> pinnedAppearance = -1;
// The fallback while nothing is pinned; light until the first setAppliedAppearance. Pinning leaves
// it untouched, so removing the pin brings back the last applied value.
std::atomic<int> appliedAppearance = int(Appearance::light);

// This helper and the two below must stay constexpr: the tables are constant expressions, and the
// order check reads tokenTable at compile time.
constexpr AdaptiveColor rgba(quint32 light, float lightOpacity, quint32 dark, float darkOpacity)
{
    return AdaptiveColor::rgba(light, lightOpacity, dark, darkOpacity);
}
constexpr AdaptiveColor adaptiveColor(quint32 light, quint32 dark)
{
    return AdaptiveColor::adaptive(light, dark);
}
constexpr AdaptiveColor fixedColor(quint32 value)
{
    return AdaptiveColor::fixed(value);
}

// `token` serves only the compile-time order check, since lookups go by position. `name` views a
// string literal, so it stays valid for the whole run.
struct TokenEntry
{
    Token token;
    QStringView name;
    AdaptiveColor color;
};

// The one table of the workspace's colours. Opacities without a value are 1.
constexpr TokenEntry tokenTable[] = {
    // Surfaces
    { Token::background, u"background", adaptiveColor(0xF7F3EE, 0x1B1714) },
    { Token::board, u"board", adaptiveColor(0xF7F3EE, 0x1E1A17) },
    { Token::sidebar, u"sidebar", adaptiveColor(0xEFE9E0, 0x12100E) },
    { Token::surface, u"surface", adaptiveColor(0xFFFDF9, 0x25201C) },
    { Token::surfaceHead, u"surfaceHead", adaptiveColor(0xFBF8F3, 0x2C2621) },
    { Token::elevated, u"elevated", adaptiveColor(0xECE4D8, 0x3A322B) },
    { Token::overlay, u"overlay", adaptiveColor(0xFFFDF9, 0x2C2621) },
    { Token::well, u"well", rgba(0x2A2420, 0.06f, 0xF3EDE4, 0.09f) },
    { Token::scrim, u"scrim", rgba(0x2A2420, 0.35f, 0x000000, 0.60f) },
    { Token::tooltipBG, u"tooltipBG", adaptiveColor(0x2A2420, 0xF3EDE4) },
    { Token::tooltipFG, u"tooltipFG", adaptiveColor(0xF7F3EE, 0x1B1714) },
    { Token::codeBG, u"codeBG", adaptiveColor(0x2A2420, 0x100E0C) },
    { Token::codeFG, u"codeFG", fixedColor(0xF0EBE2) },
    { Token::dot, u"dot", rgba(0x2A2420, 0.07f, 0xF3EDE4, 0.05f) },
    // Text and lines
    { Token::ink, u"ink", adaptiveColor(0x2A2420, 0xF3EDE4) },
    { Token::secondary, u"secondary", rgba(0x2A2420, 0.66f, 0xF3EDE4, 0.68f) },
    { Token::text3, u"text3", rgba(0x2A2420, 0.62f, 0xF3EDE4, 0.56f) },
    { Token::textOff, u"textOff", rgba(0x2A2420, 0.34f, 0xF3EDE4, 0.32f) },
    { Token::textInverse, u"textInverse", adaptiveColor(0xFFFDF9, 0x1B1714) },
    { Token::accent, u"accent", adaptiveColor(0xB0431E, 0xF59B7B) },
    { Token::accentTextHover, u"accentTextHover", adaptiveColor(0x8E3517, 0xF8B49A) },
    { Token::onGlow, u"onGlow", fixedColor(0x1C1917) },
    { Token::line, u"line", rgba(0x2A2420, 0.10f, 0xF3EDE4, 0.10f) },
    { Token::lineStrong, u"lineStrong", rgba(0x2A2420, 0.20f, 0xF3EDE4, 0.18f) },
    { Token::outline, u"outline", adaptiveColor(0x2A2420, 0xF3EDE4) },
    { Token::focus, u"focus", adaptiveColor(0xE0603A, 0xF07A52) },
    // Accent and interaction
    { Token::coral, u"coral", adaptiveColor(0xE0603A, 0xF07A52) },
    { Token::accentTint, u"accentTint", adaptiveColor(0xFDF1EA, 0x2F221C) },
    { Token::accentRing, u"accentRing", rgba(0xFF7A4D, 0.22f, 0xFF7A4D, 0.28f) },
    { Token::glowEdge, u"glowEdge", adaptiveColor(0x2A2420, 0x000000) },
    { Token::inkHover, u"inkHover", adaptiveColor(0x3D3530, 0xDDD6CB) },
    { Token::inkPressed, u"inkPressed", adaptiveColor(0x4E453E, 0xC9C1B4) },
    { Token::hover, u"hover", rgba(0x2A2420, 0.04f, 0xF3EDE4, 0.06f) },
    { Token::pressed, u"pressed", rgba(0x2A2420, 0.08f, 0xF3EDE4, 0.10f) },
    { Token::selected, u"selected", adaptiveColor(0xEAE2D6, 0x2C2621) },
    { Token::disabledBG, u"disabledBG", rgba(0xECE7DD, 0.60f, 0x2A2622, 0.60f) },
    { Token::drop, u"drop", rgba(0xFF7A4D, 0.08f, 0xFF7A4D, 0.10f) },
    { Token::skeleton, u"skeleton", rgba(0x2A2420, 0.06f, 0xF3EDE4, 0.06f) },
    // Status
    { Token::ok, u"ok", adaptiveColor(0x2E7D6B, 0x4FB096) },
    { Token::okBG, u"okBG", adaptiveColor(0xE6F2EE, 0x15241F) },
    { Token::okLine, u"okLine", rgba(0x2E7D6B, 0.35f, 0x4FB096, 0.35f) },
    { Token::green, u"green", adaptiveColor(0x2E7D6B, 0x4FB096) },
    { Token::warn, u"warn", adaptiveColor(0x8A5A00, 0xF2C46B) },
    { Token::warnBG, u"warnBG", adaptiveColor(0xFFF4DC, 0x2A2213) },
    { Token::warnLine, u"warnLine", rgba(0x8A5A00, 0.35f, 0xF2C46B, 0.35f) },
    { Token::warnDot, u"warnDot", adaptiveColor(0xE0A020, 0xF2C46B) },
    { Token::bad, u"bad", adaptiveColor(0xC0362C, 0xFF7B72) },
    { Token::badBG, u"badBG", adaptiveColor(0xFDECEA, 0x2C1715) },
    { Token::badLine, u"badLine", rgba(0xC0362C, 0.35f, 0xFF7B72, 0.40f) },
    { Token::info, u"info", adaptiveColor(0x2F5FA8, 0x8AB4F8) },
    { Token::infoBG, u"infoBG", adaptiveColor(0xEAF1FB, 0x172030) },
    { Token::infoLine, u"infoLine", rgba(0x2F5FA8, 0.35f, 0x8AB4F8, 0.35f) },
    // Runtimes, diff and merge
    { Token::rtClaude, u"rtClaude", adaptiveColor(0xB85A36, 0xE39A79) },
    { Token::rtCodex, u"rtCodex", adaptiveColor(0x44617F, 0xA6BDD8) },
    { Token::rtOpencode, u"rtOpencode", adaptiveColor(0x7560AD, 0xBDAFE3) },
    { Token::add, u"add", adaptiveColor(0x2E7D6B, 0x4FB096) },
    { Token::addBG, u"addBG", adaptiveColor(0xE6F4EA, 0x16261B) },
    { Token::del, u"del", adaptiveColor(0xC0362C, 0xFF7B72) },
    { Token::delBG, u"delBG", adaptiveColor(0xFCEBE9, 0x2D1816) },
    { Token::mine, u"mine", adaptiveColor(0x2F5FA8, 0x8AB4F8) },
    { Token::mineBG, u"mineBG", adaptiveColor(0xEAF1FB, 0x172030) },
    { Token::theirs, u"theirs", adaptiveColor(0xB4410F, 0xFF9A6B) },
    { Token::theirsBG, u"theirsBG", adaptiveColor(0xFFF1E6, 0x2A2018) },
    { Token::baseBG, u"baseBG", rgba(0x2A2420, 0.05f, 0xF3EDE4, 0.05f) },
    // The pod
    { Token::podTopStart, u"podTopStart", fixedColor(0xFFD27A) },
    { Token::podTopEnd, u"podTopEnd", fixedColor(0xFFB45E) },
    { Token::podLeftStart, u"podLeftStart", fixedColor(0xFF8A4D) },
    { Token::podLeftEnd, u"podLeftEnd", fixedColor(0xFF6A45) },
    { Token::podRightStart, u"podRightStart", fixedColor(0xEA5E7A) },
    { Token::podRightEnd, u"podRightEnd", fixedColor(0xD84A6E) },
    { Token::podGlow, u"podGlow", fixedColor(0xFF8A4D) },
    { Token::podBaseTop, u"podBaseTop", adaptiveColor(0xEFE6D8, 0x615749) },
    { Token::podBaseLeft, u"podBaseLeft", adaptiveColor(0xDCCBB4, 0x4B433A) },
    { Token::podBaseRight, u"podBaseRight", adaptiveColor(0xC8B399, 0x3B352E) },
    // Tiles and reply buttons
    { Token::tileLetter, u"tileLetter", fixedColor(0x2A2420) },
    { Token::fill, u"fill", adaptiveColor(0xF1EBE2, 0x2C2621) },
};

// The table is looked up by position, so every token must sit at its own index.
constexpr bool tableFollowsTheTokens()
{
    // Compared first, because a token added without a row would otherwise make a lookup read past
    // the end of the table.
    if (std::size(tokenTable) != std::size_t(tokenCount))
        return false;
    for (std::size_t i = 0; i < std::size(tokenTable); ++i) {
        // Swapping the rows of board and sidebar, for example, fails at i = 1, where Token(1) is
        // board but the row would say sidebar.
        if (tokenTable[i].token != Token(i))
            return false;
    }
    return true;
}
// adaptive() and name() index the table without a run-time check and rely on this. A new token
// needs its row at the same position as its enumerator.
static_assert(tableFollowsTheTokens(), "every token has one row, in the order of the enumeration");

constexpr std::array<AdaptiveColor, 7> avatarTintTable = {
    fixedColor(0xF3D9C9),
    fixedColor(0xE5DCF0),
    fixedColor(0xD7E8E1),
    fixedColor(0xF1E6C8),
    fixedColor(0xDCE6F2),
    fixedColor(0xF2DCE3),
    fixedColor(0xE3E9D3),
};

// The values are written out, not taken from tokens: the first pair equals that of Token::ok, but
// changing that token does not change this aura.
constexpr std::array<AdaptiveColor, 5> teamAuraTable = {
    adaptiveColor(0x2E7D6B, 0x4FB096),
    adaptiveColor(0x4E7BB8, 0x86A9DE),
    adaptiveColor(0x7A5FB8, 0xA892E0),
    adaptiveColor(0xC9861F, 0xF0B455),
    adaptiveColor(0xC2527A, 0xE58AA8),
};

// Keeps the order of the input, so an index into the table and one into the result mean the same
// colour.
QList<QColor> resolveAll(std::span<const AdaptiveColor> colors)
{
    // Read once for the whole list: if another thread re-pins during the loop, the result still
    // belongs to one appearance instead of mixing light and dark.
    const Appearance now = appearance();
    QList<QColor> result;
    result.reserve(qsizetype(colors.size()));
    for (const AdaptiveColor &color : colors)
        result.append(color.resolve(now));
    return result;
}

// A translucent token as it shows over the window background: Qt's styles expect opaque
// palette colours.
QColor opaqueOverBackground(Token token, Appearance appearance)
{
    const QColor top = adaptive(token).resolve(appearance);
    const QColor ground = adaptive(Token::background).resolve(appearance);
    const float a = top.alphaF();
    // Each channel is top * a + ground * (1 - a), and the alpha left out of fromRgbF defaults to
    // 1. For textOff in light, red is 42 * 0.34 + 247 * 0.66, about 177. An opaque token has a = 1
    // and comes out unchanged. The result is right only while Token::background itself is opaque.
    return QColor::fromRgbF(top.redF() * a + ground.redF() * (1 - a), top.greenF() * a + ground.greenF() * (1 - a),
        top.blueF() * a + ground.blueF() * (1 - a));
}

} // namespace

Appearance appearance()
{
    // Relaxed order is enough here and in the other accesses: the number stands alone and
    // announces no other data to the reading thread.
    const int pinned = pinnedAppearance.load(std::memory_order_relaxed);
    // Light is stored as 0, so the test must be >= 0; with > 0 a pinned light would count as no
    // pin.
    if (pinned >= 0)
        return Appearance(pinned);
    return Appearance(appliedAppearance.load(std::memory_order_relaxed));
}

// An empty optional removes the pin. This only stores the number: colours already fetched and
// palettes already built stay as they are.
void setAppearanceOverride(std::optional<Appearance> appearance)
{
    pinnedAppearance.store(appearance ? int(*appearance) : -1, std::memory_order_relaxed);
}

// Tells a pinned appearance from one that is merely applied, which appearance() cannot: it gives
// nullopt for the stored -1.
std::optional<Appearance> appearanceOverride()
{
    const int pinned = pinnedAppearance.load(std::memory_order_relaxed);
    return pinned >= 0 ? std::optional<Appearance>(Appearance(pinned)) : std::nullopt;
}

// While an appearance is pinned this changes nothing that appearance() returns, but the value is
// kept and takes effect once the pin is removed.
void setAppliedAppearance(Appearance appearance)
{
    appliedAppearance.store(int(appearance), std::memory_order_relaxed);
}

// The reference points into the constant table and never dangles. `token` must be a real
// enumerator, since a value cast from outside the range would index past the rows.
const AdaptiveColor &adaptive(Token token)
{
    return tokenTable[std::size_t(token)].color;
}

// Reads the appearance anew on each call, so two calls can disagree if it is re-pinned between
// them. Code that needs matching colours can take appearance() once and resolve adaptive() against
// it.
QColor color(Token token)
{
    return adaptive(token).resolve(appearance());
}

QStringView name(Token token)
{
    return tokenTable[std::size_t(token)].name;
}

// Gives the unresolved pairs as a view of the static table, with no copy and nothing for the
// caller to own.
std::span<const AdaptiveColor> adaptiveAvatarTints()
{
    return avatarTintTable;
}

QList<QColor> avatarTints()
{
    return resolveAll(avatarTintTable);
}

std::span<const AdaptiveColor> adaptiveTeamAuras()
{
    return teamAuraTable;
}

// Resolved at the time of the call: unlike the fixed avatar tints, these differ between light and
// dark, so a kept list goes stale when the appearance changes.
QList<QColor> teamAuras()
{
    return resolveAll(teamAuraTable);
}

// The parameter hides the function of the same name, so the pinned and applied values play no
// part: a dark palette can be built while light is in force. Roles not set below keep what
// QPalette's default constructor gives them.
QPalette standardPalette(Appearance appearance)
{
    const auto solid = [appearance](Token token) { return opaqueOverBackground(token, appearance); };
    QPalette palette;
    // QPalette::All writes the active, inactive and disabled groups together, so the disabled
    // colours have to be set after these calls or they would be overwritten.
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
    both(QPalette::Highlight, solid(Token::accentTint));
    // The highlight is a wash close to the background in both appearances, so selected text stays
    // ink; textInverse would nearly vanish on it.
    both(QPalette::HighlightedText, solid(Token::ink));
    both(QPalette::ToolTipBase, solid(Token::tooltipBG));
    both(QPalette::ToolTipText, solid(Token::tooltipFG));
    both(QPalette::Link, solid(Token::accent));
    both(QPalette::LinkVisited, solid(Token::accent));
    both(QPalette::Light, solid(Token::surface));
    both(QPalette::Midlight, solid(Token::surfaceHead));
    both(QPalette::Mid, solid(Token::lineStrong));
    both(QPalette::Dark, solid(Token::lineStrong));
    both(QPalette::Shadow, solid(Token::textOff));
    // Replaces only the disabled group's entries from above; the active and inactive groups keep
    // ink.
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, solid(Token::textOff));
    palette.setColor(QPalette::Disabled, QPalette::Button, solid(Token::disabledBG));
    return palette;
}

} // namespace quenby::WorkspaceTheme
