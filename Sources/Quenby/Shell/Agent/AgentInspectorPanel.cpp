/*
 * Shows one chosen agent from the platform model's live record and passes button presses to the
 * model, the shell or the host's callbacks. setProps stores the inputs, observe() connects to
 * their signals, and those lead to refresh(), which looks the agent up by id, works out the
 * content and hands the parts their props. Presses come back through run(), which looks the agent
 * up again before acting. Starts, restarts and move cancels run as coroutines that hold guarded
 * pointers and copied ids, since the panel or the model may go away while they wait.
 */
#include "Shell/Agent/AgentInspectorPanel.h"

#include "Account/LarkwellAccount.h"
#include "Agentd/ThisMacStatus.h"
#include "Platform/AgentPageTab.h"
#include "Platform/CreditsMeter.h"
#include "Presentation/AgentSettingsNotice.h"
#include "Presentation/AgentsPage.h"
#include "Presentation/AgentsTable.h"
#include "Presentation/InspectorActionLayout.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Presentation/TileFace.h"
#include "Shell/Agent/AgentInspectorActions.h"
#include "Shell/Agent/AgentInspectorFacts.h"
#include "Shell/Agent/AgentInspectorHeader.h"
#include "Shell/Agent/AgentInspectorKept.h"
#include "Shell/Agent/AgentInspectorPlace.h"
#include "Shell/Agent/AgentInspectorSteps.h"
#include "Shell/Agent/AgentRestartAlert.h"
#include "Shell/Agent/AgentTeamLine.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/SidePanelCard.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/Clock.h"
#include "Design/WorkspaceFont.h"

#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal panelNoteSize = 12.5;

// Returns a copy of the record, so a caller can go on using it while the model's list changes. A
// null model counts as a list without the agent.
std::optional<PlatformAgent> panelListed(const PlatformModel *model, const QString &id)
{
    if (!model)
        return std::nullopt;
    const QList<PlatformAgent> &agents = model->agents();
    const auto found = std::ranges::find(agents, id, &PlatformAgent::id);
    if (found == agents.end())
        return std::nullopt;
    return *found;
}

} // namespace

AgentInspectorPanel::AgentInspectorPanel(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"agent-inspector"_s);
    // The card comes first because the panel takes its fixed width from it.
    m_card = new SidePanelCard({ .width = cardWidth }, nullptr, this);
    setFixedWidth(m_card->width());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    // The body fills the card's whole surface, so the actions can sit at its foot; the card's
    // own column would keep its content at its natural height at the top. A window too low
    // for all of it scrolls it rather than squeezing its parts into each other.
    m_body = new QWidget;
    // Lets eventFilter() see the body's layout requests and pass them on as a change of the
    // panel's own size hint.
    m_body->installEventFilter(this);
    m_header = new AgentInspectorHeader({});
    m_steps = new AgentInspectorSteps({});
    m_kept = new AgentInspectorKept({});
    m_facts = new AgentInspectorFacts({});
    m_settings = new QWidget;
    (new QVBoxLayout(m_settings))->setContentsMargins(0, 0, 0, 0);
    m_place = new AgentInspectorPlace({});
    m_teamLine = new AgentTeamLine({});
    m_moveBanner = new KitBanner({ .tone = KitTone::ok, .size = 12.5 });
    KitIdentity::setIdentifier(*m_moveBanner, u"agent-move-banner"_s);
    m_note = new KitWrapText({ .color = WorkspaceTheme::Token::secondary });
    KitIdentity::setIdentifier(*m_note, u"agent-note"_s);
    m_gone = new KitWrapText(
        { .runs = { { unlisted.toString(), WorkspaceFont::font(13) } }, .color = WorkspaceTheme::Token::secondary });
    KitIdentity::setIdentifier(*m_gone, u"agent-unlisted"_s);
    m_actions = new AgentInspectorActions({});

    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(spacing);
    // This is the order from top to bottom. refresh() hides the parts that have nothing to show,
    // and the layout gives hidden widgets no room.
    for (QWidget *part : std::initializer_list<QWidget *> {
             m_header, m_steps, m_kept, m_facts, m_settings, m_place, m_teamLine, m_moveBanner, m_note, m_gone })
        column->addWidget(part);
    // Takes up the spare height, which pushes the actions to the foot.
    column->addStretch(1);
    column->addWidget(m_actions);
    m_fit = new FitOrScroll(m_body, m_card);

    // Comes last because setProps() refreshes at once and needs all the parts to exist.
    setProps(std::move(props));
}

