#include "Shell/Board/BoardsSidebarGroup.h"

#include "AgentWorkspace.h"
#include "Board/BoardOrder.h"
#include "Board/BoardsSidebar.h"
#include "Board/BoardsSupport.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/RowAction.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardDeleteDialog.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitDropLine.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitInView.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitNavCount.h"
#include "Shell/Kit/KitNavField.h"
#include "Shell/Kit/KitNavRow.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRenameDialog.h"
#include "Shell/Kit/KitSidebarAdd.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Kit/RowContextMenu.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Tour/TourTarget.h"
#include "Support/TextRules.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const QString kBoardsGroupNewKey = AppSection::newBoardID.toString();

// Out of its layout at once, deleted later: it may be the widget whose own signal is still
// being delivered (a field's Return that ended the rename, a row's click).
void retireBoardsWidget(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Records published again usually hold the very same strings: no need to read them; and two
// copies of one list read with no call per string.
bool boardsGroupSameText(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    return a.constData() == b.constData()
        || std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0;
}

// What the trailing end of a row shows.
enum class BoardRowTrailing { count, grip, nothing };

// The rows block places its rows itself; its hints say how tall all of them are together.
class BoardsRowsBlock final : public QWidget
{
public:
    explicit BoardsRowsBlock(QWidget *parent)
        : QWidget(parent)
    { }

    void setContentHeight(int height)
    {
        if (height == m_height)
            return;
        m_height = height;
        updateGeometry();
    }

    [[nodiscard]] QSize sizeHint() const override { return QSize(200, m_height); }
    [[nodiscard]] QSize minimumSizeHint() const override { return QSize(2 * KitNavRow::sidePadding, m_height); }

private:
    int m_height = 0;
};

// Between rows, as the column of rows always spaced them.
constexpr int kBoardRowSpacing = 2;
// How far past the view, above and below, rows are made before they come into it; rows
// further than twice this are let go.
constexpr int kBoardRowsReach = 400;
// The band taken for the view while the group is not on screen: about a tall screen's rows.
constexpr int kBoardRowsUnseenBand = 1200;

} // namespace

struct BoardsSidebarGroup::Slot
{
    KitNavRow *row = nullptr;
    KitNavCount *count = nullptr;
    QLabel *grip = nullptr;
    KitNavField *field = nullptr;
    QLabel *failure = nullptr;
    // What the model lists for the board now.
    BoardsSidebar::Row listed;
    // What the made row shows now; none until it was first filled.
    std::optional<BoardsSidebar::Row> shown;
    bool on = false;
    bool dragged = false;
    BoardRowTrailing trailing = BoardRowTrailing::count;
    // The field was turned off while the model worked, so it takes the focus back after.
    bool fieldWasOff = false;
    // Shown as the rename field rather than as a row.
    bool renaming = false;
    // Where in the list and in the rows block, and the failure line's height when it has one.
    qsizetype index = 0;
    int top = 0;
    int failureHeight = 0;
    quint64 seen = 0;

    [[nodiscard]] QWidget *main() const { return row ? static_cast<QWidget *>(row) : field; }
    [[nodiscard]] int mainHeight() const { return renaming ? KitNavField::fieldHeight : KitNavRow::rowHeight; }
    [[nodiscard]] int height() const
    {
        return mainHeight() + (failure && !failure->isHidden() ? kBoardRowSpacing + failureHeight : 0);
    }
};

BoardsSidebarGroup::BoardsSidebarGroup(AppShell &shell, QWidget *parent)
    : BoardsSidebarGroup(shell, std::nullopt, parent)
{ }

BoardsSidebarGroup::BoardsSidebarGroup(AppShell &shell, std::optional<Still> still, QWidget *parent)
    : QWidget(parent)
    , m_shell(&shell)
{
    KitIdentity::setIdentifier(*this, u"shell-boards"_s);
    if (still) {
        m_dragging = still->dragging;
        m_line = still->line;
        m_menuRow = still->menu;
    }

    m_header = new QWidget(this);
    auto *heading = new MonoLabel({ .text = title.toString(), .color = WorkspaceTheme::Token::text3 }, m_header);
    auto *add = new KitSidebarAdd({ addHelp.toString(),
                                      [shell = m_shell] {
                                          if (shell)
                                              shell->newBoard();
                                      } },
        m_header);
    KitIdentity::setIdentifier(*add, u"shell-new-board"_s);
    m_add = add;

    m_rows = new BoardsRowsBlock(this);
    m_rows->installEventFilter(this);
    // Over the rows block but the group's own, so a line on the gap above the first row or
    // below the last is not cut in half at the block's edge.
    m_dropLine = new KitDropLine(this);
    KitIdentity::setIdentifier(*m_dropLine, u"shell-board-drop-line"_s);
    m_dropLine->hide();

    m_namingSlot = new QWidget(this);
    auto *namingColumn = new QVBoxLayout(m_namingSlot);
    namingColumn->setContentsMargins(0, 0, 0, 0);
    namingColumn->setSpacing(0);
    m_namingFailure = makeFailure(m_namingSlot);
    namingColumn->addWidget(m_namingFailure);

    using namespace KitLayout;
    Row({ heading, Space { 4 }, Stretch {}, add }, 6, QMargins(8, 0, 8, 6)).attachTo(m_header);
    // Room below for the lower half of a line under the last row.
    Column({ m_header, m_rows, m_namingSlot, Stretch {} }, 2, QMargins(0, 0, 0, KitDropLine::lineHeight / 2))
        .attachTo(this);

    tourTarget(m_header, TourTarget::boards);
    tourTarget(m_rows, TourTarget::boardRows);

    BoardsModel &boards = shell.boards();
    for (const auto signal : { &BoardsModel::supportChanged, &BoardsModel::failuresChanged,
             &BoardsModel::workingChanged, &BoardsModel::renamingChanged })
        connect(&boards, signal, this, &BoardsSidebarGroup::refresh);
    connect(&boards, &BoardsModel::namingChanged, this, [this] {
        followNaming();
        refresh();
    });
    connect(&shell, &AppShell::sectionChanged, this, &BoardsSidebarGroup::refresh);
    connect(&shell.platform(), &PlatformModel::agentsChanged, this, &BoardsSidebarGroup::refresh);
    followNaming();
    refresh();
}

