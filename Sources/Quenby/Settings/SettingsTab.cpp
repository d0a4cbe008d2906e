/*
 * Translates between a settings tab and its words through two tables keyed by the same enum, one
 * for titles and one for code names. The title table is read in both directions, so its titles
 * must stay distinct.
 */
#include "Settings/SettingsTab.h"

#include "Support/WordTable.h"

namespace quenby::SettingsTabs {

namespace {

constexpr WordTable<SettingsTab, 6> settingsTabTitles { {
    { SettingsTab::general, u"General" },
    { SettingsTab::terminal, u"Terminal" },
    { SettingsTab::shortcut, u"Shortcuts" },
    { SettingsTab::dictation, u"Dictation" },
    { SettingsTab::privacy, u"Permissions" },
    { SettingsTab::updates, u"Updates" },
} };

constexpr WordTable<SettingsTab, 6> settingsTabCases { {
    { SettingsTab::general, u"general" },
    { SettingsTab::terminal, u"terminal" },
    { SettingsTab::shortcut, u"shortcut" },
    { SettingsTab::dictation, u"dictation" },
    { SettingsTab::privacy, u"privacy" },
    { SettingsTab::updates, u"updates" },
} };

} // namespace

QList<SettingsTab> all()
{
    // The settings screen makes its tab buttons from this list, so a new tab has to be added here
    // as well as in both tables.
    return { SettingsTab::general, SettingsTab::terminal, SettingsTab::shortcut, SettingsTab::dictation,
        SettingsTab::privacy, SettingsTab::updates };
}

QString title(SettingsTab tab)
{
    // A tab missing from the table gives an empty string.
    return wordOf(settingsTabTitles, tab).value_or(QStringView()).toString();
}

std::optional<SettingsTab> fromTitle(QStringView title)
{
    return caseOf(settingsTabTitles, title);
}

QString caseName(SettingsTab tab)
{
    return wordOf(settingsTabCases, tab).value_or(QStringView()).toString();
}

} // namespace quenby::SettingsTabs
