/*
 * Turns the JSON script into the structs the fake serves from, and turns connections into record
 * lines and back. A missing or mistyped key gives the default value of its type instead of an
 * error, so a script needs to name only what a test cares about. `toRecordLine` and `fromRecord`
 * are a pair: a change to the line's shape must be made in both.
 */
#include "FakeAgentdScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

namespace {

QByteArray fakeAgentdReplyBytes(const QJsonValue &reply)
{
    if (reply.isString())
        return reply.toString().toUtf8();
    // ["ab", {"repeat": "x", "times": 3}] gives "abxxx"; a reply that is neither text nor a list
    // gives no bytes.
    QByteArray bytes;
    for (const QJsonValue &piece : reply.toArray()) {
        if (piece.isString()) {
            bytes += piece.toString().toUtf8();
            continue;
        }
        const QJsonObject repeated = piece.toObject();
        const QByteArray unit = repeated.value(u"repeat"_s).toString().toUtf8();
        bytes += unit.repeated(repeated.value(u"times"_s).toInteger());
    }
    return bytes;
}

} // namespace

FakeAgentdBehaviour FakeAgentdBehaviour::fromJSON(const QJsonObject &object)
{
    FakeAgentdBehaviour behaviour;
    behaviour.reply = fakeAgentdReplyBytes(object.value(u"reply"_s));
    behaviour.delayMs = object.value(u"delayMs"_s).toInt();
    behaviour.dripMs = object.value(u"dripMs"_s).toInt();
    behaviour.hold = object.value(u"afterReply"_s).toString() == u"hold"_s;
    return behaviour;
}

FakeAgentdScript FakeAgentdScript::fromJSON(const QJsonObject &object)
{
    FakeAgentdScript script;
    script.socket = object.value(u"socket"_s).toString();
    script.record = object.value(u"record"_s).toString();
    const QJsonObject ops = object.value(u"ops"_s).toObject();
    for (auto it = ops.begin(); it != ops.end(); ++it)
        script.ops.insert(it.key(), FakeAgentdBehaviour::fromJSON(it.value().toObject()));
    // An empty object counts as a default too: it answers with silence, where a missing one leads
    // to "unknown_request".
    if (object.value(u"default"_s).isObject())
        script.otherwise = FakeAgentdBehaviour::fromJSON(object.value(u"default"_s).toObject());
    // The mode alone turns the state on; without a "state" it starts from an empty object.
    if (object.value(u"mode"_s).toString() == u"stateful"_s)
        script.state = object.value(u"state"_s).toObject();
    script.stateFile = object.value(u"stateFile"_s).toString();
    return script;
}

FakeAgentdBehaviour FakeAgentdScript::behaviourFor(const std::optional<QString> &op) const
{
    if (op && ops.contains(*op))
        return ops.value(*op);
    if (otherwise)
        return *otherwise;
    FakeAgentdBehaviour unknown;
    unknown.reply = R"({"error":{"code":"unknown_request"},"ok":false})"
                    "\n";
    return unknown;
}

QByteArray FakeAgentdConnection::toRecordLine() const
{
    QJsonObject line;
    line.insert(u"op"_s, op ? QJsonValue(*op) : QJsonValue(QJsonValue::Null));
    // Base64 keeps line feeds and bytes that are not UTF-8 inside one line of JSON.
    line.insert(u"received"_s, QString::fromLatin1(received.toBase64()));
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

QList<FakeAgentdConnection> FakeAgentdConnection::fromRecord(const QByteArray &contents)
{
    QList<FakeAgentdConnection> connections;
    for (const QByteArray &text : contents.split('\n')) {
        if (text.isEmpty())
            continue;
        const QJsonObject line = QJsonDocument::fromJson(text).object();
        FakeAgentdConnection connection;
        // A null op stays unset, which keeps it apart from an op that is an empty string.
        if (line.value(u"op"_s).isString())
            connection.op = line.value(u"op"_s).toString();
        connection.received = QByteArray::fromBase64(line.value(u"received"_s).toString().toLatin1());
        connections.append(connection);
    }
    return connections;
}

} // namespace quenby::test
