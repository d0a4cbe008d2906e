/*
 * Builds the editor's numbered list from a draft and answers questions about it. Package rows come
 * from the software lists and command rows from the setup entries of the parents and the draft;
 * plainStartupRows() joins them and gives the numbers. The queries below rebuild that list and
 * filter it, so a number they return fits a list built from the same draft. Failures are laid on
 * top afterwards, by finding the failed line in the saved profile and then looking for it in the
 * draft as it stands.
 */
#include "StartupRows.h"

#include "Platform/PlatformDocument.h"
#include "Platform/PlatformEnvironmentIssue.h"
#include "Presentation/PlatformSoftwareList.h"
#include "Profiles/ProfileDraft.h"
#include "Profiles/ProfileLists.h"
#include "Profiles/StartupCopy.h"
#include "Profiles/StartupEntry.h"
#include "Profiles/StartupFailure.h"
#include "Profiles/StartupRow.h"
#include "Profiles/StartupRules.h"

#include <QSet>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::StartupRows {
namespace {

// The lists whose packages the editor shows as install lines, in row order.
constexpr PlatformSoftwareList startupPackageLists[]
    = { PlatformSoftwareList::apt, PlatformSoftwareList::npm, PlatformSoftwareList::uv };

// Two groups, because inherited commands go between them in the final list. Found packages land in
// the second one, since inherited() holds only for a row with a Profile origin.
struct StartupPackageGroups
{
    QList<StartupRow> inherited;
    QList<StartupRow> own;
};

StartupPackageGroups startupPackageRows(const ProfileDraft &draft)
{
    // Stays unset when no ancestor is the machine document. A package with a source then never
    // equals it and counts as a parent's.
    std::optional<QString> machineName;
    for (const PlatformDocument &ancestor : draft.ancestors()) {
        if (isMachineDocument(ancestor)) {
            machineName = ancestor.name();
            break;
        }
    }

    StartupPackageGroups groups;
    for (const PlatformSoftwareList list : startupPackageLists) {
        const QStringList own = ProfileLists::software(draft.document, list);
        for (const ProfileLists::SoftwareRow &software : ProfileLists::softwareRows(list, draft.ancestors(), own)) {
            StartupRow row;
            row.id = u"package:"_s + list.raw() + u':' + software.entry;
            row.kind = StartupRow::Package { list, software.entry };
            row.command = StartupRules::installCommand(list, software.entry);
            row.runAs = StartupRunAs::root();
            row.removed = software.dropped;
            // No source means the draft itself lists the package. This test has to come first,
            // because an unset source would equal an unset machineName and pass for found.
            if (!software.from)
                row.origin = StartupRow::Own {};
            else if (software.from == machineName)
                row.origin = StartupRow::Found {};
            else
                row.origin = StartupRow::Profile { *software.from };
            (row.inherited() ? groups.inherited : groups.own).append(std::move(row));
        }
    }
    return groups;
}

struct InheritedStartupLine
{
    QString text;
    StartupRunAs runAs;
    QString source;
};

// Replays the parents' entries from the farthest to the nearest, so a nearer parent can skip what
// a farther one added. If the far parent has A and B and the near one skips A and adds C, the
// lines are B and C.
QList<StartupRow> inheritedCommandRows(const ProfileDraft &draft)
{
    QList<InheritedStartupLine> lines;
    const QList<PlatformDocument> parents = profiles(draft);
    for (auto parent = parents.crbegin(); parent != parents.crend(); ++parent) {
        for (const StartupEntry &entry : StartupEntry::entries(*parent)) {
            if (const StartupEntry::Command *command = entry.asCommand()) {
                lines.append({ command->text, command->runAs, parent->name() });
            } else if (const StartupEntry::Skip *skip = entry.asSkip()) {
                // Takes out each line collected so far with this text, whoever it runs as. The
                // same command added by a later entry comes back in.
                lines.removeIf([&](const InheritedStartupLine &line) { return line.text == skip->text; });
            }
        }
    }

    // The draft's own skips strike a line out instead of removing it, so its row stays in the
    // list.
    QSet<QString> skippedHere;
    for (const StartupEntry &entry : StartupEntry::entries(draft.document)) {
        if (const StartupEntry::Skip *skip = entry.asSkip())
            skippedHere.insert(skip->text);
    }

    QList<StartupRow> rows;
    rows.reserve(lines.size());
    for (const InheritedStartupLine &line : std::as_const(lines)) {
        StartupRow row;
        // The index counts struck-out lines too, so skipping one in the draft doesn't shift the
        // ids of those after it.
        row.id = u"profile:"_s + QString::number(rows.size());
        row.kind = StartupRow::Command {};
        row.command = line.text;
        row.runAs = line.runAs;
        row.origin = StartupRow::Profile { line.source };
        row.removed = skippedHere.contains(line.text);
        rows.append(std::move(row));
    }
    return rows;
}

// Skip entries get no row and no index: a command, a skip and a command become own:0 and own:1. So
// ownIndex is a place among the commands, not among all entries.
QList<StartupRow> ownCommandRows(const ProfileDraft &draft)
{
    // A root line that was saved before stays accepted: refusing it now would leave the
    // profile unsavable for a line the platform already runs.
    const QSet<QString> saved = StartupEntry::storedKeys(draft.original);
    QList<StartupRow> rows;
    for (const StartupEntry &entry : StartupEntry::entries(draft.document)) {
        const StartupEntry::Command *command = entry.asCommand();
        if (!command)
            continue;
        StartupRow row;
        row.id = u"own:"_s + QString::number(rows.size());
        row.kind = StartupRow::Command {};
        row.command = command->text;
        row.runAs = command->runAs;
        row.origin = StartupRow::Own {};
        row.machine = command->machine;
        row.ownIndex = rows.size();
        // The key joins user and text with one blank and has to be spelled as storedKeys() spells
        // it. Changing either part of a saved line makes a new key, so the line is checked again.
        if (!command->runAs.isAgent() && !saved.contains(command->runAs.rawValue + u' ' + command->text))
            row.refusal = StartupRules::rootRefusal(command->text);
        rows.append(std::move(row));
    }
    return rows;
}

// The rows without any failure.
QList<StartupRow> plainStartupRows(const ProfileDraft &draft)
{
    // Numbering waits until the four groups are joined, so it runs on across them and counts
    // struck-out rows as well.
    StartupPackageGroups packages = startupPackageRows(draft);
    QList<StartupRow> rows = std::move(packages.inherited);
    rows.append(inheritedCommandRows(draft));
    rows.append(std::move(packages.own));
    rows.append(ownCommandRows(draft));
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].number = i + 1;
    return rows;
}