AgentInspectorPanel::~AgentInspectorPanel()
{
    // Qt would cut these connections only in the QObject base, after the members and child widgets
    // are gone. A signal arriving in between would run refresh() on what is left of the panel.
    for (const QMetaObject::Connection &connection : std::as_const(m_observed))
        disconnect(connection);
}

void AgentInspectorPanel::setProps(Props props)
{
    // Both comparisons need the old props, so they come before the move below.
    const bool otherAgent = props.agent.id != m_props.agent.id;
    const bool otherSources
        = props.model != m_props.model || props.shell != m_props.shell || props.account != m_props.account;
    m_props = std::move(props);
    if (otherAgent) {
        // The view state is the chosen agent's: a new choice starts clean.
        m_cancelling = false;
        // The flag above is set directly because refresh() follows anyway. The question goes
        // through its setter, which also closes the dialog on screen.
        setConfirmingRestart(std::nullopt);
    }
    if (otherSources || m_observed.isEmpty())
        observe();
    // Runs even for the same agent and sources, since the other props, such as the grants, the
    // clock or the last saved version, feed the content too.
    refresh();
}

void AgentInspectorPanel::setCancelling(bool cancelling)
{
    if (m_cancelling == cancelling)
        return;
    m_cancelling = cancelling;
    refresh();
}

void AgentInspectorPanel::setConfirmingRestart(std::optional<AgentRestart::Confirm> confirm)
{
    if (m_confirmingRestart == confirm)
        return;
    m_confirmingRestart = std::move(confirm);
    if (m_alert) {
        // The member is cleared and the signals are cut before hiding, so closing cannot come back
        // in here for the same dialog. deleteLater is needed because this can run from inside the
        // dialog's own finished signal.
        QMessageBox *closing = m_alert;
        m_alert = nullptr;
        closing->disconnect(this);
        closing->hide();
        closing->deleteLater();
    }
    if (!m_confirmingRestart)
        return;
    m_alert = AgentRestartAlert::make(*m_confirmingRestart, this);
    QPushButton *confirming = m_alert->findChild<QPushButton *>(u"agent-restart-alert-confirm"_s);
    // The id the question was asked about. The handler compares it with the agent chosen at the
    // click, so the answer cannot restart a different one.
    const QString id = m_props.agent.id;
    connect(m_alert, &QMessageBox::buttonClicked, this, [this, confirming, id](QAbstractButton *clicked) {
        if (clicked != confirming || m_props.agent.id != id)
            return;
        // The task object may go at the end of the scope: a QCoro task that nobody awaits runs on
        // by itself.
        QCoro::Task<void> restart = restartingAgent(QPointer<PlatformModel>(m_props.model), id);
    });
    // Any way the question goes away (either button, Return, Escape, the window closing).
    connect(m_alert, &QDialog::finished, this, [this] { setConfirmingRestart(std::nullopt); });
    // open() returns at once, so the answer arrives through the two connections above.
    m_alert->open();
}

std::optional<PlatformAgent> AgentInspectorPanel::currentAgent() const
{
    return panelListed(m_props.model, m_props.agent.id);
}

bool AgentInspectorPanel::restarting() const
{
    return m_props.model && m_props.model->restartsUnderWay().contains(m_props.agent.id);
}

QDateTime AgentInspectorPanel::now() const
{
    // A fixed time wins over the clock given, and that one over the system clock.
    if (m_props.now)
        return *m_props.now;
    return (m_props.clock ? m_props.clock : Clock::system())->now();
}

