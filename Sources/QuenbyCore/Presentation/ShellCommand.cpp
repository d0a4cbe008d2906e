/*
 * Ties each palette command to a raw name and a title through one constant table. The raw name and
 * title are read by using the enum value as the row number, while fromRaw searches the same rows
 * by text, so a name from raw() leads back to its command. The listing order is kept apart, in
 * allCases.
 */
#include "ShellCommand.h"

#include "Support/WordTable.h"

#include <QHashFunctions>
#include <QStringView>

namespace quenby {
namespace {

struct ShellCommandWords
{
    ShellCommand::Case value;
    QStringView raw;
    QStringView title;
};

// A row's position must equal its enum value: settings is value 12, so row 12, counted from 0, is
// the one read for it.
constexpr std::array<ShellCommandWords, 14> kShellCommandWords { {
    { ShellCommand::newAgent, u"newAgent", u"New agent" },
    { ShellCommand::newProfile, u"newProfile", u"New profile" },
    { ShellCommand::newTeam, u"newTeam", u"New team" },
    { ShellCommand::newBoard, u"newBoard", u"New board" },
    { ShellCommand::addCredential, u"addCredential", u"Add credential" },
    { ShellCommand::agents, u"agents", u"Go to Agents" },
    { ShellCommand::profiles, u"profiles", u"Go to Profiles" },
    { ShellCommand::teams, u"teams", u"Go to Teams" },
    { ShellCommand::skills, u"skills", u"Go to Skills" },
    { ShellCommand::connections, u"connections", u"Go to Connections" },
    { ShellCommand::credentials, u"credentials", u"Go to Credentials" },
    { ShellCommand::thisMac, u"thisMac", u"Go to Devices" },
    { ShellCommand::settings, u"settings", u"Settings" },
    { ShellCommand::toggleSidebar, u"toggleSidebar", u"Show / Hide sidebar" },
} };

static_assert(listsCasesInOrder(kShellCommandWords));

} // namespace

// A second list kept by hand: a new case needs an entry here as well as a table row, and the check
// above covers only the table.
const std::array<ShellCommand, 14> ShellCommand::allCases {
    newAgent, newProfile, newTeam, newBoard, addCredential, agents, profiles,
    teams, skills, connections, credentials, thisMac, settings, toggleSidebar,
};

std::optional<ShellCommand> ShellCommand::fromRaw(const QString &raw)
{
    if (const std::optional<Case> known = caseOf(kShellCommandWords, raw))
        return ShellCommand(*known);
    return std::nullopt;
}

QString ShellCommand::raw() const
{
    return kShellCommandWords[static_cast<size_t>(m_value)].raw.toString();
}

QString ShellCommand::title() const
{
    return kShellCommandWords[static_cast<size_t>(m_value)].title.toString();
}

size_t qHash(const ShellCommand &command, size_t seed) noexcept
{
    // The leading :: reaches Qt's overload for int, which the qHash declared in this namespace
    // would otherwise hide.
    return ::qHash(static_cast<int>(command.value()), seed);
}

} // namespace quenby
