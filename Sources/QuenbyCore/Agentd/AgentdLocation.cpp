/*
 * Works out where the daemon's socket, log, settings and executable lie. For the socket, the first
 * source that applies wins: the environment variables if the build honours them, then the
 * installed settings file, then the default folder below the user's home. The settings file is
 * read anew at each lookup that needs it, and one that cannot be used counts as empty. Callers can
 * pass the prefix, environment and home themselves, or use the shorter overloads, which fill in
 * the home from userHome().
 */
#include "AgentdLocation.h"

#include "Agentd/AgentdHelper.h"
#include "Agentd/AgentdPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentdLocation {

namespace {

constexpr QStringView locationRunVariable = u"LARKWELL_AGENTD_RUN";
constexpr QStringView locationHomeVariable = u"LARKWELL_AGENTD_HOME";

// Two parts with exactly one "/" between them, whatever ends the first or starts the second.
QString locationJoined(QString first, QStringView second)
{
    // "/opt/run/" and "agentd.sock" give "/opt/run/agentd.sock". A first part of "/" is cut to
    // nothing and gets its slash back below.
    while (first.endsWith(u'/'))
        first.chop(1);
    while (second.startsWith(u'/'))
        second = second.mid(1);
    return first + u'/' + second;
}

QString locationVariable(const QMap<QString, QString> &environment, QStringView name)
{
    // An unset variable and an empty one both come back empty, so callers treat them alike.
    return environment.value(name.toString());
}

// A settings value that names an absolute folder; anything else counts as absent.
QString locationSetting(const JSONValue::Object &settings, QStringView key)
{
    const auto value = settings.value(key.toString()).string();
    return value && value->startsWith(u'/') ? *value : QString();
}

QString locationSocketIn(const QString &daemonHome)
{
    // A daemon home of "/srv/d" gives "/srv/d/run/agentd.sock".
    return locationJoined(locationJoined(daemonHome, AgentdHelper::runFolder), AgentdHelper::socket);
}

} // namespace

bool honoursEnvironment()
{
    // Only a developer's own build may be pointed elsewhere through the environment. Linux
    // executables carry no signature to tell a developer's build from a shipped one, so the
    // debug flag is the whole test here.
    static const bool honours = AgentdPeer::honoursEnvironment(AgentdPeer::debugBuild());
    return honours;
}

QString installedPrefix()
{
    // cleanPath() resolves the ".." in the text alone: "/usr/bin/.." becomes "/usr". The
    // application object must exist by then, since applicationDirPath() depends on it.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/.."_s);
}

QString settingsFile(const QString &prefix)
{
    return locationJoined(prefix, AgentdHelper::settings);
}

QString daemonExecutable(const QString &prefix)
{
    return locationJoined(prefix, AgentdHelper::path);
}

JSONValue::Object helperInfo(const QString &prefix)
{
    // A file that is missing, is not valid JSON or holds something other than an object gives an
    // empty object, so lookups fall through to the defaults.
    QFile file(settingsFile(prefix));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    try {
        return JSONValue::fromJSON(file.readAll()).object().value_or(JSONValue::Object());
    } catch (const std::exception &) {
        return {};
    }
}

bool redirected(const QMap<QString, QString> &environment, bool honoursEnvironment)
{
    return honoursEnvironment
        && (!locationVariable(environment, locationRunVariable).isEmpty()
            || !locationVariable(environment, locationHomeVariable).isEmpty());
}

QString socket(
    const QString &prefix, const QMap<QString, QString> &environment, bool honoursEnvironment, const QString &home)
{
    // Tested before the settings file, so that a developer's variables win over what is installed.
    if (redirected(environment, honoursEnvironment))
        return socketPath(environment, home);
    const JSONValue::Object settings = helperInfo(prefix);
    // The run folder holds the socket directly, while the home folder below gets "run" added. When
    // both are set, the run folder wins.
    if (const QString run = locationSetting(settings, AgentdHelper::runKey); !run.isEmpty())
        return locationJoined(run, AgentdHelper::socket);
    if (const QString daemonHome = locationSetting(settings, AgentdHelper::homeKey); !daemonHome.isEmpty())
        return locationSocketIn(daemonHome);
    // Both daemon variables are empty at this point, so socketPath() goes by HOME from the
    // environment, or by `home` if that is empty.
    if (honoursEnvironment)
        return socketPath(environment, home);
    // A release build looks at no variable at all, not even HOME.
    return socketPath({ { u"HOME"_s, home } }, home);
}

QString socket(const QString &prefix, const QMap<QString, QString> &environment, bool honoursEnvironment)
{
    return socket(prefix, environment, honoursEnvironment, userHome());
}

QString log(const QString &prefix, const QString &home)
{
    // Only the home key moves the log; the run key and the environment play no part.
    const QString daemonHome = locationSetting(helperInfo(prefix), AgentdHelper::homeKey);
    if (!daemonHome.isEmpty())
        return locationJoined(daemonHome, AgentdHelper::log);
    return locationJoined(locationJoined(home, AgentdHelper::defaultHome), AgentdHelper::log);
}

QString log(const QString &prefix)
{
    return log(prefix, userHome());
}

QString socketPath(const QMap<QString, QString> &environment, const QString &home)
{
    if (const QString run = locationVariable(environment, locationRunVariable); !run.isEmpty())
        return locationJoined(run, AgentdHelper::socket);
    if (const QString daemonHome = locationVariable(environment, locationHomeVariable); !daemonHome.isEmpty())
        return locationSocketIn(daemonHome);
    const QString variable = environment.value(u"HOME"_s);
    // With HOME as "/home/a" the socket is "/home/a/.local/share/Larkwell/agentd/run/agentd.sock".
    return locationSocketIn(locationJoined(variable.isEmpty() ? home : variable, AgentdHelper::defaultHome));
}

QString userHome()
{
    // sysconf() gives -1 when there is no fixed limit; the buffer then starts at 16384 bytes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry {};
    passwd *found = nullptr;
    // ERANGE means the buffer was too small, so it is doubled and the call repeated. Any other
    // outcome ends the loop, with `found` null if there is no entry. The entry's strings point
    // into the buffer, which must stay alive until pw_dir has been copied.
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (found && found->pw_dir && *found->pw_dir)
        return QFile::decodeName(found->pw_dir);
    // The user database comes first; Qt's own answer, which follows HOME on Unix, serves only when
    // the database names no folder.
    return QDir::homePath();
}

QMap<QString, QString> processEnvironment()
{
    // A snapshot: later changes to the environment do not reach the returned map.
    const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
    QMap<QString, QString> map;
    for (const QString &name : process.keys())
        map.insert(name, process.value(name));
    return map;
}

} // namespace quenby::AgentdLocation