BoardsSidebarGroup::~BoardsSidebarGroup()
{
    // The dialogs' layers lie over the window, not in this group.
    delete m_deleteHost.data();
    delete m_renameHost.data();
}

// ---- What is shown ----------------------------------------------------------------------

QList<KitNavRow *> BoardsSidebarGroup::rows() const
{
    QList<KitNavRow *> found;
    for (const Slot *slot : m_made) {
        if (slot->row)
            found.append(slot->row);
    }
    return found;
}

KitNavRow *BoardsSidebarGroup::row(const QString &board) const
{
    const std::shared_ptr<Slot> slot = m_slots.value(board);
    return slot ? slot->row : nullptr;
}

KitNavField *BoardsSidebarGroup::renamingField() const
{
    for (const Slot *slot : m_made) {
        if (slot->field)
            return slot->field;
    }
    return nullptr;
}

QLabel *BoardsSidebarGroup::failureLine(const QString &key) const
{
    QLabel *label = nullptr;
    if (key == kBoardsGroupNewKey)
        label = m_namingFailure;
    else if (const std::shared_ptr<Slot> slot = m_slots.value(key))
        label = slot->failure;
    return label && !label->isHidden() ? label : nullptr;
}

KitNavCount *BoardsSidebarGroup::count(const QString &board) const
{
    const std::shared_ptr<Slot> slot = m_slots.value(board);
    return slot ? slot->count : nullptr;
}

QLabel *BoardsSidebarGroup::gripOf(const QString &board) const
{
    const std::shared_ptr<Slot> slot = m_slots.value(board);
    return slot ? slot->grip : nullptr;
}

void BoardsSidebarGroup::refresh()
{
    refreshFrom(false);
}

void BoardsSidebarGroup::readWholeList()
{
    if (m_listUnread)
        refreshFrom(true);
}

void BoardsSidebarGroup::refreshFrom(bool wholeList)
{
    if (!m_shell)
        return;
    const QScopedValueRollback<bool> refreshing(m_refreshing, true);
    BoardsModel &boards = m_shell->boards();
    const bool shown = BoardsSidebar::shown(boards.support());
    if (shown == isHidden()) {
        // Never shown as a window of its own while it has no parent.
        if (!shown)
            hide();
        else if (parentWidget())
            show();
    }

    // A rename changes one title and an agent moved two counts: a list holding the same boards
    // in the same order is taken in place, the counts followed from the agents that changed.
    const PlatformModel &platform = m_shell->platform();
    const BoardCounts::Changed recounted = m_counts.follow(platform.agents(), platform.agentChange());
    const QList<PlatformBoard> &boardList = boards.support().boards();
    bool replace = false;
    if (wholeList || !takeInView(boardList, recounted)) {
        if (takeInPlace(boardList, recounted)) {
            // The made rows may hold names of a list read for them alone.
            if (std::exchange(m_listUnread, false)) {
                for (Slot *slot : std::as_const(m_made))
                    slot->listed.name = boardList.at(slot->index).name;
            }
        } else {
            takeWhole(BoardsSidebar::rows(boards.support(), m_counts), replace);
            m_boardsTaken = boardList;
            m_listUnread = false;
        }
    }
    replace = followFailures() || replace;
    if (replace)
        placeSlots();
    // The made rows take what changed; the rest are filled when they are made.
    for (Slot *slot : std::as_const(m_made)) {
        if (slot->main())
            refreshSlot(*slot);
    }
    follow();
    followNaming();
    showFailure(m_namingFailure, kBoardsGroupNewKey, m_naming != nullptr);
    placeDropLine();
}

