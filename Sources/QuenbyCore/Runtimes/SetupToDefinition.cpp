#include "SetupToDefinition.h"

#include "Credentials/CloudKeys.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SetupToDefinition {
namespace {

const QString keyReferencePrefix = u"key:"_s;

// Searched inside the lower-cased name.
const QStringList &credentialWords()
{
    static const QStringList words = {u"token"_s, u"secret"_s, u"password"_s, u"passwd"_s, u"bearer"_s,
        u"api_key"_s, u"apikey"_s, u"credential"_s, u"cookie"_s, u"auth"_s};
    return words;
}

// Searched inside the upper-cased name.
const QStringList &secretLookingWords()
{
    static const QStringList words = {u"TOKEN"_s, u"KEY"_s, u"SECRET"_s, u"PASSWORD"_s, u"PASSWD"_s, u"AUTH"_s,
        u"CREDENTIAL"_s, u"COOKIE"_s, u"SESSION"_s};
    return words;
}

const QStringList &reservedNames()
{
    static const QStringList names = {u"PATH"_s, u"HOME"_s, u"USER"_s, u"SHELL"_s, u"TERM"_s, u"LANG"_s, u"PWD"_s,
        u"NODE_OPTIONS"_s, u"NODE_PATH"_s, u"PYTHONPATH"_s};
    return names;
}

const QStringList &reservedPrefixes()
{
    static const QStringList prefixes = {u"LD_"_s, u"DYLD_"_s, u"SSH_"_s, u"GIT_"_s, u"LARKWELL_"_s, u"BASH_"_s};
    return prefixes;
}

// The published shapes of vendors' tokens, found anywhere in a text.
const std::array<QRegularExpression, 6> &tokenForms()
{
    static const std::array<QRegularExpression, 6> forms = [] {
        std::array<QRegularExpression, 6> compiled = {
            // Secret and restricted API keys.
            QRegularExpression(uR"(\b(?:sk|rk)-[A-Za-z0-9_-]{16,})"_s),
            // GitHub personal, OAuth, user-to-server, server-to-server and refresh tokens.
            QRegularExpression(uR"(\bgh[pousr]_[A-Za-z0-9]{20,})"_s),
            // GitHub fine-grained personal access tokens.
            QRegularExpression(uR"(\bgithub_pat_[A-Za-z0-9_]{20,})"_s),
            // Slack bot, user, app, refresh and session tokens.
            QRegularExpression(uR"(\bxox[bpars]-[A-Za-z0-9-]{10,})"_s),
            // AWS access key ids.
            QRegularExpression(uR"(\bAKIA[A-Z0-9]{16}\b)"_s),
            // GitLab personal access tokens.
            QRegularExpression(uR"(\bglpat-[A-Za-z0-9_-]{16,})"_s),
        };
        // Compiled once here, so matching from any thread afterwards only reads them.
        for (QRegularExpression &form : compiled)
            form.optimize();
        return compiled;
    }();
    return forms;
}

bool hasTokenForm(const QString &text)
{
    return std::any_of(tokenForms().begin(), tokenForms().end(),
        [&text](const QRegularExpression &form) { return form.match(text).hasMatch(); });
}

bool containsAnyOf(const QString &text, const QStringList &words)
{
    return std::any_of(words.begin(), words.end(), [&text](const QString &word) { return text.contains(word); });
}

// "${NAME}" and nothing else; "\z" so that a trailing line feed is not taken as the end.
std::optional<QString> environmentReference(const QString &text)
{
    static const QRegularExpression reference(uR"(\A\$\{([A-Za-z_][A-Za-z0-9_]*)\}\z)"_s);
    const QRegularExpressionMatch match = reference.match(text);
    return match.hasMatch() ? std::optional(match.captured(1)) : std::nullopt;
}

// User-perceived characters, so a letter with a combining mark counts, and is replaced, as one.
QStringList setupGraphemes(const QString &text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            result.append(text.sliced(start, end - start));
        start = end;
    }
    return result;
}

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

QString trimmedOfSpacesAndTabs(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text.at(from) == u' ' || text.at(from) == u'\t'))
        ++from;
    while (to > from && (text.at(to - 1) == u' ' || text.at(to - 1) == u'\t'))
        --to;
    return text.sliced(from, to - from);
}

SecretSafeValue keyReference(const QString &key)
{
    return {JSONValue(keyReferencePrefix + key), {key}};
}

