#pragma once

#include "Settings/SettingsRow.h"
#include "Shell/Kit/KitBinding.h"

namespace quenby {

class KitToggle;

// A settings row whose control is the kit's switch. The switch is named after the setting
// for assistive technology, and its identifier is "setting-" followed by the title as
// written ("setting-Check automatically"). Disabling the row, or any part of the page
// around it, dims the switch and stops it from flipping.
class SettingsToggle final : public SettingsRow
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        std::optional<QString> detail;
        KitBinding<bool> isOn;
    };

    explicit SettingsToggle(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &toggleProps() const { return m_toggleProps; }
    void setProps(Props props);
    // Reads the bound value again; for owners whose value changed elsewhere.
    void refresh();

    [[nodiscard]] KitToggle *toggle() const { return m_toggle; }

    [[nodiscard]] static QString identifier(const QString &title);

private:
    Props m_toggleProps;
    KitToggle *m_toggle = nullptr;
};

} // namespace quenby
