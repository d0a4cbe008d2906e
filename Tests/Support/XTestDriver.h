#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

struct xcb_connection_t;
// xcb_key_symbols_t, as the keysyms library names its type.
struct _XCBKeySymbols;

namespace quenby::test {

// A second client of an X server (Xvfb) that drives input through XTEST, as a person's keys and
// buttons would arrive, and plays the other programs on that desktop: it holds grabs of its own
// and shows a window that records the clicks it gets.
class XTestDriver
{
public:
    explicit XTestDriver(const QString &display);
    ~XTestDriver();
    XTestDriver(const XTestDriver &) = delete;
    XTestDriver &operator=(const XTestDriver &) = delete;

    [[nodiscard]] bool connected() const;

    // The key that types `keysym` goes down or up.
    void key(quint32 keysym, bool down);
    void button(quint8 button, bool down);
    void moveTo(int x, int y);
    // Waits until the server has handled everything sent so far.
    void sync();

    // A passive grab of `keysym` with exactly the X modifier mask `modifiers` on the root, as
    // another program would hold it; whether the server granted it.
    [[nodiscard]] bool grabKey(quint32 keysym, quint16 modifiers);
    // Maps a window over the whole screen that takes button presses and releases.
    void openWindow();
    // The clicks the window got since the last call ("8 down", "8 up").
    [[nodiscard]] QStringList windowButtons();

private:
    [[nodiscard]] quint8 keycode(quint32 keysym) const;

    xcb_connection_t *m_connection = nullptr;
    _XCBKeySymbols *m_symbols = nullptr;
    quint32 m_root = 0;
    quint32 m_window = 0;
};

} // namespace quenby::test
