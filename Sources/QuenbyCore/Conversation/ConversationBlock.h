#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace quenby {

// One block of a message's text as the chat draws it: a run of prose, or one fenced code block.
struct ConversationBlock
{
    // Prose lines as written; leading spaces and inner blank lines are kept.
    struct Text
    {
        QString text;
        friend bool operator==(const Text &, const Text &) = default;
    };
    // The lines of one fenced code block, joined with "\n". The language is the first word of
    // the fence's info text, none when the fence has no info text.
    struct Code
    {
        std::optional<QString> language;
        QString code;
        friend bool operator==(const Code &, const Code &) = default;
    };
    using Kind = std::variant<Text, Code>;

    Kind kind;

    [[nodiscard]] static ConversationBlock text(QString text);
    [[nodiscard]] static ConversationBlock code(std::optional<QString> language, QString code);

    // The payload of the case, or null for the other case.
    [[nodiscard]] const Text *asText() const;
    [[nodiscard]] const Code *asCode() const;

    friend bool operator==(const ConversationBlock &, const ConversationBlock &) = default;
};

} // namespace quenby
