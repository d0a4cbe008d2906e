/*
 * Holds the theme's colours to a written table and checks how the chosen appearance reaches them.
 * The table is read through color(), which follows the pinned appearance, and through
 * adaptive().resolve(), which is told the appearance; named calls, second names and the standard
 * palette are then compared with tokens. The last tests follow the pins themselves. A
 * ScopedAppearance changes state shared by the whole process, the theme's appearance and the
 * application palette, and gives it back when it is destroyed, so the blocks around the pins
 * decide what each check sees.
 */
#include "Design/WorkspaceTheme.h"

#include "Design/ScopedAppearance.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using Token = WorkspaceTheme::Token;

// Values are 0xRRGGBB without alpha; the opacity is kept apart, from 0 to 1, because it can differ
// between the appearances while the value stays the same.
struct ThemeTokenRow
{
    Token token;
    quint32 light;
    float lightOpacity;
    quint32 dark;
    float darkOpacity;
};

// Every token with its light and dark value and opacity, as the design gives them.
const ThemeTokenRow themeTokenRows[] = {
    { Token::background, 0xF7F3EE, 1, 0x1B1714, 1 },
    { Token::board, 0xF7F3EE, 1, 0x1E1A17, 1 },
    { Token::sidebar, 0xEFE9E0, 1, 0x12100E, 1 },
    { Token::surface, 0xFFFDF9, 1, 0x25201C, 1 },
    { Token::surfaceHead, 0xFBF8F3, 1, 0x2C2621, 1 },
    { Token::elevated, 0xECE4D8, 1, 0x3A322B, 1 },
    { Token::overlay, 0xFFFDF9, 1, 0x2C2621, 1 },
    { Token::well, 0x2A2420, 0.06f, 0xF3EDE4, 0.09f },
    { Token::scrim, 0x2A2420, 0.35f, 0x000000, 0.60f },
    { Token::tooltipBG, 0x2A2420, 1, 0xF3EDE4, 1 },
    { Token::tooltipFG, 0xF7F3EE, 1, 0x1B1714, 1 },
    { Token::codeBG, 0x2A2420, 1, 0x100E0C, 1 },
    { Token::codeFG, 0xF0EBE2, 1, 0xF0EBE2, 1 },
    { Token::dot, 0x2A2420, 0.07f, 0xF3EDE4, 0.05f },
    { Token::ink, 0x2A2420, 1, 0xF3EDE4, 1 },
    { Token::secondary, 0x2A2420, 0.66f, 0xF3EDE4, 0.68f },
    { Token::text3, 0x2A2420, 0.62f, 0xF3EDE4, 0.56f },
    { Token::textOff, 0x2A2420, 0.34f, 0xF3EDE4, 0.32f },
    { Token::textInverse, 0xFFFDF9, 1, 0x1B1714, 1 },
    { Token::accent, 0xB0431E, 1, 0xF59B7B, 1 },
    { Token::accentTextHover, 0x8E3517, 1, 0xF8B49A, 1 },
    { Token::onGlow, 0x1C1917, 1, 0x1C1917, 1 },
    { Token::onCoral, 0xFFFFFF, 1, 0xFFFFFF, 1 },
    { Token::line, 0x2A2420, 0.10f, 0xF3EDE4, 0.10f },
    { Token::lineStrong, 0x2A2420, 0.20f, 0xF3EDE4, 0.18f },
    { Token::outline, 0x2A2420, 1, 0xF3EDE4, 1 },
    { Token::focus, 0xE0603A, 1, 0xF07A52, 1 },
    { Token::coral, 0xE0603A, 1, 0xF07A52, 1 },
    { Token::accentTint, 0xFDF1EA, 1, 0x2F221C, 1 },
    { Token::accentRing, 0xFF7A4D, 0.22f, 0xFF7A4D, 0.28f },
    { Token::glowEdge, 0x2A2420, 1, 0x000000, 1 },
    { Token::inkHover, 0x3D3530, 1, 0xDDD6CB, 1 },
    { Token::inkPressed, 0x4E453E, 1, 0xC9C1B4, 1 },
    { Token::hover, 0x2A2420, 0.04f, 0xF3EDE4, 0.06f },
    { Token::pressed, 0x2A2420, 0.08f, 0xF3EDE4, 0.10f },
    { Token::selected, 0xEAE2D6, 1, 0x2C2621, 1 },
    { Token::disabledBG, 0xECE7DD, 0.60f, 0x2A2622, 0.60f },
    { Token::drop, 0xFF7A4D, 0.08f, 0xFF7A4D, 0.10f },
    { Token::skeleton, 0x2A2420, 0.06f, 0xF3EDE4, 0.06f },
    { Token::ok, 0x2E7D6B, 1, 0x4FB096, 1 },
    { Token::okBG, 0xE6F2EE, 1, 0x15241F, 1 },
    { Token::okLine, 0x2E7D6B, 0.35f, 0x4FB096, 0.35f },
    { Token::green, 0x2E7D6B, 1, 0x4FB096, 1 },
    { Token::warn, 0x8A5A00, 1, 0xF2C46B, 1 },
    { Token::warnBG, 0xFFF4DC, 1, 0x2A2213, 1 },
    { Token::warnLine, 0x8A5A00, 0.35f, 0xF2C46B, 0.35f },
    { Token::warnDot, 0xE0A020, 1, 0xF2C46B, 1 },
    { Token::bad, 0xC0362C, 1, 0xFF7B72, 1 },
    { Token::badBG, 0xFDECEA, 1, 0x2C1715, 1 },
    { Token::badLine, 0xC0362C, 0.35f, 0xFF7B72, 0.40f },
    { Token::info, 0x2F5FA8, 1, 0x8AB4F8, 1 },
    { Token::infoBG, 0xEAF1FB, 1, 0x172030, 1 },
    { Token::infoLine, 0x2F5FA8, 0.35f, 0x8AB4F8, 0.35f },
    { Token::rtClaude, 0xB85A36, 1, 0xE39A79, 1 },
    { Token::rtCodex, 0x44617F, 1, 0xA6BDD8, 1 },
    { Token::rtOpencode, 0x7560AD, 1, 0xBDAFE3, 1 },
    { Token::add, 0x2E7D6B, 1, 0x4FB096, 1 },
    { Token::addBG, 0xE6F4EA, 1, 0x16261B, 1 },
    { Token::del, 0xC0362C, 1, 0xFF7B72, 1 },
    { Token::delBG, 0xFCEBE9, 1, 0x2D1816, 1 },
    { Token::mine, 0x2F5FA8, 1, 0x8AB4F8, 1 },
    { Token::mineBG, 0xEAF1FB, 1, 0x172030, 1 },
    { Token::theirs, 0xB4410F, 1, 0xFF9A6B, 1 },
    { Token::theirsBG, 0xFFF1E6, 1, 0x2A2018, 1 },
    { Token::baseBG, 0x2A2420, 0.05f, 0xF3EDE4, 0.05f },
    { Token::podTopStart, 0xFFD27A, 1, 0xFFD27A, 1 },
    { Token::podTopEnd, 0xFFB45E, 1, 0xFFB45E, 1 },
    { Token::podLeftStart, 0xFF8A4D, 1, 0xFF8A4D, 1 },
    { Token::podLeftEnd, 0xFF6A45, 1, 0xFF6A45, 1 },
    { Token::podRightStart, 0xEA5E7A, 1, 0xEA5E7A, 1 },
    { Token::podRightEnd, 0xD84A6E, 1, 0xD84A6E, 1 },
    { Token::podGlow, 0xFF8A4D, 1, 0xFF8A4D, 1 },
    { Token::podBaseTop, 0xEFE6D8, 1, 0x615749, 1 },
    { Token::podBaseLeft, 0xDCCBB4, 1, 0x4B433A, 1 },
    { Token::podBaseRight, 0xC8B399, 1, 0x3B352E, 1 },
    { Token::tileLetter, 0x2A2420, 1, 0x2A2420, 1 },
    { Token::fill, 0xF1EBE2, 1, 0x2C2621, 1 },
};

