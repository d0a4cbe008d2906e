#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QPlainTextEdit>
#include <QString>

#include <functional>
#include <optional>

namespace quenby {

// The multi-line text field of the reply box. It decides nothing about what a key means for
// the conversation: Return (without Shift or Alt) goes to `submit`, Up, Down and Tab to `key`
// (which says whether it used them), Escape to `stop`; Shift+Return puts a line feed in. It
// writes its text into `text`, its measured height into `height` and its focus into
// `focused`, each only when the value changed, the height and focus one event-loop turn later
// so that the box never relayouts from inside its own layout pass. While `locked` (dictated
// text streams in) typing, pastes, drops and line feeds are refused, yet the callbacks still
// run and new text from `text` still shows, scrolled to its end.
class ReplyTextView final : public QPlainTextEdit
{
    Q_OBJECT

public:
    enum class ListKey { up, down, tab };

    struct Props
    {
        KitBinding<QString> text;
        qreal fontSize = 13;
        // The field can be typed in and focused.
        bool enabled = true;
        qreal minHeight = 30;
        qreal maxHeight = 140;
        KitBinding<qreal> height;
        std::function<void()> submit;
        std::function<bool(ListKey)> key;
        // Escape; none means Escape only gives up the focus.
        std::function<void()> stop;
        // Told when the field gains or loses the keyboard focus; no setter, nothing told.
        KitBinding<bool> focused;
        // Whenever this number changes, the field takes the focus.
        int focusRequest = 0;
        bool locked = false;
    };

    explicit ReplyTextView(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // An input method is composing (its preedit text shows); Escape then belongs to it.
    [[nodiscard]] bool composing() const { return m_composing; }

    // The height the field asks for with its text at its present width: one line at least,
    // its text plus the 7 points above and below, within `minHeight` ... `maxHeight`.
    [[nodiscard]] qreal measure() const;

    // Space Grotesk at `size`.
    [[nodiscard]] static QFont font(qreal size);

    // Space above and below the text, inside the field.
    static constexpr int insetY = 7;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    [[nodiscard]] bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void applyInteraction();
    void remeasure();
    void reportFocus(bool focused);
    void insertLineFeed();
    [[nodiscard]] bool escapeIsOurs(const QKeyEvent &event) const;

    Props m_props;
    // The last focus request acted on; starts at the first props' number, so showing a field
    // does not take the focus by itself.
    int m_focusRequest = 0;
    int m_measuredWidth = -1;
    bool m_writing = false;
    bool m_composing = false;
    // The height waiting to be written on the next turn, if any.
    std::optional<qreal> m_pendingHeight;
};

} // namespace quenby
