#pragma once

#include "Terminal/TerminalConfig.h"

#include <QObject>
#include <QPointer>

namespace quenby {

class TerminalPreferences;

// The one owner of what every terminal of the process is configured with: it answers the
// configuration of the person's settings for a colour scheme, and after each change of a
// setting tells every terminal, once per change, to take the new configuration.
class TerminalRuntime : public QObject
{
    Q_OBJECT

public:
    // Without preferences, every terminal has the default settings.
    explicit TerminalRuntime(TerminalPreferences *preferences, QObject *parent = nullptr);

    [[nodiscard]] TerminalConfig config(bool dark) const;
    [[nodiscard]] TerminalPreferences *preferences() const { return m_preferences; }

Q_SIGNALS:
    // One per change of a setting, on a later turn of the event loop, so whoever reloads reads
    // the values after the change.
    void settingsChanged();

private:
    QPointer<TerminalPreferences> m_preferences;
};

} // namespace quenby
