/*
 * Words and small decisions for a server catalog: titles, labels and reasons shown for one entry,
 * then functions that filter, compare and step through lists of entries or ids. The wording for a
 * server that can't be added goes through one table, looked up by the code of the entry's first
 * reason, so the short line, the sentence and the facts agree with each other. Text whose code is
 * not in the table falls back to the platform's own sentence. Nothing is changed in place: each
 * function builds its result from its arguments and from constant tables.
 */
#include "McpCatalog.h"

#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogField.h"
#include "Library/McpCatalogServer.h"
#include "Support/DecodingError.h"
#include "Support/EnglishNumber.h"
#include "Support/JSONValue.h"
#include "Support/TextRules.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The words for the reasons a server can't be added, by the platform's code: in the short
// line, in the sentence and in the RUNS fact.
struct CantAddWords
{
    // Compared exactly, case included, with the kind of an entry's first reason.
    QStringView kind;
    // Follows kCantAddPrefix, so it starts in lower case unless a name demands capitals, and it
    // ends without a full stop.
    QStringView line;
    // Also follows the prefix, but closes with a full stop because it is shown as a whole
    // sentence.
    QStringView sentence;
    QStringView fact;
};

// A new reason code needs a row here and the array size raised with it. Without a row the entry
// still gets words, taken from the platform's sentence.
constexpr std::array<CantAddWords, 6> kCantAddWords { {
    { u"oci", u"runs as a container image",
        u"it runs as a container image, and agents’ machines don’t run containers yet.", u"Container image" },
    { u"nuget", u"a .NET package", u"it’s a .NET package, and agents’ machines don’t have a .NET toolchain yet.",
        u".NET package" },
    { u"cargo", u"a Rust package", u"it’s a Rust package, and agents’ machines don’t have a Rust toolchain yet.",
        u"Rust package" },
    { u"mcpb", u"an MCP bundle", u"it’s an MCP bundle, and agents’ machines can’t run bundles yet.", u"MCP bundle" },
    { u"http", u"plain http, not https", u"its address is plain http, not https.", u"Remote over plain http" },
    { u"deleted", u"it was removed from the registry", u"it was removed from the registry.", u"Can’t run here" },
} };

constexpr QStringView kCantAddPrefix = u"Can’t be added: ";
constexpr QStringView kCantRunHere = u"Can’t run here";

// Words that input labels write in capitals.
constexpr std::array<QStringView, 19> kLabelCapitals { u"api", u"url", u"uri", u"id", u"mcp", u"aws", u"sql", u"ssl",
    u"tls", u"http", u"https", u"ssh", u"jwt", u"dsn", u"ip", u"gcp", u"llm", u"ai", u"db" };

// Looks at the first reason only, so the order in which the platform lists reasons decides the
// wording. Returns null for an entry without reasons or with a code the table lacks, and callers
// must handle both. The pointer leads into the constant table, so it stays valid after the entry
// is gone.
const CantAddWords *cantAddWordsFor(const McpCatalogEntry &entry)
{
    if (entry.notAddable.isEmpty())
        return nullptr;
    const QString &kind = entry.notAddable.first().kind;
    const auto found = std::find_if(
        kCantAddWords.cbegin(), kCantAddWords.cend(), [&kind](const CantAddWords &row) { return row.kind == kind; });
    return found == kCantAddWords.cend() ? nullptr : &*found;
}

// The length of the first character by code point, so a letter beyond the first plane is
// changed whole.
qsizetype firstCodePointLength(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // A valid surrogate pair counts as 2 code units; a lone surrogate is treated as an ordinary
    // unit of length 1.
    return text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
}

QString upperFirst(const QString &text)
{
    const qsizetype head = firstCodePointLength(text);
    // Converted as a string, not as a QChar, since the upper case of one letter can be longer: “ß”
    // becomes “SS”.
    return text.left(head).toUpper() + text.mid(head);
}

QString lowerFirst(const QString &text)
{
    const qsizetype head = firstCodePointLength(text);
    return text.left(head).toLower() + text.mid(head);
}

QString withoutOuterFullStops(const QString &text)
{
    return TextRules::trimmedBy(text, [](QChar c) { return c == u'.'; }).toString();
}

