#pragma once

#include <QList>
#include <QPointer>
#include <QRect>

class QWidget;

namespace quenby {

// What of a widget the scroll areas and the window around it show, for lists that make their
// rows only while in view.
namespace KitViewport {

// The part of `widget` inside every ancestor up to its window, in its own coordinates; empty
// when none of it shows.
[[nodiscard]] QRect shownArea(const QWidget &widget);

// Installs `widget` as the event filter of each ancestor up to its window not in `watched`
// yet: a scroll moves a parent, not the list, so a move or resize of any of them may bring
// rows into view.
void watchAncestors(QWidget &widget, QList<QPointer<QWidget>> &watched);

// Removes the filters `watchAncestors` installed.
void unwatch(QWidget &widget, const QList<QPointer<QWidget>> &watched);

// Which rows of a list are made, given what of it shows. Now only what shows and a little
// around it; the rows a view's height beyond it either way (at least `aheadMinimum`) a turn
// later (`ahead`), so a keystroke waits for the rows it shows alone while a scroll or a Tab
// still lands on rows already made. Shown nowhere yet (not laid out, or wholly out of view):
// the first screen's worth, so a first showing has its rows at once. Rows twice as far off
// are let go.
struct Reach
{
    static constexpr int aheadMinimum = 400;
    static constexpr int nearMargin = 60;
    static constexpr int firstScreen = 1200;

    Reach(const QRect &shown, bool ahead);

    // A row from `y`, `height` high: made now, made a turn later, kept once made.
    [[nodiscard]] bool makes(int y, int height) const { return y + height > makeFrom && y <= makeTo; }
    [[nodiscard]] bool later(int y, int height) const { return y + height > aheadFrom && y <= aheadTo; }
    [[nodiscard]] bool keeps(int y, int height) const
    {
        return y + height > makeFrom - beyond && y <= makeTo + beyond;
    }

    int beyond = aheadMinimum;
    int makeFrom = 0;
    int makeTo = firstScreen;
    int aheadFrom = 0;
    int aheadTo = firstScreen;
};

} // namespace KitViewport

} // namespace quenby
