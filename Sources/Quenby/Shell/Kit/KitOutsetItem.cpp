#include "Shell/Kit/KitOutsetItem.h"

#include <QBoxLayout>
#include <QHash>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace quenby {
namespace {

// The bands by widget. Every layout pass reads the band of each of its items several times,
// and a sidebar holds thousands of rows: a look-up by address, where a property by name
// walked the widget's whole class line first. A widget once given a band keeps its entry,
// zero or not, until it is destroyed; kept for the process, so a widget destroyed late in
// the exit still finds it.
QHash<const QWidget *, QMargins> &outsetBands()
{
    static auto *bands = new QHash<const QWidget *, QMargins>;
    return *bands;
}

} // namespace

KitOutsetItem::KitOutsetItem(QWidget *widget)
    : QWidgetItem(widget)
{ }

void KitOutsetItem::reserve(QWidget &widget, int band)
{
    band = std::max(band, 0);
    reserve(widget, QMargins(band, band, band, band));
}

void KitOutsetItem::reserve(QWidget &widget, const QMargins &band)
{
    const QMargins kept(
        std::max(band.left(), 0), std::max(band.top(), 0), std::max(band.right(), 0), std::max(band.bottom(), 0));
    QHash<const QWidget *, QMargins> &bands = outsetBands();
    const auto found = bands.find(&widget);
    if (found == bands.end()) {
        // No band yet, and none given: nothing changes.
        if (kept.isNull())
            return;
        QObject::connect(&widget, &QObject::destroyed, [key = &widget] { outsetBands().remove(key); });
        bands.insert(&widget, kept);
    } else if (*found == kept) {
        return;
    } else {
        *found = kept;
    }
    widget.updateGeometry();
}

QMargins KitOutsetItem::margins(const QWidget &widget)
{
    return outsetBands().value(&widget);
}

int KitOutsetItem::band(const QWidget &widget)
{
    return margins(widget).left();
}

QRect KitOutsetItem::frame(const QWidget &widget)
{
    return widget.geometry().marginsRemoved(margins(widget));
}

QRect KitOutsetItem::body(const QWidget &widget)
{
    return widget.rect().marginsRemoved(margins(widget));
}

void KitOutsetItem::add(QBoxLayout &layout, QWidget *widget, int stretch, Qt::Alignment alignment)
{
    // QBoxLayout::addItem gives no stretch or alignment; the item carries the alignment and
    // the stretch is set on the item's index once it is in.
    // As QLayout::addWidget does: a layout already on a widget takes the piece in as a child
    // (a parentless piece would stay a hidden window of its own); a layout not yet attached
    // hands its pieces over when it is.
    if (QWidget *owner = layout.parentWidget(); owner && widget->parentWidget() != owner) {
        const bool hiddenOnPurpose = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
        widget->setParent(owner);
        if (!hiddenOnPurpose)
            widget->show();
    }
    auto *item = new KitOutsetItem(widget);
    item->setAlignment(alignment);
    layout.addItem(item);
    if (stretch != 0)
        layout.setStretch(layout.count() - 1, stretch);
}

QMargins KitOutsetItem::outset() const
{
    return widget() ? margins(*widget()) : QMargins();
}

QSize KitOutsetItem::shrunk(QSize size) const
{
    const QMargins band = outset();
    if (size.width() < QWIDGETSIZE_MAX)
        size.setWidth(std::max(size.width() - band.left() - band.right(), 0));
    if (size.height() < QWIDGETSIZE_MAX)
        size.setHeight(std::max(size.height() - band.top() - band.bottom(), 0));
    return size;
}

QSize KitOutsetItem::sizeHint() const
{
    return isEmpty() ? QSize(0, 0) : shrunk(QWidgetItem::sizeHint());
}

QSize KitOutsetItem::minimumSize() const
{
    return isEmpty() ? QSize(0, 0) : shrunk(QWidgetItem::minimumSize());
}

QSize KitOutsetItem::maximumSize() const
{
    return isEmpty() ? QSize(0, 0) : shrunk(QWidgetItem::maximumSize());
}

bool KitOutsetItem::hasHeightForWidth() const
{
    return QWidgetItem::hasHeightForWidth();
}

int KitOutsetItem::heightForWidth(int width) const
{
    const QMargins band = outset();
    return std::max(QWidgetItem::heightForWidth(width + band.left() + band.right()) - band.top() - band.bottom(), 0);
}

void KitOutsetItem::setGeometry(const QRect &rect)
{
    if (isEmpty())
        return;
    // The alignment inside the offered rectangle is worked out on the frame, as the layout
    // sees it, and only then grown by the band.
    QSize size = rect.size().boundedTo(maximumSize());
    const Qt::Alignment align = alignment();
    if (align & Qt::AlignHorizontal_Mask)
        size.setWidth(std::min(size.width(), std::max(sizeHint().width(), minimumSize().width())));
    if (align & Qt::AlignVertical_Mask) {
        const int height = hasHeightForWidth() ? heightForWidth(size.width())
                                               : std::max(sizeHint().height(), minimumSize().height());
        size.setHeight(std::min(size.height(), height));
    }
    const QRect frame = QStyle::alignedRect(widget()->layoutDirection(),
        (align & Qt::AlignHorizontal_Mask ? align : align | Qt::AlignLeft)
            | (align & Qt::AlignVertical_Mask ? Qt::Alignment() : Qt::AlignTop),
        size, rect);
    widget()->setGeometry(frame.marginsAdded(outset()));
}

QRect KitOutsetItem::geometry() const
{
    return widget() ? frame(*widget()) : QRect();
}

} // namespace quenby