void BoardsSidebarGroup::takeWhole(const QList<BoardsSidebar::Row> &listed, bool &replace)
{
    BoardsModel &boards = m_shell->boards();
    const quint64 generation = ++m_generation;
    const std::optional<QString> &renamingId = boards.renaming();
    QList<QString> order;
    order.reserve(listed.size());
    QList<Slot *> ordered;
    ordered.reserve(listed.size());
    for (const BoardsSidebar::Row &each : listed) {
        order.append(each.id);
        std::shared_ptr<Slot> &held = m_slots[each.id];
        if (!held) {
            held = std::make_shared<Slot>();
            replace = true;
        }
        Slot &slot = *held;
        slot.seen = generation;
        slot.listed = each;
        ordered.append(&slot);
        const bool renaming = renamingId == each.id;
        if (renaming != slot.renaming) {
            // A row that becomes the field mid-press can neither drag nor drop any more.
            if (renaming && m_pressed == each.id)
                m_pressed.reset();
            if (renaming && m_dragging == each.id) {
                m_dragging.reset();
                m_line.reset();
            }
            retireWidgets(slot);
            slot.renaming = renaming;
            replace = true;
        }
    }
    if (m_dragging && !m_slots.contains(*m_dragging)) {
        m_dragging.reset();
        m_line.reset();
    }
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        Slot &slot = *it.value();
        if (slot.seen == generation) {
            ++it;
            continue;
        }
        if (m_pressed == it.key())
            m_pressed.reset();
        if (m_dragging == it.key()) {
            m_dragging.reset();
            m_line.reset();
        }
        retireWidgets(slot);
        retireBoardsWidget(slot.failure);
        m_failing.remove(&slot);
        m_made.removeOne(&slot);
        it = m_slots.erase(it);
        replace = true;
    }

    replace = replace || order != m_order;
    m_order = std::move(order);
    m_ordered = std::move(ordered);
    m_renamingTaken = renamingId;
}

bool BoardsSidebarGroup::takeInView(const QList<PlatformBoard> &boards, const BoardCounts::Changed &recounted)
{
    // Read for the made rows alone only while every board's place and height follows from its
    // index: no count to move, no failure line, no drag and the same board renamed. The rest
    // are read when something needs them (a row made, the frames, the delete question).
    BoardsModel &model = m_shell->boards();
    const bool failing = !model.failures().isEmpty()
        || std::any_of(
            m_failing.cbegin(), m_failing.cend(), [](const Slot *slot) { return !slot->failure->isHidden(); });
    if (!recounted.none() || boards.isEmpty() || boards.size() != m_ordered.size() || m_dragging || m_pressed || failing
        || model.renaming() != m_renamingTaken)
        return false;
    const bool read = boards.constData() == m_boardsTaken.constData() && boards.size() == m_boardsTaken.size();
    if (read && !m_listUnread)
        return false;
    for (const Slot *slot : std::as_const(m_made)) {
        if (!boardsGroupSameText(boards.at(slot->index).id, slot->listed.id))
            return false;
    }
    for (Slot *slot : std::as_const(m_made)) {
        const QString &name = boards.at(slot->index).name;
        if (!boardsGroupSameText(name, slot->listed.name))
            slot->listed.name = name;
    }
    m_listUnread = !read;
    return true;
}

bool BoardsSidebarGroup::takeInPlace(const QList<PlatformBoard> &boards, const BoardCounts::Changed &recounted)
{
    if (boards.isEmpty() || boards.size() != m_ordered.size() || m_shell->boards().renaming() != m_renamingTaken)
        return false;
    const auto same = boardsGroupSameText;
    // The very list again (another reason to refresh, or the agents changed): nothing to read.
    // Else one walk over it and the list taken before, side by side; a slot is touched only
    // for a new name, and nothing is looked up by id.
    if (boards.constData() != m_boardsTaken.constData() || boards.size() != m_boardsTaken.size()) {
        if (boards.size() != m_boardsTaken.size())
            return false;
        for (qsizetype index = 0; index < boards.size(); ++index) {
            const PlatformBoard &board = boards.at(index);
            const PlatformBoard &was = m_boardsTaken.at(index);
            if (!same(board.id, was.id))
                return false;
            if (!same(board.name, was.name))
                m_ordered.at(index)->listed.name = board.name;
        }
        m_boardsTaken = boards;
    }
    const auto recount = [this](Slot &slot) {
        const BoardCounts::Count count = m_counts.of(slot.listed.id);
        slot.listed.agents = count.agents;
        slot.listed.needsYou = count.needsYou > 0;
    };
    if (recounted.all) {
        for (Slot *slot : std::as_const(m_ordered))
            recount(*slot);
    } else {
        for (const QString &board : recounted.boards) {
            if (const std::shared_ptr<Slot> slot = m_slots.value(board))
                recount(*slot);
        }
    }
    return true;
}

bool BoardsSidebarGroup::followFailures()
{
    // Failure lines are few: each is made while its board has one, wherever the board lies.
    const QMap<QString, QString> &failures = m_shell->boards().failures();
    QSet<Slot *> touched = m_failing;
    for (auto it = failures.cbegin(); it != failures.cend(); ++it) {
        if (const std::shared_ptr<Slot> slot = m_slots.value(it.key()))
            touched.insert(slot.get());
    }
    bool replace = false;
    for (Slot *slot : std::as_const(touched)) {
        if (!slot->failure) {
            slot->failure = makeFailure(m_rows);
            m_failing.insert(slot);
        }
        const bool wasShown = !slot->failure->isHidden();
        const QString text = slot->failure->text();
        showFailure(slot->failure, slot->listed.id, true);
        replace = replace || wasShown != !slot->failure->isHidden() || text != slot->failure->text();
    }
    return replace;
}

