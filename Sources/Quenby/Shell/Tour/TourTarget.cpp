#include "Shell/Tour/TourTarget.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace quenby {

namespace {

struct TourMarks
{
    QHash<TourTarget, QList<QPointer<QWidget>>> widgets;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> listeners;
};

TourMarks &marks()
{
    static TourMarks registry;
    return registry;
}

// The positions of `widget` and its ancestors among their siblings, from `root` down; empty
// when `widget` is not inside `root`.
QList<qsizetype> treePath(const QWidget &root, const QWidget *widget)
{
    QList<qsizetype> path;
    while (widget && widget != &root) {
        const QObject *parent = widget->parent();
        if (!parent)
            return {};
        path.prepend(parent->children().indexOf(widget));
        widget = widget->parentWidget();
    }
    if (widget != &root)
        return {};
    return path;
}

// Depth-first order: an ancestor comes before what it holds, earlier siblings before later.
bool laterInTree(const QList<qsizetype> &a, const QList<qsizetype> &b)
{
    return std::lexicographical_compare(b.cbegin(), b.cend(), a.cbegin(), a.cend());
}

} // namespace

void tourTarget(QWidget *widget, std::optional<TourTarget> target)
{
    if (!target || !widget)
        return;
    QList<QPointer<QWidget>> &list = marks().widgets[*target];
    list.removeIf([widget](const QPointer<QWidget> &held) { return held.isNull() || held == widget; });
    list.append(widget);
    auto &listeners = marks().listeners;
    listeners.removeIf([](const auto &entry) { return entry.first.isNull(); });
    // A copy: a listener may add another.
    const auto calling = listeners;
    for (const auto &[context, changed] : calling) {
        if (context)
            changed();
    }
}

namespace TourTargets {

const QList<TourTarget> &all()
{
    static const QList<TourTarget> every { TourTarget::sidebar, TourTarget::agentsRow, TourTarget::profilesRow,
        TourTarget::teamsRow, TourTarget::skillsRow, TourTarget::connectionsRow, TourTarget::thisMacRow,
        TourTarget::boards, TourTarget::boardRows, TourTarget::newAgent, TourTarget::agentPanel,
        TourTarget::feedbackRow, TourTarget::corner };
    return every;
}

QList<QWidget *> widgets(TourTarget target)
{
    QList<QWidget *> living;
    for (const QPointer<QWidget> &held : marks().widgets.value(target)) {
        if (held)
            living.append(held.data());
    }
    return living;
}

QWidget *widget(TourTarget target)
{
    const QList<QWidget *> living = widgets(target);
    return living.isEmpty() ? nullptr : living.last();
}

std::optional<QRect> bounds(TourTarget target)
{
    const QWidget *shown = widget(target);
    if (!shown || !shown->isVisible())
        return std::nullopt;
    return QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size());
}

// Whether `widget` and every panel holding it, up to `window`, have a size: a panel folded to
// no width or height (the sidebar collapsed out of the window) holds its children unhidden
// but out of sight. A row scrolled out of its list still counts, as its list can bring it in.
bool unfolded(const QWidget &window, const QWidget &widget)
{
    for (const QWidget *at = &widget; at && at != &window; at = at->parentWidget()) {
        if (at->width() <= 0 || at->height() <= 0)
            return false;
    }
    return true;
}

Frames frames(const QWidget &window)
{
    Frames found;
    for (auto entry = marks().widgets.cbegin(); entry != marks().widgets.cend(); ++entry) {
        const QWidget *best = nullptr;
        QList<qsizetype> bestPath;
        for (const QPointer<QWidget> &held : entry.value()) {
            const QWidget *candidate = held.data();
            if (!candidate
                || (candidate != &window && (!candidate->isVisibleTo(&window) || !unfolded(window, *candidate))))
                continue;
            QList<qsizetype> path = treePath(window, candidate);
            if (path.isEmpty() && candidate != &window)
                continue;
            if (!best || laterInTree(path, bestPath)) {
                best = candidate;
                bestPath = std::move(path);
            }
        }
        if (best)
            found.insert(entry.key(), QRect(best->mapTo(&window, QPoint(0, 0)), best->size()));
    }
    return found;
}

void onMarked(QObject *context, std::function<void()> changed)
{
    if (context && changed)
        marks().listeners.append({ QPointer<QObject>(context), std::move(changed) });
}

} // namespace TourTargets
} // namespace quenby
