/*
 * Turns typed text into a connection definition and its vault credentials, with the checks
 * gathered in problems. The id comes from fixedId or the title and feeds the credential ids and
 * keys; server, secretCredentials and the clash check all derive those through credentialId and
 * credentialKey, so they agree on the names. server returns a definition only when problems is
 * empty, whereas secretCredentials does not check, so its result can be relied on only when canAdd
 * holds. Nothing is cached: a changed field shows in the next call.
 */
#include "McpDraft.h"

#include "Credentials/CloudKeys.h"
#include "Library/LibraryWords.h"
#include "Library/PlatformMcp.h"
#include "Support/TextRules.h"
#include "Support/WholeMatch.h"

#include <QSet>
#include <QUrl>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Matches mcpDraftIdPattern, which allows one letter plus up to 39 more characters; changing one
// without the other would make id produce ids that problems refuses.
constexpr qsizetype kMcpDraftIdLength = 40;

// The first `count` code points, so a cut never splits a surrogate pair.
QString mcpDraftFirstCodePoints(const QString &text, qsizetype count)
{
    const QList<uint> points = text.toUcs4();
    if (points.size() <= count)
        return text;
    return TextRules::scalarsText(points.first(count));
}

// Each character that is neither a letter nor a number becomes `replacement`, one for one.
QString mcpDraftSlugged(const QString &text, char32_t replacement)
{
    // Working on code points makes a character outside the basic plane become one replacement, not
    // two.
    QList<uint> points = text.toUcs4();
    for (uint &point : points) {
        if (!QChar::isLetterOrNumber(char32_t(point)))
            point = replacement;
    }
    return TextRules::scalarsText(points);
}

bool mcpDraftIdCharacter(char32_t point)
{
    return (point >= U'a' && point <= U'z') || (point >= U'A' && point <= U'Z') || QChar::isNumber(point);
}

const WholeMatch &mcpDraftIdPattern()
{
    static const WholeMatch pattern(u"[a-z][a-z0-9-]{0,39}"_s);
    return pattern;
}

// The scope is optional but must be complete: "@scope/name" and "name" pass, "@scope" does not.
// Capitals are refused, and neither part can start with a dot.
const WholeMatch &mcpDraftNpmPattern()
{
    static const WholeMatch pattern(u"(@[a-z0-9][a-z0-9._-]{0,99}/)?[a-z0-9][a-z0-9._-]{0,99}"_s);
    return pattern;
}

const WholeMatch &mcpDraftPypiPattern()
{
    static const WholeMatch pattern(u"[A-Za-z0-9][A-Za-z0-9._-]{0,99}"_s);
    return pattern;
}

// The first character must be a digit, so "latest", "^1.2.0" and "v1.2.0" all fail there.
const WholeMatch &mcpDraftVersionPattern()
{
    static const WholeMatch pattern(u"[0-9][0-9A-Za-z.+-]{0,63}"_s);
    return pattern;
}

const WholeMatch &mcpDraftBinPattern()
{
    static const WholeMatch pattern(u"[A-Za-z0-9][A-Za-z0-9._-]{0,99}"_s);
    return pattern;
}

// At least one dot is required, so "db.example.com" and "*.example.com" pass but "localhost" does
// not. Each label has at most 63 characters and cannot begin or end with a hyphen. Capitals are
// refused, not folded.
const WholeMatch &mcpDraftHostPattern()
{
    static const WholeMatch pattern(
        u"(\\*\\.)?[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?)+"_s);
    return pattern;
}

// Variables allow underscores but no hyphens, and header names the reverse, which is why problems
// picks the pattern by kind.
const WholeMatch &mcpDraftVariablePattern()
{
    static const WholeMatch pattern(u"[A-Za-z_][A-Za-z0-9_]{0,99}"_s);
    return pattern;
}

const WholeMatch &mcpDraftHeaderPattern()
{
    static const WholeMatch pattern(u"[A-Za-z0-9-]{1,100}"_s);
    return pattern;
}

const WholeMatch &mcpDraftToolPattern()
{
    static const WholeMatch pattern(u"[A-Za-z0-9_.-]{1,100}"_s);
    return pattern;
}

