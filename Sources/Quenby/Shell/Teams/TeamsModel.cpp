#include "Shell/Teams/TeamsModel.h"

#include "Library/LibraryViews.h"
#include "Profiles/ProfileDraft.h"
#include "Shell/Kit/EditBuffer.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/ActionTimer.h"
#include "Support/Failure.h"

#include <QMetaObject>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const QString kTeamsModelFallbackID = u"team"_s;
const QString kTeamsModelCopySuffix = u" copy"_s;
// The code of a save whose function threw instead of answering.
const QString kTeamsModelUnavailable = u"unavailable"_s;

// The ids taken: the listed teams' and those of the new teams still on their way.
QSet<QString> teamsModelIDs(const QList<PlatformTeam> &teams, const QHash<QString, QString> &claimed = {})
{
    QSet<QString> ids;
    for (const PlatformTeam &team : teams)
        ids.insert(team.id);
    for (auto it = claimed.cbegin(); it != claimed.cend(); ++it)
        ids.insert(it.key());
    return ids;
}

QSet<QString> teamsModelNames(const QList<PlatformTeam> &teams, const QHash<QString, QString> &claimed)
{
    QSet<QString> names;
    for (const PlatformTeam &team : teams)
        names.insert(team.name);
    for (const QString &name : claimed)
        names.insert(name);
    return names;
}

QCoro::Task<TeamSaveOutcome> teamsModelSave(QPointer<PlatformModel> platform, PlatformTeam team)
{
    if (!platform)
        co_return TeamSaveOutcome::refused(kTeamsModelUnavailable, PlatformModel::sentence(CancelledError()));
    QCoro::Task<TeamSaveOutcome> saving = platform->saveTeamVersioned(std::move(team));
    const TeamSaveOutcome outcome = co_await std::move(saving);
    co_return outcome;
}

QCoro::Task<std::optional<QString>> teamsModelDelete(QPointer<PlatformModel> platform, QString id)
{
    if (!platform)
        co_return PlatformModel::sentence(CancelledError());
    QCoro::Task<std::optional<QString>> deleting = platform->deleteTeam(std::move(id));
    const std::optional<QString> failure = co_await std::move(deleting);
    co_return failure;
}

QCoro::Task<void> teamsModelReread(QPointer<PlatformModel> platform)
{
    if (!platform)
        co_return;
    QCoro::Task<void> reading = platform->refresh();
    co_await std::move(reading);
}

} // namespace

// One team's saving: its save state, its wait, and the save under way.
struct TeamsModel::Autosave
{
    TeamDraftSaving saving;
    std::unique_ptr<ActionTimer> wait;
    // The ticket of the save under way; none while none is.
    std::optional<int> out;
    // The wait ran out while a save was under way: the next save goes when that one answers
    // (one save of a team at a time, or the second would clash with the first's version).
    bool due = false;
    // The team's delete waits for the save under way to answer, so that save cannot land
    // after the delete and make the team again.
    bool deleteAfter = false;
};

TeamsModel::TeamsModel(PlatformModel &platform, std::optional<QString> selected, Services services, QObject *parent)
    : QObject(parent)
    , m_platform(&platform)
    , m_services(std::move(services))
    , m_typing(new EditBuffer(this))
{
    if (!m_services.timers) {
        if (platform.services().timers)
            m_services.timers = platform.services().timers;
        else
            m_services.timers = [] { return ActionTimer::eventLoop(); };
    }
    // The calls hold the platform model weakly: the model's tasks may outlive it.
    const QPointer<PlatformModel> weak(&platform);
    if (!m_services.save)
        m_services.save = [weak](PlatformTeam team) { return teamsModelSave(weak, std::move(team)); };
    if (!m_services.remove)
        m_services.remove = [weak](QString id) { return teamsModelDelete(weak, std::move(id)); };
    if (!m_services.reread)
        m_services.reread = [weak] { return teamsModelReread(weak); };
    connect(&platform, &PlatformModel::teamsChanged, this, &TeamsModel::refreshed);
    m_selected = std::move(selected);
    load();
}

TeamsModel::~TeamsModel()
{
    // A change still waiting out its delay goes now: leaving the page (or the window) right
    // after an edit must not lose it. The save outlives the model, which drops its answer.
    // No one hears of it: whoever watched is going too.
    const QSignalBlocker quiet(this);
    QStringList waiting;
    for (const auto &[id, local] : m_autosaves) {
        if (local->wait->isActive() && !local->out && !m_removing.contains(id))
            waiting.append(id);
    }
    for (const QString &id : std::as_const(waiting)) {
        autosave(id)->wait->stop();
        send(id);
    }
}

