/*
 * Keeps the questions and sheets over a board in step with the lines layer's asks. The layer is
 * the one source of truth: follow reads its asks, present shows or hides a host for each, and
 * every answer goes back by clearing the field, not by hiding the host directly. Confirmed actions
 * and saves run as coroutines that outlive the question and report to the lines model. The arrays
 * of hosts and shown runs are indexed by the Ask value, so the enum's order is both slot and
 * stacking order. Models, layer and canvas are held weakly and tested before use.
 */
#include "Shell/Teams/TeamRunDialogs.h"

#include "Board/BoardCard.h"
#include "Board/TeamChanges.h"
#include "Board/TeamWords.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Kit/KitDialog.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/RunAction.h"
#include "Shell/Teams/AddMembersSheet.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/Lines/LinesLayer.h"
#include "Shell/Teams/RemoveMembersDialog.h"

#include <QWidget>

#include <QCoroTask>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal kRunDialogWidth = 330;

// Returns a reference into the `asks` passed in, so resetting it changes only that copy until it
// is handed to setAsks.
std::optional<TeamRun> &runAsked(LinesLayer::RunAsks &asks, TeamRunDialogs::Ask ask)
{
    switch (ask) {
    case TeamRunDialogs::Ask::ending:
        return asks.ending;
    case TeamRunDialogs::Ask::removing:
        return asks.removing;
    case TeamRunDialogs::Ask::addingMembers:
        return asks.addingMembers;
    case TeamRunDialogs::Ask::removingMembers:
        return asks.removingMembers;
    }
    // Reached only by a value outside the enum; the switch handles every named one.
    return asks.ending;
}

// Owned by no view: the board may be gone from the screen by the answer, its lines model
// still shows it.
QCoro::Task<void> runActing(
    QPointer<PlatformModel> platform, QPointer<BoardLinesModel> lines, QString run, RunAction action)
{
    // The parameters are taken by value because a coroutine outlives its caller's arguments; the
    // weak pointers then tell what has gone meanwhile.
    if (!platform)
        co_return;
    QCoro::Task<TeamRunOutcome> acting = platform->teamRun(run, action);
    const TeamRunOutcome outcome = co_await std::move(acting);
    // Tested after the wait, not before: the model may be deleted while the platform works.
    if (!lines)
        co_return;
    // Both are written even when empty, so an earlier action's ending does not linger beside this
    // one's.
    lines->setFailure(outcome.failure);
    lines->setPartly(outcome.partly);
}

QCoro::Task<void> runSaving(QPointer<PlatformModel> platform, QPointer<BoardLinesModel> lines, PlatformTeam team)
{
    if (!platform)
        co_return;
    QCoro::Task<std::optional<QString>> saving = platform->saveTeam(std::move(team));
    const std::optional<QString> failure = co_await std::move(saving);
    // Only the failure is written here; a `partly` left by an earlier action stays as it is.
    if (lines)
        lines->setFailure(failure);
}

} // namespace

TeamRunDialogs::TeamRunDialogs(LinesLayer &layer, QWidget &over, Props props, QObject *parent)
    : QObject(parent)
    , m_layer(&layer)
    , m_over(&over)
    , m_props(std::move(props))
{
    connect(&layer, &LinesLayer::asksChanged, this, &TeamRunDialogs::follow);
    // A sheet that waits for its saved team shows once the teams are read.
    if (m_props.platform)
        connect(m_props.platform, &PlatformModel::teamsChanged, this, &TeamRunDialogs::follow);
    // Asks that were already set before this object existed sent their signal too early to be
    // heard, so they are read once here.
    follow();
}

TeamRunDialogs::~TeamRunDialogs()
{
    // The hosts are built over the canvas and their callbacks capture this object, so they must
    // not outlive it. A host already deleted with the canvas reads as null here, and deleting null
    // does nothing.
    for (const QPointer<AgentsSheetHost> &host : m_hosts)
        delete host.data();
}

std::optional<PlatformTeam> TeamRunDialogs::team(const TeamRun &run, const QList<PlatformTeam> &teams)
{
    if (!run.team)
        return std::nullopt;
    for (const PlatformTeam &saved : teams) {
        if (saved.id == *run.team)
            return saved;
    }
    return std::nullopt;
}

