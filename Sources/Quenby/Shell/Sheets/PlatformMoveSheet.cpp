/*
 * Shows one agent's move between places and redraws itself whole from the platform model and a
 * small local state. While no move exists it offers destinations, turn choices and a starting
 * point; afterwards it lists the move's steps, outcome, leftover conflicts and the buttons that
 * still apply. Signals, clicks and finished coroutines end in a refresh, which empties the column
 * and footer and builds either mode anew. The coroutines hold guarded pointers, since the sheet
 * may close while they wait. Copies are read for each showing of the choose mode and the last
 * saved version once per failed move, with late answers dropped.
 */
#include "PlatformMoveSheet.h"

#include "Agentd/ThisMacStatus.h"
#include "Cloud/CloudWords.h"
#include "Files/FilesClient.h"
#include "Placement/MergeEndpoints.h"
#include "Placement/MoveChoices.h"
#include "Placement/MoveOption.h"
#include "Placement/MoveSteps.h"
#include "Placement/PlatformLocation.h"
#include "Placement/PlatformMerge.h"
#include "Placement/PlatformMoveOutcome.h"
#include "Placement/PlatformMoveProgress.h"
#include "Platform/MoveEndpoints.h"
#include "Presentation/AgentInspector.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Agent/PlainToolTip.h"
#include "Shell/AppShell.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Sheets/FailedStepRow.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitChoice.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPanel.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitToggle.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Kit/SheetHead.h"
#include "Shell/Kit/StateChip.h"
#include "Shell/Kit/StepList.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/Clock.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// A glyph of the "Now:" line, painted in the secondary colour so it follows the appearance.
class MoveSheetGlyph final : public QWidget
{
public:
    MoveSheetGlyph(KitGlyph glyph, qreal size)
        : m_glyph(glyph)
        , m_size(size)
    {
        // Two pixels more than the glyph, so a size of 14 gives a 16 by 16 widget and the
        // antialiased edge isn't cut off.
        setFixedSize(int(size) + 2, int(size) + 2);
        // Clicks pass through to whatever lies under the glyph.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitIcon::paint(painter, m_glyph, QRectF(rect()), m_size, WorkspaceTheme::secondary());
    }

private:
    KitGlyph m_glyph;
    qreal m_size;
};

// Words that wrap over as many lines as they need, in one face and a theme colour.
KitWrapText *moveSheetWords(const QString &text, const QFont &font, WorkspaceTheme::Token color)
{
    return new KitWrapText({ .runs = { { text, font } }, .color = color });
}


// Before the pause the agent has not been stopped at its place, so the move may be cancelled.
// A state this copy does not know says nothing of where the move stands: it counts as past
// the pause, so the safe banner shows and no cancel is offered.
bool beforeThePause(const PlatformMove &move)
{
    if (move.state && move.state->value() == PlatformMove::State::unknown)
        return false;
    // A move that has reported no step yet counts as before the pause, so it can be cancelled.
    if (!move.step)
        return true;
    // Just these two words count as before the pause. Any other step word, a new one included,
    // withdraws the cancel button.
    return *move.step == PlatformMove::StepWords::checked || *move.step == PlatformMove::StepWords::prepared;
}

StepList::Step::State stepState(MoveSteps::Line::State state)
{
    switch (state) {
    case MoveSteps::Line::State::done:
        return StepList::Step::State::done;
    case MoveSteps::Line::State::now:
        return StepList::Step::State::now;
    case MoveSteps::Line::State::later:
    case MoveSteps::Line::State::failed:
        break;
    }
    // Later and failed both end here. Failed doesn't arrive in practice: buildProgress draws such
    // a line as a FailedStepRow and skips this mapping.
    return StepList::Step::State::later;
}

// The agent's saved versions, through a files client that lives as long as the read.
QCoro::Task<FilesVersionList> moveSheetVersions(CloudHTTPClient client, QString agent)
{
    // The coroutine's frame holds this shared pointer until the awaited read has finished.
    // Returning the task of versions() directly would let the client go while its read was still
    // running.
    const auto files = std::make_shared<FilesClient>(client, agent);
    QCoro::Task<FilesVersionList> reading = files->versions();
    co_return co_await std::move(reading);
}

} // namespace

