#pragma once

#include "Board/CanvasRect.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

namespace quenby {

class BoardLinePopover;
class BoardLinesModel;
class CanvasSurface;
class ConnectCatcher;
class LinesBanner;
class LinesEscapeButton;
class LinesLayer;
class PlatformModel;
struct LinePair;

// The widgets over a board's view with which a person draws and edits lines: the catcher and
// the banner while connecting, the popover of the selected line, and the Escape button. Each
// shows exactly while the lines model says so; the popover follows its line through a live
// pan. The banner never covers a card: the board makes room below it as the mode starts. They are children of the canvas's viewport, so the canvas's own overlays (zoom bar,
// minimap) stay above them.
class LineEditPieces final : public QObject
{
    Q_OBJECT

public:
    LineEditPieces(CanvasSurface &surface, LinesLayer &layer, BoardLinesModel &lines, PlatformModel *platform);
    ~LineEditPieces() override;

    [[nodiscard]] ConnectCatcher &catcher() const { return *m_catcher; }
    [[nodiscard]] LinesBanner &banner() const { return *m_banner; }
    [[nodiscard]] BoardLinePopover &popover() const { return *m_popover; }
    [[nodiscard]] LinesEscapeButton &escapeButton() const { return *m_escape; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    // While connecting, no card on show stays under the banner and fits keep its strip free;
    // after it, fits have the whole view again.
    void keepBannerClear(bool connecting);
    // The top of the view the banner takes, with the room it keeps below itself.
    [[nodiscard]] CanvasRect bannerStrip() const;
    // Places the banner for the view's width, clear of the board's Add.
    void placeBanner();
    // What floats at the board's top-left (its Add or add panel) in the view's points; empty
    // while nothing shows there.
    [[nodiscard]] QRect topLeftFrame() const;
    void refreshPopover();
    void placePopover();
    [[nodiscard]] std::optional<LinePair> selectedPair() const;

    QPointer<CanvasSurface> m_surface;
    // The canvas's viewport, whose size the pieces follow.
    QPointer<QWidget> m_view;
    // What floats at the board's top-left, which the banner keeps clear of.
    QPointer<QWidget> m_topLeft;
    QPointer<LinesLayer> m_layer;
    QPointer<BoardLinesModel> m_lines;
    QPointer<PlatformModel> m_platform;
    ConnectCatcher *m_catcher = nullptr;
    LinesBanner *m_banner = nullptr;
    BoardLinePopover *m_popover = nullptr;
    LinesEscapeButton *m_escape = nullptr;
    // Connecting began while the view was not on show: room is made once it is.
    bool m_clearPending = false;
};

} // namespace quenby
