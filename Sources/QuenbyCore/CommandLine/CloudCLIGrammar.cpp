#include "CloudCLIGrammar.h"

#include "CommandLine/PlatformCLI.h"
#include "Platform/AgentEndpoints.h"
#include "Support/StandardPath.h"
#include "Support/TextRules.h"
#include "Support/WholeMatch.h"

#include <QHash>
#include <QStringView>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudCLI {

namespace {

// The grammar's words, in one place. The command line keeps straight apostrophes.
namespace grammarWords {
constexpr QStringView lsTakesNothing = u"larkwell ls takes nothing: it lists your agents and where each runs.";
constexpr QStringView badSession = u"--session names one of the agent's shells (shell, shell-2…), with --shell.";
constexpr QStringView attachUnknownAfter = u" for larkwell attach.";
constexpr QStringView attachNeedsOne = u"larkwell attach needs one agent, by its id or name. `larkwell ls` lists them.";
constexpr QStringView goneBefore = u"`larkwell ";
constexpr QStringView goneAfter = u"` was a command for pods, and pods are gone.";
constexpr QStringView unknownCommand = u"Unknown command ";
constexpr QStringView unknownOption = u"Unknown option ";
constexpr QStringView forLarkwell = u" for larkwell ";
constexpr QStringView needsValue = u" needs a value.";
constexpr QStringView runNeedsOne = u"larkwell run needs one profile, by its id. Larkwell's Profiles page lists them.";
constexpr QStringView notProfileID = u" is not a profile id: lowercase letters, digits and dashes.";
constexpr QStringView nameTooLong = u"An agent's name is at most 80 characters.";
constexpr QStringView folderNeedsLocal = u"--folder is for an agent on this computer: add --local.";
constexpr QStringView readOnlyNeedsFolder = u"--read-only is about a folder: add --folder <path>.";
constexpr QStringView moveNeedsOne = u"larkwell move needs one agent, by its id or name. `larkwell ls` lists them.";
constexpr QStringView sayWhereBefore = u"Say where it goes: larkwell move ";
constexpr QStringView sayWhereAfter = u" --to cloud, or --to local for this computer.";
constexpr QStringView cloudTakesNoFolder = u"--folder is for a move to this computer: --to local.";
constexpr QStringView notAPlace = u" isn't a place: --to cloud, or --to local for this computer.";
} // namespace grammarWords

constexpr qsizetype grammarNameLimit = 80;

// A message followed by a blank line and the usage text.
QString withUsage(const QString &message)
{
    return message + u"\n\n"_s + PlatformCLI::usage();
}

bool isSessionName(const QString &name)
{
    // "shell-1" is the first shell under a second name; the first is only ever "shell".
    return AgentEndpoints::isShellSession(name) && name != u"shell-1"_s;
}

Parsed parseAttach(QStringList arguments)
{
    const bool shell = arguments.contains(u"--shell"_s);
    const bool noHold = arguments.contains(u"--no-hold"_s);
    const bool force = arguments.contains(u"--force"_s);

    std::optional<QString> session;
    if (const qsizetype at = arguments.indexOf(u"--session"_s); at >= 0) {
        if (!shell || at + 1 >= arguments.size() || !isSessionName(arguments.at(at + 1)))
            return CloudCLIUsageError(grammarWords::badSession.toString());
        session = arguments.at(at + 1);
        arguments.remove(at, 2);
    }

    QStringList references;
    for (const QString &argument : std::as_const(arguments)) {
        if (argument == u"--shell" || argument == u"--no-hold" || argument == u"--force")
            continue;
        if (argument.startsWith(u'-'))
            return CloudCLIUsageError(grammarWords::unknownOption + argument + grammarWords::attachUnknownAfter);
        references.append(argument);
    }
    if (references.size() != 1)
        return CloudCLIUsageError(grammarWords::attachNeedsOne.toString());

    // A shell is never handed over, so neither holding nor forcing applies to it.
    return CloudCLICommand { CloudCLICommand::Attach {
        references.first(), !noHold && !shell, force && !shell, shell, session } };
}

// What the scan of run's or move's arguments found.
struct Scanned
{
    QHash<QString, QString> values;
    QSet<QString> flags;
    QStringList others;
};

std::variant<Scanned, CloudCLIUsageError> scan(
    const QString &verb, const QStringList &words, const QStringList &valueOptions, const QStringList &flagOptions)
{
    Scanned scanned;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &argument = words.at(i);
        std::optional<QString> option;
        QString value;
        if (valueOptions.contains(argument)) {
            option = argument;
            // A value may begin with one dash (a name such as "-draft"), never with two.
            if (i + 1 < words.size() && !words.at(i + 1).startsWith(u"--"_s))
                value = words.at(++i);
        } else {
            for (const QString &candidate : valueOptions) {
                if (argument.startsWith(candidate + u'=')) {
                    option = candidate;
                    value = argument.sliced(candidate.size() + 1);
                    break;
                }
            }
        }
        if (option) {
            if (value.isEmpty())
                return CloudCLIUsageError(*option + grammarWords::needsValue);
            scanned.values.insert(*option, value);
        } else if (flagOptions.contains(argument)) {
            scanned.flags.insert(argument);
        } else if (argument.startsWith(u'-')) {
            return CloudCLIUsageError(
                withUsage(grammarWords::unknownOption + argument + grammarWords::forLarkwell + verb + u'.'));
        } else {
            scanned.others.append(argument);
        }
    }
    return scanned;
}

