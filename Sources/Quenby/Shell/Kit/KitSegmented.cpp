#include "Shell/Kit/KitSegmented.h"

#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitShape.h"
#include "WorkspaceFont.h"
#include "WorkspaceShadow.h"
#include "WorkspaceTheme.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal segmentTextSize = 12.5;
constexpr qreal segmentTotalSize = 12;
constexpr qreal segmentGlyphSize = 14;
constexpr QMarginsF segmentTextPadding(12, 5, 12, 5);
constexpr QMarginsF segmentGlyphPadding(10, 6, 10, 6);

QFont segmentTotalFont()
{
    return WorkspaceFont::font(segmentTotalSize);
}

// One segment: its label, no fill of its own (the control draws the pill behind the one
// that is on).
class SegmentButton final : public QAbstractButton
{
public:
    SegmentButton(KitSegmented::Segment segment, QWidget *parent)
        : QAbstractButton(parent)
        , m_segment(std::move(segment))
    {
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setText(m_segment.glyph ? m_segment.title : KitSegmented::mainText(m_segment));
        setAccessibleName(m_segment.title);
        if (m_segment.glyph)
            setToolTip(m_segment.title);
        setEnabled(!m_segment.disabled);
        restyle();
    }

    void setOn(bool on)
    {
        setChecked(on);
        restyle();
    }

    [[nodiscard]] QColor labelColor() const
    {
        if (isChecked())
            return WorkspaceTheme::ink();
        return m_segment.disabled ? WorkspaceTheme::textOff() : WorkspaceTheme::secondary();
    }

    QSize sizeHint() const override
    {
        if (m_segment.glyph) {
            return QSize(int(std::ceil(segmentGlyphSize + segmentGlyphPadding.left() + segmentGlyphPadding.right())),
                int(std::ceil(segmentGlyphSize + segmentGlyphPadding.top() + segmentGlyphPadding.bottom())));
        }
        const QFontMetricsF main(font());
        qreal width = main.horizontalAdvance(text());
        qreal height = main.height();
        if (m_segment.total) {
            const QFontMetricsF total(segmentTotalFont());
            width += main.horizontalAdvance(u' ') + total.horizontalAdvance(*m_segment.total);
            height = std::max(height, total.height());
        }
        return QSize(int(std::ceil(width + segmentTextPadding.left() + segmentTextPadding.right())),
            int(std::ceil(height + segmentTextPadding.top() + segmentTextPadding.bottom())));
    }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The owner writes the binding and sets the segment on from it; a click alone changes
    // nothing.
    void nextCheckState() override { }

    bool hitButton(const QPoint &position) const override
    {
        return KitShape::capsule(QRectF(rect())).contains(QPointF(position));
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = labelColor();
        if (hasFocus())
            KitShape::strokeInside(painter, QRectF(rect()), height() / 2.0, WorkspaceTheme::accentRing(), 2);
        if (m_segment.glyph) {
            KitIcon::paint(painter, *m_segment.glyph, QRectF(rect()), segmentGlyphSize, color);
            return;
        }
        const QFontMetricsF main(font());
        const QFontMetricsF total(segmentTotalFont());
        const QString totalText = m_segment.total ? u" "_s + *m_segment.total : QString();
        const qreal mainWidth = main.horizontalAdvance(text());
        const qreal width = mainWidth + (m_segment.total ? total.horizontalAdvance(totalText) : 0);
        const QRectF inner = QRectF(rect()).marginsRemoved(segmentTextPadding);
        // One line, centred; cut at its end when the segment is given less than it needs.
        const qreal left = inner.left() + std::max<qreal>(0, (inner.width() - width) / 2);
        const qreal baseline = rect().center().y() + (main.ascent() - main.descent()) / 2 + 0.5;
        QFont mainFont = font();
        mainFont.setStrikeOut(m_segment.disabled);
        painter.setFont(mainFont);
        painter.setPen(color);
        const QString shown = main.elidedText(text(), Qt::ElideRight, inner.width());
        painter.drawText(QPointF(left, baseline), shown);
        if (m_segment.total && shown == text()) {
            QFont totalFont = segmentTotalFont();
            totalFont.setStrikeOut(m_segment.disabled);
            painter.setFont(totalFont);
            painter.setPen(WorkspaceTheme::text3());
            painter.drawText(QPointF(left + mainWidth, baseline), totalText);
        }
    }

private:
    void restyle()
    {
        setFont(WorkspaceFont::font(segmentTextSize, isChecked() ? QFont::Medium : QFont::Normal));
        updateGeometry();
        update();
    }

    KitSegmented::Segment m_segment;
};

} // namespace

KitSegmented::KitSegmented(Props props, QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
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
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (qsizetype index = 0; index < m_props.segments.size(); ++index) {
        auto *button = new SegmentButton(m_props.segments[index], this);
        connect(button, &QAbstractButton::clicked, this, [this, index] { pick(index); });
        // Equal stretch: the segments share the width offered.
        m_row->addWidget(button, 1);
        m_buttons.append(button);
    }
    refresh();
}

void KitSegmented::refresh()
{
    const QVariant chosen = m_props.selection.value();
    for (qsizetype index = 0; index < m_buttons.size(); ++index)
        static_cast<SegmentButton *>(m_buttons[index])->setOn(m_props.segments[index].value == chosen);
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
    const std::optional<qsizetype> on = onIndex();
    if (!on)
        return;
    const QPainterPath pill = KitShape::capsule(QRectF(m_buttons[*on]->geometry()));
    // Colour of the design's card shadow, until the theme names one of its own.
    m_pillShadow.paint(painter, pill, WorkspaceShadow::card.color.resolve(), 3, QPointF(0, 1));
    painter.fillPath(pill, WorkspaceTheme::surface());
}

} // namespace quenby
