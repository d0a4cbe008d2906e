/*
 * Converts a pod session between JSON and typed fields, and answers a few questions about its
 * agent. decode starts from the private placeholder record and overwrites it key by key through
 * the helpers in the unnamed namespace: a reader that throws ends the whole read, while lenient
 * turns a failed part into an absent one. encode is the way back and writes one fixed shape, so a
 * record read from "name" goes out with "project". The agent stays raw text throughout and is
 * looked up only when asked for.
 */
#include "CloudSessionRecord.h"

#include "Runtimes/AgentAdapter.h"
#include "Support/JsonRead.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QJsonValue requiredValue(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        throw DecodingError(key, u"missing"_s);
    if (it->isNull())
        throw DecodingError(key, u"null where a value is required"_s);
    return *it;
}

// Folds a missing key and a null into one result, so {} and {"ports": null} both leave ports
// absent. The value's type is not judged here; that is left to the caller's reader.
std::optional<QJsonValue> optionalValue(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it->isNull())
        return std::nullopt;
    return *it;
}

// A value of a type with `decode(const QJsonValue &)`, its failure named by the key.
template<typename T> T requiredOf(const QJsonObject &object, const QString &key)
{
    // Fetched outside nested because requiredValue already puts the key in its errors; only a
    // failure inside T::decode still needs it.
    const QJsonValue value = requiredValue(object, key);
    return JsonRead::nested(key, [&] { return T::decode(value); });
}

// Optional here means that the key may be missing or null, not malformed: a present value that
// T::decode rejects still throws. Use lenient where a bad value should be dropped.
template<typename T> std::optional<T> optionalOf(const QJsonObject &object, const QString &key)
{
    const auto value = optionalValue(object, key);
    if (!value)
        return std::nullopt;
    return JsonRead::nested(key, [&] { return T::decode(*value); });
}