// The colour the channel rule makes of a value and an opacity, compared channel by channel.
void expectThemeChannels(const QColor &color, quint32 value, float opacity)
{
    // The channels below are red, green and blue, so a colour kept in another form, such as HSV,
    // is reported here rather than compared through a conversion.
    EXPECT_EQ(color.spec(), QColor::Rgb);
    // The shift and mask take out one byte: 0x2A2420 gives 0x2A, which is 42, and so 42 / 255.
    // QColor keeps 16 bits for a channel and 65535 is 255 * 257, so a byte value survives without
    // rounding.
    EXPECT_FLOAT_EQ(color.redF(), float((value >> 16) & 0xFF) / 255);
    EXPECT_FLOAT_EQ(color.greenF(), float((value >> 8) & 0xFF) / 255);
    EXPECT_FLOAT_EQ(color.blueF(), float(value & 0xFF) / 255);
    // An opacity need not fit those 16 bits: 0.35 * 65535 is 22937.25 and is kept as a whole
    // number. Hence a tolerance of one step instead of the float comparison above.
    EXPECT_NEAR(color.alphaF(), opacity, 1.0 / 65535);
}

TEST(WorkspaceThemeTest, EveryTokenResolvesToItsExactValueInEachAppearance)
{
    // A token added to the theme without a row here makes the counts differ, and the test stops
    // before it reads the table.
    ASSERT_EQ(std::size(themeTokenRows), std::size_t(WorkspaceTheme::tokenCount));
    for (const ThemeTokenRow &row : themeTokenRows) {
        SCOPED_TRACE(WorkspaceTheme::name(row.token).toString().toStdString());
        {
            // Each pin has its own block, so the light one is gone before the dark one is made and
            // the two do not nest.
            const ScopedAppearance light(Appearance::light);
            expectThemeChannels(WorkspaceTheme::color(row.token), row.light, row.lightOpacity);
        }
        {
            const ScopedAppearance dark(Appearance::dark);
            expectThemeChannels(WorkspaceTheme::color(row.token), row.dark, row.darkOpacity);
        }
        // No pin is in place here: the appearance comes in as the argument, so this path must give
        // the row's colour whatever the theme is set to.
        expectThemeChannels(
            WorkspaceTheme::adaptive(row.token).resolve(Appearance::light), row.light, row.lightOpacity);
        expectThemeChannels(WorkspaceTheme::adaptive(row.token).resolve(Appearance::dark), row.dark, row.darkOpacity);
    }
}

