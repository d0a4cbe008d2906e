#include "Shell/Kit/KitSegmented.h"

#include "Shell/Kit/KitFigures.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitPickItem.h"
#include "Shell/Kit/KitPill.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal segmentTextSize = 12.5;
constexpr qreal segmentTotalSize = 12;
constexpr qreal segmentGlyphSize = 14;
constexpr QMarginsF segmentTextPadding(12, 5, 12, 5);
constexpr QMarginsF segmentGlyphPadding(10, 6, 10, 6);
// The pill's shadow: the card shadow's colour, blur 3, one point down.
constexpr qreal segmentPillBlur = 3;
constexpr QPointF segmentPillDrop(0, 1);

QFont segmentTotalFont()
{
    return WorkspaceFont::font(segmentTotalSize);
}

// One segment: its label, no fill of its own (the control draws the pill behind the one
// that is on).
class KitSegmentItem final : public KitPickItem
{
public:
    KitSegmentItem(KitSegmented::Segment segment, QWidget *parent)
        : KitPickItem(QAccessible::RadioButton, parent)
        , m_segment(std::move(segment))
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setText(m_segment.glyph ? m_segment.title : KitSegmented::mainText(m_segment));
        setAccessibleName(m_segment.title);
        if (m_segment.glyph)
            setToolTip(m_segment.title);
        setEnabled(!m_segment.disabled);
        onChanged();
    }

    [[nodiscard]] QColor labelColor() const
    {
        if (isOn())
            return WorkspaceTheme::ink();
        return m_segment.disabled ? WorkspaceTheme::textOff() : WorkspaceTheme::secondary();
    }

    [[nodiscard]] QString totalText() const { return m_segment.total ? u" "_s + *m_segment.total : QString(); }

    QSize sizeHint() const override
    {
        if (m_segment.glyph) {
            return QSize(int(std::ceil(segmentGlyphSize + segmentGlyphPadding.left() + segmentGlyphPadding.right())),
                int(std::ceil(segmentGlyphSize + segmentGlyphPadding.top() + segmentGlyphPadding.bottom())));
        }
        qreal width = KitFigures::width(font(), text());
        qreal height = QFontMetricsF(font()).height();
        if (m_segment.total) {
            width += KitFigures::width(segmentTotalFont(), totalText());
            height = std::max(height, QFontMetricsF(segmentTotalFont()).height());
        }
        return QSize(int(std::ceil(width + segmentTextPadding.left() + segmentTextPadding.right())),
            int(std::ceil(height + segmentTextPadding.top() + segmentTextPadding.bottom())));
    }

    // Offered less than its label needs, a segment cuts its label at the end, on one line.
    QSize minimumSizeHint() const override
    {
        if (m_segment.glyph)
            return sizeHint();
        const qreal least
            = QFontMetricsF(font()).horizontalAdvance(u"…"_s) + segmentTextPadding.left() + segmentTextPadding.right();
        return QSize(int(std::ceil(least)), sizeHint().height());
    }

