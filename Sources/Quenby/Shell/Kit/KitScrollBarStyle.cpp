/*
 * Replaces the geometry and painting of scroll bars and passes other controls to Fusion.
 * scrollHandleSpan turns the bar's range, page and position into pixels, subControlRect builds the
 * handle and track parts from it, and drawComplexControl paints the handle that subControlRect
 * returns. Mouse handling and painting therefore work from the same numbers.
 */
#include "Shell/Kit/KitScrollBarStyle.h"

#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>

namespace quenby {
namespace {

// Where the handle lies along a bar of `length`: its start and its length.
std::pair<int, int> scrollHandleSpan(const QStyleOptionSlider &bar, int length)
{
    // Widened to 64 bits because the difference of two ints, and the product below, may not fit in
    // an int.
    const qint64 range = qint64(bar.maximum) - bar.minimum;
    // Nothing to scroll: the handle fills the whole bar.
    if (range <= 0 || length <= 0)
        return { 0, std::max(length, 0) };
    const qint64 page = std::max(bar.pageStep, 1);
    // The handle takes the page's share of the content: length 400, range 300 and page 100 give
    // 400 * 100 / 400 = 100, unless shortestHandle is larger. The lower bound is capped at length,
    // as clamp needs its bounds in order on a very short bar.
    const int handle = int(std::clamp<qint64>(
        length * page / (range + page), std::min(KitScrollBarStyle::shortestHandle, length), length));
    // The handle travels only over the length it does not fill: in that example 300 pixels, so
    // position 150 of 0 to 300 starts it at 150.
    const int start = QStyle::sliderPositionFromValue(
        bar.minimum, bar.maximum, bar.sliderPosition, length - handle, bar.upsideDown);
    return { start, handle };
}

} // namespace

KitScrollBarStyle::KitScrollBarStyle()
    // Fusion underneath whatever the desktop's style: the kit measures and draws the bar
    // itself and only borrows the mouse handling.
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{ }

KitScrollBarStyle &KitScrollBarStyle::shared()
{
    // Made once, on the first call, which has to come after the QApplication exists because that
    // becomes its parent.
    static auto *style = [] {
        auto *made = new KitScrollBarStyle;
        // Freed with the application, after every widget that uses it.
        made->setParent(qApp);
        return made;
    }();
    return *style;
}

int KitScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return extent;
    case PM_ScrollBarSliderMin:
        return shortestHandle;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect KitScrollBarStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex *option, SubControl sub, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect whole = bar->rect;
    const bool across = bar->orientation == Qt::Horizontal;
    const int length = across ? whole.width() : whole.height();
    const auto [start, handle] = scrollHandleSpan(*bar, length);
    // Spans are measured from the bar's own start, so the rectangle's left or top is added back
    // here.
    const auto along = [&](int from, int size) {
        return across ? QRect(whole.left() + from, whole.top(), size, whole.height())
                      : QRect(whole.left(), whole.top() + from, whole.width(), size);
    };
    switch (sub) {
    case SC_ScrollBarGroove:
        return whole;
    case SC_ScrollBarSlider:
        return along(start, handle);
    case SC_ScrollBarSubPage:
        // The two page areas and the handle cover the bar without gaps: start 150 and handle 100
        // in a length of 400 give 0-150, 150-250 and 250-400.
        return along(0, start);
    case SC_ScrollBarAddPage:
        return along(start + handle, length - start - handle);
    default:
        // No arrow buttons and no first/last buttons.
        return QRect();
    }
}

void KitScrollBarStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    if (bar->maximum <= bar->minimum)
        return;
    // The inset applies to the painting alone; the area that can be grabbed keeps the bar's full
    // thickness.
    const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget)
                             .adjusted(handleInset, handleInset, -handleInset, -handleInset);
    if (handle.isEmpty())
        return;
    // Hovering over the track does not brighten the handle: the handle itself must be the active
    // part.
    const bool active
        = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
    // The painter belongs to the caller, so its render hints are put back afterwards.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(
        KitShape::capsule(QRectF(handle)), active ? WorkspaceTheme::text3() : WorkspaceTheme::lineStrong());
    painter->restore();
}

int KitScrollBarStyle::styleHint(
    StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returned) const
{
    // A click on the track jumps there, as on most current desktops.
    if (hint == SH_ScrollBar_LeftClickAbsolutePosition)
        return true;
    return QProxyStyle::styleHint(hint, option, widget, returned);
}

} // namespace quenby
