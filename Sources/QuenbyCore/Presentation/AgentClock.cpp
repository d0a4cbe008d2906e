#include "AgentClock.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentClock {
namespace {

// The C locale writes month names in English whatever the person's settings, as
// "en_US_POSIX" does.
QString agentClockText(const QDateTime &date, const QTimeZone &zone, const QString &pattern)
{
    return QLocale::c().toString(date.toTimeZone(zone), pattern);
}

} // namespace

QString clock(const QDateTime &date, const QTimeZone &zone)
{
    return agentClockText(date, zone, u"HH:mm"_s);
}

QString saved(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    if (date.toTimeZone(zone).date() == now.toTimeZone(zone).date())
        return u"today "_s + clock(date, zone);
    return agentClockText(date, zone, u"MMM d, HH:mm"_s);
}

QString since(const QDateTime &date, const QDateTime &now)
{
    const qint64 seconds = date.secsTo(now);
    if (seconds < 60)
        return u"just now"_s;
    if (seconds < 3600)
        return QString::number(seconds / 60) + u" min ago"_s;
    if (seconds < 86400)
        return QString::number(seconds / 3600) + u" h ago"_s;
    if (seconds < 172800)
        return u"1 day ago"_s;
    return QString::number(seconds / 86400) + u" days ago"_s;
}

} // namespace quenby::AgentClock
