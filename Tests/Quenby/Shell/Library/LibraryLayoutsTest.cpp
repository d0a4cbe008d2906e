/*
 * Checks how LibraryLayouts turns the stored settings into cards or list for a section, and what
 * it writes back after a switch. The shared instance, its store and the forced render layouts are
 * static, so the fixture resets them around each test. Stored values are planted before the
 * instance is made, because that is when they are read. The memory store counts the changes it
 * takes and can refuse them, which lets the tests tell the layout shown from the one saved.
 */
#include "Shell/Library/LibraryLayouts.h"

#include "Support/JSONValue.h"
#include "Support/MemoryDefaultsStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using LibraryViews::Layout;
using LibraryViews::Section;

class LibraryLayoutsTest : public ::testing::Test
{
protected:
    // Static state outlives a test, so it is reset on both sides: here against whatever ran
    // before, and in the destructor so that nothing keeps using this test's store.
    LibraryLayoutsTest() { LibraryLayouts::resetForTests(); }
    ~LibraryLayoutsTest() override { LibraryLayouts::resetForTests(); }

    // The shared instance over a store holding `stored` (JSON text) under the settings key.
    LibraryLayouts &sharedOver(const std::optional<QByteArray> &stored)
    {
        // Planting has to come before shared(), which reads the settings while making the
        // instance. It does not count in changes(), so a test starts from 0.
        if (stored)
            store->plant(LibraryViews::Memory::defaultsKey, JSONValue::fromJSON(*stored));
        LibraryLayouts::install(store);
        return LibraryLayouts::shared();
    }

    [[nodiscard]] QByteArray written() const
    {
        return store->values().value(LibraryViews::Memory::defaultsKey).toJSON();
    }

    std::shared_ptr<MemoryDefaultsStore> store = std::make_shared<MemoryDefaultsStore>();
};

TEST_F(LibraryLayoutsTest, StoredValuesGiveTheLayoutReadAndTheMapTheNextSwitchWrites)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> stored;
        std::optional<Layout> forcedProfiles;
        Layout readProfiles;
        Layout readTeams;
        // The switch made next, and the whole map it writes.
        Layout switchTo;
        Section switched;
        QByteArray writes;
        // The profiles layout is read again after the switch, also in the rows that switch another
        // section.
        Layout profilesAfter;
    };
    // Stored texts that name no layout read as cards but are kept as they are. In the letter case
    // row "LIST" shows as cards, and switching skills still writes "LIST" back next to the new
    // entry.
    const QList<Case> cases {
        { "nothing stored", std::nullopt, std::nullopt, Layout::cards, Layout::cards, Layout::list, Section::profiles,
            R"({"profiles":"list"})", Layout::list },
        { "a text that is no map reads as all cards", R"("LIST")", std::nullopt, Layout::cards, Layout::cards,
            Layout::list, Section::teams, R"({"teams":"list"})", Layout::cards },
        { "a list that is no map reads as all cards", R"(["list"])", std::nullopt, Layout::cards, Layout::cards,
            Layout::list, Section::teams, R"({"teams":"list"})", Layout::cards },
        { "another letter case reads as cards", R"({"profiles":"LIST","teams":"list"})", std::nullopt, Layout::cards,
            Layout::list, Layout::cards, Section::skills, R"({"profiles":"LIST","skills":"cards","teams":"list"})",
            Layout::cards },
        // One value that is no text and the whole map is ignored: the next write holds only
        // what was set since.
        { "a number beside a text", R"({"profiles":"list","teams":3})", std::nullopt, Layout::cards, Layout::cards,
            Layout::list, Section::skills, R"({"skills":"list"})", Layout::cards },
        { "an unrelated key survives", R"({"profiles":"list","zoom":"big"})", std::nullopt, Layout::list, Layout::cards,
            Layout::cards, Section::profiles, R"({"profiles":"cards","zoom":"big"})", Layout::cards },
        // The write reaches the settings, the forced layout still wins.
        { "a forced render layout wins", R"({"profiles":"cards"})", Layout::list, Layout::list, Layout::cards,
            Layout::cards, Section::profiles, R"({"profiles":"cards"})", Layout::list },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LibraryLayouts::resetForTests();
        // A row needs its own store, or the map and the change count of the row before would carry
        // over.
        store = std::make_shared<MemoryDefaultsStore>();
        // This has to follow the reset, which empties the forced layouts.
        if (c.forcedProfiles)
            LibraryLayouts::render().insert(Section::profiles, *c.forcedProfiles);
        LibraryLayouts &layouts = sharedOver(c.stored);
        EXPECT_EQ(layouts.layout(Section::profiles), c.readProfiles);
        EXPECT_EQ(layouts.layout(Section::teams), c.readTeams);
        EXPECT_EQ(store->changes(), 0);

        layouts.binding(c.switched).write(c.switchTo);
        // The expected text goes through the same parser and writer, so spacing and key order in
        // the table do not matter.
        EXPECT_EQ(written(), JSONValue::fromJSON(c.writes).toJSON());
        // One switch is one change, even when the map stays the same: the last row writes cards
        // over stored cards and still counts 1.
        EXPECT_EQ(store->changes(), 1);
        EXPECT_EQ(layouts.layout(Section::profiles), c.profilesAfter);
        EXPECT_EQ(layouts.binding(Section::profiles).value(), c.profilesAfter);
    }
}

