/*
 * Checks the search that mixes commands, agents, boards and profiles in one list of rows.
 * ShellSearch::results trims and folds the query, ranks the matches within each kind and returns
 * the kinds in that fixed order, with at most eight rows for each kind of record. Commands match
 * at a title or word start, while records also match inside a word. Ended agents are left out, and
 * a blank query lists everything up to those limits. ShellSearch::move then steps a selection
 * through the rows and wraps at both ends.
 */
#include "Presentation/ShellSearch.h"

#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformProfileSummary.h"
#include "Presentation/ShellCommand.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using SearchKind = ShellSearch::Result::Kind;

// Running by default, so that an agent is searchable unless a test ends it on purpose.
PlatformAgent searchAgent(
    const QString &id, const QString &name, PlatformAgentState state = PlatformAgentState::running)
{
    return PlatformAgent { .id = id, .name = name, .state = state };
}

// Keeps the order given, so a test states the expected ranking just by listing commands.
QList<ShellSearch::Result> searchCommands(const QList<ShellCommand> &commands)
{
    QList<ShellSearch::Result> rows;
    for (const ShellCommand &command : commands)
        rows.append({ SearchKind::command, command.raw(), command.title() });
    return rows;
}

} // namespace

TEST(ShellSearchTest, FieldWordsAndHeadings)
{
    EXPECT_EQ(ShellSearch::field, u"Search or run a command");
    EXPECT_EQ(ShellSearch::fieldShortcut, u"Ctrl+K");
    EXPECT_EQ(ShellSearch::noMatches, u"Nothing matches");
    EXPECT_EQ(ShellSearch::heading(SearchKind::command), u"Commands"_s);
    EXPECT_EQ(ShellSearch::heading(SearchKind::agent), u"Agents"_s);
    EXPECT_EQ(ShellSearch::heading(SearchKind::board), u"Boards"_s);
    EXPECT_EQ(ShellSearch::heading(SearchKind::profile), u"Profiles"_s);
}

