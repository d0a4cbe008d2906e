/*
 * Serves runtimes, profiles, credentials, an export and agents' settings from memory. Profiles and
 * credentials each live in a map plus a list of ids in the order made, which must change together,
 * and both are saved through save() with its version check. Handlers take m_lock, return a forced
 * answer if there is one, and only then do their work; forced() and save() rely on the caller
 * holding that lock. Settings routes are added per agent by putAgentSettings(), and saving
 * settings also updates the agent's record in the agents area.
 */
#include "FakeLibraryArea.h"

#include "FakeAgentsArea.h"

#include <QJsonDocument>
#include <QMutexLocker>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kRuntimes = u"/v1/platform/runtimes"_s;
const QString kProfiles = u"/v1/platform/profiles"_s;
const QString kCredentials = u"/v1/platform/credentials"_s;
const QString kExport = u"/v1/platform/export"_s;

FakeResponse answer(const QJsonObject &object)
{
    return FakeResponse::json(200, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

FakeResponse badRequest()
{
    return FakeResponse::error(400, u"invalid_request"_s);
}

FakeResponse deleted()
{
    return answer(QJsonObject { { u"deleted"_s, true } });
}

// The body of a save: the document under `key` and the version the client last read.
struct SaveBody
{
    QJsonObject document;
    QJsonValue version;
};

// None means a malformed body, which the callers answer with 400. A missing version is malformed,
// while an explicit null is valid and asks to create.
std::optional<SaveBody> saveBody(const RecordedRequest &request, const QString &key)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    if (!body.value(key).isObject() || !body.contains(u"version"_s))
        return std::nullopt;
    const QJsonValue version = body.value(u"version"_s);
    if (!version.isNull() && !version.isDouble())
        return std::nullopt;
    return SaveBody { body.value(key).toObject(), version };
}

// Saves against the stored version: null creates, a number must be the current version.
FakeResponse save(QMap<QString, FakeLibraryArea::Versioned> &store, QList<QString> &order, const QString &id,
    const SaveBody &body, const QString &conflict)
{
    // Runs under the caller's m_lock, since `store` and `order` are the area's own members. The
    // document must carry the id from the address; one without an id reads as an empty string and
    // is refused unless the address's id is empty too.
    if (body.document.value(u"id"_s).toString() != id)
        return badRequest();
    const auto found = store.find(id);
    const bool exists = found != store.end();
    // The first test catches null for a document that exists and a number for one that doesn't.
    // With version 3 stored, a body with 3 passes and is saved as 4, while 2 is a conflict. A
    // fraction such as 2.5 becomes -1, so it conflicts with any stored version that isn't -1.
    if (body.version.isNull() == exists || (exists && body.version.toInteger(-1) != found->version))
        return FakeResponse::error(409, conflict);
    const qint64 version = exists ? found->version + 1 : 1;
    // Only a new id is appended, so a document saved again keeps its place in the lists.
    if (!exists)
        order.append(id);
    store.insert(id, FakeLibraryArea::Versioned { body.document, version });
    return answer(QJsonObject { { u"version"_s, version } });
}

} // namespace

FakeLibraryArea::FakeLibraryArea(FakePlatform &fake)
    : m_fake(fake)
{
    fake.on("GET", kRuntimes, [this](const RecordedRequest &) { return runtimes(); });
    fake.on("GET", kProfiles, [this](const RecordedRequest &) { return profileList(); });
    // The slash keeps the exact list address apart from the addresses of single profiles. "*" lets
    // profileRoute() pick by method and answer 405 itself.
    fake.onPrefix("*", kProfiles + u'/', [this](const RecordedRequest &r) { return profileRoute(r); });
    fake.on("GET", kExport, [this](const RecordedRequest &) { return exportLibrary(); });
    fake.on("GET", kCredentials, [this](const RecordedRequest &) { return credentialList(); });
    fake.onPrefix("*", kCredentials + u'/', [this](const RecordedRequest &r) { return credentialRoute(r); });
}

void FakeLibraryArea::setRuntimes(QJsonArray runtimes, QJsonValue newProfile)
{
    // An undefined `newProfile` leaves that member out of the runtimes answer; a null one is sent
    // as null.
    QMutexLocker guard(&m_lock);
    m_runtimes = std::move(runtimes);
    m_newProfile = std::move(newProfile);
}

