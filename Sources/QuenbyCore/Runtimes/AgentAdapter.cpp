/*
 * Reads and writes a runtime's catalogue entry as JSON and turns its templates into command-line
 * arguments, version text and home paths. AgentAdapter::decode builds the nested records through
 * their own decode functions, and encode mirrors it with the same keys. Resume::arguments picks a
 * template list and passes it to substitute, which splits each template into characters and lets
 * expand fill the placeholders. The functions share no mutable state, so calls may come in any
 * order once an entry is decoded.
 */
#include "AgentAdapter.h"

#include "Support/DecodingError.h"
#include "Support/JsonRead.h"
#include "Support/TextRules.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Joins the half-open range from..to, so equal bounds give an empty string; expand relies on this
// when a placeholder starts a template or two stand side by side.
QString joinedRange(const QStringList &pieces, qsizetype from, qsizetype to)
{
    QString result;
    for (qsizetype i = from; i < to; ++i)
        result += pieces.at(i);
    return result;
}

qsizetype find(const QStringList &pieces, const QString &piece, qsizetype from)
{
    for (qsizetype i = from; i < pieces.size(); ++i) {
        if (pieces.at(i) == piece)
            return i;
    }
    return -1;
}

// One template filled from `values`; nothing when a placeholder it names has no value.
std::optional<QString> expand(const QStringList &pieces, const QMap<QString, QString> &values)
{
    // With id = 7, "--resume={id}" is copied up to the brace, "id" is looked up, and the result is
    // "--resume=7". Inserted values are not scanned again, so braces inside a value stay as text.
    const QString open = u"{"_s;
    const QString close = u"}"_s;
    QString output;
    qsizetype scan = 0;
    while (true) {
        const qsizetype left = find(pieces, open, scan);
        if (left < 0)
            return output + joinedRange(pieces, scan, pieces.size());
        const qsizetype right = find(pieces, close, left + 1);
        // An opening brace that is never closed is not a placeholder: the rest of the template,
        // brace included, is kept as written.
        if (right < 0)
            return output + joinedRange(pieces, scan, pieces.size());
        const auto value = values.constFind(joinedRange(pieces, left + 1, right));
        // One missing value gives up the whole template, even when earlier placeholders were
        // filled. A present but empty value counts as a value.
        if (value == values.constEnd())
            return std::nullopt;
        output += joinedRange(pieces, scan, left) + *value;
        scan = right + 1;
        if (scan == pieces.size())
            return output;
    }
}

QMap<QString, QString> stringMap(const QJsonObject &object, const QString &key)
{
    const QJsonObject source = JsonRead::requiredObject(object, key);
    QMap<QString, QString> result;
    // The dotted name, such as "environment.LANG", points at the single entry being read and not
    // just at the map.
    for (auto it = source.begin(); it != source.end(); ++it)
        result.insert(it.key(), JsonRead::string(it.value(), key + u'.' + it.key()));
    return result;
}