QTimeZone AgentInspectorPanel::zone() const
{
    return m_props.zone.value_or(QTimeZone::systemTimeZone());
}

void AgentInspectorPanel::observe()
{
    // The former connections go first, so a replaced source no longer redraws the panel and a kept
    // one is not connected twice.
    for (const QMetaObject::Connection &connection : std::as_const(m_observed))
        disconnect(connection);
    m_observed.clear();
    const auto redraw = [this] { refresh(); };
    if (PlatformModel *model = m_props.model) {
        // The list signal also fires for other agents, so it goes through a comparison. The
        // signals below redraw outright.
        m_observed.append(connect(model, &PlatformModel::agentsChanged, this, [this] { refreshForList(); }));
        // One loop can hold these signals because they all take no arguments and so share a
        // pointer type.
        for (void (PlatformModel::*changed)() : { &PlatformModel::profilesChanged,
                 &PlatformModel::profileDocumentsChanged, &PlatformModel::devicesChanged,
                 &PlatformModel::followingChanged, &PlatformModel::restartsUnderWayChanged,
                 &PlatformModel::restartAsksChanged, &PlatformModel::teamsChanged })
            m_observed.append(connect(model, changed, this, redraw));
    }
    if (AppShell *shell = m_props.shell) {
        m_observed.append(connect(&shell->boards(), &BoardsModel::supportChanged, this, redraw));
        m_observed.append(connect(&shell->thisMac(), &ThisMacModel::statusChanged, this, redraw));
    }
    if (LarkwellAccount *account = m_props.account)
        m_observed.append(connect(account, &LarkwellAccount::planChanged, this, redraw));
}

void AgentInspectorPanel::refreshForList()
{
    // The stored record is an optional inside an optional: the outer one is empty before the first
    // drawing, the inner one when the agent was drawn as not listed. An agent still not listed
    // needs no redraw, and there is no record to work content out from. An unchanged record is
    // left alone only if its content, worked out now, equals what was drawn.
    const std::optional<PlatformAgent> listed = currentAgent();
    // The content reads the clock as well as the record: a step of its time words redraws.
    if (m_drawnFrom && *m_drawnFrom == listed && (!listed || m_content == contentOf(*listed)))
        return;
    refresh();
}

AgentInspector AgentInspectorPanel::contentOf(const PlatformAgent &agent) const
{
    // The model must not be null. The callers ensure this by passing a record from currentAgent(),
    // which gives none without a model.
    const PlatformModel &model = *m_props.model;
    // Boards fixed in the props win over the shell's; with neither, a default value stands in.
    const BoardsSupport boards
        = m_props.boards.value_or(m_props.shell ? m_props.shell->boards().support() : BoardsSupport());
    const std::optional<QString> thisDevice
        = m_props.shell ? m_props.shell->thisMac().status().device : std::optional<QString>();
    // Read once, so the credits and the content are worked out for the same moment.
    const QDateTime time = now();
    const QTimeZone here = zone();
    const std::optional<PlatformMove> followed
        = model.following().contains(agent.id) ? std::optional(model.following().value(agent.id)) : std::nullopt;
    const std::optional<AccountPlan> plan = m_props.account ? m_props.account->plan() : std::optional<AccountPlan>();
    const CreditsMeter::State credits = CreditsMeter::of(plan, time, here).state;
    return AgentInspector::content(agent, model.profiles(), model.profileDocuments(), boards, model.devices(),
        thisDevice, m_props.grants, followed, credits, m_props.lastSaved, time, here);
}

