#pragma once

#include "Dictation/Insertion/InsertionDesktop.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QThread;
struct xcb_connection_t;

namespace quenby {

class AtSpiConnection;
class FrontmostWindow;
class XTestKeySender;

// The delivery's desktop on X11: the window in front and the keys over an X connection of
// its own, the focused field over the accessibility bus on one worker thread.
class X11InsertionDesktop final : public InsertionDesktop
{
public:
    // `display` empty: the one DISPLAY names. `accessibilityBus` empty: asked from the
    // session bus.
    explicit X11InsertionDesktop(const QByteArray &display = {}, const QString &accessibilityBus = {});
    ~X11InsertionDesktop() override;

    std::optional<qint64> frontmostPid() override;
    QFuture<std::optional<AccessibleElement>> focusedElement(qint64 pid) override;
    QFuture<FieldReading> readField(AccessibleElement element) override;
    QFuture<std::optional<QString>> readValue(AccessibleElement element) override;
    bool mayPostKeys() override;
    bool modifiersDown() override;
    bool sendPaste() override;

    // Brings a window of the process `pid` to the front; false when that process shows none.
    bool activateApplication(qint64 pid);

private:
    template<typename T, typename Work> QFuture<T> onWorker(T fallback, Work work);

    xcb_connection_t *m_connection = nullptr;
    std::unique_ptr<FrontmostWindow> m_front;
    std::unique_ptr<XTestKeySender> m_keys;
    std::unique_ptr<QThread> m_thread;
    // Lives on m_thread; made and destroyed there.
    AtSpiConnection *m_accessibility = nullptr;
};

} // namespace quenby