PlatformMoveSheet::PlatformMoveSheet(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    Q_ASSERT(m_props.model);
    KitIdentity::set(*this, u"move-sheet"_s, u"Move"_s);
    // Copies handed in through the props fill the state here and also stop readCopies from asking
    // the cloud, so they stay as given.
    if (m_props.copies)
        m_state.copies = *m_props.copies;
    m_state.lastSaved = m_props.lastSaved;

    m_head = new SheetHead({ .title = QString(), .onClose = [this] {
                                if (m_props.close)
                                    m_props.close();
                            } });
    // Made without a parent; the frame takes it as its body further down, together with the head
    // and the footer. The column and footer row inside are emptied and refilled by each draw,
    // while these containers stay.
    m_content = new QWidget;
    // The body's scroll area would otherwise size the content by its minimum height, taken at
    // its narrowest, where every wrapping line (a turn choice's detail, the banner) is at its
    // tallest: the first rows then stretch and the last fall below the footer. Ignored lets it
    // take its height at the sheet's width.
    m_content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(sides, ends, sides, ends);
    m_column->setSpacing(spacing);

    m_footer = new QWidget;
    m_footer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_footerRow = new QHBoxLayout(m_footer);
    m_footerRow->setContentsMargins(0, 0, 0, 0);
    m_footerRow->setSpacing(10);

    m_frame = new SheetFrame({ .width = width }, { m_head }, m_content, { m_footer }, this);
    KitIdentity::setIdentifier(*m_frame, u"move-sheet-frame"_s);
    KitKeys::markScope(*m_frame);
    // Return is Move's only while the destinations show; the progress buttons have no keys.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter })
        KitKeys::bind(*m_frame, QKeySequence(key), [this] {
            if (choosing())
                go();
        });
    // The filter sees the content's layout requests, which is how a change of height inside the
    // body reaches the sheet's own geometry.
    m_content->installEventFilter(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    // Room for what the frame paints outside its own bounds. sizeHint adds the same margins, so
    // the two must stay in step.
    KitOutsetItem::reserve(*this, KitOutsetItem::margins(*m_frame));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    PlatformModel *model = m_props.model;
    // The signals share one slot because a draw reads everything afresh; which of them fired makes
    // no difference.
    for (auto signal : { &PlatformModel::followingChanged, &PlatformModel::moveRefusalsChanged,
             &PlatformModel::agentsChanged, &PlatformModel::devicesChanged, &PlatformModel::profilesChanged })
        connect(model, signal, this, &PlatformMoveSheet::refresh);
    if (m_props.shell)
        connect(&m_props.shell->thisMac(), &ThisMacModel::statusChanged, this, &PlatformMoveSheet::refresh);
    // The first drawing happens before the sheet is shown. m_shown is still false, so it lays out
    // the choose mode without reading the copies; showEvent brings the drawing that does.
    refresh();
}

// Copies, last saved version, this Mac's status and the clock aren't set here, so the sheet reads
// or works them out for itself.
PlatformMoveSheet::PlatformMoveSheet(PlatformModel *model, PlatformAgent agent, std::optional<QString> thisDevice,
    AppShell *shell, std::optional<PlatformPlacement> preselected, std::function<void(QString)> openMerge,
    std::function<void()> close, QWidget *parent)
    : PlatformMoveSheet(Props { .model = model,
                            .agent = std::move(agent),
                            .thisDevice = std::move(thisDevice),
                            .shell = shell,
                            .preselected = std::move(preselected),
                            .openMerge = std::move(openMerge),
                            .close = std::move(close) },
        parent)
{ }

PlatformMoveSheet::~PlatformMoveSheet() = default;

void PlatformMoveSheet::setProps(Props props)
{
    // The local state is kept: a picked destination, the turn choice and whether a move was asked
    // for all outlast new props. Copies in the new props aren't carried over into the state
    // either.
    m_props = std::move(props);
    refresh();
}

void PlatformMoveSheet::forceState(State state)
{
    // Replaces the whole local state at once, the flags for work under way included, and then
    // draws from it.
    m_state = std::move(state);
    refresh();
}

// ---- Derived values ------------------------------------------------------------------------------

QDateTime PlatformMoveSheet::now() const
{
    // Move times and ages are measured from this one value, so a clock in the props fixes what
    // they show.
    return m_props.clock ? m_props.clock->now() : QDateTime::currentDateTimeUtc();
}

bool PlatformMoveSheet::seeded() const
{
    return m_props.model->seeded();
}

PlatformAgent PlatformMoveSheet::agent() const
{
    // The model's listing is fresher than the agent given at opening. The given one serves when
    // the agent is no longer listed, so callers get an agent in either case.
    for (const PlatformAgent &listed : m_props.model->agents()) {
        if (listed.id == m_props.agent.id)
            return listed;
    }
    return m_props.agent;
}

std::optional<PlatformMove> PlatformMoveSheet::move() const
{
    // Looked up by agent, not by move: the result is the move the model follows for this agent, or
    // nothing. It is a copy, so a caller's value doesn't change under it during a draw.
    const auto found = m_props.model->following().constFind(m_props.agent.id);
    if (found == m_props.model->following().constEnd())
        return std::nullopt;
    return *found;
}

std::optional<MoveRefusal> PlatformMoveSheet::refused() const
{
    const auto found = m_props.model->moveRefusals().constFind(m_props.agent.id);
    if (found == m_props.model->moveRefusals().constEnd())
        return std::nullopt;
    return *found;
}

QList<MoveOption> PlatformMoveSheet::options() const
{
    const PlatformModel &model = *m_props.model;
    const PlatformAgent current = agent();
    // A status in the props wins over the shell's. With neither, this Mac counts as hidden.
    ThisMacStatus thisMac = ThisMacStatus::hidden();
    if (m_props.thisMac)
        thisMac = *m_props.thisMac;
    else if (m_props.shell)
        thisMac = m_props.shell->thisMac().status();
    return PlatformLocation::moves(current, model.moves(), model.devices(), thisMac,
        PlatformLocation::granted(current, model.profileDocuments(), model.credentials()));
}

MoveSheet PlatformMoveSheet::sheet() const
{
    const PlatformModel &model = *m_props.model;
    const PlatformAgent current = agent();
    const std::optional<MoveRefusal> refusal = refused();
    // The refusal's code feeds two decisions below: whether a turn is running and whether the
    // agent's place is out of reach.
    const std::optional<QString> code = refusal ? std::optional(refusal->code) : std::nullopt;
    // A refusal for a running turn counts as much as the listed state. If the list still says the
    // agent is idle but the platform refused with move_turn_running, the turn choices appear all
    // the same.
    const bool turnRunning = current.state == PlatformAgentState::running
        || current.state == PlatformAgentState::waitingUser || code == u"move_turn_running"_s;
    return MoveSheet::of(current, options(), model.devices(), m_props.thisDevice, m_state.copies, turnRunning,
        MoveSheet::unreachable(current, model.devices(), code), std::nullopt, now(), QTimeZone::systemTimeZone());
}

std::optional<PlatformPlacement> PlatformMoveSheet::chosen() const
{
    // Disabled destinations are left out first, so nothing returned from here can be one the
    // person isn't allowed to press.
    QList<PlatformPlacement> enabled;
    for (const MoveSheet::Destination &destination : sheet().destinations) {
        if (!destination.disabled)
            enabled.append(destination.to);
    }
    const PlatformAgent current = agent();
    // The person's pick comes first, then the place the sheet was opened for, then the one a
    // refused or failed move was heading to. A wish that is no longer enabled is passed over: if
    // the picked place has since become disabled, the preselected one is tried next, and the first
    // enabled place is the last resort.
    for (const std::optional<PlatformPlacement> &wanted :
        { m_state.destination, m_props.preselected, MoveChoices::retryDestination(move(), current.move, refused()) }) {
        if (wanted && enabled.contains(*wanted))
            return wanted;
    }
    // With nothing enabled there is no choice, which disables the Move button and makes go return
    // without asking.
    if (enabled.isEmpty())
        return std::nullopt;
    return enabled.first();
}

bool PlatformMoveSheet::choosing() const
{
    // A move under way or already followed shows as progress, whatever was asked here.
    if (move() || agent().move)
        return false;
    if (!m_state.asked)
        return true;
    // Once asked, the choices go away until an answer comes. A refusal that stopping the turn or
    // using the saved version could get past brings them back; any other refusal stays in the
    // progress mode with its sentence and a Close button.
    const std::optional<MoveRefusal> refusal = refused();
    return MoveChoices::retry(refusal ? std::optional(refusal->code) : std::nullopt).has_value();
}

// ---- Actions -----------------------------------------------------------------------------------------

void PlatformMoveSheet::pick(const PlatformPlacement &to)
{
    // The pick is a wish, not the final word: chosen checks it again at each draw against the
    // destinations then enabled.
    m_state.destination = to;
    refresh();
}

void PlatformMoveSheet::setTurn(MoveSheet::Turn turn)
{
    m_state.turn = turn;
    refresh();
}

void PlatformMoveSheet::go()
{
    // Worked out again at the click or key press, so the request follows the destinations as they
    // are now. Return can also land here with nothing enabled, and then nothing is asked.
    const std::optional<PlatformPlacement> to = chosen();
    if (!to)
        return;
    const std::optional<MoveRefusal> refusal = refused();
    const bool unreachable = MoveSheet::unreachable(
        agent(), m_props.model->devices(), refusal ? std::optional(refusal->code) : std::nullopt);
    // An unreachable place always moves from the last saved version and never stops a turn,
    // whatever the turn choice shows.
    const PlatformMoveRequest request = MoveSheet::request(*to, m_state.turn, unreachable);
    // Set before the request goes out. The model may answer at once and signal a redraw, and that
    // redraw must already see that a move was asked for.
    m_state.asked = true;
    requestMove(*to, request.force, request.fromVersion);
    refresh();
}

void PlatformMoveSheet::requestMove(PlatformPlacement to, bool force, bool fromVersion)
{
    // The model records the outcome (a followed move or a refusal); the sheet redraws from it.
    QCoro::Task<void> asking = m_props.model->move(agent(), std::move(to), force, fromVersion);
    Q_UNUSED(asking);
}

void PlatformMoveSheet::retryMove(PlatformPlacement to, bool force, bool fromVersion)
{
    // A click that reaches a button put away by the redraw of the first one is dropped too.
    if (m_state.retrying)
        return;
    // Raised before the task starts: a task that finishes without waiting lowers the flag again
    // inside the call below, and raising it afterwards would leave the retry buttons disabled for
    // good.
    m_state.retrying = true;
    retryTask(QPointer<PlatformMoveSheet>(this), QPointer<PlatformModel>(m_props.model), agent(), std::move(to), force,
        fromVersion);
    refresh();
}

QCoro::Task<void> PlatformMoveSheet::retryTask(QPointer<PlatformMoveSheet> self, QPointer<PlatformModel> model,
    PlatformAgent agent, PlatformPlacement to, bool force, bool fromVersion)
{
    // The agent, the place and both pointers are held by value in the coroutine's frame, since the
    // sheet that started the retry can be closed during the wait.
    if (model)
        co_await model->move(std::move(agent), std::move(to), force, fromVersion);
    // The sheet may have been deleted while the move was asked for. The request itself stands;
    // only the flag and the redraw are skipped.
    if (!self)
        co_return;
    self->m_state.retrying = false;
    self->refresh();
}

QCoro::Task<void> PlatformMoveSheet::cancelTask(
    QPointer<PlatformMoveSheet> self, QPointer<PlatformModel> model, QString agent, QString move)
{
    // Takes ids rather than the agent and move themselves, so it cancels the move that was on
    // screen at the click even if another is followed by the time this runs.
    if (model)
        co_await model->cancelMove(std::move(agent), std::move(move));
    if (!self)
        co_return;
    // Lowered whether or not the cancel took effect. The redraw then offers the button again if
    // the move is still before its pause.
    self->m_state.cancelling = false;
    self->refresh();
}

QCoro::Task<void> PlatformMoveSheet::presyncTask(QPointer<PlatformMoveSheet> self, QPointer<PlatformModel> model,
    PlatformAgent agent, bool on, std::optional<QString> device)
{
    if (!model)
        co_return;
    const std::optional<QString> failure = co_await model->setPresync(std::move(agent), on, std::move(device));
    if (!self)
        co_return;
    // No failure comes back as an empty value, which also clears the message of an earlier
    // attempt.
    self->m_state.presyncFailure = failure;
    self->refresh();
}

QCoro::Task<void> PlatformMoveSheet::askTask(
    QPointer<PlatformMoveSheet> self, QPointer<PlatformModel> model, PlatformAgent agent, QString merge)
{
    QStringList paths;
    if (!model)
        co_return;
    try {
        const CloudHTTPClient client = model->client();
        QCoro::Task<PlatformMerge> reading = MergeEndpoints::merge(client, agent.id, merge);
        // Only conflicts still open in the merge give their paths to the drafted request.
        const PlatformMerge read = co_await std::move(reading);
        for (const PlatformConflict &conflict : read.open())
            paths.append(conflict.path);
    } catch (const std::exception &) {
        // Drafted without the file names: the person can still send it.
        paths.clear();
    }
    // Checked a second time because the model can go away while the merge is read, and the
    // conversation store below needs it.
    if (!model)
        co_return;
    // A reply the person was writing stays; the request follows it after a blank line.
    const auto store = ConversationStore::store(agent.id, *model);
    const QString request = PlatformMoveProgress::askToResolve(paths);
    // Trailing white space goes first, so exactly one blank line separates the two texts: a draft
    // of "Thanks" followed by two line breaks becomes "Thanks", a blank line and the request. A
    // draft of nothing but spaces shrinks to empty and is replaced by the request alone.
    QString draft = store->draft();
    while (!draft.isEmpty() && draft.back().isSpace())
        draft.chop(1);
    store->setDraft(draft.isEmpty() ? request : draft + u"\n\n"_s + request);
    // This check comes after the draft is stored on purpose of order: hiding the sheet early
    // doesn't lose the request, just the redraw and the closing.
    if (!self)
        co_return;
    self->m_state.asking = false;
    self->refresh();
    // Closing comes last, because the owner may delete the sheet in response.
    if (self->m_props.close)
        self->m_props.close();
}

// ---- Reads -------------------------------------------------------------------------------------------

void PlatformMoveSheet::readCopies()
{
    // Raised before the early return, so a read already out becomes stale whether or not a new one
    // starts.
    ++m_visit;
    if (seeded() || m_props.copies)
        return;
    copiesTask(QPointer<PlatformMoveSheet>(this), m_visit);
}

QCoro::Task<void> PlatformMoveSheet::copiesTask(QPointer<PlatformMoveSheet> self, quint64 visit)
{
    std::optional<CloudHTTPClient> client;
    try {
        // Using self without a check holds here: the coroutine runs straight through to its first
        // wait inside the call from readCopies, while the sheet exists. After the wait below it
        // has to be checked.
        client = self->m_props.model->client();
    } catch (const std::exception &) {
        // Without a sign-in or a platform the copies stay as they are.
        co_return;
    }
    QList<PlatformCopy> copies;
    try {
        QCoro::Task<QList<PlatformCopy>> reading = MoveEndpoints::agentCopies(*client, self->m_props.agent.id);
        copies = co_await std::move(reading);
    } catch (const std::exception &) {
        // A failed read counts as no copies. It still goes through the check below, so the list of
        // an earlier showing is replaced by an empty one.
        copies.clear();
    }
    // A read of an earlier showing, or one that ended after the choose mode went, is dropped.
    if (!self || self->m_visit != visit || !self->m_wasChoosing)
        co_return;
    self->m_state.copies = std::move(copies);
    self->refresh();
}

void PlatformMoveSheet::readLastSaved(const PlatformMove &move)
{
    // Each draw of a failed move calls this, and the answer itself causes a draw. Remembering the
    // move's id first keeps that from becoming an endless round of reads; a new move has another
    // id and is read once in turn.
    if (m_lastSavedFor == move.id)
        return;
    m_lastSavedFor = move.id;
    if (seeded() || m_props.lastSaved)
        return;
    lastSavedTask(QPointer<PlatformMoveSheet>(this), move);
}

QCoro::Task<void> PlatformMoveSheet::lastSavedTask(QPointer<PlatformMoveSheet> self, PlatformMove move)
{
    std::optional<CloudHTTPClient> client;
    try {
        client = self->m_props.model->client();
    } catch (const std::exception &) {
        co_return;
    }
    const QString agent = self->m_props.agent.id;
    // Copied out before the move is handed on below, as the check after the wait still needs the
    // id.
    const QString id = move.id;
    // The lambda hands the client and agent by value to a coroutine, whose frame then owns them.
    // That read can therefore outlast both the lambda and the sheet.
    std::function<QCoro::Task<FilesVersionList>()> versions
        = [client = *client, agent] { return moveSheetVersions(client, agent); };
    const std::optional<LastSaved> saved
        = co_await PlatformMoveProgress::lastSaved(std::move(move), std::move(versions));
    // An answer for a move that has since been replaced by another failed one would put the wrong
    // version in the banner, so it is dropped.
    if (!self || self->m_lastSavedFor != id)
        co_return;
    self->m_state.lastSaved = saved;
    self->refresh();
}

// ---- Drawing ---------------------------------------------------------------------------------------

void PlatformMoveSheet::clear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // It may be the button whose click brought this redraw about.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            // Widgets in a nested layout belong to the parent widget, not to the layout, so they
            // must be cleared one by one before the layout is deleted.
            clear(inner);
        }
        // Removes the layout item only. For a nested layout the item is the layout itself; a
        // widget is left to its deferred deletion.
        delete item;
    }
}

