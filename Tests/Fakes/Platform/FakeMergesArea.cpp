/*
 * Plays out forks and merges in memory: a fork adds an agent record, a merge turns the fork's plan
 * into a stored merge, and resolving rewrites that merge's conflicts one by one. Adding an agent,
 * by test or by fork, registers its routes through listen(); route() then sorts merge requests by
 * path and method. Handlers take m_lock, let a forced answer win, check the request and answer
 * with JSON built afresh from the stored state. The private helpers that touch the maps rely on
 * the handler's lock and take none themselves.
 */
#include "FakeMergesArea.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QMutexLocker>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

namespace {

const QString kMergeAgentsPath = u"/v1/platform/agents/"_s;
const QStringList kMergeTakes { u"ours"_s, u"theirs"_s, u"edited"_s, u"as-is"_s };

// Malformed JSON, an empty body and an array all become an empty object, so callers need only
// check the fields they want.
QJsonObject mergeBodyOf(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject();
}

// Size and object id come from the raw bytes and are given even when the text is withheld, so a
// client can still send a matching "seen" for such a file.
QJsonValue sideObject(const std::optional<FakeMergesArea::File> &file)
{
    if (!file)
        return QJsonValue();
    QJsonObject side { { u"bytes"_s, qint64(file->content.size()) },
        { u"oid"_s, FakeMergesArea::objectID(file->content) } };
    if (file->shown)
        side.insert(u"text"_s, QString::fromUtf8(file->content));
    return side;
}

QString currentID(const std::optional<FakeMergesArea::File> &file)
{
    return file ? FakeMergesArea::objectID(file->content) : u"none"_s;
}

} // namespace

FakeMergesArea::FakeMergesArea(FakePlatform &fake)
    : m_fake(fake)
{ }

// The hash covers a header, a zero byte and then the content: "hi" is hashed as "blob 2", the zero
// byte, "hi". The length counts bytes, not characters.
QString FakeMergesArea::objectID(const QByteArray &content)
{
    const QByteArray blob = "blob " + QByteArray::number(content.size()) + '\0' + content;
    return QString::fromLatin1(QCryptographicHash::hash(blob, QCryptographicHash::Sha1).toHex());
}

void FakeMergesArea::addAgent(const QString &agent, const QString &name)
{
    {
        QMutexLocker guard(&m_lock);
        // Returning here also keeps listen() from registering the same agent's routes a second
        // time.
        if (m_agents.contains(agent))
            return;
        m_agents.insert(agent, QJsonObject { { u"id"_s, agent }, { u"name"_s, name }, { u"state"_s, u"idle"_s } });
    }
    listen(agent);
}

void FakeMergesArea::setOnForked(Forked forked)
{
    QMutexLocker guard(&m_lock);
    m_forked = std::move(forked);
}

void FakeMergesArea::planMerge(const QString &fork, Plan plan)
{
    // Merging reads the plan without removing it, so merging the fork again makes another merge
    // with the same conflicts, all open again.
    QMutexLocker guard(&m_lock);
    m_plans.insert(fork, std::move(plan));
}

QString FakeMergesArea::addMoveMerge(const QString &agent, Plan plan)
{
    QMutexLocker guard(&m_lock);
    // A move merge has no fork behind it, so the agent stands both as owner and as "fromAgent".
    return addMerge(agent, u"move"_s, agent, std::move(plan));
}

void FakeMergesArea::addMoveMerge(const QString &agent, const QString &id, Plan plan)
{
    QMutexLocker guard(&m_lock);
    addMerge(agent, u"move"_s, agent, std::move(plan), id);
}

void FakeMergesArea::force(Route route, std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    if (answer)
        m_forced.insert(route, std::move(*answer));
    else
        m_forced.remove(route);
}

std::optional<QJsonObject> FakeMergesArea::merge(const QString &merge) const
{
    QMutexLocker guard(&m_lock);
    if (!m_merges.contains(merge))
        return std::nullopt;
    return mergeObject(merge);
}

QStringList FakeMergesArea::mergeIDs() const
{
    QMutexLocker guard(&m_lock);
    return m_order;
}