QString mcpDraftQuoted(const QString &text)
{
    return u"\u201C"_s + text + u"\u201D"_s;
}

bool mcpDraftIsHttpsAddress(const QString &text)
{
    if (!text.startsWith(u"https://"_s))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.isRelative() && !url.host().isEmpty();
}

} // namespace

const std::array<McpDraft::Kind, 3> &McpDraft::kinds()
{
    static constexpr std::array<Kind, 3> all { Kind::remote, Kind::npm, Kind::pypi };
    return all;
}

QString McpDraft::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::remote:
        return u"remote"_s;
    case Kind::npm:
        return u"npm"_s;
    case Kind::pypi:
        break;
    }
    return u"pypi"_s;
}

// Compares against rawValue rather than a second set of literals, so writing and reading a kind
// cannot drift apart.
std::optional<McpDraft::Kind> McpDraft::kindFromRawValue(QStringView raw)
{
    for (const Kind kind : kinds()) {
        if (raw == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

// The random id takes part in the defaulted comparison, so two rows built separately with the same
// name and value are not equal.
McpDraft::InputRow::InputRow(QString name, bool secret, QString value)
    : id(QUuid::createUuid())
    , name(std::move(name))
    , secret(secret)
    , value(std::move(value))
{ }

McpDraft::McpDraft(QString title, Kind kind)
    : title(std::move(title))
    , kind(kind)
    , transport(u"streamable-http"_s)
{ }

QString McpDraft::id() const
{
    if (fixedId)
        return *fixedId;
    // Runs of ASCII letters and numbers of any script, joined with "-"; everything else,
    // letters outside ASCII included, only separates.
    std::vector<char32_t> made;
    // A hyphen is written only when a new run starts after earlier output, so repeated separators
    // give one hyphen and leading or trailing ones give none.
    bool inRun = false;
    for (const uint point : title.toLower().toUcs4()) {
        if (mcpDraftIdCharacter(char32_t(point))) {
            if (!inRun && !made.empty())
                made.push_back(U'-');
            made.push_back(char32_t(point));
            inRun = true;
        } else {
            inRun = false;
        }
    }
    // The pattern needs a letter first, so whatever precedes it goes: "123 Go!" is built as
    // "123-go" and ends as "go". A title without an ASCII letter ends up empty.
    auto firstLetter = made.begin();
    while (firstLetter != made.end() && !(*firstLetter >= U'a' && *firstLetter <= U'z'))
        ++firstLetter;
    made.erase(made.begin(), firstLetter);
    if (made.size() > size_t(kMcpDraftIdLength))
        made.resize(size_t(kMcpDraftIdLength));
    // The cut can land just after a hyphen; when the 40th character is one, the id ends up with
    // 39.
    while (!made.empty() && made.back() == U'-')
        made.pop_back();
    return TextRules::scalarsText(made);
}

bool McpDraft::isPypiPackage(const QString &name)
{
    return mcpDraftPypiPattern().matches(name);
}

bool McpDraft::isExactVersion(const QString &version)
{
    return mcpDraftVersionPattern().matches(version);
}

QStringList McpDraft::problems() const
{
    QStringList found;

    // A blank title gives only the first message. With a fixedId, the second check tests that id
    // instead of one made from the title, but the title must still not be blank.
    if (TextRules::trimmedBlanks(title).isEmpty())
        found.append(u"Give it a name."_s);
    else if (!mcpDraftIdPattern().matches(id()))
        found.append(u"Its name needs a letter."_s);

    // Only the fields of the current kind are checked, so text left in the package fields or hosts
    // never blocks a remote, nor an old address a package.
    if (kind == Kind::remote) {
        if (!mcpDraftIsHttpsAddress(url))
            found.append(httpsHint());
    } else {
        if (kind == Kind::npm && !mcpDraftNpmPattern().matches(package))
            found.append(u"An npm package name, like @scope/name."_s);
        if (kind == Kind::pypi && !isPypiPackage(package))
            found.append(u"A PyPI package name."_s);
        if (!isExactVersion(version))
            found.append(versionHint());
        if (!mcpDraftBinPattern().matches(bin))
            found.append(u"The command the package installs, like mcp-server-postgres."_s);
        for (const QString &host : list(hosts)) {
            if (!mcpDraftHostPattern().matches(host))
                found.append(mcpDraftQuoted(host) + u" isn\u2019t a host name, like db.example.com."_s);
        }
    }

    // Holds one entry per row, good or bad, so it can be read by the same index in the credential
    // loop below.
    QList<bool> goodNames;
    for (const InputRow &row : inputs) {
        const bool goodName = kind == Kind::remote ? mcpDraftHeaderPattern().matches(row.name)
                                                   : mcpDraftVariablePattern().matches(row.name);
        goodNames.append(goodName);
        if (!goodName) {
            found.append(mcpDraftQuoted(row.name)
                + (kind == Kind::remote ? u" isn\u2019t a header name."_s
                                        : u" isn\u2019t a variable name, like API_KEY."_s));
        }
        // An empty value is refused for secret and plain rows alike; the secret-looking test
        // applies only to plain rows, whose value would be written into the definition itself.
        if (row.value.isEmpty())
            found.append(row.name + u": give it a value."_s);
        else if (!row.secret && LibraryWords::looksLikeSecret(TextRules::trimmedWhiteSpace(row.value).toString()))
            found.append(row.name + u": "_s + secretHint());
    }

    QSet<QString> names;
    for (const InputRow &row : inputs)
        names.insert(row.name);
    // Adds one message however many names repeat. The comparison is exact, so "KEY" and "key"
    // count as two names here.
    if (names.size() < inputs.size())
        found.append(u"Each input needs its own name."_s);

    // Secret rows become vault credentials named from the connection and the row. Two
    // distinct names can still meet there ("KEY" and "key" share a key; a long pair shares an
    // id once both are cut to 40 characters), and then one secret would overwrite the other.
    const QString connectionId = id();
    // The pointers refer to elements of inputs, which stays unchanged throughout this const
    // method.
    QList<const InputRow *> earlierSecrets;
    for (qsizetype index = 0; index < inputs.size(); ++index) {
        const InputRow &row = inputs[index];
        if (!row.secret)
            continue;
        const QString rowId = credentialId(connectionId, row.name);
        const QString rowKey = credentialKey(connectionId, row.name);
        for (const InputRow *earlier : std::as_const(earlierSecrets)) {
            // Equal names are left out because the duplicate check above has already reported
            // them.
            if (earlier->name != row.name
                && (credentialId(connectionId, earlier->name) == rowId
                    || credentialKey(connectionId, earlier->name) == rowKey)) {
                found.append(mcpDraftQuoted(earlier->name) + u" and "_s + mcpDraftQuoted(row.name)
                    + u" would share one credential. Give each secret its own name."_s);
                // One clash per row is enough, even when several earlier rows share its
                // credential.
                break;
            }
        }
        // Added after the comparison, so a row is never compared with itself.
        earlierSecrets.append(&row);
        // A name already refused says enough; a good one can still make too long a key.
        if (goodNames[index] && !CloudKeys::isValidName(rowKey)) {
            found.append(mcpDraftQuoted(row.name)
                + u" makes a vault key over 64 characters. Give it or the connection a shorter name."_s);
        }
    }

    for (const QString *text : { &include, &exclude }) {
        for (const QString &tool : list(*text)) {
            if (!mcpDraftToolPattern().matches(tool))
                found.append(mcpDraftQuoted(tool) + u" isn\u2019t a tool name."_s);
        }
    }
    return found;
}

bool McpDraft::canAdd() const
{
    return problems().isEmpty();
}

std::optional<PlatformMcp> McpDraft::server() const
{
    // This gate also protects the map below: repeated names have been refused, so no insert
    // replaces an earlier row.
    if (!canAdd())
        return std::nullopt;

    const QString connectionId = id();
    QMap<QString, PlatformMcp::Input> inputMap;
    for (const InputRow &row : inputs) {
        inputMap.insert(row.name,
            row.secret ? PlatformMcp::Input::credential(credentialId(connectionId, row.name))
                       : PlatformMcp::Input::literal(row.value));
    }

    const QStringList argWords = words(args);
    PlatformMcp::Run run = kind == Kind::remote ? PlatformMcp::Run::remote(url, transport)
        : kind == Kind::npm                     ? PlatformMcp::Run::npm(package, version, bin, argWords)
                                                : PlatformMcp::Run::pypi(package, version, bin, argWords);
    const QStringList included = list(include);
    const QStringList excluded = list(exclude);
    const bool remote = kind == Kind::remote;
    // The rows fill one of the two input maps and the other stays empty: headers for a remote,
    // environment for a package. Empty tool lists are passed as absent rather than as lists with
    // nothing in them.
    return PlatformMcp(connectionId, TextRules::trimmedBlanks(title).toString(), std::move(run),
        remote ? QMap<QString, PlatformMcp::Input>() : inputMap,
        remote ? inputMap : QMap<QString, PlatformMcp::Input>(), remote ? QStringList() : list(hosts),
        included.isEmpty() ? std::nullopt : std::optional<QStringList>(included),
        excluded.isEmpty() ? std::nullopt : std::optional<QStringList>(excluded));
}

QList<McpDraft::SecretCredential> McpDraft::secretCredentials() const
{
    const QString connectionId = id();
    QList<SecretCredential> made;
    for (const InputRow &row : inputs) {
        if (!row.secret)
            continue;
        // Uses the same id call as server, so the credential stored is the one the definition
        // names. The row's value is carried exactly as typed.
        made.append(SecretCredential {
            PlatformCredential(credentialId(connectionId, row.name), row.name + u" for "_s + title, std::nullopt,
                PlatformCredential::Kind::token, u"mcp"_s, credentialKey(connectionId, row.name)),
            row.value,
        });
    }
    return made;
}

QStringList McpDraft::list(const QString &text)
{
    QStringList pieces;
    qsizetype start = 0;
    // The loop runs one step past the end, where the end of the text acts as a separator and
    // closes the last piece. "a, b,,c" gives "a", "b" and "c".
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index < text.size() && text[index] != u',' && !TextRules::isLineBreak(text[index]))
            continue;
        const QStringView piece = TextRules::trimmedBlanks(QStringView(text).sliced(start, index - start));
        if (!piece.isEmpty())
            pieces.append(piece.toString());
        start = index + 1;
    }
    return pieces;
}

QStringList McpDraft::words(const QString &text)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index < text.size() && !TextRules::isWhiteSpace(text[index]))
            continue;
        // Adjacent white space leaves index equal to start, so no empty word is added.
        if (index > start)
            pieces.append(text.sliced(start, index - start));
        start = index + 1;
    }
    return pieces;
}

// "my-github" and "API_KEY" give "my-github-api-key". A connection id that already has 40
// characters leaves no room for the input's name, so all its secrets would get the same id;
// problems reports that clash.
QString McpDraft::credentialId(const QString &connectionId, const QString &inputName)
{
    return mcpDraftFirstCodePoints(
        connectionId + u"-"_s + mcpDraftSlugged(inputName.toLower(), U'-'), kMcpDraftIdLength);
}

// "my-github" and "API_KEY" give "MCP_MY_GITHUB_API_KEY". Nothing is cut here: a 40-character id
// takes 45 characters with the prefix and underscore, before the input's name is added, and
// problems checks the resulting length.
QString McpDraft::credentialKey(const QString &connectionId, const QString &inputName)
{
    return u"MCP_"_s + mcpDraftSlugged((connectionId + u"_"_s + inputName).toUpper(), U'_');
}

QString McpDraft::versionHint()
{
    return u"An exact version, like 0.6.2. Ranges and \u201Clatest\u201D aren\u2019t pinned."_s;
}

QString McpDraft::httpsHint()
{
    return u"The address must start with https://."_s;
}

QString McpDraft::secretHint()
{
    return u"This looks like a secret. Put it in a secret field instead."_s;
}

} // namespace quenby
