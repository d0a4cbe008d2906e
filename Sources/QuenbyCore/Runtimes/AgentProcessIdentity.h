#pragma once

#include <QJsonObject>
#include <QtGlobal>

namespace quenby {

// One run of one process. The system hands a process id to a new process once the old one is
// gone; together with the start time the id names exactly one run.
struct AgentProcessIdentity
{
    qint32 pid = 0;
    // The start time, whole seconds since 1970 and the microseconds beyond them.
    quint64 startedSeconds = 0;
    quint64 startedMicroseconds = 0;

    // An object with "pid", "startedSeconds" and "startedMicroseconds". Decoding throws
    // DecodingError when any of the three is missing, not a whole number or out of range.
    [[nodiscard]] QJsonObject encode() const;
    [[nodiscard]] static AgentProcessIdentity decode(const QJsonObject &object);

    friend bool operator==(const AgentProcessIdentity &, const AgentProcessIdentity &) = default;
};

} // namespace quenby