void FakeLibraryArea::putProfile(QJsonObject document, qint64 version)
{
    // Read before the document is moved into the map below.
    const QString id = document.value(u"id"_s).toString();
    // Unlike a PUT, this makes no version check: the given version is stored as it is, even over a
    // newer one.
    QMutexLocker guard(&m_lock);
    if (!m_profiles.contains(id))
        m_profileOrder.append(id);
    m_profiles.insert(id, Versioned { std::move(document), version });
}

std::optional<FakeLibraryArea::Versioned> FakeLibraryArea::profile(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    const auto found = m_profiles.constFind(id);
    return found == m_profiles.constEnd() ? std::nullopt : std::optional<Versioned>(*found);
}

void FakeLibraryArea::setUnsupported(const QString &id, QJsonArray unsupported)
{
    // Kept apart from the profile itself, so the list may be set before the profile exists and
    // stays when the profile is deleted.
    QMutexLocker guard(&m_lock);
    m_unsupported.insert(id, std::move(unsupported));
}

void FakeLibraryArea::putCredential(QJsonObject document, qint64 version)
{
    const QString id = document.value(u"id"_s).toString();
    QMutexLocker guard(&m_lock);
    if (!m_credentials.contains(id))
        m_credentialOrder.append(id);
    m_credentials.insert(id, Versioned { std::move(document), version });
}

std::optional<FakeLibraryArea::Versioned> FakeLibraryArea::credential(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    const auto found = m_credentials.constFind(id);
    return found == m_credentials.constEnd() ? std::nullopt : std::optional<Versioned>(*found);
}

void FakeLibraryArea::listExtra(QJsonValue entry)
{
    // Such an entry shows up in the credential list only: reading it by id does not find it, and
    // the export leaves it out. It can be any JSON value, which allows malformed entries.
    QMutexLocker guard(&m_lock);
    m_extraListed.append(std::move(entry));
}

void FakeLibraryArea::forceCredential(const QString &id, std::optional<FakeResponse> answer)
{
    // Affects reads of this one id, whether or not the credential exists; saving and deleting it
    // work as before.
    QMutexLocker guard(&m_lock);
    if (answer)
        m_forcedCredentials.insert(id, std::move(*answer));
    else
        m_forcedCredentials.remove(id);
}

// The first call for an agent also registers its two settings routes; later calls just replace
// what those routes answer from.
void FakeLibraryArea::putAgentSettings(const QString &agent, AgentSettings settings)
{
    bool routed = false;
    {
        QMutexLocker guard(&m_lock);
        m_settings.insert(agent, std::move(settings));
        // Has to be asked before the insert below, which would make the answer true every time.
        routed = m_settingsRouted.contains(agent);
        m_settingsRouted.insert(agent);
    }
    if (routed)
        return;
    // Registering happens with m_lock released, so m_fake is not called while this area holds it.
    const QString path = u"/v1/platform/agents/"_s + agent + u"/settings"_s;
    m_fake.on("GET", path, [this, agent](const RecordedRequest &) { return readSettings(agent); });
    m_fake.on("PUT", path, [this, agent](const RecordedRequest &r) { return saveSettings(agent, r); });
}

std::optional<FakeLibraryArea::AgentSettings> FakeLibraryArea::agentSettings(const QString &agent) const
{
    QMutexLocker guard(&m_lock);
    const auto found = m_settings.constFind(agent);
    return found == m_settings.constEnd() ? std::nullopt : std::optional<AgentSettings>(*found);
}

void FakeLibraryArea::force(Route route, std::optional<FakeResponse> answer)
{
    // A forced answer is not used up by a request; it stays until it is replaced or removed with
    // none.
    QMutexLocker guard(&m_lock);
    if (answer)
        m_forced.insert(route, std::move(*answer));
    else
        m_forced.remove(route);
}

void FakeLibraryArea::refuse(Route route, int status, const QString &code)
{
    // Goes through force(), so it replaces any answer set earlier for the route and is lifted by
    // force() with none. The same holds for malform().
    force(route, FakeResponse::error(status, code));
}

void FakeLibraryArea::malform(Route route, QByteArray body)
{
    force(route, FakeResponse::ok(std::move(body)));
}

std::optional<FakeResponse> FakeLibraryArea::forced(Route route) const
{
    // Takes no lock, because the handlers call it while holding m_lock, and locking a QMutex twice
    // on one thread would deadlock. The answer is returned as a copy and remains in force.
    const auto found = m_forced.constFind(route);
    if (found == m_forced.constEnd())
        return std::nullopt;
    return *found;
}