TEST(WorkspaceThemeTest, InkIsExactlyItsChannelsOverTwoHundredFiftyFive)
{
    const ScopedAppearance light(Appearance::light);
    const QColor ink = WorkspaceTheme::ink();
    // The three bytes of 0x2A2420 in decimal: 0x2A is 42, 0x24 is 36 and 0x20 is 32.
    EXPECT_EQ(ink.red(), 42);
    EXPECT_EQ(ink.green(), 36);
    EXPECT_EQ(ink.blue(), 32);
    // Compared exactly, since an opacity of 1 is the highest 16-bit value and comes back as 1
    // without rounding.
    EXPECT_EQ(ink.alphaF(), 1.0f);
}

TEST(WorkspaceThemeTest, TheScrimIsBlackAtSixtyInDarkAndWarmInkAtThirtyFiveInLight)
{
    {
        const ScopedAppearance dark(Appearance::dark);
        const QColor scrim = WorkspaceTheme::scrim();
        // rgb() answers with an alpha byte of 0xFF whatever the colour's opacity, so the mask
        // leaves the value alone and the opacity gets its own check.
        EXPECT_EQ(scrim.rgb() & 0xFFFFFF, 0x000000u);
        EXPECT_NEAR(scrim.alphaF(), 0.60, 1e-4);
    }
    // Made after the dark block has closed, so this pin lasts to the end of the test without
    // nesting in the other.
    const ScopedAppearance light(Appearance::light);
    EXPECT_EQ(WorkspaceTheme::scrim().rgb() & 0xFFFFFF, 0x2A2420u);
    EXPECT_NEAR(WorkspaceTheme::scrim().alphaF(), 0.35, 1e-4);
}

