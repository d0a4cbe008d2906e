#pragma once

#include "Files/FilesChangeStatus.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace quenby {

struct FolderGrant;
struct PlatformAgent;
struct PlatformDevice;

// What the Files tab offers for an agent, decided by where its files live: a folder of this
// computer can be shown in the file manager, a folder of another computer can only be
// looked at, and only the platform's copy of the agent's own workspace can be downloaded.
namespace FilesRules {

// Where an agent's files live.
struct Place
{
    // A granted folder on this computer, with its path when the grant is known here.
    struct FolderHere
    {
        std::optional<QString> path;
        friend bool operator==(const FolderHere &, const FolderHere &) = default;
    };
    // A granted folder on another computer, by that computer's name.
    struct FolderElsewhere
    {
        QString mac;
        friend bool operator==(const FolderElsewhere &, const FolderElsewhere &) = default;
    };
    // The agent's own workspace, served by the platform.
    struct Copy
    {
        friend bool operator==(const Copy &, const Copy &) = default;
    };

    std::variant<FolderHere, FolderElsewhere, Copy> value = Copy {};

    [[nodiscard]] static Place folderHere(std::optional<QString> path) { return Place { FolderHere { std::move(path) } }; }
    [[nodiscard]] static Place folderElsewhere(QString mac) { return Place { FolderElsewhere { std::move(mac) } }; }
    [[nodiscard]] static Place copy() { return Place { Copy {} }; }

    friend bool operator==(const Place &, const Place &) = default;
};

// The action at the right end of the Files tab's bar.
struct HeaderAction
{
    // Show the folder, by its path on this computer.
    struct ShowInFinder
    {
        QString path;
        friend bool operator==(const ShowInFinder &, const ShowInFinder &) = default;
    };
    // Download the whole workspace as one archive.
    struct DownloadEverything
    {
        friend bool operator==(const DownloadEverything &, const DownloadEverything &) = default;
    };
    struct None
    {
        friend bool operator==(const None &, const None &) = default;
    };

    std::variant<ShowInFinder, DownloadEverything, None> value = None {};

    friend bool operator==(const HeaderAction &, const HeaderAction &) = default;
};

// From the agent's placement. `thisDevice` is this computer's device id when it has one;
// without it every folder counts as another computer's, named from `devices`.
[[nodiscard]] Place place(const PlatformAgent &agent, const std::optional<QString> &thisDevice,
    const QList<PlatformDevice> &devices, const QList<FolderGrant> &grants);
[[nodiscard]] HeaderAction headerAction(const Place &place);
// Whether a previewed file may be downloaded.
[[nodiscard]] bool canDownload(const Place &place);
// Whether the file of a diff may be downloaded: not when it was deleted. A missing or
// unknown status counts as there.
[[nodiscard]] bool canDownload(const Place &place, const std::optional<FilesChangeStatus> &status);
// Why nothing can be downloaded; nothing for the platform's copy.
[[nodiscard]] std::optional<QString> note(const Place &place);
// The path of a folder on this computer as the bar shows it, the home folder as "~".
[[nodiscard]] std::optional<QString> pathLine(const Place &place, const QString &home);

} // namespace FilesRules
} // namespace quenby
