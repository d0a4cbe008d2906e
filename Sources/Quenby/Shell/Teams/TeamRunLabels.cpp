/*
 * Keeps one group of widgets per team run on the canvas viewport and turns clicks and drags on
 * them into changes to the board, the lines and the platform. Signals from the models lead to
 * evaluate(), which rebuilds the groups from the runs and the committed view, while live pan or
 * pinch steps lead to shift(), which moves the existing widgets. Both finish in place(), which
 * reads the centres and the view that evaluate() stored, so an evaluation has to come first.
 * Widget callbacks carry a run id and look the run up again when they fire. The slow run
 * operations are coroutines that hold no reference to this object.
 */
#include "Shell/Teams/TeamRunLabels.h"

#include "Board/BoardZoom.h"
#include "Board/LinesGeometry.h"
#include "Board/TeamPending.h"
#include "Board/TeamWords.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Board/Canvas/CanvasSurfaceModel.h"
#include "Shell/Kit/KitMenus.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/RunAction.h"
#include "Shell/Models/TeamRunOutcome.h"
#include "Shell/Teams/BoardRunOutlines.h"
#include "Shell/Teams/LeadTab.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/Lines/LinesLayer.h"
#include "Shell/Teams/TeamAuras.h"
#include "Shell/Teams/TeamPill.h"
#include "Testing/CanvasProbe.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMetaObject>
#include <QSet>
#include <QTransform>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

std::optional<QString> &labelsRenderMenu()
{
    // Built on first use and shared by all instances, so a value set by one test stays for the
    // next until it is reset.
    static std::optional<QString> run;
    return run;
}

// Top-left of a widget of `size` centred on `centre`, on whole points so text stays sharp.
QPoint labelsCorner(QPointF centre, QSize size)
{
    // Rounded the same way on both sides of zero, so a shift by whole points moves it by them.
    return QPoint(int(std::floor(centre.x() - size.width() / 2.0 + 0.5)),
        int(std::floor(centre.y() - size.height() / 2.0 + 0.5)));
}

// Hides a label at once and lets the event loop delete it: it may be in the middle of
// handling the click that took it away.
template<typename W> void labelsDrop(QPointer<W> &widget)
{
    // The pointer is already null when the piece was never made, was dropped earlier, or went away
    // with the viewport.
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
    // deleteLater() leaves the widget alive until the event loop turns. Clearing the pointer now
    // makes the next evaluation build a new widget instead of reusing one that is about to go.
    widget.clear();
}

} // namespace

TeamRunLabels::TeamRunLabels(CanvasSurface &surface, LinesLayer &layer, BoardLinesModel &lines, BoardModel &board,
    PlatformModel *platform, TeamAuras &auras, Hooks hooks)
    : QObject(&surface)
    , m_surface(&surface)
    , m_layer(&layer)
    , m_lines(&lines)
    , m_board(&board)
    , m_platform(platform)
    , m_auras(&auras)
    , m_hooks(std::move(hooks))
{
    const auto again = [this] { evaluate(); };
    CanvasSurfaceModel &model = surface.model();
    // Passing `this` as the context ends these connections with the object, so the captured `this`
    // is not used after destruction.
    connect(&model, &CanvasSurfaceModel::layoutChanged, this, again);
    connect(&model, &CanvasSurfaceModel::viewChanged, this, again);
    connect(&model, &CanvasSurfaceModel::sizeChanged, this, again);
    connect(&lines, &BoardLinesModel::runsChanged, this, again);
    connect(&auras, &TeamAuras::changed, this, again);
    // The platform model is optional: without it runs still get pills, but no saved team is found.
    if (platform) {
        connect(platform, &PlatformModel::agentsChanged, this, again);
        connect(platform, &PlatformModel::teamsChanged, this, again);
    }
    // A pan or pinch step moves the labels as they are; nothing is looked at again.
    connect(&surface, &CanvasSurface::liveChanged, this, &TeamRunLabels::shift);
    // The signals report later changes only, so whatever is already on the board needs this first
    // pass.
    evaluate();
}

TeamRunLabels::~TeamRunLabels()
{
    // The labels are children of the viewport, not of this object, so they have to be deleted by
    // hand. If the viewport went first, the pointers are null and delete does nothing.
    for (Group &group : m_groups) {
        delete group.pill.data();
        delete group.lead.data();
        delete group.menu.data();
    }
}

