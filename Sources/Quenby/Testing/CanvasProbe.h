#pragma once

#include <QRect>
#include <QString>

#include <optional>

class QWidget;

namespace quenby {

// Markers for the interface self-checks: while the checks run, pieces publish where they
// are (a widget, or a rectangle a widget paints) under a key, so the checks can find their
// frames. In normal use it is off and nothing is published. It shares the tour targets'
// registry: a destroyed widget is forgotten, a later one under the same key replaces it.
namespace CanvasProbe {

// The process-wide switch, off unless the checks turn it on.
[[nodiscard]] bool enabled();
void setEnabled(bool on);

// While enabled, publishes `area` of `widget` (its own coordinates) under `key`; otherwise,
// or for an empty key, does nothing.
void probe(QWidget *widget, const QString &key, const QRect &area);

// The widget probed under `key`, while alive.
[[nodiscard]] QWidget *widget(const QString &key);
// The probed area in the widget's own coordinates.
[[nodiscard]] std::optional<QRect> area(const QString &key);
// The probed area on screen, when its widget is on show.
[[nodiscard]] std::optional<QRect> bounds(const QString &key);

// Forgets every probe and turns the switch off (tests).
void reset();

} // namespace CanvasProbe
} // namespace quenby
