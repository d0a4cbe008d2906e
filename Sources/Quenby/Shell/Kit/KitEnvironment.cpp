#include "Shell/Kit/KitEnvironment.h"

#include <QByteArray>
#include <QWidget>

namespace quenby::KitEnvironment {
namespace {

// Dynamic properties under a prefix of their own, so no key meets a property of Qt's or of
// another part of the application.
QByteArray kitEnvironmentProperty(const char *key)
{
    return QByteArray("kitEnvironment.") + key;
}

} // namespace

void set(QWidget &widget, const char *key, const QVariant &value)
{
    widget.setProperty(kitEnvironmentProperty(key).constData(), value);
}

QVariant nearest(const QWidget &widget, const char *key)
{
    const QByteArray property = kitEnvironmentProperty(key);
    for (const QWidget *at = &widget; at; at = at->parentWidget()) {
        QVariant value = at->property(property.constData());
        if (value.isValid())
            return value;
    }
    return {};
}

} // namespace quenby::KitEnvironment
