#pragma once

#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace quenby {

// Markers for the interface self-checks: while the checks run, pieces publish where they
// are (a widget, or a rectangle a widget paints) under a key, so the checks can find their
// frames in the window they drive. In normal use it is off and nothing is published.
//
// A key may stand for several widgets (a page made twice, a card view rebuilt); the checks see
// the newest one that is on show in the probe window, so a newer one elsewhere (another window,
// a page taken down) never hides the one they drive. A widget a canvas draws through a proxy
// item counts as in the window of the view that shows it. State is process-wide, main thread.
namespace CanvasProbe {

// The process-wide switch, off unless the checks turn it on.
[[nodiscard]] bool enabled();
void setEnabled(bool on);

// The window whose widgets count as shown; none at start, and none again once it is freed.
void setWindow(QWidget *window);
[[nodiscard]] QWidget *window();

// While enabled, publishes `area` of `widget` (its own coordinates) as the newest under `key`;
// otherwise, or for an empty key, does nothing. Pieces call it again whenever they lay out, so
// the widget they show last is the newest.
void probe(QWidget *widget, const QString &key, const QRect &area);

// The widget published last under `key`, while alive, wherever it is.
[[nodiscard]] QWidget *widget(const QString &key);
// That widget's area in its own coordinates.
[[nodiscard]] std::optional<QRect> area(const QString &key);
// That area on screen, when its widget is on show.
[[nodiscard]] std::optional<QRect> bounds(const QString &key);

// The newest living widget under `key` that is on show in the probe window; none without one.
[[nodiscard]] QWidget *shown(const QString &key);
// The shown widget's area in the probe window, in points from its top-left corner, mapped
// through every proxy item and view between them (so a card at half zoom is half as big).
[[nodiscard]] std::optional<QRectF> frame(const QString &key);
// Where `rect` of `widget` (its own coordinates) lies in `target`, mapped the same way: up to
// its window, then out through the proxy item and the view that show it; none when `widget`
// is not on show in `target`.
[[nodiscard]] std::optional<QRectF> placement(const QWidget *widget, const QRectF &rect, const QWidget *target);
// Where `rect` of `widget` (its own coordinates) lies in the probe window, mapped as frame()
// maps a probe; none when the widget is not on show there. For widgets no probe names, such
// as one of several reply boxes under one key.
[[nodiscard]] std::optional<QRectF> placed(const QWidget *widget, const QRectF &rect);
// Every key with a shown widget, sorted.
[[nodiscard]] QStringList keys();

// Forgets every probe and the window, and turns the switch off (tests).
void reset();

} // namespace CanvasProbe
} // namespace quenby
