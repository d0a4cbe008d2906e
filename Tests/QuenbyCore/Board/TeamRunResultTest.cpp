/*
 * Checks the two steps from a reply to a message: list picks the usable results out of the JSON,
 * and words turns results into one sentence, or into nothing when no agent failed. The results for
 * words are built by hand, so neither step's tests depend on the other.
 */
#include "Board/TeamRunResult.h"

#include "Support/JSONValue.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(TeamRunResultTest, ListKeepsTheWellFormedResultsInOrder)
{
    // An entry counts when "agent" is a string and "ok" a boolean; a text "false" is not enough.
    // The code is optional and is dropped without losing the entry when it is not a string, as
    // with 7. Of the twelve entries, five remain.
    const QList<TeamRunResult> results = TeamRunResult::list(json(R"({"results":[
        {"agent":"agt-000000000001","ok":true},
        {"agent":"agt-000000000002","ok":false,"code":"agent_busy"},
        {"agent":"agt-000000000003","ok":false,"code":7},
        {"agent":"agt-000000000004","ok":true,"code":null,"extra":1},
        {"agent":"agt-000000000005","ok":"false"},
        {"agent":5,"ok":false},
        {"ok":false},
        {"agent":"agt-000000000006"},
        "agt-000000000007",
        null,
        [{"agent":"agt-000000000008","ok":false}],
        {"agent":"agt-000000000001","ok":false,"code":"second_word"}
    ]})"));

    const QList<TeamRunResult> expected = {
        { u"agt-000000000001"_s, true, std::nullopt },
        { u"agt-000000000002"_s, false, u"agent_busy"_s },
        { u"agt-000000000003"_s, false, std::nullopt },
        { u"agt-000000000004"_s, true, std::nullopt },
        // The platform's list is taken as it stands, a second word about one agent included.
        { u"agt-000000000001"_s, false, u"second_word"_s },
    };
    EXPECT_EQ(results, expected);
}

TEST(TeamRunResultTest, ListWithoutAResultsArrayIsEmpty)
{
    // Neither a lone result object nor an array at the top level is accepted in place of the list.
    // Such a reply gives an empty list and no exception.
    const QByteArray replies[] = {
        R"({})",
        R"({"results":null})",
        R"({"results":{"agent":"agt-000000000001","ok":false}})",
        R"({"results":"agt-000000000001"})",
        R"([{"agent":"agt-000000000001","ok":false}])",
        R"("results")",
        R"(null)",
    };
    for (const QByteArray &reply : replies) {
        SCOPED_TRACE(reply.toStdString());
        EXPECT_TRUE(TeamRunResult::list(json(reply)).isEmpty());
    }
}

TEST(TeamRunResultTest, WordsCountAndNameTheAgentsThatFailed)
{
    const QString a = u"agt-00000000000a"_s;
    const QString b = u"agt-00000000000b"_s;
    const QString c = u"agt-00000000000c"_s;
    const QString d = u"agt-00000000000d"_s;
    const QString e = u"agt-00000000000e"_s;
    // The last name is blanks only, for the case where a name exists but would show nothing.
    const QHash<QString, QString> names
        = { { a, u"Lead"_s }, { b, u"Writer"_s }, { c, u"Reviewer"_s }, { d, u"Tester"_s }, { e, u"  "_s } };
    const TeamRunResult okA { a, true, std::nullopt };
    const TeamRunResult okB { b, true, std::nullopt };
    const TeamRunResult failA { a, false, u"agent_busy"_s };
    const TeamRunResult failB { b, false, std::nullopt };
    const TeamRunResult failC { c, false, u"agent_unreachable"_s };
    const TeamRunResult failD { d, false, u"no_table_knows_this"_s };

    struct Case
    {
        const char *label;
        QList<TeamRunResult> results;
        // A view does not own its text, so what it points to has to outlive the table; the rows
        // use the constants of TeamRunResult.
        QStringView done;
        std::optional<QString> sentence;
    };
    // The count is failures of all results, and names follow result order. In the third row
    // Reviewer and Writer fail among five, giving "2 of 5" and "Reviewer, Writer", although the
    // name table lists Writer first. A result with ok true is a success even when it has a code.
    // Two failures of one agent count twice and name it twice.
    const Case cases[] = {
        { "no results", {}, TeamRunResult::stopped, std::nullopt },
        { "all succeeded", { okA, okB, { c, true, u"already_stopped"_s } }, TeamRunResult::stopped, std::nullopt },
        { "some failed, in result order", { okA, failC, okB, failB, { e, true, std::nullopt } }, TeamRunResult::stopped,
            u"2 of 5 couldn’t be stopped: Reviewer, Writer. Try again in a moment."_s },
        { "all failed", { failA, failB, failC }, TeamRunResult::removed,
            u"3 of 3 couldn’t be removed: Lead, Writer, Reviewer. Try again in a moment."_s },
        { "unknown and missing codes read alike", { failD, { d, false, std::nullopt } }, TeamRunResult::started,
            u"2 of 2 couldn’t be started: Tester, Tester. Try again in a moment."_s },
        { "no name falls back to the id", { okA, { u"agt-0000000000ff"_s, false, std::nullopt } }, TeamRunResult::ended,
            u"1 of 2 couldn’t be ended: agt-0000000000ff. Try again in a moment."_s },
        { "a blank name falls back to the id", { { e, false, std::nullopt }, okB }, TeamRunResult::takenOff,
            u"1 of 2 couldn’t be taken off the board: agt-00000000000e. Try again in a moment."_s },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(TeamRunResult::words(row.results, row.done, names), row.sentence);
    }
}

// The overload with a flag chooses the verb: true gives "stopped" and false gives "ended". Apart
// from that, both sentences are the same.
TEST(TeamRunResultTest, StoppingPicksTheDoneWord)
{
    const QList<TeamRunResult> results
        = { { u"agt-000000000001"_s, false, u"agent_busy"_s }, { u"agt-000000000002"_s, true, std::nullopt } };
    const QHash<QString, QString> names = { { u"agt-000000000001"_s, u"Lead"_s } };

    EXPECT_EQ(
        TeamRunResult::words(results, true, names), u"1 of 2 couldn’t be stopped: Lead. Try again in a moment."_s);
    EXPECT_EQ(TeamRunResult::words(results, false, names), u"1 of 2 couldn’t be ended: Lead. Try again in a moment."_s);
    EXPECT_EQ(TeamRunResult::words(QList<TeamRunResult> {}, true, names), std::nullopt);
    // The apostrophe is the typographic one, never the typewriter one.
    EXPECT_TRUE(TeamRunResult::words(results, true, names)->contains(QChar(0x2019)));
}

} // namespace
