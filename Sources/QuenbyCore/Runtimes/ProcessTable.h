#pragma once

#include "Runtimes/ProcessCommand.h"
#include "Runtimes/ProcessRecord.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// The system's process table as the runtime inspection reads it. `LocalProcessTable` reads
// /proc; tests give a table held in memory. Every query may find the process gone: a process
// that ends between two queries simply gives nothing.
class ProcessTable
{
public:
    virtual ~ProcessTable();

    // The ids of all processes, in the order the system lists them.
    [[nodiscard]] virtual QList<qint32> processIDs() const = 0;
    [[nodiscard]] virtual std::optional<ProcessRecord> record(qint32 pid) const = 0;
    // The path of the program the process runs.
    [[nodiscard]] virtual std::optional<QString> executable(qint32 pid) const = 0;
    // The program path, the argument vector and those environment variables whose names are
    // in `keys`; nothing when any of the three cannot be read.
    [[nodiscard]] virtual std::optional<ProcessCommand> command(qint32 pid, const QSet<QString> &keys) const = 0;
    // The process's current folder.
    [[nodiscard]] virtual std::optional<QString> workingDirectory(qint32 pid) const = 0;
    // The files the process holds open, by ascending descriptor, each once; pipes, sockets and
    // removed files are left out.
    [[nodiscard]] virtual std::optional<QStringList> openFiles(qint32 pid) const = 0;

    // The user this process runs as; only processes of that user are ever signalled.
    [[nodiscard]] virtual quint32 effectiveUserID() const = 0;
    // When the machine booted, in whole seconds since 1970, and the length of a clock tick:
    // together they turn a record's start ticks into a start time.
    [[nodiscard]] virtual quint64 bootSeconds() const = 0;
    [[nodiscard]] virtual quint64 ticksPerSecond() const = 0;

    // Sends `signal` to the process `pid` only while it is still the run that started at
    // `startTicks`, runs as this user and is not a zombie; true when the signal was sent.
    virtual bool signal(qint32 pid, quint64 startTicks, int signal) const = 0;
};

} // namespace quenby
