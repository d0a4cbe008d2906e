/*
 * Checks how the tab layout of an agent's terminal and web areas is created, changed, saved and
 * read back. A registry hands out one shared model per agent and kind, and changes go through that
 * model into a defaults store kept in memory. The tests read the store directly next to the model,
 * so they can tell a change that was saved from one that stayed in memory. Counting the store's
 * changes shows when nothing was written.
 */
#include "Shell/Terminal/AgentPaneTabs.h"

#include "Presentation/PaneTabs.h"
#include "Presentation/PaneTabsStore.h"
#include "Support/JSONValue.h"

#include "Support/MemoryDefaultsStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using PaneKind = AgentPaneTabs::Kind;

// The first name goes to the constructor and the others are added in order, so the list must not
// be empty.
PaneTabs paneTabsWith(const QStringList &tabs)
{
    PaneTabs layout(tabs.first());
    for (qsizetype index = 1; index < tabs.size(); ++index)
        layout.add(tabs.at(index));
    return layout;
}

class AgentPaneTabsTest : public ::testing::Test
{
protected:
    // Declared before the registry, which is built with it. Tests share the pointer to plant
    // values, count writes and open a second registry on the same data.
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    AgentPaneTabs::Registry registry { defaults };

    // Reads past the registry and its models, so a value here proves that it reached the store.
    [[nodiscard]] std::optional<PaneTabsStore::Loaded> stored(PaneKind kind, const QString &agent) const
    {
        return PaneTabsStore::load(kind, agent, *defaults);
    }
};

} // namespace

TEST_F(AgentPaneTabsTest, AreasStartWithTheirDefaultTab)
{
    EXPECT_EQ(registry.of(u"a1"_s, PaneKind::terminal)->layout().tabs(), QStringList { u"shell"_s });
    EXPECT_EQ(registry.of(u"a1"_s, PaneKind::web)->layout().tabs(), QStringList { u"web-1"_s });
    // Nothing is written until the person changes something.
    EXPECT_EQ(defaults->changes(), 0);
}

TEST_F(AgentPaneTabsTest, OneModelPerAgentAndKind)
{
    // Comparing pointers shows that the model itself is shared, not merely equal: two places that
    // ask for the same agent and kind see each other's changes.
    const auto terminal = registry.of(u"a1"_s, PaneKind::terminal);
    EXPECT_EQ(registry.of(u"a1"_s, PaneKind::terminal), terminal);
    const auto web = registry.of(u"a1"_s, PaneKind::web);
    EXPECT_NE(web, terminal);
    EXPECT_NE(registry.of(u"a2"_s, PaneKind::terminal), terminal);

    // The layout is edited as a local copy, so nothing changes or is saved until setLayout(). The
    // write lands under the terminal key and leaves the web area without an entry.
    PaneTabs layout = terminal->layout();
    layout.add(terminal->newName());
    terminal->setLayout(layout);
    EXPECT_TRUE(stored(PaneKind::terminal, u"a1"_s).has_value());
    EXPECT_FALSE(stored(PaneKind::web, u"a1"_s).has_value());
    EXPECT_EQ(AgentPaneTabs::key(PaneKind::terminal, u"a1"_s), u"terminal/a1"_s);
    EXPECT_EQ(AgentPaneTabs::key(PaneKind::web, u"a1"_s), u"web/a1"_s);
}

// The replacement doesn't reuse the closed name. Its number is picked as if the closed tab were
// still there, so "shell" gives way to "shell-2" and "web-1" to "web-2".
TEST_F(AgentPaneTabsTest, ClosingTheOnlyTabLeavesAFreshOne)
{
    struct Case
    {
        PaneKind kind;
        QString only;
        QString left;
    };
    const Case cases[] = {
        { PaneKind::terminal, u"shell"_s, u"shell-2"_s },
        { PaneKind::web, u"web-1"_s, u"web-2"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.only.toStdString());
        const auto model = registry.of(u"only"_s, c.kind);
        model->close(c.only);
        EXPECT_EQ(model->layout().tabs(), QStringList { c.left });
        EXPECT_EQ(model->layout().current(), c.left);
        // Stops here when nothing was stored, since the next line dereferences the result.
        ASSERT_TRUE(stored(c.kind, u"only"_s).has_value());
        EXPECT_EQ(stored(c.kind, u"only"_s)->layout.tabs(), QStringList { c.left });
    }
}

