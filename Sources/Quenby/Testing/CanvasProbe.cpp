#include "Testing/CanvasProbe.h"

#include "Shell/WidgetRegistry.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QPolygonF>

#include <algorithm>
#include <utility>

namespace quenby::CanvasProbe {
namespace {

struct ProbeState
{
    bool enabled = false;
    QPointer<QWidget> window;
    WidgetRegistry<QString> probes;
};

ProbeState &probeState()
{
    static ProbeState state;
    return state;
}

// A canvas inside a card inside a canvas is as deep as the interface goes; the bound only
// keeps a view that shows its own ancestor from walking for ever.
constexpr int probeNestingLimit = 8;

// Where `rect` (in `widget`'s coordinates) lies in `target`, when `widget` is on show there:
// straight up to its window, or out through the proxy item that embeds its window and a view
// on show that draws that item's scene, at the item's and the view's scale.
std::optional<QRectF> probePlacement(const QWidget *widget, const QRectF &rect, const QWidget *target, int depth)
{
    if (depth > probeNestingLimit || !widget->isVisible())
        return std::nullopt;
    const QWidget *top = widget->window();
    const QRectF inTop = rect.translated(widget->mapTo(top, QPointF(0, 0)));
    if (top == target)
        return inTop;
    const QGraphicsProxyWidget *proxy = top->graphicsProxyWidget();
    if (!proxy || !proxy->isVisible() || !proxy->scene())
        return std::nullopt;
    const QPolygonF onScene = proxy->mapToScene(inTop);
    const QList<QGraphicsView *> views = proxy->scene()->views();
    for (const QGraphicsView *view : views) {
        const QRectF inViewport = view->viewportTransform().map(onScene).boundingRect();
        if (std::optional<QRectF> placed = probePlacement(view->viewport(), inViewport, target, depth + 1))
            return placed;
    }
    return std::nullopt;
}

std::optional<QRectF> probeFrame(const WidgetRegistry<QString>::Entry &entry, const QWidget *target)
{
    return probePlacement(entry.widget.data(), QRectF(entry.rect()), target, 0);
}

// The newest living record under `key` on show in the probe window.
std::optional<std::pair<WidgetRegistry<QString>::Entry, QRectF>> probeShown(const QString &key)
{
    const QWidget *target = probeState().window.data();
    if (!target)
        return std::nullopt;
    const QList<WidgetRegistry<QString>::Entry> entries = probeState().probes.living(key);
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        if (std::optional<QRectF> placed = probeFrame(*entry, target))
            return std::pair { *entry, *placed };
    }
    return std::nullopt;
}

} // namespace

bool enabled()
{
    return probeState().enabled;
}

void setEnabled(bool on)
{
    probeState().enabled = on;
}

void setWindow(QWidget *window)
{
    probeState().window = window;
}

QWidget *window()
{
    return probeState().window.data();
}

void probe(QWidget *widget, const QString &key, const QRect &area)
{
    if (!probeState().enabled || key.isEmpty())
        return;
    probeState().probes.publish(key, widget, area);
}

QWidget *widget(const QString &key)
{
    return probeState().probes.widget(key);
}

std::optional<QRect> area(const QString &key)
{
    return probeState().probes.area(key);
}

std::optional<QRect> bounds(const QString &key)
{
    return probeState().probes.bounds(key);
}

QWidget *shown(const QString &key)
{
    const auto found = probeShown(key);
    return found ? found->first.widget.data() : nullptr;
}

std::optional<QRectF> frame(const QString &key)
{
    const auto found = probeShown(key);
    if (!found)
        return std::nullopt;
    return found->second;
}

std::optional<QRectF> placement(const QWidget *widget, const QRectF &rect, const QWidget *target)
{
    if (!widget || !target)
        return std::nullopt;
    return probePlacement(widget, rect, target, 0);
}

std::optional<QRectF> placed(const QWidget *widget, const QRectF &rect)
{
    return placement(widget, rect, probeState().window.data());
}

QStringList keys()
{
    QStringList shownKeys;
    const QList<QString> every = probeState().probes.keys();
    for (const QString &key : every) {
        if (probeShown(key))
            shownKeys.append(key);
    }
    std::sort(shownKeys.begin(), shownKeys.end());
    return shownKeys;
}

void reset()
{
    probeState().probes.clear();
    probeState().window.clear();
    probeState().enabled = false;
}

} // namespace quenby::CanvasProbe