void PlatformMoveSheet::refresh()
{
    // A read that answers at once redraws from inside a drawing: it is drawn again after.
    if (m_drawing) {
        m_drawAgain = true;
        return;
    }
    m_drawing = true;
    // However many refreshes arrive during one drawing, they make one further pass. Drawing
    // directly from inside a draw would clear the column while the outer one was still filling it.
    do {
        m_drawAgain = false;
        draw();
    } while (m_drawAgain);
    m_drawing = false;
}

void PlatformMoveSheet::draw()
{
    const bool nowChoosing = choosing();
    // The copies are read each time the choose mode comes on screen; a read still out when
    // it leaves is dropped.
    const bool onScreen = nowChoosing && m_shown;
    if (onScreen && !m_wasChoosing) {
        // Set before the read starts: copiesTask drops its answer when this is false, so a read
        // that answers at once would otherwise be thrown away.
        m_wasChoosing = true;
        readCopies();
    } else if (!onScreen && m_wasChoosing) {
        ++m_visit;
    }
    m_wasChoosing = onScreen;

    clear(m_column);
    clear(m_footerRow);
    // The list holds plain pointers to the footer buttons that were just put up for deletion, so
    // it is emptied along with the row.
    m_buttons.clear();

    // The footer sentence leads the footer in both modes.
    auto *footerWords = moveSheetWords(MoveSheet::footer, WorkspaceFont::font(12), WorkspaceTheme::Token::text3);
    // The stretch gives the sentence the spare width and pushes the buttons after it to the right.
    m_footerRow->addWidget(footerWords, 1, Qt::AlignVCenter);

    if (nowChoosing) {
        const MoveSheet made = sheet();
        buildChoose(made, chosen());
    } else {
        buildProgress();
    }
    // The new mode can be taller or shorter than the last, so the geometry is worked out again
    // after each rebuild.
    replace();
}

