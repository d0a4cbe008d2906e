/*
 * Checks how a team run gets a colour index, when that pick becomes a stored choice, and what is
 * read from and written to the defaults. index() answers at once but leaves its store to the event
 * loop, so tests call turnTheAurasLoop() before they look for the pick in chosen(); set() takes
 * effect straight away. An in-memory defaults store holds the choices as one JSON map, compared
 * whole.
 */
#include "Shell/Teams/TeamAuras.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Support/JSONValue.h"
#include "Support/MemoryDefaultsStore.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QString kRunA = u"trn-00000000000a"_s;
const QString kRunB = u"trn-00000000000b"_s;
const QString kRunC = u"trn-00000000000c"_s;
const QString kRunD = u"trn-00000000000d"_s;

// Three passes rather than one, so work that is posted while a queued store runs can still finish
// before the checks.
void turnTheAurasLoop()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

JSONValue storedAurasValue(const MemoryDefaultsStore &defaults)
{
    return defaults.values().value(u"teamAuraColors"_s);
}

} // namespace

TEST(TeamAurasTest, AFirstRunGetsSageStoredOnTheNextTurnAndWrittenWhole)
{
    auto defaults = std::make_shared<MemoryDefaultsStore>();
    TeamAuras auras;
    auras.remember(defaults);
    QSignalSpy changed(&auras, &TeamAuras::changed);

    // No run has a choice yet, so all colours tie at zero and the lowest index wins.
    EXPECT_EQ(auras.index(kRunA, { kRunA }), 0);
    // Never stored while the view that asked is drawing.
    EXPECT_TRUE(auras.chosen().isEmpty());
    EXPECT_EQ(changed.count(), 0);
    turnTheAurasLoop();
    // The fallback -9 differs from the expected 0, so a missing entry cannot pass for colour 0.
    EXPECT_EQ(auras.chosen().value(kRunA, -9), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(storedAurasValue(*defaults), JSONValue(JSONValue::Object { { kRunA, JSONValue(0) } }));

    // The theme's first colour, light: Sage #2E7D6B.
    const ScopedAppearance light(Appearance::light);
    EXPECT_EQ(WorkspaceTheme::teamAuras().at(0), QColor(u"#2E7D6B"_s));
}

TEST(TeamAurasTest, TheLeastUsedColourWinsAndStoredChoicesAreKept)
{
    TeamAuras auras;
    auras.set(kRunA, 0);
    auras.set(kRunB, 1);
    // A and C now share colour 0 and B has 1. D is listed too but has no choice, so it adds
    // nothing, and the lowest index still at zero wins.
    auras.set(kRunC, 0);
    // Counters 2, 1, 0, 0, 0: Violet.
    EXPECT_EQ(auras.index(kRunD, { kRunA, kRunB, kRunC, kRunD }), 2);

    // No colour answers none and counts for nothing; nor does a value outside the palette.
    TeamAuras others;
    others.set(kRunA, TeamAuras::noColour);
    others.set(kRunB, 7);
    others.set(kRunC, 0);
    EXPECT_EQ(others.index(kRunA, { kRunA, kRunB, kRunC }), std::nullopt);
    EXPECT_EQ(others.index(kRunB, { kRunA, kRunB, kRunC }), std::nullopt);
    // Only C counts here, giving 1, 0, 0, 0, 0, so the pick is 1.
    EXPECT_EQ(others.index(kRunD, { kRunA, kRunB, kRunC }), 1);
    // Stores that pick of 1. A fresh pick with D alone in the list would be 0, which tells the two
    // apart below.
    turnTheAurasLoop();
    // Once stored, a run keeps its colour whoever comes and goes.
    EXPECT_EQ(others.index(kRunD, { kRunD }), 1);
}

TEST(TeamAurasTest, TwoRunsFirstSeenInOneDrawingShareThePickAndTheFirstStoreWins)
{
    TeamAuras auras;
    EXPECT_EQ(auras.index(kRunA, { kRunA, kRunB }), 0);
    // A's pick is still queued and not counted, so B gets 0 as well.
    EXPECT_EQ(auras.index(kRunB, { kRunA, kRunB }), 0);
    EXPECT_EQ(auras.index(kRunA, { kRunA, kRunB }), 0);
    auras.set(kRunA, 4);
    turnTheAurasLoop();
    // The queued stores find A chosen meanwhile and leave it.
    EXPECT_EQ(auras.chosen(), (QMap<QString, int> { { kRunA, 4 }, { kRunB, 0 } }));
}

TEST(TeamAurasTest, LoadingTakesAWholeMapOfWholeNumbersOrNothing)
{
    const struct
    {
        const char *name;
        JSONValue stored;
        QMap<QString, int> loaded;
    } cases[] = {
        { "map", JSONValue(JSONValue::Object { { kRunA, JSONValue(3) }, { kRunB, JSONValue(-1) } }),
            { { kRunA, 3 }, { kRunB, -1 } } },
        { "a text instead of a map", JSONValue(u"{\"trn-00000000000a\":3}"_s), {} },
        { "one value not a whole number",
            JSONValue(JSONValue::Object { { kRunA, JSONValue(3) }, { kRunB, JSONValue(1.5) } }), {} },
        { "one value a text", JSONValue(JSONValue::Object { { kRunA, JSONValue(3) }, { kRunB, JSONValue(u"2"_s) } }),
            {} },
        { "a list", JSONValue(JSONValue::Array { JSONValue(1) }), {} },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        auto defaults = std::make_shared<MemoryDefaultsStore>();
        defaults->plant(u"teamAuraColors"_s, each.stored);
        TeamAuras auras;
        // Chosen before the defaults are attached: remember() replaces the choices with what it
        // loads, so C is gone even where nothing loads.
        auras.set(kRunC, 2);
        auras.remember(defaults);
        EXPECT_EQ(auras.chosen(), each.loaded);
    }

    // A dropped entry is overwritten by the next choice.
    auto defaults = std::make_shared<MemoryDefaultsStore>();
    defaults->plant(u"teamAuraColors"_s, JSONValue(u"broken"_s));
    TeamAuras auras;
    auras.remember(defaults);
    auras.set(kRunA, 1);
    EXPECT_EQ(storedAurasValue(*defaults), JSONValue(JSONValue::Object { { kRunA, JSONValue(1) } }));
}

TEST(TeamAurasTest, WithoutDefaultsNothingIsWrittenAndAQueuedStoreOutlivesNoStore)
{
    auto defaults = std::make_shared<MemoryDefaultsStore>();
    {
        TeamAuras auras;
        // An empty list is allowed: nothing is counted and the first colour is picked.
        EXPECT_EQ(auras.index(kRunA, {}), 0);
        auras.set(kRunB, 3);
        EXPECT_FALSE(auras.remembers());
        // Gone before its queued store runs.
    }
    turnTheAurasLoop();
    EXPECT_EQ(defaults->changes(), 0);

    // The shared instance outlives a single test, so choices left by an earlier one are cleared
    // first.
    TeamAuras::resetForTests();
    TeamAuras &shared = TeamAuras::shared();
    EXPECT_EQ(&TeamAuras::shared(), &shared);
    EXPECT_TRUE(shared.chosen().isEmpty());
    EXPECT_FALSE(shared.remembers());
}
