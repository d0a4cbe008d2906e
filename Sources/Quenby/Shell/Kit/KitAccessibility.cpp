#include "Shell/Kit/KitAccessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace quenby::KitAccessibility {
namespace {

constexpr char kitAccessibleKind[] = "kitAccessibleKind";
constexpr char kitAccessiblePress[] = "kitAccessiblePress";

enum class Kind { text = 1, toggleButton, button };

class TextAccessible final : public QAccessibleWidget
{
public:
    explicit TextAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::StaticText)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return widget()->accessibleName();
        return QAccessibleWidget::text(kind);
    }
};

class ToggleButtonAccessible final : public QAccessibleWidget
{
public:
    explicit ToggleButtonAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? button()->text() : name;
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        state.selectable = true;
        state.selected = button()->isChecked();
        return state;
    }

    QStringList actionNames() const override { return { pressAction(), toggleAction() }; }

    void doAction(const QString &name) override
    {
        if (name == pressAction() || name == toggleAction())
            button()->click();
    }

private:
    [[nodiscard]] QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

class WidgetButtonAccessible final : public QAccessibleWidget
{
public:
    explicit WidgetButtonAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Button)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return widget()->accessibleName();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return { pressAction() }; }

    void doAction(const QString &name) override
    {
        if (name != pressAction() || !widget()->isEnabled())
            return;
        const QByteArray method = widget()->property(kitAccessiblePress).toByteArray();
        if (!method.isEmpty())
            QMetaObject::invokeMethod(widget(), method.constData());
    }
};

QAccessibleInterface *kitAccessibleFor(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    switch (Kind(widget->property(kitAccessibleKind).toInt())) {
    case Kind::text:
        return new TextAccessible(widget);
    case Kind::toggleButton:
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return new ToggleButtonAccessible(button);
        break;
    case Kind::button:
        return new WidgetButtonAccessible(widget);
    }
    return nullptr;
}

void mark(QWidget &widget, Kind kind)
{
    static const bool installed = [] {
        QAccessible::installFactory(kitAccessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
    widget.setProperty(kitAccessibleKind, int(kind));
}

} // namespace

void text(QWidget &widget)
{
    mark(widget, Kind::text);
}

void toggleButton(QAbstractButton &button)
{
    mark(button, Kind::toggleButton);
}

void button(QWidget &widget, const char *press)
{
    widget.setProperty(kitAccessiblePress, QByteArray(press));
    mark(widget, Kind::button);
}

} // namespace quenby::KitAccessibility