bool isAllLettersWithoutVowels(const QString &word)
{
    // “y” counts as a vowel here, which keeps “key” in small letters: “api_key” becomes “API key”.
    static const QString kVowels = u"aeiouy"_s;
    return std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetter() && !kVowels.contains(c); });
}

// True for the ways that install a package on the machine, as opposed to a remote address.
bool hasPackageWay(const McpCatalogEntry &entry)
{
    return entry.ways.contains(McpDraft::Kind::npm) || entry.ways.contains(McpDraft::Kind::pypi);
}

bool isIdFree(const QString &id, const QSet<QString> &taken, const QStringList &credentialIds)
{
    if (taken.contains(id))
        return false;
    // The hyphen is part of the prefix, so the credential “github-token” blocks the id “github”
    // but not the id “git”.
    const QString prefix = id + u'-';
    return std::none_of(credentialIds.cbegin(), credentialIds.cend(),
        [&](const QString &credential) { return credential == id || credential.startsWith(prefix); });
}

} // namespace

// The words of one entry.

QString McpCatalogEntry::displayTitle() const
{
    // A blank title is treated like a missing one, while a title with any visible text is returned
    // as it came, outer blanks included.
    if (title && !TextRules::trimmedBlanks(*title).isEmpty())
        return *title;
    // Without a title, “io.github.getsentry/sentry-mcp” keeps “sentry-mcp”, splits it into
    // “sentry” and “mcp”, and gives “Sentry MCP”.
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    const QString last = parts.isEmpty() ? name : parts.last();
    QStringList words;
    static const QRegularExpression kTitleSeparators(u"[-_.]"_s);
    for (const QString &word : last.split(kTitleSeparators, Qt::SkipEmptyParts))
        words.append(word.compare(u"mcp"_s, Qt::CaseInsensitive) == 0 ? u"MCP"_s : upperFirst(word));
    return words.join(u' ');
}

QString McpCatalogEntry::kindWords() const
{
    // The order of the tests is the precedence: a server with both a remote address and an npm
    // package reads “Remote”, and a container reason counts only when neither kind of way is
    // present.
    if (ways.contains(McpDraft::Kind::remote))
        return u"Remote"_s;
    if (hasPackageWay(*this))
        return u"On the machine"_s;
    const bool container = std::any_of(
        notAddable.cbegin(), notAddable.cend(), [](const NotAddable &reason) { return reason.kind == u"oci"_s; });
    return container ? u"Container"_s : QString();
}

std::optional<QString> McpCatalogEntry::cantAddLine() const
{
    if (!ways.isEmpty())
        return std::nullopt;
    // With no way to run and no reason given there is no first reason to read, so this test must
    // come before the last return, which calls first().
    if (notAddable.isEmpty())
        return kCantAddPrefix + u"nothing here can run on an agent’s machine";
    if (const CantAddWords *words = cantAddWordsFor(*this))
        return kCantAddPrefix + words->line;
    // Makes the platform's sentence fit after the colon: “Needs a GPU.” becomes “needs a GPU”.
    return kCantAddPrefix + lowerFirst(withoutOuterFullStops(notAddable.first().reason));
}

std::optional<QString> McpCatalogEntry::cantAddDetail() const
{
    if (!ways.isEmpty())
        return std::nullopt;
    if (notAddable.isEmpty())
        return kCantAddPrefix + u"nothing in it can run on an agent’s machine.";
    if (const CantAddWords *words = cantAddWordsFor(*this))
        return kCantAddPrefix + words->sentence;
    // A copy, because replace() changes the string it is called on. Straight apostrophes become
    // curly ones to match the table's wording; the closing full stop stays, unlike in cantAddLine.
    QString reason = notAddable.first().reason;
    return kCantAddPrefix + lowerFirst(reason.replace(u'\'', u'’'));
}

QList<std::pair<QString, QString>> McpCatalogEntry::cantAddFacts(const std::optional<McpCatalogServer> &server) const
{
    // Null both for an unlisted code and for no reason at all; either way RUNS then reads “Can’t
    // run here”. The entry's ways are not consulted, so the caller decides when these facts apply.
    const CantAddWords *words = cantAddWordsFor(*this);
    QList<std::pair<QString, QString>> facts { { u"RUNS"_s, (words ? words->fact : kCantRunHere).toString() } };
    if (server && !server->otherPackages.isEmpty())
        facts.append({ u"PACKAGE"_s, server->otherPackages.first() });
    facts.append({ u"VERSION"_s, version });
    return facts;
}

