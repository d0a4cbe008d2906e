/*
 * Answers requests from a JSON object held in memory and changes that object as a daemon would.
 * `answer` parses the line, takes the lock and passes the op to the host, folder and credential
 * answerers in turn; the first that knows it replies. Values read from `m_state` are copies, so
 * each change is made on a copy, inserted back and then saved, before the reply goes out. That way
 * a test that has its answer finds the change in the state file.
 */
#include "FakeAgentdState.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

namespace {

QJsonObject fakeStateOk(const QJsonObject &result)
{
    return QJsonObject { { u"ok"_s, true }, { u"result"_s, result } };
}

// A refusal is an answer like any other: it ends the search for an answerer and keeps the script's
// default from being used.
QJsonObject fakeStateRefused(const QString &code)
{
    return QJsonObject { { u"ok"_s, false }, { u"error"_s, QJsonObject { { u"code"_s, code } } } };
}

// Where in `list` the element whose `key` is `id` stands, or -1.
qsizetype fakeStateFind(const QJsonArray &list, const QString &key, const QString &id)
{
    for (qsizetype at = 0; at < list.size(); ++at) {
        if (list.at(at).toObject().value(key).toString() == id)
            return at;
    }
    return -1;
}

// "/a/b/" gives "b"; "/" alone gives an empty name, as the loop keeps its single slash.
QString fakeStateLastComponent(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The bytes of the request's "value", or nothing when it is missing, is not valid base64 or
// decodes to no bytes.
std::optional<QByteArray> fakeStateValue(const QJsonObject &request)
{
    const QJsonValue value = request.value(u"value"_s);
    if (!value.isObject() || !value.toObject().value(u"base64"_s).isString())
        return std::nullopt;
    // The default decoding skips characters that do not belong; this option makes them an error,
    // so a malformed value is refused and not stored altered.
    const auto decoded = QByteArray::fromBase64Encoding(
        value.toObject().value(u"base64"_s).toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

// Fills in the members whose absence would change an answer. The lists need no such default, since
// a missing one reads as an empty array. The save at the end gives a test a state file before the
// first request.
FakeAgentdState::FakeAgentdState(QJsonObject initial, QString stateFile)
    : m_state(std::move(initial))
    , m_stateFile(std::move(stateFile))
{
    if (!m_state.value(u"pairing"_s).isObject())
        m_state.insert(u"pairing"_s, QJsonObject { { u"state"_s, u"unpaired"_s } });
    if (!m_state.value(u"image"_s).isObject())
        m_state.insert(u"image"_s, QJsonObject { { u"state"_s, u"absent"_s } });
    if (!m_state.value(u"exports"_s).isBool())
        m_state.insert(u"exports"_s, true);
    save();
}

std::optional<QByteArray> FakeAgentdState::answer(const QByteArray &request)
{
    // What follows the line feed is ignored. A request without a line feed parses as nothing and
    // is refused as "bad_request".
    const QJsonDocument document = QJsonDocument::fromJson(request.left(request.indexOf('\n')));
    const QJsonObject fields = document.object();
    // Connections are served on threads of their own; the lock makes reading, changing and saving
    // one step, so two requests cannot overwrite each other's change.
    const std::lock_guard guard(m_lock);
    std::optional<QJsonObject> reply;
    if (!document.isObject() || !fields.value(u"op"_s).isString())
        reply = fakeStateRefused(u"bad_request"_s);
    else
        reply = answerLocked(fields.value(u"op"_s).toString(), fields);
    // No answer tells the caller that the op is not kept here, which differs from a malformed
    // request: that one was refused above.
    if (!reply)
        return std::nullopt;
    return QJsonDocument(*reply).toJson(QJsonDocument::Compact) + '\n';
}

// A "now" given in the state stays the same for the whole run, so a test can compare time stamps
// exactly.
qint64 FakeAgentdState::now() const
{
    const QJsonValue fixed = m_state.value(u"now"_s);
    return fixed.isDouble() ? fixed.toInteger() : QDateTime::currentMSecsSinceEpoch();
}

// Makes an id from a running hexadecimal count: with the count at 10, "fld-" and 12 digits give
// "fld-00000000000a". Folders and credentials share the count, and it only rises, so a removed
// item's id is not handed out again.
QString FakeAgentdState::newID(const QString &prefix, int digits, const QString &list, const QString &key)
{
    const QJsonArray existing = m_state.value(list).toArray();
    for (;;) {
        const QString id = prefix + QString::number(++m_made, 16).rightJustified(digits, u'0');
        // The script's own state may already hold an id of this form, so taken ones are passed
        // over.
        if (fakeStateFind(existing, key, id) < 0)
            return id;
    }
}

// Called with the lock held, or from the constructor before the object is shared. An empty file
// name turns saving off.
void FakeAgentdState::save() const
{
    if (m_stateFile.isEmpty())
        return;
    // Written whole and renamed into place, so a test never reads half of it.
    QSaveFile file(m_stateFile);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(m_state).toJson(QJsonDocument::Compact));
        file.commit();
    }
}

// Needs `m_lock` held by the caller, as do the three answerers, which read and change `m_state`
// without locking.
std::optional<QJsonObject> FakeAgentdState::answerLocked(const QString &op, const QJsonObject &request)
{
    for (const auto answerer :
        { &FakeAgentdState::answerHost, &FakeAgentdState::answerFolder, &FakeAgentdState::answerCredential }) {
        if (std::optional<QJsonObject> reply = (this->*answerer)(op, request))
            return reply;
    }
    return std::nullopt;
}

std::optional<QJsonObject> FakeAgentdState::answerHost(const QString &op, const QJsonObject &request)
{
    if (op == u"status"_s) {
        // The scripted "status" comes first, so the current pairing and image replace members of
        // the same name in it.
        QJsonObject status = m_state.value(u"status"_s).toObject();
        status.insert(u"pairing"_s, m_state.value(u"pairing"_s));
        status.insert(u"image"_s, m_state.value(u"image"_s));
        return fakeStateOk(status);
    }
    if (op == u"pair"_s) {
        const QJsonValue device = request.value(u"device"_s);
        const QJsonValue origin = request.value(u"origin"_s);
        // The token must be present as text, but it is neither checked further nor kept in the
        // state.
        if (!device.isString() || !origin.isString() || !request.value(u"token"_s).isString())
            return fakeStateRefused(u"bad_request"_s);
        // Every state but "unpaired" counts as paired, "connecting" included, so a second "pair"
        // straight after the first is refused.
        const bool paired = m_state.value(u"pairing"_s).toObject().value(u"state"_s).toString() != u"unpaired"_s;
        // Only a JSON true replaces a pairing; 1 or "true" does not.
        if (paired && request.value(u"replace"_s) != QJsonValue(true))
            return fakeStateRefused(u"already_paired"_s);
        const QJsonObject pairing { { u"state"_s, u"connecting"_s }, { u"device"_s, device }, { u"origin"_s, origin },
            { u"since"_s, now() } };
        m_state.insert(u"pairing"_s, pairing);
        save();
        return fakeStateOk({ { u"pairing"_s, pairing } });
    }
    if (op == u"unpair"_s) {
        m_state.insert(u"pairing"_s, QJsonObject { { u"state"_s, u"unpaired"_s } });
        save();
        return fakeStateOk({});
    }
    if (op == u"imageInstall"_s) {
        // Starts from the current image so that its other members, such as "total", survive. A
        // "ready" image is left as it is.
        QJsonObject image = m_state.value(u"image"_s).toObject();
        if (image.value(u"state"_s).toString() != u"ready"_s)
            image.insert(u"state"_s, u"downloading"_s);
        m_state.insert(u"image"_s, image);
        save();
        return fakeStateOk({ { u"image"_s, image } });
    }
    if (op == u"imageRemove"_s) {
        // An image with a "total" of 500 answers 500; a second removal answers 0, since the first
        // left an image without a "total".
        const qint64 removed = m_state.value(u"image"_s).toObject().value(u"total"_s).toInteger();
        m_state.insert(u"image"_s, QJsonObject { { u"state"_s, u"absent"_s } });
        save();
        return fakeStateOk({ { u"removed"_s, removed } });
    }
    // Acknowledged without touching the state.
    if (op == u"restart"_s)
        return fakeStateOk({});
    if (op == u"hostAccessList"_s)
        return fakeStateOk({ { u"agents"_s, m_state.value(u"hostAccess"_s).toArray() } });
    if (op == u"hostAccessSet"_s) {
        const QJsonValue agent = request.value(u"agent"_s);
        const QJsonValue allowed = request.value(u"allowed"_s);
        if (!agent.isString() || !allowed.isBool())
            return fakeStateRefused(u"bad_request"_s);
        QJsonArray records = m_state.value(u"hostAccess"_s).toArray();
        const QJsonObject record { { u"agent"_s, agent }, { u"state"_s, allowed.toBool() ? u"allowed"_s : u"denied"_s },
            { u"since"_s, now() } };
        // One record per agent: a repeated setting replaces the earlier one in its place in the
        // list, with a new "since".
        if (const qsizetype at = fakeStateFind(records, u"agent"_s, agent.toString()); at >= 0)
            records.replace(at, record);
        else
            records.append(record);
        m_state.insert(u"hostAccess"_s, records);
        save();
        return fakeStateOk({ { u"agents"_s, records } });
    }
    return std::nullopt;
}

std::optional<QJsonObject> FakeAgentdState::answerFolder(const QString &op, const QJsonObject &request)
{
    if (op == u"folderAdd"_s) {
        const QString path = request.value(u"path"_s).toString();
        // A missing path reads as empty text and fails here just like a relative one.
        if (!path.startsWith(u'/') || !request.value(u"readOnly"_s).isBool())
            return fakeStateRefused(u"bad_request"_s);
        QJsonArray folders = m_state.value(u"folders"_s).toArray();
        // The same folder shared twice stays one grant.
        if (const qsizetype at = fakeStateFind(folders, u"path"_s, path); at >= 0)
            return fakeStateOk({ { u"folder"_s, folders.at(at) } });
        // The grant takes its "readOnlyOnly" from the request's "readOnly" and starts with no
        // agents. Paths are compared as text, so "/a" and "/a/" become two grants, both named "a".
        const QJsonObject grant { { u"id"_s, newID(u"fld-"_s, 12, u"folders"_s, u"id"_s) },
            { u"name"_s, fakeStateLastComponent(path) }, { u"path"_s, path },
            { u"readOnlyOnly"_s, request.value(u"readOnly"_s) }, { u"state"_s, u"ok"_s },
            { u"agents"_s, QJsonArray() } };
        folders.append(grant);
        m_state.insert(u"folders"_s, folders);
        save();
        return fakeStateOk({ { u"folder"_s, grant } });
    }
    if (op == u"folderList"_s)
        return fakeStateOk({ { u"folders"_s, m_state.value(u"folders"_s).toArray() } });
    // Both ops name a grant by its id and share the lookup and the refusal; they part once the
    // grant is found.
    if (op == u"folderRemove"_s || op == u"folderConfirm"_s) {
        QJsonArray folders = m_state.value(u"folders"_s).toArray();
        const qsizetype at = fakeStateFind(folders, u"id"_s, request.value(u"id"_s).toString());
        if (at < 0)
            return fakeStateRefused(u"folder_not_found"_s);
        if (op == u"folderRemove"_s) {
            folders.removeAt(at);
            m_state.insert(u"folders"_s, folders);
            save();
            return fakeStateOk({});
        }
        // Confirming changes only "state", so a grant that the script put in some other state
        // becomes "ok" with its id, path and agents kept.
        QJsonObject grant = folders.at(at).toObject();
        grant.insert(u"state"_s, u"ok"_s);
        folders.replace(at, grant);
        m_state.insert(u"folders"_s, folders);
        save();
        return fakeStateOk({ { u"folder"_s, grant } });
    }
    return std::nullopt;
}

std::optional<QJsonObject> FakeAgentdState::answerCredential(const QString &op, const QJsonObject &request)
{
    QJsonArray items = m_state.value(u"credentials"_s).toArray();
    const QString item = request.value(u"item"_s).toString();
    // Looked up before the op is known, as put, delete, adopt and export all need it; -1 stands
    // for no such item.
    const qsizetype at = fakeStateFind(items, u"item"_s, item);
    if (op == u"credentialPut"_s) {
        const std::optional<QByteArray> value = fakeStateValue(request);
        if (!value || !request.value(u"entry"_s).isString() || !request.value(u"kind"_s).isString()
            || !request.value(u"label"_s).isString())
            return fakeStateRefused(u"bad_request"_s);
        // An item that is named but unknown is refused, while a request without "item" asks for a
        // new one. The fields are checked first, so a malformed request gets "bad_request" even
        // when its item is unknown too.
        if (request.contains(u"item"_s) && at < 0)
            return fakeStateRefused(u"keychain_item_missing"_s);
        // Read once, so the stored "updatedAt" and the one in the answer are the same.
        const qint64 time = now();
        // Replacing keeps the item's id but builds the rest anew from the request, with "readable"
        // set back to true.
        const QJsonObject kept { { u"item"_s, at >= 0 ? item : newID(u"kc-"_s, 16, u"credentials"_s, u"item"_s) },
            { u"entry"_s, request.value(u"entry"_s) }, { u"kind"_s, request.value(u"kind"_s) },
            { u"label"_s, request.value(u"label"_s) }, { u"updatedAt"_s, time }, { u"readable"_s, true },
            { u"base64"_s, QString::fromLatin1(value->toBase64()) } };
        if (at >= 0)
            items.replace(at, kept);
        else
            items.append(kept);
        m_state.insert(u"credentials"_s, items);
        save();
        return fakeStateOk({ { u"item"_s, kept.value(u"item"_s) }, { u"updatedAt"_s, time } });
    }
    if (op == u"credentialDelete"_s) {
        // Deleting an unknown item is no error: it answers "deleted" as false and saves nothing.
        if (at >= 0) {
            items.removeAt(at);
            m_state.insert(u"credentials"_s, items);
            save();
        }
        return fakeStateOk({ { u"deleted"_s, at >= 0 } });
    }
    if (op == u"credentialList"_s) {
        QJsonArray listed;
        for (const QJsonValue &kept : items) {
            // The value is taken out of a copy, so the kept item still has it for a later export.
            QJsonObject shown = kept.toObject();
            shown.remove(u"base64"_s);
            listed.append(shown);
        }
        return fakeStateOk({ { u"items"_s, listed }, { u"exports"_s, m_state.value(u"exports"_s) } });
    }
    if (op == u"credentialAdopt"_s || op == u"credentialExport"_s) {
        // Checked before the item, so with exports off even an unknown item gets "unsupported".
        // Adopting does not depend on this setting.
        if (op == u"credentialExport"_s && !m_state.value(u"exports"_s).toBool())
            return fakeStateRefused(u"unsupported"_s);
        if (at < 0)
            return fakeStateRefused(u"keychain_item_missing"_s);
        // Adopting only confirms that the item exists; the state stays as it was.
        if (op == u"credentialAdopt"_s)
            return fakeStateOk({ { u"item"_s, item } });
        const QJsonObject value { { u"base64"_s, items.at(at).toObject().value(u"base64"_s) } };
        return fakeStateOk({ { u"value"_s, value } });
    }
    return std::nullopt;
}

} // namespace quenby::test
