#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QAbstractButton>

#include <functional>
#include <memory>

namespace quenby {

class KitFade;

// The small round button of a card's header: a glyph of 14 points in a 26 by 26 frame, in
// the secondary colour, turning ink on a round hover wash while the pointer is over it (the
// change eased over 0.12 s). `help` is its tooltip and spoken name.
class CardHeaderButton final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        KitGlyph glyph = KitGlyph::chat;
        QString help;
        std::function<void()> action;
    };

    static constexpr int side = 26;
    static constexpr qreal glyphSize = 14;

    explicit CardHeaderButton(Props props, QWidget *parent = nullptr);
    ~CardHeaderButton() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    [[nodiscard]] bool hovering() const;
    // Forces the hover look (renders and tests).
    void setHovering(bool hovering);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    // The look of one header button in `box`, `hover` from 0 to 1: shared with the card's
    // files button, so every button of the header looks alike.
    static void paint(QPainter &painter, const QRectF &box, KitGlyph glyph, qreal hover);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    std::unique_ptr<KitFade> m_hover;
};

} // namespace quenby
