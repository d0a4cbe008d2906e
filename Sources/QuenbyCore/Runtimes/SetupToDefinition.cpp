/*
 * Turns scanned setup items into additions to a cloud definition, and decides whether such an
 * import can be taken back. merge works on one JSON copy of the definition: it first gathers the
 * separate environment tables of Codex servers, then hands the items in turn to a SetupMerger,
 * which adds an item, notes it as already there or refuses it with a sentence. Later items see
 * what earlier ones added, so the first of two duplicates is kept. Environment and header values
 * that look secret become "key:" references; credentials found elsewhere refuse the item.
 * Referenced keys not yet saved are returned with the result.
 */
#include "SetupToDefinition.h"

#include "Cloud/CloudFailure.h"
#include "Credentials/CloudKeys.h"
#include "Pods/TypeEditor.h"
#include "Runtimes/DefinitionImportReport.h"
#include "Runtimes/SetupScan.h"
#include "Runtimes/TOMLValues.h"
#include "Support/DecodingError.h"
#include "Support/TextRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SetupToDefinition {
namespace {

// Marks a value that names a saved key instead of holding a secret: "key:GITHUB_TOKEN" refers to
// the key GITHUB_TOKEN.
const QString keyReferencePrefix = u"key:"_s;

// Searched inside the lower-cased name.
const QStringList &credentialWords()
{
    // Used by holdsCredential, where a match refuses a whole item, so "api_key" and "apikey" are
    // listed but a bare "key" is not. Entries must be lower case to match.
    static const QStringList words = {u"token"_s, u"secret"_s, u"password"_s, u"passwd"_s, u"bearer"_s,
        u"api_key"_s, u"apikey"_s, u"credential"_s, u"cookie"_s, u"auth"_s};
    return words;
}

// Searched inside the upper-cased name.
const QStringList &secretLookingWords()
{
    // Used by looksSecret, whose finding in secretSafe only swaps one value for a reference, so a
    // bare "KEY" is enough here. Entries must be upper case to match.
    static const QStringList words = {u"TOKEN"_s, u"KEY"_s, u"SECRET"_s, u"PASSWORD"_s, u"PASSWD"_s, u"AUTH"_s,
        u"CREDENTIAL"_s, u"COOKIE"_s, u"SESSION"_s};
    return words;
}

// Compared whole and with case by reservedEnvironment: "PATH" is reserved, "MY_PATH" and "path"
// are not.
const QStringList &reservedNames()
{
    static const QStringList names = {u"PATH"_s, u"HOME"_s, u"USER"_s, u"SHELL"_s, u"TERM"_s, u"LANG"_s, u"PWD"_s,
        u"NODE_OPTIONS"_s, u"NODE_PATH"_s, u"PYTHONPATH"_s};
    return names;
}

const QStringList &reservedPrefixes()
{
    // The underscore is part of the prefix, so "GIT_DIR" is reserved while "GITHUB_TOKEN" stays
    // usable.
    static const QStringList prefixes = {u"LD_"_s, u"DYLD_"_s, u"SSH_"_s, u"GIT_"_s, u"LARKWELL_"_s, u"BASH_"_s};
    return prefixes;
}

// The published shapes of vendors' tokens, found anywhere in a text.
const std::array<QRegularExpression, 6> &tokenForms()
{
    // The word boundary in front keeps ordinary words out: in "task-" followed by sixteen letters
    // the "sk-" sits inside a word and does not match. The minimum lengths do the same for short
    // texts such as "sk-test".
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
    // Anchored at both ends: "${TOKEN}" gives TOKEN, while "Bearer ${TOKEN}" gives nothing, and
    // secretSafe then treats it as a text with a reference inside.
    static const QRegularExpression reference(uR"(\A\$\{([A-Za-z_][A-Za-z0-9_]*)\}\z)"_s);
    const QRegularExpressionMatch match = reference.match(text);
    return match.hasMatch() ? std::optional(match.captured(1)) : std::nullopt;
}

// Tested by code range, because QChar::isLetter also accepts letters of other scripts.
bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

// Unlike QString::trimmed, this leaves line breaks in place.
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

// The pair holds the value to store and the names of the keys it depends on. Callers add the
// second part to the set from which keysToSave is made.
SecretSafeValue keyReference(const QString &key)
{
    return {JSONValue(keyReferencePrefix + key), {key}};
}

// Replaces the values inside one object member of the server and adds the keys they now need to
// the set. A member that is absent or not an object is left as it is.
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

// Walks the value recursively. An object's members are judged by their own keys, while array
// elements inherit the array's name: {"token": ["abc"]} holds a credential because "abc" is tested
// under "token". Numbers, booleans and null do not count, whatever their name.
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
        // A match by name needs a text that is neither empty nor already a key reference. The
        // token shapes below count under any name.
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

// There are two separate grounds. The name alone is enough, even with an empty value. Otherwise
// the value must look like a random string: at least 24 characters, no space inside, both digits
// and letters, and not an address or a path.
bool looksSecret(const QString &name, const QString &value)
{
    if (containsAnyOf(name.toUpper(), secretLookingWords()))
        return true;
    const QString trimmed = trimmedOfSpacesAndTabs(value);
    if (TextRules::characters(trimmed).size() < 24 || trimmed.contains(u' '))
        return false;
    const bool hasNumber = std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isNumber(); });
    const bool hasLetter = std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isLetter(); });
    // Addresses and paths are often long and mixed: "/home/me/project-2024/build" has 27
    // characters with digits and letters and would count without this exception.
    const bool addressOrPath = trimmed.startsWith(u"http"_s) || trimmed.startsWith(u'/') || trimmed.startsWith(u'~');
    return hasNumber && hasLetter && !addressOrPath;
}

