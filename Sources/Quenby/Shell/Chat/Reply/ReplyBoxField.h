#pragma once

#include "Shell/Chat/Reply/ReplyTextView.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitElision.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace quenby {

class ChatDictation;
class ChatLevel;
class ChatMicButton;
class ReplyDiscButton;
class ReplyLineText;
class ReplyListening;
class ReplyListeningLive;

// The reply box's field: the text field on its rounded ground with the placeholder behind it,
// the round buttons at its corner or the Escape hint at its trailing edge, and the listening
// row under the text (page) or over it (card and plain). Everything it shows is worked out by
// the box and handed over in one value; the field only places and draws it.
class ReplyBoxField final : public QWidget
{
    Q_OBJECT

public:
    // Which buttons the input line carries.
    enum class Buttons {
        none,
        // Card and plain: microphone and send at the bottom-right corner.
        inlined,
        // Card and plain while a turn runs: microphone and "Esc to stop" at the trailing edge.
        escapeHint,
        // Page: microphone and send, or stop while a turn runs, at the bottom-right corner.
        page,
    };
    enum class Listening { none, live, still };

    struct Props
    {
        bool page = false;
        // The text field's height and its insets: across at the leading and trailing side, and
        // above and below.
        qreal textHeight = 30;
        qreal leading = 12;
        qreal across = 12;
        qreal vertical = 8;
        // Room kept free at the trailing side, so the text never runs under the buttons.
        qreal room = 0;
        // The corner radius of the ground.
        qreal radius = 23;
        WorkspaceTheme::Token ground = WorkspaceTheme::Token::well;
        // How far the focused look has come, 0 ... 1: the border, and the page's shadow.
        qreal focus = 0;
        // The button diameter D and the inset i.
        qreal button = 36;
        qreal inset = 5;
        double small = 10.5;

        QString placeholder;
        bool placeholderShown = false;
        double placeholderSize = 13;
        WorkspaceTheme::Token placeholderColor = WorkspaceTheme::Token::text3;
        // Card and plain while listening: the text is there (it keeps the focus and the keys)
        // but not seen.
        bool textHidden = false;
        ReplyTextView::Props text;

        Buttons buttons = Buttons::none;
        bool showsMic = false;
        ChatDictation *dictation = nullptr;
        bool micHovered = false;
        std::function<void()> listen;
        // The page's action: stop while a turn runs, else send.
        bool stopShown = false;
        bool canSend = false;
        std::function<void()> send;
        std::function<void()> stop;

        Listening listening = Listening::none;
        ChatLevel *meter = nullptr;
        double stillLevel = 0.6;
        bool finishing = false;
        std::function<void()> cancelListening;
        std::function<void()> stopListening;
        std::function<void()> sendListening;

        // A click anywhere on the field.
        std::function<void()> clicked;
    };

    explicit ReplyBoxField(Props props, QWidget *parent = nullptr);
    ~ReplyBoxField() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] ReplyTextView *textView() const { return m_text; }
    // The ground's outline in the field's coordinates (the box casts the page's shadow from it).
    [[nodiscard]] QPainterPath ground() const;
    // The input line: the text with its insets, without the page's listening row under it.
    [[nodiscard]] QRectF inputLine() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    static constexpr qreal stillTime = 0.4;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place();
    void applyButtons();
    void applyListening();
    [[nodiscard]] qreal inputHeight() const;
    [[nodiscard]] qreal fieldHeight() const;

    Props m_props;
    KitElision m_placeholder;
    ReplyTextView *m_text = nullptr;
    ChatMicButton *m_mic = nullptr;
    ReplyDiscButton *m_action = nullptr;
    ReplyLineText *m_escape = nullptr;
    QPointer<ReplyListeningLive> m_live;
    QPointer<ReplyListening> m_still;
};

} // namespace quenby
