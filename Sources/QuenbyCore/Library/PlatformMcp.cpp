/*
 * Reads a connection definition from JSON into typed fields, writes it back, and words its facts
 * for display. Reading checks the id, title, run and inputs before a record is built, then sets
 * aside the top-level keys it has no field for. Writing starts from those keys and lays the fields
 * over them, so newer keys survive a round trip. The catalog origin lives among the kept keys, not
 * in a field, and the wording methods look it up there.
 */
#include "PlatformMcp.h"

#include "Support/Overloaded.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A missing key and a value of another type both give none, so callers treat the two alike.
std::optional<QString> mcpString(const JSONValue::Object &object, const QString &key)
{
    const auto found = object.constFind(key);
    return found == object.constEnd() ? std::nullopt : found->string();
}

// Used for optional parts: one that is missing or of the wrong type reads as empty and does not
// fail the record.
JSONValue::Object mcpObjectOrEmpty(const JSONValue::Object &object, const QString &key)
{
    const auto found = object.constFind(key);
    return found == object.constEnd() ? JSONValue::Object() : found->object().value_or(JSONValue::Object());
}

// The string elements of an array, in order; none when the value is missing or no array.
std::optional<QStringList> mcpStrings(const JSONValue::Object &object, const QString &key)
{
    const auto found = object.constFind(key);
    const std::optional<JSONValue::Array> elements
        = found == object.constEnd() ? std::nullopt : found->array();
    if (!elements)
        return std::nullopt;
    // An empty array gives a present but empty list, distinct from none, and json() keeps that
    // difference for the tool lists.
    QStringList strings;
    for (const JSONValue &element : *elements) {
        if (std::optional<QString> text = element.string())
            strings.append(std::move(*text));
    }
    return strings;
}

JSONValue mcpStringArray(const QStringList &strings)
{
    JSONValue::Array array;
    for (const QString &text : strings)
        array.append(JSONValue(text));
    return JSONValue(std::move(array));
}

// The kind is read first because it decides which other fields are required. A missing required
// field gives none, which makes fromJSON refuse the whole record.
std::optional<PlatformMcp::Run> mcpRun(const JSONValue::Object &run)
{
    const std::optional<QString> kind = mcpString(run, u"kind"_s);
    if (!kind)
        return std::nullopt;
    if (*kind == u"remote"_s) {
        std::optional<QString> url = mcpString(run, u"url"_s);
        std::optional<QString> transport = mcpString(run, u"transport"_s);
        if (!url || !transport)
            return std::nullopt;
        return PlatformMcp::Run::remote(std::move(*url), std::move(*transport));
    }
    // An unknown kind is refused here, so the code below has just npm and pypi to tell apart.
    if (*kind != u"npm"_s && *kind != u"pypi"_s)
        return std::nullopt;
    std::optional<QString> package = mcpString(run, u"package"_s);
    std::optional<QString> version = mcpString(run, u"version"_s);
    std::optional<QString> bin = mcpString(run, u"bin"_s);
    if (!package || !version || !bin)
        return std::nullopt;
    // Arguments are optional, unlike the three fields above: without an "args" array the run has
    // an empty list, which is written back as [].
    QStringList args = mcpStrings(run, u"args"_s).value_or(QStringList());
    if (*kind == u"npm"_s)
        return PlatformMcp::Run::npm(std::move(*package), std::move(*version), std::move(*bin), std::move(args));
    return PlatformMcp::Run::pypi(std::move(*package), std::move(*version), std::move(*bin), std::move(args));
}

