/*
 * Runs the board hit checks once, reads back the report they write, and holds it against the names
 * and notes expected here. The names are compared as a whole list before the values are looked at,
 * so a check that was dropped or added fails as surely as one that came out false. A second test
 * feeds widget descriptions straight to the rule that decides whether a view covers the board.
 */
#include "Shell/Teams/Renders/BoardHitsCheck.h"

#include "Quenby/Shell/Board/BoardChecksFixture.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using BoardHitsCheckTest = BoardChecksFixture;

// Four scenes with three checks make 12, the two scenes with line checks add four apiece for 8,
// and the team's own 5 bring the list to 25.
QStringList boardHitsNames()
{
    QStringList names;
    const QStringList every { u": the hidden Esc button takes no room"_s, u": a drag on the empty board pans it"_s,
        u": a drag on a card's header moves it"_s };
    const QStringList lines { u": a click on a line selects it"_s,
        u": a click on the empty board closes the line's popover"_s, u": Esc closes the line's popover"_s,
        u": Esc in a reply box closes the line's popover"_s };
    for (const QString &scene : { u"plain"_s, u"lines"_s, u"team"_s, u"team-no-lines"_s }) {
        for (const QString &suffix : every)
            names.append(scene + suffix);
        if (scene == u"lines" || scene == u"team") {
            for (const QString &suffix : lines)
                names.append(scene + suffix);
        }
    }
    names += { u"team: dragging its pill moves every member"_s,
        u"team: a click on its pill chooses it for the message box"_s,
        u"team: a click on the empty board lets the team go"_s,
        u"team: a drag on one of several selected cards moves them all"_s,
        u"team: nothing a team brings covers the board"_s };
    // The comparison with the report's keys goes by position, so this list has to be in sorted
    // order too.
    names.sort();
    return names;
}

TEST_F(BoardHitsCheckTest, ClicksDragsAndEscReachTheirTargetsInEveryScene)
{
    EXPECT_TRUE(BoardHitsCheck::run(reportPath()));
    const JSONValue::Object written = report();
    EXPECT_EQ(written.value(u"ok"_s).boolean(), std::optional<bool>(true));
    const JSONValue::Object named = checks();
    EXPECT_EQ(QStringList(named.keys()), boardHitsNames());
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it.value().boolean(), std::optional<bool>(true));
    }
    const JSONValue::Object notes = written.value(u"notes"_s).object().value_or(JSONValue::Object {});
    // The plain board's pan from the first empty point moved the view by what was dragged.
    bool panned = false;
    // The key carries the point the pan started from, which may change with the layout, so it is
    // matched by its beginning alone.
    for (auto it = notes.cbegin(); it != notes.cend(); ++it)
        panned = panned || (it.key().startsWith(u"plain: pan from "_s) && it.value().string() == u"moved 120,80"_s);
    EXPECT_TRUE(panned);
    // Four members dragged by the pill moved alike.
    const QStringList moved = notes.value(u"team: pill drag moved"_s).string().value_or(QString()).split(u' ');
    // A missing note becomes an empty string, which splits into one empty entry, so it fails here
    // instead of passing as four equal moves.
    EXPECT_EQ(moved.size(), 4);
    EXPECT_EQ(moved.count(moved.value(0)), 4);
}

TEST(BoardHitsCheckCoversTest, AViewCoversTheBoardOnlyAboveItsArea)
{
    // The limit is passed between 200x120, which is 24,000, and 200x121, which is 24,200. Spare
    // spaces round the size are accepted, while a size without exactly two numbers covers nothing.
    const struct
    {
        const char16_t *description;
        bool covers;
    } cases[] = {
        { u"quenby::TeamPill 200x120", false },
        { u"quenby::TeamPill 200x121", true },
        { u"QWidget 1440x900", true },
        { u"QWidget  300x300 ", true },
        { u"QWidget 300", false },
        { u"QWidget axb", false },
        { u"QWidget 300x300x2", false },
        { u"", false },
    };
    for (const auto &c : cases) {
        const QString description = QString::fromUtf16(c.description);
        SCOPED_TRACE(description.toStdString());
        EXPECT_EQ(BoardHitsCheck::covers(description), c.covers);
    }
}

} // namespace
} // namespace quenby::test
