/*
 * Gives a checkable button the behaviour of one choice among siblings: its state is set through
 * setOn, arrow keys move focus between items under the same parent, and clicks count only inside
 * the capsule. An accessibility factory, installed when the first item is made, reports each
 * item's role and state and passes a press on to click().
 */
#include "Shell/Kit/KitPickItem.h"

#include "Shell/Kit/KitButtonStyle.h"
#include "Shell/Kit/KitShape.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

class PickItemAccessible final : public QAccessibleWidget
{
public:
    explicit PickItemAccessible(KitPickItem *item)
        : QAccessibleWidget(item, item->accessibleRole())
    {
        addControllingSignal(u"clicked(bool)"_s);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return item()->accessibleName().isEmpty() ? item()->text() : item()->accessibleName();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = item()->isOn();
        state.checkable = true;
        state.checked = item()->isOn();
        return state;
    }

    QStringList actionNames() const override { return { pressAction() }; }

    void doAction(const QString &name) override
    {
        if (name == pressAction())
            item()->click();
    }

private:
    [[nodiscard]] KitPickItem *item() const { return static_cast<KitPickItem *>(widget()); }
};

// The class name is ignored and the object itself is tested, so subclasses match too. Null leaves
// other objects to the remaining factories.
QAccessibleInterface *pickItemAccessible(const QString &, QObject *object)
{
    if (auto *item = dynamic_cast<KitPickItem *>(object))
        return new PickItemAccessible(item);
    return nullptr;
}

void installPickItemAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(pickItemAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

KitPickItem::KitPickItem(QAccessible::Role role, QWidget *parent)
    : QAbstractButton(parent)
    , m_role(role)
{
    installPickItemAccessibility();
    setCheckable(true);
    // Keyboard focus only: a click does not leave a ring behind.
    setFocusPolicy(Qt::TabFocus);
}

void KitPickItem::setOn(bool on)
{
    if (on == isChecked())
        return;
    setChecked(on);
    // Runs after the state has changed, so an override reads the new value from isOn().
    onChanged();
    update();
}

bool KitPickItem::hitButton(const QPoint &position) const
{
    // Tests the centre of the pixel. In a 40 by 20 item the corner pixel is tested at (0.5, 0.5),
    // about 13.4 from the end circle's centre at (10, 10) with radius 10, so it misses.
    return KitShape::capsule(QRectF(rect())).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void KitPickItem::keyPressEvent(QKeyEvent *event)
{
    const bool back = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up;
    const bool forth = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
    if (!back && !forth) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    QWidget *owner = parentWidget();
    const QList<KitPickItem *> items
        = owner ? owner->findChildren<KitPickItem *>(Qt::FindDirectChildrenOnly) : QList<KitPickItem *>();
    // Right-to-left layouts swap Left and Right but not Up and Down: there Left gives a step of 1,
    // while Up stays at -1.
    const bool reversed
        = layoutDirection() == Qt::RightToLeft && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right);
    const int step = (back != reversed) ? -1 : 1;
    // Disabled and hidden items are stepped over, and the search stops at either end without
    // wrapping.
    for (qsizetype index = items.indexOf(this) + step; index >= 0 && index < items.size(); index += step) {
        KitPickItem *next = items[index];
        if (next->isEnabled() && next->isVisibleTo(owner)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // With no item to move to, the key is left for the parent to handle.
    event->ignore();
}

void KitPickItem::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    update();
}

void KitPickItem::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

void KitPickItem::paintFocus(QPainter &painter) const
{
    if (!hasFocus())
        return;
    KitShape::strokeInside(painter, QRectF(rect()), height() / 2.0, KitButtonStyle::ringColor(), 2);
}

} // namespace quenby
