/*
 * Fills the floating pieces at the foot of a board page from the models and decides which of them
 * show. The constructor makes every piece once, hidden, and ties the models' change signals to
 * refresh(), which reads the models afresh instead of relying on what a signal carries. refresh()
 * leaves the run box to refreshTeamBox() and the hint's wording to hintText(), then hides the
 * whole column if no piece is left. The undo, arrange, save and close callbacks act on the models
 * through guarded pointers, while compose() sets a flag kept here and calls refresh() itself.
 */
#include "Shell/Board/BoardBottomColumn.h"

#include "Board/BoardCanvasWords.h"
#include "Board/BoardCard.h"
#include "Board/BoardPageData.h"
#include "Board/BoardWords.h"
#include "Board/CanvasArrangement.h"
#include "Conversation/TeamMessage.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Board/BoardComposer.h"
#include "Shell/Board/BoardMessageField.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardSelectionBar.h"
#include "Shell/Board/BoardTeamMessageBox.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitToast.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Testing/CanvasProbe.h"

#include <QEvent>
#include <QHash>
#include <QLabel>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal bottomHintTextSize = 12.5;

// The canvas hint: plain text on the board itself, one line, published to the self-checks as
// "hint" whenever it is drawn.
class BottomHint final : public QLabel
{
public:
    explicit BottomHint(QWidget *parent)
        : QLabel(parent)
    {
        // QLabel would otherwise guess the format and could render words that look like markup as
        // rich text.
        setTextFormat(Qt::PlainText);
        setWordWrap(false);
        setFont(WorkspaceFont::font(bottomHintTextSize));
        setContentsMargins(14, 7, 14, 7);
        KitText::setColor(this, &WorkspaceTheme::text3);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        CanvasProbe::probe(this, u"hint"_s, rect());
        QLabel::paintEvent(event);
    }
};

// Returns null when no agent has the id. The result points into the caller's list, so it is valid
// only while that list lives unchanged.
const PlatformAgent *bottomAgentByID(const QList<PlatformAgent> &agents, const QString &id)
{
    // The platform's order decides between two records of one id: the first wins.
    const auto found
        = std::find_if(agents.cbegin(), agents.cend(), [&id](const PlatformAgent &agent) { return agent.id == id; });
    return found == agents.cend() ? nullptr : &*found;
}

} // namespace

BoardBottomColumn::BoardBottomColumn(Models models, QWidget *parent)
    : QWidget(parent)
    , m_id(std::move(models.id))
    , m_board(models.board)
    , m_lines(models.lines)
    , m_boards(models.boards)
    , m_platform(models.platform)
{
    // boards is left out because it may be null; the other three are used below without a check.
    Q_ASSERT(models.board && models.lines && models.platform);
    KitIdentity::setIdentifier(*this, u"board-bottom"_s);
    // Room for the toast's shadow, the widest of the pieces' bands: the overlays place the
    // column by its frame, so the pieces' frames line up with the zoom bar's.
    const int band = std::max(KitToast::shadowBand, 12);
    // The same band serves as the layout's margins below, so the two must change together.
    KitOutsetItem::reserve(*this, band);

    m_toast = new KitToast({}, this);
    KitIdentity::setIdentifier(*m_toast, u"board-toast"_s);
    // The limit counts the shadow on both sides, so toastWidth is the room left for the body: a
    // band of 10 would give 420 + 20 = 440.
    m_toast->setMaximumWidth(toastWidth + 2 * KitToast::shadowBand);
    m_toast->installEventFilter(this);
    m_composer = new BoardComposer(*models.platform, this);
    m_teamBox = new BoardTeamMessageBox(*models.platform, this);
    m_selectionBar = new BoardSelectionBar({}, this);
    m_hint = new BottomHint(this);
    KitIdentity::setIdentifier(*m_hint, u"board-hint"_s);
    for (QWidget *piece : { static_cast<QWidget *>(m_toast), static_cast<QWidget *>(m_composer),
             static_cast<QWidget *>(m_teamBox), static_cast<QWidget *>(m_selectionBar),
             static_cast<QWidget *>(m_hint) })
        piece->hide();

    using namespace KitLayout;
    Column({ Aligned { m_toast, Qt::AlignHCenter }, Aligned { m_composer, Qt::AlignHCenter },
               Aligned { m_teamBox, Qt::AlignHCenter }, Aligned { m_selectionBar, Qt::AlignHCenter },
               Aligned { m_hint, Qt::AlignHCenter } },
        spacing, QMargins(band, band, band, band))
        .attachTo(this);

    const auto follow = [this] { refresh(); };
    BoardModel &board = *models.board;
    // Looping over signals like this needs them all to share one signature. Passing this as the
    // context ends the connections with the column.
    for (const auto changed : { &BoardModel::takenOffChanged, &BoardModel::selectionChanged, &BoardModel::sizeChanged,
             &BoardModel::namingChanged, &BoardModel::layoutChanged })
        connect(&board, changed, this, follow);
    for (const auto changed :
        { &BoardLinesModel::connectingChanged, &BoardLinesModel::runsChanged, &BoardLinesModel::chosenRunChanged })
        connect(models.lines, changed, this, follow);
    if (models.boards)
        connect(models.boards, &BoardsModel::namingChanged, this, follow);
    connect(models.platform, &PlatformModel::agentsChanged, this, follow);
    refresh();
}

