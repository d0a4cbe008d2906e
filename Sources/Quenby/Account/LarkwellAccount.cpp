/*
 * Keeps one person's session with the platform: who is signed in, their plan, and the busy flag
 * and message that go with them, all changed through setters that signal real changes. Sign-in
 * opens a browser session, trades its callback for tokens and hands them to a lazily built
 * Renewal, which accessToken() then asks for every bearer token. The busy flag keeps sign-in,
 * restore and sign-out from overlapping, and the generation id lets a late sign-in completion be
 * recognised and dropped. The object can be destroyed during a co_await, so coroutines copy what
 * they need beforehand and test a QPointer before touching members again.
 */
#include "LarkwellAccount.h"

#include "Account/AccountCredentials.h"
#include "Account/AccountError.h"
#include "Account/AccountRenewalFailure.h"
#include "Account/AccountRenewalLock.h"
#include "Account/BrowserAuthSession.h"
#include "Account/KeyringSecretStore.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudNetwork.h"
#include "Support/Clock.h"
#include "Support/DecodingError.h"
#include "Support/Failure.h"
#include "Support/JsonBytes.h"
#include "Support/JsonRead.h"
#include "Support/RandomSource.h"
#include "Support/SecretStore.h"
#include "Support/TransportError.h"
#include "Desktop/UrlOpener.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <QCoroTimer>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {

namespace {

using Headers = QList<std::pair<QByteArray, QByteArray>>;

// The fallback of handle() for an exception that is not a Failure and so brings no text of its
// own.
const QString unreachableSentence
    = u"Larkwell couldn\u2019t reach your account. Check your connection and try again."_s;
// Used by signOut() for every failure in place of the failure's own text, because signOut() does
// not go through handle(), which could also drop the user.
const QString signOutFailedSentence = u"Sign-out could not finish. Check your connection and try again."_s;

// How long a renewed token must still be valid to be handed out as it is.
constexpr std::chrono::seconds renewalMargin { 60 };

// The feedback refusals the platform names; any other refusal is reported as "feedback_failed".
constexpr std::array feedbackCodes { u"feedback_invalid", u"feedback_too_large", u"feedback_rate_limited" };

// The default for Services::sleep. The timer is a local of the coroutine frame, so it lives
// through the suspension, and it is started before the wait because QCoro does not suspend on an
// inactive timer.
QCoro::Task<void> timerSleep(std::chrono::milliseconds delay)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await qCoro(timer).waitForTimeout();
}

// An exception_ptr cannot be inspected directly, so it is rethrown and caught by type. The pointer
// must not be null, since rethrowing a null one is undefined. The answer decides whether the
// renewal counts as dead, whether handle() drops the user and whether a restore is tried again.
bool isExpired(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AccountError &error) {
        return error.kind() == AccountError::Kind::Expired;
    } catch (...) {
        return false;
    }
}

// One of the account's own requests, on the project's exchange: no redirects followed (a
// redirect would carry the bearer token to wherever it points), no cookies, no cache, and
// the reply capped while it arrives.
QCoro::Task<CloudNetwork::Exchange> sendRequest(
    QUrl address, QByteArray method, std::optional<QByteArray> body, Headers headers, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(address);
    CloudNetwork::prepare(request, timeout);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    co_return co_await CloudNetwork::exchange(request, method, body, timeout, LarkwellAccount::maxReplyBytes, {});
}

// A short account of what came back, for the log; never the body or the headers.
QString describeReply(const CloudNetwork::Exchange &reply)
{
    // Only a finished exchange has a status worth naming, so the other outcomes return first. A
    // finished reply with status 503 gives "status 503", and one without a status is reported as
    // not HTTP.
    switch (reply.outcome) {
    case CloudNetwork::Outcome::OverCap:
        return u"the reply was over the size cap"_s;
    case CloudNetwork::Outcome::TransportFailed:
        return u"the transport failed ("_s + TransportError(reply.error, reply.errorText).code() + u')';
    case CloudNetwork::Outcome::Cancelled:
        return u"the request was cancelled"_s;
    case CloudNetwork::Outcome::Finished:
        break;
    }
    return reply.status ? u"status "_s + QString::number(*reply.status) : u"the reply was not HTTP"_s;
}

