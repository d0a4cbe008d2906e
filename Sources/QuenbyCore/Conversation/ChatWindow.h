#pragma once

#include <QString>

namespace quenby {

// The thread's window of recent conversation items.
namespace ChatWindow {

// The number of latest items the thread shows at first.
inline constexpr int first = 40;
// The number of further items each press of the earlier-messages control adds.
inline constexpr int step = 20;

// The label of the earlier-messages control for `earlier` hidden items; it names the items
// the next press reveals. The control shows only while at least one item is hidden.
[[nodiscard]] QString words(int earlier);

} // namespace ChatWindow
} // namespace quenby
