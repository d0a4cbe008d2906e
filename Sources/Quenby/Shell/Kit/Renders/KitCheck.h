#pragma once

#include "Shell/Kit/KitBinding.h"
#include "Shell/Kit/KitLook.h"

#include <QAbstractButton>
#include <QString>

#include <optional>

namespace quenby {

// A labelled checkbox over a value the page owns: a 16-point rounded box, filled and ticked
// when on, then the label (13 points unless the page sets another font), which wraps when
// the row is narrow. Clicking anywhere on the row (or Space) writes the negation of the
// bound value, once; a disabled check is drawn at 45 % and ignores both. It reads as a
// checked button while the value is true; the box and its tick are painted, not widgets.
//
// Its keyboard focus ring lies 3 points outside the box, in a band the widget reserves
// around its frame: add it to layouts through KitOutsetItem (or KitLayout).
class KitCheck final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString label;
        KitBinding<bool> isOn;
        bool disabled = false;
        // Renders: `focus` draws the focus ring; the check has no hover or pressed look of
        // its own, so those draw it at rest.
        std::optional<KitLook> look;
    };

    static constexpr qreal boxSize = 16;
    static constexpr qreal spacing = 8;
    static constexpr int ringBand = 4;

    explicit KitCheck(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    // Draws the bound value anew; the page calls this when the value changed elsewhere.
    void refresh();

    // The box in the widget's coordinates.
    [[nodiscard]] QRectF box() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;
    void changeEvent(QEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    // The label's size when the body is `bodyWidth` wide.
    [[nodiscard]] QSizeF labelSize(qreal bodyWidth) const;
    [[nodiscard]] bool focusedLook() const;

    Props m_props;
};

} // namespace quenby