// The has_value() test is what lets failedCommand() read the command number without a check of its
// own.
bool namesFailedStartupCommand(const PlatformEnvironmentIssue &issue)
{
    return (issue.code == u"setup_failed"_s || issue.code == u"setup_timed_out"_s) && issue.command.has_value();
}

// The pointer leads into the caller's list, so it holds only while that list lives unchanged.
const PlatformEnvironmentIssue *firstFailedStartupIssue(const QList<PlatformEnvironmentIssue> &issues)
{
    for (const PlatformEnvironmentIssue &issue : issues) {
        if (namesFailedStartupCommand(issue))
            return &issue;
    }
    return nullptr;
}

} // namespace

// Both the id and the name must match, so a profile that shares just one of them still counts as a
// parent.
bool isMachineDocument(const PlatformDocument &document)
{
    return document.id() == u"machine"_s && document.name() == u"its machine"_s;
}

QList<PlatformDocument> profiles(const ProfileDraft &draft)
{
    QList<PlatformDocument> parents = draft.ancestors();
    parents.removeIf(isMachineDocument);
    return parents;
}

std::optional<StartupRow> failedCommand(const ProfileDraft &draft, const QList<PlatformEnvironmentIssue> &issues)
{
    const PlatformEnvironmentIssue *issue = firstFailedStartupIssue(issues);
    if (!issue || *issue->command < 1)
        return std::nullopt;
    // The count is among the lines that ran, which are those of the profile as saved.
    const ProfileDraft saved(draft.original, draft.version, draft.ancestors());
    // The issue counts from 1 over commands that ran, so packages and struck-out rows are passed
    // over. With a package, a skipped inherited command, another inherited command and an own one,
    // command 2 is the own one.
    qint64 count = 0;
    for (const StartupRow &row : plainStartupRows(saved)) {
        if (row.isPackage() || row.removed)
            continue;
        if (++count == *issue->command)
            return row;
    }
    return std::nullopt;
}

