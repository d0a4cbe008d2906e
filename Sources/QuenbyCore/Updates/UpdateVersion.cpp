/*
 * Reads dotted release numbers into lists of integers and orders two of them. compare() relies on
 * numbers() for all validation, so text that one refuses has no order in the other.
 */
#include "Updates/UpdateVersion.h"

#include <algorithm>

namespace quenby::UpdateVersion {

namespace {

constexpr qsizetype maximumGroups = 8;
// Nine digits always fit 32 bits, so no group can overflow.
constexpr qsizetype maximumDigits = 9;

} // namespace

std::optional<QList<quint32>> numbers(QStringView text)
{
    QList<quint32> parts;
    for (const QStringView group : text.split(u'.')) {
        // An empty group catches empty text, "1..2" and "1." alike. The count is tested before
        // appending, so eight groups pass and a ninth is refused.
        if (group.isEmpty() || group.size() > maximumDigits || parts.size() == maximumGroups)
            return std::nullopt;
        quint32 value = 0;
        for (const QChar c : group) {
            // QChar::isDigit would take other scripts' digits too.
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + quint32(c.unicode() - u'0');
        }
        parts.append(value);
    }
    return parts;
}

std::optional<std::strong_ordering> compare(QStringView a, QStringView b)
{
    const std::optional<QList<quint32>> left = numbers(a);
    const std::optional<QList<quint32>> right = numbers(b);
    if (!left || !right)
        return std::nullopt;
    const qsizetype length = std::max(left->size(), right->size());
    for (qsizetype i = 0; i < length; ++i) {
        const quint32 x = i < left->size() ? left->at(i) : 0;
        const quint32 y = i < right->size() ? right->at(i) : 0;
        if (x != y)
            return x <=> y;
    }
    return std::strong_ordering::equal;
}

} // namespace quenby::UpdateVersion
