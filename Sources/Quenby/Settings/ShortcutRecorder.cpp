#include "Settings/ShortcutRecorder.h"

#include "Dictation/AppState.h"
#include "Dictation/ShortcutKeys.h"
#include "Settings/DictationSettingsWords.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>

#include <bit>

namespace quenby {

namespace {

constexpr quint16 escapeKeyCode = 53;

// A modifier key's family and its own side's bit in the flag word.
struct ModifierSide
{
    quint16 code;
    quint64 family;
    quint64 device;
};

constexpr ModifierSide modifierSides[] = {
    { 59, ShortcutRecorder::controlFamily, 0x1 },
    { 62, ShortcutRecorder::controlFamily, 0x2000 },
    { 56, ShortcutRecorder::shiftFamily, 0x2 },
    { 60, ShortcutRecorder::shiftFamily, 0x4 },
    { 55, ShortcutRecorder::commandFamily, 0x8 },
    { 54, ShortcutRecorder::commandFamily, 0x10 },
    { 58, ShortcutRecorder::optionFamily, 0x20 },
    { 61, ShortcutRecorder::optionFamily, 0x40 },
};

const ModifierSide *sideOf(quint16 code)
{
    for (const ModifierSide &side : modifierSides) {
        if (side.code == code)
            return &side;
    }
    return nullptr;
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

// Keeps the release of the button whose press became the shortcut from the application: the
// recorder goes with the recording, before that release arrives. It ends at that release, or
// at the next press of the button (a release seen elsewhere).
class TakenButtonRelease final : public QObject
{
public:
    explicit TakenButtonRelease(Qt::MouseButton button)
        : QObject(qApp)
        , m_button(button)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonPress)
            return false;
        if (static_cast<const QMouseEvent &>(*event).button() != m_button)
            return false;
        qApp->removeEventFilter(this);
        deleteLater();
        return type == QEvent::MouseButtonRelease;
    }

private:
    Qt::MouseButton m_button;
};

} // namespace

ShortcutRecorder::ShortcutRecorder(AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("dictation-shortcut-watch"));
    setFixedSize(0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    qApp->installEventFilter(this);
    m_watching = true;
}

ShortcutRecorder::~ShortcutRecorder()
{
    stopWatching();
}

void ShortcutRecorder::retire()
{
    stopWatching();
    deleteLater();
}

void ShortcutRecorder::stopWatching()
{
    if (!m_watching)
        return;
    m_watching = false;
    m_lone.reset();
    qApp->removeEventFilter(this);
}

std::optional<quint16> ShortcutRecorder::keyCode(const QKeyEvent &event)
{
    // On X11 the native virtual key is the key's symbol in the present layout: the same
    // table the global hot key grabs by, so what is recorded is what the desktop delivers.
    std::optional<quint32> code = ShortcutKeys::keyCode(event.nativeVirtualKey());
    if (!code)
        code = ShortcutKeys::fromQtKey(event.key());
    if (!code)
        return std::nullopt;
    return quint16(*code);
}

quint32 ShortcutRecorder::modifierBits(Qt::KeyboardModifiers modifiers)
{
    quint32 bits = 0;
    if (modifiers & Qt::MetaModifier)
        bits |= Shortcut::command;
    if (modifiers & Qt::AltModifier)
        bits |= Shortcut::option;
    if (modifiers & Qt::ControlModifier)
        bits |= Shortcut::control;
    if (modifiers & Qt::ShiftModifier)
        bits |= Shortcut::shift;
    return bits;
}

quint64 ShortcutRecorder::modifierFlags(quint16 code, bool down, Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= shiftFamily;
    if (modifiers & Qt::ControlModifier)
        flags |= controlFamily;
    if (modifiers & Qt::AltModifier)
        flags |= optionFamily;
    if (modifiers & Qt::MetaModifier)
        flags |= commandFamily;
    const ModifierSide *side = sideOf(code);
    if (side == nullptr)
        return flags;
    // Qt counts the key's own family in or out by the event itself; the side decides.
    flags &= ~side->family;
    if (down)
        flags |= side->family | side->device;
    return flags;
}