TEST(WorkspaceThemeTest, SecondNamesAreTheSameColours)
{
    // Both appearances are needed, as two tokens can agree in one alone: background and board are
    // both 0xF7F3EE in light but 0x1B1714 and 0x1E1A17 in dark.
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance scope(appearance);
        EXPECT_EQ(WorkspaceTheme::text(), WorkspaceTheme::ink());
        EXPECT_EQ(WorkspaceTheme::muted(), WorkspaceTheme::text3());
        EXPECT_EQ(WorkspaceTheme::label(), WorkspaceTheme::text3());
        EXPECT_EQ(WorkspaceTheme::coralInk(), WorkspaceTheme::accent());
        EXPECT_EQ(WorkspaceTheme::selection(), WorkspaceTheme::accentTint());
    }
}

TEST(WorkspaceThemeTest, TheNamedCallsAnswerTheirOwnRowOfTheTable)
{
    const struct
    {
        // A plain function pointer without arguments: the call has to find the appearance from the
        // theme's state, which is why the loop below pins it first.
        QColor (*call)();
        Token token;
    } calls[] = {
        { WorkspaceTheme::background, Token::background },
        { WorkspaceTheme::surface, Token::surface },
        { WorkspaceTheme::elevated, Token::elevated },
        { WorkspaceTheme::secondary, Token::secondary },
        { WorkspaceTheme::line, Token::line },
        { WorkspaceTheme::lineStrong, Token::lineStrong },
        { WorkspaceTheme::accentRing, Token::accentRing },
        { WorkspaceTheme::badLine, Token::badLine },
        { WorkspaceTheme::podBaseRight, Token::podBaseRight },
        { WorkspaceTheme::fill, Token::fill },
    };
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance scope(appearance);
        for (const auto &call : calls) {
            SCOPED_TRACE(WorkspaceTheme::name(call.token).toString().toStdString());
            // The table test holds color() to its exact values, so agreeing with it here is enough
            // to tie a named call to its row. A call that answered for its neighbour, say line for
            // lineStrong, differs in opacity alone (0.10 against 0.20) and still fails.
            EXPECT_EQ(call.call(), WorkspaceTheme::color(call.token));
        }
    }
}

TEST(WorkspaceThemeTest, TokenNamesAreDistinct)
{
    std::set<QString> names;
    // The cast counts on the tokens being numbered from 0 without gaps up to tokenCount.
    for (int i = 0; i < WorkspaceTheme::tokenCount; ++i)
        names.insert(WorkspaceTheme::name(Token(i)).toString());
    // A set keeps one copy of equal names, so two tokens sharing a name would leave it one short
    // of the count.
    EXPECT_EQ(names.size(), std::size_t(WorkspaceTheme::tokenCount));
    EXPECT_EQ(WorkspaceTheme::name(Token::surfaceHead), u"surfaceHead"_s);
}

