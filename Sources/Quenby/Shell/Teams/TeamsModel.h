#pragma once

#include "Board/LineKey.h"
#include "Board/PlatformTeam.h"
#include "Board/TeamDraft.h"
#include "Board/TeamDraftSaving.h"
#include "Board/TeamRun.h"
#include "Shell/Models/TeamSaveOutcome.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace quenby {

class ActionTimer;
class EditBuffer;
class PlatformModel;

// The Teams page's model and its team editor's: which saved team is open, its working copy
// (the draft the detail and the canvas show and change), the canvas selection, the page's
// dialogs and sheets, and the saving. Each saved team that was changed keeps its own save
// state and its own wait: a team is saved 0.6 s after its last change, however many teams
// were changed meanwhile, and an answer only ever reaches the team it belongs to. A team
// whose save waits, is under way, failed or clashed keeps its local copy until it is saved
// (or, after a clash, until the person reloads it), also while another team is open. A new
// team is put together locally and saved only when the person creates it.
//
// Main thread only. Every published field has a change signal that fires only when the
// value really changed. Saves and deletes go through the platform model (or the functions
// handed in), never to the platform directly.
class TeamsModel final : public QObject
{
    Q_OBJECT

public:
    using Save = std::function<QCoro::Task<TeamSaveOutcome>(PlatformTeam team)>;
    // Answers none when done, else the failure's sentence.
    using Delete = std::function<QCoro::Task<std::optional<QString>>(QString id)>;
    using Reread = std::function<QCoro::Task<void>()>;
    using Change = std::function<void(TeamDraft &draft)>;

    // Empty members take the platform model's: its versioned save, its delete, its refresh
    // and its timers (event-loop timers when it has none).
    struct Services
    {
        std::function<std::unique_ptr<ActionTimer>()> timers;
        Save save;
        Delete remove;
        Reread reread;
    };

    // A team is saved this long after the last change that altered it.
    static constexpr std::chrono::milliseconds saveDelay { 600 };
    // A team renamed on the page keeps this many characters of the name.
    static constexpr qsizetype nameLimit = 60;

    // Opens the team `selected` when the platform model holds it. The model follows the
    // platform model's `teams` by itself (refreshed()).
    TeamsModel(
        PlatformModel &platform, std::optional<QString> selected, Services services = {}, QObject *parent = nullptr);
    ~TeamsModel() override;

    [[nodiscard]] PlatformModel &platform() const { return *m_platform; }
    // Holds the commits of the page's delayed text fields while a person types.
    [[nodiscard]] EditBuffer &typing() const { return *m_typing; }

    // ---- Published state -----------------------------------------------------------------

    [[nodiscard]] const std::optional<QString> &selected() const { return m_selected; }
    // Assigning another team flushes the typing into the team open so far, then loads the
    // new one: its local copy when it has one, else the platform's. Opening a saved team
    // leaves creating mode. The canvas selection and the rename field are cleared.
    void setSelected(std::optional<QString> id);
    [[nodiscard]] const std::optional<TeamDraft> &draft() const { return m_draft; }
    [[nodiscard]] bool creating() const { return m_creating; }

    [[nodiscard]] const std::optional<QString> &selectedNode() const { return m_selectedNode; }
    void setSelectedNode(std::optional<QString> key);
    [[nodiscard]] const std::optional<LineKey> &selectedLine() const { return m_selectedLine; }
    void setSelectedLine(std::optional<LineKey> line);
    [[nodiscard]] bool reversed() const { return m_reversed; }
    void setReversed(bool reversed);
    [[nodiscard]] const std::optional<QString> &renamingNode() const { return m_renamingNode; }
    void setRenamingNode(std::optional<QString> key);

    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    void setFailure(std::optional<QString> failure);
    [[nodiscard]] const std::optional<QString> &partly() const { return m_partly; }
    void setPartly(std::optional<QString> partly);

    [[nodiscard]] bool adding() const { return m_adding; }
    void setAdding(bool adding);
    [[nodiscard]] bool deleting() const { return m_deleting; }
    void setDeleting(bool deleting);
    [[nodiscard]] bool renamingTeam() const { return m_renamingTeam; }
    void setRenamingTeam(bool renaming);
    [[nodiscard]] const std::optional<TeamRun> &ending() const { return m_ending; }
    void setEnding(std::optional<TeamRun> run);
    [[nodiscard]] const std::optional<TeamRun> &addingMembers() const { return m_addingMembers; }
    void setAddingMembers(std::optional<TeamRun> run);
    [[nodiscard]] const std::optional<TeamRun> &removingMembers() const { return m_removingMembers; }
    void setRemovingMembers(std::optional<TeamRun> run);

    // ---- Saving --------------------------------------------------------------------------

