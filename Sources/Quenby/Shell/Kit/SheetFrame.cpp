/*
 * Builds a sheet as one column of head, scrolling body and footer inside a band left free for the
 * shadow, and paints the shadow and background behind them. The footer paints its own fill,
 * clipped to the frame's rounded shape, and an overlay created last draws the outline above it.
 * These painters all start from KitOutsetItem::body() and the same radius, so a change to the band
 * or the corners has to reach each of them. The head and footer exist only when their lists hold
 * views, so their accessors can return null.
 */
#include "Shell/Kit/SheetFrame.h"

#include "Design/BlurredShadow.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitEdgeOverlay.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int sheetSides = 18;
constexpr int sheetHeadEnds = 14;
constexpr int sheetFooterEnds = 12;
constexpr int sheetRowSpacing = 10;

// The row is returned without a parent; the caller's addLayout() takes ownership of it and moves
// the views under the widget that layout belongs to.
QHBoxLayout *sheetRow(const QList<QWidget *> &views, int ends)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(sheetSides, ends, sheetSides, ends);
    row->setSpacing(sheetRowSpacing);
    // A view that asks for all the width it can get (a SheetHead) takes what is left;
    // otherwise the views keep to the leading edge.
    bool filled = false;
    for (QWidget *view : views) {
        // Expanding and MinimumExpanding carry this flag; Preferred and Ignored do not. Several
        // expanding views share the spare width evenly.
        const bool expands = view->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
        filled = filled || expands;
        KitOutsetItem::add(*row, view, expands ? 1 : 0, Qt::AlignVCenter);
    }
    if (!filled)
        row->addStretch(1);
    return row;
}

} // namespace

// The footer band: the sidebar fill under its rule, clipped by the frame's lower corners.
class SheetFrame::Footer final : public QWidget
{
public:
    explicit Footer(SheetFrame *frame)
        : QWidget(frame)
        , m_frame(frame)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF body(KitOutsetItem::body(*m_frame));
        // The body is in the frame's coordinates, and pos() is the footer's place in the frame, so
        // subracting it gives the footer's own coordinates: a left edge at 26 becomes 0 for a
        // footer placed at 26. This holds only while the footer is a direct child of the frame.
        const QPainterPath frameShape = KitShape::roundedRect(body.translated(-QPointF(pos())), radius);
        painter.setClipPath(frameShape);
        painter.fillRect(rect(), WorkspaceTheme::sidebar());
    }

private:
    SheetFrame *m_frame;
};

SheetFrame::SheetFrame(
    Props props, const QList<QWidget *> &head, QWidget *content, const QList<QWidget *> &footer, QWidget *parent)
    : QWidget(parent)
    , m_shadow(std::make_unique<BlurredShadow>())
{
    KitOutsetItem::reserve(*this, band);
    // Marks the sheet as a key scope; a SheetHead inside looks for its scope with
    // KitKeys::scopeOf() to bind Escape.
    KitKeys::markScope(*this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(band, band, band, band);
    column->setSpacing(0);
    if (!head.isEmpty()) {
        m_head = new QWidget(this);
        m_head->setObjectName(u"sheet-head"_s);
        auto *stack = new QVBoxLayout(m_head);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->addLayout(sheetRow(head, sheetHeadEnds));
        stack->addWidget(new KitRule({ .dashed = true, .strong = true }, m_head));
        column->addWidget(m_head);
    }
    m_body = new FitOrScroll(content, this);
    // The body alone has a stretch factor, so spare height goes to it and not to the head or
    // footer.
    column->addWidget(m_body, 1);
    if (!footer.isEmpty()) {
        m_footer = new Footer(this);
        m_footer->setObjectName(u"sheet-footer"_s);
        auto *stack = new QVBoxLayout(m_footer);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->addWidget(new KitRule({ .dashed = true, .strong = true }, m_footer));
        stack->addLayout(sheetRow(footer, sheetFooterEnds));
        column->addWidget(m_footer);
    }
    // The outline lies over the footer's fill.
    new KitEdgeOverlay(
        [this](QPainter &painter) {
            // The rectangle is worked out when the callback runs, not captured here, so the
            // outline does not keep the size the frame had at construction.
            KitShape::strokeInside(painter, QRectF(KitOutsetItem::body(*this)), radius, WorkspaceTheme::outline(), 1);
        },
        this);
    setProps(props);
}

// Defined here, where BlurredShadow is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
SheetFrame::~SheetFrame() = default;

void SheetFrame::setProps(Props props)
{
    m_props = props;
    if (m_props.width) {
        // The width in the props is that of the visible frame, so the band is added on both sides:
        // 480 gives 480 + 2 * 26 = 532.
        setFixedWidth(int(std::round(*m_props.width)) + 2 * band);
    } else {
        // setFixedWidth() sets both the minimum and the maximum, so both must be released when a
        // width is taken away.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
    updateGeometry();
    update();
}

void SheetFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(KitOutsetItem::body(*this));
    const QPainterPath shape = KitShape::roundedRect(body, radius);
    // The shadow goes first so that the background fill covers the part of it under the frame.
    WorkspaceShadow::cast(painter, *m_shadow, WorkspaceShadow::pop, shape);
    painter.fillPath(shape, WorkspaceTheme::background());
}

} // namespace quenby