BoardBottomColumn::~BoardBottomColumn() = default;

QList<PlatformAgent> BoardBottomColumn::selectedAgents(
    const QList<BoardCard> &selected, const QList<PlatformAgent> &agents)
{
    return BoardPageData::selectedAgents(selected, BoardPageData::agentsByID(agents));
}

// The flag must be set before refresh(), which reads it to show the composer. With no agent
// selected the composer stays hidden and gets no focus, but the flag remains, so selecting an
// agent later brings it up.
void BoardBottomColumn::compose()
{
    m_composing = true;
    m_composer->setSendOutcome(std::nullopt);
    refresh();
    if (m_composer->isVisible())
        m_composer->field().setFocus(Qt::OtherFocusReason);
}

void BoardBottomColumn::refresh()
{
    // The guarded pointers turn null when a model is destroyed; the pieces then stay as they were.
    // m_boards is optional and is checked in hintText().
    if (!m_board || !m_lines || !m_platform)
        return;
    // 1. The toast of the card last taken off, while the board offers its undo.
    const std::optional<BoardModel::TakenOff> &taken = m_board->takenOff();
    // Agent, card and name together identify one take-off. A refresh that finds the same key keeps
    // the toast's props; a different key fills them anew.
    const std::optional<QString> toastFor = taken
        ? std::optional(taken->agent + u'\n' + taken->card.id.toString() + u'\n' + taken->name)
        : std::nullopt;
    if (taken && toastFor != m_toastFor) {
        const QPointer<BoardModel> board(m_board);
        m_toast->setProps({ .text = BoardWords::takenOff(taken->name),
            .glyph = KitGlyph::check,
            .undo = BoardWords::undo.toString(),
            .action =
                [board] {
                    // Finds nothing to put back once the offer has run out.
                    if (!board)
                        return;
                    // A QCoro task starts at once and runs on after its handle is dropped, so
                    // nothing has to wait for it here.
                    QCoro::Task<void> task = board->undo();
                    Q_UNUSED(task);
                },
            .look = std::nullopt });
    }
    // Stored even when empty, so taking the same card off again after the offer has ended counts
    // as new.
    m_toastFor = toastFor;
    m_toast->setVisible(taken.has_value());

    // 2. The composer, once opened, while agents are selected.
    const QList<PlatformAgent> selected = selectedAgents(m_board->selectedCards(), m_platform->agents());
    if (m_composer->props().recipients != selected)
        m_composer->setProps({ .recipients = selected });
    m_composer->setVisible(m_composing && !selected.isEmpty());

    // 3. The chosen run's box, unless lines are being drawn.
    refreshTeamBox();

    // 4. The selection bar, else the hint on a wide enough canvas.
    const int cards = int(m_board->selection().size());
    // A live drag redraws the layout many times a second; the bar changes only with its counts.
    const BoardSelectionBar::Props &bar = m_selectionBar->props();
    // The bar starts without callbacks, so the test on message makes sure they are filled in the
    // first time. With 3 cards selected that yield 2 agents, a drag leaves 3 and 2 unchanged and
    // the props are not set again.
    if (cards > 0 && (bar.cards != cards || bar.agents != int(selected.size()) || !bar.message)) {
        const QPointer<BoardModel> board(m_board);
        const QPointer<BoardLinesModel> lines(m_lines);
        m_selectionBar->setProps({ .cards = cards,
            .agents = int(selected.size()),
            .message = [this] { compose(); },
            .saveAsTeam =
                [lines] {
                    if (lines)
                        lines->setSavingTeam(true);
                },
            .arrange =
                [board] {
                    if (board)
                        board->arrange(CanvasArrangement::tidy);
                } });
    }
    m_selectionBar->setVisible(cards > 0);
    const std::optional<QString> hint = cards > 0 ? std::nullopt : hintText();
    if (hint)
        m_hint->setText(*hint);
    m_hint->setVisible(hint.has_value());

    // isVisible() would be false for every piece while the column itself is hidden, and the column
    // could then never come back. isVisibleTo(this) asks whether a piece would show if the column
    // did.
    const bool any = m_toast->isVisibleTo(this) || m_composer->isVisibleTo(this) || m_teamBox->isVisibleTo(this)
        || m_selectionBar->isVisibleTo(this) || m_hint->isVisibleTo(this);
    setVisible(any);
}

