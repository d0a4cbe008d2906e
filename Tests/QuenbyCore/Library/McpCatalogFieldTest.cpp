/*
 * Checks how one input field of a catalog server is read from JSON and what is worked out from it
 * later: its id, whether it is named, and whether its value is fixed or a template. Small JSON
 * texts go through fromJSON with the kind passed beside them, because the same object reads
 * differently as an argument than as an environment variable or a header. An object without a
 * usable name gives no field, so the result is an optional. The last test builds its fields
 * directly instead.
 */
#include "Library/McpCatalogField.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using FieldKind = McpCatalogField::Kind;

// A key of the wrong type is passed over rather than failing the field: with name 7 the search
// moves on to valueHint and finds "token".
TEST(McpCatalogFieldTest, NameComesFromTheFirstStringOfNameHintAndDescription)
{
    struct Case
    {
        QByteArray json;
        FieldKind kind;
        std::optional<QString> name;
    };
    for (const Case &c : {
             Case { R"({"name":"API_KEY","valueHint":"key","description":"d"})", FieldKind::env, u"API_KEY"_s },
             Case { R"({"valueHint":"token","description":"d"})", FieldKind::argument, u"token"_s },
             Case { R"({"name":7,"valueHint":"token"})", FieldKind::argument, u"token"_s },
             Case { R"({"description":"The port"})", FieldKind::argument, u"The port"_s },
             Case { R"({"name":"","valueHint":"token"})", FieldKind::env, std::nullopt },
             Case { R"({"name":null,"valueHint":null})", FieldKind::env, std::nullopt },
             Case { R"({})", FieldKind::header, std::nullopt },
             Case { R"("API_KEY")", FieldKind::env, std::nullopt },
             Case { R"(["API_KEY"])", FieldKind::env, std::nullopt },
         }) {
        SCOPED_TRACE(c.json.toStdString());
        const std::optional<McpCatalogField> field = McpCatalogField::fromJSON(json(c.json), c.kind);
        EXPECT_EQ(field ? std::optional(field->name) : std::nullopt, c.name);
    }
}

TEST(McpCatalogFieldTest, ReadsFlagsChoicesAndValuesLeniently)
{
    const std::optional<McpCatalogField> full = McpCatalogField::fromJSON(
        json(R"({"name":"X-Api-Key","description":"Your key","isRequired":true,"isSecret":true,
                 "default":"none","choices":["a",1,"b",null],"value":"Bearer {token}","extra":1})"),
        FieldKind::header);
    ASSERT_TRUE(full.has_value());
    // The initialiser is positional: kind, name, named, description, the two flags, default,
    // choices, value. Choices are filtered one by one, so ["a",1,"b",null] leaves a and b.
    EXPECT_EQ(*full,
        (McpCatalogField { FieldKind::header, u"X-Api-Key"_s, true, u"Your key"_s, true, true, u"none"_s,
            { u"a"_s, u"b"_s }, u"Bearer {token}"_s }));
    EXPECT_EQ(full->id(), u"header:X-Api-Key"_s);

    // Wrong types are not converted: the text "true" and the number 1 both read as false, 8080
    // gives no default, and a lone "a" is not taken as a list of one choice.
    const std::optional<McpCatalogField> loose = McpCatalogField::fromJSON(
        json(R"({"name":"port","isRequired":"true","isSecret":1,"default":8080,"choices":"a","value":3,
                 "description":false})"),
        FieldKind::argument);
    ASSERT_TRUE(loose.has_value());
    EXPECT_EQ(*loose,
        (McpCatalogField {
            FieldKind::argument, u"port"_s, false, std::nullopt, false, false, std::nullopt, {}, std::nullopt }));
    EXPECT_EQ(loose->id(), u"argument:port"_s);
}

TEST(McpCatalogFieldTest, NamedFollowsTheTypeElseThePlace)
{
    struct Case
    {
        QByteArray json;
        FieldKind kind;
        bool named;
    };
    // Only an argument heeds its type, and without one it counts as positional; an environment
    // variable marked positional is named all the same.
    for (const Case &c : {
             Case { R"({"name":"a","type":"positional"})", FieldKind::argument, false },
             Case { R"({"name":"a"})", FieldKind::argument, false },
             Case { R"({"name":"--a","type":"named"})", FieldKind::argument, true },
             Case { R"({"name":"A"})", FieldKind::env, true },
             Case { R"({"name":"A","type":"positional"})", FieldKind::env, true },
             Case { R"({"name":"A"})", FieldKind::header, true },
         }) {
        SCOPED_TRACE(c.json.toStdString());
        const std::optional<McpCatalogField> field = McpCatalogField::fromJSON(json(c.json), c.kind);
        ASSERT_TRUE(field.has_value());
        EXPECT_EQ(field->named, c.named);
    }
    EXPECT_EQ(McpCatalogField::fromJSON(json(R"({"name":"API_KEY"})"), FieldKind::env)->id(), u"env:API_KEY"_s);
}

TEST(McpCatalogFieldTest, AValueWithABraceIsATemplateElseFixed)
{
    struct Case
    {
        std::optional<QString> value;
        std::optional<QString> fixed;
        std::optional<QString> format;
    };
    // The opening brace decides: "a}b" has only a closing one and stays fixed. Without a value
    // there is neither a fixed value nor a format.
    for (const Case &c : {
             Case { u"https://{host}/mcp"_s, std::nullopt, u"https://{host}/mcp"_s },
             Case { u"8080"_s, u"8080"_s, std::nullopt },
             Case { u""_s, u""_s, std::nullopt },
             Case { u"a}b"_s, u"a}b"_s, std::nullopt },
             Case { std::nullopt, std::nullopt, std::nullopt },
         }) {
        SCOPED_TRACE(c.value.value_or(u"(none)"_s).toStdString());
        McpCatalogField field { FieldKind::env, u"A"_s, true, std::nullopt, false, false, std::nullopt, {}, c.value };
        EXPECT_EQ(field.fixed(), c.fixed);
        EXPECT_EQ(field.format(), c.format);
    }
}

} // namespace