TEST(ShellSearchTest, CommandsMatchAtTheStartOrAtAWordStartOnly)
{
    struct Case
    {
        QString query;
        QList<ShellCommand> commands;
    };
    // Blanks and line breaks around the query are dropped, and case does not matter. Commands of
    // equal rank stay in palette order: "cred" starts a later word in both "Add credential" and
    // "Go to Credentials", so the first of them in the palette leads. "oard" finds nothing,
    // because it sits inside "board" and commands do not match there.
    const QList<Case> cases {
        { u"  new \n"_s,
            { ShellCommand::newAgent, ShellCommand::newProfile, ShellCommand::newTeam, ShellCommand::newBoard } },
        { u"cred"_s, { ShellCommand::addCredential, ShellCommand::credentials } },
        { u"settings"_s, { ShellCommand::settings } },
        // Word starts rank after title starts: "Go to Skills" has it at a word start only.
        { u"s"_s, { ShellCommand::settings, ShellCommand::toggleSidebar, ShellCommand::skills } },
        { u"GO TO P"_s, { ShellCommand::profiles } },
        { u"oard"_s, {} },
        { u"hide"_s, { ShellCommand::toggleSidebar } },
        { u"zzz"_s, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(ShellSearch::results(c.query, {}, {}, {}), searchCommands(c.commands));
    }
}

TEST(ShellSearchTest, RecordsRankByStartWordStartAndInside)
{
    // For the query "ag" these give each rank in turn: a3 begins with it, a2 has it after a
    // hyphen, a4 holds it inside a word, and a1 and a5 lack it. The list order is not the ranked
    // order, so an unsorted result would fail.
    const QList<PlatformAgent> agents {
        searchAgent(u"a1"_s, u"Dashboard"_s),
        searchAgent(u"a2"_s, u"build-ag"_s),
        searchAgent(u"a3"_s, u"ag tester"_s),
        searchAgent(u"a4"_s, u"bag"_s),
        searchAgent(u"a5"_s, u"nothing"_s),
    };
    const QList<PlatformBoard> boards { PlatformBoard(u"b1"_s, u"eval"_s), PlatformBoard(u"b2"_s, u"Review"_s) };
    const QList<PlatformProfileSummary> profiles { { .id = u"p1"_s, .name = u"Caf\u00E9 bot"_s },
        { .id = u"p2"_s, .name = u"frontend"_s } };
    struct Case
    {
        QString query;
        QList<ShellSearch::Result> rows;
    };
    // Ranking works inside one kind and never across kinds. For the accented query, which folds to
    // "e", the agent "ag tester" comes before the board "eval", although the agent only holds the
    // letter inside a word and the board begins with it. "oard" finds "Dashboard" here, unlike in
    // a command title.
    const QList<Case> cases {
        { u"oard"_s, { { SearchKind::agent, u"a1"_s, u"Dashboard"_s } } },
        // At the start first, then after the hyphen, then inside a word.
        { u"ag"_s,
            { { SearchKind::agent, u"a3"_s, u"ag tester"_s }, { SearchKind::agent, u"a2"_s, u"build-ag"_s },
                { SearchKind::agent, u"a4"_s, u"bag"_s } } },
        { u"\u00C9"_s,
            { { SearchKind::agent, u"a3"_s, u"ag tester"_s }, { SearchKind::board, u"b1"_s, u"eval"_s },
                { SearchKind::board, u"b2"_s, u"Review"_s }, { SearchKind::profile, u"p1"_s, u"Caf\u00E9 bot"_s },
                { SearchKind::profile, u"p2"_s, u"frontend"_s } } },
        // The title comes back as it stands, accent and all.
        { u"CAFE"_s, { { SearchKind::profile, u"p1"_s, u"Caf\u00E9 bot"_s } } },
        { u"bot"_s, { { SearchKind::profile, u"p1"_s, u"Caf\u00E9 bot"_s } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        QList<ShellSearch::Result> records;
        for (const ShellSearch::Result &row : ShellSearch::results(c.query, agents, boards, profiles)) {
            // Some queries match commands as well: "ag" starts a word in "New agent" and "Go to
            // Agents". Those rows are dropped so that the table needs to list records only.
            if (row.kind != SearchKind::command)
                records.append(row);
        }
        EXPECT_EQ(records, c.rows);
    }
}

TEST(ShellSearchTest, FoldingIgnoresCaseAndAccentsButKeepsLettersWhole)
{
    // The titles hold a sharp s, Hangul syllables, an fi ligature and an umlaut, each of which a
    // plain lower-casing would leave unmatched by its simple spelling.
    const QList<PlatformBoard> boards {
        PlatformBoard(u"b1"_s, u"Stra\u00DFe team"_s),
        PlatformBoard(u"b2"_s, u"\uD55C\uAD6D ops"_s),
        PlatformBoard(u"b3"_s, u"\uFB01nance"_s),
        PlatformBoard(u"b4"_s, u"\u00C4rger"_s),
    };
    struct Case
    {
        QString query;
        QStringList ids;
    };
    // The sharp s folds to "ss", so both spellings find b1, and the ligature opens up into "f" and
    // "i", so "fin" finds b3. The two Hangul queries differ in a final consonant: decomposed, the
    // second is a prefix of the first, which is why matching has to respect whole syllables.
    const QList<Case> cases {
        { u"STRASSE"_s, { u"b1"_s } },
        { u"stra\u00DFe"_s, { u"b1"_s } },
        { u"fin"_s, { u"b3"_s } },
        { u"arg"_s, { u"b4"_s } },
        { u"\uD55C"_s, { u"b2"_s } },
        // One syllable does not match the first half of another.
        { u"\uD558"_s, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        QStringList ids;
        // Rows of every kind are collected here, so the queries must be ones that no command title
        // matches.
        for (const ShellSearch::Result &row : ShellSearch::results(c.query, {}, boards, {}))
            ids.append(row.id);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(ShellSearchTest, OverlappingOccurrenceCanStandAtAWordStart)
{
    // In "xa-a-a" the query "a-a" first sits inside a word at 1; the occurrence at 3, which
    // overlaps it, follows a hyphen and so starts a word.
    const QList<ShellSearch::Result> rows = ShellSearch::results(
        u"a-a"_s, { searchAgent(u"a0"_s, u"xa-a"_s), searchAgent(u"a1"_s, u"xa-a-a"_s) }, {}, {});
    // Since a0 is given first, a search that stopped at the first occurrence would rank both the
    // same and leave a0 on top.
    EXPECT_EQ(rows,
        (QList<ShellSearch::Result> {
            { SearchKind::agent, u"a1"_s, u"xa-a-a"_s }, { SearchKind::agent, u"a0"_s, u"xa-a"_s } }));
}

TEST(ShellSearchTest, AtMostEightOfEachAndNoEndedAgents)
{
    // The ended agent comes first and its title is the query itself, so it would head the rows if
    // it were not left out.
    QList<PlatformAgent> agents { searchAgent(u"gone"_s, u"fix"_s, PlatformAgentState::terminated) };
    QList<PlatformBoard> boards;
    QList<PlatformProfileSummary> profiles;
    QList<ShellSearch::Result> expected;
    // Nine of each kind, one more than the limit. All the titles begin with "fix", so they rank
    // alike, keep their list order, and the ninth drops out.
    for (int i = 1; i <= 9; ++i) {
        const QString n = QString::number(i);
        agents.append(searchAgent(u"a"_s + n, u"fix "_s + n));
        boards.append(PlatformBoard(u"b"_s + n, u"fix board "_s + n));
        profiles.append({ .id = u"p"_s + n, .name = u"fix profile "_s + n });
    }
    // Agents, boards, profiles is the order in which the kinds have to follow one another.
    for (const SearchKind kind : { SearchKind::agent, SearchKind::board, SearchKind::profile }) {
        for (int i = 1; i <= 8; ++i) {
            const QString n = QString::number(i);
            if (kind == SearchKind::agent)
                expected.append({ kind, u"a"_s + n, u"fix "_s + n });
            else if (kind == SearchKind::board)
                expected.append({ kind, u"b"_s + n, u"fix board "_s + n });
            else
                expected.append({ kind, u"p"_s + n, u"fix profile "_s + n });
        }
    }
    EXPECT_EQ(ShellSearch::results(u"fix"_s, agents, boards, profiles), expected);

    // The eight are the best ranked, not the first eight given: a title that begins with the
    // query comes in ahead of earlier ones that only hold it.
    QList<PlatformAgent> holding;
    QList<ShellSearch::Result> best { { SearchKind::agent, u"late"_s, u"fix late"_s } };
    for (int i = 1; i <= 8; ++i) {
        const QString n = QString::number(i);
        holding.append(searchAgent(u"h"_s + n, u"prefix "_s + n));
        // With "fix late" in first place only seven of the eight "prefix" titles fit, so h8 is
        // cut.
        if (i <= 7)
            best.append({ SearchKind::agent, u"h"_s + n, u"prefix "_s + n });
    }
    holding.append(searchAgent(u"late"_s, u"fix late"_s));
    EXPECT_EQ(ShellSearch::results(u"fix"_s, holding, {}, {}), best);

    // Ended agents are passed over before the eight are counted: the ninth live one makes up
    // the number.
    QList<PlatformAgent> mixed;
    QList<ShellSearch::Result> live;
    for (int i = 1; i <= 10; ++i) {
        const QString n = QString::number(i);
        // Ending 2 and 5 leaves eight of the ten: 1, 3, 4 and 6 to 10. Cutting to eight before
        // dropping the ended ones would leave six.
        const bool ended = i == 2 || i == 5;
        mixed.append(searchAgent(
            u"m"_s + n, u"fix "_s + n, ended ? PlatformAgentState::terminated : PlatformAgentState::running));
        if (!ended)
            live.append({ SearchKind::agent, u"m"_s + n, u"fix "_s + n });
    }
    EXPECT_EQ(ShellSearch::results(u"fix"_s, mixed, {}, {}), live);
    // The null query lists the fourteen commands first, so the agents begin at index 14. The
    // number has to follow the size of the palette.
    EXPECT_EQ(ShellSearch::results(QString(), mixed, {}, {}).mid(14), live);

    // A blank query lists every command in palette order, then the first eight of each.
    const QList<ShellCommand> all(ShellCommand::allCases.begin(), ShellCommand::allCases.end());
    // The expected records are those of the "fix" search, so the ended agent stays out of a blank
    // query as well.
    EXPECT_EQ(ShellSearch::results(u" \t"_s, agents, boards, profiles), searchCommands(all) + expected);
}

TEST(ShellSearchTest, ArrowKeysWrapAroundTheRows)
{
    struct Case
    {
        int selection;
        int delta;
        int count;
        std::optional<int> row;
    };
    // A selection outside the rows is first brought to the nearest row: -3 of 5 becomes 0 and one
    // step gives 1, where plain wrapping of -2 would give 3. A count of zero or less has no row to
    // select. The smallest int leaves -3 when divided by 5, which wraps to row 2, so the step must
    // be reduced without overflowing.
    const QList<Case> cases {
        { 0, -1, 5, 4 },
        { 4, +1, 5, 0 },
        { 9, +1, 5, 0 },
        { -3, +1, 5, 1 },
        { 2, +1, 5, 3 },
        { 0, -1, 1, 0 },
        { 3, +1, 0, std::nullopt },
        { 0, -1, -2, std::nullopt },
        { 0, std::numeric_limits<int>::min(), 5, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.selection << " by " << c.delta << " of " << c.count);
        EXPECT_EQ(ShellSearch::move(c.selection, c.delta, c.count), c.row);
    }
}
