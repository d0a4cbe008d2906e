#pragma once

#include "Files/FilesChangeStatus.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

namespace quenby {

// One row of the Files tab list: an entry of a folder listing, a changed file, a search
// match, or the paging row at the end of a folder that has further pages.
struct FilesRow
{
    struct Kind
    {
        struct Folder
        {
            // Its children are shown below it.
            bool open = false;
            friend bool operator==(const Folder &, const Folder &) = default;
        };
        // The paging row: entries of the folder loaded so far, and entries the folder has.
        struct More
        {
            qint64 shown = 0;
            qint64 total = 0;
            friend bool operator==(const More &, const More &) = default;
        };
        // A file whose name has no image extension.
        struct File
        {
            friend bool operator==(const File &, const File &) = default;
        };
        struct Image
        {
            friend bool operator==(const Image &, const Image &) = default;
        };
        struct Link
        {
            friend bool operator==(const Link &, const Link &) = default;
        };
        // Any other entry, including kinds this copy does not know.
        struct Other
        {
            friend bool operator==(const Other &, const Other &) = default;
        };

        std::variant<Folder, More, File, Image, Link, Other> value = File {};

        friend bool operator==(const Kind &, const Kind &) = default;
    };

    // Identity in the list; the path unless the row says otherwise.
    QString id;
    QString path;
    QString name;
    int depth = 0;
    Kind kind;
    // Bytes.
    std::optional<qint64> size;
    std::optional<QDateTime> modified;
    std::optional<FilesChangeStatus> mark;
    // Lines added and removed by the change.
    std::optional<qint64> added;
    std::optional<qint64> removed;
    bool binary = false;
    // The change deleted the file.
    bool gone = false;

    // A row with only its place and kind; `id` is `path` when none is given.
    [[nodiscard]] static FilesRow make(
        QString path, QString name, int depth, Kind kind, std::optional<QString> id = std::nullopt);

    [[nodiscard]] bool isFolder() const { return std::holds_alternative<Kind::Folder>(kind.value); }

    friend bool operator==(const FilesRow &, const FilesRow &) = default;
};

} // namespace quenby
