#pragma once

#include <QString>
#include <QStringList>

namespace quenby {

// The design render of the chat's Latest pill over a block of chat text, at rest and in its
// hover look, light and dark, so the pill can be reviewed without a conversation. Its flag is
// "--render-chat-latest" with a folder; it takes no lane, state or look of its own. Main
// thread only; a QApplication must exist.
namespace LatestChatRender {

inline constexpr int width = 330;
inline constexpr int height = 170;

// The files it writes, in the order it draws them: "chat-latest-<rest|hover>-<light|dark>.png",
// every variant light first, then dark.
[[nodiscard]] QStringList names();

// Draws the four pictures into `folder`, replacing files there. A picture that cannot be made
// or written makes the answer false; the others are still drawn. A folder that does not exist
// gets no file. Prints nothing.
bool render(const QString &folder);

} // namespace LatestChatRender
} // namespace quenby
