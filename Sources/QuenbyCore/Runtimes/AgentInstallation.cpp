#include "Runtimes/AgentInstallation.h"

#include "Agentd/AgentdLocation.h"
#include "Agentd/NativeCommand.h"
#include "Cloud/CloudFailure.h"
#include "Runtimes/AgentAdapter.h"
#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Runtimes/ProviderHome.h"
#include "Runtimes/Toolchain.h"
#include "Support/JsonRead.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <utility>

namespace quenby {

using namespace Qt::Literals::StringLiterals;

namespace {

// Which words of a running command line a resumed one leaves out, for one runtime.
struct InstallationOptionGrammar
{
    // Dropped alone.
    QSet<QString> consumed;
    // Dropped with their value, as two words or as one joined by "=".
    QSet<QString> withValue;
    // Never take a value, so the next word is not read as theirs.
    QSet<QString> flags;
};

const QHash<QString, InstallationOptionGrammar> &installationGrammar()
{
    static const QHash<QString, InstallationOptionGrammar> grammar {
        { u"codex"_s,
            { { u"resume"_s, u"fork"_s, u"--last"_s, u"--all"_s, u"--include-non-interactive"_s, u"--fork-session"_s },
                { u"-C"_s, u"--cd"_s, u"-i"_s, u"--image"_s },
                { u"--oss"_s, u"--search"_s, u"--no-alt-screen"_s, u"--dangerously-bypass-approvals-and-sandbox"_s,
                    u"--dangerously-bypass-hook-trust"_s, u"--strict-config"_s } } },
        { u"claude"_s,
            { { u"-c"_s, u"--continue"_s, u"--fork-session"_s }, { u"-r"_s, u"--resume"_s, u"--session-id"_s },
                { u"--dangerously-skip-permissions"_s, u"--allow-dangerously-skip-permissions"_s, u"--debug"_s,
                    u"--verbose"_s, u"--strict-mcp-config"_s, u"--chrome"_s, u"--no-chrome"_s,
                    u"--disable-slash-commands"_s } } },
    };
    return grammar;
}

bool isOptionWord(const QString &word)
{
    return word.startsWith(u'-');
}

bool joinsValueOption(const QString &word, const QSet<QString> &withValue)
{
    const qsizetype equals = word.indexOf(u'=');
    return equals > 0 && withValue.contains(word.left(equals));
}

// A variable set to the empty text names no folder: the runtime then keeps its default, and
// an empty path would otherwise be read relative to whatever folder a caller runs in.
std::optional<QString> namedFolder(const QMap<QString, QString> &environment, const QString &key)
{
    const QString value = environment.value(key);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

} // namespace

QCoro::Task<AgentInstallation> AgentInstallation::inspect(AgentProcess process, std::stop_token stop)
{
    return inspect(std::move(process), std::move(stop), Context {});
}

QCoro::Task<AgentInstallation> AgentInstallation::inspect(AgentProcess process, std::stop_token stop, Context context)
{
    const AgentAdapterRegistry &registry = context.registry ? *context.registry : AgentAdapters::shared();
    const AgentAdapter adapter = process.provider.adapter(registry);

    QStringList launcher;
    if (QFileInfo(process.executable).fileName() == u"node"_s && process.arguments.size() > 1)
        launcher.append(process.arguments.at(1));

    QMap<QString, QString> environment
        = context.environment ? *context.environment : AgentdLocation::processEnvironment();
    for (auto it = process.profileEnvironment.cbegin(); it != process.profileEnvironment.cend(); ++it)
        environment.insert(it.key(), it.value());

    const NativeCommand::Result probe = co_await NativeCommand::run(process.executable,
        launcher + adapter.version.arguments, environment, probeSeconds, false, stop, context.clock);
    const QString output = QString::fromUtf8(probe.output);

    std::optional<QString> version;
    if (const auto location = Toolchain::location(process.executable)) {
        // A managed install answers from its manifest even when its program cannot say.
        if (const auto manifest = Toolchain::manifest(adapter, location->folderRoot);
            manifest && !manifest->version.isEmpty())
            version = manifest->version;
    }
    if (!version) {
        if (probe.status != 0)
            throw CloudFailure(u"agent_version_unavailable"_s, std::nullopt);
        version = adapter.version.parse(output);
        if (!version)
            throw CloudFailure(u"agent_version_unavailable"_s, std::nullopt);
    }

    const QString home = namedFolder(process.profileEnvironment, u"HOME"_s)
                             .value_or(context.home ? *context.home : ProviderHome::userHome().toLocalFile());
    const std::optional<QString> configuration = namedFolder(process.profileEnvironment, adapter.homeEnvironmentKey);
    const QStringList arguments = resumeOptions(process.arguments.mid(launcher.size() + 1), process.provider);

    co_return AgentInstallation { process.provider, process.executable, launcher, *version, home, configuration,
        arguments };
}

QStringList AgentInstallation::resumeOptions(const QStringList &words, const CLIProvider &provider)
{
    static const InstallationOptionGrammar none;
    const auto &grammars = installationGrammar();
    const auto found = grammars.constFind(provider.rawValue());
    const InstallationOptionGrammar &grammar = found == grammars.cend() ? none : *found;

    QStringList kept;
    qsizetype i = 0;
    while (i < words.size()) {
        const QString &word = words.at(i);
        if (word == u"--"_s)
            break;
        if (grammar.consumed.contains(word)) {
            ++i;
            continue;
        }
        if (grammar.withValue.contains(word)) {
            ++i;
            if (i < words.size() && !isOptionWord(words.at(i)))
                ++i;
            continue;
        }
        if (joinsValueOption(word, grammar.withValue) || !isOptionWord(word)) {
            ++i;
            continue;
        }
        kept.append(word);
        ++i;
        if (word.contains(u'=') || grammar.flags.contains(word) || i >= words.size() || isOptionWord(words.at(i)))
            continue;
        kept.append(words.at(i));
        ++i;
    }
    return kept;
}

QString AgentInstallation::resume(
    const std::optional<QUuid> &conversation, const QString &directory, bool providerRunning) const
{
    return resume(conversation, directory, providerRunning, AgentAdapters::shared());
}

QString AgentInstallation::resume(const std::optional<QUuid> &conversation, const QString &directory,
    bool providerRunning, const AgentAdapterRegistry &registry) const
{
    const QString change = u"cd -- "_s + NativeCommand::quote(directory);
    if (!providerRunning)
        return change;

    const AgentAdapter &adapter = provider.adapter(registry);
    std::optional<QString> existing;
    if (conversation)
        existing = conversation->toString(QUuid::WithoutBraces).toLower();
    const QStringList resumeWords = adapter.resume.arguments(existing, { { u"cwd"_s, directory } });

    const auto location = Toolchain::location(executable);
    QString program = location ? Toolchain::shim(adapter, location->folderRoot) : executable;
    // env reads a word starting with "-" as its own option; the same file in the current
    // folder is named without one.
    if (isOptionWord(program))
        program.prepend(u"./"_s);

    QStringList words { u"/usr/bin/env"_s };
    if (configuration)
        words.append(adapter.homeEnvironmentKey + u'=' + *configuration);
    // env reads a word holding "=" as one more assignment, so such a program would never be
    // the one started. A shell started by env runs it instead, taking it as a plain argument.
    if (program.contains(u'='))
        words << u"/bin/sh"_s << u"-c"_s << u"exec \"$@\""_s << u"sh"_s;
    words.append(program);
    if (!location)
        words.append(launcher);
    words.append(resumeWords);
    words.append(arguments);

    QStringList quoted;
    quoted.reserve(words.size());
    for (const QString &word : std::as_const(words))
        quoted.append(NativeCommand::quote(word));
    return change + u" && "_s + quoted.join(u' ');
}

QJsonObject AgentInstallation::encode() const
{
    QJsonObject object { { u"provider"_s, provider.encode() }, { u"executable"_s, executable },
        { u"launcher"_s, QJsonArray::fromStringList(launcher) }, { u"version"_s, version }, { u"home"_s, home },
        { u"arguments"_s, QJsonArray::fromStringList(arguments) } };
    if (configuration)
        object.insert(u"configuration"_s, *configuration);
    return object;
}

AgentInstallation AgentInstallation::decode(const QJsonObject &object)
{
    return decode(object, AgentAdapters::shared());
}

AgentInstallation AgentInstallation::decode(const QJsonObject &object, const AgentAdapterRegistry &registry)
{
    CLIProvider provider = JsonRead::nested(u"provider"_s, [&] {
        if (!object.contains(u"provider"_s))
            throw DecodingError(QString(), u"missing"_s);
        return CLIProvider::decode(object.value(u"provider"_s), registry);
    });
    return AgentInstallation { std::move(provider), JsonRead::requiredString(object, u"executable"_s),
        JsonRead::requiredStringList(object, u"launcher"_s), JsonRead::requiredString(object, u"version"_s),
        JsonRead::requiredString(object, u"home"_s), JsonRead::optionalString(object, u"configuration"_s),
        JsonRead::requiredStringList(object, u"arguments"_s) };
}

} // namespace quenby
