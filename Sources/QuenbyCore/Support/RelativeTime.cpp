#include "RelativeTime.h"

#include "Support/EnglishNumber.h"

#include <QStringView>
#include <QTimeZone>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::RelativeTime {
namespace {

struct RelativeTimeUnit
{
    QStringView one;
    QStringView many;
};

// Largest first, as the units are tried.
constexpr std::array<RelativeTimeUnit, 7> kRelativeTimeUnits { {
    { u"year", u"years" },
    { u"month", u"months" },
    { u"week", u"weeks" },
    { u"day", u"days" },
    { u"hour", u"hours" },
    { u"minute", u"minutes" },
    { u"second", u"seconds" },
} };

// The whole calendar units from `from` to `to` (not before it), largest first: each step
// counts as many of its unit as fit without passing `to`, so month and year lengths follow
// the calendar, and an hour lost or gained to daylight saving counts as it passed.
std::array<qint64, 7> relativeTimeCounts(const QDateTime &from, const QDateTime &to)
{
    QDateTime cursor = from;

    qint64 years = to.date().year() - cursor.date().year();
    if (cursor.addYears(int(years)) > to)
        --years;
    cursor = cursor.addYears(int(years));

    qint64 months = qint64(to.date().year() - cursor.date().year()) * 12 + to.date().month() - cursor.date().month();
    if (cursor.addMonths(int(months)) > to)
        --months;
    cursor = cursor.addMonths(int(months));

    qint64 days = cursor.date().daysTo(to.date());
    if (cursor.addDays(days) > to)
        --days;
    cursor = cursor.addDays(days);

    const qint64 seconds = cursor.secsTo(to);
    return { years, months, days / 7, days % 7, seconds / 3600, seconds % 3600 / 60, seconds % 60 };
}

} // namespace

QString phrase(const QDateTime &at, const QDateTime &now)
{
    // Both times on the same clock face, so calendar steps agree with what the person sees.
    const QDateTime when = at.toTimeZone(now.timeZone());
    const bool past = when < now;
    const std::array<qint64, 7> counts = past ? relativeTimeCounts(when, now) : relativeTimeCounts(now, when);

    for (std::size_t index = 0; index < counts.size(); ++index) {
        const qint64 count = counts[index];
        if (count == 0)
            continue;
        const RelativeTimeUnit &unit = kRelativeTimeUnits[index];
        const QString amount = EnglishNumber::grouped(count) + u' ' + (count == 1 ? unit.one : unit.many).toString();
        return past ? amount + u" ago"_s : u"in "_s + amount;
    }
    return u"in 0 seconds"_s;
}

} // namespace quenby::RelativeTime
