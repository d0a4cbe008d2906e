#pragma once

#include "Runtimes/AgentProcess.h"
#include "Runtimes/CLIProvider.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class AgentAdapterRegistry;
class Clock;

// How a runtime found running on this computer is installed and configured, and the shell
// command line that starts the same runtime again in a folder. Made field by field; `inspect`
// learns it from a running process.
struct AgentInstallation
{
    CLIProvider provider;
    // The absolute path of the running program.
    QString executable;
    // What stands between an interpreter and the runtime's own arguments: the script when the
    // program is "node", else nothing.
    QStringList launcher;
    QString version;
    // The home folder the runtime runs with.
    QString home;
    // The runtime's settings folder, when the process names one through the runtime's home
    // variable.
    std::optional<QString> configuration;
    // The options of the running command line that a resumed run keeps.
    QStringList arguments;

    friend bool operator==(const AgentInstallation &, const AgentInstallation &) = default;

    // What `inspect` reads of this application. Absent parts are this process's own: the
    // shared catalogue, its environment, the user's home folder and the system clock.
    struct Context
    {
        // Must outlive the task.
        const AgentAdapterRegistry *registry = nullptr;
        std::optional<QMap<QString, QString>> environment;
        std::optional<QString> home;
        std::shared_ptr<Clock> clock;
    };

    // The most a version probe may run.
    static constexpr double probeSeconds = 15.0;

    // Runs the runtime's version probe with the process's own program and launcher, in this
    // application's environment overlaid with the process's variables. Fails with the run's
    // own failure (cannot start, time limit, output limit, cancelled); with CloudFailure
    // "agent_version_unavailable" when the probe ends with a status other than 0 or prints no
    // version, unless the program lies in the application's tools folder and that folder's
    // manifest names a version, which then wins. The process's provider must be in the
    // catalogue given.
    [[nodiscard]] static QCoro::Task<AgentInstallation> inspect(AgentProcess process, std::stop_token stop = {});
    [[nodiscard]] static QCoro::Task<AgentInstallation> inspect(
        AgentProcess process, std::stop_token stop, Context context);

    // A command line for a POSIX shell that changes to `directory` and, when `providerRunning`,
    // starts the runtime there: resuming `conversation` when one is given, else fresh. Every
    // value stands in single quotes, so no folder name, id or option can change the command.
    [[nodiscard]] QString resume(
        const std::optional<QUuid> &conversation, const QString &directory, bool providerRunning) const;
    [[nodiscard]] QString resume(const std::optional<QUuid> &conversation, const QString &directory,
        bool providerRunning, const AgentAdapterRegistry &registry) const;

    // The options of a running command line (the words after the program and launcher) that
    // a resumed run keeps: what resumes or continues a conversation, positional words such as
    // a prompt, and everything after "--" are dropped; an option keeps its value.
    [[nodiscard]] static QStringList resumeOptions(const QStringList &words, const CLIProvider &provider);

    // An object with "provider", "executable", "launcher", "version", "home", "arguments" and,
    // when present, "configuration". Decoding throws DecodingError for a key missing or of
    // another kind, or a provider the catalogue does not know.
    [[nodiscard]] QJsonObject encode() const;
    [[nodiscard]] static AgentInstallation decode(const QJsonObject &object);
    [[nodiscard]] static AgentInstallation decode(const QJsonObject &object, const AgentAdapterRegistry &registry);
};

} // namespace quenby