const std::optional<QString> &TeamRunLabels::renderMenu()
{
    return labelsRenderMenu();
}

void TeamRunLabels::setRenderMenu(std::optional<QString> run)
{
    // Nothing is evaluated here; the drawn menu appears or goes at the next evaluate().
    labelsRenderMenu() = std::move(run);
}

void TeamRunLabels::resetForTests()
{
    labelsRenderMenu().reset();
}

// ---- What the pill and the tab share ------------------------------------------------------------

std::optional<TeamRun> TeamRunLabels::run(const QString &id) const
{
    // Looks a run up by id at the moment of use. Callbacks rely on this to act on the run's
    // present members, and to do nothing when the run has gone in the meantime.
    if (!m_lines)
        return std::nullopt;
    for (const TeamRun &run : m_lines->runs()) {
        if (run.id == id)
            return run;
    }
    return std::nullopt;
}

std::optional<PlatformTeam> TeamRunLabels::team(const TeamRun &run) const
{
    if (!run.team || !m_platform)
        return std::nullopt;
    for (const PlatformTeam &team : m_platform->teams()) {
        if (team.id == *run.team)
            return team;
    }
    return std::nullopt;
}

QList<BoardCard> TeamRunLabels::cards(const TeamRun &run) const
{
    QList<BoardCard> out;
    if (!m_board)
        return out;
    // The loop goes over the layout, not the members, which gives layout order and includes more
    // than one card of the same agent if the board has them.
    const QSet<QString> members(run.agents.cbegin(), run.agents.cend());
    for (const BoardCard &card : m_board->layout().cards) {
        if (card.kind == BoardCard::agentKind && members.contains(card.agent))
            out.append(card);
    }
    return out;
}

void TeamRunLabels::choose(const TeamRun &run)
{
    if (!m_board || !m_lines)
        return;
    // This replaces the whole selection rather than adding to it, so a run with no agent cards
    // leaves an empty one.
    QSet<QUuid> selection;
    for (const BoardCard &card : cards(run))
        selection.insert(card.id);
    m_board->setSelection(std::move(selection));
    m_lines->setChosenRun(run.id);
}

void TeamRunLabels::teamDrag(const TeamRun &run, QPointF total)
{
    if (!m_board)
        return;
    // A drag whose pill went away before its release left its starts behind: another run's
    // drag begins afresh.
    if (!m_teamDragStarts || m_teamDragRun != run.id) {
        m_teamDragRun = run.id;
        // The frames are recorded once, at the first step. Later steps bring the total distance,
        // so each is applied to these starts; applying it to the cards' present frames would count
        // earlier steps again.
        QHash<QUuid, CanvasRect> starts;
        for (const BoardCard &card : cards(run))
            starts.insert(card.id, card.frame);
        m_teamDragStarts = std::move(starts);
    }
    // Pointer distance is in viewport points and card frames are in canvas units: at zoom 0.5 a
    // drag of 30 points moves the cards by 60. A zoom of zero or less counts as 1, which keeps the
    // division valid.
    const double zoom = m_board->view().zoom > 0 ? m_board->view().zoom : 1;
    m_board->move(*m_teamDragStarts, total.x() / zoom, total.y() / zoom);
}

void TeamRunLabels::teamDragEnded()
{
    // A release with no drag step before it has nothing to settle.
    if (!m_teamDragStarts)
        return;
    QSet<QUuid> moved;
    for (auto it = m_teamDragStarts->cbegin(); it != m_teamDragStarts->cend(); ++it)
        moved.insert(it.key());
    // The drag state is cleared before settling, so an evaluation set off by the settling finds no
    // drag in progress and does not queue a second end.
    m_teamDragStarts.reset();
    m_teamDragRun.clear();
    if (m_board)
        m_board->settle(moved);
}

