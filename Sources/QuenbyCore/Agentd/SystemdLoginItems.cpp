#include "SystemdLoginItems.h"

#include "Agentd/AgentdHelper.h"
#include "Agentd/AgentdLocation.h"
#include "Agentd/LoginItemError.h"
#include "Agentd/NativeCommand.h"
#include "Support/ExecutableTrust.h"
#include "Support/Failure.h"
#include "Support/UnsafeExecutableError.h"
#include "Support/XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

Q_LOGGING_CATEGORY(lcAgentdLoginItem, "login")

struct SystemdStateRow
{
    QStringView word;
    LoginItemStatus status;
};

// The words of `systemctl is-enabled` that say something about a unit of ours; every other
// word (static, indirect, generated, transient, alias, bad, not-found...) describes a unit
// that is not the one registration writes, and reads as not found.
constexpr std::array<SystemdStateRow, 7> systemdStateRows { {
    { u"enabled", LoginItemStatus::enabled },
    { u"enabled-runtime", LoginItemStatus::enabled },
    { u"disabled", LoginItemStatus::notRegistered },
    { u"linked", LoginItemStatus::notRegistered },
    { u"linked-runtime", LoginItemStatus::notRegistered },
    { u"masked", LoginItemStatus::requiresApproval },
    { u"masked-runtime", LoginItemStatus::requiresApproval },
} };

