/*
 * Reads one catalog entry from JSON and derives the fields that follow from its name. Small
 * helpers each read one nested member and leave out elements that don't fit, so a single odd value
 * doesn't cost the whole entry. The reader passes most results to the constructor, which works out
 * the namespace and then the kind of verification, and sets the remaining fields afterwards.
 */
#include "McpCatalogEntry.h"

#include "Pods/CloudTimestamp.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A missing member and one that is not an array both give an empty list, so the loops of the
// callers need no checks of their own.
JSONValue::Array catalogEntryElements(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> list = object.member(key);
    return list ? list->array().value_or(JSONValue::Array()) : JSONValue::Array();
}

QList<McpDraft::Kind> catalogEntryWays(const JSONValue &object)
{
    QList<McpDraft::Kind> ways;
    for (const JSONValue &element : catalogEntryElements(object, u"ways"_s)) {
        const std::optional<QString> raw = element.string();
        // Values that are not strings or name no known kind are dropped, and the order of the rest
        // is kept. An entry whose ways are all unknown thus ends with none and counts as one that
        // can't be added.
        if (const std::optional<McpDraft::Kind> kind = raw ? McpDraft::kindFromRawValue(*raw) : std::nullopt)
            ways.append(*kind);
    }
    return ways;
}

QList<McpCatalogEntry::NotAddable> catalogEntryReasons(const JSONValue &object)
{
    QList<McpCatalogEntry::NotAddable> reasons;
    for (const JSONValue &element : catalogEntryElements(object, u"notAddable"_s)) {
        std::optional<QString> kind = stringMember(element, u"kind"_s);
        std::optional<QString> reason = stringMember(element, u"reason"_s);
        // A reason counts only with both its code and its sentence. Order matters: the first one
        // kept here supplies the words for why the server can't be added.
        if (kind && reason)
            reasons.append({ std::move(*kind), std::move(*reason) });
    }
    return reasons;
}

QStringList catalogEntryCategories(const JSONValue &object)
{
    QStringList categories;
    for (const JSONValue &element : catalogEntryElements(object, u"categories"_s)) {
        if (std::optional<QString> category = element.string())
            categories.append(std::move(*category));
    }
    return categories;
}

// The address sits one level down, as “url” inside “repository”; none when either is missing.
std::optional<QString> catalogEntryRepository(const JSONValue &object)
{
    const std::optional<JSONValue> repository = object.member(u"repository"_s);
    return repository ? stringMember(*repository, u"url"_s) : std::nullopt;
}

// Three outcomes: true, false, or none when the platform doesn't say. Callers must not take none
// for false.
std::optional<bool> catalogEntryKnown(const JSONValue &object)
{
    const std::optional<JSONValue> publisher = object.member(u"publisher"_s);
    return publisher ? booleanMember(*publisher, u"known"_s) : std::nullopt;
}

} // namespace

McpCatalogEntry::McpCatalogEntry(QString name, std::optional<QString> title, std::optional<QString> description,
    QString version, QString status, std::optional<QDateTime> publishedAt, QList<McpDraft::Kind> ways,
    QList<NotAddable> notAddable, std::optional<QString> repository)
    : name(std::move(name))
    , title(std::move(title))
    , description(std::move(description))
    , version(std::move(version))
    , status(std::move(status))
    , publishedAt(std::move(publishedAt))
    , repository(std::move(repository))
    , ways(std::move(ways))
    , notAddable(std::move(notAddable))
{
    // Uses this->name because the parameter of the same name has already been moved from. The
    // namespace must be set first, since the next line reads it. Changing the name later updates
    // neither field.
    namespace_ = namespaceOf(this->name);
    // “io.github.upstash/context7” has the namespace “io.github.upstash” and gives “github”;
    // “com.supabase/mcp” gives “domain”. The closing dot in the prefix keeps a namespace such as
    // “io.githubber” out.
    verified = namespace_.startsWith(u"io.github."_s) ? u"github"_s : u"domain"_s;
}

std::optional<McpCatalogEntry> McpCatalogEntry::fromJSON(const JSONValue &object)
{
    std::optional<QString> name = stringMember(object, u"name"_s);
    std::optional<QString> version = stringMember(object, u"version"_s);
    // The only two members that can reject an entry. They need to be strings, but an empty string
    // passes.
    if (!name || !version)
        return std::nullopt;
    McpCatalogEntry entry(std::move(*name), stringMember(object, u"title"_s), stringMember(object, u"description"_s),
        std::move(*version), stringMember(object, u"status"_s).value_or(u"active"_s),
        CloudTimestamp::member(object, u"publishedAt"_s), catalogEntryWays(object), catalogEntryReasons(object),
        catalogEntryRepository(object));
    // The constructor has no parameters for these three, so they are filled in here.
    entry.categories = catalogEntryCategories(object);
    entry.signInKind = stringMember(object, u"signIn"_s);
    entry.known = catalogEntryKnown(object);
    return entry;
}

QString McpCatalogEntry::namespaceOf(const QString &name)
{
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    // “com.supabase/mcp” gives “com.supabase”. A name of slashes alone has no parts and comes back
    // whole, which also keeps first() from being called on an empty list.
    return parts.isEmpty() ? name : parts.first();
}

} // namespace quenby
