#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QAbstractButton>

namespace quenby {

// The storefront's "Verified publishers" chip: a 16-point check box and the words on a
// rounded surface box, its edge in the outline colour while on. A click anywhere on it flips
// the page's flag; it keeps its natural size. Checked (and selected) for assistive
// technology while on ("verified-toggle").
class VerifiedToggle final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        KitBinding<bool> on;
    };

    static constexpr int chipHeight = 38;
    static constexpr int sidePadding = 12;
    static constexpr int spacing = 8;
    static constexpr int boxSize = 16;
    static constexpr qreal boxRadius = 7;
    static constexpr qreal radius = 12;
    static constexpr int checkSize = 11;

    explicit VerifiedToggle(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    // Shows the flag again after the page changed it by other means.
    void refresh();

    // Where the check box is drawn.
    [[nodiscard]] QRectF boxFrame() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