std::optional<QString> TeamRunLabels::leadAgent(const TeamRun &run) const
{
    // A lead named by the run itself wins, without a check that it is among the run's agents.
    if (run.lead)
        return run.lead;
    const std::optional<PlatformTeam> saved = team(run);
    if (!saved)
        return std::nullopt;
    const std::optional<TeamNode> lead = saved->lead();
    if (!lead)
        return std::nullopt;
    // The trailing space keeps the match to whole words: for a lead called "Ada", the agents "Ada"
    // and "Ada 2" match but "Adam" does not. The first match in the run's agent order is taken.
    const QString prefix = lead->name + u' ';
    for (const QString &agent : run.agents) {
        const QString name = m_layer ? m_layer->name(agent) : u"Agent"_s;
        if (name == lead->name || name.startsWith(prefix))
            return agent;
    }
    return std::nullopt;
}

std::optional<int> TeamRunLabels::colour(const TeamRun &run) const
{
    if (!m_auras || !m_lines)
        return std::nullopt;
    // The index is asked for with the ids of all outlined runs, the same list evaluate() passes,
    // so the menu and the pill agree on the colour.
    return m_auras->index(run.id, BoardRunOutlines::ids(BoardRunOutlines::runs(*m_lines)));
}

TeamPillMenu::Facts TeamRunLabels::facts(const TeamRun &run) const
{
    TeamPillMenu::Facts facts;
    facts.runName = run.name;
    facts.pending = run.pending;
    const std::optional<PlatformTeam> saved = team(run);
    if (saved) {
        facts.teamName = saved->name;
        facts.difference = TeamWords::difference(*saved, run, m_lines ? m_lines->edges() : QList<BoardEdge> {});
        // The run counts as changed only when the hook can tell what it would be saved as; no
        // answer means unchanged.
        if (m_hooks.current) {
            const std::optional<PlatformTeam> current = m_hooks.current(*saved, run);
            facts.changed = current && TeamWords::differs(*saved, *current);
        }
    }
    QList<PlatformAgentState> states;
    if (m_platform) {
        QHash<QString, PlatformAgentState> known;
        for (const PlatformAgent &agent : m_platform->agents()) {
            // Should an id occur twice, the first entry's state is kept.
            if (!known.contains(agent.id))
                known.insert(agent.id, agent.state);
        }
        for (const QString &agent : run.agents) {
            // Members the platform does not list add no state, and without a platform the list
            // stays empty.
            if (const auto found = known.constFind(agent); found != known.cend())
                states.append(*found);
        }
    }
    facts.stopAll = TeamWords::stopAllEnabled(states);
    return facts;
}

QMenu *TeamRunLabels::menu(const TeamRun &run, QWidget *parent)
{
    // The menu belongs to `parent`, so its callbacks hold guarded pointers rather than a bare
    // `this`.
    const QPointer<TeamRunLabels> self(this);
    const QPointer<TeamAuras> auras(m_auras);
    TeamPillMenu::Actions actions {
        .choose =
            [self, id = run.id](TeamPillMenu::Choice choice) {
                if (!self)
                    return;
                if (const std::optional<TeamRun> now = self->run(id))
                    self->perform(*now, choice);
            },
        .colour =
            [auras, id = run.id](int index) {
                // A colour goes straight to the auras and does not pass through perform(), which
                // is why perform() has nothing to do for that choice.
                if (auras)
                    auras->set(id, index);
            },
    };
    // The facts are those of the moment the menu is built, while the choice callback looks the run
    // up afresh.
    return TeamPillMenu::menu(facts(run), colour(run), std::move(actions), parent);
}

