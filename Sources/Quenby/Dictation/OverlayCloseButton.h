#pragma once

#include "Design/Appearance.h"

#include <QAbstractButton>

#include <functional>

namespace quenby {

// The small "xmark" that closes an overlay card: an 18 by 18 plain button whose hit area is
// the whole circle (the error card) or the whole square (the lid warning).
class OverlayCloseButton final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class HitArea { circle, square };

    struct Props
    {
        QString identifier;
        QString label;
        HitArea hitArea = HitArea::circle;
        Appearance appearance = Appearance::light;
        std::function<void()> press;
    };

    static constexpr int side = 18;
    // The cross is drawn the size a 10-point symbol is.
    static constexpr qreal symbolSide = 10;

    explicit OverlayCloseButton(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] QSize sizeHint() const override { return { side, side }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &pos) const override;

private:
    Props m_props;
};

} // namespace quenby
