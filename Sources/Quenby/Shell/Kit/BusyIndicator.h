#pragma once

#include <QWidget>

class QTimer;

namespace quenby {

// The small indeterminate progress mark shown beside a button whose work is under way: a
// ring of fading ticks that turns while it is on screen. Its first frame is fixed, so a
// render of it is always the same picture.
class BusyIndicator final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 16;

    explicit BusyIndicator(QWidget *parent = nullptr);

    // The square the mark fills, `side` unless a small place sets less (a state line's 9).
    [[nodiscard]] int markSide() const { return m_side; }
    void setMarkSide(int points);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer = nullptr;
    int m_step = 0;
    int m_side = side;
};

} // namespace quenby