void BoardsSidebarGroup::placeSlots()
{
    const int width = m_rows->width();
    m_tops.resize(m_ordered.size());
    int top = 0;
    for (qsizetype index = 0; index < m_ordered.size(); ++index) {
        Slot &slot = *m_ordered[index];
        if (slot.failure && !slot.failure->isHidden()) {
            slot.failureHeight = slot.failure->heightForWidth(width);
            if (slot.failureHeight < 0)
                slot.failureHeight = slot.failure->sizeHint().height();
        }
        slot.index = index;
        slot.top = top;
        m_tops[index] = top;
        top += slot.height() + kBoardRowSpacing;
    }
    static_cast<BoardsRowsBlock *>(m_rows)->setContentHeight(std::max(0, top - kBoardRowSpacing));
    for (Slot *slot : std::as_const(m_ordered)) {
        if (slot->failure)
            placeSlot(*slot);
    }
    for (Slot *slot : std::as_const(m_made))
        placeSlot(*slot);
}

bool BoardsSidebarGroup::kept(const Slot &slot) const
{
    const QString &id = slot.listed.id;
    if (slot.renaming || m_pressed == id || m_dragging == id || m_menuRow == id)
        return true;
    const QWidget *main = slot.main();
    const QWidget *focused = QApplication::focusWidget();
    return main && focused && (main == focused || main->isAncestorOf(focused));
}

void BoardsSidebarGroup::follow()
{
    // A row about to be made from a list read for the made rows alone reads it the whole way,
    // which follows again.
    if (!followBand())
        readWholeList();
}

bool BoardsSidebarGroup::followBand()
{
    if (m_following)
        return true;
    const QScopedValueRollback<bool> following(m_following, true);
    const QRect band = KitInView::band(*m_rows, kBoardRowsUnseenBand);
    const auto indexAt = [this](int y) {
        // The first slot whose frame ends below y.
        const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
        return std::max<qsizetype>(0, qsizetype(after - m_tops.cbegin()) - 1);
    };
    qsizetype first = 0;
    qsizetype last = -1;
    qsizetype keepFirst = 0;
    qsizetype keepLast = -1;
    if (!band.isEmpty() && !m_tops.isEmpty()) {
        first = indexAt(band.top() - kBoardRowsReach);
        last = indexAt(band.bottom() + kBoardRowsReach);
        keepFirst = indexAt(band.top() - 2 * kBoardRowsReach);
        keepLast = indexAt(band.bottom() + 2 * kBoardRowsReach);
    }
    if (m_listUnread) {
        for (qsizetype index = first; index <= last; ++index) {
            if (!m_ordered[index]->main())
                return false;
        }
    }
    QList<Slot *> made;
    made.reserve(last - first + 1 + m_made.size());
    for (qsizetype index = first; index <= last; ++index)
        made.append(m_ordered[index]);
    bool changed = false;
    for (Slot *slot : std::as_const(m_made)) {
        if (slot->index >= first && slot->index <= last)
            continue;
        if ((slot->index >= keepFirst && slot->index <= keepLast) || kept(*slot)) {
            made.append(slot);
            continue;
        }
        retireWidgets(*slot);
        changed = true;
    }
    // The rename field and a pressed or dragged row stay made wherever they lie.
    const std::optional<QString> renaming = m_shell ? m_shell->boards().renaming() : std::nullopt;
    for (const std::optional<QString> &id : { m_dragging, m_pressed, renaming }) {
        if (const std::shared_ptr<Slot> slot = id ? m_slots.value(*id) : nullptr; slot && !made.contains(slot.get()))
            made.append(slot.get());
    }
    std::sort(made.begin(), made.end(), [](const Slot *a, const Slot *b) { return a->index < b->index; });
    for (Slot *slot : std::as_const(made)) {
        if (slot->main())
            continue;
        refreshSlot(*slot);
        placeSlot(*slot);
        slot->main()->show();
        changed = true;
    }
    m_made = std::move(made);
    if (changed) {
        // Made in any order, the rows still take the keyboard in the list's.
        QWidget *before = m_add;
        for (const Slot *slot : std::as_const(m_made)) {
            QWidget::setTabOrder(before, slot->main());
            before = slot->main();
        }
    }
    return true;
}

void BoardsSidebarGroup::retireWidgets(Slot &slot)
{
    retireBoardsWidget(slot.row);
    if (slot.field)
        parkFocus(*slot.field);
    retireBoardsWidget(slot.field);
    slot.row = nullptr;
    slot.count = nullptr;
    slot.grip = nullptr;
    slot.field = nullptr;
    slot.shown.reset();
}

void BoardsSidebarGroup::placeSlot(Slot &slot) const
{
    const int width = m_rows->width();
    if (QWidget *main = slot.main()) {
        const QRect frame(0, slot.top, width, slot.mainHeight());
        const QRect placed = frame.marginsAdded(KitOutsetItem::margins(*main));
        if (main->geometry() != placed)
            main->setGeometry(placed);
    }
    if (slot.failure && !slot.failure->isHidden()) {
        const QRect placed(0, slot.top + slot.mainHeight() + kBoardRowSpacing, width, slot.failureHeight);
        if (slot.failure->geometry() != placed)
            slot.failure->setGeometry(placed);
    }
}

