#include "Shell/Credentials/ConnectModel.h"

#include "Agentd/AgentdCredentialsClient.h"
#include "Agentd/ThisMacStatus.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Cloud/CloudWords.h"
#include "Credentials/ConnectCloudSignIn.h"
#include "Credentials/ConnectEndpoints.h"
#include "Credentials/ConnectFailure.h"
#include "Credentials/ConnectHome.h"
#include "Credentials/ConnectSave.h"
#include "Credentials/ConnectWords.h"
#include "Credentials/CredentialFacts.h"
#include "Credentials/CredentialFactsEndpoints.h"
#include "Desktop/UrlOpener.h"
#include "Platform/PlatformCredential.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/Clock.h"
#include "Support/Failure.h"
#include "Support/LinkPolicy.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The daemon's credential operations in the role ConnectSave takes them in; none when this
// computer has no daemon client.
std::shared_ptr<AgentdCredentialStore> connectKeychain(const QPointer<ThisMacModel> &thisMac)
{
    if (!thisMac || !thisMac->services().credentials)
        return nullptr;
    return std::make_shared<AgentdCredentialsClient>(*thisMac->services().credentials);
}

QStringList connectKeyNames(const PlatformModel &platform)
{
    QStringList names;
    for (const CloudKey &key : platform.keys())
        names.append(key.name);
    return names;
}

// The sentence of a failed cloud call: the platform's own sentence for a code it has one for,
// else the runtime's "didn't finish".
QString connectCloudSentence(const std::exception_ptr &error, ConnectRuntime runtime)
{
    try {
        std::rethrow_exception(error);
    } catch (const CloudFailure &failure) {
        if (CloudWords::ownSentence(failure.code()))
            return failure.userText();
    } catch (...) { }
    return ConnectWords::failure(std::nullopt, runtime);
}

bool connectCancelled(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError &) {
        return true;
    } catch (...) {
        return false;
    }
}

// After a credential was saved: the platform is read again, the older entries the new one
// replaces are retired (their vault keys and keyring items with them, where nothing else names
// them), and the platform is read once more when anything was. Best effort throughout: the
// credential is saved whatever happens here, so nothing here fails the connection.
QCoro::Task<void> connectSettle(QPointer<PlatformModel> platform, QPointer<ThisMacModel> thisMac, QString saved)
{
    if (!platform)
        co_return;
    {
        QCoro::Task<void> reading = platform->refresh();
        co_await std::move(reading);
    }
    if (!platform)
        co_return;
    std::optional<CloudHTTPClient> client;
    try {
        client.emplace(platform->client());
    } catch (const std::exception &) {
        co_return;
    }
    // Which agents use each credential comes with its facts; without them every entry counts
    // as in use, and nothing is cleared on a guess.
    QList<CredentialFacts> facts;
    try {
        QCoro::Task<QList<CredentialFacts>> reading = CredentialFactsEndpoints::credentialFacts(*client);
        facts = co_await std::move(reading);
    } catch (...) {
        co_return;
    }
    if (!platform)
        co_return;
    const QList<PlatformCredential> credentials = CredentialFacts::apply(facts, platform->credentials());
    const auto found = std::find_if(credentials.cbegin(), credentials.cend(),
        [&saved](const PlatformCredential &credential) { return credential.id == saved; });
    if (found == credentials.cend())
        co_return;
    const PlatformCredential by = *found;
    const QList<PlatformCredential> older
        = ConnectSave::superseded(by, credentials, platform->profileDocuments(), platform->mcps());
    if (older.isEmpty())
        co_return;
    QList<PlatformCredential> others;
    for (const PlatformCredential &credential : credentials) {
        if (credential.id != by.id)
            others.append(credential);
    }
    QCoro::Task<ConnectSave::Retired> retiring
        = ConnectSave::retire(*client, connectKeychain(thisMac), by, older, others);
    const ConnectSave::Retired retired = co_await std::move(retiring);
    if (!platform || retired.entries.isEmpty())
        co_return;
    QCoro::Task<void> reading = platform->refresh();
    co_await std::move(reading);
}

} // namespace