void TeamRunLabels::perform(const TeamRun &run, TeamPillMenu::Choice choice)
{
    using Choice = TeamPillMenu::Choice;
    // Takes a pointer to the field to fill. The current asks are copied, that one field is set and
    // the whole is handed back, so the other fields keep their values.
    const auto ask = [this, &run](std::optional<TeamRun> LinesLayer::RunAsks::*field) {
        if (!m_layer)
            return;
        LinesLayer::RunAsks asks = m_layer->asks();
        asks.*field = run;
        m_layer->setAsks(std::move(asks));
    };
    switch (choice) {
    case Choice::openTeam:
        if (run.team && m_hooks.openTeam)
            m_hooks.openTeam(*run.team);
        return;
    case Choice::saveChanges:
        // Needs both a saved team to write into and the hook; otherwise the choice does nothing.
        if (const std::optional<PlatformTeam> saved = team(run); saved && m_hooks.saveChanges)
            m_hooks.saveChanges(*saved, run);
        return;
    case Choice::addMembers:
        ask(&LinesLayer::RunAsks::addingMembers);
        return;
    case Choice::removeMembers:
        ask(&LinesLayer::RunAsks::removingMembers);
        return;
    case Choice::colour:
        return;
    case Choice::stopAll: {
        // A QCoro task starts running when called and goes on after its Task object is dropped, so
        // the answer still arrives although nobody waits here.
        QCoro::Task<void> task = stopAll(m_platform, m_lines, run.id);
        Q_UNUSED(task);
        return;
    }
    case Choice::endAll:
        ask(&LinesLayer::RunAsks::ending);
        return;
    case Choice::unlink: {
        QCoro::Task<void> task = unlink(m_platform, m_lines, run.id);
        Q_UNUSED(task);
        return;
    }
    case Choice::removeFromBoard:
        ask(&LinesLayer::RunAsks::removing);
        return;
    }
}

// Static, with its arguments taken by value: they live in the coroutine's frame across the wait,
// where a `this` or a reference could have died.
QCoro::Task<void> TeamRunLabels::stopAll(QPointer<PlatformModel> platform, QPointer<BoardLinesModel> lines, QString run)
{
    if (!platform)
        co_return;
    const TeamRunOutcome outcome = co_await platform->teamRun(std::move(run), RunAction::stop);
    // The lines model may have been destroyed during the wait, so its pointer is tested after the
    // co_await and not before it.
    if (!lines)
        co_return;
    lines->setFailure(outcome.failure);
    lines->setPartly(outcome.partly);
}

QCoro::Task<void> TeamRunLabels::unlink(QPointer<PlatformModel> platform, QPointer<BoardLinesModel> lines, QString run)
{
    if (!platform)
        co_return;
    const TeamRunOutcome outcome = co_await platform->teamRun(std::move(run), RunAction::unlink);
    if (!lines)
        co_return;
    // Unlinking reaches no agents one by one, so it has no partial note to leave.
    lines->setFailure(outcome.failure);
}

// ---- The labels ---------------------------------------------------------------------------------

CanvasView TeamRunLabels::committed() const
{
    CanvasView view = m_surface ? m_surface->model().view() : CanvasView {};
    // place() clamps the live zoom in the same way, so the ratio of the two stays 1 when both lie
    // beyond the same limit.
    view.zoom = BoardZoom::clamp(view.zoom);
    return view;
}

