#include "McpToolWords.h"
#include "Support/EnglishNumber.h"

#include <QStringView>
#include <QTimeZone>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::McpToolWords {
namespace {

struct McpToolAgeUnit
{
    QStringView one;
    QStringView many;
};

// Largest first, as the units are tried.
constexpr std::array<McpToolAgeUnit, 7> kMcpToolAgeUnits { {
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
std::array<qint64, 7> mcpToolAgeCounts(const QDateTime &from, const QDateTime &to)
{
    std::array<qint64, 7> counts {};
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
    counts = { years, months, days / 7, days % 7, seconds / 3600, seconds % 3600 / 60, seconds % 60 };
    return counts;
}

} // namespace

QString onMachine()
{
    return u"Tools appear after it first runs on an agent."_s;
}

QString listing()
{
    return u"Listing its tools\u2026"_s;
}

QString failed(const QString &reason)
{
    return u"Couldn\u2019t list its tools: "_s + reason + u'.';
}

QString listed(const QDateTime &at, const QDateTime &now)
{
    // Both times on the same clock face, so calendar steps agree with what the person sees.
    const QDateTime when = at.toTimeZone(now.timeZone());
    const bool past = when < now;
    const std::array<qint64, 7> counts = past ? mcpToolAgeCounts(when, now) : mcpToolAgeCounts(now, when);

    for (std::size_t index = 0; index < counts.size(); ++index) {
        const qint64 count = counts[index];
        if (count == 0)
            continue;
        const McpToolAgeUnit &unit = kMcpToolAgeUnits[index];
        const QString amount = EnglishNumber::grouped(count) + u' ' + (count == 1 ? unit.one : unit.many).toString();
        return u"listed "_s + (past ? amount + u" ago"_s : u"in "_s + amount);
    }
    return u"listed in 0 seconds"_s;
}

QString noTools()
{
    return u"It offers no tools."_s;
}

QString listTools()
{
    return u"List its tools"_s;
}

QString listAgain()
{
    return u"List again"_s;
}

} // namespace quenby::McpToolWords
