#pragma once

#include "Settings/SettingsControlWidth.h"
#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

class QAbstractButton;
class QMenu;

namespace quenby {

// A drop-down that picks one value from a list in a settings row. Closed, it is an input
// frame holding the chosen option's label on one line (cut in the middle when too long) and
// a chevron; clicking it opens a menu of the options with the chosen one checked, and
// picking one writes its value through the binding. It follows the width rule with its
// own width, flexible and centred. Disabling it only stops the menu from opening.
class SettingsMenuPicker final : public SettingsControlWidth
{
    Q_OBJECT

public:
    struct Option
    {
        QVariant value;
        QString label;
    };

    struct Props
    {
        // The setting's name, for assistive technology.
        QString title;
        KitBinding<QVariant> selection;
        QList<Option> options;
        // The widest the closed menu gets.
        qreal width = 220;
    };

    static constexpr qreal faceHeight = 36;
    static constexpr qreal chevronSize = 12;

    explicit SettingsMenuPicker(Props props, QWidget *parent = nullptr);
    ~SettingsMenuPicker() override;

    [[nodiscard]] const Props &pickerProps() const { return m_pickerProps; }
    void setProps(Props props);
    // Shows the bound value anew; for owners whose value changed elsewhere.
    void refresh();

    // The label of the first option whose value is `selection`; empty when none is.
    [[nodiscard]] static QString currentLabel(const QList<Option> &options, const QVariant &selection);
    [[nodiscard]] QString shownLabel() const;

    // The closed menu's face: the button that opens the menu.
    [[nodiscard]] QAbstractButton *face() const { return m_face; }
    // Opens the menu under the face (nothing while disabled); the open menu, or null.
    void openMenu();
    [[nodiscard]] QMenu *menu() const;

private:
    void choose(qsizetype index);

    Props m_pickerProps;
    QAbstractButton *m_face = nullptr;
    QPointer<QMenu> m_menu;
};

} // namespace quenby
