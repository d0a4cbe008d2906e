#pragma once

#include "Desktop/Notifier.h"

#include <QList>
#include <QStringList>

namespace quenby::test {

// Keeps every notification it was asked to show and every identifier taken back; with
// `shows` false it behaves like a desktop without a notification service.
class RecordingNotifier final : public Notifier
{
public:
    bool shows = true;

    QCoro::Task<bool> post(Notification notification) override
    {
        m_posted.append(std::move(notification));
        co_return shows;
    }

    void withdraw(const QStringList &identifiers) override { m_withdrawn.append(identifiers); }

    [[nodiscard]] const QList<Notification> &posted() const { return m_posted; }
    [[nodiscard]] const QStringList &withdrawn() const { return m_withdrawn; }

private:
    QList<Notification> m_posted;
    QStringList m_withdrawn;
};

} // namespace quenby::test
