/*
 * Answers GitHub requests from memory for tests. The constructor claims the whole agents address,
 * and route() sorts those requests by their path segments, while the account's status gets its own
 * route on first use. Setters leave counts, endings and queued answers that route() and status()
 * later use up, with m_lock guarding them on both sides. An operation copies the read count and
 * ending in force when it starts, so later setter calls leave it unchanged.
 */
#include "FakeGitHubArea.h"

#include <QJsonDocument>
#include <QMutexLocker>
#include <QStringList>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

namespace {

const QString kFakeGitHubAgentsPath = u"/v1/platform/agents/"_s;

FakeResponse fakeGitHubAnswer(const QJsonObject &operation)
{
    return FakeResponse::ok(QJsonDocument(QJsonObject { { u"operation"_s, operation } }).toJson());
}

} // namespace

FakeGitHubArea::FakeGitHubArea(FakePlatform &fake)
    : m_fake(fake)
    , m_ending { { u"state"_s, u"done"_s }, { u"result"_s, u"pushed"_s } }
{
    fake.onPrefix("*", kFakeGitHubAgentsPath, [this](const RecordedRequest &r) { return route(r); });
}

void FakeGitHubArea::setRunningReads(int reads)
{
    const QMutexLocker locker(&m_lock);
    m_runningReads = reads;
}

void FakeGitHubArea::setEnding(QJsonObject ending)
{
    const QMutexLocker locker(&m_lock);
    m_ending = std::move(ending);
}

void FakeGitHubArea::setConnectingReads(int reads, QString login)
{
    // Starts false; becomes true just for the call that has to register the status route, so
    // repeated calls don't register it again.
    bool route = false;
    {
        const QMutexLocker locker(&m_lock);
        m_connectingReads = reads;
        m_login = std::move(login);
        m_neverConnects = false;
        route = !std::exchange(m_statusRouted, true);
    }
    // Registered after the inner block has released m_lock, so m_fake is not called with this
    // area's lock held.
    if (route)
        m_fake.on("GET", u"/v1/platform/github"_s, [this](const RecordedRequest &) { return status(); });
}

void FakeGitHubArea::setNotConnected()
{
    // Must come first: it takes m_lock itself, which is not recursive, and it clears
    // m_neverConnects, which is set below.
    setConnectingReads(0, {});
    const QMutexLocker locker(&m_lock);
    m_neverConnects = true;
}

FakeResponse FakeGitHubArea::status()
{
    const QMutexLocker locker(&m_lock);
    QJsonObject github { { u"connected"_s, false } };
    // With 2 connecting reads, the first two requests answer false as the count goes 2, 1, 0; the
    // third answers connected. The "never" flag matters only once the count is 0.
    if (m_connectingReads > 0)
        --m_connectingReads;
    else if (!m_neverConnects)
        github = QJsonObject { { u"connected"_s, true }, { u"login"_s, m_login } };
    return FakeResponse::ok(QJsonDocument(QJsonObject { { u"github"_s, github } }).toJson());
}

void FakeGitHubArea::refuseStarts(QList<FakeResponse> answers)
{
    const QMutexLocker locker(&m_lock);
    m_refusedStarts.append(std::move(answers));
}

void FakeGitHubArea::failReads(QList<FakeResponse> answers)
{
    const QMutexLocker locker(&m_lock);
    m_failedReads.append(std::move(answers));
}

void FakeGitHubArea::forgetOperations()
{
    // m_next is left alone, so an id handed out before is not given to a later operation.
    const QMutexLocker locker(&m_lock);
    m_operations.clear();
}

void FakeGitHubArea::setRepositories(const QString &agent, const QJsonArray &repositories)
{
    answerRepositories(
        agent, FakeResponse::ok(QJsonDocument(QJsonObject { { u"repositories"_s, repositories } }).toJson()));
}

void FakeGitHubArea::answerRepositories(const QString &agent, FakeResponse answer)
{
    const QMutexLocker locker(&m_lock);
    m_repositories.insert(agent, std::move(answer));
}

QList<QJsonObject> FakeGitHubArea::starts() const
{
    const QMutexLocker locker(&m_lock);
    return m_starts;
}

FakeResponse FakeGitHubArea::route(const RecordedRequest &request)
{
    const QMutexLocker locker(&m_lock);
    // <agent>/repositories, <agent>/github/<word> or <agent>/github/operations/<op>
    const QStringList parts = request.path.mid(kFakeGitHubAgentsPath.size()).split(u'/');
    if (parts.size() < 2)
        return FakeResponse::notFound();
    const QString &agent = parts[0];
    if (request.method == "GET" && parts.size() == 2 && parts[1] == u"repositories"_s) {
        return m_repositories.value(
            agent, FakeResponse::ok(QJsonDocument(QJsonObject { { u"repositories"_s, QJsonArray() } }).toJson()));
    }
    if (parts.size() < 3 || parts[1] != u"github"_s)
        return FakeResponse::notFound();
    if (request.method == "POST" && parts.size() == 3
        && (parts[2] == u"import"_s || parts[2] == u"push"_s || parts[2] == u"pull"_s)) {
        // Recorded before the refusal check, so starts() also shows refused requests. A body that
        // is not a JSON object is recorded as an empty one.
        m_starts.append(QJsonDocument::fromJson(request.body).object());
        if (!m_refusedStarts.isEmpty())
            return m_refusedStarts.takeFirst();
        // The number is hexadecimal, padded to 12 digits: the tenth operation is
        // "op-00000000000a". Refused starts return earlier and use up no number.
        const QString id = u"op-"_s + QString::number(m_next++, 16).rightJustified(12, u'0');
        m_operations.insert(id, GitHubFakeOperation { agent, m_runningReads, m_ending });
        return fakeGitHubAnswer(QJsonObject { { u"id"_s, id }, { u"state"_s, u"running"_s } });
    }
    if (request.method == "GET" && parts.size() == 4 && parts[2] == u"operations"_s) {
        // Checked before the lookup, so a queued failure is spent even on an unknown id, and the
        // operation's remaining "running" reads stay as they were.
        if (!m_failedReads.isEmpty())
            return m_failedReads.takeFirst();
        const auto found = m_operations.find(parts[3]);
        if (found == m_operations.end() || found->agent != agent)
            return FakeResponse::error(404, u"github_operation_not_found"_s);
        if (found->runningReads > 0) {
            --found->runningReads;
            return fakeGitHubAnswer(QJsonObject { { u"id"_s, parts[3] }, { u"state"_s, u"running"_s } });
        }
        // Works on a copy, so the stored ending stays the same for later reads. The id from the
        // path replaces any "id" in that ending.
        QJsonObject ended = found->ending;
        ended.insert(u"id"_s, parts[3]);
        return fakeGitHubAnswer(ended);
    }
    return FakeResponse::notFound();
}

} // namespace quenby::test
