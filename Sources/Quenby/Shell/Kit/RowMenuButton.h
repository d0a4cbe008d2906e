#pragma once

#include "Shell/Kit/RowMenuItems.h"

#include <QString>
#include <QWidget>

#include <optional>

class QMenu;

namespace quenby {

class KitKebab;

// The ••• button at a row's trailing edge: the kit's kebab, opening RowMenuItems of the
// page's actions below itself and staying pressed while the menu shows. `visible` false
// keeps its place but shows nothing and takes no clicks. `label` ("Actions for …",
// "More for …", "More") is its tooltip and spoken name. Like the kebab it has a focus-ring
// band: it joins layouts through KitOutsetItem (or KitLayout).
class RowMenuButton final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QList<RowAction> actions;
        bool visible = true;
        QString label;
        RowMenuItems::Run run;
        // A tooltip other than the label, shown as plain text.
        std::optional<QString> tooltip;
    };

    explicit RowMenuButton(Props props, QWidget *parent = nullptr);
    ~RowMenuButton() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    [[nodiscard]] KitKebab *kebab() const { return m_kebab; }
    // The pull-down menu, built for the present actions when first asked for.
    [[nodiscard]] QMenu *menu() const;

private:
    void open();

    Props m_props;
    KitKebab *m_kebab = nullptr;
    mutable QMenu *m_menu = nullptr;
};

} // namespace quenby
