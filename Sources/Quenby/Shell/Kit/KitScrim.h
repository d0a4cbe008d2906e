#pragma once

#include <QWidget>

namespace quenby {

// The dimming layer behind modal content: the scrim colour over all the space it is given.
// It swallows the clicks that reach it, so nothing below answers them, and does nothing with
// them itself beyond saying it was clicked; the page connects `clicked` to whatever a click
// outside its dialog means (usually the dialog's Cancel). Assistive technology passes over it.
class KitScrim final : public QWidget
{
    Q_OBJECT

public:
    explicit KitScrim(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace quenby