void BoardsSidebarGroup::refreshSlot(Slot &slot)
{
    const BoardsSidebar::Row &row = slot.listed;
    BoardsModel &boards = m_shell->boards();
    if (slot.renaming && !slot.field)
        makeField(slot, row.id);
    else if (!slot.renaming && !slot.row)
        makeRow(slot, row.id);

    if (slot.field) {
        const bool off = boards.working();
        if (slot.field->isEnabled() == off) {
            if (off)
                parkFocus(*slot.field);
            slot.field->setEnabled(!off);
            if (off)
                slot.fieldWasOff = true;
            else if (std::exchange(slot.fieldWasOff, false))
                slot.field->editor()->setFocus(Qt::OtherFocusReason);
        }
        if (slot.field->editor()->text() != boards.renameText())
            slot.field->editor()->setText(boards.renameText());
    } else {
        const AppSection &section = m_shell->section();
        const bool on = section.is(AppSection::Page::board) && section.id == row.id;
        const bool dragged = m_dragging == row.id;
        const BoardRowTrailing trailing = m_menuRow == row.id ? BoardRowTrailing::nothing
            : dragged                                         ? BoardRowTrailing::grip
                                                              : BoardRowTrailing::count;
        const bool counted = !slot.shown || slot.shown->agents != row.agents || slot.shown->needsYou != row.needsYou;
        if (counted) {
            slot.count->setCount(row.agents);
            slot.count->setAccent(row.needsYou);
            slot.count->setSpoken(BoardsSidebar::spoken(row));
        }
        if (!slot.shown || trailing != slot.trailing) {
            slot.count->setVisible(trailing == BoardRowTrailing::count);
            slot.grip->setVisible(trailing == BoardRowTrailing::grip);
        }
        if (!slot.shown || slot.shown->name != row.name || on != slot.on || dragged != slot.dragged
            || trailing != slot.trailing || counted) {
            KitNavRow::Props props = slot.row->props();
            props.title = TextRules::shownName(row.name);
            props.on = on;
            props.dragging = dragged;
            // Handed again so the row measures its trailing end anew.
            slot.row->setProps(std::move(props));
        }
        if (!slot.shown || slot.shown->canMoveUp != row.canMoveUp || slot.shown->canMoveDown != row.canMoveDown) {
            RowContextMenu::attach(
                *slot.row, actions(row), [self = QPointer(this), id = row.id](const RowAction &action) {
                    if (self)
                        self->run(id, action);
                });
        }
        slot.on = on;
        slot.dragged = dragged;
        slot.trailing = trailing;
    }
    slot.shown = row;
}

void BoardsSidebarGroup::makeRow(Slot &slot, const QString &board)
{
    auto *trailing = new QWidget;
    slot.count = new KitNavCount(0, trailing);
    slot.grip = KitText::label(grip.toString(), WorkspaceFont::font(11.5), &WorkspaceTheme::text3, trailing);
    KitDecoration::hide(*slot.grip);
    QFont gripFont = slot.grip->font();
    gripFont.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    slot.grip->setFont(gripFont);
    auto *ends = new QHBoxLayout(trailing);
    ends->setContentsMargins(0, 0, 0, 0);
    ends->setSpacing(0);
    ends->addWidget(slot.count);
    ends->addWidget(slot.grip);
    trailing->setAttribute(Qt::WA_TransparentForMouseEvents);

    slot.row = new KitNavRow({ .title = {},
                                 .glyph = KitGlyph::board,
                                 .action =
                                     [shell = m_shell, board] {
                                         if (shell)
                                             shell->openBoard(board, std::nullopt, false);
                                     },
                                 .trailing = trailing },
        m_rows);
    KitIdentity::setIdentifier(*slot.row, u"shell-board-"_s + board);
    slot.row->setProperty("board", board);
    slot.row->installEventFilter(this);
}

void BoardsSidebarGroup::makeField(Slot &slot, const QString &board)
{
    Q_UNUSED(board);
    QPointer<AppShell> shell = m_shell;
    slot.field = new KitNavField({ .text = { [shell] { return shell ? shell->boards().renameText() : QString(); },
                                       [shell](const QString &text) {
                                           if (shell)
                                               shell->boards().setRenameText(text);
                                       } },
                                     .glyph = KitGlyph::board,
                                     .placeholder = QString(),
                                     .onCommit =
                                         [shell] {
                                             if (!shell)
                                                 return;
                                             QCoro::Task<void> renaming = shell->boards().rename();
                                             Q_UNUSED(renaming);
                                         },
                                     .onCancel =
                                         [shell] {
                                             if (shell)
                                                 shell->boards().stopRenaming();
                                         },
                                     // Leaving the field keeps the rename open.
                                     .onLeave = {} },
        m_rows);
    KitIdentity::setIdentifier(*slot.field, u"shell-board-renaming"_s);
    slot.fieldWasOff = false;
}

