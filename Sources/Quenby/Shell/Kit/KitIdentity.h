#pragma once

class QString;
class QWidget;

namespace quenby {

// How a view names its pieces for people who use assistive technology and for tests: the
// identifier (kebab-case, stable, never shown) is the widget's object name, the label (what
// a screen reader says) its accessible name.
namespace KitIdentity {

void set(QWidget &widget, const QString &identifier, const QString &label);
void setIdentifier(QWidget &widget, const QString &identifier);
void setLabel(QWidget &widget, const QString &label);

} // namespace KitIdentity
} // namespace quenby
