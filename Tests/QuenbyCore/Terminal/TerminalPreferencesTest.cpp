/*
 * Checks the terminal settings on their way from the stored value to the configuration a terminal
 * gets. TerminalPreferences reads a defaults store, writes assignments back to it and emits
 * changed. TerminalRuntime follows those changes, announces settingsChanged later from the event
 * loop, and builds a TerminalConfig on request, which is where the limits seen here show.
 */
#include "Terminal/TerminalPreferences.h"

#include "Support/MemoryDefaultsStore.h"
#include "Terminal/TerminalRuntime.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(TerminalPreferencesTest, EmptyStoreGivesTheDefaults)
{
    auto store = std::make_shared<MemoryDefaultsStore>();
    const TerminalPreferences preferences(store);
    EXPECT_EQ(preferences.fontSize(), 13.0);
    EXPECT_EQ(preferences.scrollbackMB(), 10);
    EXPECT_TRUE(preferences.optionAsAlt());
    EXPECT_TRUE(preferences.cursorBlink());
}

TEST(TerminalPreferencesTest, MistypedStoredValuesReadAsDefaults)
{
    auto store = std::make_shared<MemoryDefaultsStore>();
    store->set(u"terminal.fontSize"_s, JSONValue(u"large"_s));
    // A fraction is not cut down to 2; the setting falls back to 10 as if nothing were stored.
    store->set(u"terminal.scrollbackMB"_s, JSONValue(2.5));
    // Neither the text "false" nor the number 0 below counts as a boolean, so both options stay
    // on.
    store->set(u"terminal.optionAsAlt"_s, JSONValue(u"false"_s));
    store->set(u"terminal.cursorBlink"_s, JSONValue(0));
    const TerminalPreferences preferences(store);
    EXPECT_EQ(preferences.fontSize(), 13.0);
    EXPECT_EQ(preferences.scrollbackMB(), 10);
    EXPECT_TRUE(preferences.optionAsAlt());
    EXPECT_TRUE(preferences.cursorBlink());
}

TEST(TerminalPreferencesTest, StoredValuesAreReadAndAssignmentsWritten)
{
    auto store = std::make_shared<MemoryDefaultsStore>();
    store->set(u"terminal.fontSize"_s, JSONValue(12.5));
    store->set(u"terminal.scrollbackMB"_s, JSONValue(qint64(1000)));
    store->set(u"terminal.optionAsAlt"_s, JSONValue(false));
    TerminalPreferences preferences(store);
    EXPECT_EQ(preferences.fontSize(), 12.5);
    EXPECT_EQ(preferences.scrollbackMB(), 1000);
    EXPECT_FALSE(preferences.optionAsAlt());

    QSignalSpy changed(&preferences, &TerminalPreferences::changed);
    preferences.setScrollbackMB(50);
    preferences.setScrollbackMB(50);
    preferences.setCursorBlink(false);
    preferences.setFontSize(14);
    // Setting 50 twice counts twice: changed reports assignments, not differences.
    EXPECT_EQ(changed.size(), 4);
    EXPECT_EQ(store->wholeNumber(u"terminal.scrollbackMB"_s), 50);
    EXPECT_EQ(store->boolean(u"terminal.cursorBlink"_s), false);
    EXPECT_EQ(store->number(u"terminal.fontSize"_s), 14.0);
}

TEST(TerminalPreferencesTest, WithoutAStoreNothingIsWritten)
{
    // A null store is allowed; the value then lives only in the object.
    TerminalPreferences preferences(nullptr);
    preferences.setFontSize(20);
    EXPECT_EQ(preferences.fontSize(), 20);
}

TEST(TerminalRuntimeTest, EachChangeReloadsOnceLater)
{
    // Declared before the runtime, which is given its address, so that it is destroyed after the
    // runtime.
    TerminalPreferences preferences(std::make_shared<MemoryDefaultsStore>());
    TerminalRuntime runtime(&preferences);
    QSignalSpy reloads(&runtime, &TerminalRuntime::settingsChanged);
    preferences.setScrollbackMB(1000);
    preferences.setFontSize(40);
    // Announced later, when both values are in place.
    EXPECT_EQ(reloads.size(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(reloads.size(), 2);
    const TerminalConfig config = runtime.config(false);
    // The 1000 MB asked for are cut to 100, counted as 1,000,000 bytes each, and the font size of
    // 40 to 32.
    EXPECT_EQ(config.scrollbackBytes, 100'000'000);
    EXPECT_EQ(config.fontSize, 32);
    EXPECT_FALSE(config.dark);
}

TEST(TerminalRuntimeTest, WithoutPreferencesTheDefaultsApply)
{
    const TerminalRuntime runtime(nullptr);
    EXPECT_EQ(runtime.config(true), TerminalConfig::make(13, 10, true, true, true));
}

} // namespace
} // namespace quenby
