#pragma once

#include <QString>

class QWidget;

namespace quenby {

class RuntimeTag;

// A one-line view naming an agent runtime by its type: the runtime's colour mark and its
// display name, at 11 points. The agents page, the profiles pages and the profile editor show
// runtimes this way.
namespace RuntimeLabel {

inline constexpr double size = 11;

[[nodiscard]] RuntimeTag *make(const QString &type, QWidget *parent = nullptr);

} // namespace RuntimeLabel
} // namespace quenby
