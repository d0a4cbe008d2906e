/*
 * Turns the start of a change range into the service's query text and into a hash, handling each
 * case of the variant by its type.
 */
#include "FilesSince.h"

#include "Files/PlatformFiles.h"
#include "Support/Overloaded.h"

#include <QHashFunctions>
#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString FilesSince::query() const
{
    return std::visit(Overloaded {
                          [](const LastMessage &) { return u"last-message"_s; },
                          [](const Time &time) -> QString { return u"time:"_s + PlatformFiles::iso(time.date); },
                          [](const Version &version) -> QString { return u"version:"_s + version.id; },
                      },
        value);
}

FilesSince FilesSince::today(const QDateTime &now, const QTimeZone &zone)
{
    // The day is taken in `zone`, not in UTC: 23:30 UTC on 3 May at two hours ahead is already 4
    // May, so the range starts at 22:00 UTC on 3 May.
    return FilesSince { Time { now.toTimeZone(zone).date().startOfDay(zone) } };
}

std::size_t qHash(const FilesSince &since, std::size_t seed)
{
    // The case index goes in first and stands alone for `LastMessage`, which has no payload.
    seed = qHashMulti(seed, since.value.index());
    return std::visit(Overloaded {
                          [seed](const FilesSince::LastMessage &) { return seed; },
                          [seed](const FilesSince::Time &time) { return qHashMulti(seed, time.date.toMSecsSinceEpoch()); },
                          [seed](const FilesSince::Version &version) { return qHashMulti(seed, version.id); },
                      },
        since.value);
}

} // namespace quenby