// A missing key gives an empty map, while a value of the wrong shape gives none. One bad entry
// refuses the whole map, so an input is not silently lost from the definition.
std::optional<QMap<QString, PlatformMcp::Input>> mcpInputs(const JSONValue::Object &inputs, const QString &key)
{
    QMap<QString, PlatformMcp::Input> read;
    const auto found = inputs.constFind(key);
    if (found == inputs.constEnd())
        return read;
    const std::optional<JSONValue::Object> entries = found->object();
    if (!entries)
        return std::nullopt;
    for (auto entry = entries->constBegin(); entry != entries->constEnd(); ++entry) {
        const std::optional<JSONValue::Object> value = entry.value().object();
        if (!value)
            return std::nullopt;
        // "literal" is tried first, so an entry holding both strings becomes a literal and its
        // "credential" is dropped on writing.
        if (std::optional<QString> literal = mcpString(*value, u"literal"_s))
            read.insert(entry.key(), PlatformMcp::Input::literal(std::move(*literal)));
        else if (std::optional<QString> credential = mcpString(*value, u"credential"_s))
            read.insert(entry.key(), PlatformMcp::Input::credential(std::move(*credential)));
        else
            return std::nullopt;
    }
    return read;
}

// The inverse of mcpInputs: each input becomes an object with one member, whose key carries the
// kind, as in {"credential": "token"}.
JSONValue mcpInputsJSON(const QMap<QString, PlatformMcp::Input> &inputs)
{
    JSONValue::Object object;
    for (auto entry = inputs.constBegin(); entry != inputs.constEnd(); ++entry) {
        const bool literal = entry.value().kind == PlatformMcp::Input::Kind::literal;
        object.insert(entry.key(),
            JSONValue(JSONValue::Object { { literal ? u"literal"_s : u"credential"_s, JSONValue(entry.value().text) } }));
    }
    return JSONValue(std::move(object));
}

// Npm and Pypi both arrive as their shared base, which does not tell them apart, so the caller has
// to pass the matching kind.
JSONValue::Object mcpPackageRun(const QString &kind, const PlatformMcp::Run::Package &package)
{
    return JSONValue::Object {
        { u"kind"_s, JSONValue(kind) },
        { u"package"_s, JSONValue(package.package) },
        { u"version"_s, JSONValue(package.version) },
        { u"bin"_s, JSONValue(package.bin) },
        { u"args"_s, mcpStringArray(package.args) },
    };
}

} // namespace

PlatformMcp::Run PlatformMcp::Run::remote(QString url, QString transport)
{
    return Run { Remote { std::move(url), std::move(transport) } };
}

PlatformMcp::Run PlatformMcp::Run::npm(QString package, QString version, QString bin, QStringList args)
{
    // The inner braces fill the Package base of the aggregate; the outer ones make the Npm that
    // selects the variant's alternative.
    return Run { Npm { { std::move(package), std::move(version), std::move(bin), std::move(args) } } };
}

PlatformMcp::Run PlatformMcp::Run::pypi(QString package, QString version, QString bin, QStringList args)
{
    return Run { Pypi { { std::move(package), std::move(version), std::move(bin), std::move(args) } } };
}

bool PlatformMcp::Run::runsOnMachine() const
{
    return !std::holds_alternative<Remote>(value);
}

// The sign-in and the unknown keys are not parameters. They start empty, and fromJSON fills them
// in after construction.
PlatformMcp::PlatformMcp(QString id, QString title, Run run, QMap<QString, Input> env, QMap<QString, Input> headers,
    QStringList allow, std::optional<QStringList> toolsInclude, std::optional<QStringList> toolsExclude)
    : id(std::move(id))
    , title(std::move(title))
    , run(std::move(run))
    , env(std::move(env))
    , headers(std::move(headers))
    , allow(std::move(allow))
    , toolsInclude(std::move(toolsInclude))
    , toolsExclude(std::move(toolsExclude))
{ }

