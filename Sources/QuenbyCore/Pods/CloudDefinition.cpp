/*
 * Edits a pod type document in place: m_json is the only state, and the accessors read and write
 * it directly, so there is no parsed copy to keep in step. Top-level texts mostly go through text
 * and setText, and those inside "runtime" through runtimeText and setRuntimeText, where an empty
 * text removes the member. Skills and connections are built as fresh lists on each read and
 * replaced whole on each write, so a change to a returned list counts only once it is set again.
 */
#include "CloudDefinition.h"

#include "Support/JsonMembers.h"

#include "Cloud/CloudFailure.h"
#include "Credentials/CloudKeys.h"

#include <set>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const QString kRuntime = u"runtime"_s;
const QString kSkills = u"skills"_s;
const QString kMcp = u"mcp"_s;
const QString kKeyPrefix = u"key:"_s;

// Every "key:NAME" text anywhere inside a value, to any depth.
void collectKeyNames(const JSONValue &value, std::set<QString> &names)
{
    switch (value.kind()) {
    case JSONValue::Kind::String: {
        const QString text = *value.string();
        // The prefix must open the text, in lower case: "key:TOKEN" offers the name "TOKEN", while
        // "Bearer key:TOKEN" offers nothing. A name that CloudKeys does not accept is passed over
        // without an error.
        if (text.startsWith(kKeyPrefix)) {
            const QString name = text.mid(kKeyPrefix.size());
            if (CloudKeys::isValidName(name))
                names.insert(name);
        }
        break;
    }
    case JSONValue::Kind::Array: {
        const JSONValue::Array elements = *value.array();
        for (const JSONValue &element : elements)
            collectKeyNames(element, names);
        break;
    }
    case JSONValue::Kind::Object: {
        // The loop yields the map's values, so a "key:" text used as a member name is not
        // collected.
        const JSONValue::Object members = *value.object();
        for (const JSONValue &member : members)
            collectKeyNames(member, names);
        break;
    }
    // These kinds hold no text and end the recursion. Without a default label, a compiler can warn
    // when a new kind has no case.
    case JSONValue::Kind::Number:
    case JSONValue::Kind::Bool:
    case JSONValue::Kind::Null:
        break;
    }
}

} // namespace

CloudDefinition::Connection CloudDefinition::Connection::command(QString name, QString command, QStringList arguments)
{
    JSONValue::Object object { { u"command"_s, JSONValue(std::move(command)) } };
    if (!arguments.isEmpty()) {
        JSONValue::Array args;
        args.reserve(arguments.size());
        for (QString &argument : arguments)
            args.append(JSONValue(std::move(argument)));
        object.insert(u"args"_s, JSONValue(std::move(args)));
    }
    return Connection { std::move(name), JSONValue(std::move(object)) };
}

CloudDefinition::Connection CloudDefinition::Connection::address(QString name, QString url)
{
    return Connection { std::move(name), JSONValue(JSONValue::Object { { u"url"_s, JSONValue(std::move(url)) } }) };
}

CloudDefinition::Connection CloudDefinition::Connection::removal(QString name)
{
    // Null is a stored value here, not an absence: it is what isRemoval tests, and it writes the
    // withdrawal into the document. Leaving the connection out of the list would write nothing
    // about that name.
    return Connection { std::move(name), JSONValue(nullptr) };
}

std::optional<QString> CloudDefinition::Connection::command() const
{
    return stringMember(value, u"command"_s);
}

std::optional<QString> CloudDefinition::Connection::url() const
{
    return stringMember(value, u"url"_s);
}

// An address wins when both kinds of member are present. Arguments that are not strings are
// skipped, so the command "run" with "-v", 3 and "all" gives "run -v all". Arguments are not
// quoted, so the text is for display and cannot be split back reliably.
QString CloudDefinition::Connection::summary() const
{
    if (const auto address = url())
        return *address;
    QStringList words { command().value_or(QString()) };
    const auto args = value.member(u"args"_s);
    if (const auto elements = args ? args->array() : std::nullopt) {
        for (const JSONValue &argument : *elements) {
            if (const auto text = argument.string())
                words.append(*text);
        }
    }
    return words.join(u' ');
}

CloudDefinition::CloudDefinition(JSONValue::Object json)
    : m_json(std::move(json))
{ }

