#include "BrowserRootHint.h"

#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"
#include "Presentation/BrowserTesting.h"
#include "Profiles/ProfileDraft.h"
#include "Profiles/ProfileLists.h"

#include <QStringList>

#include <algorithm>

namespace quenby {
namespace {

// The names of the entries of one list that drive a browser: the catalogue record's own
// name when the id is found there, else the id itself when it names a browser tool.
template<typename Record, typename NameOf>
void collectBrowserEntries(const ProfileDraft &draft, ProfileLists::LibraryList list, const QList<Record> &catalogue,
    NameOf nameOf, QStringList &names)
{
    for (const ProfileLists::SoftwareRow &row : ProfileLists::libraryRows(draft, list)) {
        if (row.dropped)
            continue;
        const auto found
            = std::find_if(catalogue.cbegin(), catalogue.cend(), [&](const Record &r) { return r.id == row.entry; });
        if (found != catalogue.cend()) {
            if (BrowserTesting::drivesBrowser(*found))
                names.append(nameOf(*found));
        } else if (BrowserTesting::namesBrowser({ row.entry })) {
            names.append(row.entry);
        }
    }
}

} // namespace

std::optional<QString> browserRootHint(
    const ProfileDraft &draft, const QList<PlatformSkill> &skills, const QList<PlatformMcp> &mcps)
{
    if (draft.rootAccess().on)
        return std::nullopt;
    QStringList names;
    collectBrowserEntries(draft, ProfileLists::LibraryList::skills, skills,
        [](const PlatformSkill &skill) { return skill.name; }, names);
    collectBrowserEntries(draft, ProfileLists::LibraryList::mcps, mcps,
        [](const PlatformMcp &mcp) { return mcp.title; }, names);
    return BrowserTesting::rootHint(names);
}

} // namespace quenby