std::optional<PlatformMcp> PlatformMcp::fromJSON(const JSONValue::Object &object)
{
    std::optional<QString> id = mcpString(object, u"id"_s);
    std::optional<QString> title = mcpString(object, u"title"_s);
    const auto runValue = object.constFind(u"run"_s);
    const std::optional<JSONValue::Object> runObject
        = runValue == object.constEnd() ? std::nullopt : runValue->object();
    if (!id || !title || !runObject)
        return std::nullopt;
    std::optional<Run> run = mcpRun(*runObject);
    if (!run)
        return std::nullopt;

    // A malformed "inputs" reads as no inputs, but a malformed "env" or "headers" inside it
    // refuses the record.
    const JSONValue::Object inputs = mcpObjectOrEmpty(object, u"inputs"_s);
    std::optional<QMap<QString, Input>> env = mcpInputs(inputs, u"env"_s);
    std::optional<QMap<QString, Input>> headers = mcpInputs(inputs, u"headers"_s);
    if (!env || !headers)
        return std::nullopt;

    const JSONValue::Object tools = mcpObjectOrEmpty(object, u"tools"_s);
    PlatformMcp mcp(std::move(*id), std::move(*title), std::move(*run), std::move(*env), std::move(*headers),
        mcpStrings(object, u"allow"_s).value_or(QStringList()), mcpStrings(tools, u"include"_s),
        mcpStrings(tools, u"exclude"_s));

    // The sign-in is read whatever the run's kind; only a remote run writes it back.
    const JSONValue::Object auth = mcpObjectOrEmpty(*runObject, u"auth"_s);
    // A sign-in of another kind, or none, leaves `signIn` empty, and json() then writes no "auth".
    if (mcpString(auth, u"kind"_s) == u"oauth"_s)
        mcp.signIn = mcpString(auth, u"credential"_s);

    // Everything is copied and the modelled keys are taken out, so an object with "id", "title",
    // "run", "schema" and "x" keeps "schema" and "x". A key newly given a field must join this
    // list, or it would be held twice.
    mcp.m_unknown = object;
    for (const QString &modelled : { u"id"_s, u"title"_s, u"run"_s, u"inputs"_s, u"allow"_s, u"tools"_s })
        mcp.m_unknown.remove(modelled);
    return mcp;
}

JSONValue::Object PlatformMcp::json() const
{
    // The kept keys go in first so that the fields written below replace any of the same name.
    // "schema" and "source" are the exceptions: they are filled in just when absent, so a catalog
    // origin is not overwritten.
    JSONValue::Object object = m_unknown;
    if (!object.contains(u"schema"_s))
        object.insert(u"schema"_s, JSONValue(1));
    if (!object.contains(u"source"_s))
        object.insert(u"source"_s, JSONValue(JSONValue::Object { { u"kind"_s, JSONValue(u"own"_s) } }));
    object.insert(u"id"_s, JSONValue(id));
    object.insert(u"title"_s, JSONValue(title));

    // std::visit needs the same return type from each handler, so all three return a
    // JSONValue::Object.
    const JSONValue::Object runObject = std::visit(
        Overloaded {
            [this](const Run::Remote &remote) {
                JSONValue::Object written {
                    { u"kind"_s, JSONValue(u"remote"_s) },
                    { u"transport"_s, JSONValue(remote.transport) },
                    { u"url"_s, JSONValue(remote.url) },
                };
                if (signIn) {
                    written.insert(u"auth"_s,
                        JSONValue(JSONValue::Object {
                            { u"kind"_s, JSONValue(u"oauth"_s) }, { u"credential"_s, JSONValue(*signIn) } }));
                }
                return written;
            },
            [](const Run::Npm &npm) { return mcpPackageRun(u"npm"_s, npm); },
            [](const Run::Pypi &pypi) { return mcpPackageRun(u"pypi"_s, pypi); },
        },
        run.value);
    object.insert(u"run"_s, JSONValue(runObject));

    object.insert(u"inputs"_s,
        JSONValue(JSONValue::Object { { u"env"_s, mcpInputsJSON(env) }, { u"headers"_s, mcpInputsJSON(headers) } }));
    object.insert(u"allow"_s, mcpStringArray(allow));
    // An absent list leaves its key out and an empty one is written as []. With neither list,
    // "tools" is still written, as an empty object.
    JSONValue::Object tools;
    if (toolsInclude)
        tools.insert(u"include"_s, mcpStringArray(*toolsInclude));
    if (toolsExclude)
        tools.insert(u"exclude"_s, mcpStringArray(*toolsExclude));
    object.insert(u"tools"_s, JSONValue(std::move(tools)));
    return object;
}

