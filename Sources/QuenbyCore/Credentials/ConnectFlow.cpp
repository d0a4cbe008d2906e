#include "ConnectFlow.h"

#include "Cloud/CloudFailure.h"
#include "Credentials/ConnectFailure.h"
#include "Credentials/ConnectSave.h"
#include "Credentials/ConnectSession.h"
#include "Credentials/ConnectWords.h"

#include <QHashFunctions>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QList<ConnectStep> connectSteps(const QList<QString> &titles, int current)
{
    QList<ConnectStep> steps;
    for (int position = 0; position < titles.size(); ++position) {
        const ConnectStep::State state = position < current ? ConnectStep::State::done
            : position == current                           ? ConnectStep::State::now
                                                            : ConnectStep::State::later;
        steps.append(ConnectStep { titles.at(position), state });
    }
    return steps;
}

bool isConnectCloudPhase(ConnectFlow::Phase::Case phase)
{
    using Case = ConnectFlow::Phase::Case;
    return phase == Case::cloudStarting || phase == Case::cloudWaiting || phase == Case::cloudNeedsCode;
}

} // namespace

ConnectFlow::Phase::Phase(Case value)
    : m_case(value)
{ }

ConnectFlow::Phase ConnectFlow::Phase::browser(std::optional<QUrl> url, bool pasteCode)
{
    Phase phase(Case::browser);
    phase.m_url = std::move(url);
    phase.m_pasteCode = pasteCode;
    return phase;
}

ConnectFlow::Phase ConnectFlow::Phase::cloudWaiting(std::optional<QUrl> url, std::optional<QString> userCode)
{
    Phase phase(Case::cloudWaiting);
    phase.m_url = std::move(url);
    phase.m_userCode = std::move(userCode);
    return phase;
}

ConnectFlow::Phase ConnectFlow::Phase::cloudNeedsCode(std::optional<QUrl> url)
{
    Phase phase(Case::cloudNeedsCode);
    phase.m_url = std::move(url);
    return phase;
}

ConnectFlow::Phase ConnectFlow::Phase::key(ConnectKeyOption option)
{
    Phase phase(Case::key);
    phase.m_option = std::move(option);
    return phase;
}

ConnectFlow::Phase ConnectFlow::Phase::done(QString credentialName)
{
    Phase phase(Case::done);
    phase.m_text = std::move(credentialName);
    return phase;
}

ConnectFlow::Phase ConnectFlow::Phase::failed(QString sentence)
{
    Phase phase(Case::failed);
    phase.m_text = std::move(sentence);
    return phase;
}

ConnectFlow::ConnectFlow(ConnectRuntime runtime)
    : m_runtime(runtime)
    , m_phase(Phase::Case::looking)
{
    if (!m_runtime.signsIn()) {
        m_phase = firstKey();
        m_route = Route::key;
    }
}

ConnectFlow::Phase ConnectFlow::firstKey() const
{
    return Phase::key(m_runtime.keyOptions().constFirst());
}

ConnectFlow::Route ConnectFlow::primary() const
{
    if (!m_runtime.signsIn())
        return Route::key;
    if (m_cliFound == true)
        return Route::mac;
    return m_cloudOffered ? Route::cloud : Route::key;
}

bool ConnectFlow::savesLocally() const
{
    return m_local && m_route != Route::cloud;
}

QList<ConnectStep> ConnectFlow::progress() const
{
    using Case = Phase::Case;
    const Case phase = m_phase.value();
    if (m_route == Route::cloud) {
        int current = -1;
        switch (phase) {
        case Case::cloudStarting:
            current = 0;
            break;
        case Case::cloudWaiting:
        case Case::cloudNeedsCode:
            current = 1;
            break;
        case Case::saving:
            current = 2;
            break;
        case Case::done:
            current = 3;
            break;
        default:
            return {};
        }
        const QString middle = phase == Case::cloudNeedsCode ? ConnectWords::stepPasteCode.toString()
            : m_runtime == ConnectRuntime::codex             ? ConnectWords::stepEnterCode.toString()
                                                             : ConnectWords::stepApprove.toString();
        return connectSteps(
            { ConnectWords::stepCloudStart.toString(), middle, ConnectWords::stepSaveInVault.toString() }, current);
    }
    if (m_route == Route::mac) {
        int current = -1;
        switch (phase) {
        case Case::browser:
            current = 1;
            break;
        case Case::saving:
            current = 2;
            break;
        case Case::done:
            current = 3;
            break;
        default:
            return {};
        }
        return connectSteps({ ConnectWords::stepMacStarted(m_runtime), ConnectWords::stepApprove.toString(),
                                ConnectWords::stepSave.toString() },
            current);
    }
    return {};
}

