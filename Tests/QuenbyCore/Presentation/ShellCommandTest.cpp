/*
 * Compares the fourteen palette commands with a table of raw names and titles, in palette order.
 * Both directions are checked: a command gives its raw name, and that name leads back to the same
 * command. Raw names match exactly, so a near miss comes back as nullopt and not as the closest
 * command.
 */
#include "Presentation/ShellCommand.h"

#include <QList>
#include <QSet>

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(ShellCommandTest, PaletteOrderNamesAndTitles)
{
    const QList<std::pair<QString, QString>> expected {
        { u"newAgent"_s, u"New agent"_s },
        { u"newProfile"_s, u"New profile"_s },
        { u"newTeam"_s, u"New team"_s },
        { u"newBoard"_s, u"New board"_s },
        { u"addCredential"_s, u"Add credential"_s },
        { u"agents"_s, u"Go to Agents"_s },
        { u"profiles"_s, u"Go to Profiles"_s },
        { u"teams"_s, u"Go to Teams"_s },
        { u"skills"_s, u"Go to Skills"_s },
        { u"connections"_s, u"Go to Connections"_s },
        { u"credentials"_s, u"Go to Credentials"_s },
        { u"thisMac"_s, u"Go to Devices"_s },
        { u"settings"_s, u"Settings"_s },
        { u"toggleSidebar"_s, u"Show / Hide sidebar"_s },
    };
    // A count mismatch has to stop the test here, since the loop indexes allCases by the table's
    // positions and would run past the end of a shorter one.
    ASSERT_EQ(ShellCommand::allCases.size(), size_t(expected.size()));
    QSet<ShellCommand> seen;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const ShellCommand command = ShellCommand::allCases[size_t(i)];
        SCOPED_TRACE(expected[i].first.toStdString());
        EXPECT_EQ(command.raw(), expected[i].first);
        EXPECT_EQ(command.title(), expected[i].second);
        EXPECT_EQ(ShellCommand::fromRaw(expected[i].first), command);
        seen.insert(command);
    }
    // Equal commands collapse in the set, so a full size shows that the entries are distinct.
    EXPECT_EQ(seen.size(), expected.size());
}

TEST(ShellCommandTest, OtherTextsNameNoCommand)
{
    // Wrong case, a trailing blank, empty text and a title are each refused.
    for (const QString &raw : { u"NewAgent"_s, u"newagent"_s, u"newAgent "_s, u""_s, u"New agent"_s, u"thisComputer"_s }) {
        SCOPED_TRACE(raw.toStdString());
        EXPECT_EQ(ShellCommand::fromRaw(raw), std::nullopt);
    }
}
