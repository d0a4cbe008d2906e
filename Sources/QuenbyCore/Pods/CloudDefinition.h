#pragma once

#include "Support/JSONValue.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// A pod type document: how a pod's agent is set up (runtime, instructions, skills,
// connections, environment, files) and which type it extends. The whole JSON object is
// kept; the accessors below read and write the members the application edits, and every
// other member stays exactly as it was read. Reads never fail: a member that is missing or
// of another JSON kind reads as absent, and stays until a write of that member replaces it.
class CloudDefinition
{
public:
    struct Skill
    {
        QString name;
        // File name to file text.
        QMap<QString, QString> files;

        [[nodiscard]] const QString &id() const { return name; }
        friend bool operator==(const Skill &, const Skill &) = default;
    };

    // One member of "mcp": an object describing a server, or null when the type withdraws a
    // connection of that name that it would otherwise inherit.
    struct Connection
    {
        QString name;
        JSONValue value;

        [[nodiscard]] const QString &id() const { return name; }

        // A server started as a program; "args" only when there are arguments.
        [[nodiscard]] static Connection command(QString name, QString command, QStringList arguments);
        // A remote server at an address.
        [[nodiscard]] static Connection address(QString name, QString url);
        [[nodiscard]] static Connection removal(QString name);

        [[nodiscard]] std::optional<QString> command() const;
        [[nodiscard]] std::optional<QString> url() const;
        [[nodiscard]] bool isRemoval() const { return value.isNull(); }
        // The address, or the command and its arguments joined with single spaces.
        [[nodiscard]] QString summary() const;

        friend bool operator==(const Connection &, const Connection &) = default;
    };

    explicit CloudDefinition(JSONValue::Object json = {});

    // Bytes holding one JSON object. Throws DecodingError for bytes that are not JSON and
    // CloudFailure "definition_invalid" for any other JSON value.
    [[nodiscard]] static CloudDefinition fromData(const QByteArray &data);
    // A new document holding exactly "schema" 1, "name", "title" and "extends", the texts
    // written even when empty.
    [[nodiscard]] static CloudDefinition newType(const QString &name, const QString &title, const QString &extends);

    // 1 to 40 characters: a lower-case ASCII letter, then lower-case letters, digits or "-".
    [[nodiscard]] static bool isValidName(const QString &name);

    [[nodiscard]] const JSONValue::Object &json() const { return m_json; }
    // Compact JSON with the members of every object in ascending order; the same document
    // always gives the same bytes.
    [[nodiscard]] QByteArray data() const;

    // The empty text when "name" is missing or not a string.
    [[nodiscard]] QString name() const;
    void setName(const QString &name);

    // Setting an absent or empty text removes the member.
    [[nodiscard]] std::optional<QString> title() const;
    void setTitle(const std::optional<QString> &title);
    [[nodiscard]] std::optional<QString> description() const;
    void setDescription(const std::optional<QString> &description);
    [[nodiscard]] std::optional<QString> instructions() const;
    void setInstructions(const std::optional<QString> &instructions);

    [[nodiscard]] std::optional<QString> extends() const;
    [[nodiscard]] bool isRoot() const;

    // Members of the "runtime" object. Setting an absent or empty text removes the member,
    // and "runtime" goes when nothing is left in it.
    [[nodiscard]] std::optional<QString> agent() const;
    void setAgent(const std::optional<QString> &agent);
    [[nodiscard]] std::optional<QString> version() const;
    void setVersion(const std::optional<QString> &version);
    [[nodiscard]] std::optional<QString> permissions() const;
    void setPermissions(const std::optional<QString> &permissions);

    // Entries of "skills" that are objects with a string "name", in order. Writing replaces
    // the whole array with entries of only "name" and "files"; an empty list removes it.
    [[nodiscard]] QList<Skill> skills() const;
    void setSkills(const QList<Skill> &skills);

    // Members of "mcp", sorted by name. Writing replaces the object (a later entry wins over
    // an earlier one of the same name); an empty list removes it.
    [[nodiscard]] QList<Connection> connections() const;
    void setConnections(const QList<Connection> &connections);

    // The account keys the document refers to as "key:NAME" texts in "env", "files" and
    // the "env" and "headers" of each connection: each name once, in ascending order.
    [[nodiscard]] QStringList keyNames() const;

    friend bool operator==(const CloudDefinition &, const CloudDefinition &) = default;

private:
    [[nodiscard]] std::optional<QString> text(const QString &key) const;
    void setText(const QString &key, const std::optional<QString> &text);
    [[nodiscard]] std::optional<QString> runtimeText(const QString &key) const;
    void setRuntimeText(const QString &key, const std::optional<QString> &text);

    JSONValue::Object m_json;
};

} // namespace quenby
