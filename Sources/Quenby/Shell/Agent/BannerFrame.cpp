#include "Shell/Agent/BannerFrame.h"

#include "Shell/Kit/CornerPanel.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/SymbolImage.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

BannerFrame::BannerFrame(Props props, QWidget *parent)
    : QWidget(parent)
{
    // The row carries the symbol: it lies over the panel's fill, which would veil a symbol
    // painted by the frame itself.
    m_row = new QWidget;
    m_row->installEventFilter(this);
    m_panel = new CornerPanel({ .content = m_row }, this);
    KitLayout::Column({ m_panel }).attachTo(this);
    setProps(std::move(props));
}

void BannerFrame::setProps(Props props)
{
    QWidget *old = m_props.content;
    m_props = std::move(props);
    if (old != m_props.content || !m_row->layout()) {
        delete m_row->layout();
        if (old && old != m_props.content)
            old->deleteLater();
        using namespace KitLayout;
        // A fixed space takes no spacing after it, so the gap is part of the symbol's column.
        Row({ Space { symbolColumn + gap }, Aligned { m_props.content, Qt::AlignTop, 1 } }, 0,
            QMargins(margin, margin, margin, margin))
            .attachTo(m_row);
        if (m_props.content)
            m_props.content->show();
    }
    m_row->update();
}

QRectF BannerFrame::symbolInRow() const
{
    // A symbol set in a face is about its line high; centred in its column on the first line.
    const qreal line = QFontMetricsF(WorkspaceFont::font(symbolPoints)).height();
    const qreal side = std::round(symbolPoints * 1.15);
    return QRectF(margin + (symbolColumn - side) / 2, margin + (line - side) / 2, side, side);
}

QRectF BannerFrame::symbolRect() const
{
    return symbolInRow().translated(QPointF(m_row->mapTo(this, QPoint(0, 0))));
}

bool BannerFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_row && event->type() == QEvent::Paint) {
        QPainter painter(m_row);
        SymbolImage::paint(painter, m_props.symbol, symbolInRow(), WorkspaceTheme::coralInk());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quenby
