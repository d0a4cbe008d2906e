#include "Shell/AgentWeb/AgentWeb.h"

#include "Board/BoardTools.h"
#include "Board/PlatformPorts.h"
#include "Board/PreviewChoice.h"
#include "Cloud/CloudHTTPClient.h"
#include "Platform/AgentEndpoints.h"
#include "Ports/AgentPortForwarder.h"
#include "Ports/LookUpBudget.h"
#include "Presentation/AgentWebWords.h"
#include "Presentation/PlanRefresh.h"
#include "Shell/AgentWeb/AgentWebs.h"
#include "Shell/AgentWeb/PreviewPage.h"
#include "Shell/Models/PlatformModel.h"

#include <QFutureInterface>
#include <QFutureWatcher>
#include <QLoggingCategory>

#include <QCoroFuture>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

Q_LOGGING_CATEGORY(lcAgentWeb, "larkwell.agentweb")

// Load failures that are no failure of the page: a load the web view cancelled itself, or
// one our own navigation policy stopped.
struct QuietFailure
{
    QStringView domain;
    int code;
};
constexpr std::array<QuietFailure, 2> quietFailures { {
    { u"NSURLErrorDomain", -999 },
    { u"WKErrorDomain", 102 },
} };

bool isQuietFailure(const QString &domain, int code)
{
    for (const QuietFailure &quiet : quietFailures) {
        if (quiet.domain == domain && quiet.code == code)
            return true;
    }
    return false;
}

// The port a request of the web reaches, the scheme's own when it names none; none for
// other addresses. A page's sockets reach its server's ports as its fetches do.
std::optional<int> webRequestPort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http"_s || scheme == u"ws"_s)
        return url.port(80);
    if (scheme == u"https"_s || scheme == u"wss"_s)
        return url.port(443);
    return std::nullopt;
}

bool isForwardLocal(int port, const QList<CloudForwardedPort> &forwards)
{
    return std::any_of(forwards.cbegin(), forwards.cend(),
        [port](const CloudForwardedPort &forward) { return forward.local == port; });
}

// Whether the address is one of the agent's forwarded pages: the forwards' own host on the
// local port of a running forward. No other name of this computer reaches a forwarder.
bool isForwardedPage(const QUrl &url, const QList<CloudForwardedPort> &forwards)
{
    const std::optional<int> port = webRequestPort(url);
    return port && url.host() == BrowserAddress::forwardHost() && isForwardLocal(*port, forwards);
}

QString noLocalPort()
{
    return u"Larkwell couldn’t open a port on this computer for it. Try again in a moment."_s;
}

QString notLoaded(const QString &description)
{
    return u"This page didn’t load: "_s + description;
}

using ForwardAnswer = std::optional<CloudForwardedPort>;

} // namespace

AgentWeb::AgentWeb(AgentWebs &registry, QUuid card, QString agent, PlatformModel &platform)
    : QObject(&registry)
    , m_registry(registry)
    , m_card(card)
    , m_agent(std::move(agent))
    , m_platform(&platform)
    , m_lookUps(registry.lookUps())
{
}

AgentWeb::~AgentWeb()
{
    // A model that goes without stop() (its registry ended) still ends its relays.
    for (const auto &forwarder : std::as_const(m_forwarders))
        forwarder->stop();
    for (const Opening &opening : std::as_const(m_opening))
        opening.stop->request_stop();
    // The page's last callbacks must not reach a model that is half taken down.
    if (m_page) {
        m_page->setDelegate({});
        m_page->disconnect(this);
        m_page.reset();
    }
}

template<typename T> void AgentWeb::publish(T &field, T value, void (AgentWeb::*signal)())
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(this->*signal)();
    Q_EMIT changed();
}

void AgentWeb::setNote(std::optional<QString> note)
{
    publish(m_note, std::move(note), &AgentWeb::noteChanged);
}

void AgentWeb::setProblem(std::optional<QString> words)
{
    std::optional<Problem> problem;
    if (words)
        problem = Problem { *words, true };
    publish(m_problem, std::move(problem), &AgentWeb::problemChanged);
}

// ---- The web view ---------------------------------------------------------------------------

std::optional<QString> AgentWeb::pagesRefused() const
{
    return m_registry.pagesRefused();
}

