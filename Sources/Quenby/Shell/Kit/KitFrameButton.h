#pragma once

#include <QAbstractButton>

namespace quenby {

class KitInputFrame;

// A field that is pressed rather than typed in (a menu field, a picker, a range box): the kit's
// input frame inside a plain button, so the whole box takes the click and the keyboard focus
// while the frame draws the look. The button takes the frame's height, focus ring band
// included; `stretches` lets it take the width its row offers instead of keeping the frame's
// own.
class KitFrameButton final : public QAbstractButton
{
    Q_OBJECT

public:
    KitFrameButton(KitInputFrame *frame, bool stretches, QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    KitInputFrame *m_frame;
    bool m_stretches;
};

} // namespace quenby
