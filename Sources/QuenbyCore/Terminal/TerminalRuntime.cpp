/*
 * Relays preference changes as one signal and builds a configuration from the current values on
 * each call, keeping no copy that could go stale.
 */
#include "TerminalRuntime.h"

#include "Terminal/TerminalPreferences.h"

namespace quenby {

TerminalRuntime::TerminalRuntime(TerminalPreferences *preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
{
    if (preferences)
        connect(
            preferences, &TerminalPreferences::changed, this, &TerminalRuntime::settingsChanged, Qt::QueuedConnection);
}

TerminalConfig TerminalRuntime::config(bool dark) const
{
    // The pointer is a QPointer, so this also covers preferences destroyed after construction: the
    // defaults apply from then on.
    if (!m_preferences)
        return TerminalConfig::make(TerminalPreferences::defaultFontSize, TerminalPreferences::defaultScrollbackMB,
            TerminalPreferences::defaultOptionAsAlt, TerminalPreferences::defaultCursorBlink, dark);
    return TerminalConfig::make(m_preferences->fontSize(), m_preferences->scrollbackMB(), m_preferences->optionAsAlt(),
        m_preferences->cursorBlink(), dark);
}

} // namespace quenby
