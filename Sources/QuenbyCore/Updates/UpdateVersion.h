#pragma once

#include <QList>
#include <QStringView>

#include <compare>
#include <optional>

namespace quenby {

// Release numbers as the update feed and the application write them: whole numbers joined by
// single dots ("1.4.0"), compared number by number, a missing trailing number counting as 0
// ("1.4" is "1.4.0").
namespace UpdateVersion {

// The numbers of `text`; none unless it is one to eight groups of ASCII digits (at most nine
// digits each) joined by single dots, with nothing before or after.
[[nodiscard]] std::optional<QList<quint32>> numbers(QStringView text);

// How `a` orders against `b`; none when either is not a release number.
[[nodiscard]] std::optional<std::strong_ordering> compare(QStringView a, QStringView b);

} // namespace UpdateVersion
} // namespace quenby