// ---- Published state ------------------------------------------------------------------------

void TeamsModel::setSelected(std::optional<QString> id)
{
    if (id == m_selected)
        return;
    // Text still held for the open team lands in its draft (and its save) before the draft
    // becomes another team's; committed later it would go through edit() into the new one.
    m_typing->flush();
    m_selected = std::move(id);
    Q_EMIT selectedChanged();
    // A saved team opened: the draft is no new team any more, and edits to it must save.
    if (m_selected)
        setCreating(false);
    load();
}

void TeamsModel::load()
{
    if (!m_selected) {
        setDraft(std::nullopt);
    } else if (const Autosave *local = autosave(*m_selected)) {
        setDraft(local->saving.draft());
    } else if (const PlatformTeam *team = platformTeam(*m_selected)) {
        setDraft(TeamDraft(*team));
    } else {
        setDraft(std::nullopt);
    }
    setSelectedNode(std::nullopt);
    setSelectedLine(std::nullopt);
    // A rename field left open would rename a member of the team now shown.
    setRenamingNode(std::nullopt);
}

void TeamsModel::setDraft(std::optional<TeamDraft> draft)
{
    update(m_draft, std::move(draft), &TeamsModel::draftChanged);
}

void TeamsModel::setCreating(bool creating)
{
    update(m_creating, creating, &TeamsModel::creatingChanged);
}

void TeamsModel::setSelectedNode(std::optional<QString> value)
{
    update(m_selectedNode, std::move(value), &TeamsModel::selectedNodeChanged);
}

void TeamsModel::setSelectedLine(std::optional<LineKey> value)
{
    update(m_selectedLine, std::move(value), &TeamsModel::selectedLineChanged);
}

void TeamsModel::setReversed(bool value)
{
    update(m_reversed, std::move(value), &TeamsModel::reversedChanged);
}

void TeamsModel::setRenamingNode(std::optional<QString> value)
{
    update(m_renamingNode, std::move(value), &TeamsModel::renamingNodeChanged);
}

void TeamsModel::setFailure(std::optional<QString> value)
{
    update(m_failure, std::move(value), &TeamsModel::failureChanged);
}

void TeamsModel::setPartly(std::optional<QString> value)
{
    update(m_partly, std::move(value), &TeamsModel::partlyChanged);
}

void TeamsModel::setAdding(bool value)
{
    update(m_adding, std::move(value), &TeamsModel::addingChanged);
}

void TeamsModel::setDeleting(bool value)
{
    update(m_deleting, std::move(value), &TeamsModel::deletingChanged);
}

void TeamsModel::setRenamingTeam(bool value)
{
    update(m_renamingTeam, std::move(value), &TeamsModel::renamingTeamChanged);
}

void TeamsModel::setEnding(std::optional<TeamRun> value)
{
    update(m_ending, std::move(value), &TeamsModel::endingChanged);
}

void TeamsModel::setAddingMembers(std::optional<TeamRun> value)
{
    update(m_addingMembers, std::move(value), &TeamsModel::addingMembersChanged);
}

void TeamsModel::setRemovingMembers(std::optional<TeamRun> value)
{
    update(m_removingMembers, std::move(value), &TeamsModel::removingMembersChanged);
}

// ---- Lookups ----------------------------------------------------------------------------------

const PlatformTeam *TeamsModel::platformTeam(const QString &id) const
{
    for (const PlatformTeam &team : m_platform->teams()) {
        if (team.id == id)
            return &team;
    }
    return nullptr;
}

std::optional<qint64> TeamsModel::platformVersion(const QString &id) const
{
    const auto found = m_platform->teamVersions().constFind(id);
    if (found == m_platform->teamVersions().constEnd())
        return std::nullopt;
    return *found;
}

TeamsModel::Autosave *TeamsModel::autosave(const QString &id) const
{
    const auto found = m_autosaves.find(id);
    return found == m_autosaves.end() ? nullptr : found->second.get();
}

TeamsModel::Autosave &TeamsModel::autosaveFrom(const PlatformTeam &base)
{
    if (Autosave *known = autosave(base.id))
        return *known;
    auto made = std::make_unique<Autosave>(
        Autosave { TeamDraftSaving(base, platformVersion(base.id)), m_services.timers(), std::nullopt, false, false });
    Autosave &kept = *made;
    m_autosaves.emplace(base.id, std::move(made));
    return kept;
}

