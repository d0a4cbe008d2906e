#include "AgentClock.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentClock {
namespace {

QString formatAgentTime(const QDateTime &date, const QTimeZone &zone, QStringView pattern)
{
    // The C locale is Qt's POSIX English: "Mar", not the translated month of the desktop.
    return QLocale::c().toString(date.toTimeZone(zone), pattern);
}

} // namespace

QString clock(const QDateTime &date, const QTimeZone &zone)
{
    return formatAgentTime(date, zone, u"HH:mm");
}

QString day(const QDateTime &date, const QTimeZone &zone)
{
    return formatAgentTime(date, zone, u"MMM d");
}

bool sameDay(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    // Calendar days are compared in the given zone, not in UTC or the machine's own zone.
    return date.toTimeZone(zone).date() == now.toTimeZone(zone).date();
}

QString saved(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    if (sameDay(date, now, zone))
        return u"today "_s + clock(date, zone);
    return day(date, zone) + u", "_s + clock(date, zone);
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
