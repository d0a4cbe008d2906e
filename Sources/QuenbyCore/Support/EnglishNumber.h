#pragma once

#include <QtGlobal>

class QLocale;
class QString;

namespace quenby {

// Numbers in shown sentences are written the United States way ("250,000") whatever the
// person's own locale would do, so the sentences read the same everywhere.
namespace EnglishNumber {

// The en_US locale those numbers are written in.
[[nodiscard]] const QLocale &locale();
// `number` with its thousands grouped by commas.
[[nodiscard]] QString grouped(qint64 number);

} // namespace EnglishNumber
} // namespace quenby