void AgentInspectorPanel::refresh()
{
    const std::optional<PlatformAgent> listed = currentAgent();
    // Stored even when there is no record, so refreshForList() can tell an agent drawn as not
    // listed from a panel not drawn yet.
    m_drawnFrom = listed;
    // Read once, so the header and the buttons agree on whether a restart is under way. In the
    // header it overrides the face, chip and word of the content.
    const bool underWay = restarting();
    if (!listed) {
        m_content.reset();
        // Without a live record, the one given when the agent was chosen still supplies the name
        // and the runtime.
        const PlatformAgent &chosen = m_props.agent;
        m_header->setProps({ .name = chosen.name,
            .meta = AgentsPage::meta(chosen.runtimeType, std::nullopt, chosen.name),
            .face = TileFace::shut,
            .showsState = false });
        // The settings lines are hidden with their holder, not deleted, so they are used again if
        // the agent comes back to the list with its notice still standing.
        for (QWidget *part : std::initializer_list<QWidget *> {
                 m_steps, m_kept, m_facts, m_settings, m_place, m_teamLine, m_moveBanner, m_note })
            part->hide();
        m_gone->show();
        m_actions->setProps({});
        placeBody();
        return;
    }
    const PlatformAgent &agent = *listed;
    PlatformModel &model = *m_props.model;
    const BoardsSupport boards
        = m_props.boards.value_or(m_props.shell ? m_props.shell->boards().support() : BoardsSupport());
    m_content = contentOf(agent);
    const AgentInspector &content = *m_content;

    // Header.
    AgentInspectorHeader::Props header { .name = content.name,
        .meta = AgentsPage::meta(agent.runtimeType, AgentsTable::profileName(agent, model.profiles()), agent.name),
        .face = underWay ? TileFace::awake : TileFace::forChip(content.chip),
        .chip = underWay ? BoardCardChip::starting : content.chip,
        .word = underWay ? AgentRestart::restarting.toString() : content.word };
    // A title "Moving" with the total "2 min" reads "Moving · 2 min"; without a total the title
    // stands alone.
    if (content.moving) {
        QString words = content.moving->title;
        if (content.moving->total)
            words += u" · "_s + *content.moving->total;
        header.moving = words;
    }
    m_header->setProps(std::move(header));

    m_steps->setProps({ content.moving });
    m_steps->setVisible(content.moving.has_value());
    m_kept->setProps({ content.banner });
    // The banner has two places: this box when there is no move, and the move banner further down
    // when there is one. The two conditions exclude each other, so it does not appear twice.
    m_kept->setVisible(content.banner && !content.moving);

    std::function<void()> showOnBoard;
    if (agent.board && m_props.shell) {
        // The callback outlives this call, so it holds a guarded shell and copies of the board and
        // the id rather than a reference to the local record. Without a board or a shell it stays
        // empty.
        showOnBoard = [shell = QPointer<AppShell>(m_props.shell), board = *agent.board, id = agent.id] {
            if (shell)
                shell->openBoard(board, id, false);
        };
    }
    m_facts->setProps({ content.facts, std::move(showOnBoard) });
    m_facts->setVisible(!content.facts.isEmpty());

    showSettingsLines(agent);

    m_place->setProps({ content.place, content.note });
    m_place->setVisible(content.place.has_value());

    const std::optional<AgentTeamLine::Found> team = AgentTeamLine::find(agent, boards, model.teams());
    if (team) {
        // Guarded for the same reason as above: the team line keeps its callbacks after this call
        // ends, and the shell may be gone by the click.
        const QPointer<AppShell> shell(m_props.shell);
        m_teamLine->setProps({ *team,
            [shell, id = team->team] {
                if (shell)
                    shell->openTeam(id);
            },
            [shell, board = team->board, id = agent.id] {
                if (shell)
                    shell->openBoard(board, id, false);
            } });
    }
    m_teamLine->setVisible(team.has_value());

    // The props are set only when both values exist, since they are dereferenced here. Otherwise
    // the banner keeps its old words and is hidden.
    if (content.moving && content.banner)
        m_moveBanner->setProps(
            { .tone = KitTone::ok, .lead = content.banner->lead, .text = content.banner->text, .size = 12.5 });
    m_moveBanner->setVisible(content.moving && content.banner);

    // The note is already handed to the place part above, so it gets a line of its own only when
    // there is no place and no move.
    const bool noteAlone = content.note && !content.place && !content.moving;
    if (noteAlone)
        m_note->setProps({ .runs = { { *content.note, WorkspaceFont::font(panelNoteSize) } },
            .color = WorkspaceTheme::Token::secondary });
    m_note->setVisible(noteAlone);
    m_gone->hide();

    // The action area.
    const InspectorActionLayout<AgentInspector::Action> layout
        = InspectorActionLayout<AgentInspector::Action>::of(content.actions);
    AgentInspectorActions::Props actions;
    if (layout.primary)
        actions.primary = AgentInspectorButton::of(*layout.primary, true, content, agent, underWay, m_cancelling);
    for (const QList<std::optional<AgentInspector::Action>> &row : layout.rows) {
        QList<AgentInspectorActions::Slot> cells;
        for (const std::optional<AgentInspector::Action> &action : row) {
            // An empty cell is passed on as an empty slot rather than dropped, so the actions
            // after it keep their position in the row.
            cells.append(action
                    ? std::optional(AgentInspectorButton::of(*action, false, content, agent, underWay, m_cancelling))
                    : std::nullopt);
        }
        actions.rows.append(cells);
    }
    // Captures only the panel: run() fetches the record at the click, so the callback cannot act
    // on an outdated one.
    actions.run = [this](const AgentInspector::Action &action) { run(action); };
    m_actions->setProps(std::move(actions));
    placeBody();
}