QJsonObject encodeMap(const QMap<QString, QString> &map)
{
    QJsonObject result;
    for (auto it = map.begin(); it != map.end(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

// The inner object is fetched before the nested call, under its plain key; only the record's own
// decoding runs inside the callback, with the outer key handed along.
template<typename Record> Record nestedRecord(const QJsonObject &object, const QString &key)
{
    const QJsonObject inner = JsonRead::requiredObject(object, key);
    return JsonRead::nested(key, [&] { return Record::decode(inner); });
}

} // namespace

// Install

AgentAdapter::Install AgentAdapter::Install::decode(const QJsonObject &object)
{
    Install result;
    result.kind = JsonRead::requiredString(object, u"kind"_s);
    result.package = JsonRead::requiredString(object, u"package"_s);
    result.binary = JsonRead::requiredString(object, u"binary"_s);
    result.defaultVersion = JsonRead::requiredString(object, u"defaultVersion"_s);
    return result;
}

QJsonObject AgentAdapter::Install::encode() const
{
    return QJsonObject { { u"kind"_s, kind }, { u"package"_s, package }, { u"binary"_s, binary },
        { u"defaultVersion"_s, defaultVersion } };
}

// VersionProbe

std::optional<QString> AgentAdapter::VersionProbe::parse(const QString &output) const
{
    const QRegularExpression expression(pattern);
    if (!expression.isValid())
        return std::nullopt;
    const QRegularExpressionMatch match = expression.match(output);
    if (!match.hasMatch())
        return std::nullopt;
    // A pattern with a group can match surrounding words without returning them: (\d+\.\d+) on
    // "tool 2.14 beta" gives "2.14". Further groups are ignored.
    const int group = expression.captureCount() > 0 ? 1 : 0;
    // An optional group may take no part in a successful match, as in v(\d+)? on "v"; its start is
    // then -1. There is no fallback to the whole match.
    if (match.capturedStart(group) < 0)
        return std::nullopt;
    const QString taken = match.captured(group);
    if (taken.isEmpty())
        return std::nullopt;
    return taken;
}

AgentAdapter::VersionProbe AgentAdapter::VersionProbe::decode(const QJsonObject &object)
{
    VersionProbe result;
    result.arguments = JsonRead::requiredStringList(object, u"arguments"_s);
    result.pattern = JsonRead::requiredString(object, u"pattern"_s);
    return result;
}

QJsonObject AgentAdapter::VersionProbe::encode() const
{
    return QJsonObject { { u"arguments"_s, QJsonArray::fromStringList(arguments) }, { u"pattern"_s, pattern } };
}

// Resume

QStringList AgentAdapter::Resume::arguments(
    const std::optional<QString> &conversation, QMap<QString, QString> values) const
{
    if (!conversation)
        return substitute(fresh, values);
    // The map was taken by value, so this insert, which replaces an "id" already there, does not
    // reach the caller's map.
    values.insert(u"id"_s, *conversation);
    return substitute(existing, values);
}

AgentAdapter::Resume AgentAdapter::Resume::decode(const QJsonObject &object)
{
    Resume result;
    result.existing = JsonRead::requiredStringList(object, u"existing"_s);
    result.fresh = JsonRead::requiredStringList(object, u"fresh"_s);
    return result;
}

QJsonObject AgentAdapter::Resume::encode() const
{
    return QJsonObject { { u"existing"_s, QJsonArray::fromStringList(existing) },
        { u"fresh"_s, QJsonArray::fromStringList(fresh) } };
}

// Conversations

QString AgentAdapter::Conversations::text(CWDKey key)
{
    switch (key) {
    case CWDKey::escapedAbsolutePath:
        return u"escaped-absolute-path"_s;
    case CWDKey::sessionMeta:
        return u"session-meta"_s;
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn about an enumerator it does not handle.
    return {};
}

std::optional<AgentAdapter::Conversations::CWDKey> AgentAdapter::Conversations::cwdKeyFromText(const QString &text)
{
    // Goes through text() so that each spelling is written once. A new enumerator has to be added
    // to this list as well as to the switch, or its text would be encoded but rejected on
    // decoding. The comparison is exact, including case.
    for (const CWDKey key : { CWDKey::escapedAbsolutePath, CWDKey::sessionMeta }) {
        if (Conversations::text(key) == text)
            return key;
    }
    return std::nullopt;
}

AgentAdapter::Conversations AgentAdapter::Conversations::decode(const QJsonObject &object)
{
    Conversations result;
    result.root = JsonRead::requiredString(object, u"root"_s);
    result.glob = JsonRead::requiredString(object, u"glob"_s);
    const QString key = JsonRead::requiredString(object, u"cwdKey"_s);
    const auto parsed = cwdKeyFromText(key);
    // An unknown word stops the decoding here, so the member's default value never stands in for
    // it.
    if (!parsed)
        throw DecodingError(u"cwdKey"_s, u"unknown value \""_s + key + u'"');
    result.cwdKey = *parsed;
    result.bundle = JsonRead::requiredStringList(object, u"bundle"_s);
    return result;
}

QJsonObject AgentAdapter::Conversations::encode() const
{
    return QJsonObject { { u"root"_s, root }, { u"glob"_s, glob }, { u"cwdKey"_s, text(cwdKey) },
        { u"bundle"_s, QJsonArray::fromStringList(bundle) } };
}

// Credentials

AgentAdapter::Credentials AgentAdapter::Credentials::decode(const QJsonObject &object)
{
    Credentials result;
    result.files = JsonRead::requiredStringList(object, u"files"_s);
    result.environment = JsonRead::requiredStringList(object, u"environment"_s);
    result.macKeychain = JsonRead::requiredBool(object, u"macKeychain"_s);
    return result;
}

QJsonObject AgentAdapter::Credentials::encode() const
{
    return QJsonObject { { u"files"_s, QJsonArray::fromStringList(files) },
        { u"environment"_s, QJsonArray::fromStringList(environment) }, { u"macKeychain"_s, macKeychain } };
}

// Classes

AgentAdapter::Classes AgentAdapter::Classes::decode(const QJsonObject &object)
{
    Classes result;
    result.conversation = JsonRead::requiredStringList(object, u"conversation"_s);
    result.never = JsonRead::requiredStringList(object, u"never"_s);
    return result;
}

QJsonObject AgentAdapter::Classes::encode() const
{
    return QJsonObject { { u"conversation"_s, QJsonArray::fromStringList(conversation) },
        { u"never"_s, QJsonArray::fromStringList(never) } };
}

// Sandbox

QString AgentAdapter::text(Sandbox sandbox)
{
    switch (sandbox) {
    case Sandbox::inProcess:
        return u"in-process"_s;
    case Sandbox::osLevel:
        return u"os-level"_s;
    }
    return {};
}

std::optional<AgentAdapter::Sandbox> AgentAdapter::sandboxFromText(const QString &text)
{
    // Works like cwdKeyFromText: the spellings come from text(), and a new enumerator must be
    // listed here to be readable.
    for (const Sandbox sandbox : { Sandbox::inProcess, Sandbox::osLevel }) {
        if (AgentAdapter::text(sandbox) == text)
            return sandbox;
    }
    return std::nullopt;
}

// AgentAdapter

AgentAdapter AgentAdapter::decode(const QJsonObject &object)
{
    AgentAdapter result;
    result.id = JsonRead::requiredString(object, u"id"_s);
    result.displayName = JsonRead::requiredString(object, u"displayName"_s);
    result.command = JsonRead::requiredString(object, u"command"_s);
    result.homeEnvironmentKey = JsonRead::requiredString(object, u"homeEnvironmentKey"_s);
    result.systemHome = JsonRead::requiredString(object, u"systemHome"_s);
    result.install = nestedRecord<Install>(object, u"install"_s);
    result.environment = stringMap(object, u"environment"_s);
    result.podEnvironment = stringMap(object, u"podEnvironment"_s);
    result.launchArguments = JsonRead::requiredStringList(object, u"launchArguments"_s);
    result.podArguments = JsonRead::requiredStringList(object, u"podArguments"_s);
    result.version = nestedRecord<VersionProbe>(object, u"version"_s);
    result.resume = nestedRecord<Resume>(object, u"resume"_s);
    result.conversations = nestedRecord<Conversations>(object, u"conversations"_s);
    result.credentials = nestedRecord<Credentials>(object, u"credentials"_s);
    // These two keys may be absent, which leaves the optional empty; encode then omits the key, so
    // absence survives a round trip.
    result.configProjection = JsonRead::optionalString(object, u"configProjection"_s);
    result.history = JsonRead::optionalString(object, u"history"_s);
    result.classes = nestedRecord<Classes>(object, u"classes"_s);
    const QString sandboxText = JsonRead::requiredString(object, u"sandbox"_s);
    const auto parsed = sandboxFromText(sandboxText);
    if (!parsed)
        throw DecodingError(u"sandbox"_s, u"unknown value \""_s + sandboxText + u'"');
    result.sandbox = *parsed;
    return result;
}

QJsonObject AgentAdapter::encode() const
{
    QJsonObject result {
        { u"id"_s, id },
        { u"displayName"_s, displayName },
        { u"command"_s, command },
        { u"homeEnvironmentKey"_s, homeEnvironmentKey },
        { u"systemHome"_s, systemHome },
        { u"install"_s, install.encode() },
        { u"environment"_s, encodeMap(environment) },
        { u"podEnvironment"_s, encodeMap(podEnvironment) },
        { u"launchArguments"_s, QJsonArray::fromStringList(launchArguments) },
        { u"podArguments"_s, QJsonArray::fromStringList(podArguments) },
        { u"version"_s, version.encode() },
        { u"resume"_s, resume.encode() },
        { u"conversations"_s, conversations.encode() },
        { u"credentials"_s, credentials.encode() },
        { u"classes"_s, classes.encode() },
        { u"sandbox"_s, text(sandbox) },
    };
    if (configProjection)
        result.insert(u"configProjection"_s, *configProjection);
    if (history)
        result.insert(u"history"_s, *history);
    return result;
}

QString AgentAdapter::systemHomeName() const
{
    // Skipping empty parts makes trailing and doubled slashes harmless: "~/.tool/" gives ".tool",
    // and "/" gives an empty name.
    const QStringList components = systemHome.split(u'/', Qt::SkipEmptyParts);
    return components.isEmpty() ? QString() : components.last();
}

QUrl AgentAdapter::systemHomeURL(const QUrl &home) const
{
    // Only the two characters "~/" at the start mean the home folder; a lone "~" or "~name/x" is
    // used as a plain path. This branch also leaves trailing slashes alone.
    if (!systemHome.startsWith(u"~/"_s))
        return QUrl::fromLocalFile(systemHome);
    QString path = home.toLocalFile();
    const QString rest = systemHome.sliced(2);
    if (!rest.isEmpty()) {
        // Adds a separator only where one is needed: home "/home/agent" with "~/.tool" gives
        // "/home/agent/.tool", and home "/" gives "/.tool" without a doubled slash.
        if (!path.isEmpty() && !path.endsWith(u'/'))
            path += u'/';
        path += rest;
    }
    // Trailing slashes are dropped so that "~/.tool/" and "~/.tool" give the same URL; the size
    // test keeps the root "/" from becoming empty.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return QUrl::fromLocalFile(path);
}

QStringList AgentAdapter::substitute(const QStringList &templates, const QMap<QString, QString> &values)
{
    const QString open = u"{"_s;
    const QString dash = u"-"_s;
    QStringList output;
    // True only while the last item in output is a literal option from the template just before,
    // so removeLast never meets an empty list or takes an unrelated argument.
    bool pendingOption = false;
    for (const QString &text : templates) {
        const QStringList pieces = TextRules::characters(text);
        // Without an opening brace there is nothing to fill, so the template is passed on as is,
        // even if it holds a closing brace or is empty.
        const bool literal = !pieces.contains(open);
        const std::optional<QString> value = literal ? std::optional<QString>(text) : expand(pieces, values);
        if (value) {
            output.append(*value);
            // A filled template never counts as an option, even if it starts with "-", so "-{a}"
            // stays when the template after it is dropped.
            pendingOption = literal && !pieces.isEmpty() && pieces.first() == dash;
        } else if (pendingOption) {
            // With no value for model, "--model", "{model}", "run" becomes just "run": the option
            // would otherwise take "run" as its value. Clearing the flag limits this to one
            // option, so a second dropped template in a row removes nothing more.
            output.removeLast();
            pendingOption = false;
        }
    }
    return output;
}

} // namespace quenby
