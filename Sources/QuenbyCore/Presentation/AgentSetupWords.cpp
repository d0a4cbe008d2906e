#include "Presentation/AgentSetupWords.h"

#include "Platform/PlatformEnvironmentIssue.h"
#include "Platform/PlatformWords.h"

#include <QStringList>
#include <QStringView>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentSettingsCopy {
namespace {

struct SetupIssueManagerWord
{
    QStringView manager;
    QStringView word;
};

// The installer behind a package, shown in brackets after it.
constexpr std::array<SetupIssueManagerWord, 5> kSetupIssueManagers { {
    { u"apt", u"apt" },
    { u"npm", u"npm" },
    { u"uv", u"uv" },
    { u"mise", u"language" },
    { u"playwright", u"browser" },
} };

std::optional<QString> setupIssueManagerWord(const QString &manager)
{
    for (const SetupIssueManagerWord &row : kSetupIssueManagers) {
        if (row.manager == manager)
            return row.word.toString();
    }
    return std::nullopt;
}

bool isSetupCommandIssue(const PlatformEnvironmentIssue &issue)
{
    return issue.code == u"setup_failed"_s || issue.code == u"setup_timed_out"_s;
}

QString setupSentence(
    const PlatformEnvironmentIssue &issue, const std::optional<QString> &runtime, std::optional<qint64> startupRow)
{
    const bool timedOut = issue.code == u"setup_timed_out"_s;
    if (!issue.command) {
        if (timedOut)
            return u"Setup commands ran out of time"_s;
        QString sentence = u"Setup commands failed"_s;
        if (issue.exitCode)
            sentence += u" (exit "_s + QString::number(*issue.exitCode) + u')';
        return sentence;
    }
    QString sentence = startupRow ? u"Startup command "_s + QString::number(*startupRow) : u"A startup command"_s;
    if (timedOut) {
        sentence += u" ran out of time at its last start."_s;
    } else {
        sentence += u" failed at its last start"_s;
        sentence += issue.exitCode ? u" (exit "_s + QString::number(*issue.exitCode) + u")."_s : u"."_s;
    }
    if (runtime)
        sentence += u' ' + PlatformWords::runtime(*runtime) + u" started anyway."_s;
    sentence += u" It runs again at the next start, so make sure it’s safe to repeat."_s;
    return sentence;
}

} // namespace

std::optional<QString> issues(const QList<PlatformEnvironmentIssue> &issues, const std::optional<QString> &runtime,
    std::optional<qint64> startupRow)
{
    QStringList notInstalled;
    QStringList notRemoved;
    QStringList stillNeeded;
    QStringList otherProblems;
    bool somethingUnnamed = false;
    std::optional<QString> setup;

    for (const PlatformEnvironmentIssue &issue : issues) {
        if (isSetupCommandIssue(issue)) {
            // One startup command sentence is enough: the first failure is the one to fix.
            if (!setup)
                setup = setupSentence(issue, runtime, startupRow);
            continue;
        }
        const std::optional<QString> package
            = issue.package && !issue.package->isEmpty() ? issue.package : std::nullopt;
        const std::optional<QString> managerWord = setupIssueManagerWord(issue.manager);
        if (!managerWord) {
            if (package)
                otherProblems.append(*package);
            else
                somethingUnnamed = true;
            continue;
        }
        const QString label = package ? *package + u" ("_s + *managerWord + u')' : *managerWord;
        if (issue.code == u"install_failed"_s)
            notInstalled.append(label);
        else if (issue.code == u"remove_failed"_s)
            notRemoved.append(label);
        else if (issue.code == u"remove_blocked"_s)
            stillNeeded.append(label);
        else
            otherProblems.append(label);
    }

    const QString listJoin = u", "_s;
    QStringList sentences;
    if (!notInstalled.isEmpty()) {
        const QString count = notInstalled.size() == 1
            ? u"1 package didn’t install: "_s
            : QString::number(notInstalled.size()) + u" packages didn’t install: "_s;
        sentences.append(count + notInstalled.join(listJoin));
    }
    if (!notRemoved.isEmpty())
        sentences.append(u"Couldn’t remove "_s + notRemoved.join(listJoin));
    if (!stillNeeded.isEmpty()) {
        sentences.append(u"Couldn’t remove "_s + stillNeeded.join(listJoin)
            + (stillNeeded.size() == 1 ? u": other software needs it"_s : u": other software needs them"_s));
    }
    if (!otherProblems.isEmpty())
        sentences.append(u"Something went wrong with "_s + otherProblems.join(listJoin));
    else if (somethingUnnamed)
        sentences.append(u"Something went wrong setting up this agent"_s);
    if (setup)
        sentences.append(*setup);

    if (sentences.isEmpty())
        return std::nullopt;
    return sentences.join(u" · "_s);
}

std::optional<QString> setupOutput(const QList<PlatformEnvironmentIssue> &issues)
{
    for (const PlatformEnvironmentIssue &issue : issues) {
        if (isSetupCommandIssue(issue) && issue.output && !issue.output->isEmpty())
            return issue.output;
    }
    return std::nullopt;
}

} // namespace quenby::AgentSettingsCopy