void BoardsSidebarGroup::followNaming()
{
    const bool naming = m_shell && m_shell->boards().naming().has_value();
    if (naming != (m_naming != nullptr)) {
        if (!naming) {
            parkFocus(*m_naming);
            retireBoardsWidget(m_naming);
            m_naming = nullptr;
        } else {
            QPointer<AppShell> shell = m_shell;
            m_naming = new KitNavField(
                { .text = { [shell] { return shell ? shell->boards().naming().value_or(QString()) : QString(); },
                      [shell](const QString &text) {
                          if (shell && shell->boards().naming())
                              shell->boards().setNaming(text);
                      } },
                    .glyph = KitGlyph::board,
                    .placeholder = QString(),
                    .onCommit =
                        [shell] {
                            if (!shell)
                                return;
                            QCoro::Task<void> creating = shell->createBoard();
                            Q_UNUSED(creating);
                        },
                    .onCancel =
                        [shell] {
                            if (shell)
                                shell->cancelNewBoard();
                        },
                    .onLeave =
                        [shell] {
                            if (shell)
                                shell->leaveNewBoard();
                        } },
                m_namingSlot);
            KitIdentity::setIdentifier(*m_naming, u"shell-board-naming"_s);
            auto *column = static_cast<QVBoxLayout *>(m_namingSlot->layout());
            column->insertItem(0, new KitOutsetItem(m_naming));
            m_naming->show();
        }
    }
    if (!m_naming)
        return;
    const bool off = m_shell->boards().working();
    if (m_naming->isEnabled() == off) {
        const bool hadFocus = m_naming->focused();
        if (off)
            parkFocus(*m_naming);
        m_naming->setEnabled(!off);
        if (off)
            m_naming->setProperty("wasOff", hadFocus || m_naming->property("wasOff").toBool());
        else if (m_naming->property("wasOff").toBool()) {
            m_naming->setProperty("wasOff", false);
            m_naming->editor()->setFocus(Qt::OtherFocusReason);
        }
    }
}

QLabel *BoardsSidebarGroup::makeFailure(QWidget *parent) const
{
    QLabel *label = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::bad, parent);
    label->setWordWrap(true);
    label->setContentsMargins(34, 0, 8, 4);
    label->hide();
    return label;
}

void BoardsSidebarGroup::showFailure(QLabel *label, const QString &key, bool allowed)
{
    const QMap<QString, QString> &failures = m_shell->boards().failures();
    const bool shown = allowed && failures.contains(key);
    const QString text = shown ? failures.value(key) : QString();
    if (label->text() != text)
        label->setText(text);
    if (label->isHidden() == shown)
        label->setVisible(shown);
}

// ---- Reordering by drag -----------------------------------------------------------------

QMap<QString, QRectF> BoardsSidebarGroup::frames() const
{
    QMap<QString, QRectF> measured;
    // A block the layout never placed has no frames yet.
    if (!m_rows->testAttribute(Qt::WA_Resized))
        return measured;
    const int width = m_rows->width();
    // A list read for the made rows alone names the boards at each place: the places and
    // heights are those of the list read before, which it matched in count, rename and
    // failures.
    const QList<PlatformBoard> *unread = m_listUnread && m_shell ? &m_shell->boards().support().boards() : nullptr;
    if (unread && unread->size() != m_ordered.size())
        unread = nullptr;
    for (const Slot *slot : m_ordered) {
        if (!slot->renaming) {
            measured.insert(unread ? unread->at(slot->index).id : slot->listed.id,
                QRectF(QRect(0, slot->top, width, KitNavRow::rowHeight)));
        }
    }
    return measured;
}

QList<double> BoardsSidebarGroup::gaps(const QList<BoardsSidebar::Row> &rows, const QMap<QString, QRectF> &frames)
{
    QList<BoardsSidebar::Extent> spans;
    spans.reserve(rows.size());
    bool measured = true;
    for (const BoardsSidebar::Row &row : rows) {
        const auto found = frames.constFind(row.id);
        if (found == frames.constEnd()) {
            measured = false;
            break;
        }
        spans.append({ found->top(), found->bottom() });
    }
    if (!measured) {
        spans.clear();
        for (qsizetype index = 0; index < rows.size(); ++index)
            spans.append({ fixedPitch * double(index), fixedPitch * double(index) + fixedHeight });
    }
    return BoardsSidebar::gaps(spans);
}

QList<double> BoardsSidebarGroup::gaps() const
{
    // Every listed board has its place here, the one shown as the rename field too: the model
    // drops into the gaps of its whole list, so a board left out would move every gap below it
    // one place and land the dragged board one place off from its line. The field's own place
    // is known, so it stands where it is drawn rather than at a pitch no row here keeps.
    const bool placed = m_rows->testAttribute(Qt::WA_Resized);
    QList<BoardsSidebar::Extent> spans;
    spans.reserve(m_ordered.size());
    for (const Slot *slot : m_ordered) {
        const double index = double(spans.size());
        spans.append(placed ? BoardsSidebar::Extent { double(slot->top), double(slot->top + slot->mainHeight()) }
                            : BoardsSidebar::Extent { fixedPitch * index, fixedPitch * index + fixedHeight });
    }
    return BoardsSidebar::gaps(spans);
}