void TeamRunLabels::evaluate()
{
    // Counted before the early return, so a call that finds a model gone still counts.
    ++m_evaluations;
    if (!m_surface || !m_lines || !m_auras)
        return;
    // Stored before anything is measured: the frames and centres below are computed for this view,
    // and place() later maps from it to the live one.
    m_view = committed();
    QWidget *viewport = m_surface->viewport();
    const QHash<QString, QRectF> frames = LinesGeometry::frames(m_surface->model().surfaceCards(), m_view);
    const QList<TeamRun> runs = BoardRunOutlines::runs(*m_lines);
    const QStringList ids = BoardRunOutlines::ids(runs);
    QSet<QString> shown;
    bool created = false;
    for (const TeamRun &run : runs) {
        const std::optional<QRectF> box = BoardRunOutlines::box(run, frames);
        // A run without a box stays out of `shown`, so labels it had from an earlier pass are
        // removed by the last loop.
        if (!box)
            continue;
        shown.insert(run.id);
        // Makes an empty group for a new run. The reference must not be kept past this turn of the
        // loop, because a later insertion into the hash may move the entries.
        Group &group = m_groups[run.id];
        const std::optional<int> colourIndex = m_auras->index(run.id, ids);
        const bool known = team(run).has_value();

        const QPointer<TeamRunLabels> self(this);
        const QString id = run.id;
        TeamPill::Props pill {
            .name = run.name,
            .count = int(run.agents.size()),
            .colour = colourIndex,
            .pending = !run.pending.isEmpty() && known
                ? std::optional<QString>(TeamPending::badge(run.pending).value_or(QString()))
                : std::nullopt,
            .choose =
                [self, id] {
                    if (self)
                        if (const std::optional<TeamRun> now = self->run(id))
                            self->choose(*now);
                },
            .drag =
                [self, id](QPointF total) {
                    if (self)
                        if (const std::optional<TeamRun> now = self->run(id))
                            self->teamDrag(*now, total);
                },
            .dragEnded =
                [self] {
                    if (self)
                        self->teamDragEnded();
                },
            .menu =
                [self, id] {
                    if (self)
                        self->openMenu(id);
                },
        };
        const bool made = !group.pill;
        created = created || made;
        if (made) {
            group.pill = new TeamPill(std::move(pill), viewport);
            group.pill->show();
        } else {
            // The widget is kept and only its props change. An evaluation can come in the middle
            // of a drag, and a new pill would not receive the rest of that mouse gesture.
            group.pill->setProps(std::move(pill));
        }
        // The offset is in viewport points and is added after the view's mapping, so the committed
        // zoom does not scale it: a box at (100, 200) centres the pill at (190, 184).
        group.pillCentre = box->topLeft() + pillAt;
        if (CanvasProbe::enabled())
            CanvasProbe::probe(group.pill, u"team-pill"_s, group.pill->rect());

        // An unset optional equals no id, so in ordinary use this goes to the branch that drops
        // the menu.
        if (renderMenu() == run.id) {
            if (!group.menu) {
                created = true;
                group.menu = TeamPillMenu::drawn(facts(run), viewport);
                group.menu->adjustSize();
                group.menu->show();
            }
            group.menuCentre = box->topLeft() + menuAt;
        } else {
            labelsDrop(group.menu);
            group.menuCentre.reset();
        }

        const std::optional<QString> lead = leadAgent(run);
        // One end iterator stands for both cases, a run with no lead and a lead with no card on
        // the board; either way the tab is dropped.
        const auto leadFrame = lead ? frames.constFind(*lead) : frames.cend();
        if (leadFrame != frames.cend()) {
            LeadTab::Props tab { .color = colourIndex, .run = run.name, .choose = [self, id] {
                                    if (self)
                                        if (const std::optional<TeamRun> now = self->run(id))
                                            self->choose(*now);
                                } };
            if (!group.lead) {
                created = true;
                group.lead = new LeadTab(std::move(tab), viewport);
                group.lead->show();
            } else {
                group.lead->setProps(std::move(tab));
            }
            // Part of the lift grows with the zoom. For a card at (100, 200) the centre is (140,
            // 184) at zoom 1 and (140, 177) at zoom 2.
            group.leadCentre = QPointF(leadFrame->x() + leadAt.x(), leadFrame->y() + leadAt.y() - 7 * m_view.zoom);
        } else {
            labelsDrop(group.lead);
            group.leadCentre.reset();
        }
        // Comes after the props and centres are set, since it uses the widgets' sizes. It also
        // applies the live view, so an evaluation during a pan does not throw the labels back to
        // their committed places.
        place(group);
    }
    // The labels are the bottom of everything over the view: the popover, banner, dialogs
    // and sheets lie above them. Within a run the pill lies lowest, then the drawn menu, then
    // the lead tab; a drawn menu lies over every other run's pieces, as an open menu would.
    if (created) {
        QList<QWidget *> order;
        QList<QWidget *> opened;
        for (const TeamRun &run : runs) {
            const auto group = m_groups.constFind(run.id);
            if (group == m_groups.cend())
                continue;
            QList<QWidget *> &into = group->menu ? opened : order;
            into.append(group->pill);
            if (group->menu)
                into.append(group->menu);
            if (group->lead)
                into.append(group->lead);
        }
        order.append(opened);
        // lower() sends a widget beneath all its siblings, so the list is walked from top to
        // bottom. For pill A, tab A, pill B, the calls go to pill B, tab A, pill A, which leaves
        // pill A lowest and pill B above both.
        for (auto it = order.crbegin(); it != order.crend(); ++it)
            (*it)->lower();
    }
    // The iterator moves on in just one place per turn: by ++ for a kept run, or by what erase()
    // returns for a removed one.
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        if (shown.contains(it.key())) {
            ++it;
            continue;
        }
        // A pill that goes mid-drag never sees its release: its cards settle all the same, on
        // the next turn, so the settling's own layout change does not land in this loop.
        if (it.key() == m_teamDragRun && m_teamDragStarts) {
            QMetaObject::invokeMethod(
                this,
                [self = QPointer<TeamRunLabels>(this), run = it.key()] {
                    // By the next turn the drag may have ended, or a drag of another run may have
                    // begun; comparing the run keeps this from ending the wrong one.
                    if (self && self->m_teamDragRun == run)
                        self->teamDragEnded();
                },
                Qt::QueuedConnection);
        }
        labelsDrop(it->pill);
        labelsDrop(it->lead);
        labelsDrop(it->menu);
        it = m_groups.erase(it);
    }
}

