/*
 * Reduces an agent's placement to one of three places, then derives from that value what the Files
 * tab offers: the header action, the permission to download, the note and the path line. place()
 * alone consults devices and grants; the other functions take its result, some with a change
 * status or the home path. Both visits name each alternative of the variant, so a new kind of
 * place does not compile until they handle it.
 */
#include "FilesRules.h"

#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Files/FilesWords.h"
#include "Platform/PlatformAgent.h"
#include "Support/Overloaded.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::FilesRules {

Place place(const PlatformAgent &agent, const std::optional<QString> &thisDevice, const QList<PlatformDevice> &devices,
    const QList<FolderGrant> &grants)
{
    const PlatformPlacement &placement = agent.placement;
    const std::optional<PlatformPlacement::FolderRef> folder = placement.folder();
    // An agent on a computer but outside any granted folder works in its own workspace, which
    // the platform serves like a cloud agent's.
    if (!placement.isLocal() || !folder)
        return Place::copy();
    const QString device = placement.device().value_or(QString());
    if (thisDevice && *thisDevice == device) {
        for (const FolderGrant &grant : grants) {
            if (grant.id == folder->id)
                return Place::folderHere(grant.path);
        }
        // The folder is on this computer but its grant is not in the list. It still counts as
        // here, without a path, so headerAction() gives None and pathLine() gives nothing, while
        // note() still returns the local note.
        return Place::folderHere(std::nullopt);
    }
    for (const PlatformDevice &known : devices) {
        if (known.id == device)
            return Place::folderElsewhere(known.name);
    }
    // The device is not in the list, so a general name stands in and note() still has something to
    // name.
    return Place::folderElsewhere(FilesWords::anotherMac.toString());
}

HeaderAction headerAction(const Place &place)
{
    return std::visit(Overloaded {
                          [](const Place::FolderHere &here) -> HeaderAction {
                              if (!here.path)
                                  return HeaderAction { HeaderAction::None {} };
                              return HeaderAction { HeaderAction::ShowInFinder { *here.path } };
                          },
                          [](const Place::FolderElsewhere &) { return HeaderAction { HeaderAction::None {} }; },
                          [](const Place::Copy &) { return HeaderAction { HeaderAction::DownloadEverything {} }; },
                      },
        place.value);
}

bool canDownload(const Place &place)
{
    return std::holds_alternative<Place::Copy>(place.value);
}

bool canDownload(const Place &place, const std::optional<FilesChangeStatus> &status)
{
    return canDownload(place) && !(status && *status == FilesChangeStatus::deleted);
}

std::optional<QString> note(const Place &place)
{
    return std::visit(Overloaded {
                          [](const Place::FolderHere &) -> std::optional<QString> {
                              return FilesWords::localNote.toString();
                          },
                          [](const Place::FolderElsewhere &elsewhere) -> std::optional<QString> {
                              return FilesWords::otherMacNote(elsewhere.mac);
                          },
                          [](const Place::Copy &) -> std::optional<QString> { return std::nullopt; },
                      },
        place.value);
}

std::optional<QString> pathLine(const Place &place, const QString &home)
{
    const auto *here = std::get_if<Place::FolderHere>(&place.value);
    if (!here || !here->path)
        return std::nullopt;
    const QString &path = *here->path;
    // Only one trailing slash is dropped: "/" becomes the empty home, which abbreviates nothing.
    const QString root = home.endsWith(u'/') ? home.chopped(1) : home;
    if (root.isEmpty())
        return path;
    // The slash keeps a sibling with the same beginning apart. With home "/home/me/" the root is
    // "/home/me", 8 characters: "/home/me/work" becomes "~/work", "/home/me" becomes "~", and
    // "/home/mel" stays whole.
    if (path == root || path.startsWith(root + u'/'))
        return u"~"_s + QStringView(path).mid(root.size());
    return path;
}

} // namespace quenby::FilesRules
