#pragma once

#include <QAbstractButton>

#include <functional>

namespace quenby {

// A plain text key of the canvas's zoom bar: its label in the ink colour, padded 9 points each
// side and at least 30 high, the whole rectangle taking the click. The arrange menu's button
// is one too.
class SurfaceKey : public QAbstractButton
{
    Q_OBJECT

public:
    SurfaceKey(const QString &text, std::function<void()> action, QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::function<void()> m_action;
    bool m_hovering = false;
};

} // namespace quenby