protected:
    void onChanged() override
    {
        setFont(WorkspaceFont::font(segmentTextSize, isOn() ? QFont::Medium : QFont::Normal));
        updateGeometry();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFocus(painter);
        const QColor color = labelColor();
        if (m_segment.glyph) {
            KitIcon::paint(
                painter, *m_segment.glyph, QRectF(rect()).marginsRemoved(segmentGlyphPadding), segmentGlyphSize, color);
            return;
        }
        const QFontMetricsF main(font());
        const QRectF inner = QRectF(rect()).marginsRemoved(segmentTextPadding);
        const QString totalText = this->totalText();
        const qreal mainWidth = KitFigures::width(font(), text());
        const qreal totalWidth = m_segment.total ? KitFigures::width(segmentTotalFont(), totalText) : 0;
        // One line, centred; cut at its end when the segment is given less than it needs.
        const bool fits = mainWidth + totalWidth <= inner.width() + 0.5;
        const QString shown = fits ? text() : main.elidedText(text(), Qt::ElideRight, inner.width());
        const qreal shownWidth = fits ? mainWidth + totalWidth : main.horizontalAdvance(shown);
        const qreal left = inner.left() + std::max<qreal>(0, (inner.width() - shownWidth) / 2);
        const qreal baseline = QRectF(rect()).center().y() + (main.ascent() - main.descent()) / 2;
        if (m_segment.total && fits) {
            painter.setFont(segmentTotalFont());
            painter.setPen(WorkspaceTheme::text3());
            KitFigures::draw(painter, QPointF(left + mainWidth, baseline), totalText);
        }
        // A struck-through label is drawn whole in one layer and laid on at the colour's
        // opacity, so where the line crosses a letter the two do not darken each other.
        const bool struck = m_segment.disabled;
        QImage layer;
        QPainter layered;
        QPainter *ink = &painter;
        if (struck) {
            const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
            layer = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            layer.setDevicePixelRatio(ratio);
            layer.fill(Qt::transparent);
            layered.begin(&layer);
            layered.setRenderHint(QPainter::Antialiasing);
            ink = &layered;
        }
        QColor opaque = color;
        opaque.setAlphaF(1);
        ink->setFont(font());
        ink->setPen(struck ? opaque : color);
        if (fits)
            KitFigures::draw(*ink, QPointF(left, baseline), text());
        else
            ink->drawText(QPointF(left, baseline), shown);
        if (struck) {
            // One solid line through the whole label, total included.
            const qreal thickness = std::max<qreal>(1, main.lineWidth());
            const qreal y = baseline - main.strikeOutPos();
            ink->fillRect(QRectF(left, y - thickness / 2, shownWidth, thickness), opaque);
            layered.end();
            painter.save();
            painter.setOpacity(color.alphaF());
            painter.drawImage(QPointF(0, 0), layer);
            painter.restore();
        }
    }

private:
    KitSegmented::Segment m_segment;
};

// The segments side by side, each its share of the width (KitSegmented::shares), as tall as
// the row, each item placed in its share as a box layout places it.
class KitSegmentRow final : public QLayout
{
public:
    explicit KitSegmentRow(QWidget *parent)
        : QLayout(parent)
    { }

    ~KitSegmentRow() override
    {
        while (QLayoutItem *item = KitSegmentRow::takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem *item) override
    {
        m_items.append(item);
        invalidate();
    }
    [[nodiscard]] QLayoutItem *itemAt(int index) const override { return m_items.value(index, nullptr); }
    QLayoutItem *takeAt(int index) override
    {
        if (index < 0 || index >= m_items.size())
            return nullptr;
        QLayoutItem *item = m_items.takeAt(index);
        invalidate();
        return item;
    }
    [[nodiscard]] int count() const override { return int(m_items.size()); }
    [[nodiscard]] Qt::Orientations expandingDirections() const override { return {}; }

    [[nodiscard]] QSize sizeHint() const override
    {
        return total([](const QLayoutItem &item) { return item.sizeHint(); });
    }
    [[nodiscard]] QSize minimumSize() const override
    {
        return total([](const QLayoutItem &item) { return item.minimumSize(); });
    }

    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        const QRect inner = contentsRect();
        QList<qreal> needs;
        needs.reserve(m_items.size());
        for (const QLayoutItem *item : std::as_const(m_items))
            needs.append(item->sizeHint().width());
        const qreal gaps = qreal(spacing()) * qreal(std::max<qsizetype>(m_items.size() - 1, 0));
        const QList<qreal> widths = KitSegmented::shares(needs, inner.width() - gaps);
        // Edges rounded on their own, so the gaps stay exact and the run ends at the inner edge.
        qreal x = inner.left();
        for (qsizetype index = 0; index < m_items.size(); ++index) {
            const int left = int(std::round(x));
            const int right = int(std::round(x + widths[index]));
            m_items[index]->setGeometry(QRect(left, inner.top(), right - left, inner.height()));
            x += widths[index] + spacing();
        }
    }

private:
    template<typename Size> [[nodiscard]] QSize total(Size size) const
    {
        int width = 0;
        int height = 0;
        for (const QLayoutItem *item : std::as_const(m_items)) {
            const QSize one = size(*item);
            width += one.width();
            height = std::max(height, one.height());
        }
        width += spacing() * int(std::max<qsizetype>(m_items.size() - 1, 0));
        const QMargins margins = contentsMargins();
        return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
    }

    QList<QLayoutItem *> m_items;
};

} // namespace