TEST(WorkspaceThemeTest, TintsAreSevenAndTheSameInBothAppearancesAurasFiveAndAdaptive)
{
    // The order matters, because the lists are compared index by index.
    const quint32 tints[] = { 0xF3D9C9, 0xE5DCF0, 0xD7E8E1, 0xF1E6C8, 0xDCE6F2, 0xF2DCE3, 0xE3E9D3 };
    const quint32 lightAuras[] = { 0x2E7D6B, 0x4E7BB8, 0x7A5FB8, 0xC9861F, 0xC2527A };
    const quint32 darkAuras[] = { 0x4FB096, 0x86A9DE, 0xA892E0, 0xF0B455, 0xE58AA8 };
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(int(appearance));
        const ScopedAppearance scope(appearance);
        const QList<QColor> tintColors = WorkspaceTheme::avatarTints();
        const QList<QColor> auraColors = WorkspaceTheme::teamAuras();
        // These stop the test on a wrong size, as at() in the loops below must not be given an
        // index past the end.
        ASSERT_EQ(tintColors.size(), 7);
        ASSERT_EQ(auraColors.size(), 5);
        // An entry read twice is the same colour.
        EXPECT_EQ(WorkspaceTheme::avatarTints(), tintColors);
        EXPECT_EQ(WorkspaceTheme::teamAuras(), auraColors);
        for (int i = 0; i < 7; ++i)
            expectThemeChannels(tintColors.at(i), tints[i], 1);
        // The auras pick their list by the appearance: the first is 0x2E7D6B in light and 0x4FB096
        // in dark. The tints above use one list for both.
        for (int i = 0; i < 5; ++i)
            expectThemeChannels(auraColors.at(i), appearance == Appearance::dark ? darkAuras[i] : lightAuras[i], 1);
    }
}

TEST(WorkspaceThemeTest, SomeTokensKeepTheirValueInBothAppearances)
{
    // onGlow, codeFG, tileLetter and the lit pod faces keep value and opacity; accentRing and
    // drop keep their value while their opacity changes.
    const Token wholly[] = { Token::onGlow, Token::codeFG, Token::tileLetter, Token::podTopStart, Token::podTopEnd,
        Token::podLeftStart, Token::podLeftEnd, Token::podRightStart, Token::podRightEnd, Token::podGlow };
    for (const Token token : wholly) {
        SCOPED_TRACE(WorkspaceTheme::name(token).toString().toStdString());
        const AdaptiveColor &color = WorkspaceTheme::adaptive(token);
        // Both appearances are resolved side by side, so no pin is needed and whole colours,
        // opacity included, must match.
        EXPECT_EQ(color.resolve(Appearance::light), color.resolve(Appearance::dark));
    }
    for (const Token token : { Token::accentRing, Token::drop }) {
        SCOPED_TRACE(WorkspaceTheme::name(token).toString().toStdString());
        const QColor light = WorkspaceTheme::adaptive(token).resolve(Appearance::light);
        const QColor dark = WorkspaceTheme::adaptive(token).resolve(Appearance::dark);
        // rgb() leaves the opacity out, so this compares the value alone. The opacity is then
        // expected to be higher in dark: 0.28 against 0.22 for accentRing and 0.10 against 0.08
        // for drop.
        EXPECT_EQ(light.rgb(), dark.rgb());
        EXPECT_LT(light.alphaF(), dark.alphaF());
    }
}

TEST(WorkspaceThemeTest, APinOutranksTheAppliedAppearanceAndScopesNest)
{
    // A pin still in force would hide the applied appearance, and the checks below would mean
    // nothing, so the test stops here.
    ASSERT_FALSE(WorkspaceTheme::appearanceOverride().has_value());
    // Dark is applied so that it differs from the outer pin: a light answer further down can then
    // come from the pin alone.
    WorkspaceTheme::setAppliedAppearance(Appearance::dark);
    EXPECT_EQ(WorkspaceTheme::appearance(), Appearance::dark);
    {
        const ScopedAppearance outer(Appearance::light);
        EXPECT_EQ(WorkspaceTheme::appearance(), Appearance::light);
        {
            const ScopedAppearance inner(Appearance::dark);
            // Read through a colour and not through appearance(), which shows that tokens follow
            // the innermost pin too.
            EXPECT_EQ(WorkspaceTheme::ink().rgb() & 0xFFFFFF, 0xF3EDE4u);
        }
        // Light here means that the end of the inner pin brought back the outer one. Had it merely
        // cleared the override, the applied dark would show.
        EXPECT_EQ(WorkspaceTheme::appearance(), Appearance::light);
        EXPECT_EQ(WorkspaceTheme::ink().rgb() & 0xFFFFFF, 0x2A2420u);
    }
    EXPECT_FALSE(WorkspaceTheme::appearanceOverride().has_value());
    EXPECT_EQ(WorkspaceTheme::appearance(), Appearance::dark);
    // The applied appearance has no scope object that puts it back, so the test sets light by hand
    // and does not leave dark to the tests after it.
    WorkspaceTheme::setAppliedAppearance(Appearance::light);
    EXPECT_EQ(WorkspaceTheme::appearance(), Appearance::light);
}