bool TeamsModel::autosaving(const QString &id) const
{
    const Autosave *local = autosave(id);
    return local && (local->out || local->wait->isActive());
}

bool TeamsModel::autosaving() const
{
    return std::any_of(
        m_autosaves.cbegin(), m_autosaves.cend(), [this](const auto &entry) { return autosaving(entry.first); });
}

const TeamDraftSaving *TeamsModel::saving(const QString &id) const
{
    const Autosave *local = autosave(id);
    return local ? &local->saving : nullptr;
}

std::optional<QString> TeamsModel::reloadOffer() const
{
    if (!m_selected || m_creating)
        return std::nullopt;
    const Autosave *local = autosave(*m_selected);
    return local ? local->saving.reloadOffer() : std::nullopt;
}

// ---- Editing and saving ------------------------------------------------------------------------

void TeamsModel::edit(const Change &change)
{
    if (!m_draft)
        return;
    TeamDraft next = *m_draft;
    change(next);
    if (next == *m_draft)
        return;
    const PlatformTeam before = m_draft->team;
    setDraft(next);
    if (m_creating)
        return;
    const QString id = next.team.id;
    Autosave &local = autosaveFrom(before);
    local.saving.edit(next);
    // A team whose delete is under way is not saved again; its edits stay in the draft.
    if (m_removing.contains(id))
        return;
    local.due = false;
    local.wait->start(saveDelay, [this, id] { waitEnded(id); });
    Q_EMIT savingChanged(id);
}

void TeamsModel::renameTeam(const QString &name)
{
    const QString cut = name.left(nameLimit);
    edit([&cut](TeamDraft &draft) { draft.team.name = cut; });
}

void TeamsModel::waitEnded(const QString &id)
{
    Autosave *local = autosave(id);
    if (!local || m_removing.contains(id))
        return;
    if (local->out) {
        local->due = true;
        return;
    }
    send(id);
}

void TeamsModel::send(const QString &id)
{
    Autosave *local = autosave(id);
    if (!local)
        return;
    // Nothing when the copy is the platform's already, or after a clash until the reload.
    const std::optional<TeamDraftSaving::Save> save = local->saving.save();
    if (!save) {
        settle(id);
        return;
    }
    local->out = save->ticket;
    local->due = false;
    Q_EMIT savingChanged(id);
    QCoro::Task<void> saving = autosaveTask(QPointer<TeamsModel>(this), m_services.save, id, save->team, save->ticket);
}

QCoro::Task<void> TeamsModel::autosaveTask(
    QPointer<TeamsModel> self, Save save, QString id, PlatformTeam team, int ticket)
{
    TeamSaveOutcome outcome;
    try {
        QCoro::Task<TeamSaveOutcome> saving = save(std::move(team));
        outcome = co_await std::move(saving);
    } catch (const std::exception &error) {
        outcome = TeamSaveOutcome::refused(kTeamsModelUnavailable, PlatformModel::sentence(error));
    }
    // The model is gone: the answer is dropped, the save itself stands.
    if (!self)
        co_return;
    self->answered(id, ticket, outcome);
}

void TeamsModel::answered(const QString &id, int ticket, const TeamSaveOutcome &outcome)
{
    Autosave *local = autosave(id);
    // The team was dropped meanwhile (gone, deleted), or a reload forgot this save.
    if (!local || local->out != ticket)
        return;
    local->out.reset();
    if (outcome.saved())
        local->saving.saved(ticket, *outcome.version);
    else
        local->saving.failed(ticket, outcome.code);
    setFailure(outcome.failure);
    Q_EMIT savingChanged(id);

    if (local->deleteAfter) {
        local->deleteAfter = false;
        sendDelete(id);
        return;
    }
    if (local->due) {
        // A change made while the save was out has waited its time: it goes now.
        local->due = false;
        send(id);
        return;
    }
    settle(id);
}

void TeamsModel::settle(QString id)
{
    const Autosave *local = autosave(id);
    if (!local || local->out || local->wait->isActive() || local->deleteAfter)
        return;
    if (local->saving.phase() != TeamDraftSaving::Phase::saved)
        return;
    drop(id);
    // While the local copy lasted, a read of the teams left the draft alone; with nothing of the
    // person's left the open draft follows the platform's copy again. Kept as it was, the next
    // edit would start from a team older than its version and its save would quietly undo
    // what another device changed.
    if (m_selected != id || m_creating)
        return;
    const PlatformTeam *team = platformTeam(id);
    if (team && (!m_draft || m_draft->team != *team))
        setDraft(TeamDraft(*team));
}

