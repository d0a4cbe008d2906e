#pragma once

#include <QAbstractButton>
#include <QAccessible>

namespace quenby {

// One item of a single-choice control (a segment, a tab): a button that is on while its
// value is the bound one. A click only asks the owner to pick it; the owner writes the
// binding and sets the item on from it. It reads to assistive technology as a selectable
// item of `role`, selected while on. The left and right arrows move the keyboard focus to
// the previous or next item of the same control that can take it; Space picks.
class KitPickItem : public QAbstractButton
{
    Q_OBJECT

public:
    KitPickItem(QAccessible::Role role, QWidget *parent);

    [[nodiscard]] bool isOn() const { return isChecked(); }
    void setOn(bool on);
    [[nodiscard]] QAccessible::Role accessibleRole() const { return m_role; }

protected:
    // The owner sets the item on from the binding; a click alone changes nothing.
    void nextCheckState() override { }
    [[nodiscard]] bool hitButton(const QPoint &position) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Called when the item turns on or off, for a change of font or size.
    virtual void onChanged() { }

    // Strokes the keyboard focus ring just inside the item's capsule, where it does not run
    // into its neighbours.
    void paintFocus(QPainter &painter) const;

private:
    QAccessible::Role m_role;
};

} // namespace quenby
