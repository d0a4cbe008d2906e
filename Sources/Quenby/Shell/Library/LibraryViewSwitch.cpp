/*
 * Shows two segments side by side and marks the one whose layout the binding holds. A click goes
 * to pick(), which writes the layout to the binding and then calls refresh(), which reads it back
 * and sets each segment on or off. The segments paint only their symbol and focus mark, while the
 * switch paints the well and the raised pill beneath them, so a change of choice needs a repaint
 * of the switch itself.
 */
#include "Shell/Library/LibraryViewSwitch.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitPickItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/SymbolImage.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The order is the order on screen and the index into m_buttons; refresh() pairs the two by
// position and button() counts on cards being 0 and list 1.
constexpr std::array<LibraryViews::Layout, 2> switchLayouts { LibraryViews::Layout::cards, LibraryViews::Layout::list };
// The symbols take the size of the interface face at 12.5 pt: about its cap height and a bit.
constexpr qreal switchTextSize = 12.5;
constexpr qreal switchPillBlur = 3;
constexpr QPointF switchPillDrop(0, 1);

// One segment: only its symbol (the switch draws the pill behind the chosen one).
class LibraryViewSegment final : public KitPickItem
{
public:
    LibraryViewSegment(LibraryViews::Layout layout, QWidget *parent)
        : KitPickItem(QAccessible::RadioButton, parent)
        , m_layout(layout)
    {
        // The title is not painted; it serves as the button's text, its tooltip and its label.
        const QString title = LibraryViewSwitch::title(layout);
        setText(title);
        setToolTip(title);
        KitIdentity::set(*this, u"library-view-"_s + LibraryViews::raw(layout), title);
        setFixedSize(LibraryViewSwitch::segmentSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFocus(painter);
        const qreal side = QFontMetricsF(WorkspaceFont::font(switchTextSize)).ascent();
        // A square as tall as the font's ascent, moved below so that its centre falls on the
        // segment's centre.
        const QRectF box(QPointF(0, 0), QSizeF(side, side));
        SymbolImage::paint(painter, LibraryViewSwitch::symbol(m_layout),
            box.translated(QRectF(rect()).center() - box.center()),
            isOn() ? WorkspaceTheme::ink() : WorkspaceTheme::text3());
    }

private:
    LibraryViews::Layout m_layout;
};

} // namespace

LibraryViewSwitch::LibraryViewSwitch(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setLabel(*this, u"View"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(0);
    for (const LibraryViews::Layout layout : switchLayouts) {
        auto *segment = new LibraryViewSegment(layout, this);
        connect(segment, &QAbstractButton::clicked, this, [this, layout] { pick(layout); });
        row->addWidget(segment);
        m_buttons.append(segment);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(std::move(props));
}

LibraryViewSwitch::~LibraryViewSwitch() = default;

void LibraryViewSwitch::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

void LibraryViewSwitch::refresh()
{
    const LibraryViews::Layout chosen = m_props.layout.value();
    // The cast holds because the constructor appends nothing but LibraryViewSegment objects to
    // m_buttons.
    for (qsizetype index = 0; index < m_buttons.size(); ++index)
        static_cast<LibraryViewSegment *>(m_buttons[index])->setOn(switchLayouts[size_t(index)] == chosen);
    update();
}

QAbstractButton *LibraryViewSwitch::button(LibraryViews::Layout layout) const
{
    // Every layout other than cards answers with the second segment.
    return m_buttons.value(layout == LibraryViews::Layout::cards ? 0 : 1);
}

QSize LibraryViewSwitch::sizeHint() const
{
    // Two segments of 34 by 30 with 2 points of padding around them give 72 by 34. This must
    // follow the number of entries in switchLayouts.
    return { 2 * segmentSize.width() + 2 * padding, segmentSize.height() + 2 * padding };
}

QString LibraryViewSwitch::title(LibraryViews::Layout layout)
{
    return layout == LibraryViews::Layout::cards ? u"Cards"_s : u"List"_s;
}

QString LibraryViewSwitch::symbol(LibraryViews::Layout layout)
{
    return layout == LibraryViews::Layout::cards ? u"square.grid.2x2"_s : u"list.bullet"_s;
}

void LibraryViewSwitch::pick(LibraryViews::Layout layout)
{
    // The write comes first because refresh() reads the binding again: the pill shows the value
    // the binding holds afterwards, not the segment that was clicked.
    m_props.layout.write(layout);
    refresh();
}

void LibraryViewSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::capsule(QRectF(rect())), WorkspaceTheme::well());
    for (QAbstractButton *segment : std::as_const(m_buttons)) {
        if (!segment->isChecked())
            continue;
        // The segment's geometry is in the switch's coordinates. The painter is moved to its
        // corner so the capsule can start at 0,0, which gives the shadow the same path whichever
        // segment is chosen.
        const QRectF pill(segment->geometry());
        painter.save();
        painter.translate(pill.topLeft());
        const QPainterPath shape = KitShape::capsule(QRectF(QPointF(0, 0), pill.size()));
        // The shadow goes down before the fill, so the pill's surface covers the part beneath it.
        m_pillShadow.paint(painter, shape, WorkspaceShadow::card.color.resolve(), switchPillBlur, switchPillDrop);
        painter.fillPath(shape, WorkspaceTheme::surface());
        painter.restore();
    }
}

} // namespace quenby
