/*
 * Words the gap between two times by testing rising limits in order, so each division sees only
 * its own range.
 */
#include "PlatformWords.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformWords {

QString ago(const QDateTime &date, const QDateTime &now)
{
    const qint64 seconds = date.secsTo(now);
    if (seconds < 10)
        return u"now"_s;
    if (seconds < 60)
        return QString::number(seconds) + u" s"_s;
    // 3599 seconds give "59 min", 3600 give "1 h".
    if (seconds < 3600)
        return QString::number(seconds / 60) + u" min"_s;
    if (seconds < 86400)
        return QString::number(seconds / 3600) + u" h"_s;
    return QString::number(seconds / 86400) + u" d"_s;
}

} // namespace quenby::PlatformWords
