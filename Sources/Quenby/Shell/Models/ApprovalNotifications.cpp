#include "Shell/Models/ApprovalNotifications.h"

#include "AppNotifications.h"
#include "Platform/AgentEndpoints.h"
#include "Support/TextRules.h"

#include <QLoggingCategory>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcApprovalNotifications, "approvals.notifications")

QCoro::Task<bool> postThrough(std::shared_ptr<Notifier> notifier, Notifier::Notification notification)
{
    if (!notifier)
        co_return false;
    const bool shown = co_await notifier->post(std::move(notification));
    if (!shown)
        qCInfo(lcApprovalNotifications) << "An approval could not be announced";
    co_return shown;
}

} // namespace

ApprovalNotifications::ApprovalNotifications(std::shared_ptr<Notifier> desktop, Raise raise, QObject *parent)
    : QObject(parent)
    , m_desktop(std::move(desktop))
    , m_raise(std::move(raise))
{ }

ApprovalNotifications::~ApprovalNotifications() = default;

Notifier::Notification ApprovalNotifications::content(
    const QString &identifier, const QString &name, const QString &title, const QMap<QString, QString> &opens)
{
    // The name and the title are the platform's and the agent's texts, read before the person
    // opens the ask: by the rule for such texts, so the notification cannot read as another
    // agent's, a state of this application's, or hold more than it shows. The name leaves the
    // words after it their room in the line, which the notifier cuts to the same length again:
    // a long name never pushes out what the notification is about.
    constexpr QStringView needsYourOk = u" needs your OK";
    const QString shownName = TextRules::decidingLine(
        name, TextRules::decidingLineLength - TextRules::characterCount(needsYourOk.toString()));
    return { identifier, shownName + needsYourOk, TextRules::decidingLine(title), opens };
}

QCoro::Task<bool> ApprovalNotifications::post(
    std::shared_ptr<Notifier> notifier, QString identifier, QString name, QString title, QMap<QString, QString> opens)
{
    return postThrough(std::move(notifier), content(identifier, name, title, opens));
}

QCoro::Task<bool> ApprovalNotifications::post(Notification notification)
{
    // Recorded before the desktop answers: a click can come as soon as it shows.
    const QString agent = notification.userInfo.value(u"agent"_s);
    if (AgentEndpoints::isAgentID(agent))
        m_agents.insert(notification.identifier, agent);
    else
        m_agents.remove(notification.identifier);
    return postThrough(m_desktop, std::move(notification));
}

void ApprovalNotifications::withdraw(const QStringList &identifiers)
{
    for (const QString &identifier : identifiers)
        m_agents.remove(identifier);
    if (m_desktop)
        m_desktop->withdraw(identifiers);
}

void ApprovalNotifications::activate(const QString &identifier, const QString &activationToken)
{
    const std::optional<QString> agent = agentOf(identifier);
    if (!agent)
        return;
    if (m_raise)
        m_raise(activationToken);
    AppNotifications::postOpenSession(*agent);
}

std::optional<QString> ApprovalNotifications::agentOf(const QString &identifier) const
{
    const auto found = m_agents.constFind(identifier);
    if (found == m_agents.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace quenby