// Whether the service manager can start the program at `path`: a unit that names it with a
// quote, a backslash or a control character, however escaped, never starts.
bool systemdRunnable(const QString &path)
{
    return std::none_of(path.cbegin(), path.cend(),
        [](QChar c) { return c == u'"' || c == u'\\' || c == u'\'' || c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// Why the program at `daemon` is not registered, for the person to read.
QString systemdUnrunnable(const QString &daemon)
{
    return u"Larkwell can't start its agent service from "_s + daemon
        + u". The service manager can't run a program whose path holds a quote, a backslash or a "
          u"control character. Move Larkwell to a folder without them."_s;
}

// `path` (one systemdRunnable accepts) as the unit file's first word of ExecStart: in double
// quotes, the specifier sign doubled. The service manager takes no variables in the
// executable's name, so "$" stays as it is.
QString systemdExecutable(const QString &path)
{
    return u'"' + QString(path).replace(u'%', u"%%"_s) + u'"';
}

// The first line of what systemctl wrote, for the person to read.
QString systemdMessage(const QByteArray &output)
{
    const QString text = QString::fromUtf8(output).trimmed();
    return text.section(u'\n', 0, 0).trimmed();
}

QStringList systemdReload()
{
    return { u"daemon-reload"_s };
}

// Enabling or disabling with --now also starts or stops the daemon, as a login item does.
QStringList systemdOnUnit(const QString &verb)
{
    return { verb, u"--now"_s, SystemdLoginItems::unit.toString() };
}

} // namespace

SystemdLoginItems::SystemdLoginItems(Places places)
    : m_places(std::move(places))
{ }

QString SystemdLoginItems::unitPath() const
{
    return QDir(m_places.unitFolder).filePath(unit.toString());
}

std::shared_ptr<LoginItems> SystemdLoginItems::system()
{
    QString systemctl = QStandardPaths::findExecutable(u"systemctl"_s);
    if (systemctl.isEmpty())
        systemctl = u"/usr/bin/systemctl"_s;
    return std::make_shared<SystemdLoginItems>(Places {
        .systemctl = systemctl,
        .unitFolder = unitFolder(AgentdLocation::processEnvironment(), AgentdLocation::userHome()),
        .daemon = AgentdLocation::daemonExecutable(AgentdLocation::installedPrefix()),
    });
}

QString SystemdLoginItems::unitFolder(const QMap<QString, QString> &environment, const QString &home)
{
    return QDir(XdgFolders::configHome(environment, home)).filePath(u"systemd/user"_s);
}

QByteArray SystemdLoginItems::unitText(const QString &daemon)
{
    QStringList execStart { systemdExecutable(daemon) };
    for (std::size_t i = 1; i < AgentdHelper::programArguments.size(); ++i)
        execStart.append(AgentdHelper::programArguments[i].toString());

    const QString text = u"# Written by Larkwell each time it registers its agent service.\n"_s + u"[Unit]\n"_s
        + u"Description="_s + AgentdHelper::displayName.toString() + u'\n' + u"\n[Service]\n"_s + u"ExecStart="_s
        + execStart.join(u' ') + u'\n' + u"Restart=on-failure\n"_s + u"RestartSec=2\n"_s + u"\n[Install]\n"_s
        + u"WantedBy=default.target\n"_s;
    return text.toUtf8();
}

LoginItemStatus SystemdLoginItems::statusFrom(const QByteArray &isEnabled)
{
    const QString word = QString::fromUtf8(isEnabled).trimmed().section(u'\n', 0, 0).trimmed();
    for (const SystemdStateRow &row : systemdStateRows) {
        if (row.word == word)
            return row.status;
    }
    return LoginItemStatus::notFound;
}

QCoro::Task<LoginItemStatus> SystemdLoginItems::status()
{
    try {
        // Only the standard output names the state; a missing unit is told on standard error
        // by older service managers and as "not-found" by newer ones.
        QStringList arguments { u"--user"_s, u"is-enabled"_s, unit.toString() };
        const NativeCommand::Result result
            = co_await NativeCommand::run(m_places.systemctl, std::move(arguments), std::nullopt, callLimit, false);
        co_return statusFrom(result.output);
    } catch (const Failure &) {
        co_return LoginItemStatus::notFound;
    }
}

void SystemdLoginItems::checkRegistrable() const
{
    if (!systemdRunnable(m_places.daemon))
        throw LoginItemError(systemdUnrunnable(m_places.daemon));
    if (const std::optional<ExecutableTrust::Refusal> refused
        = ExecutableTrust::judge(m_places.daemon, m_places.trustedFolder)) {
        const UnsafeExecutableError error(m_places.daemon, *refused);
        qCWarning(lcAgentdLoginItem, "%ls", qUtf16Printable(error.logLine()));
        throw error;
    }
}

QCoro::Task<void> SystemdLoginItems::registerItem()
{
    checkRegistrable();
    co_await writeUnit();
    co_await systemctl(systemdReload(), true);
    co_await systemctl(systemdOnUnit(u"enable"_s), true);
}

QCoro::Task<void> SystemdLoginItems::reregister()
{
    checkRegistrable();
    co_await writeUnit();
    co_await systemctl(systemdReload(), true);
    try {
        co_await systemctl(systemdOnUnit(u"disable"_s), false);
    } catch (const Failure &) {
        // Registering again below says whether the item can be used at all.
    }
    co_await systemctl(systemdOnUnit(u"enable"_s), true);
}

QCoro::Task<void> SystemdLoginItems::unregister()
{
    if (!QFile::exists(unitPath()))
        co_return;
    co_await systemctl(systemdOnUnit(u"disable"_s), true);
}

QCoro::Task<void> SystemdLoginItems::unmask()
{
    // A mask in the person's unit folder is a link to /dev/null in place of the unit itself:
    // the manager removes it, and the next registration writes the unit again.
    QStringList arguments { u"unmask"_s, unit.toString() };
    co_await systemctl(std::move(arguments), true);
}

QCoro::Task<void> SystemdLoginItems::writeUnit()
{
    if (!QDir().mkpath(m_places.unitFolder))
        throw LoginItemError(u"The folder "_s + m_places.unitFolder + u" could not be made."_s);
    QSaveFile file(unitPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(unitText(m_places.daemon)) < 0
        || !file.setPermissions(
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther)
        || !file.commit())
        throw LoginItemError(file.errorString());
    co_return;
}

QCoro::Task<void> SystemdLoginItems::systemctl(QStringList arguments, bool checked)
{
    arguments.prepend(u"--user"_s);
    const NativeCommand::Result result
        = co_await NativeCommand::run(m_places.systemctl, std::move(arguments), std::nullopt, callLimit, true);
    if (checked && result.status != 0)
        throw LoginItemError(systemdMessage(result.output));
}

} // namespace quenby
