#pragma once

#include <QString>

#include <optional>

namespace quenby {

// One of a pod's long-lived shell terminals other than the agent's own, and the terminal it
// was opened from. Both names always satisfy the identifier rule (`from` may also be
// "agent"), so they can go into an ssh option unquoted.
class CloudTerminal
{
public:
    // Nothing unless `id` is a valid identifier and `from` is "agent" or a valid identifier.
    [[nodiscard]] static std::optional<CloudTerminal> make(const QString &id, const QString &from);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &from() const { return m_from; }

    friend bool operator==(const CloudTerminal &, const CloudTerminal &) = default;

private:
    CloudTerminal(QString id, QString from);

    QString m_id;
    QString m_from;
};

} // namespace quenby