QList<StartupRow> rows(const ProfileDraft &draft, const QList<PlatformEnvironmentIssue> &issues)
{
    QList<StartupRow> rows = plainStartupRows(draft);
    const std::optional<StartupRow> failed = failedCommand(draft, issues);
    if (!failed)
        return rows;
    // The draft may have changed since the save, so numbers and ids can't be compared. The text
    // and the side it comes from, inherited or not, identify the line; an edited line no longer
    // matches and shows no failure.
    for (StartupRow &row : rows) {
        if (!row.isPackage() && !row.removed && row.command == failed->command
            && row.inherited() == failed->inherited()) {
            // The issue is there to be read, because failedCommand() gives a row only after
            // finding one. Stopping at the first match keeps the failure on one row when the same
            // line appears twice.
            row.failure = StartupFailure::fromIssue(*firstFailedStartupIssue(issues));
            break;
        }
    }
    return rows;
}

QList<StartupRow> rows(const ProfileDraft &draft)
{
    return plainStartupRows(draft);
}

QList<qsizetype> refused(const ProfileDraft &draft)
{
    QList<qsizetype> numbers;
    for (const StartupRow &row : plainStartupRows(draft)) {
        if (row.refusal)
            numbers.append(row.number);
    }
    return numbers;
}

// None as well when the failed line was since edited or struck out in the draft, as no row carries
// the failure then.
std::optional<qsizetype> failedRow(const ProfileDraft &draft, const QList<PlatformEnvironmentIssue> &issues)
{
    for (const StartupRow &row : rows(draft, issues)) {
        if (row.failure)
            return row.number;
    }
    return std::nullopt;
}

std::optional<PlatformDocument> profileDocument(const ProfileDraft &draft)
{
    // Struck-out rows and inherited packages count as given by their parent too; own and found
    // rows have no parent name.
    QSet<QString> sources;
    for (const StartupRow &row : plainStartupRows(draft)) {
        if (const std::optional<QString> parent = row.profile())
            sources.insert(*parent);
    }
    if (sources.isEmpty())
        return std::nullopt;
    // The walk follows the order of profiles(), so the first match is the nearest parent.
    for (const PlatformDocument &parent : profiles(draft)) {
        if (sources.contains(parent.name()))
            return parent;
    }
    return std::nullopt;
}

std::optional<QString> profile(const ProfileDraft &draft)
{
    const std::optional<PlatformDocument> parent = profileDocument(draft);
    return parent ? std::optional(parent->name()) : std::nullopt;
}

bool canSave(const ProfileDraft &draft)
{
    return draft.changed() && !draft.setupExcess() && refused(draft).isEmpty();
}

// The length comes first, so refused rows are named only once the text fits. An unchanged draft
// also fails canSave(), but that is not looked at here.
std::optional<QString> saveProblem(const ProfileDraft &draft)
{
    if (std::optional<QString> excess = draft.setupProblem())
        return excess;
    return StartupCopy::cantSave(refused(draft));
}

} // namespace quenby::StartupRows