std::optional<int> ShortcutRecorder::mouseButton(Qt::MouseButton button)
{
    // Qt numbers the buttons by bits from the left (1) on; the wheel click is the third bit
    // and each side button one further, as the shortcut counts them from 2.
    if (button < Qt::MiddleButton || std::popcount(quint32(button)) != 1)
        return std::nullopt;
    return std::countr_zero(quint32(button));
}

bool ShortcutRecorder::eventFilter(QObject *watched, QEvent *event)
{
    // A key or click reaches the window first and then the widget: the widget's copy is the
    // one taken, so each is handled once.
    if (!m_watching || !watched->isWidgetType() || !m_state.shortcutRecording())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The window's own shortcuts (Ctrl+W, Ctrl+,) must not act on keys being recorded:
        // claiming the override hands the key to the recorder as a plain press.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (isModifierKey(key.key())) {
            if (!key.isAutoRepeat())
                modifierChanged(key, keyCode(key).value_or(0));
            return false;
        }
        if (event->type() == QEvent::KeyPress)
            keyPressed(key);
        return event->type() == QEvent::KeyPress;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto &mouse = static_cast<const QMouseEvent &>(*event);
        const std::optional<int> button = mouseButton(mouse.button());
        if (!button)
            return false;
        new TakenButtonRelease(mouse.button());
        take(Shortcut::mouse(*button, modifierBits(mouse.modifiers())));
        return true;
    }
    case QEvent::MouseButtonRelease:
        // An extra button's release belongs to a press this recorder took or never saw.
        return mouseButton(static_cast<const QMouseEvent &>(*event).button()).has_value();
    default:
        return false;
    }
}

void ShortcutRecorder::modifierChanged(const QKeyEvent &event, quint16 code)
{
    if (!m_lone) {
        if (const std::optional<ModifierKey> key = ModifierKeys::fromKeyCode(code))
            m_lone.emplace(*key);
    }
    if (!m_lone)
        return;
    const bool down = event.type() == QEvent::KeyPress;
    const ModifierKey key = m_lone->key();
    const ModifierShortcutGate::Action action
        = m_lone->flagsChanged(code, modifierFlags(code, down, event.modifiers()));
    if (!m_lone->held())
        m_lone.reset();
    if (action == ModifierShortcutGate::Action::release)
        take(Shortcut::lone(key));
}

void ShortcutRecorder::keyPressed(const QKeyEvent &event)
{
    // A key while a lone modifier is down makes that modifier part of a combination.
    if (m_lone && m_lone->held() && !m_lone->chord())
        m_lone->keyDown();
    const std::optional<quint16> code = keyCode(event);
    if (code == escapeKeyCode) {
        stopWatching();
        m_state.endShortcutRecording();
        return;
    }
    QString label;
    if (code)
        label = ShortcutKeys::name(*code).value_or(QString());
    if (label.isEmpty()) {
        // The key's own character, as it reads without modifiers ("K" also when typed
        // without Shift); keys without one keep Qt's name ("Home", "F5").
        label = QKeySequence(event.key()).toString(QKeySequence::NativeText);
        if (label.size() == 1)
            label = label.toUpper();
    }
    // A key the table does not know has no code a shortcut can hold: it reads as not valid.
    const Shortcut shortcut = Shortcut::keys(code.value_or(0xFFFF), modifierBits(event.modifiers()), label);
    if (!shortcut.isValid()) {
        m_state.setError(DictationSettingsWords::invalidShortcut.toString());
        return;
    }
    take(shortcut);
}

void ShortcutRecorder::take(const Shortcut &shortcut)
{
    // The owner ends the recording, and the page then removes this recorder; nothing more is
    // watched meanwhile.
    stopWatching();
    m_state.setShortcut(shortcut);
}

} // namespace quenby