PreviewPage *AgentWeb::webView()
{
    if (m_page)
        return m_page.get();
    std::unique_ptr<PreviewPage> page = m_registry.makePage();
    if (!page)
        return nullptr;

    // The page outlives nothing of the model, but its hooks may run while the model is being
    // taken down: each holds the model weakly and answers as for a model that is gone.
    const QPointer<AgentWeb> self(this);
    PreviewPage::Delegate delegate;
    delegate.decide = [self](const QUrl &url, bool isMainFrame) {
        return self && self->decide(url, isMainFrame) ? PreviewPage::Policy::allow : PreviewPage::Policy::cancel;
    };
    delegate.open = [self](const QUrl &url) {
        if (self)
            self->openWindow(url);
    };
    delegate.committed = [self] {
        if (self)
            self->setProblem(std::nullopt);
    };
    delegate.failed = [self](const PreviewPage::LoadError &error) {
        if (self)
            self->failed(error.domain, error.code, error.text);
    };
    delegate.fetch = [self](const QUrl &url, const QUrl &page) { return self && self->fetches(url, page); };
    page->setDelegate(std::move(delegate));

    PreviewPage *raw = page.get();
    m_observations = {
        connect(raw, &PreviewPage::urlChanged, this, [this, raw] { moved(raw->url()); }),
        connect(raw, &PreviewPage::canGoBackChanged, this,
            [this, raw] { publish(m_canGoBack, raw->canGoBack(), &AgentWeb::canGoBackChanged); }),
        connect(raw, &PreviewPage::canGoForwardChanged, this,
            [this, raw] { publish(m_canGoForward, raw->canGoForward(), &AgentWeb::canGoForwardChanged); }),
        connect(raw, &PreviewPage::loadingChanged, this,
            [this, raw] { publish(m_loading, raw->loading(), &AgentWeb::loadingChanged); }),
    };
    m_page = std::move(page);
    return raw;
}

void AgentWeb::load(const QUrl &url)
{
    publish(m_opened, true, &AgentWeb::openedChanged);
    if (PreviewPage *page = webView())
        page->load(url, PreviewPage::loadTimeout);
}

void AgentWeb::remember()
{
    if (!m_address.isEmpty())
        m_registry.setAddress(m_card, m_address);
}

void AgentWeb::moved(std::optional<QUrl> url)
{
    if (!url)
        return;
    const QString shown = BrowserAddress::display(*url, m_forwards);
    if (shown.isEmpty())
        return;
    publish(m_address, shown, &AgentWeb::addressChanged);
    BrowserAddress parsed = BrowserAddress::parse(shown);
    if (const auto *port = std::get_if<BrowserAddress::AgentPort>(&parsed.value))
        m_shownPort = port->port;
    else
        m_shownPort.reset();
    m_asked = std::move(parsed);
    remember();
}

// ---- Start, listing and going ---------------------------------------------------------------

QCoro::Task<void> AgentWeb::start()
{
    if (m_started)
        co_return;
    m_started = true;
    const QPointer<AgentWeb> self(this);

    const QString saved = m_registry.address(m_card);
    if (!saved.isEmpty()) {
        co_await go(BrowserAddress::parse(saved));
        if (!self)
            co_return;
        co_await refresh();
        co_return;
    }

    co_await refresh();
    if (!self || m_opened || m_asked)
        co_return;
    QList<int> listening;
    listening.reserve(m_ports.size());
    for (const PlatformPort &port : std::as_const(m_ports))
        listening.append(port.port);
    const std::optional<int> chosen = PreviewChoice::port(std::nullopt, listening);
    if (chosen)
        co_await go(BrowserAddress { BrowserAddress::AgentPort { *chosen, u"/"_s } });
}

QCoro::Task<void> AgentWeb::refresh()
{
    if (m_listing || !m_platform)
        co_return;
    std::optional<CloudHTTPClient> client;
    try {
        client = m_platform->client();
    } catch (const std::exception &) {
        // Signed out or no service: nothing to list, and nothing to say about it.
        co_return;
    }
    publish(m_listing, true, &AgentWeb::listingChanged);

    const QPointer<AgentWeb> self(this);
    std::optional<PlatformPorts> answer;
    try {
        QCoro::Task<PlatformPorts> listing = AgentEndpoints::platformPorts(*client, m_agent);
        answer = co_await std::move(listing);
    } catch (const std::exception &failure) {
        qCDebug(lcAgentWeb) << "The port listing failed:" << failure.what();
    }
    if (!self)
        co_return;
    if (answer) {
        publish(m_ports, answer->ports, &AgentWeb::portsChanged);
        publish(m_asleep, answer->asleep, &AgentWeb::asleepChanged);
    }
    publish(m_listed, true, &AgentWeb::listedChanged);
    publish(m_listing, false, &AgentWeb::listingChanged);
}

