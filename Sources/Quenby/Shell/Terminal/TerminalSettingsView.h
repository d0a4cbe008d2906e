#pragma once

#include <QPointer>
#include <QWidget>

namespace quenby {

class SettingsMenuPicker;
class SettingsStepper;
class SettingsToggle;
class TerminalPreferences;

// The Terminal page of the settings: the font size and the blinking cursor under "Display",
// Alt as Meta and the scrollback under "Input & history". Every control reads and writes the
// preferences, which every open terminal takes at once.
class TerminalSettingsView final : public QWidget
{
    Q_OBJECT

public:
    // The sizes the scrollback picker offers, in megabytes.
    static constexpr int scrollbackChoices[] = { 5, 10, 25, 50, 100 };
    static constexpr qreal pickerWidth = 110;

    explicit TerminalSettingsView(TerminalPreferences &preferences, QWidget *parent = nullptr);

    void setCompact(bool compact);

    [[nodiscard]] SettingsStepper *fontSize() const { return m_fontSize; }
    [[nodiscard]] SettingsMenuPicker *scrollback() const { return m_scrollback; }

private:
    void refresh();

    QPointer<TerminalPreferences> m_preferences;
    SettingsStepper *m_fontSize = nullptr;
    SettingsToggle *m_blink = nullptr;
    SettingsToggle *m_optionAsAlt = nullptr;
    SettingsMenuPicker *m_scrollback = nullptr;
};

} // namespace quenby