TEST(WorkspaceThemeTest, TheStandardPaletteIsBuiltFromTheTokens)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(int(appearance));
        // standardPalette is told its appearance, but the token calls it is compared with read the
        // current one, so the same appearance is pinned.
        const ScopedAppearance scope(appearance);
        const QPalette palette = WorkspaceTheme::standardPalette(appearance);
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window), WorkspaceTheme::background());
        EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::WindowText), WorkspaceTheme::ink());
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::Base), WorkspaceTheme::surface());
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::ToolTipBase), WorkspaceTheme::tooltipBG());
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::Link), WorkspaceTheme::accent());
        // Translucent tokens are laid over the background, so the standard styles get opaque
        // colours: disabled text is textOff over the window.
        const QColor off = palette.color(QPalette::Disabled, QPalette::Text);
        EXPECT_EQ(off.alpha(), 255);
        const QColor textOff = WorkspaceTheme::textOff();
        const QColor ground = WorkspaceTheme::background();
        const float a = textOff.alphaF();
        // The usual blend, colour * a + ground * (1 - a). In light the red is 42 * 0.34 + 247 *
        // 0.66, about 177 of 255. One 8-bit step of tolerance allows for rounding.
        EXPECT_NEAR(off.redF(), textOff.redF() * a + ground.redF() * (1 - a), 1.0 / 255);
        EXPECT_NEAR(off.blueF(), textOff.blueF() * a + ground.blueF() * (1 - a), 1.0 / 255);
    }
}

TEST(WorkspaceThemeTest, APinGivesTheStandardWidgetsItsPaletteForTheWhile)
{
    // Taken before the first pin, to compare the whole palette once both pins are gone.
    const QPalette before = QApplication::palette();
    {
        const ScopedAppearance dark(Appearance::dark);
        // The expected colour is resolved for dark by name, so it does not depend on the pin that
        // is being checked.
        EXPECT_EQ(QApplication::palette().color(QPalette::Window),
            WorkspaceTheme::adaptive(Token::background).resolve(Appearance::dark));
        {
            const ScopedAppearance light(Appearance::light);
            EXPECT_EQ(QApplication::palette().color(QPalette::Base), WorkspaceTheme::surface());
        }
        // The outer pin's palette must be back once the inner one ends, not the palette from
        // before both; background() answers for dark here.
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), WorkspaceTheme::background());
    }
    EXPECT_EQ(QApplication::palette(), before);
}

TEST(WorkspaceThemeTest, WidgetsThatExistAlreadyTakeThePinsPaletteAtOnce)
{
    // A render pins the appearance and draws straight away, with no event loop in between.
    QWidget window;
    // The window owns the child and deletes it. The child sets no palette itself, so what it
    // reports has to come down to it from outside.
    QWidget *child = new QWidget(&window);
    const QColor before = child->palette().color(QPalette::WindowText);
    {
        const ScopedAppearance dark(Appearance::dark);
        EXPECT_EQ(child->palette().color(QPalette::WindowText), WorkspaceTheme::ink());
        {
            const ScopedAppearance light(Appearance::light);
            EXPECT_EQ(child->palette().color(QPalette::WindowText), WorkspaceTheme::ink());
        }
        // Ending a pin must reach existing widgets as well as making one: the child goes from the
        // light ink 0x2A2420 back to the dark 0xF3EDE4.
        EXPECT_EQ(child->palette().color(QPalette::WindowText), WorkspaceTheme::ink());
    }
    EXPECT_EQ(child->palette().color(QPalette::WindowText), before);
}

} // namespace
} // namespace quenby
