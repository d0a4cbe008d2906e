/*
 * Lays out the zoom keys, a divider and the arrange menu in one floating row and keeps the zoom
 * read-out in step with the board. Clicks on the keys go to the model, and its viewChanged comes
 * back through follow(), which also runs whenever a pinch's zoom is set or cleared. While a
 * pinch's zoom is set it wins over the model's, so an empty value has to be passed once the pinch
 * ends.
 */
#include "Shell/Board/Canvas/CanvasZoomBar.h"

#include "Board/CanvasKeyboard.h"
#include "Design/BlurredShadow.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Board/Canvas/CanvasSurfaceModel.h"
#include "Shell/Board/Canvas/SurfaceArrange.h"
#include "Shell/Board/Canvas/SurfaceFloat.h"
#include "Shell/Board/Canvas/ZoomKeys.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Testing/CanvasProbe.h"

#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The hairline between the zoom keys and the arrange menu.
class ZoomBarDivider final : public QWidget
{
public:
    explicit ZoomBarDivider(QWidget *parent)
        : QWidget(parent)
    {
        // The 1-wide line is painted at x = 2, so a width of 5 leaves 2 empty on either side.
        setFixedSize(5, 18);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(2, 0, 1, 18), WorkspaceTheme::line());
    }
};

} // namespace

CanvasZoomBar::CanvasZoomBar(CanvasSurfaceModel &model, std::function<void()> help, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
    , m_shadow(std::make_unique<BlurredShadow>())
{
    KitIdentity::setIdentifier(*this, u"board-zoom"_s);
    KitOutsetItem::reserve(*this, SurfaceFloat::band);
    // The callbacks below hold a guarded pointer, so a click after the model is destroyed does
    // nothing.
    const QPointer<CanvasSurfaceModel> guarded(&model);
    m_keys = new ZoomKeys({ .zoom = model.view().zoom,
                              .fitHelp = u"Show every card ("_s
                                  + Canvas::keysOf(CanvasCommand(CanvasCommand::Kind::fitAll)) + u')',
                              .zoomOut =
                                  [guarded] {
                                      // 0.8 is the inverse of the 1.25 used for zooming in, so the
                                      // two factors cancel: 0.8 × 1.25 = 1. With no point given,
                                      // the zoom is about the centre.
                                      if (guarded)
                                          guarded->zoom(0.8, std::nullopt);
                                  },
                              .zoomIn =
                                  [guarded] {
                                      if (guarded)
                                          guarded->zoom(1.25, std::nullopt);
                                  },
                              .fit =
                                  [guarded] {
                                      if (guarded)
                                          guarded->fit();
                                  } },
        this);
    m_arrange = new SurfaceArrange(model, std::move(help), this);
    auto *row = new QHBoxLayout(this);
    // The margins include the band reserved above, which puts the row 3 inside the painted body.
    const int pad = SurfaceFloat::band + 3;
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(2);
    row->addWidget(m_keys, 0, Qt::AlignVCenter);
    row->addWidget(new ZoomBarDivider(this), 0, Qt::AlignVCenter);
    row->addWidget(m_arrange, 0, Qt::AlignVCenter);
    connect(&model, &CanvasSurfaceModel::viewChanged, this, &CanvasZoomBar::follow);
}

CanvasZoomBar::~CanvasZoomBar() = default;

void CanvasZoomBar::setPinching(std::optional<double> zoom)
{
    m_pinching = zoom;
    follow();
}

void CanvasZoomBar::follow()
{
    if (!m_model)
        return;
    // The texts are compared, not the zooms: viewChanged also comes for a pan, and a zoom change
    // too small to alter the read-out needs no new layout.
    const QString before = m_keys->zoomText();
    m_keys->setZoom(m_pinching.value_or(m_model->view().zoom));
    if (m_keys->zoomText() == before)
        return;
    // The read-out takes the width of what it shows: the keys' row and this bar measure again
    // at once, also before they are first shown, and the canvas places the bar anew.
    if (m_keys->layout())
        m_keys->layout()->invalidate();
    if (layout())
        layout()->invalidate();
    updateGeometry();
}

void CanvasZoomBar::paintEvent(QPaintEvent *)
{
    CanvasProbe::probe(this, u"zoom-bar"_s, KitOutsetItem::body(*this));
    QPainter painter(this);
    SurfaceFloat::paint(painter, *m_shadow, KitOutsetItem::body(*this), WorkspaceTheme::line());
}

} // namespace quenby
