/*
 * Checks CloudLayout, a tree whose leaves are panes of named tabs and whose inner nodes are splits
 * with a direction, a fraction and two sides. The tests cover pruning it to the open tabs, adding
 * new tabs, doing both to restore a stored layout, and the JSON form in both directions. Most
 * expectations compare whole trees, so they lean on the equality test: if equality ignored a
 * field, the others would miss changes to it. Failures in JSON are checked by the path they
 * report, which names the node at fault.
 */
#include "Pods/CloudLayout.h"

#include "Support/DecodingError.h"
#include "Support/EncodingError.h"
#include "Support/JsonRead.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

CloudLayout layoutFrom(const QByteArray &json)
{
    return CloudLayout::decode(JsonRead::object(json));
}

QByteArray jsonOf(const CloudLayout &layout)
{
    return QJsonDocument(layout.encode()).toJson(QJsonDocument::Compact);
}

// a b | (c | d), with b and d selected.
CloudLayout layoutSample()
{
    // The arguments are the horizontal flag, the first side's fraction value, then the first and
    // second sides. Flags and fractions differ between the two splits, so a result that mixes them
    // up does not compare equal.
    return CloudLayout::split(true, 0.25, CloudLayout::pane({ u"a"_s, u"b"_s }, u"b"_s),
        CloudLayout::split(false, 0.5, CloudLayout::pane({ u"c"_s }), CloudLayout::pane({ u"d"_s }, u"d"_s)));
}

TEST(CloudLayoutTest, NamesFollowTheTreeOrderWithRepeats)
{
    // The first side is read in full before the second, at each level.
    EXPECT_EQ(layoutSample().names(), (QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s }));
    EXPECT_EQ(CloudLayout::split(true, 0.5, CloudLayout::pane({ u"a"_s }), CloudLayout::pane({ u"a"_s })).names(),
        (QStringList { u"a"_s, u"a"_s }));
}

TEST(CloudLayoutTest, EqualityComparesStructure)
{
    // Each unequal pair below differs in one thing: the selection, the fraction, the direction, or
    // pane against split.
    EXPECT_EQ(layoutSample(), layoutSample());
    EXPECT_NE(CloudLayout::pane({ u"a"_s }), CloudLayout::pane({ u"a"_s }, u"a"_s));
    EXPECT_NE(CloudLayout::split(true, 0.5, CloudLayout::pane({}), CloudLayout::pane({})),
        CloudLayout::split(true, 0.6, CloudLayout::pane({}), CloudLayout::pane({})));
    EXPECT_NE(CloudLayout::split(true, 0.5, CloudLayout::pane({}), CloudLayout::pane({})),
        CloudLayout::split(false, 0.5, CloudLayout::pane({}), CloudLayout::pane({})));
    EXPECT_NE(CloudLayout::pane({}), CloudLayout::split(true, 0.5, CloudLayout::pane({}), CloudLayout::pane({})));
}

TEST(CloudLayoutTest, KeepingPrunesTabsPanesAndSplits)
{
    // A pane left without tabs disappears, and a split with one surviving side is replaced by that
    // side. With b and d open, the inner split shrinks to d's pane while the outer keeps its 0.25.
    // The result is empty when no tab is left, not a pane without tabs.
    const struct
    {
        const char *label;
        QSet<QString> open;
        std::optional<CloudLayout> result;
    } cases[] = {
        { "everything open", { u"a"_s, u"b"_s, u"c"_s, u"d"_s }, layoutSample() },
        { "a second side that loses all collapses to the first", { u"a"_s, u"b"_s },
            CloudLayout::pane({ u"a"_s, u"b"_s }, u"b"_s) },
        { "a first side that loses all leaves the second with its own split", { u"c"_s, u"d"_s },
            CloudLayout::split(false, 0.5, CloudLayout::pane({ u"c"_s }), CloudLayout::pane({ u"d"_s }, u"d"_s)) },
        { "a closed selected tab leaves no selection", { u"a"_s, u"c"_s, u"d"_s },
            CloudLayout::split(true, 0.25, CloudLayout::pane({ u"a"_s }),
                CloudLayout::split(false, 0.5, CloudLayout::pane({ u"c"_s }), CloudLayout::pane({ u"d"_s }, u"d"_s))) },
        { "an inner split collapses, the outer stays", { u"b"_s, u"d"_s },
            CloudLayout::split(
                true, 0.25, CloudLayout::pane({ u"b"_s }, u"b"_s), CloudLayout::pane({ u"d"_s }, u"d"_s)) },
        { "nothing open", {}, std::nullopt },
        { "only unknown names open", { u"z"_s }, std::nullopt },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.label);
        EXPECT_EQ(layoutSample().keeping(each.open), each.result);
    }
    // Both copies of a repeated open tab survive, and the selection goes because x is gone.
    EXPECT_EQ(CloudLayout::pane({ u"a"_s, u"x"_s, u"a"_s }, u"x"_s).keeping({ u"a"_s }),
        CloudLayout::pane({ u"a"_s, u"a"_s }));
}

