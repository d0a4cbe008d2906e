#pragma once

#include <QString>

namespace quenby {

// The title of a page that adds something that exists elsewhere or makes something new.
namespace AddWords {

// "New <noun>" for a page that makes one, "Add <noun>" for one that adds one.
[[nodiscard]] QString page(const QString &noun, bool makes);

} // namespace AddWords
} // namespace quenby