ConnectModel::ConnectModel(ConnectRuntime runtime, PlatformModel &platform, ThisMacModel &thisMac,
    std::optional<ConnectFlow> seeded, Services services, QObject *parent)
    : QObject(parent)
    , m_flow(seeded.value_or(ConnectFlow(runtime)))
    , m_platform(&platform)
    , m_thisMac(&thisMac)
    , m_services(std::move(services))
    , m_seeded(seeded.has_value())
{
    connect(&thisMac, &ThisMacModel::statusChanged, this, &ConnectModel::changed);
}

ConnectModel::~ConnectModel()
{
    // The long job ends with the model; a cloud sign-in withdraws its own session as it stops.
    if (m_work)
        m_work->stop.request_stop();
    if (m_mac)
        m_mac->cancel();
}

// ---- Published state ---------------------------------------------------------------------------

void ConnectModel::setCode(const QString &code)
{
    if (m_code == code)
        return;
    m_code = code;
    Q_EMIT changed();
}

void ConnectModel::setKey(const QString &key)
{
    if (m_key == key)
        return;
    m_key = key;
    Q_EMIT changed();
}

void ConnectModel::setLocal(bool local)
{
    if (m_flow.local() == local)
        return;
    m_flow.setLocal(local);
    Q_EMIT changed();
}

void ConnectModel::setFlow(ConnectFlow flow)
{
    publish(flow);
}

void ConnectModel::publish(const ConnectFlow &flow)
{
    if (m_flow == flow)
        return;
    m_flow = flow;
    Q_EMIT changed();
}

void ConnectModel::fail(const QString &sentence)
{
    ConnectFlow flow = m_flow;
    flow.failed(sentence);
    publish(flow);
}

bool ConnectModel::savesHere() const
{
    return m_flow.local() && m_flow.route() != ConnectFlow::Route::cloud && m_thisMac
        && m_thisMac->status().phase == ThisMacStatus::Phase::ready;
}

std::shared_ptr<Clock> ConnectModel::clock() const
{
    if (m_services.clock)
        return m_services.clock;
    return m_platform ? m_platform->services().clock : nullptr;
}

Sleep ConnectModel::sleep() const
{
    if (m_services.sleep)
        return m_services.sleep;
    return m_platform ? m_platform->services().sleep : Sleep();
}

ConnectSession::PageHosts ConnectModel::pageHosts() const
{
    return m_services.pageHosts ? m_services.pageHosts : ConnectSession::signInHosts();
}

// ---- The long job --------------------------------------------------------------------------------

std::stop_token ConnectModel::beginWork()
{
    // The job before is dropped, not stopped: whoever starts a new one stopped it first.
    m_work = Work { std::stop_source(), ++m_works };
    return m_work->stop.get_token();
}

void ConnectModel::endWork(quint64 id)
{
    if (m_work && m_work->id == id)
        m_work.reset();
}

void ConnectModel::stopWork()
{
    if (m_work) {
        m_work->stop.request_stop();
        m_work.reset();
        // A cloud sign-in being followed withdraws its session itself as it stops.
        m_cloudSession.reset();
    }
    if (m_mac) {
        m_mac->cancel();
        m_mac.reset();
    }
    cancelCloud();
}

void ConnectModel::cancelCloud()
{
    const std::optional<QString> id = std::exchange(m_cloudSession, std::nullopt);
    // A cloud sign-in that was following the session withdraws it itself as it stops; this
    // only speaks for a session nothing follows any more.
    if (!id || !m_platform)
        return;
    try {
        CloudHTTPClient client = m_platform->client();
        [](CloudHTTPClient client, QString id) -> QCoro::Task<void> {
            try {
                QCoro::Task<void> cancelling = ConnectEndpoints::connectCancel(std::move(client), std::move(id));
                co_await std::move(cancelling);
            } catch (...) { }
        }(std::move(client), *id);
    } catch (const std::exception &) {
        // No client, nobody to tell.
    }
}

void ConnectModel::start()
{
    if (m_seeded || m_flow.runtime() == ConnectRuntime::opencode
        || m_flow.phase().value() != ConnectFlow::Phase::Case::looking)
        return;
    const std::stop_token stop = beginWork();
    const QString shell
        = m_services.shell.isEmpty() ? ConnectCLI::lookupShell(ConnectCLI::loginShell()) : m_services.shell;
    finding(QPointer<ConnectModel>(this), m_work->id, m_flow.runtime(), shell, m_services.lookupLimit, stop);
}