CloudDefinition CloudDefinition::fromData(const QByteArray &data)
{
    const JSONValue value = JSONValue::fromJSON(data);
    auto object = value.object();
    // Valid JSON is not enough: an array such as [] parses and is refused here.
    if (!object)
        throw CloudFailure(u"definition_invalid"_s, std::nullopt);
    return CloudDefinition(std::move(*object));
}

CloudDefinition CloudDefinition::newType(const QString &name, const QString &title, const QString &extends)
{
    return CloudDefinition(JSONValue::Object {
        { u"schema"_s, JSONValue(1) },
        { u"name"_s, JSONValue(name) },
        { u"title"_s, JSONValue(title) },
        { u"extends"_s, JSONValue(extends) },
    });
}

bool CloudDefinition::isValidName(const QString &name)
{
    // The empty test also protects front() below, which needs at least one character. "web-2"
    // passes; "2web", "Web" and "web_2" do not.
    if (name.isEmpty() || name.size() > 40)
        return false;
    const char16_t first = name.front().unicode();
    if (first < u'a' || first > u'z')
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (!(u >= u'a' && u <= u'z') && !(u >= u'0' && u <= u'9') && u != u'-')
            return false;
    }
    return true;
}

QByteArray CloudDefinition::data() const
{
    // JSONValue writes object members in ascending order at every depth.
    return JSONValue(m_json).toJSON();
}

std::optional<QString> CloudDefinition::text(const QString &key) const
{
    const auto it = m_json.constFind(key);
    return it == m_json.constEnd() ? std::nullopt : it->string();
}

void CloudDefinition::setText(const QString &key, const std::optional<QString> &text)
{
    // Either branch discards what the key held before, including a value of another JSON kind that
    // text reads as absent.
    if (text && !text->isEmpty())
        m_json.insert(key, JSONValue(*text));
    else
        m_json.remove(key);
}

QString CloudDefinition::name() const
{
    return text(u"name"_s).value_or(QString());
}

void CloudDefinition::setName(const QString &name)
{
    // Written directly rather than through setText, so an empty name stays in the document as an
    // empty text instead of removing the member.
    m_json.insert(u"name"_s, JSONValue(name));
}

std::optional<QString> CloudDefinition::title() const
{
    return text(u"title"_s);
}

void CloudDefinition::setTitle(const std::optional<QString> &title)
{
    setText(u"title"_s, title);
}

std::optional<QString> CloudDefinition::description() const
{
    return text(u"description"_s);
}

void CloudDefinition::setDescription(const std::optional<QString> &description)
{
    setText(u"description"_s, description);
}

std::optional<QString> CloudDefinition::instructions() const
{
    return text(u"instructions"_s);
}

void CloudDefinition::setInstructions(const std::optional<QString> &instructions)
{
    setText(u"instructions"_s, instructions);
}

std::optional<QString> CloudDefinition::extends() const
{
    return text(u"extends"_s);
}

bool CloudDefinition::isRoot() const
{
    // The match is exact and case-sensitive; a document without a name is not the root.
    return name() == u"root"_s;
}

std::optional<QString> CloudDefinition::runtimeText(const QString &key) const
{
    const auto it = m_json.constFind(kRuntime);
    return it == m_json.constEnd() ? std::nullopt : stringMember(*it, key);
}

void CloudDefinition::setRuntimeText(const QString &key, const std::optional<QString> &text)
{
    // A "runtime" that is not an object is dropped: the write starts a fresh one.
    JSONValue::Object runtime;
    // The edit works on a copy of the object, so members other than the key survive when it is
    // stored back. From agent "a" and version "2", clearing the version leaves only the agent, and
    // clearing the agent as well removes "runtime".
    if (const auto it = m_json.constFind(kRuntime); it != m_json.constEnd())
        runtime = it->object().value_or(JSONValue::Object {});
    if (text && !text->isEmpty())
        runtime.insert(key, JSONValue(*text));
    else
        runtime.remove(key);
    // Clearing a text can therefore also remove a "runtime" that was already empty or was not an
    // object.
    if (runtime.isEmpty())
        m_json.remove(kRuntime);
    else
        m_json.insert(kRuntime, JSONValue(std::move(runtime)));
}

std::optional<QString> CloudDefinition::agent() const
{
    return runtimeText(u"agent"_s);
}

void CloudDefinition::setAgent(const std::optional<QString> &agent)
{
    setRuntimeText(u"agent"_s, agent);
}

