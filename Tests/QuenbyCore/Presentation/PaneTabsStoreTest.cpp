/*
 * Checks how PaneTabsStore saves a PaneTabs layout with its tab addresses to a defaults store and
 * loads it again. Some tests save and compare the stored JSON; others plant hand-written JSON and
 * see whether load() accepts it. A loaded tree must have unique ids numbered below nextPane, each
 * tab in one place and the focus on a pane; otherwise load() answers nothing. That is what lets a
 * loaded layout go on naming new panes and splits without a clash.
 */
#include "Presentation/PaneTabsStore.h"

#include "Presentation/PaneTabs.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"

#include "Support/JsonText.h"
#include "Support/MemoryDefaultsStore.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using PaneTabsKind = PaneTabsStore::Kind;

// The tabs are pasted in as the inside of a JSON array, so the caller quotes them, while id and
// selected are passed bare. Nothing is escaped. An empty selected leaves the key out instead of
// writing an empty text.
QByteArray storedPaneJSON(const QByteArray &id, const QByteArray &tabs, const QByteArray &selected)
{
    QByteArray fields = R"("id":")" + id + R"(","tabs":[)" + tabs + "]";
    if (!selected.isEmpty())
        fields += R"(,"selected":")" + selected + '"';
    // A pane's fields sit one level deeper, under "_0", while a split's fields stand directly
    // under "split".
    return R"({"pane":{"_0":{)" + fields + "}}}";
}

// first and second are complete nodes, so splits can be nested. Direction and fraction are fixed
// to what splitting to the right gives in the save test.
QByteArray storedSplitJSON(const QByteArray &id, const QByteArray &first, const QByteArray &second)
{
    return R"({"split":{"id":")" + id + R"(","horizontal":true,"fraction":0.5,"first":)" + first + R"(,"second":)"
        + second + "}}";
}

// nextPane goes in without quotes, so a case can pass a number of another kind, such as 2.5.
QByteArray storedLayoutJSON(const QByteArray &root, const QByteArray &focused, const QByteArray &nextPane)
{
    return R"({"layout":{"root":)" + root + R"(,"focused":")" + focused + R"(","nextPane":)" + nextPane + "}}";
}

// Two panes side by side, web-1 and web-2, p2 focused, as the web tab model leaves them.
const QByteArray kStoreTwoPanes
    = storedSplitJSON("s3", storedPaneJSON("p1", R"("web-1")", "web-1"), storedPaneJSON("p2", R"("web-2")", "web-2"));

TEST(PaneTabsStoreTest, KeysNameTheKindAndTheAgent)
{
    // The kind is part of the key, so the web and terminal layouts of one agent do not overwrite
    // each other.
    EXPECT_EQ(PaneTabsStore::key(PaneTabsKind::web, u"agent-7"_s), u"agentPaneTabs.web.agent-7"_s);
    EXPECT_EQ(PaneTabsStore::key(PaneTabsKind::terminal, u"agent-7"_s), u"agentPaneTabs.terminal.agent-7"_s);
}

TEST(PaneTabsStoreTest, SavedLayoutAndAddressesComeBackAsTheyWere)
{
    MemoryDefaultsStore defaults;
    PaneTabs layout(u"web-1"_s);
    // Panes and splits take their numbers from one counter: the first pane is p1, the new one p2
    // and the split around them s3, which leaves 4 as the next. The new pane also takes the focus.
    // The stored JSON below shows all of this.
    layout.split(u"web-2"_s, PaneTabs::Edge::right);
    const QMap<QString, QString> addresses { { u"web-1"_s, u"http://localhost:3000/"_s },
        { u"web-2"_s, u"https://example.test/a"_s } };

    EXPECT_TRUE(PaneTabsStore::save(PaneTabsKind::web, u"a1"_s, layout, addresses, defaults));
    EXPECT_EQ(defaults.keys(), QStringList { u"agentPaneTabs.web.a1"_s });
    EXPECT_EQ(defaults.value(u"agentPaneTabs.web.a1"_s)->toJSON(),
        canonicalJSON(R"({"layout":{"root":)" + kStoreTwoPanes + R"(,"focused":"p2","nextPane":4},)"
            + R"("addresses":{"web-1":"http://localhost:3000/","web-2":"https://example.test/a"}})"));

    const std::optional<PaneTabsStore::Loaded> loaded = PaneTabsStore::load(PaneTabsKind::web, u"a1"_s, defaults);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->layout, layout);
    EXPECT_EQ(loaded->addresses, addresses);
    // The same agent with the other kind and the same kind with another agent both find nothing,
    // so each half of the key counts.
    EXPECT_EQ(PaneTabsStore::load(PaneTabsKind::terminal, u"a1"_s, defaults), std::nullopt);
    EXPECT_EQ(PaneTabsStore::load(PaneTabsKind::web, u"a2"_s, defaults), std::nullopt);

    // A later save replaces the value; no addresses leaves the key out and reads as none.
    layout.close(u"web-2"_s);
    EXPECT_TRUE(PaneTabsStore::save(PaneTabsKind::web, u"a1"_s, layout, {}, defaults));
    EXPECT_FALSE(defaults.value(u"agentPaneTabs.web.a1"_s)->member(u"addresses"_s));
    const std::optional<PaneTabsStore::Loaded> reloaded = PaneTabsStore::load(PaneTabsKind::web, u"a1"_s, defaults);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->layout, layout);
    EXPECT_TRUE(reloaded->addresses.isEmpty());
}

