/*
 * Puts the advanced settings of a profile draft into short texts. advancedParts() gives titled
 * values and line() a single joined string; both take their counts from the same helpers, so the
 * two agree on what counts as a command, a failure or a kept language. The wording of what an
 * agent may do is built in two layers: the first mayDo() sums up the decisions, the second adds
 * whether they are reviewed. Nothing is stored between calls.
 */
#include "AdvancedSummary.h"

#include "Platform/PlatformDecision.h"
#include "Platform/PlatformEnvironmentIssue.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/PlatformSoftwareList.h"
#include "Profiles/NetworkSetting.h"
#include "Profiles/ProfileDraft.h"
#include "Profiles/ProfileLists.h"
#include "Profiles/StartupRow.h"
#include "Support/JSONValue.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AdvancedSummary {
namespace {

constexpr QStringView kSummaryJoin = u" · ";
constexpr QStringView kMayDoAnything = u"Anything";
// What the platform does with an agent that has no idle time set anywhere.
constexpr QStringView kDefaultSleep = u"5m";

const ProfileDraft::Path &projectInstructionsPath()
{
    static const ProfileDraft::Path path { u"instructions"_s, u"useProjectInstructions"_s };
    return path;
}

// Empty when the draft sets nothing, which callers must keep apart from an explicit false.
std::optional<bool> projectInstructionsSetting(const ProfileDraft &draft)
{
    const std::optional<JSONValue> value = draft.value(projectInstructionsPath());
    return value ? value->boolean() : std::nullopt;
}

QString summarySleepValue(const ProfileDraft &draft)
{
    const std::optional<JSONValue> value = draft.value({ u"lifecycle"_s, u"idle"_s });
    const std::optional<QString> idle = value ? value->string() : std::nullopt;
    // A draft without an idle time reads "After 5m".
    return u"After "_s + idle.value_or(kDefaultSleep.toString());
}

// `failed` and `fromMachine` are subsets of `commands` and may overlap, so they are not to be
// added up. Three commands, one of them the machine's and failed, give 3, 1 and 1.
struct SummaryStartupCounts
{
    qsizetype commands = 0;
    qsizetype failed = 0;
    qsizetype fromMachine = 0;
};

SummaryStartupCounts summaryStartupCounts(const ProfileDraft &draft, const QList<PlatformEnvironmentIssue> &issues)
{
    SummaryStartupCounts counts;
    for (const StartupRow &row : draft.startupRows(issues)) {
        // Skipped before anything is counted, so a removed command's failure does not show either.
        if (row.removed)
            continue;
        ++counts.commands;
        if (row.failure)
            ++counts.failed;
        // Either sign is enough, and a row that has both still counts once.
        if (row.machine || std::holds_alternative<StartupRow::Found>(row.origin))
            ++counts.fromMachine;
    }
    return counts;
}

qsizetype keptLanguages(const ProfileDraft &draft)
{
    const QList<ProfileLists::SoftwareRow> languages
        = ProfileLists::softwareRows(draft, PlatformSoftwareList::languages);
    // Dropped languages are still rows of the list, so its size would count too many.
    return std::count_if(
        languages.begin(), languages.end(), [](const ProfileLists::SoftwareRow &row) { return !row.dropped; });
}

// Only a profile decides whether the project's own instruction files are read; only an
// explicit false leaves them out.
bool showsProjectFilesOff(const ProfileDraft &draft, ProfileEditorMode mode)
{
    // An empty optional does not equal false, so a profile that sets nothing shows no line.
    return mode == ProfileEditorMode::profile && projectInstructionsSetting(draft) == false;
}

void addSummaryCount(QStringList &parts, qsizetype count, QStringView singular, QStringView plural)
{
    // Zero adds no piece at all; 1 gives "1 startup command" and 2 "2 startup commands".
    if (count > 0)
        parts.append(QString::number(count) + u' ' + (count == 1 ? singular : plural));
}

QString summaryCapitalizedFirst(QString text)
{
    // An empty text has no first character to write to.
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

} // namespace

QString autoMode()
{
    return AgentSettingsCopy::autoModeTitle.toString();
}

QString projectFilesOff()
{
    return u"Not followed"_s;
}

// The command count is written even when it is 0, the other two only above zero: 4, 1 and 2 give
// "4 · 1 failed · 2 from its machine".
QList<Part> parts(const QString &network, qsizetype commands, qsizetype failed, qsizetype fromMachine)
{
    QString startup = QString::number(commands);
    if (failed > 0)
        startup += kSummaryJoin + QString::number(failed) + u" failed"_s;
    if (fromMachine > 0)
        startup += kSummaryJoin + QString::number(fromMachine) + u" from its machine"_s;
    return {
        Part { u"NETWORK"_s, network },
        Part { u"STARTUP COMMANDS"_s, startup },
    };
}

// Asking is named first and refusing second: two asks and one deny read "Asks for 2, never 1",
// three denies alone "Never 3". An empty list, or one with neither, reads "Anything".
QString mayDo(const QList<PlatformDecision> &decisions)
{
    const auto asks = std::count(decisions.begin(), decisions.end(), PlatformDecision::ask);
    const auto denies = std::count(decisions.begin(), decisions.end(), PlatformDecision::deny);
    if (asks > 0) {
        QString text = u"Asks for "_s + QString::number(asks);
        if (denies > 0)
            text += u", never "_s + QString::number(denies);
        return text;
    }
    if (denies > 0)
        return u"Never "_s + QString::number(denies);
    return kMayDoAnything.toString();
}

QString mayDo(const QList<PlatformDecision> &decisions, bool reviewed)
{
    const QString text = mayDo(decisions);
    if (!reviewed)
        return text;
    // Relies on the other mayDo() returning this very constant when nothing is asked or denied.
    // Then the auto mode's title replaces the text; otherwise it follows in lower case, after
    // "Asks for 2 · " for example.
    if (text == kMayDoAnything)
        return autoMode();
    return text + kSummaryJoin + autoMode().toLower();
}

QList<Part> advancedParts(
    const ProfileDraft &draft, ProfileEditorMode mode, const QList<PlatformEnvironmentIssue> &issues, bool reviewed)
{
    const SummaryStartupCounts counts = summaryStartupCounts(draft, issues);

    QList<PlatformDecision> decisions;
    // One decision for each tool row, so the numbers in "MAY DO" are numbers of tools.
    for (const ProfileDraft::ToolRow &tool : draft.toolRows())
        decisions.append(tool.decision);

    QList<Part> summary {
        Part { u"MAY DO"_s, mayDo(decisions, reviewed) },
        Part { u"SLEEP"_s, summarySleepValue(draft) },
    };
    // Capitalised because it stands alone as a value here; line() uses the same summary as it
    // comes.
    const QString network = summaryCapitalizedFirst(NetworkSetting::networkSummary(draft));
    summary.append(parts(network, counts.commands, counts.failed, counts.fromMachine));

    // Unlike the startup commands, languages get no part when none is kept.
    const qsizetype kept = keptLanguages(draft);
    if (kept > 0)
        summary.append(Part { u"LANGUAGES"_s, QString::number(kept) });

    // An agent follows whatever its profile says, so only the profile editor shows the line.
    if (showsProjectFilesOff(draft, mode))
        summary.append(Part { u"PROJECT FILES"_s, projectFilesOff() });
    return summary;
}

QString line(const ProfileDraft &draft, ProfileEditorMode mode, const QList<PlatformEnvironmentIssue> &issues)
{
    const SummaryStartupCounts counts = summaryStartupCounts(draft, issues);
    QStringList pieces;
    addSummaryCount(pieces, counts.commands, u"startup command", u"startup commands");
    // The phrase has no plural of its own, so both forms are the same.
    addSummaryCount(pieces, counts.fromMachine, u"from its machine", u"from its machine");
    addSummaryCount(pieces, counts.failed, u"failed", u"failed");
    addSummaryCount(pieces, keptLanguages(draft), u"language", u"languages");
    // Added without a condition, so the line has a piece even for a draft with no commands or
    // languages.
    pieces.append(NetworkSetting::networkSummary(draft));
    if (showsProjectFilesOff(draft, mode))
        pieces.append(u"project files not followed"_s);
    return pieces.join(kSummaryJoin);
}

// Unset means followed, the same reading as in showsProjectFilesOff(), but without regard to the
// editor's mode.
bool followsProjectFiles(const ProfileDraft &draft)
{
    return projectInstructionsSetting(draft).value_or(true);
}

} // namespace quenby::AdvancedSummary