std::optional<QJsonObject> FakeMergesArea::agent(const QString &agent) const
{
    QMutexLocker guard(&m_lock);
    const auto found = m_agents.constFind(agent);
    return found == m_agents.cend() ? std::nullopt : std::optional(*found);
}

std::optional<QByteArray> FakeMergesArea::current(const QString &merge, const QString &path) const
{
    QMutexLocker guard(&m_lock);
    // An unknown merge yields a default one without conflicts. None can therefore mean an unknown
    // merge, an unknown path or a file that does not exist in the workspace.
    for (const OpenConflict &open : m_merges.value(merge).conflicts) {
        if (open.conflict.path == path)
            return open.conflict.current ? std::optional(open.conflict.current->content) : std::nullopt;
    }
    return std::nullopt;
}

void FakeMergesArea::listen(const QString &agent)
{
    const QString base = kMergeAgentsPath + agent;
    // "/merge" is a prefix of "/merges/..." too: one route serves merging and every merge read.
    m_fake.on("POST", base + u"/fork"_s, [this, agent](const RecordedRequest &r) { return fork(agent, r); });
    m_fake.onPrefix("*", base + u"/merge"_s, [this, agent](const RecordedRequest &r) { return route(agent, r); });
}

FakeResponse FakeMergesArea::route(const QString &agent, const RecordedRequest &request)
{
    const QString base = kMergeAgentsPath + agent;
    if (request.path == base + u"/merge"_s && request.method == "POST")
        return mergeFork(agent, request);
    const QString mergesBase = base + u"/merges/"_s;
    if (!request.path.startsWith(mergesBase))
        return FakeResponse::empty(404);
    // "<merge>" splits into one part and "<merge>/resolve" into two; a trailing slash adds an
    // empty part, which matches no case and ends in 404.
    const QStringList tail = request.path.mid(mergesBase.size()).split(u'/');
    if (tail.size() == 1 && request.method == "GET")
        return read(agent, tail.first());
    if (tail.size() == 2 && tail.last() == u"conflict"_s && request.method == "GET")
        return sides(agent, tail.first(), request);
    if (tail.size() == 2 && tail.last() == u"resolve"_s && request.method == "POST")
        return resolve(agent, tail.first(), request);
    return FakeResponse::empty(404);
}

FakeResponse FakeMergesArea::fork(const QString &agent, const RecordedRequest &request)
{
    QJsonObject record;
    Forked told;
    {
        QMutexLocker guard(&m_lock);
        // The callback is copied under the lock but called after its release. Called inside, it
        // would deadlock as soon as it used this area, for example through agent().
        told = m_forked;
        if (const std::optional<FakeResponse> instead = forced(Route::fork))
            return *instead;
        if (!m_agents.contains(agent))
            return FakeResponse::error(404, u"agent_not_found"_s);
        const QJsonObject body = mergeBodyOf(request.body);
        // Forks and merges draw on one counter. On a new area, a fork followed by its merge gives
        // "agt-f00000000001" and "mg-a00000000002".
        const QString id = u"agt-"_s + QString::number(0xf00000000000LL + ++m_serial, 16);
        const QString name = body.value(u"name"_s).toString();
        // A missing, empty or non-string name falls back to the parent's: "Docs" gives "Docs
        // fork".
        record = QJsonObject { { u"id"_s, id },
            { u"name"_s, name.isEmpty() ? m_agents.value(agent).value(u"name"_s).toString() + u" fork"_s : name },
            { u"state"_s, u"created"_s }, { u"forkOf"_s, agent } };
        if (body.value(u"board"_s).isString())
            record.insert(u"board"_s, body.value(u"board"_s));
        // This record is what agent() and later merges use, even if the callback makes the answer
        // show a different one.
        m_agents.insert(id, record);
    }
    // The fork is an agent of its own, which may in turn be forked or merged into.
    listen(record.value(u"id"_s).toString());
    return answer(QJsonObject { { u"agent"_s, told ? told(record) : record } });
}

