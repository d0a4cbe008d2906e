#pragma once

#include "Runtimes/ProcessTable.h"

#include <QList>
#include <QMap>

#include <csignal>
#include <optional>

namespace quenby::test {

// A process table held in memory. Processes are listed in the order they were added; a
// signal is recorded, and SIGKILL (or SIGTERM, for processes that do not ignore it) turns a
// process that is not stuck into a zombie, as the kernel would before its parent reaps it.
class MemoryProcessTable final : public ProcessTable
{
public:
    struct Entry
    {
        ProcessRecord record;
        std::optional<QString> executable;
        std::optional<QStringList> arguments;
        // Every variable, as the process has it; `command` keeps only those asked for.
        QMap<QString, QString> environment;
        std::optional<QString> folder;
        std::optional<QStringList> openFiles;
        bool ignoresTerminate = false;
        // Stuck in the kernel: not even SIGKILL ends it.
        bool stuck = false;
    };

    struct Signal
    {
        qint32 pid = 0;
        int number = 0;
        friend bool operator==(const Signal &, const Signal &) = default;
    };

    static constexpr quint32 ownUser = 1000;
    static constexpr quint64 boot = 1'700'000'000;
    static constexpr quint64 ticks = 100;

    Entry &add(qint32 pid, qint32 parent, quint64 startTicks = 500, quint32 uid = ownUser)
    {
        m_order.append(pid);
        Entry &entry = m_entries[pid];
        entry.record = ProcessRecord { pid, QStringLiteral("proc"), 'S', parent, pid, uid, startTicks };
        return entry;
    }

    void remove(qint32 pid)
    {
        m_entries.remove(pid);
        m_order.removeAll(pid);
    }

    [[nodiscard]] const QList<Signal> &sent() const { return m_signals; }

    QList<qint32> processIDs() const override { return m_order; }

    std::optional<ProcessRecord> record(qint32 pid) const override
    {
        const auto it = m_entries.constFind(pid);
        if (it == m_entries.cend())
            return std::nullopt;
        return it->record;
    }

    std::optional<QString> executable(qint32 pid) const override
    {
        const auto it = m_entries.constFind(pid);
        return it == m_entries.cend() ? std::nullopt : it->executable;
    }

    std::optional<ProcessCommand> command(qint32 pid, const QSet<QString> &keys) const override
    {
        const auto it = m_entries.constFind(pid);
        if (it == m_entries.cend() || !it->executable || !it->arguments)
            return std::nullopt;
        ProcessCommand read { *it->executable, *it->arguments, {} };
        for (auto variable = it->environment.cbegin(); variable != it->environment.cend(); ++variable) {
            if (keys.contains(variable.key()))
                read.environment.insert(variable.key(), variable.value());
        }
        return read;
    }

    std::optional<QString> workingDirectory(qint32 pid) const override
    {
        const auto it = m_entries.constFind(pid);
        return it == m_entries.cend() ? std::nullopt : it->folder;
    }

    std::optional<QStringList> openFiles(qint32 pid) const override
    {
        const auto it = m_entries.constFind(pid);
        return it == m_entries.cend() ? std::nullopt : it->openFiles;
    }

    quint32 effectiveUserID() const override { return ownUser; }
    quint64 bootSeconds() const override { return boot; }
    quint64 ticksPerSecond() const override { return ticks; }

    bool signal(qint32 pid, quint64 startTicks, int number) const override
    {
        const auto it = m_entries.find(pid);
        if (it == m_entries.end() || it->record.startTicks != startTicks || it->record.uid != ownUser
            || it->record.isZombie())
            return false;
        m_signals.append(Signal { pid, number });
        if (!it->stuck && (number == SIGKILL || (number == SIGTERM && !it->ignoresTerminate)))
            it->record.state = 'Z';
        return true;
    }

private:
    mutable QMap<qint32, Entry> m_entries;
    mutable QList<Signal> m_signals;
    QList<qint32> m_order;
};

} // namespace quenby::test
