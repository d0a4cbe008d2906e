/*
 * Runs update sessions through four phases: idle, checking, offered and installing. The daily
 * timer and the person's check both reach `beginCheck`, whose `readFeed` coroutine fetches,
 * decodes and compares the release. The session then ends, rests in offered, or goes through
 * `install` and `handOff` to `runHandOff`. `endSession` is the one way back to idle, and it arms
 * the timer again. Both coroutines look at a QPointer after they resume, since the driver may be
 * gone by then. No check begins until `start` has succeeded.
 */
#include "Updates/FeedUpdateDriver.h"

#include "Cloud/CloudNetwork.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"
#include "Support/DecodingError.h"
#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"
#include "Updates/UpdateDriverDelegate.h"
#include "Updates/UpdateFeed.h"
#include "Updates/UpdateVersion.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcFeedDriver, "updates")

// The feed is a few dozen bytes; a server that trickles it is as good as down.
constexpr std::chrono::milliseconds feedDataWait = 30s;
constexpr std::chrono::milliseconds feedWholeExchange = 60s;

bool isLoopbackHost(const QString &host)
{
    return host == u"localhost"_s || QHostAddress(host).isLoopback();
}

// https anywhere; plain http only to this machine, for a feed served locally.
bool isUsableFeed(const QUrl &feed)
{
    if (!feed.isValid() || feed.host().isEmpty() || !feed.userInfo().isEmpty())
        return false;
    return feed.scheme() == u"https"_s || (feed.scheme() == u"http"_s && isLoopbackHost(feed.host()));
}

} // namespace