FakeResponse FakeMergesArea::mergeFork(const QString &agent, const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    if (const std::optional<FakeResponse> instead = forced(Route::merge))
        return *instead;
    const QJsonValue from = mergeBodyOf(request.body).value(u"from"_s);
    if (!from.isString())
        return FakeResponse::error(400, u"invalid_request"_s);
    const QString fork = from.toString();
    if (!m_agents.contains(agent) || !m_agents.contains(fork))
        return FakeResponse::error(404, u"agent_not_found"_s);
    // Only the direct parent is accepted: a fork of a fork cannot be merged into the first agent.
    // Agents added by addAgent() carry no "forkOf" and are refused here as well.
    if (m_agents.value(fork).value(u"forkOf"_s).toString() != agent)
        return FakeResponse::error(409, u"not_a_fork"_s);
    const QString id = addMerge(agent, u"fork"_s, fork, m_plans.value(fork));
    return answer(QJsonObject { { u"merge"_s, mergeObject(id) } });
}

FakeResponse FakeMergesArea::read(const QString &agent, const QString &merge)
{
    QMutexLocker guard(&m_lock);
    if (const std::optional<FakeResponse> instead = forced(Route::read))
        return *instead;
    // A merge that exists but belongs to another agent gets the same 404 as an unknown one.
    if (!m_merges.contains(merge) || m_merges.value(merge).agent != agent)
        return FakeResponse::error(404, u"merge_not_found"_s);
    return answer(QJsonObject { { u"merge"_s, mergeObject(merge) } });
}

FakeResponse FakeMergesArea::sides(const QString &agent, const QString &merge, const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    if (const std::optional<FakeResponse> instead = forced(Route::conflict))
        return *instead;
    if (!request.query.startsWith("path="))
        return FakeResponse::error(400, u"invalid_request"_s);
    // Everything after the five characters of "path=" is the path, so "path=src%2Fa.txt" looks up
    // "src/a.txt". A plus sign stays a plus sign.
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(request.query.mid(5)));
    std::optional<FakeResponse> refusal;
    const OpenConflict *open = findConflict(agent, merge, path, refusal);
    if (!open)
        return *refusal;
    const Conflict &conflict = open->conflict;
    QJsonObject sidesObject;
    const std::pair<QString, const std::optional<File> *> named[] = {
        { u"base"_s, &conflict.base },
        { u"ours"_s, &conflict.ours },
        { u"theirs"_s, &conflict.theirs },
        { u"current"_s, &conflict.current },
    };
    for (const auto &[name, file] : named) {
        // A side without a file is left out of the object rather than sent as null.
        if (*file)
            sidesObject.insert(name, sideObject(*file));
    }
    return answer(QJsonObject { { u"conflict"_s,
        QJsonObject { { u"path"_s, conflict.path }, { u"kind"_s, conflict.kind }, { u"sides"_s, sidesObject } } } });
}

FakeResponse FakeMergesArea::resolve(const QString &agent, const QString &merge, const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    if (const std::optional<FakeResponse> instead = forced(Route::resolve))
        return *instead;
    const QJsonObject body = mergeBodyOf(request.body);
    const QString take = body.value(u"take"_s).toString();
    // Fields are checked before the lookup, so a malformed request gets 400 even when the merge is
    // unknown too.
    if (!body.value(u"path"_s).isString() || !body.value(u"seen"_s).isString() || !kMergeTakes.contains(take))
        return FakeResponse::error(400, u"invalid_request"_s);
    std::optional<FakeResponse> refusal;
    OpenConflict *open = findConflict(agent, merge, body.value(u"path"_s).toString(), refusal);
    if (!open)
        return *refusal;
    // If two pages read the same state and the first takes a side that changes the file, the
    // second still sends the old id and is refused. After "as-is" the id is unchanged, so the same
    // conflict can be settled again with another choice.
    if (body.value(u"seen"_s).toString() != currentID(open->conflict.current))
        return FakeResponse::error(409, u"conflict_changed"_s);

    Conflict &conflict = open->conflict;
    if (take == u"ours"_s) {
        // A side may hold no file. Taking it removes the file from the workspace, and the next
        // "seen" must be "none".
        conflict.current = conflict.ours;
    } else if (take == u"theirs"_s) {
        conflict.current = conflict.theirs;
    } else if (take == u"edited"_s) {
        // This refusal comes before anything is written, so the conflict keeps both its file and
        // its earlier resolution, if it had one.
        if (!body.value(u"content"_s).isString())
            return FakeResponse::error(400, u"invalid_request"_s);
        // Edited content counts as shown, so its text appears in later answers even if the file it
        // replaces was withheld.
        conflict.current = File { body.value(u"content"_s).toString().toUtf8(), true };
    }
    // For "as-is" this mark is the only change.
    open->resolved = take;

    // findConflict() has already found this id, so the index operator cannot add an empty merge.
    Merge &record = m_merges[merge];
    const bool settled = std::all_of(record.conflicts.cbegin(), record.conflicts.cend(),
        [](const OpenConflict &c) { return c.resolved.has_value(); });
    if (settled)
        record.state = u"resolved"_s;
    return answer(QJsonObject { { u"merge"_s, mergeObject(merge) } });
}

