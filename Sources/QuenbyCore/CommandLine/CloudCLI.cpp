#include "CloudCLI.h"

#include "Cloud/CloudSessionRecord.h"
#include "Pods/CloudInstance.h"
#include "Pods/CloudInstances.h"
#include "Pods/CloudReconnect.h"
#include "Pods/CloudTimestamp.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudCLI {

namespace {

constexpr QStringView kCloudCLIJoin = u" \u00b7 ";

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

QString runningState(const CloudSessionRecord &session, const QDateTime &now)
{
    // A runtime that stopped in a pod not launched as a shell leaves the person at its shell.
    if (session.agentRunning == false && !session.isShell())
        return u"running"_s + kCloudCLIJoin + u"shell"_s;
    if (const auto idle = CloudTimestamp::parse(session.idleSince))
        return u"running"_s + kCloudCLIJoin + u"idle "_s
            + CloudInstances::describeElapsed(std::max(0.0, secondsBetween(*idle, now)));
    return u"running"_s;
}

QString parkedState(const CloudSessionRecord &session, const QDateTime &now)
{
    const auto lifecycle = session.lifecycle;
    if (lifecycle == CloudLifecycle::suspended) {
        QString text = u"stopped"_s;
        if (const auto cause = CloudReconnect::cause(session.suspendReason))
            text += kCloudCLIJoin + *cause;
        if (const auto archives = CloudTimestamp::parse(session.archivesAt))
            text += kCloudCLIJoin + u"archives "_s + until(*archives, now);
        return text;
    }
    if (lifecycle == CloudLifecycle::archived) {
        QString text = u"archived"_s;
        if (const auto expires = CloudTimestamp::parse(session.expiresAt))
            text += kCloudCLIJoin + u"deleted "_s + until(*expires, now);
        return text;
    }
    if (lifecycle == CloudLifecycle::unknown)
        return u"not running"_s;
    return u"ended"_s;
}

} // namespace

QString state(const CloudSessionRecord &session, const QDateTime &now)
{
    switch (session.phase.value()) {
    case CloudPhase::preparing:
    case CloudPhase::ready:
    case CloudPhase::starting:
        return u"starting"_s;
    case CloudPhase::cloud:
        return runningState(session, now);
    case CloudPhase::stopping:
    case CloudPhase::returning:
        return u"stopping"_s;
    case CloudPhase::local:
    case CloudPhase::failed:
        return parkedState(session, now);
    case CloudPhase::unknown:
        break;
    }
    return u"unknown"_s;
}

QString cost(const CloudSessionRecord &session, const QDateTime &now)
{
    if (const auto hours = CloudInstance(session).machineHours(now))
        return CloudInstances::describeMachineHours(*hours);
    if (session.lifecycle == CloudLifecycle::archived)
        return u"snapshot"_s;
    // A stopped pod keeps the disk of the largest size it has had.
    if (session.lifecycle == CloudLifecycle::suspended)
        return QString::number(session.maxMachine.diskGiB()) + u" GiB disk"_s;
    return u"\u2014"_s;
}

QString until(const QDateTime &date, const QDateTime &now)
{
    const double seconds = secondsBetween(now, date);
    if (seconds <= 60)
        return u"soon"_s;
    const auto minutes = static_cast<long long>(seconds / 60);
    if (minutes < 60)
        return u"in "_s + QString::number(minutes) + u'm';
    if (minutes < 1440)
        return u"in "_s + QString::number(minutes / 60) + u'h';
    return u"in "_s + QString::number(minutes / 1440) + u'd';
}

} // namespace quenby::CloudCLI