TEST_F(AgentPaneTabsTest, NewNamesTakeTheFirstGap)
{
    struct Case
    {
        PaneKind kind;
        QStringList tabs;
        QString next;
    };
    // The plain "shell" counts as number 1 of its kind. With "shell" and "shell-3", 1 and 3 are
    // taken and 2 is the first gap; with "shell-2" alone, 1 is free and the name is "shell"
    // without a number. Web names do write the 1, and a "shell" tab in a web area takes no web
    // number.
    const Case cases[] = {
        { PaneKind::terminal, { u"shell"_s }, u"shell-2"_s },
        { PaneKind::terminal, { u"shell"_s, u"shell-3"_s }, u"shell-2"_s },
        { PaneKind::terminal, { u"shell-2"_s }, u"shell"_s },
        { PaneKind::terminal, { u"shell"_s, u"shell-2"_s, u"shell-3"_s }, u"shell-4"_s },
        { PaneKind::web, { u"web-1"_s }, u"web-2"_s },
        { PaneKind::web, { u"web-1"_s, u"web-3"_s }, u"web-2"_s },
        { PaneKind::web, { u"web-2"_s }, u"web-1"_s },
        { PaneKind::web, { u"shell"_s }, u"web-1"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tabs.join(u',').toStdString());
        // Built without a registry and with no store, because the name depends on the kind and the
        // layout alone.
        AgentPaneTabs model(u"a"_s, c.kind, nullptr, paneTabsWith(c.tabs));
        EXPECT_EQ(model.newName(), c.next);
    }
}

TEST_F(AgentPaneTabsTest, AddressesAreStoredOnlyForTabsOfTheLayout)
{
    const auto model = registry.of(u"a1"_s, PaneKind::web);
    PaneTabs layout = model->layout();
    layout.add(model->newName());
    model->setLayout(layout);

    model->remember(u"web-1"_s, u"http://localhost:3000/"_s);
    model->remember(u"web-2"_s, u"http://localhost:5173/app"_s);
    // No tab has this name. The model still remembers the address for as long as it lives, but
    // saving leaves it out, so the stored map has two entries and not three.
    model->remember(u"web-9"_s, u"http://localhost:8080/"_s);
    EXPECT_EQ(model->address(u"web-9"_s), u"http://localhost:8080/"_s);
    const QMap<QString, QString> bothTabs { { u"web-1"_s, u"http://localhost:3000/"_s },
        { u"web-2"_s, u"http://localhost:5173/app"_s } };
    EXPECT_EQ(stored(PaneKind::web, u"a1"_s)->addresses, bothTabs);

    // Closing drops the address from the model and from the store, so a later tab named "web-2"
    // doesn't inherit it.
    model->close(u"web-2"_s);
    EXPECT_EQ(model->address(u"web-2"_s), std::nullopt);
    const QMap<QString, QString> oneTab { { u"web-1"_s, u"http://localhost:3000/"_s } };
    EXPECT_EQ(stored(PaneKind::web, u"a1"_s)->addresses, oneTab);

    // A new registry (the next launch) reads both back.
    AgentPaneTabs::Registry next { defaults };
    const auto again = next.of(u"a1"_s, PaneKind::web);
    EXPECT_EQ(again->layout(), model->layout());
    EXPECT_EQ(again->addresses(), oneTab);
}

TEST_F(AgentPaneTabsTest, TheSameAddressIsWrittenOnce)
{
    const auto model = registry.of(u"a1"_s, PaneKind::web);
    model->remember(u"web-1"_s, u"http://localhost:3000/"_s);
    // The count after the first write is the baseline. The same address must leave it alone, and a
    // different one must add exactly one write.
    const int afterFirst = defaults->changes();
    EXPECT_GT(afterFirst, 0);
    model->remember(u"web-1"_s, u"http://localhost:3000/"_s);
    EXPECT_EQ(defaults->changes(), afterFirst);
    model->remember(u"web-1"_s, u"http://localhost:3000/b"_s);
    EXPECT_EQ(defaults->changes(), afterFirst + 1);
}