void PlatformMoveSheet::footerButton(
    const QString &title, int style, bool enabled, std::function<void()> action, const std::optional<QString> &help)
{
    // The style comes in as a number and is turned back into the button's own enum here, so
    // callers must pass a value of KitButton::Style.
    auto *button = new KitButton(
        { .title = title, .style = KitButton::Style(style), .size = KitButton::Size::md, .action = std::move(action) });
    button->setEnabled(enabled);
    if (help)
        button->setToolTip(PlainToolTip::of(*help));
    KitIdentity::setLabel(*button, title);
    // Kept in the order they stand in the footer. buildChoose relies on this to reach the button
    // it has just added through last().
    m_buttons.append(button);
    KitOutsetItem::add(*m_footerRow, button, 0, Qt::AlignVCenter);
}

void PlatformMoveSheet::buildChoose(const MoveSheet &made, const std::optional<PlatformPlacement> &chosenTo)
{
    const PlatformAgent current = agent();
    // Setting props replaces them all, so the close action is passed on from the old ones; without
    // it the head would lose it at the first draw.
    m_head->setProps({ .title = made.title, .onClose = m_head->props().onClose });

    // The banner takes the place of the "Now:" line, so an unreachable agent shows one or the
    // other, not both.
    if (made.banner) {
        auto *banner = new KitBanner({ .tone = KitTone::warn, .lead = made.banner->lead, .text = made.banner->text });
        KitIdentity::setIdentifier(*banner, u"move-sheet-unreachable"_s);
        m_column->addWidget(banner);
    } else {
        auto *now = new QWidget;
        auto *row = new QHBoxLayout(now);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(KitText::label(u"Now:"_s, WorkspaceFont::font(12.5), &WorkspaceTheme::secondary));
        auto *place = new QHBoxLayout;
        place->setSpacing(6);
        place->addWidget(new MoveSheetGlyph(current.placement.isCloud() ? KitGlyph::cloud : KitGlyph::mac, 14));
        QLabel *where = KitText::label(made.now, WorkspaceFont::font(12.5), &WorkspaceTheme::secondary);
        KitIdentity::setIdentifier(*where, u"move-sheet-now"_s);
        place->addWidget(where);
        row->addLayout(place);
        if (made.turnLine) {
            row->addWidget(KitText::label(u"·"_s, WorkspaceFont::font(12.5), &WorkspaceTheme::secondary));
            row->addWidget(new StateChip({ .chip = BoardCardChip::running, .word = *made.turnLine, .size = 12.5 }));
        }
        row->addStretch(1);
        m_column->addWidget(now);
    }

    auto *destinations = new QWidget;
    auto *list = new QVBoxLayout(destinations);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(6);
    if (made.destinations.isEmpty())
        list->addWidget(moveSheetWords(
            u"There's nowhere it can move right now."_s, WorkspaceFont::font(12.5), WorkspaceTheme::Token::secondary));
    // Each row's action keeps its own copy of the destination, because the MoveSheet it comes from
    // lives only for this draw.
    for (const MoveSheet::Destination &destination : made.destinations) {
        auto *choice = new KitChoice({ .title = destination.title,
            .glyph = destination.isCloud ? KitGlyph::cloud : KitGlyph::mac,
            .detail = destination.detail.isEmpty() ? std::nullopt : std::optional(destination.detail),
            .selected = chosenTo && destination.to == *chosenTo,
            .disabled = destination.disabled,
            .action = [this, to = destination.to] { pick(to); } });
        KitIdentity::setIdentifier(*choice, u"move-destination"_s);
        list->addWidget(choice);
    }
    m_column->addWidget(new KitFieldGroup({ .label = u"To"_s }, destinations));

    if (!made.turns.isEmpty()) {
        auto *turns = new QWidget;
        auto *column = new QVBoxLayout(turns);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        for (const MoveSheet::TurnChoice &turn : made.turns) {
            auto *choice = new KitChoice({ .title = turn.choice.title,
                .detail = turn.choice.detail,
                .selected = turn.turn == m_state.turn,
                .action = [this, value = turn.turn] { setTurn(value); } });
            KitIdentity::setIdentifier(*choice, u"move-turn"_s);
            column->addWidget(choice);
        }
        m_column->addWidget(new KitFieldGroup({ .label = u"It’s in the middle of a turn"_s }, turns));
    }

    if (made.startingPoint) {
        // A statement rather than a choice: it is drawn as selected and clicking it does nothing.
        auto *choice = new KitChoice(
            { .title = made.startingPoint->title, .detail = made.startingPoint->detail, .selected = true, .action = [] {
             } });
        KitIdentity::setIdentifier(*choice, u"move-starting-point"_s);
        m_column->addWidget(new KitFieldGroup({ .label = u"Starting point"_s }, choice));
    }

    const std::optional<MoveRefusal> refusal = refused();
    // A refusal that can be retried shows through the choices themselves, as the turn rows or the
    // unreachable banner. The sentence is for the rest, which get here when the refusal was
    // already in the model before this sheet asked.
    if (refusal && !MoveChoices::retry(refusal->code)) {
        auto *words = moveSheetWords(
            CloudWords::sentenceOrCode(refusal->code), WorkspaceFont::font(12.5), WorkspaceTheme::Token::bad);
        KitIdentity::setIdentifier(*words, u"move-sheet-refusal"_s);
        m_column->addWidget(words);
    }

    footerButton(u"Cancel"_s, int(KitButton::Style::ghost), true, [this] {
        if (m_props.close)
            m_props.close();
    });
    // Without an enabled destination the button still stands there, named plainly "Move" and
    // disabled.
    const QString title = chosenTo ? made.button(*chosenTo, m_props.model->devices(), false) : u"Move"_s;
    footerButton(title, int(KitButton::Style::ink), chosenTo.has_value(), [this] { go(); });
    KitIdentity::setIdentifier(*m_buttons.last(), u"move-sheet-go"_s);
}