bool isRedirect(const CloudNetwork::Exchange &reply)
{
    // A reply without a status is not a redirect; the range includes both 300 and 399.
    return reply.status && *reply.status >= 300 && *reply.status <= 399;
}

// The code of a refused feedback upload, read from its body.
QString feedbackFailureCode(const QByteArray &body)
{
    // Works as an allow-list, so text made up by whoever answered never becomes a failure code. A
    // body of {"error":"feedback_too_large"} returns that code, while {"error":"other"}, a
    // non-string error or a document that is not an object all return "feedback_failed".
    const QJsonDocument document = JsonBytes::read(body);
    if (document.isObject()) {
        const QJsonValue error = document.object().value(u"error"_s);
        if (error.isString()) {
            for (const auto &code : feedbackCodes) {
                if (error.toString() == code)
                    return error.toString();
            }
        }
    }
    return u"feedback_failed"_s;
}

// Gives back tokens that will never be used; the sign-in that got them is over either way.
QCoro::Task<void> revokeQuietly(AccountClient client, AccountTokens tokens)
{
    // Nothing may escape from here: finishSignIn() still has to clear the busy flag or rethrow the
    // failure that made it give up, and an exception from the clean-up would take its place.
    try {
        co_await client.revoke(std::move(tokens));
    } catch (...) {
        AccountLog::info(u"could not revoke the tokens of an abandoned sign-in: "_s
            + AccountLog::describe(std::current_exception()));
    }
}

LarkwellAccount::Services realServices()
{
    LarkwellAccount::Services services;
    try {
        // On an AccountError the configuration stays empty and the account is still built.
        // signIn(), restore() and signOut() then return at once, and accessToken() and
        // sendFeedback() throw Unavailable.
        services.configuration = AccountConfiguration::current();
    } catch (const AccountError &) {
        AccountLog::info(u"sign-in is unavailable: this build has no usable platform origin"_s);
    }
    services.secrets = std::make_shared<KeyringSecretStore>();
    services.webAuth = BrowserAuthSession::factory();
    services.opener = UrlOpener::system();
    return services;
}

} // namespace

QList<std::chrono::milliseconds> LarkwellAccount::defaultRestoreDelays()
{
    // The length of the list is the number of attempts and each entry is the wait before one. Here
    // restore() tries five times, the first without waiting, and spends at most 52 seconds in the
    // waits themselves.
    return { 0ms, 2s, 5s, 15s, 30s };
}