TEST_F(AgentPaneTabsTest, SeededModelsAreNeverReadNorSavedAndTakeTheSlot)
{
    const auto kept = registry.of(u"a1"_s, PaneKind::terminal);
    PaneTabs layout = kept->layout();
    layout.add(u"shell-2"_s);
    kept->setLayout(layout);
    // Taken after the kept model has saved its two tabs, so a later difference can only come from
    // the seeded model.
    const int before = defaults->changes();

    const PaneTabs sample = paneTabsWith({ u"shell"_s, u"shell-3"_s });
    // Passing a layout makes a new model even though one exists, and later calls without a layout
    // return the seeded one. The old model lives on through the pointer held here.
    const auto seeded = registry.of(u"a1"_s, PaneKind::terminal, sample);
    EXPECT_NE(seeded, kept);
    EXPECT_FALSE(seeded->keeps());
    EXPECT_EQ(seeded->layout(), sample);
    EXPECT_EQ(registry.of(u"a1"_s, PaneKind::terminal), seeded);

    // These change the seeded model in memory only. The store still holds "shell" and "shell-2"
    // from the kept model, not the sample.
    seeded->close(u"shell-3"_s);
    seeded->remember(u"shell"_s, u"http://localhost/"_s);
    EXPECT_EQ(seeded->layout().tabs(), QStringList { u"shell"_s });
    EXPECT_EQ(defaults->changes(), before);
    EXPECT_EQ(stored(PaneKind::terminal, u"a1"_s)->layout, layout);
}

TEST_F(AgentPaneTabsTest, BadStoredDataGivesTheDefaultLayout)
{
    const QString key = PaneTabsStore::key(PaneKind::terminal, u"a1"_s);
    // Three ways to be wrong: a string, a number, and an object that has the layout key but a
    // value of the wrong type under it.
    const JSONValue bad[] = {
        JSONValue(u"not a layout"_s),
        JSONValue(42.0),
        JSONValue(JSONValue::Object { { u"layout"_s, JSONValue(u"x"_s) } }),
    };
    for (const JSONValue &value : bad) {
        // Without the reset, the registry would return the model of the previous round and never
        // read the value planted next.
        registry.reset();
        defaults->plant(key, value);
        const auto model = registry.of(u"a1"_s, PaneKind::terminal);
        EXPECT_EQ(model->layout(), AgentPaneTabs::defaultLayout(PaneKind::terminal));
        EXPECT_TRUE(model->addresses().isEmpty());
    }
}

TEST_F(AgentPaneTabsTest, ChangesAreAnnouncedOnce)
{
    const auto model = registry.of(u"a1"_s, PaneKind::terminal);
    QSignalSpy changed(model.get(), &AgentPaneTabs::layoutChanged);
    // Setting an equal layout emits nothing, so listeners aren't told of a change that didn't
    // happen.
    model->setLayout(model->layout());
    EXPECT_EQ(changed.count(), 0);
    PaneTabs layout = model->layout();
    // The split adds a tab and a second pane in one step, and still gives a single signal because
    // the layout is set once.
    layout.split(u"shell-2"_s, PaneTabs::Edge::right);
    model->setLayout(layout);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model->layout().isSplit());

    // A tab the layout lacks changes nothing but its address.
    model->remember(u"gone"_s, u"x"_s);
    model->close(u"gone"_s);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(model->address(u"gone"_s).has_value());
}

TEST_F(AgentPaneTabsTest, WithoutAStoreModelsAreNotKept)
{
    AgentPaneTabs::Registry bare;
    // A registry without a store still hands out working models: closing follows the same naming
    // rule, with nothing saved.
    const auto model = bare.of(u"a1"_s, PaneKind::web);
    EXPECT_FALSE(model->keeps());
    model->close(u"web-1"_s);
    EXPECT_EQ(model->layout().tabs(), QStringList { u"web-2"_s });
}
