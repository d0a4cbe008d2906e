#pragma once

#include "Runtimes/ProcessTable.h"

#include <QString>

#include <mutex>

namespace quenby {

// The process table of this machine, read from /proc.
class LocalProcessTable final : public ProcessTable
{
public:
    // `root` is where the proc file system is mounted.
    explicit LocalProcessTable(QString root = QStringLiteral("/proc"));

    [[nodiscard]] QList<qint32> processIDs() const override;
    [[nodiscard]] std::optional<ProcessRecord> record(qint32 pid) const override;
    [[nodiscard]] std::optional<QString> executable(qint32 pid) const override;
    [[nodiscard]] std::optional<ProcessCommand> command(qint32 pid, const QSet<QString> &keys) const override;
    [[nodiscard]] std::optional<QString> workingDirectory(qint32 pid) const override;
    [[nodiscard]] std::optional<QStringList> openFiles(qint32 pid) const override;
    [[nodiscard]] quint32 effectiveUserID() const override;
    [[nodiscard]] quint64 bootSeconds() const override;
    [[nodiscard]] quint64 ticksPerSecond() const override;
    bool signal(qint32 pid, quint64 startTicks, int signal) const override;

    // The process-wide table of this machine.
    [[nodiscard]] static const LocalProcessTable &shared();

private:
    [[nodiscard]] QByteArray path(qint32 pid) const;

    QByteArray m_root;
    mutable std::once_flag m_bootOnce;
    mutable quint64 m_bootSeconds = 0;
};

} // namespace quenby
