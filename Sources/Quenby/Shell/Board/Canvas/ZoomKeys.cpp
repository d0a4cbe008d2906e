/*
 * Lays out two zoom keys with the percentage between them and a fit key, and hands each click to a
 * callback from the props. A click does not change the shown zoom by itself: that takes a call to
 * setZoom, which stores the value and passes its wording to the figure.
 */
#include "Shell/Board/Canvas/ZoomKeys.h"

#include "Board/BoardCanvasWords.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Board/Canvas/SurfaceKey.h"
#include "Shell/Kit/KitFigures.h"
#include "Shell/Kit/KitIdentity.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// The percentage, its digits in cells of equal width.
class ZoomKeys::Figure final : public QWidget
{
public:
    explicit Figure(QWidget *parent)
        : QWidget(parent)
    {
        setFont(WorkspaceFont::font(13));
    }

    void setText(QString text)
    {
        // Nearby zooms can share one wording; returning here spares them a new layout and repaint.
        if (text == m_text)
            return;
        m_text = std::move(text);
        setAccessibleName(m_text);
        // The size hint depends on the text, so the layout has to ask for it again.
        updateGeometry();
        update();
    }
    [[nodiscard]] const QString &text() const { return m_text; }

    [[nodiscard]] QSize sizeHint() const override
    {
        // The read-out and 6 points on either side, 4 above and below.
        const qreal width = KitFigures::width(font(), m_text);
        return { int(std::ceil(width)) + 12, int(std::ceil(QFontMetricsF(font()).height())) + 8 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        painter.setPen(WorkspaceTheme::ink());
        const QFontMetricsF metrics(font());
        const qreal width = KitFigures::width(font(), m_text);
        // The baseline is the top of the centred line plus the ascent: height 24, line height 16
        // and ascent 12 give 4 + 12 = 16.
        const qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
        // Text wider than the widget starts at the left edge, so its first digits stay visible.
        KitFigures::draw(painter, QPointF((width < this->width() ? (this->width() - width) / 2 : 0), baseline), m_text);
    }

private:
    QString m_text;
};

ZoomKeys::ZoomKeys(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto *out = new SurfaceKey(u"\u2212"_s, [this] {
        if (m_props.zoomOut)
            m_props.zoomOut();
    });
    out->setToolTip(u"Zoom out"_s);
    KitIdentity::setLabel(*out, u"Zoom out"_s);
    m_figure = new Figure(this);
    auto *in = new SurfaceKey(u"+"_s, [this] {
        if (m_props.zoomIn)
            m_props.zoomIn();
    });
    in->setToolTip(u"Zoom in"_s);
    KitIdentity::setLabel(*in, u"Zoom in"_s);
    auto *fit = new SurfaceKey(u"Fit"_s, [this] {
        if (m_props.fit)
            m_props.fit();
    });
    fit->setToolTip(m_props.fitHelp);
    // The keys were made without a parent. Adding them to the row makes this widget their parent,
    // so it deletes them and the `this` they captured stays valid for them.
    row->addWidget(out, 0, Qt::AlignVCenter);
    row->addWidget(m_figure, 0, Qt::AlignVCenter);
    row->addWidget(in, 0, Qt::AlignVCenter);
    row->addWidget(fit, 0, Qt::AlignVCenter);
    // Has to come after m_figure is made, because setZoom writes to it.
    setZoom(m_props.zoom);
}

void ZoomKeys::setZoom(double zoom)
{
    m_props.zoom = zoom;
    m_figure->setText(BoardCanvasWords::zoom(zoom));
}

QString ZoomKeys::zoomText() const
{
    return m_figure->text();
}

} // namespace quenby
