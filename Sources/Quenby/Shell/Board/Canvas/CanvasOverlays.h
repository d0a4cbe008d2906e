#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

namespace quenby {

class CanvasAskingBanner;
class CanvasShortcutsHelp;
class CanvasSurfaceModel;
class CanvasZoomBar;
class SurfaceMinimap;

// What floats over a board canvas and stays put while it pans and zooms: the host's top-left
// piece, the asking banner (while there is a sentence and someone asks), the zoom bar in the
// bottom-left corner, the host's bottom piece between, the minimap in the bottom-right corner
// (from the first card on) and the shortcuts help in the middle. Each is a child widget of the
// canvas of its own, so a click beside them reaches the board.
class CanvasOverlays final : public QObject
{
    Q_OBJECT

public:
    static constexpr int edge = 14;
    static constexpr int spacing = 12;
    // The top-left slot's room ends this far above the bottom inset.
    static constexpr int slotFoot = 44;

    struct Hooks
    {
        std::function<void()> showMe;
        // Turns the shortcuts help over, or (false) closes it.
        std::function<void()> toggleHelp;
        std::function<void()> closeHelp;
        std::function<QWidget *()> topLeft;
        std::function<QWidget *()> bottom;
    };

    CanvasOverlays(QWidget &host, CanvasSurfaceModel &model, Hooks hooks);
    ~CanvasOverlays() override;

    void setAsking(const QSet<QUuid> &asking, const std::optional<QString> &words);
    void setShowHelp(bool show);
    void setPinching(std::optional<double> zoom);
    // Places every piece over `area` (the canvas's own rectangle).
    void layOut(const QRect &area);

    [[nodiscard]] CanvasAskingBanner &banner() const { return *m_banner; }
    [[nodiscard]] CanvasZoomBar &zoomBar() const { return *m_zoomBar; }
    [[nodiscard]] SurfaceMinimap &minimap() const { return *m_minimap; }
    [[nodiscard]] CanvasShortcutsHelp &help() const { return *m_help; }
    [[nodiscard]] QWidget *topLeft() const { return m_topLeft; }
    [[nodiscard]] QWidget *bottom() const { return m_bottom; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QPointer<QWidget> m_host;
    QPointer<CanvasSurfaceModel> m_model;
    QSet<QUuid> m_asking;
    std::optional<QString> m_words;
    QPointer<QWidget> m_topLeft;
    QPointer<QWidget> m_bottom;
    CanvasAskingBanner *m_banner = nullptr;
    CanvasZoomBar *m_zoomBar = nullptr;
    SurfaceMinimap *m_minimap = nullptr;
    CanvasShortcutsHelp *m_help = nullptr;
    QRect m_area;
    bool m_placing = false;
};

} // namespace quenby
