#pragma once

#include <QString>
#include <QtGlobal>

namespace quenby {

// What the process table says of one process: the parts of /proc/PID/stat and the real user
// id of /proc/PID/status that the runtime inspection uses.
struct ProcessRecord
{
    qint32 pid = 0;
    // The command name the kernel keeps (at most 15 bytes, any characters, ")" included).
    QString name;
    // The state letter: "R", "S", "D", "Z" for a zombie, ...
    char state = '?';
    qint32 parent = 0;
    qint32 group = 0;
    quint32 uid = 0;
    // When the process started, in clock ticks since the machine booted. With the pid it tells
    // a process apart from a later one that was given the same id.
    quint64 startTicks = 0;

    [[nodiscard]] bool isZombie() const { return state == 'Z'; }

    friend bool operator==(const ProcessRecord &, const ProcessRecord &) = default;
};

} // namespace quenby
