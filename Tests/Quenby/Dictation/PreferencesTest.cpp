#include "Dictation/Preferences.h"

#include "Support/MemoryDefaultsStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(PreferencesTest, WithoutAStoreEverythingStartsAtItsDefault)
{
    Preferences preferences;
    EXPECT_TRUE(preferences.dictationEnabled());
    EXPECT_EQ(preferences.shortcut(), Shortcut::fallback());
    EXPECT_EQ(preferences.activation(), ActivationMode::toggle);
    EXPECT_TRUE(preferences.autoPaste());
    EXPECT_EQ(preferences.appearance(), AppAppearance::light);
    preferences.setAppearance(AppAppearance::dark);
    EXPECT_EQ(preferences.appearance(), AppAppearance::dark);
}

TEST(PreferencesTest, ReadsTheStoreAndWritesEachChangeAtOnce)
{
    auto store = std::make_shared<MemoryDefaultsStore>();
    store->set(u"dictationEnabled"_s, JSONValue(false));
    store->set(u"activation"_s, JSONValue(u"hold"_s));
    store->set(u"autoPaste"_s, JSONValue(u"false"_s)); // a text is no Boolean: the default stands
    store->set(u"appearance"_s, JSONValue(u"System"_s));
    Preferences preferences(store);
    EXPECT_FALSE(preferences.dictationEnabled());
    EXPECT_EQ(preferences.activation(), ActivationMode::hold);
    EXPECT_TRUE(preferences.autoPaste());
    EXPECT_EQ(preferences.appearance(), AppAppearance::system);

    QSignalSpy appearance(&preferences, &Preferences::appearanceChanged);
    preferences.setAppearance(AppAppearance::dark);
    preferences.setAppearance(AppAppearance::dark);
    EXPECT_EQ(appearance.count(), 1);
    EXPECT_EQ(store->string(u"appearance"_s), u"Dark"_s);
    // Earlier settings here and no shortcut stored: the older default.
    EXPECT_EQ(preferences.shortcut(), Shortcut::previousDefault());
    preferences.setShortcut(Shortcut::mouse(3, 0));
    EXPECT_EQ(Shortcut::fromJSON(*store->value(u"shortcut"_s)), Shortcut::mouse(3, 0));
    preferences.setActivation(ActivationMode::toggle);
    EXPECT_EQ(store->string(u"activation"_s), u"toggle"_s);
    preferences.setDictationEnabled(true);
    EXPECT_EQ(store->boolean(u"dictationEnabled"_s), true);
}

TEST(PreferencesTest, AppearanceReadsTheStoredWordsOfEveryBuild)
{
    const std::pair<QString, AppAppearance> cases[] = {
        { u"Dark"_s, AppAppearance::dark },
        { u"dark"_s, AppAppearance::dark },
        { u"System"_s, AppAppearance::system },
        { u"Light"_s, AppAppearance::light },
        { u"DARK"_s, AppAppearance::light },
        { QString(), AppAppearance::light },
    };
    for (const auto &[stored, appearance] : cases) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(Preferences::readAppearance(stored), appearance);
    }
}

TEST(PreferencesTest, ShortcutFallsBackByWhetherAnOlderVersionRanHere)
{
    // A fresh store: the Fn key.
    auto fresh = std::make_shared<MemoryDefaultsStore>();
    EXPECT_EQ(Preferences(fresh).shortcut(), Shortcut::fallback());
    // Unusable data under the key is itself earlier state: the older default, and the data stays.
    auto broken = std::make_shared<MemoryDefaultsStore>();
    broken->set(u"shortcut"_s, JSONValue(u"garbage"_s));
    EXPECT_EQ(Preferences(broken).shortcut(), Shortcut::previousDefault());
    EXPECT_EQ(broken->string(u"shortcut"_s), u"garbage"_s);
    // A stored but invalid shortcut counts the same.
    auto invalid = std::make_shared<MemoryDefaultsStore>();
    invalid->set(u"shortcut"_s, Shortcut::keys(49, 0, u"Space"_s).toJSON());
    EXPECT_EQ(Preferences(invalid).shortcut(), Shortcut::previousDefault());
    // A valid stored shortcut is used.
    auto stored = std::make_shared<MemoryDefaultsStore>();
    stored->set(u"shortcut"_s, Shortcut::mouse(3, 0).toJSON());
    EXPECT_EQ(Preferences(stored).shortcut(), Shortcut::mouse(3, 0));
}

} // namespace
} // namespace quenby