QCoro::Task<void> AgentWeb::go(BrowserAddress address)
{
    ++m_navigations;
    const qint64 number = ++m_request;

    if (const auto *invalid = std::get_if<BrowserAddress::Invalid>(&address.value)) {
        setNote(invalid->sentence);
        co_return;
    }
    setNote(std::nullopt);
    setProblem(std::nullopt);

    if (const auto *web = std::get_if<BrowserAddress::Web>(&address.value)) {
        const QUrl url = web->url;
        // The name the person asked for goes before every name a page asked for, here and
        // in the tunnels the engine connects through.
        m_personHost = url.host();
        m_registry.personAsked(m_personHost);
        m_asked = address;
        m_shownPort.reset();
        publish(m_address, url.toString(QUrl::FullyEncoded), &AgentWeb::addressChanged);
        remember();
        load(url);
        co_return;
    }

    const auto agentPort = std::get<BrowserAddress::AgentPort>(address.value);
    m_asked = address;
    m_shownPort = agentPort.port;
    publish(m_address, BrowserAddress::address(agentPort.port, agentPort.path), &AgentWeb::addressChanged);
    remember();
    publish(m_opened, true, &AgentWeb::openedChanged);

    const QPointer<AgentWeb> self(this);
    const ForwardAnswer forwarded = co_await forward(agentPort.port);
    if (!self || !forwarded || m_request != number)
        co_return;
    if (const std::optional<QUrl> url = BrowserAddress::url(*forwarded, agentPort.path))
        load(*url);
}

QCoro::Task<void> AgentWeb::reload()
{
    if (m_problem && m_problem->retry) {
        co_await retry();
        co_return;
    }
    if (!m_page || !m_page->url()) {
        if (m_asked) {
            BrowserAddress asked = *m_asked;
            co_await go(std::move(asked));
        }
        co_return;
    }
    ++m_navigations;
    m_page->reload();
}

void AgentWeb::back()
{
    if (!m_page)
        return;
    ++m_navigations;
    m_page->back();
}

void AgentWeb::forward()
{
    if (!m_page)
        return;
    ++m_navigations;
    m_page->forward();
}

QCoro::Task<void> AgentWeb::retry()
{
    setProblem(std::nullopt);
    if (m_asked) {
        BrowserAddress asked = *m_asked;
        co_await go(std::move(asked));
    }
}

void AgentWeb::stop()
{
    for (const auto &forwarder : std::as_const(m_forwarders))
        forwarder->stop();
    m_forwarders.clear();
    publish(m_forwards, QList<CloudForwardedPort> {}, &AgentWeb::forwardsChanged);
    for (const Opening &opening : std::as_const(m_opening))
        opening.stop->request_stop();
    m_opening.clear();
    if (m_page)
        m_page->stop();
    for (const QMetaObject::Connection &observation : std::as_const(m_observations))
        disconnect(observation);
    m_observations.clear();
    // Answers still out open nothing any more.
    m_held.clear();
    m_reloadAfterAnswers.reset();
    // Names still in line are asked for nobody.
    for (QFutureWatcherBase *watcher : findChildren<QFutureWatcherBase *>(Qt::FindDirectChildrenOnly)) {
        watcher->cancel();
        delete watcher;
    }
    m_lookingUp.clear();
}

// ---- Forwarding -----------------------------------------------------------------------------

