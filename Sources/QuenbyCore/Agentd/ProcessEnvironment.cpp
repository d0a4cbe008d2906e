/*
 * Tells session markers by name and clears them from the running process: scrubSessionMarkers
 * copies the system environment into a map, sessionMarkers filters its names through
 * isSessionMarker, and the names that come back are then unset one by one.
 */
#include "ProcessEnvironment.h"

#include <QProcessEnvironment>
#include <QtGlobal>

#include <array>

namespace quenby::ProcessEnvironment {

namespace {

// These match as whole names only, so "CLAUDE_PID_X" is no marker.
constexpr std::array<QStringView, 3> kSessionMarkerNames { u"CLAUDECODE", u"CLAUDE_PID", u"CLAUDE_PLUGIN_DATA" };
constexpr QStringView kSessionMarkerPrefix = u"CLAUDE_CODE_";

} // namespace

bool isSessionMarker(QStringView name)
{
    if (name.startsWith(kSessionMarkerPrefix))
        return true;
    for (const QStringView marker : kSessionMarkerNames) {
        if (name == marker)
            return true;
    }
    return false;
}

QStringList sessionMarkers(const QMap<QString, QString> &environment)
{
    QStringList names;
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        if (isSessionMarker(it.key()))
            names.append(it.key());
    }
    names.sort();
    return names;
}

QStringList scrubSessionMarkers()
{
    // A snapshot: unsetting variables below can't disturb the walk over the names.
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QMap<QString, QString> environment;
    for (const QString &name : system.keys())
        environment.insert(name, system.value(name));
    const QStringList names = sessionMarkers(environment);
    for (const QString &name : names)
        qunsetenv(name.toLocal8Bit().constData());
    return names;
}

} // namespace quenby::ProcessEnvironment
