#pragma once

#include "Runtimes/SetupProvider.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>
#include <variant>

class QJsonValue;

namespace quenby {

// One thing of a runtime's own setup that could be carried into a cloud definition: a skill,
// a command, a hook, an MCP server, a setting and so on, with where its content is.
struct SetupItem
{
    class Kind
    {
    public:
        enum Case {
            skill,
            command,
            agent,
            outputStyle,
            memory,
            prompt,
            hook,
            mcpServer,
            setting,
            theme,
            profile,
            plugin
        };

        Kind(Case value) noexcept
            : m_value(value)
        { }

        static const std::array<Kind, 12> allCases;

        // Exact match of the raw text; any other text gives none.
        [[nodiscard]] static std::optional<Kind> fromRaw(const QString &raw);

        [[nodiscard]] Case value() const noexcept { return m_value; }
        [[nodiscard]] QString rawValue() const;
        // The word shown for the kind, such as "Output style".
        [[nodiscard]] QString label() const;

        // Written as its raw text; reading takes exactly the raw texts and throws
        // DecodingError for anything else.
        [[nodiscard]] QJsonValue encode() const;
        [[nodiscard]] static Kind decode(const QJsonValue &value);

        friend bool operator==(const Kind &, const Kind &) = default;

    private:
        Case m_value;
    };

    // A file or a folder carried over whole, relative to the runtime's home.
    struct FilesPayload
    {
        QString path;
        friend bool operator==(const FilesPayload &, const FilesPayload &) = default;
    };

    // One value of a JSON file: "settings.json" in the runtime's home or ".claude.json" in the
    // user's home folder, the keys leading to it, and its JSON text.
    struct JsonPayload
    {
        QString file;
        QStringList path;
        QString value;
        friend bool operator==(const JsonPayload &, const JsonPayload &) = default;
    };

    // One hook entry of Claude Code's settings, with its event and its group's matcher.
    struct HookPayload
    {
        QString event;
        std::optional<QString> matcher;
        QString entry;
        friend bool operator==(const HookPayload &, const HookPayload &) = default;
    };

    // One top-level entry or one table of Codex's config.toml, as written there.
    struct TomlPayload
    {
        QString key;
        bool table = false;
        QString text;
        friend bool operator==(const TomlPayload &, const TomlPayload &) = default;
    };

    // The source file exists but cannot be read as a document.
    struct NoPayload
    {
        friend bool operator==(const NoPayload &, const NoPayload &) = default;
    };

    using Payload = std::variant<FilesPayload, JsonPayload, HookPayload, TomlPayload, NoPayload>;

    SetupProvider provider;
    Kind kind;
    QString name;
    Payload payload;

    // Provider, kind and name joined with "/", such as "claude/skill/review".
    [[nodiscard]] QString id() const;
    [[nodiscard]] QString kindLabel() const { return kind.label(); }

    friend bool operator==(const SetupItem &, const SetupItem &) = default;
};

[[nodiscard]] size_t qHash(const SetupItem::Kind &value, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const SetupItem::Payload &value, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const SetupItem &value, size_t seed = 0) noexcept;

} // namespace quenby