QCoro::Task<std::optional<CloudForwardedPort>> AgentWeb::forward(int port)
{
    for (const CloudForwardedPort &forward : std::as_const(m_forwards)) {
        if (forward.remote == port)
            co_return forward;
    }
    const auto pending = m_opening.constFind(port);
    if (pending != m_opening.constEnd()) {
        // A task is awaited once; the opening's future by every go() that wants the port.
        const QFuture<ForwardAnswer> shared = pending->answer;
        co_return co_await shared;
    }

    std::optional<CloudHTTPClient> client;
    QUrl stream;
    try {
        client = m_platform ? std::optional(m_platform->client()) : std::nullopt;
        if (client)
            stream = AgentEndpoints::portStreamURL(*client, m_agent, quint16(port));
    } catch (const std::exception &) {
        client.reset();
    }
    if (!client) {
        setProblem(BoardTools::refusal(u"unreachable"_s));
        co_return std::nullopt;
    }

    const CloudHTTPClient captured = *client;
    AgentWebs::TokenSource token = [captured]() -> QCoro::Task<QString> {
        QCoro::Task<QString> asking = AgentEndpoints::bearer(captured);
        co_return co_await std::move(asking);
    };
    std::shared_ptr<AgentPortForwarder> forwarder = m_registry.makeForwarder(port, stream, std::move(token));
    const QPointer<AgentWeb> self(this);
    forwarder->setRefused([self, port](QString code) {
        if (self)
            self->refused(port, code);
    });

    Opening opening { {}, std::make_shared<std::stop_source>() };
    QFutureInterface<ForwardAnswer> promise;
    promise.reportStarted();
    opening.answer = promise.future();
    const QFuture<ForwardAnswer> answer = opening.answer;
    const std::shared_ptr<std::stop_source> stop = opening.stop;
    m_opening.insert(port, opening);
    runOpening(self, std::move(forwarder), port, stop, promise);

    const ForwardAnswer opened = co_await answer;
    if (self) {
        // stop() may have emptied the openings meanwhile; only this opening's entry goes.
        const auto entry = m_opening.constFind(port);
        if (entry != m_opening.constEnd() && entry->stop == stop)
            m_opening.erase(entry);
    }
    co_return opened;
}

QCoro::Task<void> AgentWeb::runOpening(QPointer<AgentWeb> self, std::shared_ptr<AgentPortForwarder> forwarder,
    int port, std::shared_ptr<std::stop_source> stop, QFutureInterface<std::optional<CloudForwardedPort>> promise)
{
    ForwardAnswer answer;
    std::optional<quint16> local;
    try {
        QCoro::Task<quint16> starting = forwarder->start();
        local = co_await std::move(starting);
    } catch (const std::exception &failure) {
        qCDebug(lcAgentWeb) << "A forwarder could not listen:" << failure.what();
    }
    if (!local) {
        if (self)
            self->setProblem(noLocalPort());
    } else if (!self || stop->stop_requested()) {
        forwarder->stop();
    } else {
        const CloudForwardedPort entry { port, int(*local), u"http"_s };
        self->m_forwarders.insert(port, forwarder);
        QList<CloudForwardedPort> forwards = self->m_forwards;
        forwards.append(entry);
        self->publish(self->m_forwards, std::move(forwards), &AgentWeb::forwardsChanged);
        answer = entry;
    }
    promise.reportResult(answer);
    promise.reportFinished();
}

void AgentWeb::refused(int port, const QString &code)
{
    m_registry.planRefresh().note(code);
    if (m_shownPort != port)
        return;
    setProblem(code == u"port_closed"_s ? BrowserAddress::closed(port) : BoardTools::refusal(code));
}

// ---- What the web view asks -----------------------------------------------------------------

bool AgentWeb::decide(const QUrl &url, bool isMainFrame)
{
    if (url.isEmpty())
        return false;
    m_registry.pageAsked(m_card, url.host());
    const std::optional<QUrl> current = m_page ? m_page->url() : std::nullopt;
    const bool fromAgentPage = BrowserAddress::pageMayOpenAgentPort(current, m_forwards);
    m_unanswered.clear();
    const BrowserAddress::Navigation navigation
        = BrowserAddress::navigation(url, m_forwards, resolverFor(url, fromAgentPage));
    if (!m_unanswered.isEmpty()) {
        // Asked again as a new window would be once the names answered, as this page. A frame
        // refused so fires no event its page could wait on: a page still loading loads again
        // instead.
        if (isMainFrame)
            hold({ url, current, fromAgentPage });
        else
            loadAgainAfterAnswers();
        return false;
    }
    switch (navigation.kind) {
    case BrowserAddress::Navigation::Kind::Load:
        // A frame inside an outside page would otherwise reach the agent's forwarded pages,
        // signed in to whatever the agent serves; only the agent's own pages frame them.
        if (!isMainFrame && !fromAgentPage && isForwardedPage(url, m_forwards))
            return false;
        return true;
    case BrowserAddress::Navigation::Kind::Refuse:
        return false;
    case BrowserAddress::Navigation::Kind::AgentPort:
        if (!fromAgentPage) {
            setNote(BrowserAddress::pageAsked(navigation.port));
            return false;
        }
        // A frame inside a page never opens an agent port.
        if (isMainFrame)
            follow(BrowserAddress::AgentPort { navigation.port, navigation.path });
        return false;
    }
    return false;
}