FakeResponse FakeLibraryArea::runtimes() const
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::runtimes))
        return *forcedAnswer;
    QJsonObject body { { u"runtimes"_s, m_runtimes } };
    if (!m_newProfile.isUndefined())
        body.insert(u"newProfile"_s, m_newProfile);
    return answer(body);
}

FakeResponse FakeLibraryArea::profileList() const
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::profileList))
        return *forcedAnswer;
    QJsonArray list;
    for (const QString &id : m_profileOrder) {
        // In a const method QMap's operator[] returns a copy and inserts nothing; binding it to a
        // const reference keeps that copy alive for the loop body.
        const Versioned &stored = m_profiles[id];
        QJsonObject summary { { u"id"_s, id }, { u"version"_s, stored.version } };
        // Copied only when the document has them, so a profile without "extends" is listed without
        // that member rather than with null.
        for (const QString &key : { u"name"_s, u"extends"_s }) {
            if (stored.document.contains(key))
                summary.insert(key, stored.document.value(key));
        }
        list.append(summary);
    }
    return answer(QJsonObject { { u"profiles"_s, list } });
}

FakeResponse FakeLibraryArea::profileRoute(const RecordedRequest &request)
{
    QString rest = request.path.mid(kProfiles.size() + 1);
    // "/resolved" has 9 characters, so "p1/resolved" leaves "p1". This must come before the slash
    // check, which would answer 404. With another method the path does fall through to that check.
    if (rest.endsWith(u"/resolved"_s) && request.method == "GET")
        return resolved(rest.chopped(9));
    if (rest.contains(u'/'))
        return FakeResponse::notFound();
    if (request.method == "GET")
        return readProfile(rest);
    if (request.method == "PUT")
        return saveProfile(rest, request);
    if (request.method == "DELETE")
        return deleteProfile(rest);
    return FakeResponse::error(405, u"method_not_allowed"_s);
}

FakeResponse FakeLibraryArea::readProfile(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::profile))
        return *forcedAnswer;
    // Looked up after the forced answer, so a forced route replies the same for ids that don't
    // exist.
    const auto found = m_profiles.constFind(id);
    if (found == m_profiles.constEnd())
        return FakeResponse::notFound();
    return answer(QJsonObject { { u"profile"_s, found->document }, { u"version"_s, found->version } });
}

FakeResponse FakeLibraryArea::saveProfile(const QString &id, const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::saveProfile))
        return *forcedAnswer;
    // Parsed after the forced check: a forced save ignores the body and stores nothing.
    const std::optional<SaveBody> body = saveBody(request, u"profile"_s);
    if (!body)
        return badRequest();
    return save(m_profiles, m_profileOrder, id, *body, u"profile_conflict"_s);
}

FakeResponse FakeLibraryArea::deleteProfile(const QString &id)
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::deleteProfile))
        return *forcedAnswer;
    // An unknown id answers 404 here, and no version is asked for, so a delete cannot conflict.
    if (!m_profiles.remove(id))
        return FakeResponse::notFound();
    m_profileOrder.removeAll(id);
    return deleted();
}

FakeResponse FakeLibraryArea::resolved(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::resolved))
        return *forcedAnswer;
    // Nothing is worked out from "extends": the answer is the list given to setUnsupported(), or
    // an empty one when none was set, and 404 unless the profile itself is stored.
    if (!m_profiles.contains(id))
        return FakeResponse::notFound();
    return answer(QJsonObject { { u"unsupported"_s, m_unsupported.value(id) } });
}

FakeResponse FakeLibraryArea::exportLibrary() const
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::exportLibrary))
        return *forcedAnswer;
    // Documents go out whole and without their versions, in the order they were made.
    QJsonArray profiles;
    for (const QString &id : m_profileOrder)
        profiles.append(m_profiles[id].document);
    QJsonArray credentials;
    for (const QString &id : m_credentialOrder)
        credentials.append(m_credentials[id].document);
    return answer(QJsonObject { { u"profiles"_s, profiles }, { u"credentials"_s, credentials } });
}

FakeResponse FakeLibraryArea::credentialList() const
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::credentialList))
        return *forcedAnswer;
    QJsonArray list;
    for (const QString &id : m_credentialOrder) {
        // The reference to a member also keeps alive the whole copy that operator[] returns here.
        const QJsonObject &document = m_credentials[id].document;
        QJsonObject entry { { u"id"_s, id } };
        for (const QString &key : { u"kind"_s, u"provider"_s }) {
            if (document.contains(key))
                entry.insert(key, document.value(key));
        }
        list.append(entry);
    }
    // Added after the stored credentials, so those keep their positions in front.
    for (const QJsonValue &extra : m_extraListed)
        list.append(extra);
    return answer(QJsonObject { { u"credentials"_s, list } });
}