TEST(PaneTabsStoreTest, ALayoutWithoutAJsonFormKeepsWhatWasStored)
{
    MemoryDefaultsStore defaults;
    const PaneTabs good(u"shell"_s);
    ASSERT_TRUE(PaneTabsStore::save(PaneTabsKind::terminal, u"a1"_s, good, {}, defaults));
    // Taken after the good save, so any later write shows up as a difference.
    const int changes = defaults.changes();

    // NaN has no JSON form. The ids, tabs, focus and next number of this tree are otherwise in
    // order, so the fraction is the one reason for save() to refuse it.
    const PaneTabs broken(PaneTabs::Node::split(u"s3"_s, true, std::numeric_limits<double>::quiet_NaN(),
                              PaneTabs::Node::pane({ u"p1"_s, { u"a"_s }, u"a"_s }),
                              PaneTabs::Node::pane({ u"p2"_s, { u"b"_s }, u"b"_s })),
        u"p1"_s, 4);
    EXPECT_FALSE(PaneTabsStore::save(PaneTabsKind::terminal, u"a1"_s, broken, {}, defaults));
    // The unchanged count shows that nothing was written at all, which reading the old layout back
    // would not prove by itself.
    EXPECT_EQ(defaults.changes(), changes);
    EXPECT_EQ(PaneTabsStore::load(PaneTabsKind::terminal, u"a1"_s, defaults)->layout, good);
}

TEST(PaneTabsStoreTest, ANodeNeedsExactlyOneCase)
{
    // A node is an object whose single key names its case, so two keys are as wrong as none.
    const QByteArray both = R"({"pane":{"_0":{"id":"p1","tabs":["a"]}},"split":{}})";
    for (const QByteArray &node : { both, QByteArray("{}") }) {
        SCOPED_TRACE(node.toStdString());
        try {
            (void)PaneTabs::decode(json(R"({"root":)" + node + R"(,"focused":"p1","nextPane":2})"));
            // Reached just when decode() does not throw. Catching by hand, instead of using
            // EXPECT_THROW, gives access to the reason and the path of the error.
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.reason(), u"Invalid number of keys found, expected one."_s);
            EXPECT_EQ(error.path(), u"root"_s);
        }
    }
}