LarkwellAccount::LarkwellAccount(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_configuration(m_services.configuration)
{
    // Services left empty get their defaults here, so the rest of the class uses them unchecked.
    // webAuth gets none, and signIn() treats its absence as a session that could not start. The
    // initialiser of m_configuration reads m_services, not the moved-from parameter, so m_services
    // must stay declared before it.
    if (!m_services.clock)
        m_services.clock = Clock::system();
    if (!m_services.random)
        m_services.random = RandomSource::system();
    if (!m_services.secrets)
        m_services.secrets = std::make_shared<KeyringSecretStore>();
    if (!m_services.opener)
        m_services.opener = UrlOpener::system();
    if (!m_services.sleep)
        m_services.sleep = timerSleep;
    if (m_services.dataFolder.isEmpty())
        m_services.dataFolder = AccountCredentials::dataFolder();
}

LarkwellAccount::~LarkwellAccount() = default;

LarkwellAccount &LarkwellAccount::shared()
{
    // A static object would go after the application, whose event dispatcher its timers and
    // replies still need; it goes first thing in the application's destructor instead (or
    // stays for the process when there is no application).
    static LarkwellAccount *account = [] {
        // Runs once, on the first call. The application object should exist by then, because the
        // post routine is registered only at this moment. The pointer is not reset after the
        // routine has deleted the account, so shared() must not be called later than that.
        auto *made = new LarkwellAccount(realServices());
        if (QCoreApplication::instance())
            qAddPostRoutine([] { delete &LarkwellAccount::shared(); });
        return made;
    }();
    return *account;
}

// MARK: state

void LarkwellAccount::setUser(std::optional<AccountUser> user)
{
    // The plan belongs to a person: another subject (or none) drops it; a new record of the
    // same person (another name or e-mail) keeps it.
    const auto subject = [](const std::optional<AccountUser> &value) {
        return value ? std::optional<QString>(value->sub) : std::nullopt;
    };
    // Comparing optionals covers signing in and out as well: no user against "a" differs, and so
    // does "a" against "b". The plan goes before m_user changes, so a slot on planChanged still
    // sees the previous user and userChanged follows.
    if (subject(m_user) != subject(user))
        setPlan(std::nullopt);
    if (m_user == user)
        return;
    m_user = std::move(user);
    Q_EMIT userChanged();
}

void LarkwellAccount::setPlan(std::optional<AccountPlan> plan)
{
    // Like the setters below, it stays silent for an equal value and stores the new one before the
    // signal, so a slot that reads the property back gets the new value.
    if (m_plan == plan)
        return;
    m_plan = std::move(plan);
    Q_EMIT planChanged();
}

void LarkwellAccount::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void LarkwellAccount::setMessage(std::optional<QString> message)
{
    if (m_message == message)
        return;
    m_message = std::move(message);
    Q_EMIT messageChanged();
}

void LarkwellAccount::setBillingAvailable(bool available)
{
    if (m_billingAvailable == available)
        return;
    m_billingAvailable = available;
    Q_EMIT billingAvailableChanged();
}

// MARK: services

AccountCredentials LarkwellAccount::credentials() const
{
    // This helper and the next two dereference m_configuration without a test, so the caller must
    // have made sure that it is set.
    return AccountCredentials(m_configuration->text(), m_services.secrets);
}

AccountClient LarkwellAccount::client() const
{
    return AccountClient(*m_configuration, m_services.clientLimits, m_services.clock);
}

QUrl LarkwellAccount::address(const QString &path) const
{
    QUrl address = m_configuration->baseURL();
    // Takes the path without its leading slash and replaces any path of the base URL:
    // "v1/feedback" becomes "/v1/feedback".
    address.setPath(u'/' + path);
    return address;
}

LarkwellAccount::Renewal *LarkwellAccount::renewal()
{
    // Built on first use and then shared by accessToken(), finishSignIn() and signOut(), so they
    // all work on the same token state. The result is null only when there is no configuration.
    if (m_renewal || !m_configuration)
        return m_renewal.get();

    // The keyring answers asynchronously (the Secret Service jobs never block the main
    // thread), so the store's operations need no move to another thread.
    const AccountCredentials credentials = this->credentials();
    // The callbacks capture copies of the credentials and of the client, not this, so they do not
    // depend on the account being alive when they are called.
    Renewal::Store store;
    store.load = [credentials] { return credentials.load(); };
    store.save = [credentials](AccountTokens tokens) { return credentials.save(std::move(tokens)); };
    store.clear = [credentials] { return credentials.remove(); };

    const AccountClient client = this->client();
    auto renew = [client](QString refreshToken) { return client.refresh(std::move(refreshToken)); };
    // Only a refused grant means the person must sign in again; anything else may pass.
    auto dead = [](std::exception_ptr failure) { return isExpired(failure); };

    AccountRenewalLock lock(AccountCredentials::lockPath(credentials.origin(), m_services.dataFolder));
    m_renewal = std::make_unique<Renewal>(
        std::move(store), std::move(lock), std::move(renew), std::move(dead), renewalMargin, m_services.clock);
    return m_renewal.get();
}

// MARK: access token

QCoro::Task<QString> LarkwellAccount::accessToken()
{
    // Offline counts as having no renewal, so the render sample gets Unavailable without the
    // keyring or the network being asked.
    Renewal *renewal = m_offline ? nullptr : this->renewal();
    if (!renewal)
        throw AccountError(AccountError::Kind::Unavailable);

    const QPointer<LarkwellAccount> self(this);
    QString token;
    try {
        token = co_await renewal->token();
    } catch (const AccountRenewalFailure &failure) {
        // Only SignedOut ends the session here. Other renewal failures go to the caller unchanged,
        // and the person stays signed in.
        if (failure.kind() != AccountRenewalFailure::Kind::SignedOut)
            throw;
        // The account may be gone after the wait; the caller still gets Expired below. Clearing
        // m_restored lets a later restore() run again.
        if (self) {
            setUser(std::nullopt);
            m_restored = false;
            setMessage(AccountError::sentence(AccountError::Kind::Expired));
        }
        throw AccountError(AccountError::Kind::Expired);
    }
    // The caller still receives its token. The message only tells the person that the keyring did
    // not take the renewed one.
    if (self && m_renewal && m_renewal->unsaved())
        setMessage(AccountError::sentence(AccountError::Kind::Keychain));
    co_return token;
}

// MARK: restore

QCoro::Task<void> LarkwellAccount::restore()
{
    if (m_restored || m_busy || !m_configuration)
        co_return;
    // Set before the first suspension, so a second restore() during the waits returns at once
    // instead of starting a parallel round.
    m_restored = true;

    const QPointer<LarkwellAccount> self(this);
    // Copies, because the loop reads both after suspensions during which the account may be
    // destroyed.
    const QList<std::chrono::milliseconds> delays = m_services.restoreDelays;
    const Sleep sleep = m_services.sleep;
    for (qsizetype attempt = 0; attempt < delays.size(); ++attempt) {
        if (delays.at(attempt) > 0ms) {
            try {
                co_await sleep(delays.at(attempt));
            } catch (...) {
                // An interrupted wait is not a failure: the attempt follows at once.
            }
            if (!self)
                co_return;
        }
        // A sign-in finished or started meanwhile: it owns the outcome now.
        if (m_user || m_busy)
            co_return;
        const Restoration outcome = co_await attemptRestore();
        // Only retry goes on to the next delay. Otherwise m_restored stays as attemptRestore()
        // left it: still true after a success, false again when nothing was stored.
        if (!self || outcome != Restoration::retry)
            co_return;
        AccountLog::info(u"restore attempt "_s + QString::number(attempt + 1) + u" of "_s
            + QString::number(delays.size()) + u" failed"_s);
    }
    // Every attempt is used up: a later restore() starts over.
    m_restored = false;
}

QCoro::Task<LarkwellAccount::Restoration> LarkwellAccount::attemptRestore()
{
    if (!m_configuration)
        co_return Restoration::stop;

    const QPointer<LarkwellAccount> self(this);
    const AccountCredentials credentials = this->credentials();
    const AccountClient client = this->client();
    setBusy(true);

    std::exception_ptr failure;
    try {
        // Looking into the store first keeps the case of no stored session away from
        // accessToken(), whose SignedOut branch would put up a message.
        const std::optional<AccountTokens> stored = co_await credentials.load();
        if (!self)
            co_return Restoration::stop;
        if (!stored) {
            // Having no stored tokens is not a failure: no message appears, and a later restore()
            // may look again.
            m_restored = false;
            setBusy(false);
            co_return Restoration::stop;
        }
        const QString token = co_await accessToken();
        if (!self)
            co_return Restoration::stop;
        AccountUser user = co_await client.user(token);
        if (!self)
            co_return Restoration::stop;
        // The user and message are settled before the busy flag drops, so a slot on busyChanged
        // sees the finished state.
        setUser(std::move(user));
        setMessage(std::nullopt);
        setBusy(false);
        co_return Restoration::done;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return Restoration::stop;
    handle(failure);
    // The flag is down between attempts, so the person can sign in during a wait; restore() then
    // finds a user or a busy account and gives up.
    setBusy(false);
    // An Expired failure would only repeat itself, so it stops the round. Anything else, such as a
    // transport error, is tried again after the next delay.
    co_return isExpired(failure) ? Restoration::stop : Restoration::retry;
}

void LarkwellAccount::handle(const std::exception_ptr &failure)
{
    QString sentence = unreachableSentence;
    try {
        // The rethrow picks out failures that carry their own text; for the rest the default
        // sentence stands. The failure must not be null.
        std::rethrow_exception(failure);
    } catch (const Failure &known) {
        sentence = known.userText();
    } catch (...) { }
    AccountLog::error(u"account step failed: "_s + AccountLog::describe(failure));
    if (isExpired(failure))
        setUser(std::nullopt);
    setMessage(sentence);
}

// MARK: sign-in

void LarkwellAccount::signIn()
{
    if (m_busy || !m_configuration)
        return;
    // Marks this attempt. finishSignIn() ignores a completion that carries another id, which is
    // the case once a later sign-in or a sign-out has replaced it.
    const QUuid generation = QUuid::createUuid();
    m_generation = generation;
    setBusy(true);
    setMessage(std::nullopt);

    std::optional<AccountAuthorization> authorization;
    try {
        authorization.emplace(*m_configuration, *m_services.random);
    } catch (...) {
        setBusy(false);
        handle(std::current_exception());
        return;
    }

    // Without a factory the session is null and the attempt ends in the branch for a failed start.
    // Assigning also destroys any earlier session.
    m_browser = m_services.webAuth ? m_services.webAuth() : nullptr;
    const QPointer<LarkwellAccount> self(this);
    // The outcome is handled on a later turn of the event loop, never inside the session's
    // own call: handling it destroys the session.
    auto completion = [self, generation, authorization = *authorization](WebAuthSession::Result result) {
        if (!self)
            return;
        // The account is tested twice, now and when the queued call runs, because it can be
        // destroyed in between.
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, authorization, result = std::move(result)] {
                if (self)
                    self->finishSignIn(generation, authorization, result);
            },
            Qt::QueuedConnection);
    };
    // After a successful start the busy flag stays up until finishSignIn() has dealt with the
    // result. The completion holds its own copy of the authorization, since this local one ends
    // with the function.
    const bool started
        = m_browser && m_browser->start(authorization->url(), callbackScheme.toString(), std::move(completion));
    if (!started) {
        AccountLog::error(u"the sign-in session could not start"_s);
        m_browser.reset();
        setBusy(false);
        setMessage(AccountError::sentence(AccountError::Kind::Rejected));
    }
}

