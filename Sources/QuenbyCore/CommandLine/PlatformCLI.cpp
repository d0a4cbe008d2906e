/*
 * Words the terminal output of the agent commands and turns daemon, device and move states into a
 * destination, a failure code or an exit code. table() and started() look computers up by device
 * id in the same list that localDevice() checks this computer against. Failures are returned as
 * values carrying a code, not thrown. moveDestination() gets its device and folder grant through
 * the lookups passed to it, and awaits them only after the checks that need neither.
 */
#include "PlatformCLI.h"

#include "Agentd/AgentdError.h"
#include "Agentd/AgentdStatus.h"
#include "Agentd/PlatformDevice.h"
#include "CommandLine/CLIColumns.h"
#include "CommandLine/CommandLineTool.h"
#include "Placement/PlatformMove.h"
#include "Placement/PlatformMoveOutcome.h"
#include "Platform/PlatformAgent.h"
#include "Support/TextRules.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformCLI {

namespace {

// Descriptions and their continuation lines start after this many characters.
constexpr qsizetype usageColumn = 30;

QString usageForm(const QString &form, const QString &description = {})
{
    const QString line = u"  "_s + form;
    if (description.isEmpty())
        return line;
    // Padding only fills up to the column and cuts nothing: "  larkwell ls" has 13 characters and
    // gets 17 spaces. A form longer than the column would run straight into its description, so
    // long forms are given without one and are followed by usageMore() lines.
    return line.leftJustified(usageColumn) + description;
}

QString usageMore(const QString &description)
{
    return QString(usageColumn, u' ') + description;
}

// The agent table's columns: header and the most characters a cell may take.
struct AgentColumn
{
    QStringView header;
    qsizetype most;
};
// table() matches its cells to these entries by position, so a column added or moved here needs
// the same change in the cells there.
constexpr std::array<AgentColumn, 6> agentColumns { {
    { u"ID", 16 },
    { u"NAME", 24 },
    { u"PROFILE", 20 },
    { u"STATE", 20 },
    { u"WHERE", 26 },
    { u"LAST", 8 },
} };

namespace tableWords {
constexpr QStringView noAgents = u"No agents yet. Start one with `larkwell run <profile>`.";
constexpr QStringView oneEnded = u"1 ended agent not shown.";
constexpr QStringView manyEnded = u" ended agents not shown.";
constexpr QStringView cloud = u"cloud";
constexpr QStringView goneComputer = u"a computer no longer connected";
constexpr QStringView elsewhere = u"elsewhere";
constexpr QStringView justNow = u"just now";
constexpr QStringView none = u"—";
constexpr QStringView cutMark = u"…";
constexpr QStringView startingBefore = u" is starting ";
constexpr QStringView inTheCloud = u"in the cloud";
constexpr QStringView onYourComputer = u"on your computer";
constexpr QStringView startingAfter = u"). Talk to it in Larkwell, or `larkwell attach ";
} // namespace tableWords

// Text from the platform as it may reach the terminal.
QString shownText(const QString &text)
{
    return TextRules::replacingControls(text);
}

// The cell cut to `most` characters, the last of them the cut mark.
QString cutCell(const QString &cell, qsizetype most)
{
    if (TextRules::characterCount(cell) <= most)
        return cell;
    // The mark takes one of the allowed characters: with a limit of 8, a cell of 9 characters
    // keeps its first 7 and ends in the mark.
    return TextRules::firstCharacters(cell, most - 1) + tableWords::cutMark;
}

// None when the list has no such id, which leaves each caller to choose its own words or failure
// for an unknown computer.
std::optional<QString> deviceName(const QString &id, const QList<PlatformDevice> &devices)
{
    const auto found
        = std::find_if(devices.cbegin(), devices.cend(), [&](const PlatformDevice &d) { return d.id == id; });
    if (found == devices.cend())
        return std::nullopt;
    return found->name;
}

CloudFailure cliFailure(const QString &code)
{
    return CloudFailure(code, std::nullopt);
}

} // namespace

QString usage()
{
    return QStringList {
        u"Agents:"_s,
        usageForm(u"larkwell ls"_s, u"list your agents and where each runs"_s),
        usageForm(u"larkwell run <profile> [--name <name>] [--local [--folder <path>] [--read-only]]"_s),
        usageMore(u"start a new agent from a profile, in the cloud, or"_s),
        usageMore(u"on this computer in a folder granted in Larkwell (This Computer →"_s),
        usageMore(u"Folders) or a copy Larkwell keeps"_s),
        usageForm(u"larkwell move <agent> --to cloud|local [--folder <path>] [--no-wait]"_s),
        usageMore(u"move an agent between the cloud and this computer"_s),
        usageForm(u"larkwell attach <agent>"_s, u"open an agent's terminal"_s),
    }
        .join(u'\n');
}