QCoro::Task<void> ConnectModel::finding(QPointer<ConnectModel> self, quint64 id, ConnectRuntime runtime, QString shell,
    std::chrono::milliseconds limit, std::stop_token stop)
{
    std::optional<ConnectCLI::Found> found;
    try {
        QCoro::Task<std::optional<ConnectCLI::Found>> looking
            = ConnectCLI::find(runtime, std::move(shell), limit, stop);
        found = co_await std::move(looking);
    } catch (...) {
        // A search that could not run found nothing; a stopped one is dropped below.
    }
    if (!self || stop.stop_requested())
        co_return;
    self->endWork(id);
    self->m_cli = found;
    ConnectFlow flow = self->m_flow;
    flow.found(found.has_value());
    self->publish(flow);
}

void ConnectModel::choose(ConnectFlow::Route route)
{
    stopWork();
    ConnectFlow flow = m_flow;
    flow.chose(route);
    publish(flow);
    if (route == ConnectFlow::Route::mac)
        runMac();
    else if (route == ConnectFlow::Route::cloud)
        runCloud();
}

void ConnectModel::back()
{
    stopWork();
    ConnectFlow flow = m_flow;
    flow.back();
    publish(flow);
}

void ConnectModel::pickKey(const ConnectKeyOption &option)
{
    ConnectFlow flow = m_flow;
    flow.chose(option);
    publish(flow);
}

// ---- The sign-in on this computer ---------------------------------------------------------------

void ConnectModel::runMac()
{
    const ConnectRuntime runtime = m_flow.runtime();
    if (!m_cli) {
        fail(ConnectFailure(ConnectFailure::couldNotStart, runtime).words(runtime));
        return;
    }
    // The homes are made where the start of the application sweeps what a crash left behind,
    // and only in a folder no other user can enter.
    const std::optional<QString> root
        = m_services.temporaryRoot.isEmpty() ? ConnectHome::defaultRoot() : std::optional(m_services.temporaryRoot);
    if (!root) {
        fail(ConnectFailure(ConnectFailure::couldNotStart, runtime).words(runtime));
        return;
    }
    // Deleted later, never inside the signal that ends its run.
    m_mac = std::shared_ptr<ConnectMacSession>(
        new ConnectMacSession(runtime, m_cli->path, m_cli->searchPath, m_cli->environment, ConnectFlow::macLimit, *root,
            m_services.macTiming),
        [](ConnectMacSession *session) { session->deleteLater(); });
    const std::stop_token stop = beginWork();
    signingInHere(QPointer<ConnectModel>(this), m_work->id, m_mac, stop);
}

QCoro::Task<void> ConnectModel::signingInHere(
    QPointer<ConnectModel> self, quint64 id, std::shared_ptr<ConnectMacSession> mac, std::stop_token stop)
{
    const ConnectRuntime runtime = mac->runtime();
    std::optional<ConnectMacSession::Outcome> outcome;
    std::exception_ptr error;
    try {
        // The session reports on the main thread, by queued calls from its own thread.
        // Named, not a temporary of the awaiting expression (which this compiler may destroy twice).
        const std::function<void(const ConnectMacSession::Event &)> onEvent
            = [self, stop](const ConnectMacSession::Event &event) {
                  if (self && !stop.stop_requested())
                      self->event(event);
              };
        QCoro::Task<ConnectMacSession::Outcome> running = mac->run(onEvent, stop);
        outcome = co_await std::move(running);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || stop.stop_requested())
        co_return;
    self->endWork(id);
    if (self->m_mac == mac)
        self->m_mac.reset();
    if (outcome) {
        self->save(*outcome);
        co_return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const ConnectFailure &failure) {
        if (const std::optional<ConnectFlow::Route> route = self->m_flow.fallback(failure)) {
            self->choose(*route);
            co_return;
        }
        self->fail(failure.words(runtime));
    } catch (...) {
        self->fail(ConnectFailure(ConnectFailure::noResult, runtime).words(runtime));
    }
}