QString FakeMergesArea::addMerge(
    const QString &agent, const QString &kind, const QString &from, Plan plan, std::optional<QString> named)
{
    Merge merge;
    merge.agent = agent;
    merge.kind = kind;
    merge.fromAgent = from;
    merge.changed = plan.changed;
    merge.branches = plan.branches;
    merge.createdAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    // `plan` is this call's own copy, so moving its conflicts out leaves the plan stored in
    // m_plans whole for the next merge.
    for (Conflict &conflict : plan.conflicts)
        merge.conflicts.append(OpenConflict { std::move(conflict), std::nullopt });
    // With nothing to settle, no resolve would ever come to close the merge, so it starts out
    // resolved.
    if (merge.conflicts.isEmpty())
        merge.state = u"resolved"_s;
    // The fallback id is built even when `named` is set, so a named merge uses up a number too: if
    // it comes first, the next generated id ends in 2.
    const QString id = named.value_or(u"mg-"_s + QString::number(0xa00000000000LL + ++m_serial, 16));
    // Reusing an id replaces the merge but keeps its old place in the order.
    if (!m_merges.contains(id))
        m_order.append(id);
    m_merges.insert(id, std::move(merge));
    return id;
}

// An unknown id would give an object with empty fields instead of a failure, so callers make sure
// the merge exists first.
QJsonObject FakeMergesArea::mergeObject(const QString &id) const
{
    const Merge merge = m_merges.value(id);
    QJsonArray conflicts;
    for (const OpenConflict &open : merge.conflicts) {
        QJsonObject conflict { { u"path"_s, open.conflict.path }, { u"kind"_s, open.conflict.kind } };
        // The key is present only once the conflict is settled, and its value is the choice made.
        if (open.resolved)
            conflict.insert(u"resolved"_s, *open.resolved);
        conflicts.append(conflict);
    }
    return QJsonObject {
        { u"id"_s, id },
        { u"kind"_s, merge.kind },
        { u"state"_s, merge.state },
        { u"changed"_s, merge.changed },
        { u"conflicts"_s, conflicts },
        { u"branches"_s, merge.branches },
        { u"fromAgent"_s, merge.fromAgent },
        { u"createdAt"_s, merge.createdAt },
    };
}

// Handlers ask this before any check of their own, so a forced answer is given even for unknown
// agents or malformed bodies, and nothing is changed.
std::optional<FakeResponse> FakeMergesArea::forced(Route route) const
{
    const auto found = m_forced.constFind(route);
    return found == m_forced.cend() ? std::nullopt : std::optional(*found);
}

// Returns a pointer into m_merges, valid only while the lock is held and the merge is not
// replaced. When it returns null, `refusal` has been filled, which is why callers dereference it
// unchecked. If two conflicts share a path, the first is found.
FakeMergesArea::OpenConflict *FakeMergesArea::findConflict(
    const QString &agent, const QString &merge, const QString &path, std::optional<FakeResponse> &refusal)
{
    auto found = m_merges.find(merge);
    if (found == m_merges.end() || found->agent != agent) {
        refusal = FakeResponse::error(404, u"merge_not_found"_s);
        return nullptr;
    }
    for (OpenConflict &open : found->conflicts) {
        if (open.conflict.path == path)
            return &open;
    }
    refusal = FakeResponse::error(404, u"conflict_not_found"_s);
    return nullptr;
}

FakeResponse FakeMergesArea::answer(const QJsonObject &object)
{
    return FakeResponse::ok(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace quenby::test