// Keeps the widget the host made for as long as the same agent has a notice, and replaces it when
// another agent is shown. It is not made anew on each refresh, and later changes to the record are
// not handed to it from here.
void AgentInspectorPanel::showSettingsLines(const PlatformAgent &agent)
{
    const AgentSettingsNotice notice = AgentSettingsNotice::of(agent, std::nullopt);
    const bool shows = (notice.restart || notice.issues) && m_props.settingsLines && m_props.model;
    if (m_settingsLines && (!shows || m_settingsAgent != agent.id)) {
        m_settingsLines->hide();
        // deleteLater keeps the widget alive until control is back in the event loop, in case one
        // of its own handlers led to this refresh. The guarded pointer would still point to it
        // until then and block the making of a new one below, so it is cleared by hand.
        m_settingsLines->deleteLater();
        m_settingsLines = nullptr;
    }
    if (shows && !m_settingsLines) {
        m_settingsLines = m_props.settingsLines(agent, *m_props.model);
        m_settingsAgent = agent.id;
        // The host may return null. The holder then stays hidden, and the next refresh asks the
        // host again.
        if (m_settingsLines)
            m_settings->layout()->addWidget(m_settingsLines);
    }
    m_settings->setVisible(shows && m_settingsLines);
}

void AgentInspectorPanel::run(const AgentInspector::Action &action)
{
    // The agent may have left the list since its buttons were drawn; the action is then dropped.
    const std::optional<PlatformAgent> listed = currentAgent();
    if (!listed)
        return;
    const PlatformAgent &agent = *listed;
    AppShell *shell = m_props.shell;
    using Action = AgentInspector::Action;
    const auto host = [](const std::function<void()> &answer) {
        // A copy: the host may give the panel new props from its answer.
        const std::function<void()> copy = answer;
        if (copy)
            copy();
    };
    switch (action.value()) {
    case Action::start:
        runStart(agent);
        return;
    case Action::open:
    case Action::openChat:
        if (shell)
            shell->openAgent(agent.id, AgentPageTab::chat);
        return;
    case Action::browseFiles:
    case Action::downloadFiles:
        if (shell)
            shell->openAgent(agent.id, AgentPageTab::files);
        return;
    case Action::move:
        host(m_props.move);
        return;
    case Action::showOnBoard:
        if (shell && agent.board)
            shell->openBoard(*agent.board, agent.id, false);
        return;
    case Action::end:
        host(m_props.end);
        return;
    case Action::deleteAgent:
        host(m_props.deleteAgent);
        return;
    case Action::cancelMove:
        runCancelMove(agent);
        return;
    case Action::restart:
        runRestart(agent);
        return;
    }
}

