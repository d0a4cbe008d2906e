#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quenby {

class JSONValue;

// One input that a catalog server's remote or package asks for: an environment variable, a
// request header or a command argument.
struct McpCatalogField
{
    enum class Kind { env, header, argument };

    [[nodiscard]] static QString rawValue(Kind kind);

    // Read from an object together with the kind its place gives. None for anything that is
    // not an object, and when no name can be found: the first string of "name", "valueHint"
    // and "description" names the input, and an empty one is not passed over.
    [[nodiscard]] static std::optional<McpCatalogField> fromJSON(const JSONValue &object, Kind kind);

    // The kind's raw value, ":" and the name ("env:API_KEY"): the key of typed values.
    [[nodiscard]] QString id() const;
    // `value` when it is a fixed value (no "{"), else none.
    [[nodiscard]] std::optional<QString> fixed() const;
    // `value` when it is a template to fill (it holds a "{"), else none.
    [[nodiscard]] std::optional<QString> format() const;
    // The name as a person reads it ("API_KEY" gives "API key"); written in McpCatalog.cpp
    // with the catalog's other words.
    [[nodiscard]] QString label() const;

    bool operator==(const McpCatalogField &) const = default;

    Kind kind = Kind::env;
    QString name;
    // Passed as a name and a value rather than by position.
    bool named = true;
    std::optional<QString> description;
    bool required = false;
    bool secret = false;
    std::optional<QString> defaultValue;
    QStringList choices;
    std::optional<QString> value;
};

} // namespace quenby
