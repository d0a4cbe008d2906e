#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace quenby {

// Reads the values of a runtime's config.toml as the setup scan hands them over: the body of
// one table, or one `key = value` line. It knows no headers, dotted keys, multi-line strings,
// dates or times; anything it cannot read makes the whole table or line unreadable.
//
// A value is a QVariant holding a QString, a qint64, a double, a bool, a QVariantList or a
// QVariantMap, so JSONValue::fromVariant turns it into JSON as it stands.
namespace TOMLValues {

// Lists and tables nested deeper than this are unreadable: values are read by recursion and a
// hostile line of nothing but "[" must not exhaust the stack.
inline constexpr int maxNesting = 128;

// The table of a table body; nothing when any line is unreadable. Header and comment lines
// are skipped and a later key replaces an earlier one.
[[nodiscard]] std::optional<QVariantMap> table(const QString &text);
// The key and value of one line; nothing when it is not one readable assignment.
[[nodiscard]] std::optional<std::pair<QString, QVariant>> assignment(const QString &line);
// Reads one value from the front of `slice` and leaves `slice` after it.
[[nodiscard]] std::optional<QVariant> parse(QStringView &slice);
// Drops spaces and tabs from the front of `slice`.
void skip(QStringView &slice);

} // namespace TOMLValues
} // namespace quenby
