#pragma once

#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>

class QVariantAnimation;

namespace quenby {

// The filled round buttons of the reply box: the send arrow ("arrow.up") or the stop square
// in one colour on a disc of another. A change of colours (the send button turning on as
// the draft fills) eases over 0.15 s. It takes no keyboard focus, so pressing it leaves the
// focus in the text field. Disable it with setEnabled().
class ReplyDiscButton final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Mark { arrowUp, stop };

    struct Props
    {
        qreal size = 36;
        Mark mark = Mark::arrowUp;
        // The arrow's size, or the stop square's side.
        qreal markSize = 14;
        WorkspaceTheme::Token ink = WorkspaceTheme::Token::textInverse;
        WorkspaceTheme::Token disc = WorkspaceTheme::Token::outline;
        // Drawn at 45 % while disabled (the listening row's send); otherwise the colours alone
        // tell a disabled button.
        bool dimsWhenDisabled = false;
        // Accessibility label.
        QString label;
        // Tooltip; none when empty.
        QString help;
        std::function<void()> action;
    };

    explicit ReplyDiscButton(Props props, QWidget *parent = nullptr);
    ~ReplyDiscButton() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The disc's colour as drawn now (mid-fade while the colours change).
    [[nodiscard]] QColor discColor() const;
    [[nodiscard]] QColor inkColor() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int colourMs = 150;
    static constexpr qreal disabledOpacity = 0.45;
    // The stop square's corner, a share of its side.
    static constexpr qreal stopCorner = 0.25;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    Props m_props;
    // The colours the fade starts from, and how far it has come (1 at rest).
    QColor m_fromInk;
    QColor m_fromDisc;
    qreal m_share = 1;
    QVariantAnimation *m_fade = nullptr;
};

} // namespace quenby