void PlatformMoveSheet::buildProgress()
{
    const PlatformModel &model = *m_props.model;
    const PlatformAgent current = agent();
    const std::optional<PlatformMove> followed = move();
    const std::optional<MoveRefusal> refusal = refused();
    const QDateTime at = now();
    const QTimeZone zone = QTimeZone::systemTimeZone();

    // The followed move knows best where it goes, then the move on the agent's own record, then
    // the refusal. With none of them the title and place name are made without a destination.
    std::optional<PlatformPlacement> destination;
    if (followed && followed->to)
        destination = followed->to;
    else if (current.move)
        destination = current.move->to;
    else if (refusal)
        // Refused before any move began: the place asked for, not "elsewhere".
        destination = refusal->to;
    const bool done = followed && followed->state && *followed->state == PlatformMove::StateWords::done;
    m_head->setProps({ .title = MoveChoices::title(current.name, destination, model.devices(), done),
        .onClose = m_head->props().onClose });

    // The followed move's own starting place comes first, since the agent's placement may already
    // be the new one once the move is through.
    const QString from = MoveChoices::placeName(
        followed && followed->from ? followed->from : std::optional(current.placement), model.devices());
    const QString to = MoveChoices::placeName(destination, model.devices());

    // Covers the wait between asking and the model's answer, and also an agent that has a move on
    // its record which the model doesn't follow yet.
    if (!followed && !refusal) {
        auto *asking = moveSheetWords(
            u"Asking to move "_s + current.name + u"…"_s, WorkspaceFont::font(12.5), WorkspaceTheme::Token::secondary);
        KitIdentity::setIdentifier(*asking, u"move-sheet-asking"_s);
        m_column->addWidget(asking);
    }

    std::optional<PlatformMoveProgress::ConflictsLeft> conflicts;
    if (followed) {
        // The steps, each a one-step list but the one the move stopped at.
        auto *steps = new QWidget;
        auto *column = new QVBoxLayout(steps);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *heading = new QHBoxLayout;
        heading->setContentsMargins(0, 0, 0, 6);
        heading->addWidget(
            new MonoLabel({ .text = MoveSteps::sheetLabel.toString(), .color = WorkspaceTheme::Token::text3 }));
        heading->addStretch(1);
        if (const std::optional<QString> total = MoveSteps::total(*followed, at))
            heading->addWidget(KitText::label(*total, WorkspaceFont::font(11.5), &WorkspaceTheme::text3));
        column->addLayout(heading);
        const QList<MoveSteps::Line> lines = MoveSteps::design(*followed, model.devices(), m_props.thisDevice, at);
        // The position serves as the step's id, which is enough because the lists are rebuilt on
        // each draw.
        for (qsizetype position = 0; position < lines.size(); ++position) {
            const MoveSteps::Line &line = lines.at(position);
            if (line.state == MoveSteps::Line::State::failed) {
                column->addWidget(
                    new FailedStepRow({ .title = line.title, .detail = u"Stopped here"_s, .time = line.time }));
                continue;
            }
            column->addWidget(new StepList({ .steps = { StepList::Step { .id = int(position),
                                                 .title = line.title,
                                                 .detail = line.detail,
                                                 .time = line.time,
                                                 .state = stepState(line.state) } },
                .size = 13 }));
        }
        auto *panel = new KitPanel({ .padding = QMargins(14, 12, 14, 8) }, steps);
        KitIdentity::setIdentifier(*panel, u"move-sheet-steps"_s);
        m_column->addWidget(panel);

        // The outcomes are tried in order and at most one is shown: failure, another ending,
        // nothing before the pause, then the banner that says the agent is kept. The last is
        // reached by a move past its pause, and by an ended one that has neither a failure nor
        // ending words.
        if (const std::optional<QString> failure
            = PlatformMoveProgress::failure(*followed, current.name, from, m_state.lastSaved, at, zone)) {
            auto *banner = new KitBanner({ .tone = KitTone::bad, .lead = u"It didn’t move."_s, .text = *failure });
            KitIdentity::setIdentifier(*banner, u"move-sheet-failure"_s);
            m_column->addWidget(banner);
            // The banner above is drawn with whatever is known now. When the read answers, the
            // refresh it causes draws the banner again with the last saved version.
            readLastSaved(*followed);
        } else if (const std::optional<QString> ended = MoveChoices::ended(*followed, current.name, from, to)) {
            auto *words = moveSheetWords(*ended, WorkspaceFont::font(12.5), WorkspaceTheme::Token::secondary);
            KitIdentity::setIdentifier(*words, u"move-sheet-ended"_s);
            m_column->addWidget(words);
        } else if (!followed->isEnded() && beforeThePause(*followed)) {
            // Nothing yet: the agent still runs where it was.
        } else {
            auto *banner = new KitBanner(
                { .tone = KitTone::ok, .lead = AgentInspector::safe.lead, .text = AgentInspector::safe.text });
            KitIdentity::setIdentifier(*banner, u"move-sheet-safe"_s);
            m_column->addWidget(banner);
        }

        conflicts = PlatformMoveProgress::conflictsLeft(*followed);
        if (conflicts) {
            m_column->addWidget(new KitBanner(
                { .tone = KitTone::warn, .text = PlatformMoveProgress::conflictsWords(conflicts->count) }));
            auto *actions = new QWidget;
            auto *row = new QHBoxLayout(actions);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            // Resolving needs somewhere to open the merge, so without that callback the ask button
            // stands alone.
            if (m_props.openMerge) {
                auto *resolve
                    = new KitButton({ .title = conflicts->count == 1 ? u"Resolve conflict"_s : u"Resolve conflicts"_s,
                        .style = KitButton::Style::ink,
                        .size = KitButton::Size::sm,
                        .action = [this, merge = conflicts->merge] {
                            // Both callbacks are copied to the stack before either is called.
                            // Opening the merge may take this sheet down, and with it the props
                            // and this very lambda, so nothing of theirs is touched afterwards.
                            const std::function<void(QString)> open = m_props.openMerge;
                            const std::function<void()> close = m_props.close;
                            open(merge);
                            if (close)
                                close();
                        } });
                KitIdentity::setIdentifier(*resolve, u"move-sheet-resolve"_s);
                KitOutsetItem::add(*row, resolve);
            }
            auto *ask = new KitButton({ .title = m_state.asking
                    ? u"Drafting…"_s
                    : PlatformMoveProgress::askToResolveTitle(current.name, conflicts->count),
                .style = KitButton::Style::outline,
                .size = KitButton::Size::sm,
                .action = [this, merge = conflicts->merge] {
                    // Raised before the task starts, so that the redraw shows "Drafting…" with the
                    // button disabled and a second click can't add the request to the draft twice.
                    m_state.asking = true;
                    askTask(QPointer<PlatformMoveSheet>(this), QPointer<PlatformModel>(m_props.model), agent(), merge);
                    refresh();
                } });
            ask->setEnabled(!m_state.asking);
            ask->setToolTip(PlainToolTip::of(
                u"Opens "_s + current.name + u"'s conversation with a message drafted for you to send"_s));
            KitIdentity::setIdentifier(*ask, u"move-sheet-ask"_s);
            KitOutsetItem::add(*row, ask);
            row->addStretch(1);
            m_column->addWidget(actions);
        }

        // Keeping another place ready is offered just after a completed move; a failed or
        // cancelled one doesn't get the toggle.
        if (done) {
            if (const std::optional<PresyncToggle> toggle
                = PlatformLocation::presync(current, model.moves(), model.devices(), m_props.thisDevice,
                    PlatformLocation::granted(current, model.profileDocuments(), model.credentials()), at)) {
                auto *keep = new QWidget;
                auto *column = new QVBoxLayout(keep);
                column->setContentsMargins(0, 0, 0, 0);
                column->setSpacing(6);
                // The toggle shows the value as of this draw, not a live one. Switching it starts
                // the task, and the position is drawn anew from the model when a refresh follows.
                const bool isOn = toggle->isOn;
                auto *toggleView = new KitToggle({ .label = toggle->title,
                    .isOn = { [isOn] { return isOn; },
                        [this, device = toggle->device](const bool &on) {
                            presyncTask(QPointer<PlatformMoveSheet>(this), QPointer<PlatformModel>(m_props.model),
                                agent(), on, device);
                        } },
                    .disabled = toggle->disabledBy.has_value() });
                KitIdentity::setIdentifier(*toggleView, u"move-sheet-keep-ready"_s);
                column->addWidget(toggleView);
                column->addWidget(
                    moveSheetWords(toggle->help, WorkspaceFont::font(11.5), WorkspaceTheme::Token::secondary));
                if (toggle->state) {
                    // State and share are joined by a dot on one line. A share without a state
                    // isn't shown.
                    QString line = *toggle->state;
                    if (toggle->share)
                        line += u" · "_s + *toggle->share;
                    column->addWidget(
                        moveSheetWords(line, WorkspaceFont::font(11.5), WorkspaceTheme::Token::secondary));
                }
                // The reason the toggle is disabled comes before the failure of the last attempt.
                // A reason that has no sentence of its own leaves the line to that failure, and
                // with neither there is no line.
                std::optional<QString> failureLine;
                if (toggle->disabledBy)
                    failureLine = CloudWords::ownSentence(*toggle->disabledBy);
                if (!failureLine)
                    failureLine = m_state.presyncFailure;
                if (failureLine)
                    column->addWidget(
                        moveSheetWords(*failureLine, WorkspaceFont::font(11.5), WorkspaceTheme::Token::bad));
                m_column->addWidget(new KitPanel({ .padding = QMargins(12, 12, 12, 12) }, keep));
            }
        }
    }

    // Unlike the choose mode, this shows the sentence for every refusal, including those that also
    // get a retry button below.
    if (refusal) {
        auto *words = moveSheetWords(
            CloudWords::sentenceOrCode(refusal->code), WorkspaceFont::font(12.5), WorkspaceTheme::Token::bad);
        KitIdentity::setIdentifier(*words, u"move-sheet-refusal"_s);
        m_column->addWidget(words);
    }

    // The footer: cancel, retry, try again, then Close or Hide.
    const bool ended = followed && followed->isEnded();
    // Cancelling is offered while the agent still runs at its old place: a followed move, not
    // ended, before the pause and with no refusal outstanding.
    if (followed && !ended && beforeThePause(*followed) && !refusal) {
        footerButton(m_state.cancelling ? u"Cancelling…"_s : u"Cancel move"_s, int(KitButton::Style::ghost),
            !m_state.cancelling, [this, id = followed->id] {
                // Raised first, so that a cancel answered at once can lower it again and the
                // button doesn't stay on "Cancelling…".
                m_state.cancelling = true;
                cancelTask(
                    QPointer<PlatformMoveSheet>(this), QPointer<PlatformModel>(m_props.model), m_props.agent.id, id);
                refresh();
            });
    }
    // A refusal is about the latest request, so its code goes before the error of the move still
    // followed.
    std::optional<QString> code;
    if (refusal)
        code = refusal->code;
    else if (followed && followed->error)
        code = followed->error->code;
    const std::optional<MoveChoices::Retry> retry = MoveChoices::retry(code);
    const std::optional<PlatformPlacement> retryTo = MoveChoices::retryDestination(followed, current.move, refusal);
    // Both are needed: a code that a retry can get past, and a place to go to.
    if (retry && retryTo) {
        const bool force = *retry == MoveChoices::Retry::force;
        footerButton(force ? u"Stop the turn and move"_s : u"Move from the last saved version"_s,
            int(KitButton::Style::outline), !m_state.retrying,
            [this, to = *retryTo, force] { retryMove(to, force, !force); });
    }
    // Repeats the followed move as it was, with the same place and flags; a flag the move doesn't
    // carry counts as false. A refusal hides this button and leaves the field to the retry above.
    if (followed && !refusal && MoveChoices::tryAgain(*followed) && followed->to) {
        footerButton(MoveChoices::tryAgainTitle, int(KitButton::Style::ink), !m_state.retrying,
            [this, to = *followed->to, force = followed->force.value_or(false),
                fromVersion = followed->fromVersion.value_or(false)] { retryMove(to, force, fromVersion); });
    }
    const auto close = [this] {
        if (m_props.close)
            m_props.close();
    };
    // Close means nothing is left to wait for: the move ended, or it was refused before any was
    // followed. Otherwise the same action is called Hide, because leaving the sheet doesn't stop
    // the move.
    if ((!followed && refusal) || ended) {
        // Only one button should lead. After a refusal with no move it is Close; after an ended
        // move MoveChoices decides, so that Close steps back to an outline when another button
        // matters more.
        const bool primary = !followed || MoveChoices::closeIsPrimary(*followed);
        footerButton(u"Close"_s, int(primary ? KitButton::Style::ink : KitButton::Style::outline), true, close);
    } else {
        footerButton(u"Hide"_s, int(KitButton::Style::ink), true, close,
            u"The move carries on; "_s + current.name + u"'s row says where it goes."_s);
    }
}

