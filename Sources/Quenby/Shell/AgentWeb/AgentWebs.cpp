/*
 * Keeps one model per open agent page and gives the models their services. A page key leads
 * through m_pages to a card id, and the card leads to the live model in m_cards and the last
 * address in m_addresses. model() fills these maps and closePage() clears the page's entries from
 * all three. With an empty entry in Services, pause(), planRefresh() and makeForwarder() fall back
 * to a default, while makePage() returns null.
 */
#include "Shell/AgentWeb/AgentWebs.h"

#include "Ports/AgentPortForwarder.h"
#include "Ports/LookUpBudget.h"
#include "Presentation/PlanRefresh.h"
#include "Shell/AgentWeb/AgentWeb.h"

#include <QHostAddress>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentWebs::AgentWebs(QObject *parent)
    : QObject(parent)
{
}

AgentWebs::AgentWebs(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

AgentWebs::~AgentWebs() = default;

QString AgentWebs::pageKey(const QString &agent, const QString &key)
{
    return agent + u'/' + key;
}

AgentWeb *AgentWebs::model(const QString &agentPage, const QString &key, PlatformModel &platform,
    const std::optional<QString> &address)
{
    const QString page = pageKey(agentPage, key);
    // A page whose model was destroyed without closePage() keeps its card, so its next model gets
    // the same id and the address kept under it.
    QUuid card = m_pages.value(page);
    if (card.isNull())
        card = QUuid::createUuid();
    m_pages.insert(page, card);
    if (AgentWeb *live = m_cards.value(card))
        return live;
    // A kept address wins over the passed one: with /a kept and /b passed, the card stays at /a.
    if (address && !address->isEmpty() && !m_addresses.contains(card))
        m_addresses.insert(card, *address);
    auto *made = new AgentWeb(*this, card, agentPage, platform);
    m_cards.insert(card, made);
    return made;
}

void AgentWebs::closePage(const QString &agent, const QString &key)
{
    const auto page = m_pages.constFind(pageKey(agent, key));
    if (page == m_pages.constEnd())
        return;
    // Copied before the erase, which invalidates the iterator.
    const QUuid card = *page;
    m_pages.erase(page);
    m_addresses.remove(card);
    if (m_services.previewGone)
        m_services.previewGone(card.toString(QUuid::WithoutBraces));
    // take() unlists the model before stop() runs, so from here card() answers null for it.
    const QPointer<AgentWeb> model = m_cards.take(card);
    if (!model)
        return;
    model->stop();
    // Its view may still be drawing it in this turn of the event loop.
    model->deleteLater();
}

QString AgentWebs::address(const QUuid &card) const
{
    return m_addresses.value(card);
}

void AgentWebs::setAddress(const QUuid &card, const QString &address)
{
    m_addresses.insert(card, address);
}

AgentWeb *AgentWebs::card(const QUuid &card) const
{
    return m_cards.value(card);
}

QString AgentWebs::safariName()
{
    // This computer has no Safari to read a version from: the version every preview claims
    // is the one the name would carry without it.
    return u"Version/"_s + u"18.0"_s + u" Safari/605.1.15"_s;
}

std::unique_ptr<PreviewPage> AgentWebs::makePage() const
{
    if (!m_services.pages)
        return nullptr;
    static const QString name = safariName();
    return m_services.pages(name);
}

QCoro::Task<void> AgentWebs::pause(std::chrono::milliseconds duration) const
{
    // The local copy lives in the coroutine frame, so the callable outlasts the wait even if this
    // object goes meanwhile. The default stop token can never ask the wait to end early.
    Sleep sleep = m_services.sleep ? m_services.sleep : Sleep(pauseFor);
    QCoro::Task<void> waiting = sleep(duration, std::stop_token {});
    co_await std::move(waiting);
}

PlanRefresh &AgentWebs::planRefresh() const
{
    return m_services.planRefresh ? *m_services.planRefresh : PlanRefresh::shared();
}

std::shared_ptr<AgentPortForwarder> AgentWebs::makeForwarder(int remote, QUrl stream, TokenSource token) const
{
    if (m_services.forwarders)
        return m_services.forwarders(remote, std::move(stream), std::move(token));
    return std::make_shared<AgentPortForwarder>(remote, std::move(stream), std::move(token));
}

std::unique_ptr<LookUpBudget> AgentWebs::lookUps() const
{
    // The second number is what namesOutstanding leaves beyond namesRunning, so the two add up to
    // namesOutstanding.
    return std::make_unique<LookUpBudget>(
        AgentWeb::namesRunning, AgentWeb::namesOutstanding - AgentWeb::namesRunning, m_services.resolve);
}

void AgentWebs::pageAsked(const QUuid &card, const QString &host) const
{
    if (m_services.pageAsked && !host.isEmpty())
        m_services.pageAsked(card.toString(QUuid::WithoutBraces), host);
}

void AgentWebs::personAsked(const QString &host) const
{
    if (m_services.personAsked && !host.isEmpty())
        m_services.personAsked(host);
}

} // namespace quenby