FakeResponse FakeLibraryArea::credentialRoute(const RecordedRequest &request)
{
    const QString id = request.path.mid(kCredentials.size() + 1);
    // Credentials have no addresses below the id, so a further slash is 404 before the method is
    // looked at.
    if (id.contains(u'/'))
        return FakeResponse::notFound();
    if (request.method == "GET")
        return readCredential(id);
    if (request.method == "PUT")
        return saveCredential(id, request);
    if (request.method == "DELETE")
        return deleteCredential(id);
    return FakeResponse::error(405, u"method_not_allowed"_s);
}

FakeResponse FakeLibraryArea::readCredential(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    // The answer set for this id goes before the one forced on the whole route, so one credential
    // can reply differently while all others share the route's answer.
    const auto own = m_forcedCredentials.constFind(id);
    if (own != m_forcedCredentials.constEnd())
        return *own;
    if (auto forcedAnswer = forced(Route::credential))
        return *forcedAnswer;
    const auto found = m_credentials.constFind(id);
    if (found == m_credentials.constEnd())
        return FakeResponse::notFound();
    return answer(QJsonObject { { u"credential"_s, found->document }, { u"version"_s, found->version } });
}

FakeResponse FakeLibraryArea::saveCredential(const QString &id, const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::saveCredential))
        return *forcedAnswer;
    const std::optional<SaveBody> body = saveBody(request, u"credential"_s);
    if (!body)
        return badRequest();
    // Same version rules as for profiles; only the member name and the conflict code differ.
    return save(m_credentials, m_credentialOrder, id, *body, u"credential_conflict"_s);
}

FakeResponse FakeLibraryArea::deleteCredential(const QString &id)
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::deleteCredential))
        return *forcedAnswer;
    if (!m_credentials.remove(id))
        return FakeResponse::notFound();
    m_credentialOrder.removeAll(id);
    return deleted();
}

FakeResponse FakeLibraryArea::readSettings(const QString &agent) const
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::agentSettings))
        return *forcedAnswer;
    // This route exists only once putAgentSettings() has stored settings for the agent, so the
    // lookup finds them.
    const AgentSettings &settings = m_settings[agent];
    // The extra members go in first, so "overrides" and "revision" win over extras of the same
    // name.
    QJsonObject body = settings.extra;
    body.insert(u"overrides"_s, settings.overrides);
    body.insert(u"revision"_s, settings.revision);
    return answer(body);
}

FakeResponse FakeLibraryArea::saveSettings(const QString &agent, const RecordedRequest &request)
{
    // Copied out of the locked block, because the settings may change as soon as m_lock is
    // released.
    qint64 revision = 0;
    bool restartToApply = false;
    {
        QMutexLocker guard(&m_lock);
        if (auto forcedAnswer = forced(Route::saveAgentSettings))
            return *forcedAnswer;
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        // There is no null for creating here, as there is in save(): a revision has to be a
        // number.
        if (!body.value(u"overrides"_s).isObject() || !body.value(u"revision"_s).isDouble())
            return badRequest();
        AgentSettings &settings = m_settings[agent];
        // With revision 4 stored, only a body with 4 is taken, and the reply then says 5.
        if (body.value(u"revision"_s).toInteger(-1) != settings.revision)
            return FakeResponse::error(409, u"agent_settings_conflict"_s);
        // The overrides are replaced as a whole, not merged, so a key left out of the body is
        // gone.
        settings.overrides = body.value(u"overrides"_s).toObject();
        settings.revision += 1;
        revision = settings.revision;
        restartToApply = settings.restartToApply;
    }

    QJsonObject reply { { u"revision"_s, revision }, { u"restartToApply"_s, restartToApply } };
    // The agents area keeps its own lock; it is asked only once this one is released.
    FakeAgentsArea &agents = m_fake.area<FakeAgentsArea>();
    // An agent unknown to the agents area still has its settings saved; the reply just lacks
    // "agent".
    if (std::optional<QJsonObject> record = agents.agent(agent)) {
        record->insert(u"hasOwnSettings"_s, true);
        record->insert(u"restartToApply"_s, restartToApply);
        // The changed record is stored before it is put in the reply, so later reads of the agent
        // agree with what the client was told.
        agents.putAgent(*record);
        reply.insert(u"agent"_s, *record);
    }
    return answer(reply);
}

} // namespace quenby::test
