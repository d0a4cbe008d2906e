#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace quenby {

// Zoom out (−), the zoom as a whole percentage, zoom in (+) and Fit, in a row.
class ZoomKeys final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        double zoom = 1;
        QString fitHelp;
        std::function<void()> zoomOut;
        std::function<void()> zoomIn;
        std::function<void()> fit;
    };

    explicit ZoomKeys(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setZoom(double zoom);
    // The percentage shown.
    [[nodiscard]] QString zoomText() const;

private:
    class Figure;

    Props m_props;
    Figure *m_figure = nullptr;
};

} // namespace quenby