FeedUpdateDriver::FeedUpdateDriver(UpdateDriverDelegate &delegate, Setup setup, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_setup(std::move(setup))
{ }

FeedUpdateDriver::~FeedUpdateDriver()
{
    // A feed read or a hand-off still running ends without reporting to anyone.
    m_stop.request_stop();
}

bool FeedUpdateDriver::canCheckForUpdates() const
{
    // An open offer counts as checkable because `checkByUser` then brings that offer forward
    // instead of reading the feed again.
    return m_started && (m_phase == Phase::idle || m_phase == Phase::offered);
}

bool FeedUpdateDriver::sessionInProgress() const
{
    return m_phase != Phase::idle;
}

bool FeedUpdateDriver::automaticallyChecksForUpdates() const
{
    return m_setup.defaults->boolean(automaticChecksKey.toString()).value_or(true);
}

void FeedUpdateDriver::setAutomaticallyChecksForUpdates(bool on)
{
    // A setting never stored reads as on, so switching it on then stores nothing and notifies
    // nobody.
    if (on == automaticallyChecksForUpdates())
        return;
    m_setup.defaults->set(automaticChecksKey.toString(), JSONValue(on));
    notify(Flag::automaticChecks);
    // Switching on arms the timer, with no wait if a check is overdue; switching off stops it.
    // During a session this only stops the timer, and `endSession` arms it later.
    scheduleCheck();
}

bool FeedUpdateDriver::automaticallyDownloadsUpdates() const
{
    return m_setup.defaults->boolean(automaticDownloadsKey.toString()).value_or(false);
}

void FeedUpdateDriver::setAutomaticallyDownloadsUpdates(bool on)
{
    if (on == automaticallyDownloadsUpdates())
        return;
    m_setup.defaults->set(automaticDownloadsKey.toString(), JSONValue(on));
    notify(Flag::automaticDownloads);
}

std::optional<QDateTime> FeedUpdateDriver::lastUpdateCheckDate() const
{
    const std::optional<QString> text = m_setup.defaults->string(lastCheckedKey.toString());
    if (!text)
        return std::nullopt;
    const QDateTime when = QDateTime::fromString(*text, Qt::ISODateWithMs);
    // A stored text that is no date counts as no check at all.
    return when.isValid() ? std::optional(when) : std::nullopt;
}

void FeedUpdateDriver::observe(Flag flag, std::function<void()> changed)
{
    // Called before the move below, after which `changed` could no longer be relied on.
    changed();
    m_observers.insert(flag, std::move(changed));
}

std::optional<UpdateError> FeedUpdateDriver::start()
{
    if (m_started)
        return std::nullopt;
    // Tested before `isUsableFeed`, which refuses an empty address too and would hide the separate
    // code for a build without a feed.
    if (m_setup.feed.isEmpty())
        return UpdateError { UpdateError::Domain::driver, UpdateError::noFeedInBuild, u"this build has no feed address"_s };
    if (!isUsableFeed(m_setup.feed))
        return UpdateError { UpdateError::Domain::driver, UpdateError::invalidFeed, u"no usable feed address"_s };
    if (!UpdateVersion::numbers(m_setup.currentVersion))
        return UpdateError { UpdateError::Domain::driver, UpdateError::invalidFeed,
            u"the running release number cannot be compared"_s };
    // Set first: `canCheckForUpdates` and `scheduleCheck` both read it, and without it no timer
    // would be started.
    m_started = true;
    notify(Flag::canCheck);
    scheduleCheck();
    return std::nullopt;
}

void FeedUpdateDriver::checkInBackground()
{
    if (m_started && m_phase == Phase::idle)
        beginCheck(false);
}

void FeedUpdateDriver::checkByUser()
{
    if (!m_started)
        return;
    if (m_phase == Phase::offered && m_offered) {
        // A copy, since `endSession` clears `m_offered` and the delegate is still being handed the
        // item.
        const UpdateItem item = *m_offered;
        m_delegate.willHandleShowingUpdate(false, item, true);
        m_delegate.didReceiveAttention(item);
        install();
        return;
    }
    if (m_phase == Phase::idle)
        beginCheck(true);
}

// Observers hear only of real changes, and after the new phase is stored. From idle to checking
// both flags flip; from checking to offered only `canCheck` does; from checking to installing
// neither does.
void FeedUpdateDriver::setPhase(Phase phase)
{
    const bool couldCheck = canCheckForUpdates();
    const bool hadSession = sessionInProgress();
    m_phase = phase;
    if (couldCheck != canCheckForUpdates())
        notify(Flag::canCheck);
    if (hadSession != sessionInProgress())
        notify(Flag::sessionInProgress);
}

void FeedUpdateDriver::notify(Flag flag)
{
    // Copied first: an observer may add another.
    const QList<std::function<void()>> observers = m_observers.values(flag);
    // QMultiMap gives the values of one key latest first, so the newest observer is called first.
    for (const std::function<void()> &observer : observers)
        observer();
}

void FeedUpdateDriver::beginCheck(bool userInitiated)
{
    m_userInitiated = userInitiated;
    // Counted here and again in `endSession`: the first session is 1, its end makes the number 2,
    // and the next check makes it 3. A number kept from an ended session therefore never matches.
    ++m_session;
    m_setup.timer->stop();
    setPhase(Phase::checking);
    // The read reports through the delegate; its task ends by itself.
    [[maybe_unused]] QCoro::Task<void> reading = readFeed();
}

QCoro::Task<void> FeedUpdateDriver::readFeed()
{
    const QPointer<FeedUpdateDriver> self(this);
    QNetworkRequest request(m_setup.feed);
    CloudNetwork::prepare(request, feedDataWait);
    request.setRawHeader("Accept", "application/json");
    CloudNetwork::Exchange exchange;
    try {
        exchange = co_await CloudNetwork::exchange(
            request, "GET", std::nullopt, feedWholeExchange, UpdateFeed::byteLimit, m_stop.get_token());
    } catch (const std::exception &error) {
        // A thrown failure is turned into an outcome, so it is recorded and reported like any
        // other failed transfer.
        exchange.outcome = CloudNetwork::Outcome::TransportFailed;
        exchange.errorText = QString::fromUtf8(error.what());
    }
    // `self` is tested before any member is touched. A stop is requested only by the destructor,
    // so a cancelled read reports nothing.
    if (!self || exchange.outcome == CloudNetwork::Outcome::Cancelled)
        co_return;

    // Stored for failed reads too, and before any path to `endSession`: `scheduleCheck` counts
    // from this time, so a feed that is down is tried again after a whole interval, not at once.
    m_setup.defaults->set(
        lastCheckedKey.toString(), JSONValue(m_setup.clock->now().toUTC().toString(Qt::ISODateWithMs)));
    notify(Flag::lastChecked);

    switch (exchange.outcome) {
    case CloudNetwork::Outcome::Cancelled:
        co_return;
    case CloudNetwork::Outcome::TransportFailed:
        feedFailed(UpdateError { UpdateError::Domain::other, int(exchange.error), exchange.errorText });
        co_return;
    case CloudNetwork::Outcome::OverCap:
        feedFailed(UpdateError { UpdateError::Domain::driver, UpdateError::feedUnreadable, u"the feed is too long"_s });
        co_return;
    case CloudNetwork::Outcome::Finished:
        break;
    }
    if (exchange.status != 200) {
        feedFailed(UpdateError { UpdateError::Domain::driver, UpdateError::feedUnavailable,
            u"the feed answered with status "_s + QString::number(exchange.status.value_or(0)) });
        co_return;
    }

    UpdateItem item;
    try {
        item = UpdateFeed::decode(exchange.body);
    } catch (const DecodingError &error) {
        feedFailed(UpdateError { UpdateError::Domain::driver, UpdateError::feedUnreadable, error.userText() });
        co_return;
    }

    // Only a strictly greater release goes on; with 1.4.0 running, a feed naming 1.4.0 ends the
    // session here.
    if (UpdateVersion::compare(item.displayVersion, m_setup.currentVersion) != std::strong_ordering::greater) {
        m_delegate.didNotFindUpdate();
        m_delegate.didFinishUpdateCycle(UpdateError { UpdateError::Domain::driver, UpdateError::noUpdateFound, {} });
        endSession();
        co_return;
    }
    // Must be set before `install`, which reads it without a test.
    m_offered = item;
    m_delegate.didFindValidUpdate(item);
    if (m_userInitiated) {
        m_delegate.willHandleShowingUpdate(false, item, true);
        install();
    } else {
        // Offered quietly; the session stays open so that the person's check brings it forward.
        setPhase(Phase::offered);
        m_delegate.willHandleShowingUpdate(false, item, false);
    }
}

void FeedUpdateDriver::feedFailed(const UpdateError &error)
{
    qCInfo(lcFeedDriver) << "update check failed:" << error.detail;
    m_delegate.didAbort(error);
    endSession();
}

void FeedUpdateDriver::install()
{
    const UpdateItem item = *m_offered;
    setPhase(Phase::installing);
    m_delegate.willInstallUpdate(item);
    const quint64 session = m_session;
    const QPointer<FeedUpdateDriver> self(this);
    // The delegate may keep this action beyond the session or the driver; the QPointer and the
    // session number make a late call do nothing.
    const bool postponed = m_delegate.shouldPostponeRelaunch(item, [self, session] {
        if (self)
            self->handOff(session);
    });
    if (!postponed)
        handOff(session);
}

void FeedUpdateDriver::handOff(quint64 session)
{
    // Once per session, and never for a session that has ended.
    if (session != m_session || m_phase != Phase::installing || m_handingOff)
        return;
    // The phase stays installing while the hand-off runs, so this flag is what turns a second call
    // away.
    m_handingOff = true;
    [[maybe_unused]] QCoro::Task<void> handing = runHandOff();
}

QCoro::Task<void> FeedUpdateDriver::runHandOff()
{
    const QPointer<FeedUpdateDriver> self(this);
    // Stays empty when `run` throws; it then equals no outcome, and the failure branch reports the
    // exception's text.
    std::optional<UpdateHandOff::Outcome> outcome;
    QString detail;
    try {
        outcome = co_await UpdateHandOff::run(m_setup.executable, m_setup.handOff, m_stop.get_token());
    } catch (const std::exception &error) {
        detail = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    m_handingOff = false;
    if (outcome == UpdateHandOff::Outcome::handedOver) {
        m_delegate.didFinishUpdateCycle(std::nullopt);
    } else {
        if (outcome == UpdateHandOff::Outcome::notPackaged)
            detail = u"no package owns the application"_s;
        else if (outcome == UpdateHandOff::Outcome::noUpdater)
            detail = u"no software updater is installed"_s;
        qCInfo(lcFeedDriver) << "the update could not be handed over:" << detail;
        m_delegate.didAbort(UpdateError { UpdateError::Domain::driver, UpdateError::installationFailed, detail });
    }
    endSession();
}

void FeedUpdateDriver::endSession()
{
    // The delegate is told while the phase and the offer still stand. The timer comes last because
    // `scheduleCheck` needs the idle phase; if an observer has begun a new check by then, it
    // leaves the timer stopped.
    m_delegate.willFinishUpdateSession();
    m_offered.reset();
    m_userInitiated = false;
    ++m_session;
    setPhase(Phase::idle);
    scheduleCheck();
}

void FeedUpdateDriver::scheduleCheck()
{
    if (!m_started || m_phase != Phase::idle || !automaticallyChecksForUpdates()) {
        m_setup.timer->stop();
        return;
    }
    // With no last check known, the first automatic check comes after a whole interval.
    std::chrono::milliseconds wait = checkInterval;
    if (const std::optional<QDateTime> last = lastUpdateCheckDate()) {
        // A last check in the future (the clock was set back) waits one whole interval.
        const qint64 since = last->msecsTo(m_setup.clock->now());
        // A check 5 hours ago leaves 19 hours to wait; one 30 hours ago would give minus 6, which
        // is raised to 0.
        if (since >= 0)
            wait = std::max(0ms, std::chrono::milliseconds(checkInterval) - std::chrono::milliseconds(since));
    }
    m_setup.timer->start(wait, [this] { checkInBackground(); });
}

} // namespace quenby
