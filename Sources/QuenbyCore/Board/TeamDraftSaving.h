#pragma once

#include "Board/PlatformTeam.h"
#include "Board/TeamDraft.h"

#include <QString>

#include <optional>

namespace quenby {

// The team editor's automatic saving of one team. The editor saves the draft after a pause
// following each edit, against the version last read or saved. When the platform refuses a
// save because its copy moved on ("team_conflict"), the person's draft is kept as it is and
// automatic saving of this team stops: saving again would either be refused again or, once
// reloaded, overwrite the other change. The person is offered the reload; reloading takes the
// platform's copy and keeps the person's edit aside, to be carried over onto it or dropped.
// The type does no input, output or timing; its owner runs the pause and the calls.
class TeamDraftSaving
{
public:
    enum class Phase {
        // The draft is the platform's copy as last read or saved.
        saved,
        // Edits wait for the next save.
        dirty,
        // A save is out.
        saving,
        // The platform's copy changed elsewhere: nothing is saved until a reload.
        conflicted,
    };

    // What to send: the team and the version it was read or saved at (none for a new team).
    struct Save
    {
        PlatformTeam team;
        std::optional<qint64> version;
        // Hands the answer back to the save it belongs to.
        int ticket = 0;

        friend bool operator==(const Save &, const Save &) = default;
    };

    // A team as read at `version`, or a new team never saved when there is none.
    TeamDraftSaving(PlatformTeam team, std::optional<qint64> version);

    [[nodiscard]] const TeamDraft &draft() const { return m_draft; }
    [[nodiscard]] std::optional<qint64> version() const { return m_version; }
    [[nodiscard]] Phase phase() const;
    // Whether the pause after an edit should end in a save: only with edits waiting, no save
    // out and no conflict.
    [[nodiscard]] bool autoSaves() const { return phase() == Phase::dirty; }
    // The code of the last refused save; cleared by a save that goes through or a reload.
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    // The failure's sentence for the person.
    [[nodiscard]] std::optional<QString> failureWords() const;
    // While conflicted, the sentence that asks the person to reload and make the change again.
    [[nodiscard]] std::optional<QString> reloadOffer() const;
    // The person's draft from before the last reload, while it waits to be carried over.
    [[nodiscard]] const std::optional<TeamDraft> &kept() const { return m_kept; }

    // The draft after an edit. Edits are taken in every phase, a conflict included: the
    // person's work is never thrown away.
    void edit(const TeamDraft &next);
    // The save to send, or nothing unless `autoSaves`.
    [[nodiscard]] std::optional<Save> save();
    // The answer to a save: the new version. Answers to a save that is no longer out are
    // ignored.
    void saved(int ticket, qint64 version);
    void failed(int ticket, const QString &code);
    // The platform's copy as read again. Unsaved edits (a conflicted draft among them) are
    // kept aside for `reapply`; a save still out is forgotten.
    void reloaded(PlatformTeam team, qint64 version);
    // Carries the kept edit over onto the reloaded team: the person's changed name and
    // brief, added, changed and removed members, lead and lines win; what changed elsewhere
    // and was not touched here stays. A member added here whose key is taken by then gets a
    // fresh key, and its name is numbered. False when some of it could not be carried over
    // (past 24 members or 100 lines); what fits is carried over either way.
    bool reapply();
    // Forgets the kept edit.
    void dropKept();

    friend bool operator==(const TeamDraftSaving &, const TeamDraftSaving &) = default;

private:
    // The platform's copy at `m_version`.
    PlatformTeam m_base;
    TeamDraft m_draft;
    std::optional<qint64> m_version;
    // The team of the save that is out.
    std::optional<PlatformTeam> m_sent;
    int m_ticket = 0;
    bool m_conflicted = false;
    std::optional<QString> m_failure;
    std::optional<TeamDraft> m_kept;
    // The copy the kept draft was edited from.
    PlatformTeam m_keptBase;
};

} // namespace quenby