// A key whose value is absent when it is missing, null or does not read; it never fails
// the record, so one odd part does not hide the whole pod.
template<typename Read>
auto lenient(const QJsonObject &object, const QString &key, Read read) -> std::optional<decltype(read(QJsonValue()))>
{
    const auto value = optionalValue(object, key);
    if (!value)
        return std::nullopt;
    // Only DecodingError is swallowed; any other exception leaves the function. Afterwards a
    // malformed part looks the same as a missing one, so encode leaves its key out as well.
    try {
        return read(*value);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// Adapts a T that decodes from a QJsonObject to the one-argument QJsonValue reader that lenient
// and listOf need. No key is passed on, because each use here ends up inside lenient, which
// discards the error.
template<typename T> T recordOf(const QJsonValue &value)
{
    return T::decode(JsonRead::object(value, QString()));
}

// Every element must read; one bad element makes the whole list unreadable.
template<typename T> QList<T> listOf(const QJsonValue &value)
{
    // Checked first because toArray returns an empty array for any other type, which would turn a
    // wrong type into a valid empty list.
    if (!value.isArray())
        throw DecodingError(QString(), u"not an array"_s);
    return JsonRead::list(value.toArray(), QString(), [](const QJsonValue &element) { return recordOf<T>(element); });
}

QStringList textsOf(const QJsonValue &value)
{
    if (!value.isArray())
        throw DecodingError(QString(), u"not an array"_s);
    return JsonRead::list(
        value.toArray(), QString(), [](const QJsonValue &element) { return JsonRead::string(element, QString()); });
}

bool booleanOf(const QJsonValue &value)
{
    // toBool gives false for other types, so without this check the text "yes" would read as false
    // instead of absent.
    if (!value.isBool())
        throw DecodingError(QString(), u"not a boolean"_s);
    return value.toBool();
}

QString upperUuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// An empty list becomes [], which keeps a present but empty list apart from an absent one, whose
// key encode omits.
template<typename T> QJsonArray encodedList(const QList<T> &list)
{
    QJsonArray array;
    for (const T &element : list)
        array.append(element.encode());
    return array;
}

// Tests presence, not content: an optional holding an empty string is still written as "".
void insertText(QJsonObject &object, const QString &key, const std::optional<QString> &text)
{
    if (text)
        object.insert(key, *text);
}

} // namespace

CloudSessionRecord::CloudSessionRecord()
    : machine(CloudMachine::standard)
    , maxMachine(CloudMachine::standard)
    , phase(CloudPhase::unknown)
{ }

// Stores the agent as its raw id, the form decode keeps too, so agent() works alike on both kinds
// of record. Fields without a parameter, such as launch and repository, stay unset, so isShell()
// is false until launch is assigned. The parameters share the members' names and many are moved
// from, so code added to the body would see the emptied parameters, not the members.
CloudSessionRecord::CloudSessionRecord(QUuid id, QUuid device, const CLIProvider &agent, QString agentVersion,
    std::optional<QUuid> resumeID, QString project, std::optional<QString> localPath,
    std::optional<QString> driveRevision, std::optional<QString> profileRevision, CloudMachine machine,
    CloudMachine maxMachine, CloudPhase phase, qint64 generation, qint64 revision, std::optional<QString> error,
    std::optional<QString> returnDriveRevision, std::optional<QString> returnProfileRevision,
    std::optional<QList<CloudListeningPort>> ports, std::optional<QString> homePath, std::optional<bool> agentRunning,
    std::optional<QString> activatedAt, std::optional<QString> createdAt, std::optional<CloudLifecycle> lifecycle,
    std::optional<QString> idleSince, std::optional<QString> lifecycleAt, std::optional<QString> archivesAt,
    std::optional<QString> expiresAt, std::optional<QString> folder)
    : id(id)
    , device(device)
    , agentID(agent.rawValue())
    , agentVersion(std::move(agentVersion))
    , resumeID(resumeID)
    , project(std::move(project))
    , folder(std::move(folder))
    , homePath(std::move(homePath))
    , localPath(std::move(localPath))
    , driveRevision(std::move(driveRevision))
    , profileRevision(std::move(profileRevision))
    , lifecycle(lifecycle)
    , idleSince(std::move(idleSince))
    , machine(machine)
    , maxMachine(maxMachine)
    , phase(phase)
    , generation(generation)
    , revision(revision)
    , error(std::move(error))
    , returnDriveRevision(std::move(returnDriveRevision))
    , returnProfileRevision(std::move(returnProfileRevision))
    , ports(std::move(ports))
    , agentRunning(agentRunning)
    , activatedAt(std::move(activatedAt))
    , createdAt(std::move(createdAt))
    , lifecycleAt(std::move(lifecycleAt))
    , archivesAt(std::move(archivesAt))
    , expiresAt(std::move(expiresAt))
{ }

// Looks the id up on each call, so a record with an unknown agent still decodes, compares and
// encodes with its text intact; only this lookup comes back empty.
std::optional<CLIProvider> CloudSessionRecord::agent() const
{
    return CLIProvider::fromRawValue(agentID);
}

QString CloudSessionRecord::agentName() const
{
    const auto provider = agent();
    return provider ? provider->adapter().displayName : agentID;
}

bool CloudSessionRecord::isShell() const
{
    // An unset launch compares unequal to any text, so no separate presence check is needed.
    return launch == u"shell"_s;
}

CloudSessionRecord CloudSessionRecord::decode(const QJsonObject &object)
{
    // The order of the reads is the order of the errors: if both "id" and "phase" are bad, the
    // exception is about "id". A new field needs a line here and one in encode, while the
    // defaulted operator== picks it up by itself.
    CloudSessionRecord record;
    record.id = JsonRead::requiredUuid(object, u"id"_s);
    record.device = JsonRead::requiredUuid(object, u"device"_s);
    record.agentID = JsonRead::requiredString(object, u"agent"_s);
    record.agentVersion = JsonRead::optionalString(object, u"agentVersion"_s).value_or(QString());
    record.resumeID = JsonRead::optionalUuid(object, u"resumeID"_s);
    // "name" wins over "project"; with a name, "project" is not even looked at.
    const auto name = JsonRead::optionalString(object, u"name"_s);
    // Which key supplied the text is not remembered; encode writes it as "project", and reading
    // that output back gives the same value.
    record.project = name ? *name : JsonRead::requiredString(object, u"project"_s);
    record.folder = JsonRead::optionalString(object, u"folder"_s);
    record.homePath = JsonRead::optionalString(object, u"homePath"_s);
    record.localPath = JsonRead::optionalString(object, u"localPath"_s);
    record.driveRevision = JsonRead::optionalString(object, u"driveRevision"_s);
    record.profileRevision = JsonRead::optionalString(object, u"profileRevision"_s);
    // Lenient, unlike lifecycle on the next line: a malformed repository is dropped, a malformed
    // lifecycle fails the record.
    record.repository = lenient(object, u"repository"_s, recordOf<CloudRepository>);
    record.lifecycle = optionalOf<CloudLifecycle>(object, u"lifecycle"_s);
    record.idleSince = JsonRead::optionalString(object, u"idleSince"_s);
    record.machine = requiredOf<CloudMachine>(object, u"machine"_s);
    // Has to come after machine, its fallback; read earlier, it would copy the constructor's
    // placeholder.
    record.maxMachine = optionalOf<CloudMachine>(object, u"maxMachine"_s).value_or(record.machine);
    record.phase = requiredOf<CloudPhase>(object, u"phase"_s);
    record.generation = JsonRead::optionalInteger(object, u"generation"_s).value_or(0);
    record.revision = JsonRead::requiredInteger(object, u"revision"_s);
    record.error = JsonRead::optionalString(object, u"error"_s);
    record.returnDriveRevision = JsonRead::optionalString(object, u"returnDriveRevision"_s);
    record.returnProfileRevision = JsonRead::optionalString(object, u"returnProfileRevision"_s);
    record.ports = lenient(object, u"ports"_s, listOf<CloudListeningPort>);
    record.agentRunning = JsonRead::optionalBool(object, u"agentRunning"_s);
    record.launch = JsonRead::optionalString(object, u"launch"_s);
    record.activatedAt = JsonRead::optionalString(object, u"activatedAt"_s);
    record.createdAt = JsonRead::optionalString(object, u"createdAt"_s);
    record.lifecycleAt = JsonRead::optionalString(object, u"lifecycleAt"_s);
    record.archivesAt = JsonRead::optionalString(object, u"archivesAt"_s);
    record.expiresAt = JsonRead::optionalString(object, u"expiresAt"_s);
    record.progress = lenient(object, u"progress"_s, recordOf<CloudProgress>);
    record.unsaved = lenient(object, u"unsaved"_s, recordOf<CloudUnsavedWork>);
    record.suspendReason = JsonRead::optionalString(object, u"suspendReason"_s);
    record.definition = JsonRead::optionalString(object, u"definition"_s);
    record.buildHash = JsonRead::optionalString(object, u"buildHash"_s);
    record.build = lenient(object, u"build"_s, recordOf<CloudBuildStatus>);
    record.keyWarnings = lenient(object, u"keyWarnings"_s, textsOf);
    record.logins = lenient(object, u"logins"_s, listOf<CloudLoginOffer>);
    record.loginRequests = lenient(object, u"loginRequests"_s, listOf<CloudLoginRequest>);
    record.loginResult = lenient(object, u"loginResult"_s, recordOf<CloudLoginResult>);
    record.sharedLogins = lenient(object, u"sharedLogins"_s, textsOf);
    record.launchedAt = JsonRead::optionalString(object, u"launchedAt"_s);
    record.updatedAt = JsonRead::optionalString(object, u"updatedAt"_s);
    record.behind = lenient(object, u"behind"_s, booleanOf);
    // The lambda supplies the second argument of JsonRead::uuid, as lenient calls its reader with
    // the value alone. A workspace id that does not read is dropped, while a bad "id" or "device"
    // fails the record.
    record.workspace
        = lenient(object, u"workspace"_s, [](const QJsonValue &value) { return JsonRead::uuid(value, QString()); });
    return record;
}

QJsonObject CloudSessionRecord::encode() const
{
    // Written unconditionally, including the values decode may have filled in: a record received
    // without "maxMachine" and "generation" goes out with a "maxMachine" equal to its "machine"
    // and a generation of 0.
    QJsonObject object {
        { u"id"_s, upperUuid(id) },
        { u"device"_s, upperUuid(device) },
        { u"agent"_s, agentID },
        { u"agentVersion"_s, agentVersion },
        { u"project"_s, project },
        { u"machine"_s, machine.encode() },
        { u"maxMachine"_s, maxMachine.encode() },
        { u"phase"_s, phase.encode() },
        { u"generation"_s, generation },
        { u"revision"_s, revision },
    };
    if (resumeID)
        object.insert(u"resumeID"_s, upperUuid(*resumeID));
    insertText(object, u"folder"_s, folder);
    insertText(object, u"homePath"_s, homePath);
    insertText(object, u"localPath"_s, localPath);
    insertText(object, u"driveRevision"_s, driveRevision);
    insertText(object, u"profileRevision"_s, profileRevision);
    if (repository)
        object.insert(u"repository"_s, repository->encode());
    if (lifecycle)
        object.insert(u"lifecycle"_s, lifecycle->encode());
    insertText(object, u"idleSince"_s, idleSince);
    insertText(object, u"error"_s, error);
    insertText(object, u"returnDriveRevision"_s, returnDriveRevision);
    insertText(object, u"returnProfileRevision"_s, returnProfileRevision);
    if (ports)
        object.insert(u"ports"_s, encodedList(*ports));
    // Tests presence, not truth: a known false is written as false. The same goes for behind
    // further down.
    if (agentRunning)
        object.insert(u"agentRunning"_s, *agentRunning);
    insertText(object, u"launch"_s, launch);
    insertText(object, u"activatedAt"_s, activatedAt);
    insertText(object, u"createdAt"_s, createdAt);
    insertText(object, u"lifecycleAt"_s, lifecycleAt);
    insertText(object, u"archivesAt"_s, archivesAt);
    insertText(object, u"expiresAt"_s, expiresAt);
    if (progress)
        object.insert(u"progress"_s, progress->encode());
    if (unsaved)
        object.insert(u"unsaved"_s, unsaved->encode());
    insertText(object, u"suspendReason"_s, suspendReason);
    insertText(object, u"definition"_s, definition);
    insertText(object, u"buildHash"_s, buildHash);
    if (build)
        object.insert(u"build"_s, build->encode());
    if (keyWarnings)
        object.insert(u"keyWarnings"_s, QJsonArray::fromStringList(*keyWarnings));
    if (logins)
        object.insert(u"logins"_s, encodedList(*logins));
    if (loginRequests)
        object.insert(u"loginRequests"_s, encodedList(*loginRequests));
    if (loginResult)
        object.insert(u"loginResult"_s, loginResult->encode());
    if (sharedLogins)
        object.insert(u"sharedLogins"_s, QJsonArray::fromStringList(*sharedLogins));
    if (behind)
        object.insert(u"behind"_s, *behind);
    if (workspace)
        object.insert(u"workspace"_s, upperUuid(*workspace));
    insertText(object, u"launchedAt"_s, launchedAt);
    insertText(object, u"updatedAt"_s, updatedAt);
    return object;
}

} // namespace quenby
