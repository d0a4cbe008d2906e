/*
 * Answers HTTP requests for agents' files from workspaces held in memory. The put and set methods
 * fill the state, and serve registers an agent's route. Every request then enters route, which
 * records it, lets a set fault take over, and otherwise picks a handler by the end of the path.
 * route holds m_lock until the handler returns, so the handlers and faulty read the shared state
 * without locking. Folders are not stored: they exist only as leading parts of file paths.
 */
#include "FakeFilesArea.h"

#include "Fakes/Archives/ArchiveBytes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// serve builds its route from this and route cuts the same length off again, so the two must keep
// sharing it.
const QString kFakeFilesAgents = u"/v1/platform/agents/"_s;

QJsonObject fakeFilesLive()
{
    return QJsonObject { { u"kind"_s, u"live"_s } };
}

FakeResponse fakeFilesAnswer(const QJsonObject &object)
{
    return FakeResponse::ok(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The same format that rangeStart reads after "time:", so a savedAt from an answer can be sent
// back as the start of a range.
QString fakeFilesIso(const QDateTime &date)
{
    return date.toUTC().toString(Qt::ISODateWithMs);
}

// The raw query as name to decoded value; the last of a repeated name wins.
QMap<QString, QString> fakeFilesQuery(const QByteArray &raw)
{
    QMap<QString, QString> members;
    if (raw.isEmpty())
        return members;
    // Split before decoding, so an encoded separator stays in its value: "path=a%26b" gives "a&b".
    // A plus sign is left as it is.
    for (const QByteArray &pair : raw.split('&')) {
        // Only the first equals sign splits, so "q=a=b" gives "a=b". A name without one is present
        // with an empty value, which matters to callers that test contains.
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = equals < 0 ? pair : pair.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        members.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
            QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return members;
}

// A non-negative whole number, or none.
std::optional<int> fakeFilesNumber(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    // Empty text, "-1", "abc" and numbers too large for int all give none. Zero passes, so a
    // caller that can't use it must check.
    return ok && number >= 0 ? std::optional(number) : std::nullopt;
}

FakeResponse fakeFilesRefusal(int status, const QString &code)
{
    return FakeResponse::error(status, code);
}

} // namespace

FakeFilesArea::Fault FakeFilesArea::Fault::refuse(int status, QByteArray body, QByteArray contentType)
{
    return Fault { Kind::Refuse, status, std::move(body), std::move(contentType), 0 };
}

FakeFilesArea::Fault FakeFilesArea::Fault::redirect(QByteArray body, QByteArray contentType)
{
    return Fault { Kind::Redirect, 302, std::move(body), std::move(contentType), 0 };
}

// The size is that of the whole body in bytes; faulty pads the JSON up to it.
FakeFilesArea::Fault FakeFilesArea::Fault::oversized(qint64 size)
{
    return Fault { Kind::Oversized, 200, {}, {}, size };
}

FakeFilesArea::Fault FakeFilesArea::Fault::notJSON()
{
    return Fault { Kind::NotJSON, 200, {}, {}, 0 };
}

FakeFilesArea::Fault FakeFilesArea::Fault::truncated()
{
    return Fault { Kind::Truncated, 200, {}, {}, 0 };
}

FakeFilesArea::Fault FakeFilesArea::Fault::compressed()
{
    return Fault { Kind::Compressed, 200, {}, {}, 0 };
}

FakeFilesArea::FakeFilesArea(FakePlatform &fake)
    : m_fake(fake)
{ }

void FakeFilesArea::serve(const QString &agent)
{
    {
        const QMutexLocker locker(&m_lock);
        // Creates the workspace if there is none, so an agent without files shows an empty root.
        m_workspaces[agent];
        // A second call for the same agent must not register the route twice.
        if (m_served.contains(agent))
            return;
        m_served.insert(agent);
    }
    // Registered after m_lock is released, so the lock is not held during the call into the fake.
    // The prefix also brings in the paths below it, such as "/files/search".
    m_fake.onPrefix(
        "GET", kFakeFilesAgents + agent + u"/files"_s, [this, agent](const RecordedRequest &r) { return route(agent, r); });
}

bool FakeFilesArea::serves(const QString &agent) const
{
    const QMutexLocker locker(&m_lock);
    return m_served.contains(agent);
}

QMap<QString, QByteArray> FakeFilesArea::files(const QString &agent) const
{
    const QMutexLocker locker(&m_lock);
    QMap<QString, QByteArray> bytes;
    // An unknown agent gives an empty workspace here, and asking does not create one.
    const Workspace workspace = m_workspaces.value(agent);
    for (auto it = workspace.files.cbegin(); it != workspace.files.cend(); ++it)
        bytes.insert(it.key(), it->bytes);
    return bytes;
}

void FakeFilesArea::putFile(
    const QString &agent, const QString &path, QByteArray bytes, QString contentType, std::optional<QSize> pixels)
{
    const QMutexLocker locker(&m_lock);
    // Putting a path again replaces its bytes, content type and pixels.
    m_workspaces[agent].files.insert(path, FakeFile { std::move(bytes), std::move(contentType), pixels });
}

void FakeFilesArea::putVersion(const QString &agent, const QString &id, const QString &reason, const QDateTime &savedAt)
{
    const QMutexLocker locker(&m_lock);
    // The order of the calls matters: versions() lists the last one put first, whatever its
    // savedAt says.
    m_workspaces[agent].versions.append(FakeVersion { id, reason, savedAt });
}

void FakeFilesArea::putChange(const QString &agent, Change change)
{
    const QMutexLocker locker(&m_lock);
    // Put changes from oldest to newest, because diff takes the last one put that fits the range.
    m_workspaces[agent].changes.append(std::move(change));
}

void FakeFilesArea::setLastMessage(const QString &agent, const QDateTime &at)
{
    const QMutexLocker locker(&m_lock);
    // An invalid date stands for no known message; a "last-message" range then takes in every
    // change.
    m_workspaces[agent].lastMessage = at;
}

void FakeFilesArea::setDownloadSource(std::optional<QByteArray> source)
{
    const QMutexLocker locker(&m_lock);
    m_downloadSource = std::move(source);
}

void FakeFilesArea::setChangedLimit(std::optional<int> limit)
{
    const QMutexLocker locked(&m_lock);
    // None lifts the cap; 0 lists no changes but still counts them.
    m_changedLimit = limit;
}

void FakeFilesArea::setSearchPartial(bool partial)
{
    const QMutexLocker locked(&m_lock);
    m_searchPartial = partial;
}

void FakeFilesArea::setPageSize(int size)
{
    const QMutexLocker locker(&m_lock);
    // Serves as browse's default limit and as search's fixed page size. At 0, browse refuses
    // requests that bring no limit of their own.
    m_pageSize = size;
}

void FakeFilesArea::setFault(std::optional<Fault> fault)
{
    const QMutexLocker locker(&m_lock);
    m_fault = std::move(fault);
}

QList<RecordedRequest> FakeFilesArea::requests() const
{
    const QMutexLocker locker(&m_lock);
    return m_requests;
}

FakeResponse FakeFilesArea::route(const QString &agent, const RecordedRequest &request)
{
    const QMutexLocker locker(&m_lock);
    // Recorded ahead of the fault check, so requests that met a fault are listed too.
    m_requests.append(request);
    if (m_fault)
        return faulty(*m_fault, request);
    const Workspace &workspace = m_workspaces[agent];
    // The 6 is the length of "/files". For agent "a1", 20 + 2 + 6 characters are cut from
    // "/v1/platform/agents/a1/files/search", which leaves "/search".
    const QString suffix = request.path.mid(kFakeFilesAgents.size() + agent.size() + 6);
    const QMap<QString, QString> query = fakeFilesQuery(request.query);
    // Nothing after "/files" means the folder listing itself.
    if (suffix.isEmpty())
        return browse(workspace, query);
    if (suffix == u"/search"_s)
        return search(workspace, query);
    if (suffix == u"/preview"_s)
        return preview(workspace, query);
    if (suffix == u"/versions"_s)
        return versions(workspace);
    if (suffix == u"/changed"_s)
        return changed(workspace, query);
    if (suffix == u"/diff"_s)
        return diff(workspace, query);
    if (suffix == u"/download"_s)
        return download(workspace, query);
    if (suffix == u"/zip"_s)
        return zip(workspace, query);
    return FakeResponse::notFound();
}

FakeResponse FakeFilesArea::faulty(const Fault &fault, const RecordedRequest &request)
{
    switch (fault.kind) {
    case Fault::Kind::Refuse: {
        FakeResponse response = FakeResponse::empty(fault.status);
        response.body = fault.body;
        // Left out when empty, so a test can also send a refusal that names no content type.
        if (!fault.contentType.isEmpty())
            response.withHeader("Content-Type", fault.contentType);
        return response;
    }
    case Fault::Kind::Redirect:
        // Somewhere the fake does not serve: a client that followed would see a 404.
        return FakeResponse::redirect(302, m_fake.origin().toEncoded() + "/moved" + request.path.toUtf8(), fault.body,
            fault.contentType);
    case Fault::Kind::Oversized: {
        // Valid JSON, so only the size can be what refuses it.
        const QByteArray frame = R"({"pad":""})";
        QByteArray body = frame;
        // Position 8 lies between the two quotes of the empty value. The frame is 10 bytes, so a
        // size of 1000 adds 990 letters and the body is exactly 1000. A size below 10 leaves the
        // bare frame.
        body.insert(8, QByteArray(std::max<qint64>(0, fault.size - frame.size()), 'x'));
        return FakeResponse::ok(std::move(body));
    }
    case Fault::Kind::NotJSON:
        return FakeResponse::html(200, "<html><body>Files</body></html>");
    case Fault::Kind::Truncated: {
        FakeResponse response = FakeResponse::ok(R"({"entries":[{"name":"a","kind":"file"})");
        // Announces 64 bytes more than the body has, so the client is left waiting for a rest that
        // doesn't come.
        response.declaredLength = response.body.size() + 64;
        // The fake writes the answer once this handler returns; closing right after leaves the
        // announced rest unsent. Every open connection goes, which a test of this fault allows.
        QTimer::singleShot(0, &m_fake, [fake = &m_fake] {
            // Runs from the event loop with the fake as context, so it is dropped if the fake is
            // destroyed first.
            for (QTcpSocket *socket : fake->findChildren<QTcpSocket *>()) {
                // disconnectFromHost lets data already written go out before it closes, so the
                // client still gets the partial body.
                if (socket->state() == QAbstractSocket::ConnectedState)
                    socket->disconnectFromHost();
            }
        });
        return response;
    }
    case Fault::Kind::Compressed: {
        // qCompress leads with four bytes of length; the rest is the zlib stream "deflate" names.
        FakeResponse response = FakeResponse::ok(qCompress(QByteArray(R"({"versions":[]})")).mid(4));
        response.withHeader("Content-Encoding", "deflate");
        return response;
    }
    }
    return FakeResponse::empty(500);
}

FakeResponse FakeFilesArea::browse(const Workspace &workspace, const QMap<QString, QString> &query) const
{
    // A missing path is refused, while an empty one is valid and names the root.
    if (!query.contains(u"path"_s))
        return fakeFilesRefusal(400, u"files_path_invalid"_s);
    const QString folder = query.value(u"path"_s);
    if (workspace.files.contains(folder))
        return fakeFilesRefusal(400, u"files_not_a_folder"_s);
    // The slash keeps "docs" from also matching "docs2/a.txt". The root has an empty prefix, which
    // every key starts with.
    const QString prefix = folder.isEmpty() ? QString() : folder + u'/';
    QMap<QString, QJsonObject> entries;
    for (auto it = workspace.files.cbegin(); it != workspace.files.cend(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        const QString rest = it.key().mid(prefix.size());
        const qsizetype slash = rest.indexOf(u'/');
        // A slash in the rest means the file lies deeper, so only its first folder is listed. At
        // the root, "docs/a.txt" and "docs/b/c.txt" both insert "docs", and the map keeps one
        // entry. The map also sorts by name, which keeps the order steady from page to page.
        if (slash >= 0)
            entries.insert(rest.left(slash), QJsonObject { { u"name"_s, rest.left(slash) }, { u"kind"_s, u"folder"_s } });
        else
            entries.insert(rest,
                QJsonObject { { u"name"_s, rest }, { u"kind"_s, u"file"_s }, { u"size"_s, it->bytes.size() } });
    }
    // A folder exists only through its files, so one without entries is unknown. The root may be
    // empty.
    if (!folder.isEmpty() && entries.isEmpty())
        return fakeFilesRefusal(404, u"file_not_found"_s);

    // A cursor is just the offset that an earlier answer gave as "next", written as a decimal
    // number.
    const std::optional<int> offset
        = query.contains(u"cursor"_s) ? fakeFilesNumber(query.value(u"cursor"_s)) : std::optional(0);
    const std::optional<int> limit
        = query.contains(u"limit"_s) ? fakeFilesNumber(query.value(u"limit"_s)) : std::optional(m_pageSize);
    // A limit of 0 is refused, since its "next" would point at the same page again.
    if (!offset || !limit || *limit == 0)
        return fakeFilesRefusal(400, u"invalid_request"_s);
    const QList<QJsonObject> all = entries.values();
    QJsonArray page;
    // Added as qsizetype, because offset and limit come from the client and may each be as large
    // as an int can hold. An offset past the end gives an empty page with the true total.
    for (qsizetype i = *offset; i < all.size() && i < qsizetype(*offset) + *limit; ++i)
        page.append(all[i]);
    QJsonObject answer { { u"source"_s, fakeFilesLive() }, { u"path"_s, folder }, { u"total"_s, all.size() },
        { u"entries"_s, page } };
    // Present only while entries remain: with 5 entries and a limit of 2, "next" is 2, then 4, and
    // the third page has none.
    if (qsizetype(*offset) + *limit < all.size())
        answer.insert(u"next"_s, QString::number(*offset + *limit));
    return fakeFilesAnswer(answer);
}

FakeResponse FakeFilesArea::search(const Workspace &workspace, const QMap<QString, QString> &query) const
{
    const QString words = query.value(u"q"_s);
    if (words.isEmpty())
        return fakeFilesRefusal(400, u"invalid_request"_s);
    QList<QJsonObject> all;
    for (auto it = workspace.files.cbegin(); it != workspace.files.cend(); ++it) {
        // Only the last part of the path is compared: for "src/main.cpp", "MAIN" matches and "src"
        // does not. Folders are never matches.
        if (it.key().section(u'/', -1).contains(words, Qt::CaseInsensitive))
            all.append(QJsonObject { { u"path"_s, it.key() }, { u"kind"_s, u"file"_s }, { u"size"_s, it->bytes.size() } });
    }
    // Unlike browse, a limit in the query is not read here; the page size is m_pageSize.
    const std::optional<int> offset
        = query.contains(u"cursor"_s) ? fakeFilesNumber(query.value(u"cursor"_s)) : std::optional(0);
    if (!offset)
        return fakeFilesRefusal(400, u"invalid_request"_s);
    QJsonArray page;
    for (qsizetype i = *offset; i < all.size() && i < qsizetype(*offset) + m_pageSize; ++i)
        page.append(all[i]);
    // The total counts every match, not just this page. The partial flag is passed on as set and
    // does not change the matches.
    QJsonObject answer { { u"source"_s, fakeFilesLive() }, { u"query"_s, words }, { u"total"_s, all.size() },
        { u"partial"_s, m_searchPartial }, { u"matches"_s, page } };
    if (qsizetype(*offset) + m_pageSize < all.size())
        answer.insert(u"next"_s, QString::number(*offset + m_pageSize));
    return fakeFilesAnswer(answer);
}

FakeResponse FakeFilesArea::preview(const Workspace &workspace, const QMap<QString, QString> &query) const
{
    const QString path = query.value(u"path"_s);
    const auto found = workspace.files.constFind(path);
    if (found == workspace.files.cend()) {
        // No file has this exact path, but one below it makes it a folder, which gets 400 instead
        // of 404.
        const bool folder = std::any_of(workspace.files.keyBegin(), workspace.files.keyEnd(),
            [&path](const QString &key) { return key.startsWith(path + u'/'); });
        return folder ? fakeFilesRefusal(400, u"files_not_a_file"_s) : fakeFilesRefusal(404, u"file_not_found"_s);
    }
    QJsonObject content { { u"contentType"_s, found->contentType } };
    // Media types are caseless; a platform that writes one in capitals still sends text.
    if (found->contentType.startsWith(u"text/"_s, Qt::CaseInsensitive)) {
        content.insert(u"kind"_s, u"text"_s);
        content.insert(u"text"_s, QString::fromUtf8(found->bytes));
    } else if (found->contentType.startsWith(u"image/"_s)) {
        content.insert(u"kind"_s, u"image"_s);
        // Without known pixels, both width and height are left out.
        if (found->pixels) {
            content.insert(u"width"_s, found->pixels->width());
            content.insert(u"height"_s, found->pixels->height());
        }
        // JSON can't carry raw bytes, so they go out as base64 text.
        content.insert(u"data"_s, QString::fromLatin1(found->bytes.toBase64()));
    } else {
        // Other types send no content; the answer still gives their size and content type.
        content.insert(u"kind"_s, u"none"_s);
        content.insert(u"why"_s, u"binary"_s);
    }
    return fakeFilesAnswer(QJsonObject { { u"source"_s, fakeFilesLive() }, { u"path"_s, path },
        { u"size"_s, found->bytes.size() }, { u"preview"_s, content } });
}

FakeResponse FakeFilesArea::versions(const Workspace &workspace) const
{
    QJsonArray list;
    // Walked backwards, so the version put last comes first. The whole list fits one answer, which
    // is why "more" stays false.
    for (auto it = workspace.versions.crbegin(); it != workspace.versions.crend(); ++it)
        list.append(versionRecord(*it));
    return fakeFilesAnswer(QJsonObject { { u"versions"_s, list }, { u"more"_s, false } });
}

// Shared by the version list and the "base" of changed and diff, so a version looks the same in
// all three.
QJsonObject FakeFilesArea::versionRecord(const FakeVersion &version)
{
    return QJsonObject { { u"id"_s, version.id }, { u"reason"_s, version.reason },
        { u"savedAt"_s, fakeFilesIso(version.savedAt) } };
}

// Reads a "since" value for changed and diff. The return value is the refusal, so none means
// success, with the result in at and base. An invalid at on success means the range has no lower
// bound, and base stays unset when no version marks the start.
std::optional<FakeResponse> FakeFilesArea::rangeStart(
    const Workspace &workspace, const QString &since, QDateTime &at, std::optional<QJsonObject> &base) const
{
    if (since == u"last-message"_s) {
        at = workspace.lastMessage;
        // What the range compares against is the workspace as it was saved last before the
        // message: the newest version saved at or before it. Without a known message every
        // change counts, and no version comes before them all.
        const FakeVersion *before = nullptr;
        // Looks at all versions, since they need not be in order of time. With versions saved at
        // 10:00, 12:00 and 15:00 and a message at 13:00, the one from 12:00 is chosen. Of two
        // saved at the same moment, the one put later wins.
        for (const FakeVersion &version : workspace.versions) {
            if (at.isValid() && version.savedAt <= at && (!before || version.savedAt >= before->savedAt))
                before = &version;
        }
        if (before)
            base = versionRecord(*before);
        return std::nullopt;
    }
    if (since.startsWith(u"time:"_s)) {
        // Skips the 5 characters of "time:". A plain time names no version, so base stays unset.
        at = QDateTime::fromString(since.mid(5), Qt::ISODateWithMs);
        return at.isValid() ? std::nullopt : std::optional(fakeFilesRefusal(400, u"invalid_request"_s));
    }
    if (since.startsWith(u"version:"_s)) {
        // Skips the 8 characters of "version:"; the id must then match exactly.
        const QString id = since.mid(8);
        const auto found = std::find_if(workspace.versions.cbegin(), workspace.versions.cend(),
            [&id](const FakeVersion &version) { return version.id == id; });
        if (found == workspace.versions.cend())
            return fakeFilesRefusal(404, u"version_not_found"_s);
        at = found->savedAt;
        base = versionRecord(*found);
        return std::nullopt;
    }
    // A missing or empty "since" ends here too, so changed and diff both require one.
    return fakeFilesRefusal(400, u"invalid_request"_s);
}

FakeResponse FakeFilesArea::changed(const Workspace &workspace, const QMap<QString, QString> &query) const
{
    QDateTime at;
    std::optional<QJsonObject> base;
    if (std::optional<FakeResponse> refusal = rangeStart(workspace, query.value(u"since"_s), at, base))
        return *refusal;
    QJsonArray changes;
    qsizetype total = 0;
    for (const Change &change : workspace.changes) {
        // The start itself is outside the range: a change made at the very moment of the chosen
        // version is not listed.
        if (at.isValid() && change.at <= at)
            continue;
        // Counted before the cap applies, so 5 changes under a limit of 3 give a total of 5, three
        // entries and "truncated" true.
        ++total;
        if (!m_changedLimit || changes.size() < *m_changedLimit)
            changes.append(QJsonObject { { u"path"_s, change.path }, { u"status"_s, change.status },
                { u"added"_s, change.added }, { u"removed"_s, change.removed }, { u"binary"_s, change.binary } });
    }
    QJsonObject answer { { u"source"_s, fakeFilesLive() }, { u"total"_s, total },
        { u"truncated"_s, changes.size() < total }, { u"changes"_s, changes } };
    if (base)
        answer.insert(u"base"_s, *base);
    return fakeFilesAnswer(answer);
}

FakeResponse FakeFilesArea::diff(const Workspace &workspace, const QMap<QString, QString> &query) const
{
    const QString path = query.value(u"path"_s);
    if (path.isEmpty())
        return fakeFilesRefusal(400, u"files_path_invalid"_s);
    QDateTime at;
    std::optional<QJsonObject> base;
    if (std::optional<FakeResponse> refusal = rangeStart(workspace, query.value(u"since"_s), at, base))
        return *refusal;
    // A path without a change in the range still gets 200, with this empty diff and no status. The
    // path is not looked up among the files, so a change to one that is gone can be shown.
    QJsonObject answer { { u"source"_s, fakeFilesLive() }, { u"path"_s, path }, { u"diff"_s, QString() } };
    if (base)
        answer.insert(u"base"_s, *base);
    // The file's last change in the range is what its diff shows.
    for (auto it = workspace.changes.crbegin(); it != workspace.changes.crend(); ++it) {
        // The same bound as in changed, so both routes agree on which changes are in the range.
        if (it->path == path && (!at.isValid() || it->at > at)) {
            answer.insert(u"status"_s, it->status);
            answer.insert(u"added"_s, it->added);
            answer.insert(u"removed"_s, it->removed);
            answer.insert(u"diff"_s, it->diff);
            answer.insert(u"binary"_s, it->binary);
            answer.insert(u"tooLarge"_s, it->tooLarge);
            break;
        }
    }
    return fakeFilesAnswer(answer);
}

FakeResponse FakeFilesArea::download(const Workspace &workspace, const QMap<QString, QString> &query) const
{
    if (!query.contains(u"path"_s))
        return fakeFilesRefusal(400, u"files_path_invalid"_s);
    const QString path = query.value(u"path"_s);
    const auto found = workspace.files.constFind(path);
    if (found == workspace.files.cend()) {
        // The root needs its own check, because an empty path plus a slash would match no ordinary
        // key.
        const bool folder = path.isEmpty()
            || std::any_of(workspace.files.keyBegin(), workspace.files.keyEnd(),
                [&path](const QString &key) { return key.startsWith(path + u'/'); });
        return folder ? fakeFilesRefusal(400, u"files_not_a_file"_s) : fakeFilesRefusal(404, u"file_not_found"_s);
    }
    // FakePlatform announces the body's length itself.
    FakeResponse response = FakeResponse::bytes(0);
    response.body = found->bytes;
    // The header is sent only while a source is set, so a test can also leave it out.
    if (m_downloadSource)
        response.withHeader("X-Larkwell-Source", *m_downloadSource);
    return response;
}

FakeResponse FakeFilesArea::zip(const Workspace &workspace, const QMap<QString, QString> &query) const
{
    // A missing path reads as empty here and packs the whole workspace, where browse would refuse
    // it.
    const QString folder = query.value(u"path"_s);
    if (workspace.files.contains(folder))
        return fakeFilesRefusal(400, u"files_not_a_folder"_s);
    const QString prefix = folder.isEmpty() ? QString() : folder + u'/';
    QList<ArchiveBytes::ZipMember> members;
    for (auto it = workspace.files.cbegin(); it != workspace.files.cend(); ++it) {
        // Names in the archive are relative to the folder: "docs/a.txt" becomes "a.txt" when
        // "docs" is packed.
        if (it.key().startsWith(prefix))
            members.append({ it.key().mid(prefix.size()), it->bytes });
    }
    // An empty workspace still gives an archive at the root, one without members; only a named
    // folder can be not found.
    if (!folder.isEmpty() && members.isEmpty())
        return fakeFilesRefusal(404, u"file_not_found"_s);
    FakeResponse response = FakeResponse::bytes(0);
    response.body = ArchiveBytes::storedZip(members);
    response.withHeader("Content-Type", "application/zip");
    if (m_downloadSource)
        response.withHeader("X-Larkwell-Source", *m_downloadSource);
    return response;
}

} // namespace quenby::test