void ConnectModel::event(const ConnectMacSession::Event &event)
{
    ConnectFlow flow = m_flow;
    if (event.kind == ConnectMacSession::Event::url)
        flow.browser(event.address, false);
    else
        flow.browser(std::nullopt, true);
    publish(flow);
}

PlatformCredential ConnectModel::entryFor(const std::optional<ConnectKeyOption> &key, bool local) const
{
    const QStringList names = connectKeyNames(*m_platform);
    if (key)
        return ConnectSave::entry(*key, local, m_platform->credentials(), names);
    return ConnectSave::entry(m_flow.runtime(), local, m_platform->credentials(), names);
}

void ConnectModel::save(const ConnectMacSession::Outcome &outcome)
{
    const bool local = savesHere();
    ConnectFlow flow = m_flow;
    flow.saving();
    publish(flow);
    const bool isFile = outcome.kind == ConnectMacSession::Outcome::codexAuth;
    storing(QPointer<ConnectModel>(this), m_platform, entryFor(std::nullopt, local), outcome.value, isFile);
}

// ---- A pasted key ----------------------------------------------------------------------------------

void ConnectModel::saveKey()
{
    if (m_flow.phase().value() != ConnectFlow::Phase::Case::key || !m_flow.phase().option())
        return;
    const ConnectKeyOption option = *m_flow.phase().option();
    const QString text = m_key.trimmed();
    // The box is empty before anything is sent, whatever it held.
    setKey(QString());
    if (text.isEmpty())
        return;
    const bool local = savesHere();
    ConnectFlow flow = m_flow;
    flow.saving();
    publish(flow);
    storing(QPointer<ConnectModel>(this), m_platform, entryFor(option, local), text.toUtf8(), false);
}

QCoro::Task<void> ConnectModel::storing(QPointer<ConnectModel> self, QPointer<PlatformModel> platform,
    PlatformCredential entry, QByteArray value, bool isFile)
{
    if (!self || !platform)
        co_return;
    const QPointer<ThisMacModel> thisMac = self->m_thisMac;
    std::optional<CloudHTTPClient> client;
    try {
        client.emplace(platform->client());
    } catch (const std::exception &failure) {
        self->fail(PlatformModel::sentence(failure));
        co_return;
    }
    std::optional<PlatformCredential> saved;
    std::exception_ptr error;
    try {
        QCoro::Task<PlatformCredential> saving
            = ConnectSave::run(*client, std::move(entry), std::move(value), connectKeychain(thisMac), isFile);
        saved = co_await std::move(saving);
    } catch (...) {
        error = std::current_exception();
    }
    if (!saved) {
        if (self)
            self->fail(PlatformModel::sentence(error));
        co_return;
    }
    // Saved: the clean-up runs to its end even when the sheet has closed meanwhile.
    {
        QCoro::Task<void> settling = connectSettle(platform, thisMac, saved->id);
        co_await std::move(settling);
    }
    if (!self)
        co_return;
    ConnectFlow flow = self->m_flow;
    flow.saved(saved->name.value_or(saved->id));
    self->publish(flow);
}

// ---- The cloud sign-in -------------------------------------------------------------------------------

void ConnectModel::runCloud()
{
    const std::stop_token stop = beginWork();
    signingInCloud(QPointer<ConnectModel>(this), m_work->id, stop);
}

void ConnectModel::apply(const ConnectSession &session)
{
    ConnectFlow flow = m_flow;
    flow.apply(session);
    publish(flow);
    if (!session.url || session.url == m_opened)
        return;
    m_opened = session.url;
    const std::shared_ptr<UrlOpener> opener
        = m_services.opener ? m_services.opener : (m_platform ? m_platform->services().opener : nullptr);
    // Only a web page ever leaves for the browser.
    if (opener && LinkPolicy::isWeb(*session.url))
        opener->open(*session.url);
    Q_EMIT changed();
}