void TeamsModel::drop(QString id)
{
    const auto found = m_autosaves.find(id);
    if (found == m_autosaves.end())
        return;
    std::unique_ptr<ActionTimer> wait = std::move(found->second->wait);
    wait->stop();
    m_autosaves.erase(found);
    // This may run inside the wait's own action: the timer goes once that has returned.
    QMetaObject::invokeMethod(
        this, [retired = std::shared_ptr<ActionTimer>(std::move(wait))] {}, Qt::QueuedConnection);
    Q_EMIT savingChanged(id);
}

// ---- Opening, closing, creating -----------------------------------------------------------------

void TeamsModel::close()
{
    m_typing->flush();
    setCreating(false);
    setSelected(std::nullopt);
    setDraft(std::nullopt);
}

void TeamsModel::newTeam()
{
    PlatformTeam team;
    team.id = ProfileDraft::newID(QString(), teamsModelIDs(m_platform->teams(), m_claimed), kTeamsModelFallbackID);
    QMetaObject::invokeMethod(
        this,
        [this, team] {
            m_typing->flush();
            setSelected(std::nullopt);
            // Flushed once more: a commit of the team just closed can hold anew.
            m_typing->flush();
            ++m_creation;
            setDraft(TeamDraft(team));
            setCreating(true);
            setSelectedNode(std::nullopt);
            setSelectedLine(std::nullopt);
            setRenamingNode(std::nullopt);
        },
        Qt::QueuedConnection);
}

void TeamsModel::create()
{
    m_typing->flush();
    if (!m_creating || !m_draft || m_createOut)
        return;
    if (!LibraryViews::canCreate(m_draft->team.name, !m_draft->team.nodes.isEmpty()))
        return;
    PlatformTeam team = m_draft->team;
    team.id = ProfileDraft::newID(team.name, teamsModelIDs(m_platform->teams(), m_claimed), kTeamsModelFallbackID);
    // A second create before the first answers would send the same new team again.
    m_createOut = true;
    m_claimed.insert(team.id, team.name);
    QCoro::Task<void> creating = createTask(QPointer<TeamsModel>(this), m_services.save, std::move(team), m_creation);
}

QCoro::Task<void> TeamsModel::createTask(QPointer<TeamsModel> self, Save save, PlatformTeam team, quint64 creation)
{
    const QString id = team.id;
    TeamSaveOutcome outcome;
    try {
        QCoro::Task<TeamSaveOutcome> saving = save(std::move(team));
        outcome = co_await std::move(saving);
    } catch (const std::exception &error) {
        outcome = TeamSaveOutcome::refused(kTeamsModelUnavailable, PlatformModel::sentence(error));
    }
    if (!self)
        co_return;
    // Saved, the team is listed now; refused, its id is free again.
    self->m_claimed.remove(id);
    self->m_createOut = false;
    self->setFailure(outcome.failure);
    // Closed only while the new team it saved is still the one being made. close() commits the
    // typing while still in creating mode, so text typed meanwhile lands in the new team's draft
    // and goes with it; out of creating mode first, it would be saved as a team of its own
    // under the placeholder id.
    if (outcome.saved() && self->m_creating && self->m_creation == creation)
        self->close();
}

void TeamsModel::duplicate()
{
    m_typing->flush();
    if (!m_draft)
        return;
    const QList<PlatformTeam> &teams = m_platform->teams();
    PlatformTeam copy = m_draft->team;
    // A copy made while an earlier one is still on its way is another team, with its own id.
    copy.name = TeamDraft::numbered(copy.name + kTeamsModelCopySuffix, teamsModelNames(teams, m_claimed));
    copy.id = ProfileDraft::newID(copy.name, teamsModelIDs(teams, m_claimed), kTeamsModelFallbackID);
    copy.savedFrom.reset();
    m_claimed.insert(copy.id, copy.name);
    QCoro::Task<void> duplicating = duplicateTask(QPointer<TeamsModel>(this), m_services.save, std::move(copy));
}