std::optional<PlatformTeam> TeamRunDialogs::team(const TeamRun &run) const
{
    // With no platform model no team is found, which callers treat like a run whose team is not in
    // the list.
    return m_props.platform ? team(run, m_props.platform->teams()) : std::nullopt;
}

QString TeamRunDialogs::boardName() const
{
    if (m_props.board && m_props.board->board() && !m_props.board->board()->name.isEmpty())
        return m_props.board->board()->name;
    return u"this board"_s;
}

KitDialog *TeamRunDialogs::endAllDialog(const TeamRun &run)
{
    // The run's own name: its agents are what ends, whatever the saved team is called now.
    const TeamWords::DialogWords words = TeamWords::endAll(int(run.agents.size()), run.name, boardName());
    // The confirm callback holds its own copy of the run, since the argument may be gone when the
    // button is pressed.
    return new KitDialog({ .title = words.title,
        .message = words.body,
        .actions = { { u"Cancel"_s, KitRole::cancel, false, [this] { clear(Ask::ending); } },
            { words.button, KitRole::deleteConfirm, false,
                [this, run] { confirm(Ask::ending, run, RunAction::end); } } },
        .width = kRunDialogWidth });
}

KitDialog *TeamRunDialogs::removeDialog(const TeamRun &run)
{
    // Unlike the question about ending, this one prefers the saved team's current name and falls
    // back to the run's when the team is not found.
    const std::optional<PlatformTeam> saved = team(run);
    const TeamWords::DialogWords words
        = TeamWords::removeFromBoard(int(run.agents.size()), saved ? saved->name : run.name, boardName());
    return new KitDialog({ .title = words.title,
        .message = words.body,
        .actions = { { u"Cancel"_s, KitRole::cancel, false, [this] { clear(Ask::removing); } },
            { words.button, KitRole::deleteConfirm, false,
                [this, run] { confirm(Ask::removing, run, RunAction::remove); } } },
        .width = kRunDialogWidth });
}

std::optional<PlatformTeam> TeamRunDialogs::changed(const PlatformTeam &team, const TeamRun &run) const
{
    if (!m_props.platform)
        return std::nullopt;
    // A missing board or lines model counts as no cards or no lines rather than stopping the
    // build; only the platform model is required.
    const QList<BoardCard> cards = m_props.board ? m_props.board->layout().cards : QList<BoardCard>();
    const QList<BoardEdge> edges = m_props.lines ? m_props.lines->edges() : QList<BoardEdge>();
    return TeamChanges::build(team, run, cards, m_props.platform->agents(), edges).team;
}

void TeamRunDialogs::saveChanges(const PlatformTeam &team, const TeamRun &run)
{
    std::optional<PlatformTeam> built = changed(team, run);
    if (!built)
        return;
    // The task is dropped on purpose: a QCoro coroutine starts at once and runs on without its
    // task object.
    QCoro::Task<void> saving = runSaving(m_props.platform, m_props.lines, std::move(*built));
    Q_UNUSED(saving);
}

QWidget *TeamRunDialogs::shown(Ask ask) const
{
    const AgentsSheetHost *host = m_hosts.at(size_t(ask));
    // A host stays around after its sheet is dismissed, so its existence alone does not mean that
    // something shows.
    return host && host->props().shown ? host->sheet() : nullptr;
}

AgentsSheetHost *TeamRunDialogs::host(Ask ask) const
{
    return m_hosts.at(size_t(ask));
}

void TeamRunDialogs::follow()
{
    if (!m_layer)
        return;
    // A copy, so hiding the add-members sheet below leaves the layer's ask in place; when the
    // teams arrive, the next pass finds the ask still there and shows it.
    LinesLayer::RunAsks asks = m_layer->asks();
    for (const Ask ask : { Ask::ending, Ask::removing, Ask::addingMembers, Ask::removingMembers }) {
        std::optional<TeamRun> run = runAsked(asks, ask);
        // The sheet shows only with the saved team whose members it starts.
        if (ask == Ask::addingMembers && run && !team(*run))
            run.reset();
        present(ask, run);
    }
    // Compared with the last known state so the signal marks real changes only: going from one
    // question straight to another keeps the board covered and emits nothing.
    const bool covering = this->covering();
    if (covering != m_covering) {
        m_covering = covering;
        Q_EMIT coveringChanged();
    }
}

