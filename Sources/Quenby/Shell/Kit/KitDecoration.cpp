/*
 * Marks widgets with a dynamic property and answers Qt's request for their accessible interface
 * with one that is invisible, unfocusable and childless. The property is the only link between the
 * marking and the factory.
 */
#include "Shell/Kit/KitDecoration.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace quenby::KitDecoration {

namespace {

constexpr char decorationProperty[] = "quenbyKitDecoration";

class DecorationAccessible final : public QAccessibleWidget
{
public:
    explicit DecorationAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    { }

    QAccessible::State state() const override
    {
        QAccessible::State shown = QAccessibleWidget::state();
        shown.invisible = true;
        shown.focusable = false;
        return shown;
    }

    QString text(QAccessible::Text) const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
};

QAccessibleInterface *decorationFactory(const QString &, QObject *object)
{
    // Qt asks for other objects too; null declines those that are unmarked or not widgets, leaving
    // them to the remaining factories.
    if (!object || !object->isWidgetType() || !object->property(decorationProperty).toBool())
        return nullptr;
    return new DecorationAccessible(static_cast<QWidget *>(object));
}

} // namespace

void hide(QWidget &widget)
{
    // The static's initializer runs once, so marking many widgets installs a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(&decorationFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget.setProperty(decorationProperty, true);
}

bool isHidden(const QWidget &widget)
{
    return widget.property(decorationProperty).toBool();
}

} // namespace quenby::KitDecoration