TEST(CloudLayoutTest, AddingGoesToTheDeepestFirstPane)
{
    // The name c is skipped although it sits on the other side, since the whole tree is searched,
    // not just the receiving pane. The repeated e is added twice: names are checked against the
    // layout as it was, not against each other. The selection stays on b.
    EXPECT_EQ(layoutSample().adding({ u"c"_s, u"e"_s, u"f"_s, u"e"_s }),
        CloudLayout::split(true, 0.25, CloudLayout::pane({ u"a"_s, u"b"_s, u"e"_s, u"f"_s, u"e"_s }, u"b"_s),
            CloudLayout::split(false, 0.5, CloudLayout::pane({ u"c"_s }), CloudLayout::pane({ u"d"_s }, u"d"_s))));

    const CloudLayout nested = CloudLayout::split(false, 0.3,
        CloudLayout::split(true, 0.6, CloudLayout::pane({ u"a"_s }, u"a"_s), CloudLayout::pane({ u"b"_s })),
        CloudLayout::pane({ u"c"_s }));
    // The first side is itself a split here, so the new tab goes down two levels to reach a's
    // pane.
    EXPECT_EQ(nested.adding({ u"n"_s }),
        CloudLayout::split(false, 0.3,
            CloudLayout::split(true, 0.6, CloudLayout::pane({ u"a"_s, u"n"_s }, u"a"_s), CloudLayout::pane({ u"b"_s })),
            CloudLayout::pane({ u"c"_s })));
    EXPECT_EQ(nested.adding({ u"a"_s, u"c"_s }), nested);
}

TEST(CloudLayoutTest, RestoredFitsTheStoredLayoutToTheOpenTabs)
{
    // The last row combines both steps: pruning to b and d leaves two panes at 0.25, then "new"
    // joins b's pane as the deepest first one. When no stored tab is open, the result is a single
    // pane in the order given, with nothing selected.
    const struct
    {
        const char *label;
        QStringList open;
        std::optional<CloudLayout> result;
    } cases[] = {
        { "nothing open", {}, std::nullopt },
        { "none of the open tabs known", { u"y"_s, u"x"_s }, CloudLayout::pane({ u"y"_s, u"x"_s }) },
        { "gone tabs pruned, new ones first", { u"d"_s, u"new"_s, u"b"_s },
            CloudLayout::split(
                true, 0.25, CloudLayout::pane({ u"b"_s, u"new"_s }, u"b"_s), CloudLayout::pane({ u"d"_s }, u"d"_s)) },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.label);
        EXPECT_EQ(CloudLayout::restored(layoutSample(), each.open), each.result);
    }
}

