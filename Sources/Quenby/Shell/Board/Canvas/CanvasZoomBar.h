#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class BlurredShadow;
class CanvasSurfaceModel;
class SurfaceArrange;
class ZoomKeys;

// The canvas's zoom bar: the zoom keys (they always zoom the canvas, never a card's content),
// a divider and the arrange menu, floating over the board's bottom-left corner.
class CanvasZoomBar final : public QWidget
{
    Q_OBJECT

public:
    CanvasZoomBar(CanvasSurfaceModel &model, std::function<void()> help, QWidget *parent = nullptr);
    ~CanvasZoomBar() override;

    // The zoom shown: a live pinch's, else the model's.
    void setPinching(std::optional<double> zoom);
    [[nodiscard]] ZoomKeys &keys() const { return *m_keys; }
    [[nodiscard]] SurfaceArrange &arrange() const { return *m_arrange; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<CanvasSurfaceModel> m_model;
    ZoomKeys *m_keys = nullptr;
    SurfaceArrange *m_arrange = nullptr;
    std::optional<double> m_pinching;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
