#include "RecordID.h"

#include <algorithm>

namespace quenby::RecordID {

bool matches(QStringView text, QStringView prefix)
{
    constexpr qsizetype digits = 12;
    // Every accepted character is ASCII, so counting UTF-16 units here counts UTF-8 bytes.
    if (text.size() != prefix.size() + digits || !text.startsWith(prefix))
        return false;
    const QStringView tail = text.sliced(prefix.size());
    return std::all_of(tail.begin(), tail.end(), [](QChar c) {
        const char16_t unit = c.unicode();
        return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f');
    });
}

} // namespace quenby::RecordID
