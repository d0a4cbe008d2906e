/*
 * Turns what the person does in the start-up commands editor into changes of the draft's document.
 * A typed line is trimmed and checked by problem, then goes to the software lists when it parses
 * as a package install, or else to the own commands under "setup". Changes to own commands run
 * through changeOwnStartup, which reads the entries, lets a callback alter the commands and writes
 * the list back. Skips of inherited lines are added and removed on the entry list directly. An own
 * index counts commands only, so it goes stale as soon as commands are added, removed or moved,
 * and rows should be read again after an edit.
 */
#include "StartupEdits.h"

#include "Platform/PlatformDocument.h"
#include "Profiles/ProfileDraft.h"
#include "Profiles/ProfileLists.h"
#include "Profiles/StartupEntry.h"
#include "Profiles/StartupProblem.h"
#include "Profiles/StartupRow.h"
#include "Profiles/StartupRows.h"
#include "Profiles/StartupRules.h"
#include "Profiles/StartupRunAs.h"
#include "Support/TextRules.h"

#include <QList>

#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::StartupEdits {
namespace {

using OwnStartupCommands = QList<StartupEntry::Command>;

// Skips and unknown elements are left out, so positions here differ from those in "setup": in
// skip, A, unknown, B the command B has index 1. The result holds copies; changing them does not
// touch the draft.
OwnStartupCommands ownStartupCommands(const QList<StartupEntry> &entries)
{
    OwnStartupCommands commands;
    for (const StartupEntry &entry : entries) {
        if (const StartupEntry::Command *command = entry.asCommand())
            commands.append(*command);
    }
    return commands;
}

// Applies a change to the own command list and puts the commands back into the command
// places of "setup", so that the elements this copy cannot read stay where they were. The
// change returns false when it leaves the list as it was; nothing is written then.
void changeOwnStartup(ProfileDraft &draft, const std::function<bool(OwnStartupCommands &)> &change)
{
    const QList<StartupEntry> entries = StartupEntry::entries(draft.document);
    OwnStartupCommands commands = ownStartupCommands(entries);
    if (!change(commands))
        return;

    QList<StartupEntry> rebuilt;
    QList<StartupEntry> skips;
    qsizetype next = 0;
    // Commands fill the command places in their new order while unknown elements stay put. With A,
    // unknown, B, removing A gives B, unknown, and swapping the two gives B, unknown, A.
    for (const StartupEntry &entry : entries) {
        if (entry.asSkip()) {
            skips.append(entry);
        } else if (entry.asUnknown()) {
            rebuilt.append(entry);
        } else if (next < commands.size()) {
            rebuilt.append(StartupEntry { commands[next++] });
        }
    }
    // Commands beyond the old number of places, such as a line just added, go after everything
    // else.
    for (; next < commands.size(); ++next)
        rebuilt.append(StartupEntry { commands[next] });
    // The place of the skips in this list does not matter, as setEntries stores them ahead of the
    // rest; they only have to be carried along, or the inherited lines they drop would run again.
    rebuilt.append(skips);
    StartupEntry::setEntries(draft.document, rebuilt);
}

QString trimmedStartupLine(const QString &text)
{
    return TextRules::trimmedWhiteSpace(text).toString();
}

// Adds a line that passed the checks: its packages to their list, else the line itself.
void addCheckedStartupLine(ProfileDraft &draft, const QString &line, const StartupRunAs &runAs)
{
    // The caller must have run problem first, since nothing is checked here.
    if (const std::optional<StartupRules::Package> package = StartupRules::packageOf(line)) {
        // Packages install as root whoever the line was meant to run as.
        for (const QString &name : package->names)
            ProfileLists::addSoftware(draft, package->manager, name);
        return;
    }
    changeOwnStartup(draft, [&](OwnStartupCommands &commands) {
        commands.append(StartupEntry::Command { line, runAs, false, false });
        return true;
    });
}

// Counts commands in the same way as changeOwnStartup, so an index accepted here can be used on
// its list as long as the draft has not changed in between.
bool ownIndexInside(const ProfileDraft &draft, qsizetype index)
{
    return index >= 0 && index < ownStartupCommands(StartupEntry::entries(draft.document)).size();
}

} // namespace

std::optional<StartupProblem> problem(
    const ProfileDraft &draft, const QString &text, const StartupRunAs &runAs, const StartupRow *editing)
{
    const QString line = trimmedStartupLine(text);
    if (line.isEmpty())
        return StartupProblem::empty();

    QList<StartupRow> rows = StartupRows::rows(draft);
    // Without this, saving a row with its text unchanged would be refused as a duplicate of
    // itself.
    if (editing)
        rows.removeIf([&](const StartupRow &row) { return row.id == editing->id; });

    // One shared name under the same manager is enough: a line that installs two packages is a
    // duplicate when either of them is already listed. The number returned is that of the first
    // such row.
    if (const std::optional<StartupRules::Package> package = StartupRules::packageOf(line)) {
        for (const StartupRow &row : std::as_const(rows)) {
            const StartupRow::Package *held = row.package();
            if (held && held->list == package->manager && package->names.contains(held->name))
                return StartupProblem::duplicate(row.number);
        }
    } else {
        // The run-as is not compared, so a line already listed for the agent can't be added a
        // second time for root.
        for (const StartupRow &row : std::as_const(rows)) {
            if (row.command == line)
                return StartupProblem::duplicate(row.number);
        }
    }

    if (runAs.isAgent())
        return std::nullopt;
    // Unlike the rows' own refusal, a line saved before is checked too: typing it again is
    // a new decision to run it as root.
    if (std::optional<QString> file = StartupRules::rootRefusal(line))
        return StartupProblem::refused(std::move(*file));
    return std::nullopt;
}