QStringList PlatformMcp::credentials() const
{
    QStringList names;
    // QMap iterates in ascending key order, which is the order the names are listed in.
    for (const QMap<QString, Input> *inputs : { &env, &headers }) {
        for (const Input &input : *inputs) {
            // The search keeps first-seen order, which a set would lose. If env has A using
            // "token" and B using "key", and a header uses "token" again, the result is "token",
            // "key".
            if (input.kind == Input::Kind::credential && !names.contains(input.text))
                names.append(input.text);
        }
    }
    return names;
}

// None removes the key. A key that json() writes from a field, such as "title", has no effect on
// the output when set here, since the field replaces it.
void PlatformMcp::setUnknown(const QString &key, std::optional<JSONValue> value)
{
    if (value)
        m_unknown.insert(key, std::move(*value));
    else
        m_unknown.remove(key);
}

std::optional<PlatformMcp::RegistrySource> PlatformMcp::registrySource() const
{
    const auto found = m_unknown.constFind(u"source"_s);
    if (found == m_unknown.constEnd())
        return std::nullopt;
    const std::optional<JSONValue::Object> source = found->object();
    // The {"kind": "own"} source that json() fills in has no "registry", so a connection written
    // with it reads back as having no catalog origin.
    if (!source || mcpString(*source, u"registry"_s) != u"official"_s)
        return std::nullopt;
    std::optional<QString> name = mcpString(*source, u"name"_s);
    std::optional<QString> version = mcpString(*source, u"version"_s);
    if (!name || !version)
        return std::nullopt;
    return RegistrySource { std::move(*name), std::move(*version) };
}

void PlatformMcp::setRegistrySource(const QString &name, const QString &version)
{
    // With "source" present, json() no longer adds its default one.
    m_unknown.insert(u"source"_s,
        JSONValue(JSONValue::Object {
            { u"registry"_s, JSONValue(u"official"_s) },
            { u"name"_s, JSONValue(name) },
            { u"version"_s, JSONValue(version) },
        }));
}

QString PlatformMcp::runWords() const
{
    return run.runsOnMachine() ? u"On the machine"_s : u"Remote"_s;
}

QString PlatformMcp::versionWords() const
{
    return std::visit(
        Overloaded {
            [this](const Run::Remote &) {
                const std::optional<RegistrySource> source = registrySource();
                return source ? source->version : u"\u2014"_s;
            },
            [](const Run::Package &package) { return package.version; },
        },
        run.value);
}

QString PlatformMcp::keyWords() const
{
    // A credential shared by several inputs is named once, as credentials() removes repeats.
    const QStringList names = credentials();
    return names.isEmpty() ? u"no key"_s : u"key \u00B7 "_s + names.join(u", "_s);
}

QString PlatformMcp::metaWords() const
{
    // The parts are collected first and joined last, so a fact that does not apply leaves no stray
    // separator. A remote catalog server with a credential reads "Official registry · 1.2.0 ·
    // Remote · key".
    QStringList words;
    if (registrySource())
        words.append(u"Official registry"_s);
    // The dash is what versionWords gives for no version, so the two literals must stay the same.
    if (const QString version = versionWords(); version != u"\u2014"_s)
        words.append(version);
    words.append(runWords());
    if (!credentials().isEmpty())
        words.append(u"key"_s);
    // Hosts are counted for package runs alone, so a remote connection's `allow` list is kept but
    // not shown.
    if (run.runsOnMachine() && !allow.isEmpty())
        words.append(QString::number(allow.size()) + (allow.size() == 1 ? u" host"_s : u" hosts"_s));
    return words.join(u" \u00B7 "_s);
}

QString PlatformMcp::toolFilterWords() const
{
    // The include list goes first and empty lists count as no limit, the same precedence as
    // McpToolFilter::ticked. The number is that of the stored names, not of the tools the server
    // offers.
    if (toolsInclude && !toolsInclude->isEmpty()) {
        const qsizetype count = toolsInclude->size();
        return QString::number(count) + (count == 1 ? u" tool only"_s : u" tools only"_s);
    }
    if (toolsExclude && !toolsExclude->isEmpty())
        return u"All tools but "_s + QString::number(toolsExclude->size());
    return u"All tools"_s;
}

} // namespace quenby
