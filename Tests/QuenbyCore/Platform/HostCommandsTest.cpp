/*
 * Turns access records and an optional map of agent names into rows through HostCommands::rows,
 * then compares whole rows, names and order. The records come from access(), and idsOf() reduces a
 * result to its ids where only order matters. The last test covers the other direction, where a
 * button's text is read back as an Action.
 */
#include "Platform/HostCommands.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using HostCommands::Action;
using CommandRow = HostCommands::Row;
using HostCommands::Tone;

// The state is built from free text, so a test can pass words outside the known set. A null state
// leaves the record's own state empty, which is a different input from an unknown word.
HostAccess access(const QString &agent, std::optional<QString> state)
{
    return HostAccess { agent, state ? std::optional(HostAccess::State(*state)) : std::nullopt, std::nullopt };
}

QStringList idsOf(const QList<CommandRow> &rows)
{
    QStringList ids;
    for (const CommandRow &row : rows)
        ids.append(row.id);
    return ids;
}

TEST(HostCommandsTest, OnlyAnAllowedStateRunsCommands)
{
    // Capitalised "Allowed" is in this list because the match is exact. A missing state, an
    // unknown word and a request still "asked" all give the same off row, with allow as its one
    // action.
    const QList<std::optional<QString>> off { std::nullopt, u"denied"_s, u"asked"_s, u"paused"_s, u"Allowed"_s };
    for (const std::optional<QString> &state : off) {
        SCOPED_TRACE(state.value_or(u"(none)"_s).toStdString());
        const QList<CommandRow> rows = HostCommands::rows({ access(u"agt-1"_s, state) }, std::nullopt);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first(), (CommandRow { u"agt-1"_s, u"agt-1"_s, true, u"Turned off"_s, Tone::off, { Action::allow } }));
    }

    EXPECT_EQ(HostCommands::rows({ access(u"agt-1"_s, u"allowed"_s) }, std::nullopt),
        (QList<CommandRow> {
            CommandRow { u"agt-1"_s, u"agt-1"_s, true, u"Runs commands here"_s, Tone::allowed, { Action::stop } } }));
    // Rows come from access records, so a name without a record adds nothing.
    EXPECT_TRUE(HostCommands::rows({}, QMap<QString, QString> { { u"agt-1"_s, u"a"_s } }).isEmpty());
}

TEST(HostCommandsTest, NamesComeFromTheAccountWhenItsAgentsAreKnown)
{
    const QList<HostAccess> accesses { access(u"agt-1"_s, u"allowed"_s), access(u"agt-2"_s, u"denied"_s) };
    const QMap<QString, QString> names { { u"agt-1"_s, u"Builder"_s }, { u"agt-9"_s, u"Elsewhere"_s } };

    const QList<CommandRow> named = HostCommands::rows(accesses, names);
    ASSERT_EQ(named.size(), 2);
    EXPECT_EQ(named[0].name, u"Builder"_s);
    EXPECT_TRUE(named[0].known);
    EXPECT_EQ(named[1].name, u"An agent that isn’t in your account (agt-2)"_s);
    EXPECT_FALSE(named[1].known);
    EXPECT_EQ(HostCommands::unknownName(u"agt-2"_s), named[1].name);

    // A null map means the account's agents aren't known, which differs from a map that lacks the
    // id. The bare id becomes the name and the row counts as known.
    const QList<CommandRow> bare = HostCommands::rows(accesses, std::nullopt);
    EXPECT_EQ(bare[1].name, u"agt-2"_s);
    EXPECT_TRUE(bare[1].known);
}

TEST(HostCommandsTest, AllowedRowsComeFirstEachGroupByNameThenId)
{
    const QList<HostAccess> accesses {
        access(u"agt-a"_s, u"denied"_s),
        access(u"agt-z"_s, u"allowed"_s),
        access(u"agt-c"_s, std::nullopt),
        access(u"agt-b"_s, u"asked"_s),
        access(u"agt-y"_s, u"allowed"_s),
        access(u"agt-x"_s, u"allowed"_s),
    };
    // Names compare without case, so ids break the ties. "Mid" and "mid" give agt-x before agt-y,
    // with "zeta" after them; the three spellings of alpha give a, b, c although the input has a,
    // c, b.
    const QMap<QString, QString> names {
        { u"agt-a"_s, u"alpha"_s },
        { u"agt-z"_s, u"zeta"_s },
        { u"agt-c"_s, u"Alpha"_s },
        { u"agt-b"_s, u"ALPHA"_s },
        { u"agt-y"_s, u"Mid"_s },
        { u"agt-x"_s, u"mid"_s },
    };

    const QList<CommandRow> rows = HostCommands::rows(accesses, names);

    EXPECT_EQ(idsOf(rows), (QStringList { u"agt-x"_s, u"agt-y"_s, u"agt-z"_s, u"agt-a"_s, u"agt-b"_s, u"agt-c"_s }));
}

TEST(HostCommandsTest, ActionsReadBackFromTheirExactText)
{
    EXPECT_EQ(HostCommands::rawValue(Action::allow), u"Turn on"_s);
    EXPECT_EQ(HostCommands::rawValue(Action::stop), u"Turn off"_s);
    EXPECT_EQ(HostCommands::action(u"Turn on"_s), Action::allow);
    EXPECT_EQ(HostCommands::action(u"Turn off"_s), Action::stop);
    // Reading back neither trims nor folds case, and the enumerator's own name is no substitute
    // for the button text.
    for (const QString &text : { u"turn on"_s, u"Turn on "_s, u""_s, u"allow"_s }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(HostCommands::action(text), std::nullopt);
    }
}

} // namespace
