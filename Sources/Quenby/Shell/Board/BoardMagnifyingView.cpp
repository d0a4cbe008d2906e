/*
 * Hosts a widget in a graphics scene and keeps three things in step on construction and on every
 * resize: the host's geometry, the scene's rectangle and the view's transform.
 */
#include "Shell/Board/BoardMagnifyingView.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QResizeEvent>

#include <cmath>

namespace quenby {

BoardMagnifyingView::BoardMagnifyingView(QWidget *root, QWidget *parent)
    : QGraphicsView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scene's origin stays at the view's top-left corner, y growing downwards.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    auto *scene = new QGraphicsScene(this);
    setScene(scene);
    // Embedding takes a widget without a parent of its own, so `root` must be handed over
    // parentless.
    m_host = scene->addWidget(root);
    m_host->setPos(0, 0);
    fit();
}

BoardMagnifyingView::~BoardMagnifyingView() = default;

QWidget *BoardMagnifyingView::root() const
{
    return m_host ? m_host->widget() : nullptr;
}

double BoardMagnifyingView::scale(double zoom)
{
    return std::isfinite(zoom) && zoom >= least ? zoom : least;
}

QSizeF BoardMagnifyingView::bounds(QSizeF size, double zoom)
{
    const double z = scale(zoom);
    return { size.width() / z, size.height() / z };
}

void BoardMagnifyingView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    fit();
}

void BoardMagnifyingView::fit()
{
    const double z = scale(m_zoom);
    // An 800 by 600 view at zoom 2 lays the host out at 400 by 300, which the transform draws at
    // 800 by 600 again.
    m_bounds = bounds(QSizeF(size()), m_zoom);
    if (m_host)
        m_host->setGeometry(QRectF(QPointF(0, 0), m_bounds));
    // Set explicitly, because a scene rectangle left to its items grows but never shrinks.
    scene()->setSceneRect(QRectF(QPointF(0, 0), m_bounds));
    setTransform(QTransform::fromScale(z, z));
}

} // namespace quenby
