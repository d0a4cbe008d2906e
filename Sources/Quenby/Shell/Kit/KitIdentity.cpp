/*
 * Stores a widget's identifier as its object name and its label as its accessible name, together
 * or one at a time without touching the other.
 */
#include "Shell/Kit/KitIdentity.h"

#include <QString>
#include <QWidget>

namespace quenby::KitIdentity {

void set(QWidget &widget, const QString &identifier, const QString &label)
{
    setIdentifier(widget, identifier);
    setLabel(widget, label);
}

void setIdentifier(QWidget &widget, const QString &identifier)
{
    widget.setObjectName(identifier);
}

void setLabel(QWidget &widget, const QString &label)
{
    widget.setAccessibleName(label);
}

} // namespace quenby::KitIdentity