bool BoardsSidebarGroup::drawsLine(const QList<BoardsSidebar::Row> &rows, const std::optional<QString> &dragging,
    const std::optional<int> &line, qsizetype gapCount)
{
    if (!dragging || !line || *line < 0 || *line >= gapCount)
        return false;
    QStringList ids;
    for (const BoardsSidebar::Row &row : rows)
        ids.append(row.id);
    return BoardOrder::dropped(ids, *dragging, *line).has_value();
}

void BoardsSidebarGroup::placeDropLine()
{
    // Cheap while nothing is dragged: every row's move during a layout lands here.
    if (!m_dragging || !m_line) {
        if (!m_dropLine->isHidden())
            m_dropLine->hide();
        return;
    }
    QList<BoardsSidebar::Row> listed;
    listed.reserve(m_ordered.size());
    for (const Slot *slot : std::as_const(m_ordered))
        listed.append(slot->listed);
    const QList<double> at = gaps();
    if (!drawsLine(listed, m_dragging, m_line, at.size())) {
        if (!m_dropLine->isHidden())
            m_dropLine->hide();
        return;
    }
    // Its middle on the gap.
    const QPoint origin = m_rows->geometry().topLeft();
    const QRect placed(origin.x(), origin.y() + int(std::lround(at[*m_line])) - KitDropLine::lineHeight / 2,
        m_rows->width(), KitDropLine::lineHeight);
    if (m_dropLine->geometry() != placed)
        m_dropLine->setGeometry(placed);
    m_dropLine->raise();
    if (m_dropLine->isHidden())
        m_dropLine->show();
}

void BoardsSidebarGroup::press(const QString &board, QPoint at)
{
    m_pressed = board;
    m_pressAt = at;
}

bool BoardsSidebarGroup::moveTo(QPoint at)
{
    if (!m_pressed)
        return false;
    if (m_dragging != m_pressed) {
        const QPoint moved = at - m_pressAt;
        if (std::hypot(double(moved.x()), double(moved.y())) < dragDistance)
            return false;
        // From here the press is a drag, never a click.
        if (KitNavRow *pressed = row(*m_pressed))
            pressed->setDown(false);
    }
    setDrag(m_pressed, BoardsSidebar::dropLine(double(at.y()), gaps()));
    return true;
}

bool BoardsSidebarGroup::release()
{
    const std::optional<QString> pressed = std::exchange(m_pressed, std::nullopt);
    if (!pressed || m_dragging != pressed)
        return false;
    const std::optional<int> line = m_line;
    setDrag(std::nullopt, std::nullopt);
    if (line && m_shell) {
        // Not awaited: the list takes its new order when the model publishes it.
        QCoro::Task<void> dropping = m_shell->boards().drop(*pressed, *line);
        Q_UNUSED(dropping);
    }
    return true;
}

void BoardsSidebarGroup::setDrag(std::optional<QString> dragging, std::optional<int> line)
{
    const bool rowChanged = dragging != m_dragging;
    if (!rowChanged && line == m_line)
        return;
    m_dragging = std::move(dragging);
    m_line = line;
    if (rowChanged)
        refresh();
    else
        placeDropLine();
}

