#pragma once

#include <QtGlobal>

#include <optional>

struct xcb_connection_t;

namespace quenby {

// Which application is in front on an X11 desktop: the window manager's active window
// (_NET_ACTIVE_WINDOW) and the process that owns it, as the window says (_NET_WM_PID) or,
// when it says nothing, as the server knows its client (the X-Resource extension).
class FrontmostWindow
{
public:
    explicit FrontmostWindow(xcb_connection_t *connection);

    [[nodiscard]] std::optional<qint64> pid() const;
    // The window the window manager names active; none before it names one (or XCB_WINDOW_NONE).
    [[nodiscard]] std::optional<quint32> activeWindow() const;
    // The process that owns `window`, by its word or by the server's; none when neither says.
    [[nodiscard]] std::optional<qint64> pidOf(quint32 window) const;
    // Asks the window manager to bring the topmost window of process `pid` that it manages to
    // the front; false when it manages none of that process (the application is gone).
    bool activate(qint64 pid) const;

private:
    [[nodiscard]] std::optional<qint64> declaredPid(quint32 window) const;
    [[nodiscard]] std::optional<qint64> clientPid(quint32 window) const;
    [[nodiscard]] std::optional<quint32> managedWindowOf(qint64 pid) const;

    xcb_connection_t *m_connection;
};

} // namespace quenby