bool add(ProfileDraft &draft, const QString &text, const StartupRunAs &runAs)
{
    // The check comes before any write, so a refused line leaves the draft as it was.
    if (problem(draft, text, runAs))
        return false;
    addCheckedStartupLine(draft, trimmedStartupLine(text), runAs);
    return true;
}

void edit(ProfileDraft &draft, const StartupRow &row, const QString &text, const StartupRunAs &runAs)
{
    const QString line = trimmedStartupLine(text);
    // This comes before the test for an own row, so clearing the text of an inherited line skips
    // it.
    if (line.isEmpty()) {
        remove(draft, row);
        return;
    }
    // A refused edit is dropped without a word; a caller that wants the reason asks problem with
    // the same row as `editing`.
    if (!row.isOwn() || problem(draft, line, runAs, &row))
        return;

    if (const StartupRow::Package *package = row.package()) {
        ProfileLists::removeSoftware(draft, package->list, package->name);
        // The line was checked with this row left out; checking it again now would refuse
        // a package the parents give, after this row's own package was already taken away.
        addCheckedStartupLine(draft, line, runAs);
        return;
    }
    // The callbacks below use the index without a range check of their own, so a stale one has to
    // be stopped here.
    if (!row.ownIndex || !ownIndexInside(draft, *row.ownIndex))
        return;
    const qsizetype index = *row.ownIndex;
    // The line has become a package install: it leaves the own commands and its names go to the
    // software list, which holds no run-as.
    if (const std::optional<StartupRules::Package> package = StartupRules::packageOf(line)) {
        changeOwnStartup(draft, [index](OwnStartupCommands &commands) {
            commands.removeAt(index);
            return true;
        });
        for (const QString &name : package->names)
            ProfileLists::addSoftware(draft, package->manager, name);
        return;
    }
    changeOwnStartup(draft, [&](OwnStartupCommands &commands) {
        // The mark for a line added from the agent's machine survives the edit. The plain form
        // does not, so a line stored as a string is stored as an object from now on.
        commands[index] = StartupEntry::Command { line, runAs, commands[index].machine, false };
        return true;
    });
}

void remove(ProfileDraft &draft, const StartupRow &row)
{
    if (const StartupRow::Package *package = row.package()) {
        ProfileLists::removeSoftware(draft, package->list, package->name);
        return;
    }
    if (row.ownIndex) {
        const qsizetype index = *row.ownIndex;
        changeOwnStartup(draft, [index](OwnStartupCommands &commands) {
            // Returning false for a stale index keeps the list from being written at all.
            if (index < 0 || index >= commands.size())
                return false;
            commands.removeAt(index);
            return true;
        });
        return;
    }
    if (!row.inherited())
        return;
    // An inherited line is not in this draft, so it can't be taken out; a skip with its text is
    // stored instead. A second skip of the same text would add nothing.
    QList<StartupEntry> entries = StartupEntry::entries(draft.document);
    for (const StartupEntry &entry : std::as_const(entries)) {
        const StartupEntry::Skip *skip = entry.asSkip();
        if (skip && skip->text == row.command)
            return;
    }
    entries.append(StartupEntry::skip(row.command));
    StartupEntry::setEntries(draft.document, entries);
}

void restore(ProfileDraft &draft, const StartupRow &row)
{
    if (const StartupRow::Package *package = row.package()) {
        ProfileLists::addSoftware(draft, package->list, package->name);
        return;
    }
    QList<StartupEntry> entries = StartupEntry::entries(draft.document);
    // Skips match by text and all of them go, because a single one left behind would still drop
    // the line.
    const qsizetype removed = entries.removeIf([&](const StartupEntry &entry) {
        const StartupEntry::Skip *skip = entry.asSkip();
        return skip && skip->text == row.command;
    });
    // Writing back a list that lost nothing could still change how it is stored.
    if (removed > 0)
        StartupEntry::setEntries(draft.document, entries);
}

void setRunAs(ProfileDraft &draft, const StartupRow &row, const StartupRunAs &runAs)
{
    if (!row.ownIndex)
        return;
    const qsizetype index = *row.ownIndex;
    changeOwnStartup(draft, [&](OwnStartupCommands &commands) {
        // Choosing the run-as a line already has counts as no change, which also lets a line
        // stored as a plain string keep that form.
        if (index < 0 || index >= commands.size() || commands[index].runAs == runAs)
            return false;
        commands[index] = StartupEntry::Command { commands[index].text, runAs, commands[index].machine, false };
        return true;
    });
}

void move(ProfileDraft &draft, qsizetype from, qsizetype to)
{
    if (from == to)
        return;
    // `to` is the index the command has afterwards. Moving 0 to 2 in A, B, C first leaves B, C,
    // and the insert at 2 gives B, C, A. The range is tested before the take, so the insert
    // position is at most the shortened list's size.
    changeOwnStartup(draft, [from, to](OwnStartupCommands &commands) {
        if (from < 0 || from >= commands.size() || to < 0 || to >= commands.size())
            return false;
        const StartupEntry::Command moved = commands.takeAt(from);
        commands.insert(to, moved);
        return true;
    });
}

void move(ProfileDraft &draft, const StartupRow &row, qsizetype offset)
{
    if (!row.ownIndex || offset == 0)
        return;
    // Moving the first row up gives -1 and moving the last one down gives the list's size; the
    // range check in the other overload ignores both, so callers need not test for the ends.
    move(draft, *row.ownIndex, *row.ownIndex + offset);
}

} // namespace quenby::StartupEdits
