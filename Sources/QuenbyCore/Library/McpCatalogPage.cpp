/*
 * Reads a catalog answer into a page, dropping the entries and categories that can't be read and
 * keeping the rest in order. `total` is read from its own member, so it can differ from the number
 * of entries kept.
 */
#include "McpCatalogPage.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A number truncated toward zero, when the result fits 64 signed bits. 2^63 is the first
// double past the range; -2^63 itself fits.
std::optional<qint64> catalogPageCount(const std::optional<JSONValue> &value)
{
    if (!value)
        return std::nullopt;
    // Integers read exactly keep their exact value; others come through the double.
    if (const std::optional<qint64> exact = value->integer())
        return exact;
    const std::optional<double> number = value->number();
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    const double whole = std::trunc(*number);
    // Checked before the cast, because converting a double outside the range of qint64 is
    // undefined behaviour. 12.9 has become 12 by here and passes.
    if (whole >= 9223372036854775808.0 || whole < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(whole);
}

JSONValue::Array catalogPageElements(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> list = object.member(key);
    return list ? list->array().value_or(JSONValue::Array()) : JSONValue::Array();
}

} // namespace

McpCatalogPage McpCatalogPage::fromJSON(const JSONValue &answer)
{
    McpCatalogPage page;
    if (answer.kind() != JSONValue::Kind::Object)
        return page;
    for (const JSONValue &element : catalogPageElements(answer, u"entries"_s)) {
        if (std::optional<McpCatalogEntry> entry = McpCatalogEntry::fromJSON(element))
            page.entries.append(std::move(*entry));
    }
    page.total = catalogPageCount(answer.member(u"total"_s));
    for (const JSONValue &element : catalogPageElements(answer, u"categories"_s)) {
        std::optional<QString> id = stringMember(element, u"id"_s);
        const std::optional<qint64> count = catalogPageCount(element.member(u"count"_s));
        // Only absence drops a category: an empty id or a count of 0 is kept, and so is a repeated
        // id.
        if (!id || !count)
            continue;
        // The name falls back to a copy of the id, so it must be taken before the next line moves
        // the id away.
        QString name = stringMember(element, u"name"_s).value_or(*id);
        page.categories.append({ std::move(*id), std::move(name), *count });
    }
    page.cursor = stringMember(answer, u"cursor"_s);
    return page;
}

} // namespace quenby