QString table(const QList<PlatformAgent> &agents, const QList<PlatformDevice> &devices, const QDateTime &now)
{
    QStringList header;
    for (const AgentColumn &column : agentColumns)
        header.append(column.header.toString());
    QList<QStringList> rows { header };
    qsizetype ended = 0;
    for (const PlatformAgent &agent : agents) {
        // Ended agents get no row and are only counted for the closing line.
        if (agent.state == PlatformAgentState::terminated) {
            ++ended;
            continue;
        }
        // In the order of agentColumns, which supplies the limit for each cell by index.
        const QStringList cells { agent.id, agent.name, agent.profileID, agent.shownState().words(),
            place(agent, devices), agent.updatedAt ? ago(*agent.updatedAt, now) : tableWords::none.toString() };
        QStringList row;
        for (size_t column = 0; column < agentColumns.size(); ++column)
            row.append(cutCell(shownText(cells.at(qsizetype(column))), agentColumns[column].most));
        rows.append(row);
    }
    // Only the header is there, either because the list was empty or because all its agents had
    // ended; the count of ended ones is not given in that case.
    if (rows.size() == 1)
        return tableWords::noAgents.toString();

    // Laid out before the closing line is added, so that sentence does not take part in the column
    // widths.
    QStringList lines = CLIColumns::laidOut(rows);
    if (ended == 1)
        lines.append(tableWords::oneEnded.toString());
    else if (ended > 1)
        lines.append(QString::number(ended) + tableWords::manyEnded);
    return lines.join(u'\n');
}

QString place(const PlatformAgent &agent, const QList<PlatformDevice> &devices)
{
    switch (agent.placement.kind()) {
    case PlatformPlacement::Kind::cloud:
        return tableWords::cloud.toString();
    case PlatformPlacement::Kind::local:
        // A placement without a device id is looked up as an empty id; when nothing matches, the
        // words for a computer no longer connected are used.
        return shownText(deviceName(agent.placement.device().value_or(QString()), devices)
                             .value_or(tableWords::goneComputer.toString()));
    case PlatformPlacement::Kind::unknown:
        break;
    }
    return tableWords::elsewhere.toString();
}

QString ago(const QDateTime &date, const QDateTime &now)
{
    const double seconds = double(date.msecsTo(now)) / 1000.0;
    // A date later than `now`, as when two clocks differ, gives a negative number and so also
    // reads "just now".
    if (seconds < 60)
        return tableWords::justNow.toString();
    // Whole units are rounded down: 3599 seconds is "59m ago", 3600 is "1h ago", and 90000, which
    // is 25 hours, is "1d ago".
    const auto whole = static_cast<qint64>(seconds);
    if (seconds < 3600)
        return QString::number(whole / 60) + u"m ago"_s;
    if (seconds < 86400)
        return QString::number(whole / 3600) + u"h ago"_s;
    return QString::number(whole / 86400) + u"d ago"_s;
}

namespace {

// The name as one word of a shell command, so the suggestion works as printed: as it is when
// plain, in double quotes when it holds a space or another mark a shell splits or expands at
// (but nothing double quotes leave live), else in single quotes.
QString shellWord(const QString &name)
{
    // \A and \z tie the match to the whole name; $ would also match before a final line feed. An
    // empty name does not match and comes out as "", which keeps it an argument.
    static const QRegularExpression plain(u"\\A[A-Za-z0-9._/@%+=:,-]+\\z"_s);
    if (plain.match(name).hasMatch())
        return name;
    // The exclamation mark is here because interactive bash expands history inside double quotes.
    // So my agent becomes "my agent", while a$b goes on to single quotes and becomes 'a$b'.
    static const QRegularExpression liveInDoubleQuotes(u"[\"$`\\\\!]"_s);
    if (!liveInDoubleQuotes.match(name).hasMatch())
        return u'"' + name + u'"';
    return CommandLineTool::shellQuoted(name);
}

} // namespace

QString started(
    const QString &name, const QString &id, const PlatformPlacement &placement, const QList<PlatformDevice> &devices)
{
    // Stays as it is for any placement that is not local.
    QString where = tableWords::inTheCloud.toString();
    if (placement.isLocal()) {
        // A computer missing from the list is still the person's own here, so the sentence says
        // "on your computer" instead of calling it disconnected as the table does.
        const std::optional<QString> computer = deviceName(placement.device().value_or(QString()), devices);
        where = computer ? u"on "_s + *computer : tableWords::onYourComputer.toString();
    }
    // The name appears twice, plain in the sentence and as a shell word in the command: "bot is
    // starting in the cloud (a1). Talk to it in Larkwell, or `larkwell attach bot`."
    return shownText(
        name + tableWords::startingBefore + where + u" ("_s + id + tableWords::startingAfter + shellWord(name) + u"`."_s);
}

// The checks run from pairing to readiness, and the first that fails names the problem, so a
// computer that is not paired is never reported as merely not ready.
DeviceResult localDevice(const std::optional<AgentdStatus> &status, const QList<PlatformDevice> &devices)
{
    const auto pairing = status ? status->pairing : std::nullopt;
    // A pairing without a state passes this test as long as it names a device; only a stated
    // unpaired one is turned down.
    if (!pairing || (pairing->state && *pairing->state == AgentdStatus::Pairing::State::unpaired) || !pairing->device)
        return cliFailure(u"this_mac_not_set_up"_s);
    // The daemon's word is not enough: the device must also be in the given list, or the computer
    // counts as not set up.
    if (!deviceName(*pairing->device, devices))
        return cliFailure(u"this_mac_not_set_up"_s);
    if (!status->image || !status->image->ready)
        return cliFailure(u"device_not_ready"_s);
    return *pairing->device;
}

