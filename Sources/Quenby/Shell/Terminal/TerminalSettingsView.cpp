/*
 * Builds the page once, in the constructor, and ties each control to the preferences by a pair of
 * functions, one reading and one writing. Nothing is cached in the view itself: when the
 * preferences announce a change, refresh has the controls read their values again. The view does
 * not own the preferences and holds them by a QPointer, so each function checks that they still
 * exist.
 */
#include "TerminalSettingsView.h"

#include "Settings/SettingsCompact.h"
#include "Settings/SettingsControlWidth.h"
#include "Settings/SettingsDivider.h"
#include "Settings/SettingsMenuPicker.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsSection.h"
#include "Settings/SettingsToggle.h"
#include "Shell/Terminal/SettingsStepper.h"
#include "Terminal/TerminalConfig.h"
#include "Terminal/TerminalPreferences.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

TerminalSettingsView::TerminalSettingsView(TerminalPreferences &preferences, QWidget *parent)
    : QWidget(parent)
    , m_preferences(&preferences)
{
    // With the preferences gone, reading gives 13 and writing does nothing. The limits come from
    // TerminalConfig rather than being repeated here.
    m_fontSize = new SettingsStepper({
        .value = { [this] { return m_preferences ? m_preferences->fontSize() : 13.0; },
            [this](const double &points) {
                if (m_preferences)
                    m_preferences->setFontSize(points);
            } },
        .lower = TerminalConfig::smallestFontSize,
        .upper = TerminalConfig::largestFontSize,
        .unit = u"pt"_s,
        .label = u"Terminal font size"_s,
    });
    m_fontSize->setObjectName(u"settings-terminal-font-size"_s);
    auto *fontRow = new SettingsRow({ u"Font size"_s, std::nullopt, true }, m_fontSize);
    m_blink = new SettingsToggle({ u"Blinking cursor"_s, std::nullopt,
        { [this] { return m_preferences && m_preferences->cursorBlink(); },
            [this](const bool &on) {
                if (m_preferences)
                    m_preferences->setCursorBlink(on);
            } } });
    // The toggle carries its own title, so unlike the stepper it goes into the section without a
    // SettingsRow.
    auto *display = new SettingsSection({ u"Display"_s }, { fontRow, new SettingsDivider, m_blink });
    display->setObjectName(u"settings-section-display"_s);

    m_optionAsAlt = new SettingsToggle({ u"Alt as Meta"_s, u"Send Alt key combinations to the terminal."_s,
        { [this] { return m_preferences && m_preferences->optionAsAlt(); },
            [this](const bool &on) {
                if (m_preferences)
                    m_preferences->setOptionAsAlt(on);
            } } });
    QList<SettingsMenuPicker::Option> options;
    // The option's value is the bare number and only its label has the unit: 25 is shown as "25
    // MB".
    for (const int megabytes : scrollbackChoices)
        options.append({ QVariant(megabytes), QString::number(megabytes) + u" MB"_s });
    // The selection is cast to int so that its QVariant holds the same type as the options'
    // values.
    m_scrollback = new SettingsMenuPicker({
        .title = u"Scrollback"_s,
        .selection = { [this] { return QVariant(int(m_preferences ? m_preferences->scrollbackMB() : 10)); },
            [this](const QVariant &chosen) {
                if (m_preferences)
                    m_preferences->setScrollbackMB(chosen.toInt());
            } },
        .options = options,
        .width = pickerWidth,
    });
    m_scrollback->setObjectName(u"settings-terminal-scrollback"_s);
    // The same pickerWidth goes to the picker and to its wrapper; change the constant, not one of
    // the uses.
    auto *scrollbackRow = new SettingsRow({ u"Scrollback"_s, u"History kept in each terminal."_s, true },
        settingsControlWidth(m_scrollback, pickerWidth));
    auto *input = new SettingsSection({ u"Input & history"_s }, { m_optionAsAlt, new SettingsDivider, scrollbackRow });
    input->setObjectName(u"settings-section-input-history"_s);

    auto *page = new QVBoxLayout(this);
    // A layout otherwise takes its margins from the style, which would inset the sections.
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(display);
    page->addWidget(input);
    // Connected last because refresh uses the four controls without null checks. With the view as
    // receiver, the connection ends when either side is destroyed.
    connect(&preferences, &TerminalPreferences::changed, this, &TerminalSettingsView::refresh);
}

void TerminalSettingsView::setCompact(bool compact)
{
    SettingsCompact::apply(*this, compact);
}

void TerminalSettingsView::refresh()
{
    // A control added to the page must be refreshed here too, or it would go on showing an old
    // value after a change made elsewhere.
    m_fontSize->refresh();
    m_blink->refresh();
    m_optionAsAlt->refresh();
    m_scrollback->refresh();
}

} // namespace quenby