void makeMemberSafe(JSONValue::Object &server, const QString &member, const std::optional<QString> &prefix,
    QSet<QString> &keys)
{
    const auto found = server.find(member);
    if (found == server.end())
        return;
    const std::optional<JSONValue::Object> values = found->object();
    if (!values)
        return;
    JSONValue::Object safe;
    for (auto it = values->begin(); it != values->end(); ++it) {
        SecretSafeValue made = secretSafe(it.key(), it.value(), prefix);
        safe.insert(it.key(), std::move(made.first));
        keys.unite(made.second);
    }
    *found = JSONValue(std::move(safe));
}

} // namespace

bool holdsCredential(const JSONValue &value, const QString &name)
{
    switch (value.kind()) {
    case JSONValue::Kind::Object: {
        const JSONValue::Object object = *value.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (holdsCredential(it.value(), it.key()))
                return true;
        }
        return false;
    }
    case JSONValue::Kind::Array: {
        const JSONValue::Array array = *value.array();
        return std::any_of(array.begin(), array.end(),
            [&name](const JSONValue &element) { return holdsCredential(element, name); });
    }
    case JSONValue::Kind::String: {
        const QString text = *value.string();
        if (containsAnyOf(name.toLower(), credentialWords()) && !text.isEmpty()
            && !text.startsWith(keyReferencePrefix))
            return true;
        return hasTokenForm(text);
    }
    case JSONValue::Kind::Number:
    case JSONValue::Kind::Bool:
    case JSONValue::Kind::Null:
        return false;
    }
    return false;
}

bool looksSecret(const QString &name, const QString &value)
{
    if (containsAnyOf(name.toUpper(), secretLookingWords()))
        return true;
    const QString trimmed = trimmedOfSpacesAndTabs(value);
    if (setupGraphemes(trimmed).size() < 24 || trimmed.contains(u' '))
        return false;
    const bool hasNumber = std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isNumber(); });
    const bool hasLetter = std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isLetter(); });
    const bool addressOrPath = trimmed.startsWith(u"http"_s) || trimmed.startsWith(u'/') || trimmed.startsWith(u'~');
    return hasNumber && hasLetter && !addressOrPath;
}

SecretSafeValue secretSafe(const QString &name, const JSONValue &value, const std::optional<QString> &keyPrefix)
{
    const std::optional<QString> text = value.string();
    if (!text)
        return {value, {}};
    const QString base = keyPrefix ? *keyPrefix + u'_' + name : name;
    if (const std::optional<QString> referenced = environmentReference(*text))
        return keyReference(keyName(*referenced));
    if (text->startsWith(keyReferencePrefix)) {
        const QString key = text->sliced(keyReferencePrefix.size());
        if (CloudKeys::isValidName(key))
            return {value, {key}};
    }
    // A value in a vendor's published token shape is a credential whatever its name or
    // length, and must not reach the definition as written.
    if (looksSecret(name, *text) || text->contains(u"${"_s) || hasTokenForm(*text))
        return keyReference(keyName(base));
    return {value, {}};
}

SecretSafeValue withoutSecrets(const JSONValue::Object &server, const QString &name)
{
    JSONValue::Object safe = server;
    QSet<QString> keys;
    makeMemberSafe(safe, u"env"_s, std::nullopt, keys);
    makeMemberSafe(safe, u"headers"_s, name, keys);
    return {JSONValue(std::move(safe)), keys};
}

QString keyName(const QString &text)
{
    QString name;
    for (const QString &character : setupGraphemes(text.toUpper()))
        name.append(character.size() == 1 && isAsciiLetterOrDigit(character.front()) ? character.front() : QChar(u'_'));
    qsizetype firstLetter = 0;
    while (firstLetter < name.size() && !name.at(firstLetter).isLetter())
        ++firstLetter;
    name.remove(0, firstLetter);
    if (name.isEmpty())
        return u"IMPORTED_VALUE"_s;
    if (reservedEnvironment(name))
        name.prepend(u"IMPORTED_"_s);
    return name.left(CloudKeys::maxNameLength);
}

bool reservedEnvironment(const QString &name)
{
    if (reservedNames().contains(name))
        return true;
    const QStringList &prefixes = reservedPrefixes();
    return std::any_of(
        prefixes.begin(), prefixes.end(), [&name](const QString &prefix) { return name.startsWith(prefix); });
}

} // namespace quenby::SetupToDefinition