QList<KitButton *> PlatformMoveSheet::buttons() const
{
    // The pointers hold until the next draw, which puts these buttons away and makes new ones.
    return m_buttons;
}

KitButton *PlatformMoveSheet::button(const QString &title) const
{
    // Matches the title shown at the moment, so "Cancel move" isn't found while the button reads
    // "Cancelling…". The first match wins, and an unknown title gives null.
    for (KitButton *made : m_buttons) {
        if (made->props().title == title)
            return made;
    }
    return nullptr;
}

QSize PlatformMoveSheet::sizeHint() const
{
    const QMargins band = KitOutsetItem::margins(*m_frame);
    // The body's height is asked for at the sheet's fixed width, since its wrapping lines make
    // height depend on width. Head and footer rows add their own hints, and the band adds the
    // frame's outer margins on all sides.
    int tall = band.top() + band.bottom() + m_frame->body()->naturalHeight(int(width));
    for (const QWidget *part : { m_frame->headRow(), m_frame->footerRow() }) {
        if (part)
            tall += part->sizeHint().height();
    }
    return { int(width) + band.left() + band.right(), tall };
}

void PlatformMoveSheet::replace()
{
    // Goes from the innermost layout outwards, dropping cached sizes, so the new hint isn't put
    // together from the heights of the previous mode.
    for (QLayout *measured : { m_column->layout(), m_frame->layout(), layout() }) {
        if (measured)
            measured->invalidate();
    }
    updateGeometry();
    // The sheet's height follows its mode: its overlay places it again.
    if (auto *host = qobject_cast<AgentsSheetHost *>(parentWidget()))
        host->setProps(host->props());
}

bool PlatformMoveSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Queued rather than called here, as the content hasn't handled its own layout request yet.
    // The event itself goes on to the content as usual.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &PlatformMoveSheet::replace, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void PlatformMoveSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a minimised window coming back. They
    // aren't a new showing, so the copies aren't read again for them.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    // Makes the refresh below see the choose mode as newly on screen, which is what starts the
    // read of the copies.
    m_wasChoosing = false;
    refresh();
}

void PlatformMoveSheet::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    // Further refreshes while hidden still redraw the sheet but start no read of the copies until
    // it is shown again.
    m_shown = false;
    // The copies read of this showing is dropped when it ends.
    ++m_visit;
    m_wasChoosing = false;
}

} // namespace quenby
