#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QAbstractButton>
#include <QString>

namespace quenby {

// A labelled checkbox over a value the page owns: a 16-point rounded box, filled and ticked
// when on, then the label, which wraps when the row is narrow. Clicking (or Space) writes the
// negation of the bound value; a disabled check is drawn at 45 % and ignores both. It reads
// as checked to accessibility while the value is true.
class KitCheck final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString label;
        KitBinding<bool> isOn;
        bool disabled = false;
    };

    explicit KitCheck(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    // Draws the bound value anew; the page calls this when the value changed elsewhere.
    void refresh();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    [[nodiscard]] QRectF labelRect(qreal width) const;

    Props m_props;
};

} // namespace quenby