bool AgentWeb::fetches(const QUrl &url, const QUrl &page)
{
    // The tunnels look this page's names up within this preview's share.
    m_registry.pageAsked(m_card, url.host());
    m_unanswered.clear();
    const bool allowed = fetchAllowed(url, page);
    if (m_unanswered.isEmpty())
        return allowed;
    loadAgainAfterAnswers();
    return false;
}

void AgentWeb::loadAgainAfterAnswers()
{
    if (m_page && m_page->loading() && m_page->url())
        m_reloadAfterAnswers = m_page->url();
}

bool AgentWeb::fetchAllowed(const QUrl &url, const QUrl &page)
{
    const std::optional<int> port = webRequestPort(url);
    if (!port)
        return true;
    const bool fromAgentPage = isForwardedPage(page, m_forwards);
    const bool toForward = isForwardLocal(*port, m_forwards);
    // What the policy does for frames, for every other request too: pictures, scripts,
    // fetches and sockets of an outside page never reach the agent's forwarded pages.
    if (toForward && url.host() == BrowserAddress::forwardHost())
        return fromAgentPage;
    // Only requests the answer can refuse wait for a lookup: the agent's pages, and requests
    // for a forwarded port. A page of no known maker may be the agent's, and is held to both:
    // no forwarded page, and no other service of this computer by any name.
    const bool unknownPage = page.isEmpty();
    const BrowserAddress::Resolver resolve
        = fromAgentPage || toForward || unknownPage ? resolver() : BrowserAddress::Resolver {};
    if (!BrowserAddress::reachesLoopback(url.host(), resolve))
        return true;
    // This computer by another name or at another port: a forwarded port is never reached
    // so, the agent's pages send nothing to the person's other local services, and no page of
    // this preview reaches another agent's forward (the tunnels would let a forward through,
    // and a WebSocket's handshake carries nothing its forwarder could tell the page by but
    // the Origin).
    return false;
}

void AgentWeb::hold(HeldNavigation navigation)
{
    // A page that asks for a fresh name with every navigation keeps only its latest few; the
    // address the person asked for is not pushed out by them.
    while (m_held.size() >= heldNavigations) {
        const auto pageAsked = std::find_if(m_held.begin(), m_held.end(),
            [this](const HeldNavigation &held) { return m_personHost.isEmpty() || held.url.host() != m_personHost; });
        m_held.erase(pageAsked == m_held.end() ? m_held.begin() : pageAsked);
    }
    m_held.append(std::move(navigation));
}

void AgentWeb::keepAnswer(const QString &name, const QList<QHostAddress> &addresses)
{
    if (!m_resolved.contains(name))
        m_resolvedOrder.append(name);
    m_resolved.insert(name, addresses);
    // A page that asks for a fresh name with every request would make this grow for as long
    // as the preview is open: the oldest answers go, and are asked again when needed.
    while (m_resolvedOrder.size() > namesKept)
        m_resolved.remove(m_resolvedOrder.takeFirst());
}

BrowserAddress::Resolver AgentWeb::resolver()
{
    return [this](const QString &name) {
        const auto known = m_resolved.constFind(name);
        if (known != m_resolved.constEnd())
            return *known;
        m_unanswered.insert(name);
        lookUp(name);
        return QList<QHostAddress> {};
    };
}

void AgentWeb::lookUp(const QString &name)
{
    // Past its share a page's name is not asked: what waits on it stays refused. The name the
    // person asked for is asked whatever the page holds.
    const bool person = !m_personHost.isEmpty() && name == m_personHost;
    if (m_lookingUp.contains(name) || (!person && m_lookingUp.size() >= namesOutstanding))
        return;
    m_lookingUp.insert(name);
    // The watcher is the model's child: an answer that comes after the model went is not heard.
    auto *watcher = new QFutureWatcher<QList<QHostAddress>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, name] {
        watcher->deleteLater();
        const QFuture<QList<QHostAddress>> future = watcher->future();
        answered(name, future.resultCount() > 0 ? std::optional(future.result()) : std::nullopt);
    });
    watcher->setFuture(m_lookUps->lookUp(name, person ? LookUpBudget::Asker::person : LookUpBudget::Asker::page));
}

