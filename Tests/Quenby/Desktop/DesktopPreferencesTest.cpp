/*
 * Checks the colour scheme and reduced motion that DesktopPreferences reports, both through its
 * static conversions and through a fake settings portal. makePreferences() fills the fake's table
 * before the object under test exists, so the values are there whenever it first reads. Later
 * changes go through the fake's change(), which updates the table and then calls the watcher.
 * Overrides lie on top of the desktop's values and hide them until they are lifted.
 */
#include "Desktop/DesktopPreferences.h"

#include "Quenby/Desktop/FakeDesktopSettingsPortal.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A setting is found by group and key together, so the same key in the other group is a different
// setting.
const QString testAppearanceGroup = u"org.freedesktop.appearance"_s;
const QString testColorScheme = u"color-scheme"_s;
const QString testInterfaceGroup = u"org.gnome.desktop.interface"_s;
const QString testAnimations = u"enable-animations"_s;

// `portal` is a plain pointer to the fake that `preferences` was given to own. Use it only while
// `preferences` is alive.
struct MadePreferences
{
    test::FakeDesktopSettingsPortal *portal;
    std::unique_ptr<DesktopPreferences> preferences;
};

MadePreferences makePreferences(QHash<QPair<QString, QString>, QVariant> values = {})
{
    auto portal = std::make_unique<test::FakeDesktopSettingsPortal>();
    portal->values = std::move(values);
    // Taken before the move, because `portal` is null once it has been handed over.
    test::FakeDesktopSettingsPortal *raw = portal.get();
    return { raw, std::make_unique<DesktopPreferences>(std::move(portal)) };
}

TEST(DesktopPreferencesTest, TheColorSchemeReadsOnePreferDarkTwoPreferLightAndAnythingElseLight)
{
    // A missing value leaves the key out of the fake's table, which makes read() return
    // std::nullopt. The text "dark" has the wrong type and falls back to light like an unknown
    // number.
    const struct
    {
        const char *name;
        std::optional<QVariant> value;
        Appearance scheme;
    } rows[] = {
        { "absent", std::nullopt, Appearance::light },
        { "no preference", QVariant(uint(0)), Appearance::light },
        { "prefer dark", QVariant(uint(1)), Appearance::dark },
        { "prefer light", QVariant(uint(2)), Appearance::light },
        { "unknown value", QVariant(uint(7)), Appearance::light },
        { "not a number", QVariant(u"dark"_s), Appearance::light },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DesktopPreferences::appearanceFromColorScheme(row.value), row.scheme);
        QHash<QPair<QString, QString>, QVariant> values;
        if (row.value)
            values.insert({ testAppearanceGroup, testColorScheme }, *row.value);
        // The same row again, this time through the portal, so the lookup by group and key is
        // covered as well as the conversion.
        EXPECT_EQ(makePreferences(values).preferences->colorScheme(), row.scheme);
    }
}

TEST(DesktopPreferencesTest, OnlyAnimationsTurnedOffReduceMotion)
{
    // The type matters here: QVariant(uint(0)) converts to false, so a bare toBool() would take
    // the last row for animations turned off. A missing value must not count as false either.
    const struct
    {
        const char *name;
        std::optional<QVariant> value;
        bool reduce;
    } rows[] = {
        { "absent", std::nullopt, false },
        { "animations on", QVariant(true), false },
        { "animations off", QVariant(false), true },
        { "not a Boolean", QVariant(uint(0)), false },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DesktopPreferences::reduceMotionFromAnimations(row.value), row.reduce);
        QHash<QPair<QString, QString>, QVariant> values;
        if (row.value)
            values.insert({ testInterfaceGroup, testAnimations }, *row.value);
        EXPECT_EQ(makePreferences(values).preferences->reduceMotion(), row.reduce);
    }
}

TEST(DesktopPreferencesTest, WithoutAPortalTheDesktopIsLightWithMotion)
{
    // A null portal is allowed and gives the same results as the "absent" rows above.
    const DesktopPreferences preferences(nullptr);
    EXPECT_EQ(preferences.colorScheme(), Appearance::light);
    EXPECT_FALSE(preferences.reduceMotion());
}

TEST(DesktopPreferencesTest, FollowsTheDesktopLiveAndSignalsOnlyRealChanges)
{
    // The empty table means light with motion, so the first change to 1 is a real one.
    MadePreferences made = makePreferences();
    QSignalSpy schemes(made.preferences.get(), &DesktopPreferences::colorSchemeChanged);
    QSignalSpy motion(made.preferences.get(), &DesktopPreferences::reduceMotionChanged);

    made.portal->change(testAppearanceGroup, testColorScheme, uint(1));
    EXPECT_EQ(made.preferences->colorScheme(), Appearance::dark);
    // The fake calls the watcher even for an equal value, so it is DesktopPreferences that must
    // drop the repeat.
    made.portal->change(testAppearanceGroup, testColorScheme, uint(1));
    // Another setting of the same group, and the same key in another group, change nothing.
    made.portal->change(testAppearanceGroup, u"accent-color"_s, uint(2));
    made.portal->change(testInterfaceGroup, testColorScheme, uint(2));
    ASSERT_EQ(schemes.size(), 1);
    EXPECT_EQ(schemes.at(0).at(0).value<Appearance>(), Appearance::dark);

    made.portal->change(testInterfaceGroup, testAnimations, false);
    made.portal->change(testInterfaceGroup, testAnimations, false);
    ASSERT_EQ(motion.size(), 1);
    EXPECT_TRUE(motion.at(0).at(0).toBool());

    // 0 gives light just as 2 does, so going from dark to 0 is the second real change.
    made.portal->change(testAppearanceGroup, testColorScheme, uint(0));
    EXPECT_EQ(made.preferences->colorScheme(), Appearance::light);
    EXPECT_EQ(schemes.size(), 2);
}

TEST(DesktopPreferencesTest, AnOverridePinsTheValueUntilLifted)
{
    // Starts light and with motion, so both overrides below change the visible value and signal
    // once each.
    MadePreferences made = makePreferences({ { { testAppearanceGroup, testColorScheme }, uint(2) } });
    QSignalSpy schemes(made.preferences.get(), &DesktopPreferences::colorSchemeChanged);
    QSignalSpy motion(made.preferences.get(), &DesktopPreferences::reduceMotionChanged);

    made.preferences->setColorSchemeOverride(Appearance::dark);
    made.preferences->setReduceMotionOverride(true);
    EXPECT_EQ(made.preferences->colorScheme(), Appearance::dark);
    EXPECT_TRUE(made.preferences->reduceMotion());
    EXPECT_EQ(schemes.size(), 1);
    EXPECT_EQ(motion.size(), 1);

    // The desktop moves underneath; the pinned values hold and nothing is said.
    made.portal->change(testAppearanceGroup, testColorScheme, uint(1));
    made.portal->change(testInterfaceGroup, testAnimations, true);
    EXPECT_EQ(schemes.size(), 1);
    EXPECT_EQ(motion.size(), 1);

    // Lifted, the desktop's present values show: dark (no change to tell), motion as usual.
    made.preferences->setColorSchemeOverride(std::nullopt);
    made.preferences->setReduceMotionOverride(std::nullopt);
    // The desktop said light when the override was set and says dark now. A value remembered from
    // before the override would show up here as light.
    EXPECT_EQ(made.preferences->colorScheme(), Appearance::dark);
    EXPECT_FALSE(made.preferences->reduceMotion());
    EXPECT_EQ(schemes.size(), 1);
    EXPECT_EQ(motion.size(), 2);
}

} // namespace
} // namespace quenby
