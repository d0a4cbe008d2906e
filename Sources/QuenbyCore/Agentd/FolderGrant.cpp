/*
 * Reads shared folders from the daemon's JSON. Only a bad id rejects a record; the other members
 * fall back to a default or stay absent. list() applies this reading to each element of the
 * answer.
 */
#include "FolderGrant.h"

#include "Agentd/RecordID.h"
#include "Support/JsonMembers.h"
#include "Support/LenientArray.h"

#include <QStringView>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The last component of a path, trailing separators ignored ("/a/demo/" gives "demo"); a
// path made only of separators is the root itself.
QString lastGrantPathComponent(const QString &path)
{
    QStringView trimmed(path);
    // Stopping at one character keeps "///" from becoming empty: it ends as "/", which the next
    // check returns.
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    if (trimmed == u"/")
        return trimmed.toString();
    // With no separator lastIndexOf() gives -1, so the slice starts at 0 and "demo" comes back
    // whole.
    return trimmed.sliced(trimmed.lastIndexOf(u'/') + 1).toString();
}

std::optional<QList<QString>> grantAgentsMember(const JSONValue &object)
{
    const std::optional<JSONValue> value = object.member(u"agents"_s);
    const std::optional<JSONValue::Array> elements = value ? value->array() : std::nullopt;
    // A missing or mistyped member stays absent, while an empty array gives a present, empty list.
    // Elements that are not texts are skipped.
    if (!elements)
        return std::nullopt;
    QList<QString> agents;
    for (const JSONValue &element : *elements) {
        if (std::optional<QString> agent = element.string())
            agents.append(std::move(*agent));
    }
    return agents;
}

} // namespace

bool FolderGrant::isID(const QString &text)
{
    return RecordID::isFolder(text);
}

std::optional<FolderGrant> FolderGrant::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json)
        return std::nullopt;
    const std::optional<QString> id = stringMember(*json, u"id"_s);
    if (!id || !isID(*id))
        return std::nullopt;
    FolderGrant grant;
    grant.id = *id;
    grant.path = stringMember(*json, u"path"_s);
    if (const std::optional<QString> name = stringMember(*json, u"name"_s)) {
        grant.name = *name;
    } else {
        grant.name = grant.path ? lastGrantPathComponent(*grant.path) : grant.id;
    }
    // Sharing read-write is the riskier reading, so anything but a plain false keeps the
    // folder read-only.
    grant.readOnlyOnly = booleanMember(*json, u"readOnlyOnly"_s).value_or(true);
    grant.state = keptWordMember<State>(*json, u"state"_s);
    grant.agents = grantAgentsMember(*json);
    const std::optional<qint64> bytes = wholeMember(*json, u"bytes"_s);
    // A negative size is dropped without rejecting the grant: -1 leaves the size absent, 0 is
    // kept.
    if (bytes && *bytes >= 0)
        grant.bytes = bytes;
    return grant;
}

QList<FolderGrant> FolderGrant::list(const JSONValue &answer)
{
    return lenientArray<FolderGrant>(answer, u"folders"_s);
}

} // namespace quenby