bool TeamRunDialogs::covering() const
{
    return std::any_of(
        m_showing.cbegin(), m_showing.cend(), [](const std::optional<TeamRun> &run) { return run.has_value(); });
}

void TeamRunDialogs::present(Ask ask, const std::optional<TeamRun> &run)
{
    const size_t slot = size_t(ask);
    // Makes follow cheap to repeat: an unchanged run leaves its open sheet alone, so a refresh of
    // the teams does not rebuild it under the user.
    if (m_showing.at(slot) == run)
        return;
    QPointer<AgentsSheetHost> &host = m_hosts.at(slot);
    // Also reached when one run replaces another, so the old sheet is hidden before the new one is
    // set.
    if (host)
        host->setShown(false);
    m_showing.at(slot) = run;
    if (!run || !m_over)
        return;
    // Made on first use and then reused for every later run of the same ask.
    if (!host) {
        host = new AgentsSheetHost(*m_over, { .shown = false, .top = 0, .centred = true, .sheet = {} });
        host->setObjectName(u"team-run-ask"_s);
        connect(host->scrim(), &KitScrim::clicked, this, [this, ask] {
            // The remove-members question answers a click beside it as its Cancel does.
            if (auto *dialog = qobject_cast<RemoveMembersDialog *>(shown(ask)))
                dialog->cancel();
            else
                clear(ask);
        });
    }
    // Copied because the sheet factory below is stored in the host's props, while `run` refers to
    // a local of follow.
    const TeamRun shownRun = *run;
    host->setProps(
        { .shown = true, .top = 0, .centred = true, .sheet = [this, ask, shownRun] { return make(ask, shownRun); } });
    // Stacked as the asks are ordered, whichever came first.
    for (const QPointer<AgentsSheetHost> &above : m_hosts) {
        // Each raise puts its host on top, so the last slot wins: with removingMembers open, a
        // later ending question is raised first and ends up beneath it.
        if (above && above->props().shown)
            above->raise();
    }
}

QWidget *TeamRunDialogs::make(Ask ask, const TeamRun &run)
{
    const QPointer<TeamRunDialogs> self(this);
    const QPointer<BoardLinesModel> lines = m_props.lines;
    // The sheet's and dialog's outcome, also when it comes after they have gone.
    const auto done = [self, lines, ask](std::optional<QString> failure, std::optional<QString> partly) {
        if (self)
            self->clear(ask);
        if (lines) {
            lines->setFailure(std::move(failure));
            lines->setPartly(std::move(partly));
        }
    };
    switch (ask) {
    case Ask::ending:
        return endAllDialog(run);
    case Ask::removing:
        return removeDialog(run);
    case Ask::addingMembers: {
        // follow lets this ask through only when the team is found, so the empty team is a
        // fallback for a lookup that fails between the two.
        const std::optional<PlatformTeam> saved = team(run);
        return new AddMembersSheet(
            { .platform = m_props.platform, .run = run, .team = saved.value_or(PlatformTeam()), .done = done });
    }
    case Ask::removingMembers: {
        const std::optional<PlatformTeam> saved = team(run);
        return new RemoveMembersDialog(
            { .platform = m_props.platform, .run = run, .team = saved ? saved->name : run.name, .done = done });
    }
    }
    return nullptr;
}

void TeamRunDialogs::clear(Ask ask)
{
    if (!m_layer)
        return;
    // Read, change one field, write back: the other asks keep their runs. The host is hidden by
    // follow when the layer reports the change.
    LinesLayer::RunAsks asks = m_layer->asks();
    runAsked(asks, ask).reset();
    m_layer->setAsks(std::move(asks));
}

void TeamRunDialogs::confirm(Ask ask, const TeamRun &run, RunAction action)
{
    // Taken first: closing deletes the question whose button holds `run`.
    const QString id = run.id;
    // Closed first: the question is gone before the platform is asked.
    clear(ask);
    // Uses the copied id and the weak pointers only, so nothing here depends on the closed
    // question. The result is not awaited; runActing writes it to the lines model.
    QCoro::Task<void> acting = runActing(m_props.platform, m_props.lines, id, action);
    Q_UNUSED(acting);
}

} // namespace quenby