QString McpCatalogEntry::verifiedWords() const
{
    if (verified == u"github"_s)
        return u"Verified GitHub account"_s;
    // A namespace is a domain written backwards, so “com.figma.mcp” is turned round to
    // “mcp.figma.com”.
    QStringList parts = namespace_.split(u'.', Qt::SkipEmptyParts);
    std::reverse(parts.begin(), parts.end());
    return u"Verified domain "_s + parts.join(u'.');
}

// The words of one input.

QString McpCatalogField::label() const
{
    // A name with a space is taken as already written for people and left alone.
    if (name.contains(u' '))
        return name;
    const QString trimmed = TextRules::trimmedBy(name, [](QChar c) { return c == u'-'; }).toString();
    QStringList words;
    static const QRegularExpression kLabelSeparators(u"[-_]"_s);
    for (const QString &part : trimmed.split(kLabelSeparators, Qt::SkipEmptyParts)) {
        const QString word = part.toLower();
        // “GITHUB_API_URL” becomes “Github API URL”, and “db_pwd” becomes “DB PWD”: “db” is
        // listed, while “pwd” is under 5 letters and has no vowel. Words with a vowel, such as
        // “api”, or with 5 letters, such as “https”, need the list. A digit fails the letter test,
        // so “s3” is not caught by the vowel rule.
        const bool capital = std::find(kLabelCapitals.cbegin(), kLabelCapitals.cend(), word) != kLabelCapitals.cend()
            || (word.size() < 5 && isAllLettersWithoutVowels(word));
        words.append(capital ? word.toUpper() : word);
    }
    // Happens for names made only of separators, such as “__”. The check also guards first()
    // below, which needs a non-empty list.
    if (words.isEmpty())
        return name;
    words.first() = upperFirst(words.first());
    return words.join(u' ');
}

// The catalog as a whole.