std::optional<QString> CloudDefinition::version() const
{
    return runtimeText(u"version"_s);
}

void CloudDefinition::setVersion(const std::optional<QString> &version)
{
    setRuntimeText(u"version"_s, version);
}

std::optional<QString> CloudDefinition::permissions() const
{
    return runtimeText(u"permissions"_s);
}

void CloudDefinition::setPermissions(const std::optional<QString> &permissions)
{
    setRuntimeText(u"permissions"_s, permissions);
}

QList<CloudDefinition::Skill> CloudDefinition::skills() const
{
    QList<Skill> skills;
    const auto it = m_json.constFind(kSkills);
    const auto entries = it == m_json.constEnd() ? std::nullopt : it->array();
    if (!entries)
        return skills;
    for (const JSONValue &entry : *entries) {
        // Entries without a string name are left out of the result. Passing this list back to
        // setSkills thus drops them from the document, along with any members other than "name"
        // and "files".
        const auto name = stringMember(entry, u"name"_s);
        if (!name)
            continue;
        Skill skill { *name, {} };
        // A skill whose "files" is missing or not an object is still listed, with no files. Inside
        // the object, a file whose value is not a string is skipped while the others are kept.
        if (const auto files = entry.member(u"files"_s); files && files->object()) {
            const JSONValue::Object members = *files->object();
            for (auto file = members.begin(); file != members.end(); ++file) {
                if (const auto text = file.value().string())
                    skill.files.insert(file.key(), *text);
            }
        }
        skills.append(std::move(skill));
    }
    return skills;
}

void CloudDefinition::setSkills(const QList<Skill> &skills)
{
    // An empty list removes the member, so no empty array is left in the document.
    if (skills.isEmpty()) {
        m_json.remove(kSkills);
        return;
    }
    JSONValue::Array entries;
    entries.reserve(skills.size());
    for (const Skill &skill : skills) {
        JSONValue::Object files;
        for (auto file = skill.files.begin(); file != skill.files.end(); ++file)
            files.insert(file.key(), JSONValue(file.value()));
        // "files" is written even for a skill without files, as an empty object.
        entries.append(JSONValue(JSONValue::Object {
            { u"name"_s, JSONValue(skill.name) },
            { u"files"_s, JSONValue(std::move(files)) },
        }));
    }
    m_json.insert(kSkills, JSONValue(std::move(entries)));
}

QList<CloudDefinition::Connection> CloudDefinition::connections() const
{
    QList<Connection> connections;
    const auto it = m_json.constFind(kMcp);
    if (it == m_json.constEnd() || !it->object())
        return connections;
    // The member map is already in ascending name order.
    const JSONValue::Object members = *it->object();
    // Values are taken over without inspection, so a null withdrawal and a value that describes no
    // server both appear in the list and survive being written back.
    for (auto member = members.begin(); member != members.end(); ++member)
        connections.append(Connection { member.key(), member.value() });
    return connections;
}

void CloudDefinition::setConnections(const QList<Connection> &connections)
{
    if (connections.isEmpty()) {
        m_json.remove(kMcp);
        return;
    }
    // The map sets the order: connections given as "b" then "a" are read back as "a" then "b", so
    // the caller's order is not kept.
    JSONValue::Object members;
    for (const Connection &connection : connections)
        members.insert(connection.name, connection.value);
    m_json.insert(kMcp, JSONValue(std::move(members)));
}

QStringList CloudDefinition::keyNames() const
{
    // The set removes duplicates across all the places searched and also sorts. QString compares
    // by code unit, so "B" comes before "a".
    std::set<QString> names;
    for (const QString &key : { u"env"_s, u"files"_s }) {
        if (const auto it = m_json.constFind(key); it != m_json.constEnd())
            collectKeyNames(*it, names);
    }
    const auto mcp = m_json.constFind(kMcp);
    if (const auto servers = mcp == m_json.constEnd() ? std::nullopt : mcp->object()) {
        for (const JSONValue &server : *servers) {
            // A null withdrawal or any other value that is not an object has no members to search.
            // Of a server, only the members named below are searched, so a "key:" text in its
            // "url", "command" or "args" is not reported.
            if (!server.object())
                continue;
            for (const QString &key : { u"env"_s, u"headers"_s }) {
                if (const auto member = server.member(key))
                    collectKeyNames(*member, names);
            }
        }
    }
    return QStringList(names.begin(), names.end());
}

} // namespace quenby