void AgentInspectorPanel::runStart(const PlatformAgent &agent)
{
    // The host's start applies to ended agents only. Other agents, and ended ones without it,
    // start through the model.
    if (agent.state.isEnded() && m_props.startEnded) {
        // Copied before the call, since the host may replace the props, and with them this
        // function, while it runs.
        const std::function<void()> start = m_props.startEnded;
        start();
        return;
    }
    QCoro::Task<void> started = starting(QPointer<PlatformModel>(m_props.model), agent.id);
}

void AgentInspectorPanel::runCancelMove(const PlatformAgent &agent)
{
    // With no move on the record there is nothing to cancel, and a second press while a cancel is
    // running is ignored.
    if (!agent.move || m_cancelling)
        return;
    // Set before the coroutine is called, because a QCoro task runs at once up to its first
    // suspension. If the cancel finished without suspending, setting the flag afterwards would
    // leave it on for good. The redraw this causes does not touch agent, which refers to the copy
    // held by run().
    setCancelling(true);
    QCoro::Task<void> cancel
        = cancellingMove(QPointer(this), QPointer<PlatformModel>(m_props.model), agent.id, agent.move->id);
}

void AgentInspectorPanel::runRestart(const PlatformAgent &agent)
{
    // When there is a question to ask, the restart waits for the dialog's confirming button.
    // Otherwise it begins at once.
    if (std::optional<AgentRestart::Confirm> confirm = AgentRestart::confirm(agent)) {
        setConfirmingRestart(std::move(confirm));
        return;
    }
    QCoro::Task<void> restart = restartingAgent(QPointer<PlatformModel>(m_props.model), agent.id);
}

// Static, with its parameters by value: they are kept with the coroutine, so it needs nothing from
// the panel once it has begun.
QCoro::Task<void> AgentInspectorPanel::starting(QPointer<PlatformModel> model, QString id)
{
    if (!model)
        co_return;
    // A start that goes through replaces the agent's record, which the panel redraws from; the
    // panel shows no failure of its own.
    (void)co_await model->start(id);
}

QCoro::Task<void> AgentInspectorPanel::cancellingMove(
    QPointer<AgentInspectorPanel> self, QPointer<PlatformModel> model, QString id, QString move)
{
    if (model)
        co_await model->cancelMove(id, move);
    // Checked after the wait. The panel may be gone by now, or may show another agent, whose flag
    // is not this cancel's to clear.
    if (!self || self->m_props.agent.id != id)
        co_return;
    self->setCancelling(false);
}

QCoro::Task<void> AgentInspectorPanel::restartingAgent(QPointer<PlatformModel> model, QString id)
{
    // The model is looked at when the coroutine begins; if it has already gone, nothing is
    // restarted.
    if (!model)
        co_return;
    // The outcome is kept by the model with the agent's restart asks; the panel follows
    // restartsUnderWay meanwhile.
    co_await model->restart(id);
}

QSize AgentInspectorPanel::sizeHint() const
{
    // Wrapping text makes the height depend on the width, so the body is asked for its height at
    // the card's width. The margin below the card is added on top.
    const int body = m_body->hasHeightForWidth() ? m_body->heightForWidth(int(cardWidth)) : m_body->sizeHint().height();
    return { m_card->width(), body + SidePanelCard::bottomMargin };
}

QSize AgentInspectorPanel::minimumSizeHint() const
{
    // Equal to the hint, so a layout that respects minimum sizes gives the panel its full height.
    return sizeHint();
}

bool AgentInspectorPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The body's content changed size: the host may lay the panel out again.
    if (watched == m_body && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    // The event is only watched, not consumed, so the body still gets it and lays itself out.
    return QWidget::eventFilter(watched, event);
}

void AgentInspectorPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBody();
}

void AgentInspectorPanel::placeBody()
{
    // The card is sized first, so that the surface read from it for the body belongs to the new
    // size.
    m_card->setGeometry(rect());
    m_fit->setGeometry(m_card->surface());
}

} // namespace quenby