void BoardBottomColumn::refreshTeamBox()
{
    // Drawing lines only masks the chosen run: the choice stays in the model, so the box can
    // return once connecting ends.
    const std::optional<TeamRun> run = m_lines->connecting()
        ? std::nullopt
        : TeamMessage::chosen(m_lines->runs(), m_lines->board(), m_lines->chosenRun());
    if (!run) {
        m_teamBox->hide();
        return;
    }
    // A lead missing from the platform's agents is shown by its id, and a run without a lead gets
    // an empty name.
    const PlatformAgent *lead = run->lead ? bottomAgentByID(m_platform->agents(), *run->lead) : nullptr;
    const QPointer<BoardLinesModel> lines(m_lines);
    m_teamBox->setProps({ .run = run,
        .leadName = lead ? lead->name : run->lead.value_or(QString()),
        .close =
            [this, lines] {
                if (lines)
                    lines->setChosenRun(std::nullopt);
                // The keys go back to the board the box floats over.
                if (QWidget *canvas = parentWidget())
                    canvas->setFocus(Qt::OtherFocusReason);
            } });
    m_teamBox->show();
}

// The first matching rule wins: too narrow, naming, connecting, then the general hint. An empty
// result hides the label.
std::optional<QString> BoardBottomColumn::hintText() const
{
    // The limit itself counts as wide enough: 899 gives no hint, 900 does.
    if (m_board->size().w < hintWidth)
        return std::nullopt;
    // The boards model's naming matters only on the "new" page; other pages look at their own
    // board's flag alone.
    if (m_board->naming() || (m_id == u"new"_s && m_boards && m_boards->naming()))
        return BoardWords::naming.toString();
    if (m_lines->connecting())
        return BoardCanvasWords::LineWords::connectHint.toString();
    return BoardCanvasWords::hint.toString();
}

// Only observes: the toast's area is published just before it paints, and the event then goes on
// to the base class so that the painting still happens.
bool BoardBottomColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_toast && event->type() == QEvent::Paint)
        CanvasProbe::probe(m_toast, u"toast"_s, KitOutsetItem::body(*m_toast));
    return QWidget::eventFilter(watched, event);
}

} // namespace quenby