QList<qreal> KitSegmented::shares(const QList<qreal> &needs, qreal room)
{
    QList<qreal> widths(needs.size(), 0);
    if (needs.isEmpty())
        return widths;
    room = std::max<qreal>(room, 0);
    QList<qsizetype> order(needs.size());
    std::iota(order.begin(), order.end(), 0);
    qreal left = room;
    qsizetype count = needs.size();
    const qreal needed = std::accumulate(needs.cbegin(), needs.cend(), qreal(0));
    if (needed <= room) {
        // Room for every label: equal shares, except that a label wider than its share takes
        // its width and the others share what is left.
        std::stable_sort(
            order.begin(), order.end(), [&needs](qsizetype a, qsizetype b) { return needs[a] > needs[b]; });
        qsizetype taken = 0;
        for (; taken < count && needs[order[taken]] > left / qreal(count - taken); ++taken) {
            widths[order[taken]] = needs[order[taken]];
            left -= needs[order[taken]];
        }
        for (qsizetype index = taken; index < count; ++index)
            widths[order[index]] = left / qreal(count - taken);
    } else {
        // Too little room: the shortest labels stay whole and the longer ones share what is
        // left, cut at their ends.
        std::stable_sort(
            order.begin(), order.end(), [&needs](qsizetype a, qsizetype b) { return needs[a] < needs[b]; });
        for (const qsizetype index : std::as_const(order)) {
            const qreal width = std::min(needs[index], left / qreal(count));
            widths[index] = width;
            left -= width;
            --count;
        }
    }
    return widths;
}

KitSegmented::KitSegmented(Props props, QWidget *parent)
    : QWidget(parent)
    , m_row(new KitSegmentRow(this))
    , m_pill(std::make_unique<KitPill>(*this, [this](qsizetype index) -> std::optional<QRectF> {
        if (index < 0 || index >= m_buttons.size())
            return std::nullopt;
        return QRectF(m_buttons[index]->geometry());
    }))
{
    m_row->setContentsMargins(padding, padding, padding, padding);
    m_row->setSpacing(spacing);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setProps(std::move(props));
}

KitSegmented::~KitSegmented() = default;

QString KitSegmented::mainText(const Segment &segment)
{
    if (!segment.count)
        return segment.title;
    return segment.title + u' ' + QString::number(*segment.count);
}

void KitSegmented::setProps(Props props)
{
    m_props = std::move(props);
    // New segments: the pill starts afresh under whichever is on.
    m_pill->moveTo(std::nullopt);
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (qsizetype index = 0; index < m_props.segments.size(); ++index) {
        auto *button = new KitSegmentItem(m_props.segments[index], this);
        connect(button, &QAbstractButton::clicked, this, [this, index] { pick(index); });
        // Each segment at least as wide as its label, sharing what is left.
        m_row->addWidget(button);
        m_buttons.append(button);
    }
    refresh();
}

void KitSegmented::refresh()
{
    const QVariant chosen = m_props.selection.value();
    for (qsizetype index = 0; index < m_buttons.size(); ++index)
        static_cast<KitSegmentItem *>(m_buttons[index])->setOn(m_props.segments[index].value == chosen);
    m_pill->moveTo(onIndex());
    update();
}

QAbstractButton *KitSegmented::button(qsizetype index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

std::optional<qsizetype> KitSegmented::onIndex() const
{
    for (qsizetype index = 0; index < m_buttons.size(); ++index)
        if (m_buttons[index]->isChecked())
            return index;
    return std::nullopt;
}

std::optional<QRectF> KitSegmented::pillRect() const
{
    return m_pill->rect();
}

void KitSegmented::pick(qsizetype index)
{
    if (index < 0 || index >= m_props.segments.size() || m_props.segments[index].disabled)
        return;
    m_props.selection.write(m_props.segments[index].value);
    refresh();
}

void KitSegmented::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::capsule(QRectF(rect())), WorkspaceTheme::well());
    const std::optional<QRectF> pill = m_pill->rect();
    if (!pill)
        return;
    // Drawn at the origin and moved, so the blurred shadow is made once per pill size rather
    // than once per frame of a slide.
    painter.translate(pill->topLeft());
    const QPainterPath shape = KitShape::capsule(QRectF(QPointF(0, 0), pill->size()));
    m_pillShadow.paint(painter, shape, WorkspaceShadow::card.color.resolve(), segmentPillBlur, segmentPillDrop);
    painter.fillPath(shape, WorkspaceTheme::surface());
}

} // namespace quenby
