#pragma once

#include "Desktop/Notifier.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace quenby {

// The approval alerts of the window: the one poster both announcing paths use, in front of
// the desktop's notifier, and the answer to a click on one of them. It remembers which agent
// each alert it posted is about (identifier to agent id, from the poster's own userInfo), so a
// click opens that agent from our own record: nothing the notification service hands back but
// our identifier is trusted. Main thread only.
class ApprovalNotifications final : public QObject, public Notifier
{
    Q_OBJECT

public:
    // Brings the window forward; the text is the desktop's activation token, empty when the
    // notification service gave none.
    using Raise = std::function<void(const QString &activationToken)>;

    explicit ApprovalNotifications(std::shared_ptr<Notifier> desktop, Raise raise = {}, QObject *parent = nullptr);
    ~ApprovalNotifications() override;

    void setRaise(Raise raise) { m_raise = std::move(raise); }

    // The alert of one approval: titled name + " needs your OK", the approval's title as its
    // body (plain text), `opens` ({"agent": agent id}) as what a click needs.
    [[nodiscard]] static Notification content(
        const QString &identifier, const QString &name, const QString &title, const QMap<QString, QString> &opens);
    // Posts content(...) through `notifier`; false when it was not shown (no notification
    // service, or refused), which the callers leave as it is: the approval stays claimed.
    [[nodiscard]] static QCoro::Task<bool> post(std::shared_ptr<Notifier> notifier, QString identifier, QString name,
        QString title, QMap<QString, QString> opens);

    QCoro::Task<bool> post(Notification notification) override;
    void withdraw(const QStringList &identifiers) override;

    // The person clicked the notification posted under `identifier`: for one of ours about an
    // agent, the window comes forward and the application asks to open that agent
    // (AppNotifications::openSession). Any other identifier does nothing.
    void activate(const QString &identifier, const QString &activationToken = {});

    // The agent a posted identifier is about, as recorded at posting.
    [[nodiscard]] std::optional<QString> agentOf(const QString &identifier) const;

private:
    std::shared_ptr<Notifier> m_desktop;
    Raise m_raise;
    QHash<QString, QString> m_agents;
};

} // namespace quenby