// Decides what may be stored for one named value and which key that needs. Only texts are
// examined; a value of another kind comes back unchanged. The prefix is for names that recur from
// server to server: "github" and "Authorization" lead to the key GITHUB_AUTHORIZATION.
SecretSafeValue secretSafe(const QString &name, const JSONValue &value, const std::optional<QString> &keyPrefix)
{
    const std::optional<QString> text = value.string();
    if (!text)
        return {value, {}};
    const QString base = keyPrefix ? *keyPrefix + u'_' + name : name;
    // The key is named after the variable referred to, not after the member that holds it: TOKEN
    // with the value "${GITHUB_TOKEN}" becomes "key:GITHUB_TOKEN".
    if (const std::optional<QString> referenced = environmentReference(*text))
        return keyReference(keyName(*referenced));
    // An existing reference with a valid name is kept, and its key is reported as needed. One with
    // an invalid name goes on to the checks below like ordinary text.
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

// Only env and headers are rewritten, and only header keys get the server's name in front. The
// address and the arguments pass through unchanged, so the caller has to test them with
// serverHoldsCredential first.
SecretSafeValue withoutSecrets(const JSONValue::Object &server, const QString &name)
{
    JSONValue::Object safe = server;
    QSet<QString> keys;
    makeMemberSafe(safe, u"env"_s, std::nullopt, keys);
    makeMemberSafe(safe, u"headers"_s, name, keys);
    return {JSONValue(std::move(safe)), keys};
}

// Upper-cases the text, turns whatever is not an ASCII letter or digit into "_" and drops
// everything before the first letter: "x-api-key" gives X_API_KEY, "2fa_code" gives FA_CODE, and
// "123" has no letter and gives IMPORTED_VALUE.
QString keyName(const QString &text)
{
    QString name;
    for (const QString &character : TextRules::characters(text.toUpper()))
        name.append(character.size() == 1 && isAsciiLetterOrDigit(character.front()) ? character.front() : QChar(u'_'));
    qsizetype firstLetter = 0;
    while (firstLetter < name.size() && !name.at(firstLetter).isLetter())
        ++firstLetter;
    name.remove(0, firstLetter);
    if (name.isEmpty())
        return u"IMPORTED_VALUE"_s;
    // Comes after the cleaning, since the reserved lists are in upper case and "path" matches only
    // as "PATH", which becomes IMPORTED_PATH. It comes before the cut, so the added prefix counts
    // towards the length limit.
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

// --- Folding scanned items into a definition ---

namespace quenby::SetupToDefinition {
namespace {

const QString mergeCredentialSentence =
    u"Holds a credential. Save it in Accounts & keys, then refer to it from the Builder."_s;

QString setupCouldNotRead(const QString &what)
{
    return u"Couldn\u2019t read "_s + what;
}

// A vendor's token form found in text that is going into the document as it stands.
bool setupTextHoldsToken(const QString &text)
{
    // The name "content" contains none of the credential words, so only the token shapes count.
    return holdsCredential(JSONValue(text), u"content"_s);
}

// The result is a copy. Callers change it and must insert it back into the document for the change
// to last.
JSONValue::Object mergeObjectAt(const JSONValue::Object &document, const QString &key)
{
    return document.value(key).object().value_or(JSONValue::Object());
}

std::optional<JSONValue> mergeParsed(const QString &text)
{
    try {
        return JSONValue::fromJSON(text.toUtf8());
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

QStringList mergeKeyParts(const QString &key)
{
    // Splits at each dot and drops empty pieces: "profiles.work" gives "profiles" and "work".
    QStringList parts = key.split(u'.');
    parts.removeAll(QString());
    return parts;
}

// Text members of a table, the others dropped.
JSONValue::Object mergeTextMembers(const JSONValue::Object &table)
{
    JSONValue::Object texts;
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it.value().string())
            texts.insert(it.key(), it.value());
    }
    return texts;
}

// A text that only refers to environment variables, possibly after an authorization scheme
// such as "Bearer ${TOKEN}", carries no secret of its own.
bool setupOnlyEnvironmentReferences(const QString &text)
{
    static const QRegularExpression reference(uR"(\$\{[A-Za-z_][A-Za-z0-9_]*\})"_s);
    // A text without a reference gives false, even when it is empty, so ordinary values go on to
    // the credential checks.
    if (!text.contains(reference))
        return false;
    // What remains must be nothing or a bare scheme: "Bearer ${TOKEN}" leaves "Bearer" and
    // qualifies, while "abc${TOKEN}" leaves "abc" and does not.
    const QString rest = QString(text).remove(reference).trimmed();
    static const QStringList schemes = { QString(), u"Bearer"_s, u"Basic"_s, u"Token"_s };
    return schemes.contains(rest, Qt::CaseInsensitive);
}

bool setupArgumentHolds(const QString &name, const QString &value)
{
    if (setupOnlyEnvironmentReferences(value))
        return false;
    // Brings an option's name into the spelling of the credential words: "--api-key" becomes
    // "api_key", which matches. With its hyphen left in, the name would not be recognised.
    QString normalised = name;
    while (normalised.startsWith(u'-'))
        normalised.remove(0, 1);
    normalised.replace(u'-', u'_');
    return holdsCredential(JSONValue(value), normalised);
}

// "Name: value", as a header is passed to a proxy program's "--header".
bool setupHeaderArgumentHolds(const QString &argument)
{
    // In "Authorization: Bearer abc" the name contains "auth", so the argument counts. With
    // "Bearer ${TOKEN}" as the value it does not, because setupArgumentHolds lets pure references
    // through.
    static const QRegularExpression header(uR"(\A([A-Za-z0-9_-]+):\s*(.+)\z)"_s);
    const QRegularExpressionMatch match = header.match(argument);
    return match.hasMatch() && setupArgumentHolds(match.captured(1), match.captured(2));
}

// Goes from the whole address to its parts: a token shape anywhere, then the user information,
// then the query parameters by name, as in "?access-token=abc". A text that does not parse as an
// address is judged by token shape alone.
bool setupAddressHolds(const QString &address)
{
    if (setupOnlyEnvironmentReferences(address))
        return false;
    if (holdsCredential(JSONValue(address), u"url"_s))
        return true;
    const QUrl url(address);
    if (!url.isValid())
        return false;
    // Any password counts. The name "user" matches no secret word, so a user name counts only when
    // it looks like a random string itself.
    if (!url.password().isEmpty() || looksSecret(u"user"_s, url.userName()))
        return true;
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    return std::any_of(items.begin(), items.end(),
        [](const std::pair<QString, QString> &item) { return setupArgumentHolds(item.first, item.second); });
}

// Carries the state of one merge: the growing document, the outcome lists, the keys referenced so
// far and the Codex environment tables. The methods change the document only when they import
// their item; a refused or already present item leaves it as it was.
struct SetupMerger
{
    // Only a reference, so the function given to merge must outlive this object, which lives no
    // longer than that call.
    const ReadFunction &read;
    JSONValue::Object document;
    Result result;
    QSet<QString> collected;
    // Filled by merge before the first item is taken, and keyed by server name without ".env".
    QMap<QString, QVariantMap> codexEnv;

    void refuse(const SetupItem &item, const QString &sentence) { result.refused.insert(item.id(), sentence); }
    void imported(const SetupItem &item) { result.imported.append(item.id()); }
    void already(const SetupItem &item) { result.already.append(item.id()); }

    std::optional<QMap<QString, QByteArray>> readItem(const SetupItem &item) const
    {
        // With an empty function there are no files, and the items that need reading end up
        // refused.
        return read ? read(item) : std::nullopt;
    }

    // The first file read for a one-file item, as UTF-8.
    std::optional<QString> readText(const SetupItem &item) const
    {
        const std::optional<QMap<QString, QByteArray>> files = readItem(item);
        if (!files || files->isEmpty())
            return std::nullopt;
        return TextRules::strictUtf8(files->first());
    }

    // The order of the checks decides the outcome: readable, already present, free of tokens. A
    // skill whose name the definition already has is therefore reported as present even when the
    // local files hold a token.
    void skill(const SetupItem &item)
    {
        const std::optional<QMap<QString, QByteArray>> files = readItem(item);
        const std::optional<CloudDefinition::Skill> built =
            files ? TypeEditor::skill(item.name, *files) : std::nullopt;
        if (!built) {
            refuse(item, u"Has no SKILL.md this import can read"_s);
            return;
        }
        const QList<CloudDefinition::Skill> present = CloudDefinition(document).skills();
        if (std::any_of(present.begin(), present.end(),
                [&built](const CloudDefinition::Skill &skill) { return skill.name == built->name; })) {
            already(item);
            return;
        }
        if (std::any_of(built->files.begin(), built->files.end(), setupTextHoldsToken)) {
            refuse(item, mergeCredentialSentence);
            return;
        }
        // Appended to the array as it stands: rewriting the whole list through the
        // definition's skill setter would drop members of the entries already there.
        JSONValue::Array skills = document.value(u"skills"_s).array().value_or(JSONValue::Array());
        JSONValue::Object skillFiles;
        for (auto file = built->files.begin(); file != built->files.end(); ++file)
            skillFiles.insert(file.key(), JSONValue(file.value()));
        // Only the name and the files are stored, with each file's text under its path inside the
        // skill.
        skills.append(JSONValue(JSONValue::Object {
            { u"name"_s, JSONValue(built->name) },
            { u"files"_s, JSONValue(std::move(skillFiles)) },
        }));
        document.insert(u"skills"_s, JSONValue(std::move(skills)));
        imported(item);
    }

    // Stores the text under a path below "~", such as "~/.claude/commands/review.md". That path
    // alone decides whether the item is already there; the contents are not compared.
    void file(const SetupItem &item)
    {
        const auto *payload = std::get_if<SetupItem::FilesPayload>(&item.payload);
        const std::optional<QString> text = payload ? readText(item) : std::nullopt;
        if (!text) {
            refuse(item, setupCouldNotRead(item.name));
            return;
        }
        const QString key = home(item.provider) + u'/' + payload->path;
        JSONValue::Object files = mergeObjectAt(document, u"files"_s);
        if (files.contains(key)) {
            already(item);
            return;
        }
        if (setupTextHoldsToken(*text)) {
            refuse(item, mergeCredentialSentence);
            return;
        }
        files.insert(key, JSONValue(JSONValue::Object { { u"content"_s, JSONValue(*text) } }));
        document.insert(u"files"_s, JSONValue(std::move(files)));
        imported(item);
    }

    // The definition has a single instructions text, so a memory file is appended under its own
    // heading instead of replacing what is there.
    void memory(const SetupItem &item)
    {
        const std::optional<QString> read = readText(item);
        const QString text = read ? read->trimmed() : QString();
        if (text.isEmpty()) {
            refuse(item, setupCouldNotRead(item.name));
            return;
        }
        const QString old = document.value(u"instructions"_s).string().value_or(QString());
        // The trimmed text is searched for anywhere in the instructions, so importing an unchanged
        // file a second time adds nothing.
        if (old.contains(text)) {
            already(item);
            return;
        }
        if (setupTextHoldsToken(text)) {
            refuse(item, mergeCredentialSentence);
            return;
        }
        QString instructions = old;
        if (!instructions.isEmpty())
            instructions += u"\n\n"_s;
        instructions += u"## From my computer ("_s + item.provider.displayName() + u", "_s + item.name + u")\n\n"_s + text;
        // The setter works on a CloudDefinition made from the document, so the document has to be
        // taken back from it afterwards, or the new instructions would be lost.
        CloudDefinition updated(document);
        updated.setInstructions(instructions);
        document = updated.json();
        imported(item);
    }

    // Needs three things in turn: an entry that parses to an object with a text command, an event
    // that hookEvents knows, and a command without a token in it.
    void hook(const SetupItem &item)
    {
        const auto *payload = std::get_if<SetupItem::HookPayload>(&item.payload);
        const std::optional<JSONValue> entry = payload ? mergeParsed(payload->entry) : std::nullopt;
        const std::optional<QString> command = entry ? entry->member(u"command"_s).value_or(JSONValue()).string()
                                                     : std::nullopt;
        if (!command || !entry->object()) {
            refuse(item, u"Couldn\u2019t read this hook"_s);
            return;
        }
        const auto mapped = hookEvents().constFind(payload->event);
        if (mapped == hookEvents().constEnd()) {
            refuse(item, u"Pods don\u2019t run "_s + payload->event + u" hooks"_s);
            return;
        }
        JSONValue::Array hooks = document.value(u"hooks"_s).array().value_or(JSONValue::Array());
        // Names in use, gathered during the search for duplicates and handed to TypeEditor::name
        // when the new hook is named.
        QSet<QString> taken;
        for (const JSONValue &present : std::as_const(hooks)) {
            if (!present.object())
                continue;
            // Event and command identify a hook. The event is compared in its mapped form, so a
            // local "PreToolUse" is looked for as "before-tool".
            if (present.member(u"event"_s) == JSONValue(*mapped) && present.member(u"command"_s) == JSONValue(*command)) {
                already(item);
                return;
            }
            if (const std::optional<JSONValue> name = present.member(u"name"_s); name && name->string())
                taken.insert(*name->string());
        }
        // As a name, "command" matches no credential word, so only a token shape inside the text
        // refuses the hook.
        if (holdsCredential(JSONValue(*command), u"command"_s)) {
            refuse(item, mergeCredentialSentence);
            return;
        }
        JSONValue::Object added {
            { u"name"_s, JSONValue(TypeEditor::name(*mapped + u' ' + *command, taken)) },
            { u"event"_s, JSONValue(*mapped) },
            { u"command"_s, JSONValue(*command) },
        };
        if (payload->matcher && !payload->matcher->isEmpty())
            added.insert(u"matcher"_s, JSONValue(*payload->matcher));
        hooks.append(JSONValue(std::move(added)));
        document.insert(u"hooks"_s, JSONValue(std::move(hooks)));
        imported(item);
    }

    void server(const SetupItem &item)
    {
        // A table such as [mcp_servers.github.env] is not a server. merge has already gathered it,
        // and mcpServer adds it to "github" through codexEnv, so it gets no outcome of its own.
        if (item.provider == SetupProvider::codex && item.name.endsWith(u".env"_s)
            && std::holds_alternative<SetupItem::TomlPayload>(item.payload))
            return;
        const std::optional<JSONValue::Object> server = mcpServer(item, codexEnv);
        if (!server) {
            refuse(item, setupCouldNotRead(item.name + u"\u2019s settings"_s));
            return;
        }
        JSONValue::Object servers = mergeObjectAt(document, u"mcp"_s);
        if (servers.contains(item.name)) {
            already(item);
            return;
        }
        // An address or an argument cannot be turned into a key reference: the server
        // would be started with the reference text itself. Such a server stays out.
        if (serverHoldsCredential(*server)) {
            refuse(item, mergeCredentialSentence);
            return;
        }
        // Must follow the refusal above: what can still hold a secret here are environment and
        // header values, and those can be swapped for references. The item's name goes in front of
        // the header keys.
        SecretSafeValue safe = withoutSecrets(*server, item.name);
        servers.insert(item.name, std::move(safe.first));
        collected.unite(safe.second);
        document.insert(u"mcp"_s, JSONValue(std::move(servers)));
        imported(item);
    }

    // Takes one of two routes: Claude's env object is merged variable by variable into the
    // document's own env, and any other setting is passed through whole under its key.
    void setting(const SetupItem &item)
    {
        const std::variant<RawSetting, RefusalReason> raw = rawSettingValue(item);
        if (const auto *reason = std::get_if<RefusalReason>(&raw)) {
            refuse(item, reason->text);
            return;
        }
        const RawSetting &setting = std::get<RawSetting>(raw);
        const std::optional<JSONValue::Object> variables =
            item.provider == SetupProvider::claude && setting.key == u"env"_s ? setting.value.object() : std::nullopt;
        if (!variables) {
            // A passed-through setting is stored as it stands, without key references, so a
            // credential at any depth inside it refuses the item.
            if (holdsCredential(setting.value, setting.key)) {
                refuse(item, mergeCredentialSentence);
                return;
            }
            passthrough(item, setting);
            return;
        }
        JSONValue::Object environment = mergeObjectAt(document, u"env"_s);
        bool stored = false;
        for (auto variable = variables->begin(); variable != variables->end(); ++variable) {
            const QString &name = variable.key();
            // A variable the definition already sets keeps its value, and invalid or reserved
            // names are passed over. One stored variable is enough for the item to count as
            // imported.
            if (!CloudKeys::isValidName(name) || reservedEnvironment(name) || environment.contains(name))
                continue;
            SecretSafeValue safe = secretSafe(name, variable.value());
            environment.insert(name, std::move(safe.first));
            collected.unite(safe.second);
            stored = true;
        }
        if (!stored) {
            already(item);
            return;
        }
        document.insert(u"env"_s, JSONValue(std::move(environment)));
        imported(item);
    }

    // Settings are nested by runtime, file and key, for example the runtime's raw value, then
    // "settings.json", then "model". A key that is already present keeps its value.
    void passthrough(const SetupItem &item, const RawSetting &setting)
    {
        JSONValue::Object all = mergeObjectAt(document, u"passthrough"_s);
        JSONValue::Object provider = mergeObjectAt(all, item.provider.rawValue());
        JSONValue::Object file = mergeObjectAt(provider, setting.file);
        if (file.contains(setting.key)) {
            already(item);
            return;
        }
        // The nested objects are copies, so they are written back from the innermost level
        // outwards. Leaving out one step would lose the new key.
        file.insert(setting.key, setting.value);
        provider.insert(setting.file, JSONValue(std::move(file)));
        all.insert(item.provider.rawValue(), JSONValue(std::move(provider)));
        document.insert(u"passthrough"_s, JSONValue(std::move(all)));
        imported(item);
    }

    // Chooses the method for the item's kind. There is no default branch, so a compiler that warns
    // about unhandled enum values points here when a kind is added.
    void take(const SetupItem &item)
    {
        switch (item.kind.value()) {
        case SetupItem::Kind::skill:
            skill(item);
            return;
        case SetupItem::Kind::command:
        case SetupItem::Kind::agent:
        case SetupItem::Kind::outputStyle:
        case SetupItem::Kind::prompt:
            file(item);
            return;
        case SetupItem::Kind::memory:
            memory(item);
            return;
        case SetupItem::Kind::hook:
            hook(item);
            return;
        case SetupItem::Kind::mcpServer:
            server(item);
            return;
        case SetupItem::Kind::setting:
        // The scanned theme comes from .claude.json, so rawSettingValue refuses it on this route.
        case SetupItem::Kind::theme:
        case SetupItem::Kind::profile:
            setting(item);
            return;
        case SetupItem::Kind::plugin:
            refuse(item, u"Plugins are installed from inside a session"_s);
            return;
        }
    }
};

// Regular files under the folder, hidden ones skipped, by their path inside it once links
// are resolved; a file that resolves outside the folder is not taken. Linked folders are not
// walked, so a link cannot make the walk go round in a circle. `met` counts the files taken
// and those too large to take, which are looked at but never read: a folder of large files
// ends the walk as soon as one of small files would.
void readSkillFolder(
    const QString &resolvedFolder, const QString &current, int depth, QMap<QString, QByteArray> &files, qsizetype &met)
{
    // The skill's own folder has depth 0, so a limit of n allows n levels of folders below it.
    if (depth > maxSkillFolderDepth)
        return;
    const QFileInfoList entries =
        QDir(current).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // The count is shared through the recursion, so the bound holds for the whole tree and not
        // for a single folder.
        if (met >= maxSkillFolderFiles)
            return;
        if (entry.fileName().startsWith(u'.'))
            continue;
        if (entry.isDir()) {
            if (!entry.isSymLink())
                readSkillFolder(resolvedFolder, entry.filePath(), depth + 1, files, met);
            continue;
        }
        const SetupScan::BoundedRead read =
            SetupScan::readInside(entry.filePath(), resolvedFolder, TypeEditor::kSkillFileBytes);
        if (read.status == SetupScan::ReadStatus::tooLarge)
            ++met;
        // An empty location, which readInside gives when the lookup after reading fails, does not
        // pass the prefix test, so the file is left out.
        if (read.status != SetupScan::ReadStatus::read || !read.location.startsWith(resolvedFolder + u'/'))
            continue;
        ++met;
        // Keyed by the resolved location: a link to "notes.md" in the same skill is stored as
        // "notes.md", not under the link's own name, and two entries that lead to one file become
        // one.
        files.insert(read.location.mid(resolvedFolder.size() + 1), read.bytes);
    }
}

} // namespace

const QMap<QString, QString> &hookEvents()
{
    // From the runtime's event names to those stored in the definition. An event that is absent
    // here makes hook refuse the item.
    static const QMap<QString, QString> events = {
        { u"SessionStart"_s, u"session-start"_s },
        { u"PreToolUse"_s, u"before-tool"_s },
        { u"PostToolUse"_s, u"after-tool"_s },
        { u"Stop"_s, u"stop"_s },
        { u"Notification"_s, u"notification"_s },
    };
    return events;
}

Result merge(const QList<SetupItem> &items, const ReadFunction &read, const CloudDefinition &definition,
    const QSet<QString> &savedKeys)
{
    // The result starts with the definition as it was given; the merged one takes its place after
    // the last item.
    SetupMerger merger { read, definition.json(), Result { definition, {}, {}, {}, {} }, {}, {} };
    // A pass of its own, because a server may come before its environment table in the list.
    // "github.env" is stored under "github", the name mcpServer looks up.
    for (const SetupItem &item : items) {
        const auto *payload = std::get_if<SetupItem::TomlPayload>(&item.payload);
        if (item.provider != SetupProvider::codex || item.kind != SetupItem::Kind::mcpServer || !payload
            || !item.name.endsWith(u".env"_s))
            continue;
        if (std::optional<QVariantMap> table = TOMLValues::table(payload->text))
            merger.codexEnv.insert(item.name.chopped(4), std::move(*table));
    }
    for (const SetupItem &item : items)
        merger.take(item);
    QStringList keys;
    for (const QString &key : std::as_const(merger.collected)) {
        if (!savedKeys.contains(key))
            keys.append(key);
    }
    // Sorted because a QSet has no defined order, so equal imports give equal lists.
    std::sort(keys.begin(), keys.end());
    merger.result.keysToSave = keys;
    merger.result.definition = CloudDefinition(std::move(merger.document));
    return merger.result;
}

// The home path is captured by value, so the function may outlive this call. It gives none for an
// item without a file payload, a missing path or an unreadable file; a folder gives a map, which
// may be empty.
ReadFunction reader(const QString &userHome)
{
    return [userHome](const SetupItem &item) -> std::optional<QMap<QString, QByteArray>> {
        const auto *payload = std::get_if<SetupItem::FilesPayload>(&item.payload);
        if (!payload)
            return std::nullopt;
        const QString runtimeHome = QDir(userHome).filePath(item.provider.macHome());
        const QString location = QDir(runtimeHome).filePath(payload->path);
        const QFileInfo info(location);
        if (!info.exists())
            return std::nullopt;
        if (!info.isDir()) {
            const SetupScan::BoundedRead read = SetupScan::readInside(location, runtimeHome, maxItemFileBytes);
            if (read.status != SetupScan::ReadStatus::read)
                return std::nullopt;
            // Keyed by the bare file name. readText takes the first entry, which here is the only
            // one.
            return QMap<QString, QByteArray> { { info.fileName(), read.bytes } };
        }
        // Both paths are resolved, because the prefix test here and the one in readSkillFolder
        // compare real locations. canonicalFilePath gives an empty text for a path that does not
        // resolve.
        const QString resolved = info.canonicalFilePath();
        const QString resolvedHome = QFileInfo(runtimeHome).canonicalFilePath();
        QMap<QString, QByteArray> files;
        // The folder itself must be inside the runtime's home, and every file inside it.
        if (resolved.isEmpty() || resolvedHome.isEmpty() || !resolved.startsWith(resolvedHome + u'/'))
            return files;
        qsizetype met = 0;
        readSkillFolder(resolved, resolved, 0, files, met);
        return files;
    };
}

QString home(SetupProvider provider)
{
    return u"~/"_s + provider.macHome();
}

// Reduces a setting item to file, key and JSON value, the form in which passthrough stores it, or
// gives the sentence with which setting refuses it.
std::variant<RawSetting, RefusalReason> rawSettingValue(const SetupItem &item)
{
    if (const auto *json = std::get_if<SetupItem::JsonPayload>(&item.payload)) {
        // Only a top-level key of settings.json qualifies. The theme has a one-key path too, but
        // its file is .claude.json, so it stops here.
        if (json->file != u"settings.json"_s || json->path.size() != 1)
            return RefusalReason { u"Pods set "_s + item.name + u" themselves"_s };
        const std::optional<JSONValue> value = mergeParsed(json->value);
        if (!value)
            return RefusalReason { setupCouldNotRead(item.name) };
        return RawSetting { u"settings.json"_s, json->path.first(), *value };
    }
    if (const auto *toml = std::get_if<SetupItem::TomlPayload>(&item.payload)) {
        if (toml->table) {
            const QStringList parts = mergeKeyParts(toml->key);
            const std::optional<QVariantMap> table = TOMLValues::table(toml->text);
            std::optional<JSONValue> value = table ? JSONValue::fromVariant(*table) : std::nullopt;
            if (parts.isEmpty() || !value)
                return RefusalReason { setupCouldNotRead(u'[' + toml->key + u']') };
            // Wraps the table from the innermost name outwards and leaves the first part as the
            // key: "a.b.c" gives the key "a" with the value {"b": {"c": table}}. A name of one
            // part skips the loop.
            for (qsizetype i = parts.size() - 1; i >= 1; --i)
                value = JSONValue(JSONValue::Object { { parts[i], *value } });
            return RawSetting { u"config.toml"_s, parts.first(), *value };
        }
        const std::optional<std::pair<QString, QVariant>> assignment = TOMLValues::assignment(toml->text);
        const std::optional<JSONValue> value = assignment ? JSONValue::fromVariant(assignment->second) : std::nullopt;
        if (!value)
            return RefusalReason { setupCouldNotRead(toml->key) };
        // A value exists only when the assignment parsed, so the assignment needs no test of its
        // own. The key is taken from the parsed text; toml->key serves only the refusal.
        return RawSetting { u"config.toml"_s, assignment->first, *value };
    }
    return RefusalReason { setupCouldNotRead(item.name) };
}

// Brings both payload forms to one shape: an address with optional headers, or a command with
// optional arguments and environment. The address wins when both are present, and other members
// are dropped. None when the payload does not parse or offers neither.
std::optional<JSONValue::Object> mcpServer(const SetupItem &item, const QMap<QString, QVariantMap> &codexEnv)
{
    std::optional<JSONValue::Object> raw;
    if (const auto *toml = std::get_if<SetupItem::TomlPayload>(&item.payload)) {
        std::optional<QVariantMap> table = TOMLValues::table(toml->text);
        if (!table)
            return std::nullopt;
        if (const auto extra = codexEnv.constFind(item.name); extra != codexEnv.constEnd()) {
            const QVariant own = table->value(u"env"_s);
            QVariantMap environment = own.typeId() == QMetaType::QVariantMap ? own.toMap() : QVariantMap();
            // The separate table only fills gaps: a variable that the server's own env already
            // sets keeps that value.
            for (auto it = extra->begin(); it != extra->end(); ++it) {
                if (!environment.contains(it.key()))
                    environment.insert(it.key(), it.value());
            }
            table->insert(u"env"_s, environment);
        }
        const std::optional<JSONValue> converted = JSONValue::fromVariant(*table);
        raw = converted ? converted->object() : std::nullopt;
    } else if (const auto *json = std::get_if<SetupItem::JsonPayload>(&item.payload)) {
        const std::optional<JSONValue> parsed = mergeParsed(json->value);
        raw = parsed ? parsed->object() : std::nullopt;
    }
    if (!raw)
        return std::nullopt;
    if (const std::optional<QString> url = raw->value(u"url"_s).string()) {
        JSONValue::Object server { { u"url"_s, JSONValue(*url) } };
        // http_headers is looked at only when headers is absent, and what is found is stored as
        // headers either way.
        const JSONValue headers = raw->contains(u"headers"_s) ? raw->value(u"headers"_s) : raw->value(u"http_headers"_s);
        if (const std::optional<JSONValue::Object> table = headers.object()) {
            if (JSONValue::Object texts = mergeTextMembers(*table); !texts.isEmpty())
                server.insert(u"headers"_s, JSONValue(std::move(texts)));
        }
        return server;
    }
    const std::optional<QString> command = raw->value(u"command"_s).string();
    if (!command || command->isEmpty())
        return std::nullopt;
    JSONValue::Object server { { u"command"_s, JSONValue(*command) } };
    if (const std::optional<JSONValue::Array> arguments = raw->value(u"args"_s).array()) {
        JSONValue::Array texts;
        for (const JSONValue &argument : *arguments) {
            if (argument.string())
                texts.append(argument);
        }
        server.insert(u"args"_s, JSONValue(std::move(texts)));
    }
    if (const std::optional<JSONValue::Object> environment = raw->value(u"env"_s).object()) {
        // An environment without a text value is not written at all, so the server has no empty
        // env member.
        if (JSONValue::Object texts = mergeTextMembers(*environment); !texts.isEmpty())
            server.insert(u"env"_s, JSONValue(std::move(texts)));
    }
    return server;
}

// Looks at the address and the arguments, where a credential cannot be replaced by a reference.
// Environment and header values are not examined here, because withoutSecrets deals with them.
bool serverHoldsCredential(const JSONValue::Object &server)
{
    if (const std::optional<QString> url = server.value(u"url"_s).string(); url && setupAddressHolds(*url))
        return true;
    QStringList arguments;
    // An argument that is not a text becomes an empty one, so positions are kept and an option is
    // still paired with the argument right after it.
    for (const JSONValue &argument : server.value(u"args"_s).array().value_or(JSONValue::Array()))
        arguments.append(argument.string().value_or(QString()));
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // Passes over the argument itself only. An option before it still sees it as a value, and
        // setupArgumentHolds accepts it there for the same reason.
        if (setupOnlyEnvironmentReferences(argument))
            continue;
        // The name "args" matches no credential word, so the first test looks for token shapes
        // only; the second covers a header written as one argument.
        if (holdsCredential(JSONValue(argument), u"args"_s) || setupHeaderArgumentHolds(argument))
            return true;
        if (argument.startsWith(u'-')) {
            // Handles both spellings of an option: "--token=abc" is cut at its first "=", and
            // "--token" takes the next argument as its value unless that one begins with "-".
            const qsizetype equals = argument.indexOf(u'=');
            if (equals > 0 && setupArgumentHolds(argument.left(equals), argument.mid(equals + 1)))
                return true;
            if (equals < 0 && i + 1 < arguments.size() && !arguments[i + 1].startsWith(u'-')
                && setupArgumentHolds(argument, arguments[i + 1]))
                return true;
        }
        // An argument that contains an address is examined like the server's own address, which
        // finds a password or a token parameter inside it.
        if (argument.contains(u"://"_s) && setupAddressHolds(argument))
            return true;
    }
    return false;
}

// --- Taking an import back ---

const std::array<UndoRefusal, 3> UndoRefusal::allCases = { UndoRefusal::nothingToUndo, UndoRefusal::changedSince,
    UndoRefusal::otherAccount };

QString UndoRefusal::sentence() const
{
    switch (m_value) {
    case nothingToUndo:
        return u"There\u2019s no import to undo."_s;
    case changedSince:
        return u"Your Default setup changed after the import, so it can\u2019t be undone automatically. Edit it in Agents instead."_s;
    case otherAccount:
        return u"That import was made on another Larkwell account, so it can\u2019t be undone from this one."_s;
    }
    return QString();
}

size_t qHash(const UndoRefusal &value, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(value.value()), seed);
}

// Gives a plan only when the earlier definition can be read back, the import belongs to the given
// account and the current version is still the imported one. The tests run in that order, and the
// first that fails names the refusal.
std::variant<UndoPlan, UndoRefusal> undo(
    const DefinitionImportReport &report, qint64 currentVersion, const std::optional<QString> &account)
{
    if (!report.previous)
        return UndoRefusal::nothingToUndo;
    std::optional<CloudDefinition> previous;
    // Data that cannot be decoded is treated like no data: both exceptions leave previous empty,
    // and the next test refuses.
    try {
        previous = CloudDefinition::fromData(*report.previous);
    } catch (const DecodingError &) {
    } catch (const CloudFailure &) {
    }
    if (!previous || !report.importedVersion)
        return UndoRefusal::nothingToUndo;
    // An unknown account on either side does not count as a match.
    if (!report.account || !account || *report.account != *account)
        return UndoRefusal::otherAccount;
    // Any difference refuses, not just a higher number: after an import recorded as version 7, a
    // current version of 8 means a later change that going back would discard.
    if (currentVersion != *report.importedVersion)
        return UndoRefusal::changedSince;
    return UndoPlan { *previous, currentVersion };
}

} // namespace quenby::SetupToDefinition
