#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;

namespace quenby {

// A row of tabs over a value the page owns: loose in a line, the chosen one on a `selected`
// pill (`grouped` off), or packed as 36 by 32 cells in a bordered capsule (`grouped` on).
// Clicking a tab writes its value through the binding; a tab reads as checked to
// accessibility while it is the chosen one. Tabs are told apart by position.
class KitTabs final : public QWidget
{
    Q_OBJECT

public:
    struct Tab
    {
        QVariant value;
        QString title;
    };

    struct Props
    {
        QList<Tab> tabs;
        KitBinding<QVariant> selection;
        bool grouped = false;
    };

    explicit KitTabs(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    // Draws the bound value anew; the page calls this when the value changed elsewhere.
    void refresh();

    // The button of the tab at `index`.
    [[nodiscard]] QAbstractButton *button(qsizetype index) const;
    [[nodiscard]] qsizetype count() const { return m_buttons.size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void pick(qsizetype index);

    Props m_props;
    QHBoxLayout *m_row = nullptr;
    QList<QAbstractButton *> m_buttons;
};

} // namespace quenby
