#pragma once

#include "Pods/CloudTerminal.h"

#include <QString>

#include <optional>

namespace quenby {

// The terminal a tab attaches to and the terminal it is opened from. Both are "agent" or a
// valid identifier; unlike a CloudTerminal, the name may be the agent's own terminal.
class CloudTerminalChoice
{
public:
    // Nothing unless each text is exactly "agent" or a valid identifier.
    [[nodiscard]] static std::optional<CloudTerminalChoice> make(const QString &name, const QString &from);
    // The agent's own terminal, opened from itself.
    [[nodiscard]] static CloudTerminalChoice first();

    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QString &from() const { return m_from; }
    // The terminal to select over ssh; nothing for the agent's own.
    [[nodiscard]] std::optional<CloudTerminal> terminal() const;

    friend bool operator==(const CloudTerminalChoice &, const CloudTerminalChoice &) = default;

private:
    CloudTerminalChoice(QString name, QString from);

    QString m_name;
    QString m_from;
};

} // namespace quenby