void LarkwellAccount::cancelSignIn()
{
    // The busy flag and the session are left alone here; finishSignIn() clears both when it
    // receives a cancelled result.
    if (m_browser)
        m_browser->cancel();
}

QCoro::Task<void> LarkwellAccount::finishSignIn(
    QUuid generation, AccountAuthorization authorization, WebAuthSession::Result result)
{
    // Tested before the session is reset, because m_browser may by now belong to a newer sign-in.
    if (m_generation != generation)
        co_return;
    m_browser.reset();
    if (result.cancelled) {
        AccountLog::info(u"sign-in was cancelled"_s);
        setBusy(false);
        co_return;
    }

    const QPointer<LarkwellAccount> self(this);
    const AccountClient client = this->client();
    std::exception_ptr failure;
    try {
        // The session's own error goes only to the log; without a callback the person sees the
        // text for Rejected.
        if (result.error)
            AccountLog::error(u"the sign-in session failed: "_s + *result.error);
        if (!result.callback)
            throw AccountError(AccountError::Kind::Rejected);
        const QString code = authorization.code(*result.callback);
        // The code is exchanged with the verifier of the same authorization whose URL was opened,
        // which is why that object travels with the completion.
        const AccountTokens tokens = co_await client.exchange(code, authorization.verifier);
        // Fetched before the tokens are adopted, so a failure here leaves the stored session as it
        // was.
        AccountUser user = co_await client.user(tokens.accessToken);

        if (!self || m_generation != generation) {
            // A sign-out (or another sign-in) came first; these tokens are stored nowhere.
            co_await revokeQuietly(client, tokens);
            if (self)
                setBusy(false);
            co_return;
        }

        // A co_await is not allowed inside a catch handler, so the failure is parked, the tokens
        // are revoked, and the rethrow then takes it to the outer handler.
        std::exception_ptr adoptFailure;
        try {
            co_await renewal()->adopt(tokens);
        } catch (...) {
            adoptFailure = std::current_exception();
        }
        if (adoptFailure) {
            co_await revokeQuietly(client, tokens);
            std::rethrow_exception(adoptFailure);
        }
        if (!self)
            co_return;
        setUser(std::move(user));
        // The session is already in place, so a later restore() has nothing to do.
        m_restored = true;
        setBusy(false);
        AccountLog::info(u"signed in"_s);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    handle(failure);
    setBusy(false);
}

// MARK: sign-out

QCoro::Task<void> LarkwellAccount::signOut()
{
    if (m_busy || !m_configuration)
        co_return;
    setBusy(true);
    setMessage(std::nullopt);

    const QPointer<LarkwellAccount> self(this);
    const AccountClient client = this->client();
    auto revoke = [client](AccountTokens tokens) { return client.revoke(std::move(tokens)); };
    std::exception_ptr failure;
    try {
        co_await renewal()->discard(std::move(revoke));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // Nothing was removed: the person stays signed in and can try again.
        AccountLog::error(u"sign-out failed: "_s + AccountLog::describe(failure));
        setMessage(signOutFailedSentence);
        setBusy(false);
        co_return;
    }
    // A sign-in completion still in flight is ignored from now on.
    m_generation = QUuid::createUuid();
    m_restored = false;
    setUser(std::nullopt);
    // Not redundant: when there was no user, setUser() sees equal subjects and leaves the plan
    // alone.
    setPlan(std::nullopt);
    setBusy(false);
    AccountLog::info(u"signed out"_s);
}

// MARK: plan, billing and feedback

QCoro::Task<void> LarkwellAccount::refreshPlan()
{
    if (!m_configuration || !m_user)
        co_return;
    const QPointer<LarkwellAccount> self(this);
    // Remembered so that a reply that arrives after a change of person can be recognised and
    // dropped below.
    const QString subject = m_user->sub;
    const QUrl address = this->address(u"v1/account/plan"_s);
    const std::chrono::milliseconds timeout = m_services.timeouts.plan;

    QString token;
    try {
        token = co_await accessToken();
    } catch (...) {
        // The access-token rules have already said what there is to say.
        co_return;
    }
    Headers headers;
    headers.append({ QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8() });
    const CloudNetwork::Exchange reply = co_await sendRequest(address, "GET", std::nullopt, headers, timeout);
    if (!self)
        co_return;
    // The status is optional, and an empty one compares unequal to 200, so a reply that was not
    // HTTP lands here too.
    if (reply.outcome != CloudNetwork::Outcome::Finished || reply.status != 200) {
        AccountLog::info(u"plan request failed, keeping the plan: "_s + describeReply(reply));
        co_return;
    }
    std::optional<AccountPlan> plan;
    try {
        plan = AccountPlan::decode(reply.body);
    } catch (const DecodingError &) {
        AccountLog::info(u"plan reply could not be read, keeping the plan"_s);
        co_return;
    }
    // The person may have signed out or changed while the request ran; the plan is theirs.
    if (!m_user || m_user->sub != subject)
        co_return;
    setPlan(std::move(plan));
}

QCoro::Task<void> LarkwellAccount::checkBillingAvailability()
{
    // The render sample is offline: it asks the platform nothing and keeps what it was given.
    if (!m_configuration || m_offline)
        co_return;
    const QPointer<LarkwellAccount> self(this);
    const CloudNetwork::Exchange reply = co_await sendRequest(
        address(u"billing/status"_s), "GET", std::nullopt, Headers(), m_services.timeouts.billing);
    if (!self)
        co_return;

    // Unlike the plan, which survives a failed request, billing is switched off by any reply that
    // does not clearly say it is available.
    bool available = false;
    if (reply.outcome == CloudNetwork::Outcome::Finished && reply.status == 200) {
        try {
            available = JsonRead::requiredBool(JsonRead::object(reply.body), u"available"_s);
        } catch (const DecodingError &) {
            AccountLog::info(u"billing status could not be read"_s);
        }
    } else {
        AccountLog::info(u"billing status request failed: "_s + describeReply(reply));
    }
    setBillingAvailable(available);
}

void LarkwellAccount::openBilling(std::optional<BillingLink> link)
{
    if (!m_billingAvailable || !m_configuration)
        return;
    // With no URL for the link nothing is opened.
    if (const std::optional<QUrl> page = BillingLinks::url(link, m_configuration->baseURL()))
        m_services.opener->open(*page);
}

QCoro::Task<FeedbackReceipt> LarkwellAccount::sendFeedback(FeedbackRequest request)
{
    if (!m_configuration)
        throw AccountError(AccountError::Kind::Unavailable);
    const QUrl address = this->address(u"v1/feedback"_s);
    const std::chrono::milliseconds timeout = m_services.timeouts.feedback;

    // From here on only locals are used, so the coroutine needs no QPointer. A failure to get a
    // token goes straight to the caller.
    const QString token = co_await accessToken();
    Headers headers;
    headers.append({ QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json") });
    headers.append({ QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8() });
    const QByteArray body = JsonBytes::write(QJsonDocument(request.encode()), QJsonDocument::Compact);
    const CloudNetwork::Exchange reply = co_await sendRequest(address, "POST", body, headers, timeout);

    switch (reply.outcome) {
    case CloudNetwork::Outcome::TransportFailed:
        throw TransportError(reply.error, reply.errorText);
    case CloudNetwork::Outcome::Cancelled:
        throw CancelledError();
    case CloudNetwork::Outcome::OverCap:
        AccountLog::info(u"feedback upload failed: "_s + describeReply(reply));
        throw CloudFailure(u"feedback_failed"_s, std::nullopt);
    case CloudNetwork::Outcome::Finished:
        break;
    }
    if (reply.status == 200 || reply.status == 201)
        co_return FeedbackReceipt::decode(reply.body);
    AccountLog::info(u"feedback upload failed: "_s + describeReply(reply));
    // Decided by the status alone, before the body is read, so a 401 asks for a sign-in whatever
    // error it names.
    if (reply.status == 401)
        throw CloudFailure(u"sign_in_required"_s, std::nullopt);
    // A redirect is not followed, and what its body says is not the platform's answer.
    if (isRedirect(reply))
        throw CloudFailure(u"feedback_failed"_s, std::nullopt);
    // A 413 with {"error":"feedback_too_large"} throws that code; a 500 with an unlisted error
    // throws "feedback_failed".
    throw CloudFailure(feedbackFailureCode(reply.body), std::nullopt);
}

// MARK: render sample

void LarkwellAccount::showRenderSample(std::optional<QString> name, QString email, QByteArray planJSON)
{
    // Set before the signals below go out, so a slot that asks for a token or for the billing
    // status cannot reach the platform and overwrite the sample.
    m_offline = true;
    // The user comes before the plan, because setUser() drops the plan when the subject changes.
    setUser(AccountUser { u"render"_s, std::move(name), std::move(email) });
    try {
        setPlan(AccountPlan::decode(planJSON));
    } catch (const DecodingError &) {
        setPlan(std::nullopt);
    }
    setBillingAvailable(true);
}

} // namespace quenby
