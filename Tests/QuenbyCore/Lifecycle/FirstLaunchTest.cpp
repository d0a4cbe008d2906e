/*
 * Checks how FirstLaunch reads, settles and writes the first-run record, using an in-memory store
 * that starts empty for each case. Values are planted in the store, read back through recorded and
 * status, and changed through resolve, markPresented or record. A recognised record decides the
 * status by itself; otherwise the prior-state keys decide, and then whether some unrecognised
 * value is there at all. The store's count of changes tells a read from a write, and planting does
 * not raise it.
 */
#include "Lifecycle/FirstLaunch.h"

#include "Support/JSONValue.h"
#include "Support/MemoryDefaultsStore.h"

#include <QList>
#include <QMap>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Spelled out here instead of taken from FirstLaunch::key, so a renamed key fails the comparison
// below rather than being followed silently.
const QString recordKey = u"LarkwellFirstRun"_s;
using Status = FirstLaunch::Status;

// Uses plant for each entry because the callers later expect store.changes() to count what
// FirstLaunch wrote and nothing from the setup.
void plantAll(MemoryDefaultsStore &store, const QMap<QString, JSONValue> &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store.plant(it.key(), it.value());
}

} // namespace

// The list is compared whole and in order, so adding, renaming or moving a prior-state key needs
// the same edit here.
TEST(FirstLaunchTest, KeyAndPriorStateKeys)
{
    EXPECT_EQ(FirstLaunch::key, recordKey);
    const QStringList expected { u"dictationEnabled"_s, u"shortcut"_s, u"activation"_s, u"autoPaste"_s,
        u"restoreClipboard"_s, u"showOverlay"_s, u"soundEffects"_s, u"microphoneUID"_s, u"instantStart"_s,
        u"dictationLanguage"_s, u"dictationVocabulary"_s, u"appearance"_s, u"terminal.fontSize"_s,
        u"terminal.scrollbackMB"_s, u"terminal.optionAsAlt"_s, u"terminal.cursorBlink"_s,
        u"terminal.defaultDirectory"_s, u"terminal.confirmCloseTab"_s, u"terminal.confirmCloseWorkspace"_s };
    QStringList keys;
    for (const QStringView key : FirstLaunch::priorStateKeys)
        keys.append(key.toString());
    EXPECT_EQ(keys, expected);
}

// Presence is what counts, not content: false, 0, an empty text and an empty array under a prior
// key each make hasPriorState true.
TEST(FirstLaunchTest, EveryPriorKeyOfAnyTypeCountsAndOthersDoNot)
{
    const QList<JSONValue> values { JSONValue(false), JSONValue(0), JSONValue(u""_s), JSONValue(JSONValue::Array {}) };
    for (const QStringView key : FirstLaunch::priorStateKeys) {
        for (const JSONValue &value : values) {
            SCOPED_TRACE(key.toString().toStdString() + " = " + value.toJSON().toStdString());
            // A new store for each pair, so a true result can come from the one planted key alone.
            MemoryDefaultsStore store;
            store.plant(key.toString(), value);
            EXPECT_TRUE(FirstLaunch::hasPriorState(store));
        }
    }
    // Near misses: two names that differ from a prior key in case, and the record itself. If the
    // record counted as prior state, a store holding nothing but an unrecognised record would
    // settle as existing instead of dismissed.
    MemoryDefaultsStore unrelated;
    unrelated.plant(u"terminal.fontsize"_s, JSONValue(13));
    unrelated.plant(u"Shortcut"_s, JSONValue(true));
    unrelated.plant(recordKey, JSONValue(u"accepted"_s));
    EXPECT_FALSE(FirstLaunch::hasPriorState(unrelated));
}