void AgentWeb::answered(const QString &name, const std::optional<QList<QHostAddress>> &addresses)
{
    m_lookingUp.remove(name);
    // A look-up that ended without an answer says nothing of the name: it is asked again.
    if (!addresses)
        return;
    keepAnswer(name, *addresses);
    // Each held navigation is asked again as the page that asked it, while that page is still
    // the one in view: a navigation an outside page asked for must not be judged as the agent's
    // page the person went back to meanwhile. One still waiting on another name is held again.
    const std::optional<QUrl> shown = m_page ? m_page->url() : std::nullopt;
    for (const HeldNavigation &held : std::exchange(m_held, {})) {
        if (held.page == shown)
            openAs(held.url, held.page, held.fromAgentPage);
    }
    if (!m_lookingUp.isEmpty())
        return;
    const std::optional<QUrl> again = std::exchange(m_reloadAfterAnswers, std::nullopt);
    // A page the person has since left is not brought back, and a page that asks for fresh
    // names as it loads is loaded again once for what the person did, not for ever.
    if (!again || !m_page || m_page->url() != again || m_loadedAgainFor == m_navigations)
        return;
    m_loadedAgainFor = m_navigations;
    m_page->load(*again, PreviewPage::loadTimeout);
}

BrowserAddress::Resolver AgentWeb::resolverFor(const QUrl &url, bool fromAgentPage)
{
    const std::optional<int> port = webRequestPort(url);
    if (fromAgentPage || (port && isForwardLocal(*port, m_forwards)))
        return resolver();
    return {};
}

void AgentWeb::openWindow(const QUrl &url)
{
    const std::optional<QUrl> current = m_page ? m_page->url() : std::nullopt;
    openAs(url, current, BrowserAddress::pageMayOpenAgentPort(current, m_forwards));
}

void AgentWeb::openAs(const QUrl &url, const std::optional<QUrl> &page, bool fromAgentPage)
{
    if (url.isEmpty())
        return;
    m_unanswered.clear();
    const BrowserAddress::Navigation navigation
        = BrowserAddress::navigation(url, m_forwards, resolverFor(url, fromAgentPage));
    if (!m_unanswered.isEmpty()) {
        hold({ url, page, fromAgentPage });
        return;
    }
    switch (navigation.kind) {
    case BrowserAddress::Navigation::Kind::Load:
        // Later, not from inside the engine's own callback.
        QMetaObject::invokeMethod(this, [this, url] { load(url); }, Qt::QueuedConnection);
        return;
    case BrowserAddress::Navigation::Kind::Refuse:
        return;
    case BrowserAddress::Navigation::Kind::AgentPort:
        if (fromAgentPage)
            follow(BrowserAddress::AgentPort { navigation.port, navigation.path });
        else
            setNote(BrowserAddress::pageAsked(navigation.port));
        return;
    }
}

void AgentWeb::follow(BrowserAddress::AgentPort address)
{
    // The page comes through the port's own forwarder, opened once the web view's callback
    // has returned: go() may load at once, and the engine is not entered again from inside.
    QMetaObject::invokeMethod(this, [this, address] { [[maybe_unused]] QCoro::Task<void> going = go(BrowserAddress { address }); },
        Qt::QueuedConnection);
}

void AgentWeb::failed(QString domain, int code, QString text)
{
    if (isQuietFailure(domain, code))
        return;
    const QString words = notLoaded(AgentWebWords::loadFailure(domain, code, text, m_shownPort));
    if (!m_shownPort) {
        setProblem(words);
        return;
    }
    waitThenFail(QPointer<AgentWeb>(this), words, m_request);
}

QCoro::Task<void> AgentWeb::waitThenFail(QPointer<AgentWeb> self, QString words, qint64 request)
{
    // A refusal of the forwarder arriving meanwhile says more than the engine's sentence.
    try {
        QCoro::Task<void> waiting = self->m_registry.pause(failureGrace);
        co_await std::move(waiting);
    } catch (const std::exception &) {
        // A cancelled wait counts as over.
    }
    // Nor does the failure of a page the person has since left: a newer address was asked for.
    if (self && !self->m_problem && self->m_request == request)
        self->setProblem(words);
}

} // namespace quenby
