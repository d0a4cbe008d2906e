#include "Shell/Agents/AgentsShownRows.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

AgentsTableRow shownRowsRow(const QString &id, const QString &last)
{
    AgentsTableRow row;
    row.id = id;
    row.name = id;
    row.last = last;
    row.placeText = u"Cloud"_s;
    return row;
}

// The widest value of each column, read from the rows themselves.
std::array<int, AgentsShownRows::columns> shownRowsWidest(const QList<AgentsTableRow> &rows)
{
    std::array<int, AgentsShownRows::columns> widest {};
    for (const AgentsTableRow &row : rows) {
        for (int column = 0; column < AgentsShownRows::columns; ++column)
            widest[column] = std::max(widest[column], AgentsCells::valueWidth(row, column, false, {}));
    }
    return widest;
}

} // namespace

// The widest values follow every way a row comes, changes and goes: a row taken again
// narrower gives up its width, one forgotten takes it away, and a table taken whole forgets
// the rows it no longer lists.
TEST(AgentsShownRowsTest, TheWidestValuesFollowRowsThatChangeComeAndGo)
{
    AgentsShownRows shown;
    const QList<AgentsTableRow> first { shownRowsRow(u"a"_s, u"just now"_s),
        shownRowsRow(u"b"_s, u"a very long while ago indeed"_s), shownRowsRow(u"c"_s, u"5m"_s) };
    const QList<AgentsCells::RecordFacts> facts(3);
    EXPECT_EQ(shown.take(first, facts, false), (QSet<QString> { u"a"_s, u"b"_s, u"c"_s }));
    EXPECT_EQ(shown.widest(), shownRowsWidest(first));
    EXPECT_GT(shown.widest()[4], shownRowsWidest({ first.at(0), first.at(2) })[4]);

    // The widest row taken again narrower: the next widest stands.
    QList<AgentsTableRow> now = first;
    now[1] = shownRowsRow(u"b"_s, u"1h"_s);
    EXPECT_TRUE(shown.retake(now.at(1), {}, false));
    EXPECT_EQ(shown.widest(), shownRowsWidest(now));
    // Taken again as it was: nothing changed.
    EXPECT_FALSE(shown.retake(now.at(1), {}, false));

    // The widest gone: forgotten, or left out of a whole table.
    shown.forget(u"a"_s);
    EXPECT_EQ(shown.widest(), shownRowsWidest({ now.at(1), now.at(2) }));
    EXPECT_EQ(shown.take(first, facts, false), (QSet<QString> { u"a"_s, u"b"_s }));
    EXPECT_EQ(shown.take({ first.at(2) }, { {} }, false), (QSet<QString> { u"a"_s, u"b"_s }));
    EXPECT_EQ(shown.widest(), shownRowsWidest({ first.at(2) }));

    // Emptied, and on the other tab, nothing is kept.
    shown.clear();
    EXPECT_EQ(shown.widest(), (std::array<int, AgentsShownRows::columns> {}));
    shown.take(first, facts, false);
    EXPECT_EQ(shown.take({}, {}, true), QSet<QString> {});
    EXPECT_EQ(shown.widest(), (std::array<int, AgentsShownRows::columns> {}));
}

// A table taken again after the other one, or after a clear, is a new table: every row is
// answered, and the widths are those of the rows as they are now, a row changed meanwhile
// included (narrower or wider than it was).
TEST(AgentsShownRowsTest, ATableTakenAgainAnswersEveryRowAtItsWidthNow)
{
    AgentsShownRows shown;
    const QList<AgentsTableRow> first { shownRowsRow(u"a"_s, u"a very long while ago indeed"_s),
        shownRowsRow(u"b"_s, u"5m"_s), shownRowsRow(u"c"_s, u"1h"_s) };
    const QList<AgentsCells::RecordFacts> facts(3);
    shown.take(first, facts, false);
    const QList<AgentsTableRow> ended { shownRowsRow(u"d"_s, u"2d"_s) };
    EXPECT_EQ(shown.take(ended, { {} }, true), (QSet<QString> { u"d"_s }));

    QList<AgentsTableRow> back = first;
    back[0] = shownRowsRow(u"a"_s, u"just now"_s);
    back[1] = shownRowsRow(u"b"_s, u"longer than ever before, and then some"_s);
    EXPECT_EQ(shown.take(back, facts, false), (QSet<QString> { u"a"_s, u"b"_s, u"c"_s }));
    EXPECT_EQ(shown.widest(), shownRowsWidest(back));
    EXPECT_EQ(shown.take(back, facts, false), QSet<QString> {});

    shown.clear();
    EXPECT_EQ(shown.take(first, facts, false), (QSet<QString> { u"a"_s, u"b"_s, u"c"_s }));
    EXPECT_EQ(shown.widest(), shownRowsWidest(first));
}

// A search that hides rows and the keystroke that shows them again: the rows come back
// answered, at the widths they have now, whether they changed while hidden or not.
TEST(AgentsShownRowsTest, RowsHiddenAndShownAgainComeBackAtTheirWidthsNow)
{
    AgentsShownRows shown;
    const QList<AgentsTableRow> all { shownRowsRow(u"a"_s, u"5m"_s),
        shownRowsRow(u"b"_s, u"a very long while ago indeed"_s), shownRowsRow(u"c"_s, u"1h"_s) };
    const QList<AgentsCells::RecordFacts> facts(3);
    shown.take(all, facts, false);
    EXPECT_EQ(shown.take({ all.at(0) }, { {} }, false), (QSet<QString> { u"b"_s, u"c"_s }));
    EXPECT_EQ(shown.widest(), shownRowsWidest({ all.at(0) }));

    // Shown again as they were.
    EXPECT_EQ(shown.take(all, facts, false), (QSet<QString> { u"b"_s, u"c"_s }));
    EXPECT_EQ(shown.widest(), shownRowsWidest(all));

    // Hidden again, and changed while hidden: the wide one narrower, another wider.
    shown.take({ all.at(0) }, { {} }, false);
    QList<AgentsTableRow> changed = all;
    changed[1] = shownRowsRow(u"b"_s, u"1m"_s);
    changed[2] = shownRowsRow(u"c"_s, u"longer than it was before"_s);
    EXPECT_EQ(shown.take(changed, facts, false), (QSet<QString> { u"b"_s, u"c"_s }));
    EXPECT_EQ(shown.widest(), shownRowsWidest(changed));
    EXPECT_LT(shown.widest()[4], shownRowsWidest(all)[4]);
}