// Maps the committed centres to the live view and moves the widgets there. Only positions change;
// the widgets keep their size during a pinch.
void TeamRunLabels::place(Group &group) const
{
    QTransform live;
    if (m_surface) {
        CanvasView now = m_surface->live();
        now.zoom = BoardZoom::clamp(now.zoom);
        // Undoes the committed view and applies the live one in a single step. With a committed
        // offset of (100, 50) at zoom 1 and a live offset of (40, 10) at zoom 2, the scale is 2
        // and the shift (-160, -90), so a centre at (190, 34) goes to (220, -22).
        const double scale = m_view.zoom > 0 ? now.zoom / m_view.zoom : 1;
        live = QTransform(
            scale, 0, 0, scale, now.offset.x - m_view.offset.x * scale, now.offset.y - m_view.offset.y * scale);
    }
    // labelsCorner() rounds by floor(x + 0.5), so a pan of 10 points moves a label by exactly 10:
    // corners at 7.5 and -2.5 become 8 and -2, where rounding away from zero would give 8 and -3.
    if (group.pill)
        group.pill->move(labelsCorner(live.map(group.pillCentre), group.pill->size()));
    if (group.menu && group.menuCentre)
        group.menu->move(labelsCorner(live.map(*group.menuCentre), group.menu->size()));
    if (group.lead && group.leadCentre)
        group.lead->move(labelsCorner(live.map(*group.leadCentre), group.lead->size()));
}

void TeamRunLabels::shift()
{
    ++m_shifts;
    // Each step starts again from the stored centres, so rounding to whole points does not add up
    // over a long pan.
    for (Group &group : m_groups)
        place(group);
}

void TeamRunLabels::openMenu(const QString &id)
{
    const std::optional<TeamRun> now = run(id);
    TeamPill *shownPill = pill(id);
    // The run or its pill may have gone since the callback was made; both are needed, as the menu
    // is parented to the pill and opens from its button.
    if (!now || !shownPill)
        return;
    QMenu *opened = menu(*now, shownPill);
    // Without this, closed menus would pile up as children of the pill until the pill itself went.
    opened->setAttribute(Qt::WA_DeleteOnClose);
    const QAbstractButton *button = shownPill->menuButton();
    KitMenus::popupBelow(*opened, *button);
}

TeamPill *TeamRunLabels::pill(const QString &run) const
{
    // constFind() leaves the hash as it is, where operator[] would add an empty group for an
    // unknown run.
    const auto found = m_groups.constFind(run);
    return found == m_groups.cend() ? nullptr : found->pill.data();
}

LeadTab *TeamRunLabels::leadTab(const QString &run) const
{
    const auto found = m_groups.constFind(run);
    return found == m_groups.cend() ? nullptr : found->lead.data();
}

KitPopover *TeamRunLabels::drawnMenu(const QString &run) const
{
    const auto found = m_groups.constFind(run);
    return found == m_groups.cend() ? nullptr : found->menu.data();
}

std::optional<QPointF> TeamRunLabels::pillCentre(const QString &run) const
{
    const auto found = m_groups.constFind(run);
    // The pill's centre is a plain point that exists even without a pill, so the widget's presence
    // decides whether there is an answer.
    if (found == m_groups.cend() || !found->pill)
        return std::nullopt;
    return found->pillCentre;
}

std::optional<QPointF> TeamRunLabels::leadCentre(const QString &run) const
{
    const auto found = m_groups.constFind(run);
    if (found == m_groups.cend())
        return std::nullopt;
    // This one is already optional: evaluate() resets it whenever it drops the tab.
    return found->leadCentre;
}

} // namespace quenby