std::optional<QString> resolvedFolder(
    const std::optional<QString> &value, const QString &home, const QString &directory)
{
    if (!value)
        return std::nullopt;
    QString path = *value;
    if (path == u"~")
        path = home;
    else if (path.startsWith(u"~/"_s))
        path = home + u'/' + path.sliced(2);
    if (!path.startsWith(u'/'))
        path = directory + u'/' + path;
    return StandardPath::standardized(path);
}

PlatformParsed parseRun(const Scanned &scanned, const std::optional<QString> &folder)
{
    if (scanned.others.size() != 1)
        return CloudCLIUsageError(grammarWords::runNeedsOne.toString());
    const QString &profile = scanned.others.first();
    static const WholeMatch profilePattern(u"[a-z][a-z0-9-]{0,39}"_s);
    if (!profilePattern.matches(profile))
        return CloudCLIUsageError(profile + grammarWords::notProfileID);

    std::optional<QString> name;
    if (const auto named = scanned.values.constFind(u"--name"_s); named != scanned.values.cend())
        name = *named;
    if (name && (TextRules::characterCount(*name) > grammarNameLimit || name->contains(QChar(u'\0'))))
        return CloudCLIUsageError(grammarWords::nameTooLong.toString());

    const bool local = scanned.flags.contains(u"--local"_s);
    const bool readOnly = scanned.flags.contains(u"--read-only"_s);
    if (folder && !local)
        return CloudCLIUsageError(grammarWords::folderNeedsLocal.toString());
    if (readOnly && !folder)
        return CloudCLIUsageError(grammarWords::readOnlyNeedsFolder.toString());
    return PlatformCLICommand { PlatformCLICommand::Run { profile, name, local, folder, readOnly } };
}

PlatformParsed parseMove(const Scanned &scanned, const std::optional<QString> &folder)
{
    if (scanned.others.size() != 1)
        return CloudCLIUsageError(grammarWords::moveNeedsOne.toString());
    const QString &agent = scanned.others.first();
    const auto to = scanned.values.constFind(u"--to"_s);
    if (to == scanned.values.cend())
        return CloudCLIUsageError(grammarWords::sayWhereBefore + agent + grammarWords::sayWhereAfter);

    PlatformCLICommand::Destination destination = PlatformCLICommand::Destination::cloud;
    if (*to == u"cloud") {
        if (folder)
            return CloudCLIUsageError(grammarWords::cloudTakesNoFolder.toString());
    } else if (*to == u"local") {
        destination = PlatformCLICommand::Destination::local;
    } else {
        return CloudCLIUsageError(*to + grammarWords::notAPlace);
    }
    return PlatformCLICommand { PlatformCLICommand::Move {
        agent, destination, folder, !scanned.flags.contains(u"--no-wait"_s) } };
}

} // namespace

Parsed parse(const QStringList &words)
{
    if (words.isEmpty())
        return CloudCLICommand { CloudCLICommand::Help {} };
    const QString &verb = words.first();
    const QStringList arguments = words.sliced(1);

    if (verb == u"help" || verb == u"-h" || verb == u"--help")
        return CloudCLICommand { CloudCLICommand::Help {} };
    if (verb == u"ls" || verb == u"list") {
        if (!arguments.isEmpty())
            return CloudCLIUsageError(grammarWords::lsTakesNothing.toString());
        return CloudCLICommand { CloudCLICommand::List {} };
    }
    if (verb == u"attach")
        return parseAttach(arguments);
    if (goneVerbs().contains(verb))
        return CloudCLIUsageError(gone(verb));
    return CloudCLIUsageError(withUsage(grammarWords::unknownCommand + verb + u'.'));
}

std::optional<PlatformParsed> parsePlatform(const QStringList &words, const QString &home, const QString &directory)
{
    if (words.isEmpty())
        return std::nullopt;
    const QString &verb = words.first();
    const bool run = verb == u"run";
    if (!run && verb != u"move")
        return std::nullopt;

    const QStringList valueOptions
        = run ? QStringList { u"--name"_s, u"--folder"_s } : QStringList { u"--to"_s, u"--folder"_s };
    const QStringList flagOptions
        = run ? QStringList { u"--local"_s, u"--read-only"_s } : QStringList { u"--no-wait"_s };
    auto scanned = scan(verb, words, valueOptions, flagOptions);
    if (auto *refusal = std::get_if<CloudCLIUsageError>(&scanned))
        return *refusal;
    const Scanned &found = std::get<Scanned>(scanned);

    std::optional<QString> folderValue;
    if (const auto folder = found.values.constFind(u"--folder"_s); folder != found.values.cend())
        folderValue = *folder;
    const std::optional<QString> folder = resolvedFolder(folderValue, home, directory);
    return run ? parseRun(found, folder) : parseMove(found, folder);
}

const QSet<QString> &goneVerbs()
{
    static const QSet<QString> verbs {
        u"cloud"_s,
        u"start"_s,
        u"resume"_s,
        u"update"_s,
        u"types"_s,
        u"type"_s,
        u"push"_s,
        u"fetch"_s,
        u"stop"_s,
        u"rm"_s,
        u"delete"_s,
        u"return"_s,
    };
    return verbs;
}

QString gone(const QString &verb)
{
    return withUsage(grammarWords::goneBefore + verb + grammarWords::goneAfter);
}

QString usage()
{
    return PlatformCLI::usage();
}

} // namespace quenby::CloudCLI