std::optional<ConnectFlow::Route> ConnectFlow::fallback(const ConnectFailure &after) const
{
    return fallback(after.value() == ConnectFailure::exitedAtOnce);
}

std::optional<ConnectFlow::Route> ConnectFlow::fallback(bool exitedAtOnce) const
{
    if (exitedAtOnce && m_runtime.signsIn() && m_cloudOffered)
        return Route::cloud;
    return std::nullopt;
}

bool ConnectFlow::isAbsent(const std::exception &error)
{
    const auto *failure = dynamic_cast<const CloudFailure *>(&error);
    return failure && (failure->code() == u"not_deployed"_s || failure->code() == u"Not Found"_s);
}

bool ConnectFlow::isAbsent(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &thrown) {
        return isAbsent(thrown);
    } catch (...) {
        return false;
    }
}

void ConnectFlow::found(bool found)
{
    if (m_phase.value() == Phase::Case::looking)
        m_phase = Phase(Phase::Case::choose);
    if (!m_runtime.signsIn())
        m_phase = firstKey();
    m_cliFound = found && m_runtime.signsIn();
}

void ConnectFlow::chose(Route route)
{
    switch (route) {
    case Route::mac:
        m_phase = Phase::browser(std::nullopt, false);
        break;
    case Route::cloud:
        m_phase = m_cloudOffered ? Phase(Phase::Case::cloudStarting) : Phase(Phase::Case::choose);
        break;
    case Route::key:
        if (m_phase.value() != Phase::Case::key)
            m_phase = firstKey();
        break;
    }
    m_route = route;
}

void ConnectFlow::chose(const ConnectKeyOption &option)
{
    m_phase = Phase::key(option);
    m_route = Route::key;
}

void ConnectFlow::back()
{
    m_phase = m_runtime.signsIn() ? Phase(Phase::Case::choose) : firstKey();
    m_route = std::nullopt;
}

void ConnectFlow::cloudAbsent()
{
    m_cloudOffered = false;
    if (!isConnectCloudPhase(m_phase.value()))
        return;
    if (m_runtime.signsIn() && m_cliFound == true) {
        m_phase = Phase(Phase::Case::choose);
        m_route = std::nullopt;
    } else {
        m_phase = firstKey();
        m_route = Route::key;
    }
}

void ConnectFlow::browser(const std::optional<QUrl> &url, bool pasteCode)
{
    if (m_phase.value() != Phase::Case::browser)
        return;
    m_phase = Phase::browser(url ? url : m_phase.url(), pasteCode || m_phase.pasteCode());
}

void ConnectFlow::saving()
{
    m_phase = Phase(Phase::Case::saving);
}

void ConnectFlow::saved(const QString &credentialName)
{
    m_phase = Phase::done(credentialName);
}

void ConnectFlow::failed(const QString &sentence)
{
    m_phase = Phase::failed(sentence);
}

void ConnectFlow::apply(const ConnectSession &session)
{
    apply(session, ConnectSave::name(m_runtime));
}

void ConnectFlow::apply(const ConnectSession &session, const QString &unnamedCredential)
{
    using State = ConnectSession::State;
    switch (session.state.value()) {
    case State::starting:
        m_phase = Phase(Phase::Case::cloudStarting);
        break;
    case State::waiting:
        m_phase = Phase::cloudWaiting(session.url, session.userCode);
        break;
    case State::needsCode:
        m_phase = Phase::cloudNeedsCode(session.url);
        break;
    case State::done:
        m_phase = Phase::done(
            session.credential && session.credential->name ? *session.credential->name : unnamedCredential);
        break;
    case State::failed:
        m_phase = Phase::failed(ConnectWords::failure(session.error, m_runtime));
        break;
    case State::cancelled:
        m_phase = Phase::failed(ConnectWords::cancelled.toString());
        break;
    case State::unknown:
        break;
    }
}

size_t qHash(ConnectFlow::Route route, size_t seed)
{
    return ::qHash(static_cast<int>(route), seed);
}

} // namespace quenby
