#pragma once

#include "Onboarding/TourOpening.h"

#include <QWidget>

class QImage;
class QPainter;
class QSize;
class QSizeF;

namespace quenby {

// Draws one frame of the first-run opening over its whole area: the dark ground of every cell
// the opening has not uncovered, the drifting dots in twenty batches (five colours, four bands
// that grow more opaque towards the bottom), the dust, and the figure with its halo. Where the
// opening has uncovered a cell nothing is drawn, so whatever lies below shows through. It is
// decoration: no focus, no clicks, nothing for accessibility.
class TourOpeningCanvas final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        TourOpening::Frame frame;
        // Seconds; drives the drift of the field.
        double time = 0;
    };

    explicit TourOpeningCanvas(QWidget *parent = nullptr);
    explicit TourOpeningCanvas(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // Draws `frame` at `time` for an area of `area` points whose top-left corner is the
    // painter's origin. Leaves the painter's state as it found it.
    static void paint(QPainter &painter, const TourOpening::Frame &frame, double time, const QSizeF &area);

    // A picture of `size` points at `devicePixelRatio`, transparent where nothing is drawn.
    [[nodiscard]] static QImage image(
        const TourOpening::Frame &frame, double time, const QSize &size, qreal devicePixelRatio = 1);

    // The opacity band, 0 to 3, of the field row `row` in an area `height` points tall; rows
    // nearer the bottom fall in higher bands.
    [[nodiscard]] static int band(int row, double height);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