TEST(PaneTabsStoreTest, StoredLayoutsThatBreakTheTreeLoadAsNone)
{
    // The first rows have the wrong JSON shape; from "no tab at all" on the shape is right but a
    // rule of the tree is broken. load() gives the same empty answer for both. The other values in
    // a row are kept valid so that it fails for the reason it names: the repeated split id uses p4
    // and a next number of 6 to leave s3 as the one clash. kStoreTwoPanes uses 1, 2 and 3, so a
    // next number of 2 or 3 is too low and 4 is the lowest that loads.
    const struct
    {
        const char *name;
        QByteArray stored;
    } cases[] = {
        { "not an object", R"("layout")" },
        { "no layout", R"({"addresses":{}})" },
        { "a node with two cases",
            storedLayoutJSON(R"({"pane":{"_0":{"id":"p1","tabs":["a"],"selected":"a"}},"split":{}})", "p1", "2") },
        { "a node with no case", storedLayoutJSON("{}", "p1", "2") },
        { "an unknown case", storedLayoutJSON(R"({"leaf":{}})", "p1", "2") },
        { "no next pane", R"({"layout":{"root":)" + storedPaneJSON("p1", R"("a")", "a") + R"(,"focused":"p1"}})" },
        { "a fractional next pane", storedLayoutJSON(storedPaneJSON("p1", R"("a")", "a"), "p1", "2.5") },
        { "tabs that are not texts", storedLayoutJSON(storedPaneJSON("p1", "1", ""), "p1", "2") },
        { "an address that is not a text",
            R"({"addresses":{"a":1},"layout":{"root":)" + storedPaneJSON("p1", R"("a")", "a")
                + R"(,"focused":"p1","nextPane":2}})" },
        { "no tab at all", storedLayoutJSON(storedPaneJSON("p1", "", ""), "p1", "2") },
        { "no tab in any pane",
            storedLayoutJSON(
                storedSplitJSON("s3", storedPaneJSON("p1", "", ""), storedPaneJSON("p2", "", "")), "p1", "4") },
        { "a focus on no pane", storedLayoutJSON(kStoreTwoPanes, "p5", "4") },
        { "a focus on a split", storedLayoutJSON(kStoreTwoPanes, "s3", "4") },
        { "a repeated pane id",
            storedLayoutJSON(
                storedSplitJSON("s3", storedPaneJSON("p1", R"("a")", "a"), storedPaneJSON("p1", R"("b")", "b")), "p1",
                "4") },
        { "a repeated split id",
            storedLayoutJSON(
                storedSplitJSON("s3", storedPaneJSON("p1", R"("a")", "a"),
                    storedSplitJSON("s3", storedPaneJSON("p2", R"("b")", "b"), storedPaneJSON("p4", R"("c")", "c"))),
                "p1", "6") },
        { "a tab in two panes",
            storedLayoutJSON(
                storedSplitJSON("s3", storedPaneJSON("p1", R"("a")", "a"), storedPaneJSON("p2", R"("a")", "a")), "p1",
                "4") },
        { "a tab twice in a strip", storedLayoutJSON(storedPaneJSON("p1", R"("a","a")", "a"), "p1", "2") },
        { "a selection outside the strip", storedLayoutJSON(storedPaneJSON("p1", R"("a","b")", "c"), "p1", "2") },
        { "a pane id at the next id", storedLayoutJSON(kStoreTwoPanes, "p1", "2") },
        { "a split id at the next id", storedLayoutJSON(kStoreTwoPanes, "p1", "3") },
        { "a pane id past the next id", storedLayoutJSON(storedPaneJSON("p7", R"("a")", "a"), "p7", "2") },
        { "a pane id without a number", storedLayoutJSON(storedPaneJSON("pane", R"("a")", "a"), "pane", "2") },
        { "a split id without a number",
            storedLayoutJSON(
                storedSplitJSON("s", storedPaneJSON("p1", R"("a")", "a"), storedPaneJSON("p2", R"("b")", "b")), "p1",
                "4") },
        { "a next id past every name",
            storedLayoutJSON(storedPaneJSON("p1", R"("a")", "a"), "p1", "9007199254740992") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each row keeps a value planted by an earlier row out of the result.
        MemoryDefaultsStore defaults;
        // Planting goes around save(), which could not produce most of these values. The key is
        // spelled out, so it has to match what PaneTabsStore::key() builds for this kind and
        // agent.
        defaults.plant(u"agentPaneTabs.terminal.a1"_s, json(c.stored));
        EXPECT_EQ(PaneTabsStore::load(PaneTabsKind::terminal, u"a1"_s, defaults), std::nullopt);
    }

    // Close neighbours of the refused rows that must still load. A strip may lack a selection,
    // though it may not select a tab it does not have. The next number may leave a gap, as with 9
    // after p1, and null addresses read as none.
    const struct
    {
        const char *name;
        QByteArray stored;
        QString focused;
        QStringList tabs;
    } good[] = {
        { "two panes", storedLayoutJSON(kStoreTwoPanes, "p2", "4"), u"p2"_s, { u"web-1"_s, u"web-2"_s } },
        { "a strip without a selection", storedLayoutJSON(storedPaneJSON("p1", R"("a","b")", ""), "p1", "2"), u"p1"_s,
            { u"a"_s, u"b"_s } },
        { "null addresses",
            R"({"layout":{"root":)" + storedPaneJSON("p1", R"("a")", "a")
                + R"(,"focused":"p1","nextPane":9},"addresses":null})",
            u"p1"_s, { u"a"_s } },
    };
    for (const auto &c : good) {
        SCOPED_TRACE(c.name);
        MemoryDefaultsStore defaults;
        defaults.plant(u"agentPaneTabs.terminal.a1"_s, json(c.stored));
        const std::optional<PaneTabsStore::Loaded> loaded
            = PaneTabsStore::load(PaneTabsKind::terminal, u"a1"_s, defaults);
        // The lines below dereference loaded, so this has to be an ASSERT; a failure ends the
        // whole test, including the rows that follow.
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->layout.focused, c.focused);
        EXPECT_EQ(loaded->layout.tabs(), c.tabs);
        EXPECT_TRUE(loaded->addresses.isEmpty());
    }
}

TEST(PaneTabsStoreTest, LoadedLayoutsKeepTheirNamesFresh)
{
    // A layout whose ids all stay below the next id hands out new names that are free.
    MemoryDefaultsStore defaults;
    defaults.plant(u"agentPaneTabs.web.a1"_s, json(storedLayoutJSON(kStoreTwoPanes, "p2", "4")));
    std::optional<PaneTabsStore::Loaded> loaded = PaneTabsStore::load(PaneTabsKind::web, u"a1"_s, defaults);
    ASSERT_TRUE(loaded);
    loaded->layout.split(u"web-3"_s, PaneTabs::Edge::bottom);
    loaded->layout.add(u"web-4"_s);
    // p2 had the focus, so it is the pane that was split: the new pane takes 4 and the focus, and
    // web-4 is then added there and selected.
    EXPECT_EQ(loaded->layout.focusedPane(), (PaneTabs::Pane { u"p4"_s, { u"web-3"_s, u"web-4"_s }, u"web-4"_s }));
    // The new split takes the next number, 5, and stands where p2 was, as the second child of the
    // root.
    EXPECT_EQ(loaded->layout.root.asSplit()->second->asSplit()->id, u"s5"_s);
}

} // namespace