    // Whether the team's save waits or is under way.
    [[nodiscard]] bool autosaving(const QString &id) const;
    // Whether any team's save waits or is under way.
    [[nodiscard]] bool autosaving() const;
    // The team's save state while it has unsaved or unanswered changes (or a clash); none
    // once its copy is the platform's.
    [[nodiscard]] const TeamDraftSaving *saving(const QString &id) const;
    // While the open team's last save clashed with a change made elsewhere: the sentence that
    // offers the reload.
    [[nodiscard]] std::optional<QString> reloadOffer() const;

    // ---- Operations ----------------------------------------------------------------------

    // Applies a change to the draft; a change that alters the team is published and, outside
    // creating mode, saved `saveDelay` after the team's last change.
    void edit(const Change &change);
    // The team's name as entered on the page, cut to `nameLimit` characters.
    void renameTeam(const QString &name);
    // Commits the typing, leaves creating mode, closes the open team. A waiting save of it
    // still goes.
    void close();
    // Creating mode with a blank team (its placeholder id made at once), after the current
    // call returns.
    void newTeam();
    // Saves the new team under an id made from its name, when it has a name and members.
    void create();
    // Saves a copy of the open team (with its unsaved changes) as "<name> copy" and opens it.
    void duplicate();
    // Deletes the open team. The typing is dropped and the team's waiting save cancelled
    // first, so nothing saves the team again; a save already under way is answered first.
    void deleteTeam();
    // Brings the open draft in line with the platform model's teams, unless the team has a
    // local copy; a team that is gone is closed, and its local copy dropped.
    void refreshed();
    // After a clash: reads the platform again, takes its copy of the open team and carries
    // the person's changes over onto it (saved after the wait when any are left).
    void reload();

Q_SIGNALS:
    void selectedChanged();
    void draftChanged();
    void creatingChanged();
    void selectedNodeChanged();
    void selectedLineChanged();
    void reversedChanged();
    void renamingNodeChanged();
    void failureChanged();
    void partlyChanged();
    void addingChanged();
    void deletingChanged();
    void renamingTeamChanged();
    void endingChanged();
    void addingMembersChanged();
    void removingMembersChanged();
    // A save state began, changed phase or ended (the reload offer may have changed).
    void savingChanged(const QString &id);

private:
    struct Autosave;

    // Sets a published field when the value differs, then tells its observers.
    template<typename T> void update(T &field, T value, void (TeamsModel::*changed)())
    {
        if (field == value)
            return;
        field = std::move(value);
        Q_EMIT(this->*changed)();
    }
    void load();
    void setDraft(std::optional<TeamDraft> draft);
    void setCreating(bool creating);
    [[nodiscard]] const PlatformTeam *platformTeam(const QString &id) const;
    [[nodiscard]] std::optional<qint64> platformVersion(const QString &id) const;
    [[nodiscard]] Autosave *autosave(const QString &id) const;
    Autosave &autosaveFrom(const PlatformTeam &base);
    void waitEnded(const QString &id);
    void send(const QString &id);
    void answered(const QString &id, int ticket, const TeamSaveOutcome &outcome);
    // Drops the team's save state once nothing of it is left to save or answer; the open
    // draft then shows the platform's copy as last read.
    void settle(QString id);
    void drop(QString id);
    void sendDelete(const QString &id);
    void deleted(const QString &id, const std::optional<QString> &failure);

    static QCoro::Task<void> autosaveTask(
        QPointer<TeamsModel> self, Save save, QString id, PlatformTeam team, int ticket);
    static QCoro::Task<void> createTask(QPointer<TeamsModel> self, Save save, PlatformTeam team, quint64 creation);
    static QCoro::Task<void> duplicateTask(QPointer<TeamsModel> self, Save save, PlatformTeam team);
    static QCoro::Task<void> deleteTask(QPointer<TeamsModel> self, Delete remove, QString id);
    static QCoro::Task<void> reloadTask(QPointer<TeamsModel> self, Reread reread, QString id);

    PlatformModel *m_platform;
    Services m_services;
    EditBuffer *m_typing;

    std::optional<QString> m_selected;
    std::optional<TeamDraft> m_draft;
    bool m_creating = false;
    std::optional<QString> m_selectedNode;
    std::optional<LineKey> m_selectedLine;
    bool m_reversed = false;
    std::optional<QString> m_renamingNode;
    std::optional<QString> m_failure;
    std::optional<QString> m_partly;
    bool m_adding = false;
    bool m_deleting = false;
    bool m_renamingTeam = false;
    std::optional<TeamRun> m_ending;
    std::optional<TeamRun> m_addingMembers;
    std::optional<TeamRun> m_removingMembers;

    // Per team id, while the team has something to save or answer.
    std::map<QString, std::unique_ptr<Autosave>> m_autosaves;
    // Teams whose delete was asked for and has not answered: nothing saves them meanwhile.
    QSet<QString> m_removing;
    // Counts newTeam() runs, so a create that answers late closes only its own new team.
    quint64 m_creation = 0;
    bool m_createOut = false;
    // The ids, with names, of new teams and copies on their way to the platform: not listed
    // yet, and so not to be given to another new team.
    QHash<QString, QString> m_claimed;
};

} // namespace quenby