namespace McpCatalog {

const std::array<QString, 8> &recommended()
{
    // Built once on the first call, so the returned reference stays valid for the rest of the
    // program.
    static const std::array<QString, 8> names {
        u"io.github.github/github-mcp-server"_s,
        u"app.linear/linear"_s,
        u"io.github.getsentry/sentry-mcp"_s,
        u"com.supabase/mcp"_s,
        u"io.github.upstash/context7"_s,
        u"com.figma.mcp/mcp"_s,
        u"com.microsoft/playwright-mcp"_s,
        u"com.cloudflare.mcp/mcp"_s,
    };
    return names;
}

QList<McpCatalogEntry> shelf(const QList<McpCatalogEntry> &entries, const QString &search)
{
    QList<McpCatalogEntry> found;
    // The outer loop runs over the recommended names, which gives their order whatever the order
    // of the entries. A name missing from the entries is skipped, and of two entries with one name
    // the first wins.
    for (const QString &name : recommended()) {
        const auto entry = std::find_if(
            entries.cbegin(), entries.cend(), [&name](const McpCatalogEntry &e) { return e.name == name; });
        if (entry != entries.cend())
            found.append(*entry);
    }
    const QString needle = TextRules::trimmedWhiteSpace(search).toString().toLower();
    if (needle.isEmpty())
        return found;
    QList<McpCatalogEntry> matching;
    for (const McpCatalogEntry &entry : found) {
        if (entry.name.toLower().contains(needle) || entry.title.value_or(QString()).toLower().contains(needle)
            || entry.description.value_or(QString()).toLower().contains(needle))
            matching.append(entry);
    }
    return matching;
}

std::optional<QString> alternative(const McpCatalogEntry &entry, const QList<McpCatalogEntry> &list)
{
    if (!entry.ways.isEmpty())
        return std::nullopt;
    // Entries are compared by all their fields, so the entry must be in the list in the same
    // state; one with the same name but, say, other categories is not found.
    const qsizetype position = list.indexOf(entry);
    if (position < 0)
        return std::nullopt;
    const QString title = entry.displayTitle().toLower();
    for (qsizetype j = 0; j < list.size(); ++j) {
        const McpCatalogEntry &candidate = list[j];
        // Comparing names skips the entry itself and any second listing of it.
        if (candidate.namespace_ != entry.namespace_ || candidate.name == entry.name || !hasPackageWay(candidate))
            continue;
        const QString other = candidate.displayTitle().toLower();
        // Tested both ways round, so “Acme” pairs with “Acme Server” whichever of them can't be
        // added.
        if (!other.startsWith(title) && !title.startsWith(other))
            continue;
        const QString where = j < position ? u"above"_s : u"below"_s;
        const QString what = candidate.ways.contains(McpDraft::Kind::npm) ? u"an npm package"_s : u"a PyPI package"_s;
        // The first match in list order wins, for example “Acme Server, below, does the same as an
        // npm package.” A candidate with both npm and PyPI is called an npm package.
        return candidate.displayTitle() + u", "_s + where + u", does the same as "_s + what + u'.';
    }
    return std::nullopt;
}

std::optional<QString> total(std::optional<qint64> count)
{
    if (!count)
        return std::nullopt;
    return EnglishNumber::grouped(*count);
}

std::optional<QString> countWords(qint64 matching, std::optional<qint64> of, const QString &search)
{
    const QString trimmed = TextRules::trimmedWhiteSpace(search).toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString count = QString::number(matching);
    if (of)
        count += u" of "_s + *total(of);
    // total() gives none only for a missing count, so reading its value above is sound once `of`
    // is known to hold one.
    return count + u" for “"_s + trimmed + u'”';
}

std::optional<QString> step(const QStringList &ids, const std::optional<QString> &current, qint64 by)
{
    if (ids.isEmpty())
        return std::nullopt;
    const qsizetype found = current ? ids.indexOf(*current) : -1;
    // A missing or unlisted id counts as position 0 before the step is added, so a step of 1 from
    // there lands on the second id, not the first.
    const qint64 from = found < 0 ? 0 : found;
    const qint64 last = ids.size() - 1;
    // Clamped before adding, so no step can overflow.
    const qint64 to = std::clamp(by, -from, last - from) + from;
    return ids[to];
}

QString freeId(const QString &base, const QSet<QString> &taken, const QStringList &credentialIds,
    const std::function<QUuid()> &newUuid)
{
    if (isIdFree(base, taken, credentialIds))
        return base;
    for (int n = 2; n <= 99; ++n) {
        const QString suffix = u'-' + QString::number(n);
        // The suffix is paid for out of the 40 characters: the base keeps 38 before “-2” and 37
        // before “-10”.
        const QString candidate = TextRules::firstCharacters(base, 40 - suffix.size()) + suffix;
        if (isIdFree(candidate, taken, credentialIds))
            return candidate;
    }
    const QString random = newUuid().toString(QUuid::WithoutBraces).toLower().left(8);
    // 31 characters, the hyphen and 8 of the UUID add up to 40.
    return TextRules::firstCharacters(base, 31) + u'-' + random;
}

QStringList npmBins(const QByteArray &manifest, const QString &package)
{
    // Optional only so that it can be declared outside the try block; past the catch it always
    // holds a value.
    std::optional<JSONValue> read;
    try {
        read = JSONValue::fromJSON(manifest);
    } catch (const DecodingError &) {
        return {};
    }
    const std::optional<JSONValue> bin = read->member(u"bin"_s);
    if (!bin)
        return {};
    if (const std::optional<QString> path = bin->string()) {
        if (path->isEmpty())
            return {};
        const QStringList parts = package.split(u'/', Qt::SkipEmptyParts);
        // “@scope/tool” gives “tool”; a package without a scope gives its own name.
        return { parts.isEmpty() ? package : parts.last() };
    }
    if (const std::optional<JSONValue::Object> commands = bin->object()) {
        QStringList names = commands->keys();
        // Sorted by code point, so the order doesn't depend on how the object stores its keys or
        // on the locale.
        std::sort(names.begin(), names.end(), TextRules::codePointLess);
        return names;
    }
    return {};
}

} // namespace McpCatalog
} // namespace quenby