TEST_F(LibraryLayoutsTest, EveryWriteRewritesTheWholeMapAndTellsObservers)
{
    LibraryLayouts &layouts = sharedOver(R"({"teams":"list"})");
    QSignalSpy changed(&layouts, &LibraryLayouts::changed);
    const KitBinding<Layout> teams = layouts.binding(Section::teams);
    // The stored layout is already list, and neither write is skipped for being equal: two writes
    // give two changes and two signals.
    teams.write(Layout::list);
    teams.write(Layout::list);
    EXPECT_EQ(store->changes(), 2);
    EXPECT_EQ(written(), JSONValue::fromJSON(R"({"teams":"list"})").toJSON());
    ASSERT_EQ(changed.size(), 2);
    // The signal carries the section that was switched as its first argument.
    EXPECT_EQ(changed.at(0).at(0).value<Section>(), Section::teams);
    // Switching one section leaves the others as they were.
    layouts.set(Layout::list, Section::connections);
    EXPECT_EQ(layouts.layout(Section::teams), Layout::list);
    EXPECT_EQ(layouts.layout(Section::skills), Layout::cards);
    EXPECT_EQ(layouts.layout(Section::connections), Layout::list);
}

TEST_F(LibraryLayoutsTest, TheSettingsAreReadOnceWhenTheSharedInstanceIsMade)
{
    LibraryLayouts &layouts = sharedOver(std::nullopt);
    EXPECT_EQ(&LibraryLayouts::shared(), &layouts);
    // The store changes behind the instance's back. Skills still reads as cards, since the
    // settings are not looked at again.
    store->plant(LibraryViews::Memory::defaultsKey, JSONValue::fromJSON(R"({"skills":"list"})"));
    EXPECT_EQ(LibraryLayouts::shared().layout(Section::skills), Layout::cards);
}

TEST_F(LibraryLayoutsTest, TheResetDropsTheInstanceAndTheForcedLayouts)
{
    LibraryLayouts::render().insert(Section::teams, Layout::list);
    // The returned reference is not kept, because the reset on the next line drops the instance it
    // names.
    sharedOver(R"({"skills":"list"})");
    LibraryLayouts::resetForTests();
    EXPECT_TRUE(LibraryLayouts::render().isEmpty());
    // Without an installed store the shared instance remembers nothing and writes nowhere.
    LibraryLayouts &bare = LibraryLayouts::shared();
    EXPECT_EQ(bare.layout(Section::skills), Layout::cards);
    EXPECT_EQ(bare.layout(Section::teams), Layout::cards);
    bare.set(Layout::list, Section::skills);
    EXPECT_EQ(bare.layout(Section::skills), Layout::list);
    // `store` is the one installed before the reset. It sees no change, so the reset has let go of
    // the store as well as the instance.
    EXPECT_EQ(store->changes(), 0);
}

TEST_F(LibraryLayoutsTest, ARefusedWriteStillChangesTheShownLayout)
{
    LibraryLayouts &layouts = sharedOver(std::nullopt);
    store->setRefuseChanges(true);
    // The layout changes in memory whether or not the store takes the write, so the person's
    // choice holds for as long as the instance lives.
    layouts.set(Layout::list, Section::profiles);
    EXPECT_EQ(layouts.layout(Section::profiles), Layout::list);
    // Nothing was planted, so a missing key shows that the refused write left no trace.
    EXPECT_FALSE(store->values().contains(LibraryViews::Memory::defaultsKey));
}

} // namespace
} // namespace quenby