QCoro::Task<void> ConnectModel::signingInCloud(QPointer<ConnectModel> self, quint64 id, std::stop_token stop)
{
    const ConnectRuntime runtime = self->m_flow.runtime();
    const QPointer<PlatformModel> platform = self->m_platform;
    const QPointer<ThisMacModel> thisMac = self->m_thisMac;
    const ConnectSession::PageHosts hosts = self->pageHosts();
    std::optional<ConnectSession> ended;
    std::exception_ptr error;
    try {
        if (!platform)
            throw CancelledError();
        CloudHTTPClient client = platform->client();
        ConnectCloudSignIn::Hooks hooks;
        hooks.started = [self](const QString &session) {
            if (self)
                self->m_cloudSession = session;
        };
        hooks.read = [self](const ConnectSession &session) {
            if (self)
                self->apply(session);
        };
        QCoro::Task<std::optional<ConnectSession>> following = ConnectCloudSignIn::run(
            std::move(client), runtime, hosts, self->clock(), self->sleep(), std::move(hooks), stop);
        ended = co_await std::move(following);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || stop.stop_requested())
        co_return;
    // However the following ended, the session is no longer open: an ended one needs nothing
    // more, and the sign-in withdrew any other before it returned.
    const std::optional<QString> session = std::exchange(self->m_cloudSession, std::nullopt);
    self->endWork(id);
    if (error) {
        if (connectCancelled(error))
            co_return;
        if (ConnectFlow::isAbsent(error)) {
            ConnectFlow flow = self->m_flow;
            flow.cloudAbsent();
            self->publish(flow);
            co_return;
        }
        self->fail(connectCloudSentence(error, runtime));
        co_return;
    }
    if (!ended) {
        self->fail(ConnectWords::cloudTimedOut.toString());
        co_return;
    }
    if (ended->state.value() != ConnectSession::State::done || !session || !platform)
        co_return;
    // Connected: the credential is in the vault. The session is read once more for the
    // credential it made; that read and the clearing after it are best effort, and the phase
    // stays done whatever becomes of them.
    {
        QCoro::Task<void> reading = platform->refresh();
        co_await std::move(reading);
    }
    std::optional<QString> credential = ended->credential ? std::optional(ended->credential->id) : std::nullopt;
    try {
        if (!platform)
            co_return;
        QCoro::Task<ConnectSession> rereading = ConnectEndpoints::connectSession(platform->client(), *session, hosts);
        const ConnectSession reread = co_await std::move(rereading);
        if (reread.credential)
            credential = reread.credential->id;
    } catch (...) {
        // The re-read failed: nothing is cleared on a guess.
        co_return;
    }
    if (credential) {
        QCoro::Task<void> settling = connectSettle(platform, thisMac, *credential);
        co_await std::move(settling);
    }
}

// ---- A pasted code ----------------------------------------------------------------------------------

void ConnectModel::submitCode()
{
    const QString text = m_code.trimmed();
    setCode(QString());
    if (text.isEmpty())
        return;
    if (m_flow.phase().value() == ConnectFlow::Phase::Case::browser) {
        if (m_mac)
            m_mac->submit(text);
        return;
    }
    if (!m_cloudSession || !m_platform)
        return;
    try {
        sendingCode(QPointer<ConnectModel>(this), m_platform->client(), *m_cloudSession, text, pageHosts());
    } catch (const std::exception &) {
        // Without a client the code has nowhere to go.
    }
}

QCoro::Task<void> ConnectModel::sendingCode(
    QPointer<ConnectModel> self, CloudHTTPClient client, QString session, QString code, ConnectSession::PageHosts hosts)
{
    const ConnectRuntime runtime = self->m_flow.runtime();
    try {
        QCoro::Task<ConnectSession> answering
            = ConnectEndpoints::connectCode(std::move(client), std::move(session), std::move(code), std::move(hosts));
        const ConnectSession answered = co_await std::move(answering);
        if (self)
            self->apply(answered);
    } catch (...) {
        if (self)
            self->fail(connectCloudSentence(std::current_exception(), runtime));
    }
}

void ConnectModel::cancel()
{
    setCode(QString());
    setKey(QString());
    if (m_flow.phase().value() != ConnectFlow::Phase::Case::done)
        stopWork();
}

PlatformModel &ConnectModel::platform() const
{
    return *m_platform;
}

ThisMacModel &ConnectModel::thisMac() const
{
    return *m_thisMac;
}

} // namespace quenby
