#pragma once

#include "Dictation/ModifierShortcutGate.h"

#include <QWidget>

#include <optional>

class QKeyEvent;
class QMouseEvent;

namespace quenby {

class AppState;

// Records a new dictation shortcut while it exists: an invisible, zero-size widget that watches
// every key, modifier and extra mouse button this application receives (an application-wide
// event filter). A clean tap of a lone modifier, a key with Super, Alt or Ctrl, or an extra
// mouse button with any modifiers becomes the owner's shortcut; Escape ends the recording and
// keeps the old one; any other key shows why it cannot serve and goes on recording. The keys
// and buttons it takes never reach the application; modifiers pass on.
class ShortcutRecorder final : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutRecorder(AppState &state, QWidget *parent = nullptr);
    ~ShortcutRecorder() override;

    // Stops watching at once and goes once the event under way is done: a host drops the
    // recorder from inside events (maybe the recorder's own), where it cannot be deleted, and
    // a recorder waiting to go must not take the next key.
    void retire();

    // The flag bits of the modifier families, as the lone-modifier gate reads them.
    static constexpr quint64 shiftFamily = 0x20000;
    static constexpr quint64 controlFamily = 0x40000;
    static constexpr quint64 optionFamily = 0x80000;
    static constexpr quint64 commandFamily = 0x100000;

    // The stored key code of a key event: by the key's place on the keyboard when the X server
    // tells it, else by Qt's name for it; none for a key no shortcut holds.
    [[nodiscard]] static std::optional<quint16> keyCode(const QKeyEvent &event);
    // The shortcut's modifier bits of the event's modifiers.
    [[nodiscard]] static quint32 modifierBits(Qt::KeyboardModifiers modifiers);
    // The flag word of a modifier key's press or release: the other families held, and the
    // key's own family and side while it is down.
    [[nodiscard]] static quint64 modifierFlags(quint16 code, bool down, Qt::KeyboardModifiers modifiers);
    // The shortcut's number of an extra mouse button (the wheel click is 2, the side buttons 3
    // and 4); none for the left and right buttons.
    [[nodiscard]] static std::optional<int> mouseButton(Qt::MouseButton button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void modifierChanged(const QKeyEvent &event, quint16 code);
    void keyPressed(const QKeyEvent &event);
    void take(const Shortcut &shortcut);
    void stopWatching();

    AppState &m_state;
    std::optional<ModifierShortcutGate> m_lone;
    bool m_watching = false;
};

} // namespace quenby