// What each stored state reads as, and what resolving it leaves under the key.
TEST(FirstLaunchTest, StatusAndResolveOverStoredStates)
{
    struct Row
    {
        const char *name;
        QMap<QString, JSONValue> stored;
        // Empty both when there is no record and when the stored value is not an exact outcome
        // name.
        std::optional<OnboardingOutcome> recorded;
        Status status;
        bool allowsShortcut;
        // The value under the key after resolve; none when the key stays empty.
        std::optional<JSONValue> afterResolve;
    };
    // The content of a prior key plays no part, so one text serves for shortcut and appearance
    // alike.
    const JSONValue anyValue(u"⌥Space"_s);
    // A recognised name wins over prior keys: declined beside a shortcut key stays declined.
    // Without one, a prior key gives existing, an unrecognised value alone gives dismissed, and an
    // empty store gives present. The name presented is recognised but still reads as present,
    // since it is not a settled answer.
    const QList<Row> rows {
        { "empty store", {}, std::nullopt, Status::present(), false, std::nullopt },
        { "only a prior key", { { u"shortcut"_s, anyValue } }, std::nullopt,
            Status::settled(OnboardingOutcome::existing), true, JSONValue(u"existing"_s) },
        { "capitalised name, no prior keys", { { recordKey, JSONValue(u"Accepted"_s) } }, std::nullopt,
            Status::settled(OnboardingOutcome::dismissed), false, JSONValue(u"dismissed"_s) },
        { "value of another type", { { recordKey, JSONValue(true) } }, std::nullopt,
            Status::settled(OnboardingOutcome::dismissed), false, JSONValue(u"dismissed"_s) },
        { "unknown text with prior keys", { { recordKey, JSONValue(u"later"_s) }, { u"appearance"_s, anyValue } },
            std::nullopt, Status::settled(OnboardingOutcome::existing), true, JSONValue(u"existing"_s) },
        { "presented with prior keys", { { recordKey, JSONValue(u"presented"_s) }, { u"shortcut"_s, anyValue } },
            OnboardingOutcome::presented, Status::present(), false, JSONValue(u"presented"_s) },
        { "declined with prior keys", { { recordKey, JSONValue(u"declined"_s) }, { u"shortcut"_s, anyValue } },
            OnboardingOutcome::declined, Status::settled(OnboardingOutcome::declined), false,
            JSONValue(u"declined"_s) },
        { "accepted", { { recordKey, JSONValue(u"accepted"_s) } }, OnboardingOutcome::accepted,
            Status::settled(OnboardingOutcome::accepted), true, JSONValue(u"accepted"_s) },
        { "existing", { { recordKey, JSONValue(u"existing"_s) } }, OnboardingOutcome::existing,
            Status::settled(OnboardingOutcome::existing), true, JSONValue(u"existing"_s) },
        { "dismissed", { { recordKey, JSONValue(u"dismissed"_s) } }, OnboardingOutcome::dismissed,
            Status::settled(OnboardingOutcome::dismissed), false, JSONValue(u"dismissed"_s) },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MemoryDefaultsStore store;
        plantAll(store, row.stored);
        EXPECT_EQ(FirstLaunch::recorded(store), row.recorded);
        const Status status = FirstLaunch::status(store);
        EXPECT_EQ(status, row.status);
        // A status is either present, with no outcome, or settled, with one; the two calls must
        // not disagree.
        EXPECT_EQ(status.isPresent(), !status.outcome().has_value());
        EXPECT_EQ(status.allowsDictationShortcut(), row.allowsShortcut);
        // Has to be checked before resolve, which may write.
        EXPECT_EQ(store.changes(), 0) << "status writes nothing";

        EXPECT_EQ(FirstLaunch::resolve(store), row.status);
        EXPECT_EQ(store.value(recordKey), row.afterResolve);
        // A record that already agreed is not written again.
        const bool agreed = row.stored.value(recordKey) == row.afterResolve.value_or(JSONValue());
        // The condition groups as (agreed or nothing expected) ? 0 : 1. "Accepted" must become
        // "dismissed", so one change is expected; "accepted" already matches, so none. A missing
        // record compares as a default JSONValue, which differs from "existing" in the row with
        // only a prior key and gives one change.
        EXPECT_EQ(store.changes(), agreed || !row.afterResolve ? 0 : 1);
        EXPECT_EQ(FirstLaunch::status(store), row.status) << "resolving keeps the status";
    }
}

// A recognised name is left alone, so an answer already settled as dismissed or accepted is not
// reopened. "Declined" with a capital is not recognised and is replaced, just like the number 3.
TEST(FirstLaunchTest, MarkPresentedOnlyOverAnUnrecognisedRecord)
{
    struct Row
    {
        const char *name;
        // No value means the key is not planted at all, which is not the same as planting an empty
        // value.
        std::optional<JSONValue> before;
        JSONValue after;
    };
    const QList<Row> rows {
        { "nothing", std::nullopt, JSONValue(u"presented"_s) },
        { "unknown text", JSONValue(u"Declined"_s), JSONValue(u"presented"_s) },
        { "a number", JSONValue(3), JSONValue(u"presented"_s) },
        { "dismissed", JSONValue(u"dismissed"_s), JSONValue(u"dismissed"_s) },
        { "accepted", JSONValue(u"accepted"_s), JSONValue(u"accepted"_s) },
        { "presented", JSONValue(u"presented"_s), JSONValue(u"presented"_s) },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MemoryDefaultsStore store;
        if (row.before)
            store.plant(recordKey, *row.before);
        FirstLaunch::markPresented(store);
        EXPECT_EQ(store.value(recordKey), row.after);
    }
}

// Status is present both before and after the mark, so recorded is what tells the two states
// apart: nullopt first, then presented.
TEST(FirstLaunchTest, EmptyStoreMarkedPresentedStaysPresentButIsRecorded)
{
    MemoryDefaultsStore store;
    EXPECT_EQ(FirstLaunch::status(store), Status::present());
    EXPECT_EQ(FirstLaunch::recorded(store), std::nullopt);
    FirstLaunch::markPresented(store);
    EXPECT_EQ(FirstLaunch::status(store), Status::present());
    EXPECT_EQ(FirstLaunch::recorded(store), OnboardingOutcome::presented);
}

// Unlike markPresented, record also overwrites a recognised name, so a stored declined can still
// become accepted.
TEST(FirstLaunchTest, RecordReplacesWhateverWasStored)
{
    for (const JSONValue &before : { JSONValue(u"presented"_s), JSONValue(u"declined"_s), JSONValue(false) }) {
        SCOPED_TRACE(before.toJSON().toStdString());
        MemoryDefaultsStore store;
        store.plant(recordKey, before);
        FirstLaunch::record(OnboardingOutcome::accepted, store);
        EXPECT_EQ(store.value(recordKey), JSONValue(u"accepted"_s));
        EXPECT_EQ(FirstLaunch::status(store), Status::settled(OnboardingOutcome::accepted));
    }
}
