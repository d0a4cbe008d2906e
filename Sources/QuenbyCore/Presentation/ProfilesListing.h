#pragma once

#include "Library/LibraryViews.h"
#include "Platform/PlatformProfileSummary.h"
#include "Presentation/AgentsPage.h"
#include "Presentation/DeleteWords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quenby {

struct PlatformAgent;
struct PlatformDevice;
struct PlatformDocument;
struct PlatformMcp;
struct PlatformRuntime;

// What the Profiles page says about the account's profiles: the facts, filters, order and
// split of its list into own profiles and bases, the words of each row and card, the lines of
// a profile's page and what depends on a profile. Everything is pure.
//
// The list is worked out again whenever the account changes, for every profile at once, so the
// facts go through an `Index` made once per pass: each agent's parent chain is walked once,
// not once per profile it could belong to.
namespace ProfilesListing {

inline constexpr QStringView title = u"Profiles";
inline constexpr QStringView searchPrompt = u"Search your profiles";
inline constexpr QStringView sortLabel = u"Sort";
inline constexpr QStringView basesTitle = u"Bases";
inline constexpr QStringView basesNote = u"Other profiles build on these";
inline constexpr QStringView newProfile = u"New profile";
inline constexpr QStringView renameTitle = u"Rename profile";
inline constexpr QStringView noAgents = u"No agents";
inline constexpr QStringView runningTitle = u"Running from this profile";
inline constexpr QStringView runningEmpty = u"No agents yet. Add this profile to a board to start one.";
inline constexpr QStringView notOnBoard = u"Not on a board";
inline constexpr QStringView namePlaceholder = u"Name this profile";
inline constexpr QStringView descriptionPlaceholder = u"What it does, in a line";
inline constexpr QStringView menuLabel = u"More for this profile";
inline constexpr QStringView jsonNote = u"The profile as JSON. Fields the editor doesn't show are kept as they are.";
inline constexpr QStringView useJSON = u"Use this JSON";
inline constexpr QStringView reload = u"Reload";
inline constexpr QStringView createProfile = u"Create profile";
inline constexpr QStringView saving = u"Saving\u2026";
inline constexpr QStringView thisProfile = u"this profile";
inline constexpr QStringView deleteMessage
    = u"Agents already made from it keep running. A profile other profiles build on, or that live agents use, "
      u"can\u2019t be deleted.";
// The longest name the name field keeps.
inline constexpr qsizetype nameLimit = 60;

// The profiles, their documents and the agents, looked up by id.
class Index
{
public:
    Index() = default;
    Index(const QList<PlatformProfileSummary> &profiles, const QList<PlatformDocument> &documents,
        const QList<PlatformAgent> &agents);

    // The first document with that id; null when there is none.
    [[nodiscard]] const PlatformDocument *document(const QString &id) const;
    // The parent chain of `profile`, nearest first, with ProfileDraft::ancestors' rules.
    [[nodiscard]] QList<PlatformDocument> ancestors(const PlatformDocument &profile) const;
    // The document exists and neither it nor any parent sets a runtime type.
    [[nodiscard]] bool isBase(const QString &id) const;
    // The agents that have not ended and whose profile is `id` or builds on it, in list order.
    [[nodiscard]] QList<PlatformAgent> users(const QString &id) const;
    [[nodiscard]] int usingCount(const QString &id) const;
    // The latest change of the agents whose own profile is exactly `id`.
    [[nodiscard]] std::optional<QDateTime> lastUsed(const QString &id) const;
    // How many listed profiles' documents extend `id` directly.
    [[nodiscard]] int children(const QString &id) const;

private:
    const QList<PlatformDocument> *m_documents = nullptr;
    const QList<PlatformAgent> *m_agents = nullptr;
    QHash<QString, qsizetype> m_documentAt;
    QHash<QString, QList<qsizetype>> m_users;
    QHash<QString, QDateTime> m_lastUsed;
    QHash<QString, int> m_children;
};

// Both parts of the list, each in the chosen order.
struct Split
{
    QList<PlatformProfileSummary> own;
    QList<PlatformProfileSummary> bases;

    friend bool operator==(const Split &, const Split &) = default;
};

// One entry per profile, in the platform's order.
[[nodiscard]] QList<LibraryViews::ProfileFacts> facts(
    const QList<PlatformProfileSummary> &profiles, const Index &index);
// The profiles the pill and the search keep, in the platform's order.
[[nodiscard]] QList<PlatformProfileSummary> shown(const QList<PlatformProfileSummary> &profiles,
    const QList<LibraryViews::ProfileFacts> &facts, const Index &index, const LibraryViews::ProfilePill &pill,
    const QString &search);
// `shown` ordered by `sort` (ties keep their order), then split into own profiles and bases.
[[nodiscard]] Split mine(const QList<PlatformProfileSummary> &shown, LibraryViews::Sort sort, const Index &index);

// The first two skills and connections the profile uses, own and inherited, with the
// connections by their titles.
[[nodiscard]] LibraryViews::Chips chips(const QString &id, const Index &index, const QList<PlatformMcp> &mcps);
// The one-line summary of the agents that use the profile; none when no live agent does.
[[nodiscard]] std::optional<AgentsPage::Tally> tally(
    const QString &id, const Index &index, const QList<PlatformDevice> &devices);
// "Used by 1 profile", or "Used by <n> profiles".
[[nodiscard]] QString basesLine(int children);
// The footer of a profile's page for n agents that use it.
[[nodiscard]] QString footerLine(bool changed, qsizetype agents);

// The runtimes offered to the editor: the platform's, else the three known ones.
[[nodiscard]] QList<PlatformRuntime> runtimes(const QList<PlatformRuntime> &offered);
// The title of the runtime of that type among `runtimes`, else the type itself.
[[nodiscard]] QString runtimeTitle(const QString &type, const QList<PlatformRuntime> &runtimes);
// The name of the listed profile with that id, else the id itself.
[[nodiscard]] QString profileName(const QString &id, const QList<PlatformProfileSummary> &profiles);
// The name a page shows: the name, or "New profile" while it is empty.
[[nodiscard]] QString shownName(const QString &name);
// The typed name as the name field keeps it: its first 60 characters.
[[nodiscard]] QString cutName(const QString &typed);
// What goes with a deleted profile: the profiles that extend it directly, then the live
// agents made from it directly.
[[nodiscard]] QList<DeleteWords::Dependent> dependents(const QString &id, const QList<PlatformProfileSummary> &profiles,
    const QList<PlatformDocument> &documents, const QList<PlatformAgent> &agents);
// The delete question for the profile called `name` (none: no profile open).
[[nodiscard]] DeleteWords deleteWords(const std::optional<QString> &name, QList<DeleteWords::Dependent> dependents);
// The refusal of JSON that is not the profile with that id.
[[nodiscard]] QString jsonRefusal(const QString &id);

} // namespace ProfilesListing
} // namespace quenby
