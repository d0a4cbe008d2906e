#pragma once

#include "Files/FilesSource.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

namespace quenby {

class JSONValue;

// The preview of one file of an agent's workspace.
struct FilesPreview
{
    // What can be shown of the file.
    struct Content
    {
        struct Text
        {
            QString contentType;
            QString text;
            friend bool operator==(const Text &, const Text &) = default;
        };
        struct Image
        {
            QString contentType;
            std::optional<qint64> width;
            std::optional<qint64> height;
            std::optional<QByteArray> data;
            friend bool operator==(const Image &, const Image &) = default;
        };
        struct None
        {
            std::optional<QString> contentType;
            // The service's reason why nothing can be shown, such as "too-large".
            std::optional<QString> why;
            friend bool operator==(const None &, const None &) = default;
        };
        struct Unknown
        {
            // The kind word as received.
            QString kind;
            friend bool operator==(const Unknown &, const Unknown &) = default;
        };

        std::variant<Text, Image, None, Unknown> value = Unknown {};

        // "text", "image", "none", or the word received for an unknown kind.
        [[nodiscard]] QString kind() const;
        [[nodiscard]] bool kindKnown() const { return !std::holds_alternative<Unknown>(value); }
        // Text whose content type is exactly "text/markdown".
        [[nodiscard]] bool isMarkdown() const;

        // Never fails; a non-object (or nothing) reads as an empty object, an unknown kind.
        [[nodiscard]] static Content fromJSON(const std::optional<JSONValue> &json);

        friend bool operator==(const Content &, const Content &) = default;
    };

    FilesSource source;
    QString path;
    std::optional<qint64> size;
    std::optional<QDateTime> modified;
    Content content;

    // Never fails; the content is read from the member "preview".
    [[nodiscard]] static FilesPreview fromJSON(const JSONValue &value);

    friend bool operator==(const FilesPreview &, const FilesPreview &) = default;
};

} // namespace quenby