TEST(CloudLayoutTest, JsonRoundTripLeavesOutAnAbsentSelection)
{
    EXPECT_EQ(jsonOf(CloudLayout::pane({ u"a"_s })), R"({"pane":{"tabs":["a"]}})");
    EXPECT_EQ(layoutFrom(jsonOf(layoutSample())), layoutSample());
    // A pane without tabs is valid when read, even though pruning does not leave one behind.
    EXPECT_EQ(layoutFrom(R"({"pane":{"tabs":[]}})"), CloudLayout::pane({}));
    // A null selection reads the same as a missing one, and an unrelated key beside "pane" is
    // ignored.
    EXPECT_EQ(layoutFrom(R"({"pane":{"tabs":["a"],"selected":null}})"), CloudLayout::pane({ u"a"_s }));
    EXPECT_EQ(layoutFrom(R"({"other":1,"pane":{"tabs":["a"],"selected":"a"}})"), CloudLayout::pane({ u"a"_s }, u"a"_s));
    // The order of keys does not matter, and the fraction is not limited to the range 0 to 1: 2 is
    // read as it stands.
    EXPECT_EQ(layoutFrom(R"({"split":{"second":{"pane":{"tabs":["b"]}},"fraction":2,"horizontal":false,)"
                         R"("first":{"pane":{"tabs":["a"]}}}})"),
        CloudLayout::split(false, 2, CloudLayout::pane({ u"a"_s }), CloudLayout::pane({ u"b"_s })));
}

TEST(CloudLayoutTest, DecodingFailsOnWrongShapes)
{
    // Exactly one of "pane" and "split" must be present, so having neither or both fails at that
    // node, with an empty path for the root. Values are not converted: the number 1 is refused for
    // a flag. Array positions appear in the path, as in pane.tabs[0].
    const struct
    {
        QByteArray json;
        QString path;
        std::optional<QString> reason;
    } cases[] = {
        { "{}", QString(), u"Invalid number of keys found, expected one."_s },
        { R"({"pane":{"tabs":[]},"split":{}})", QString(), u"Invalid number of keys found, expected one."_s },
        { R"({"split":{"horizontal":true,"fraction":0.5,"first":{"pane":{"tabs":[]}},"second":{}}})", u"split.second"_s,
            u"Invalid number of keys found, expected one."_s },
        { R"({"pane":{}})", u"pane.tabs"_s, std::nullopt },
        { R"({"pane":{"tabs":[1]}})", u"pane.tabs[0]"_s, std::nullopt },
        { R"({"pane":{"tabs":[],"selected":3}})", u"pane.selected"_s, std::nullopt },
        { R"({"pane":[]})", u"pane"_s, std::nullopt },
        { R"({"split":{"horizontal":1,"fraction":0.5,"first":{"pane":{"tabs":[]}},"second":{"pane":{"tabs":[]}}}})",
            u"split.horizontal"_s, std::nullopt },
        { R"({"split":{"horizontal":true,"first":{"pane":{"tabs":[]}},"second":{"pane":{"tabs":[]}}}})",
            u"split.fraction"_s, std::nullopt },
        { R"({"split":{"horizontal":true,"fraction":0.5,"second":{"pane":{"tabs":[]}}}})", u"split.first"_s,
            std::nullopt },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.json.constData());
        // EXPECT_THROW would not give access to the error, whose path and reason are compared
        // here. If decoding succeeds, the failure is recorded and the remaining rows still run.
        try {
            (void)layoutFrom(each.json);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.path(), each.path);
            // Rows without a reason check the path alone, leaving the wording of those errors free
            // to change.
            if (each.reason) {
                EXPECT_EQ(error.reason(), *each.reason);
            }
        }
    }
}

TEST(CloudLayoutTest, AFractionJsonCannotHoldIsRefusedNotWrittenAsNull)
{
    // The bad number sits in the inner split to show that the reported path runs from the root
    // through each side.
    const CloudLayout layout = CloudLayout::split(true, 0.5, CloudLayout::pane({ u"a"_s }),
        CloudLayout::split(
            false, std::numeric_limits<double>::quiet_NaN(), CloudLayout::pane({}), CloudLayout::pane({})));
    try {
        (void)layout.encode();
        ADD_FAILURE() << "encoded";
    } catch (const EncodingError &error) {
        EXPECT_EQ(error.path(), u"split.second.split.fraction"_s);
    }
    // Infinity has no JSON form either, and is refused at the root as well as deeper down.
    EXPECT_THROW((void)CloudLayout::split(
                     false, std::numeric_limits<double>::infinity(), CloudLayout::pane({}), CloudLayout::pane({}))
                     .encode(),
        EncodingError);
}

} // namespace