QCoro::Task<void> TeamsModel::duplicateTask(QPointer<TeamsModel> self, Save save, PlatformTeam team)
{
    const QString id = team.id;
    TeamSaveOutcome outcome;
    try {
        QCoro::Task<TeamSaveOutcome> saving = save(std::move(team));
        outcome = co_await std::move(saving);
    } catch (const std::exception &error) {
        outcome = TeamSaveOutcome::refused(kTeamsModelUnavailable, PlatformModel::sentence(error));
    }
    if (!self)
        co_return;
    self->m_claimed.remove(id);
    self->setFailure(outcome.failure);
    if (outcome.saved())
        self->setSelected(id);
}

// ---- Deleting ------------------------------------------------------------------------------------

void TeamsModel::deleteTeam()
{
    if (!m_draft)
        return;
    const QString id = m_draft->team.id;
    setDeleting(false);
    // Typed text would otherwise commit into the team and save it again after the delete.
    m_typing->discard();
    m_removing.insert(id);
    if (Autosave *local = autosave(id)) {
        local->wait->stop();
        local->due = false;
        if (local->out) {
            local->deleteAfter = true;
            return;
        }
    }
    sendDelete(id);
}

void TeamsModel::sendDelete(const QString &id)
{
    QCoro::Task<void> deleting = deleteTask(QPointer<TeamsModel>(this), m_services.remove, id);
}

QCoro::Task<void> TeamsModel::deleteTask(QPointer<TeamsModel> self, Delete remove, QString id)
{
    std::optional<QString> failure;
    try {
        QCoro::Task<std::optional<QString>> deleting = remove(id);
        failure = co_await std::move(deleting);
    } catch (const std::exception &error) {
        failure = PlatformModel::sentence(error);
    }
    if (!self)
        co_return;
    self->deleted(id, failure);
}

void TeamsModel::deleted(const QString &id, const std::optional<QString> &failure)
{
    setFailure(failure);
    if (failure) {
        // The team stays open with its changes; the next change saves them.
        m_removing.remove(id);
        settle(id);
        return;
    }
    m_typing->discard();
    if (m_selected == id)
        setSelected(std::nullopt);
    drop(id);
    m_removing.remove(id);
}

// ---- Following the platform ------------------------------------------------------------------------

void TeamsModel::refreshed()
{
    const QSet<QString> ids = teamsModelIDs(m_platform->teams());
    // A team that is gone takes its local copy with it: a waiting save would make it again.
    QStringList gone;
    for (auto it = m_autosaves.cbegin(); it != m_autosaves.cend(); ++it) {
        if (!ids.contains(it->first))
            gone.append(it->first);
    }
    for (const QString &id : std::as_const(gone))
        drop(id);

    if (!m_selected || m_creating)
        return;
    const PlatformTeam *team = platformTeam(*m_selected);
    if (!team) {
        // What was typed for the team that is gone goes with it.
        m_typing->discard();
        setSelected(std::nullopt);
        return;
    }
    // A local copy (waiting, saving, failed or clashed) is the person's work: kept.
    if (autosave(*m_selected))
        return;
    if (!m_draft || m_draft->team != *team)
        setDraft(TeamDraft(*team));
}

void TeamsModel::reload()
{
    m_typing->flush();
    if (!m_selected || m_creating)
        return;
    const Autosave *local = autosave(*m_selected);
    if (!local || local->saving.phase() != TeamDraftSaving::Phase::conflicted)
        return;
    QCoro::Task<void> reloading = reloadTask(QPointer<TeamsModel>(this), m_services.reread, *m_selected);
}

QCoro::Task<void> TeamsModel::reloadTask(QPointer<TeamsModel> self, Reread reread, QString id)
{
    try {
        QCoro::Task<void> reading = reread();
        co_await std::move(reading);
    } catch (const std::exception &) {
        // The platform model keeps its own failure; the copy it holds is taken as it is.
    }
    if (!self)
        co_return;
    Autosave *local = self->autosave(id);
    const PlatformTeam *team = self->platformTeam(id);
    if (!local || !team || local->saving.phase() != TeamDraftSaving::Phase::conflicted)
        co_return;
    local->saving.reloaded(*team, self->platformVersion(id).value_or(0));
    // What cannot be carried over (past the limits) is left out; the rest is the person's.
    local->saving.reapply();
    if (self->m_selected == id && !self->m_creating)
        self->setDraft(local->saving.draft());
    Q_EMIT self->savingChanged(id);
    if (local->saving.autoSaves()) {
        local->wait->start(saveDelay, [model = self.data(), id] { model->waitEnded(id); });
        co_return;
    }
    self->settle(id);
}

} // namespace quenby