bool BoardsSidebarGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rows) {
        switch (event->type()) {
        case QEvent::Resize:
            // A new width wraps the failure lines anew.
            placeSlots();
            follow();
            placeDropLine();
            break;
        case QEvent::Show:
            KitInView::watchAncestors(*m_rows, *this);
            follow();
            break;
        case QEvent::Move:
            follow();
            placeDropLine();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (KitInView::movesBand(watched, event, *this)) {
        // The sidebar scrolled, or the window grew: other boards come into view.
        follow();
        return QWidget::eventFilter(watched, event);
    }
    auto *pressedRow = qobject_cast<KitNavRow *>(watched);
    if (!pressedRow || pressedRow->parentWidget() != m_rows)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        placeDropLine();
        break;
    case QEvent::Hide:
        // A row that leaves the screen mid-press gets no release: its drag ends here, unsent.
        if (m_pressed == pressedRow->property("board").toString()) {
            m_pressed.reset();
            // Hidden by a refresh under way, which then draws the rows without the drag.
            if (m_refreshing) {
                m_dragging.reset();
                m_line.reset();
            } else {
                setDrag(std::nullopt, std::nullopt);
            }
        }
        break;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            press(pressedRow->property("board").toString(), pressedRow->mapTo(m_rows, mouse->position().toPoint()));
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // While it drags, the row never sees the move, so it cannot take itself for pressed
        // again and click on release.
        if (mouse->buttons() & Qt::LeftButton)
            return moveTo(pressedRow->mapTo(m_rows, mouse->position().toPoint()));
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            release();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The row menu and its dialogs -------------------------------------------------------

QList<RowAction> BoardsSidebarGroup::actions(const BoardsSidebar::Row &row)
{
    QList<RowAction> made { RowAction::open, RowAction::rename };
    if (row.canMoveUp)
        made.append(RowAction::customTitled(BoardsSidebar::moveUp.toString()));
    if (row.canMoveDown)
        made.append(RowAction::customTitled(BoardsSidebar::moveDown.toString()));
    made.append(RowAction::delete_);
    return made;
}

void BoardsSidebarGroup::run(const QString &board, const RowAction &action)
{
    if (!m_shell)
        return;
    BoardsModel &boards = m_shell->boards();
    switch (action.value()) {
    case RowAction::open:
        m_shell->openBoard(board, std::nullopt, false);
        return;
    case RowAction::rename:
        // A board no longer listed opens nothing.
        if (std::optional<PlatformBoard> listed = boards.board(board))
            setRenamingBoard(std::move(listed));
        return;
    case RowAction::delete_:
        if (std::optional<PlatformBoard> listed = boards.board(board))
            setDeleting(std::move(listed));
        return;
    case RowAction::custom: {
        qint64 step = 0;
        if (action.title() == BoardsSidebar::moveUp)
            step = -1;
        else if (action.title() == BoardsSidebar::moveDown)
            step = 1;
        if (step == 0)
            return;
        QCoro::Task<void> moving = boards.move(board, step);
        Q_UNUSED(moving);
        return;
    }
    default:
        return;
    }
}

QWidget *BoardsSidebarGroup::deleteDialog() const
{
    return m_deleteHost ? m_deleteHost->sheet() : nullptr;
}

KitRenameDialog *BoardsSidebarGroup::renameDialog() const
{
    return m_renameHost ? qobject_cast<KitRenameDialog *>(m_renameHost->sheet()) : nullptr;
}

AgentsSheetHost *BoardsSidebarGroup::sheetOver(QPointer<AgentsSheetHost> &host)
{
    if (!host)
        host = new AgentsSheetHost(*window(), {});
    return host;
}

void BoardsSidebarGroup::parkFocus(QWidget &field) const
{
    // A focused field turned off or taken away passes the focus along the tab chain, to the
    // title bar's first button (the board made under its name, the field gone): the window
    // holds it instead, and a field that comes on again takes it back.
    const QWidget *focused = QApplication::focusWidget();
    if (focused && (focused == &field || field.isAncestorOf(focused)))
        window()->setFocus(Qt::OtherFocusReason);
}

void BoardsSidebarGroup::closeSheet(AgentsSheetHost &host)
{
    // Handed back before the dialog goes: a focused widget that disappears passes the focus
    // along the tab chain, which would ring some control of the title bar.
    const QWidget *focused = QApplication::focusWidget();
    if (host.sheet() && focused && host.sheet()->isAncestorOf(focused)) {
        if (m_focusBefore && m_focusBefore->isVisible() && !host.isAncestorOf(m_focusBefore))
            m_focusBefore->setFocus(Qt::OtherFocusReason);
        else
            window()->setFocus(Qt::OtherFocusReason);
    }
    host.setShown(false);
}

void BoardsSidebarGroup::setDeleting(std::optional<PlatformBoard> board)
{
    m_deleting = std::move(board);
    AgentsSheetHost *host = sheetOver(m_deleteHost);
    // Keyed by the board: another board's question replaces the one shown.
    closeSheet(*host);
    if (!m_deleting)
        return;
    m_focusBefore = QApplication::focusWidget();
    readWholeList();
    int agents = 0;
    if (const std::shared_ptr<Slot> slot = m_slots.value(m_deleting->id))
        agents = slot->listed.agents;
    host->setProps({ .shown = true,
        .top = 30,
        .centred = true,
        .sheet = [self = QPointer(this), shell = m_shell, board = *m_deleting, agents]() -> QWidget * {
            return new BoardDeleteDialog({ .shell = shell, .board = board, .agents = agents, .close = [self] {
                                              if (self)
                                                  self->setDeleting(std::nullopt);
                                          } });
        } });
}

void BoardsSidebarGroup::setRenamingBoard(std::optional<PlatformBoard> board)
{
    m_renamingBoard = std::move(board);
    AgentsSheetHost *host = sheetOver(m_renameHost);
    closeSheet(*host);
    if (!m_renamingBoard)
        return;
    m_focusBefore = QApplication::focusWidget();
    host->setProps({ .shown = true,
        .top = 30,
        .centred = true,
        .sheet = [self = QPointer(this), shell = m_shell, board = *m_renamingBoard]() -> QWidget * {
            auto *dialog = new KitRenameDialog({ .title = BoardWords::renameTitle.toString(),
                .label = BoardWords::renameLabel.toString(),
                .initial = board.name,
                .placeholder = QString(),
                .primary = BoardWords::renameSave.toString(),
                .scrim = false,
                .cancel =
                    [self] {
                        if (self)
                            self->setRenamingBoard(std::nullopt);
                    },
                .save =
                    [self, shell, id = board.id](const QString &name) {
                        if (self)
                            self->setRenamingBoard(std::nullopt);
                        if (!shell)
                            return;
                        // The same road as the row's own field: while the save runs the row
                        // shows the field with the new name, off; a refusal leaves it open.
                        BoardsModel &boards = shell->boards();
                        boards.startRenaming(id);
                        boards.setRenameText(name);
                        QCoro::Task<void> renaming = boards.rename();
                        Q_UNUSED(renaming);
                    } });
            return dialog;
        } });
}

} // namespace quenby
