/*
 * Turns one JSON object of a catalog into an input field and tells a fixed value from a template.
 * `fromJSON` needs a name and lets the other members be absent; `fixed` and `format` then sort
 * `value` by whether it holds a "{", so at most one of them answers. `id` joins kind and name, so
 * two fields of one kind with the same name share an id.
 */
#include "McpCatalogField.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The string elements of the array under `key`, in order; anything else gives none of them.
QStringList catalogFieldStrings(const JSONValue &object, const QString &key)
{
    QStringList strings;
    const std::optional<JSONValue> list = object.member(key);
    const std::optional<JSONValue::Array> elements = list ? list->array() : std::nullopt;
    if (!elements)
        return strings;
    for (const JSONValue &element : *elements) {
        if (std::optional<QString> text = element.string())
            strings.append(std::move(*text));
    }
    return strings;
}

} // namespace

QString McpCatalogField::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::env:
        return u"env"_s;
    case Kind::header:
        return u"header"_s;
    case Kind::argument:
        break;
    }
    return u"argument"_s;
}

std::optional<McpCatalogField> McpCatalogField::fromJSON(const JSONValue &object, Kind kind)
{
    if (object.kind() != JSONValue::Kind::Object)
        return std::nullopt;
    std::optional<QString> name;
    // The first string found ends the search even when empty, so {"name": "", "description":
    // "Key"} gives no field.
    for (const QString &key : { u"name"_s, u"valueHint"_s, u"description"_s }) {
        name = stringMember(object, key);
        if (name)
            break;
    }
    if (!name || name->isEmpty())
        return std::nullopt;
    McpCatalogField field;
    field.kind = kind;
    field.name = std::move(*name);
    // An absent "type" compares unequal to "named", so an argument without one goes by position;
    // the other kinds count as named whatever "type" says.
    field.named = stringMember(object, u"type"_s) == u"named"_s || kind != Kind::argument;
    field.description = stringMember(object, u"description"_s);
    // Comparing with true makes an absent flag false.
    field.required = booleanMember(object, u"isRequired"_s) == true;
    field.secret = booleanMember(object, u"isSecret"_s) == true;
    field.defaultValue = stringMember(object, u"default"_s);
    field.choices = catalogFieldStrings(object, u"choices"_s);
    field.value = stringMember(object, u"value"_s);
    return field;
}

QString McpCatalogField::id() const
{
    return rawValue(kind) + u':' + name;
}

std::optional<QString> McpCatalogField::fixed() const
{
    if (value && !value->contains(u'{'))
        return value;
    return std::nullopt;
}

std::optional<QString> McpCatalogField::format() const
{
    if (value && value->contains(u'{'))
        return value;
    return std::nullopt;
}

} // namespace quenby