DeviceResult localDevice(
    const AgentdOutcome &agentd, std::optional<LoginItemStatus> loginItem, const QList<PlatformDevice> &devices)
{
    // A daemon that answered is judged by its status alone; the login item matters only after an
    // error.
    if (const auto *status = std::get_if<AgentdStatus>(&agentd))
        return localDevice(*status, devices);
    try {
        // Rethrowing is how the stored error gets its type back. A null pointer throws nothing
        // and, like an error of another type or code, leads on to the login item.
        if (const std::exception_ptr &error = std::get<std::exception_ptr>(agentd))
            std::rethrow_exception(error);
    } catch (const AgentdError &error) {
        // A daemon left running by an update gets its own sentence; both say to restart it.
        if (error.code() == u"agentd_replaced")
            return cliFailure(u"agentd_replaced"_s);
        if (AgentdError::meansOlderDaemon(error.code()))
            return cliFailure(u"agentd_too_old"_s);
    } catch (...) { }
    // The daemon did not answer: its login item says whether it should have.
    switch (loginItem.value_or(LoginItemStatus::notFound)) {
    // The item is enabled, so the daemon should be running, and its silence is the fault to
    // report.
    case LoginItemStatus::enabled:
        return cliFailure(u"agentd_not_answering"_s);
    case LoginItemStatus::requiresApproval:
        return cliFailure(u"login_item_requires_approval"_s);
    // An unknown login item status was turned into notFound above, so it too ends as a computer
    // that is not set up.
    case LoginItemStatus::notRegistered:
    case LoginItemStatus::notFound:
        break;
    }
    return cliFailure(u"this_mac_not_set_up"_s);
}

QCoro::Task<DestinationResult> moveDestination(PlatformCLICommand::Destination to, std::optional<QString> folder,
    std::optional<PlatformLocalBase> localBase, bool movesFolders, DeviceLookup device, GrantLookup grants)
{
    // The grammar has already refused a folder with a move to the cloud.
    if (to == PlatformCLICommand::Destination::cloud)
        co_return PlatformPlacement::cloud();
    // Refused before any lookup, so neither the device nor the grants are asked for a move that
    // cannot go ahead.
    if (folder && !movesFolders)
        co_return cliFailure(u"move_folder_pending"_s);

    DeviceResult found = co_await device();
    // A failed device lookup ends the move here with its own code, and the grants are not asked.
    if (auto *failure = std::get_if<CloudFailure>(&found))
        co_return *failure;
    const QString id = std::get<QString>(found);
    // Without a folder the placement holds just the device id, and `localBase` is not looked at.
    if (!folder)
        co_return PlatformPlacement::local(id);

    FolderGrantFlow::Grant granted = co_await grants(*folder);
    if (auto *failure = std::get_if<CloudFailure>(&granted))
        co_return *failure;
    const FolderGrant &grant = std::get<FolderGrant>(granted);
    // A move with a folder only takes an agent back into the folder it came from.
    if (!localBase || localBase->device != id || localBase->folder.id != grant.id)
        co_return cliFailure(u"move_folder_unrelated"_s);
    // Read-only on either side is enough: a grant that allows only reading, or a base that was
    // read-only before, makes the new placement read-only. Moving back therefore cannot widen the
    // access the agent had.
    co_return PlatformPlacement::local(
        id, PlatformPlacement::FolderRef { grant.id, grant.readOnlyOnly || localBase->folder.readOnly });
}

// The state decides first, then the outcome, then any conflicts left. A failed or cancelled move
// can still have moved the agent, and then it exits just like one that is done.
qint32 exitCode(const PlatformMove &move)
{
    // A record without a state is treated like one whose state is not known.
    const auto state = move.state ? move.state->value() : PlatformMove::State::unknown;
    const auto moved = [&] { return PlatformMoveProgress::conflictsLeft(move) ? exitConflicts : exitDone; };
    const auto ended = [&] {
        // A missing outcome counts as not moved, so such an ended move exits as failed.
        const bool agentMoved = move.outcome && move.outcome->value() == PlatformMove::Outcome::moved;
        return agentMoved ? moved() : exitFailed;
    };
    switch (state) {
    case PlatformMove::State::running:
        return exitStillRunning;
    case PlatformMove::State::done:
        return moved();
    case PlatformMove::State::failed:
    case PlatformMove::State::cancelled:
        return ended();
    case PlatformMove::State::unknown:
        break;
    }
    // With no usable state the end time decides: a record that has one is judged by its outcome,
    // and one without is taken as still running.
    return move.endedAt ? ended() : exitStillRunning;
}

} // namespace quenby::PlatformCLI
