#pragma once

#include "Board/BoardCounts.h"
#include "Board/BoardWords.h"
#include "Board/PlatformBoard.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace quenby {

namespace BoardsSidebar {
struct Row;
} // namespace BoardsSidebar

class AgentsSheetHost;
class AppShell;
class KitDropLine;
class KitNavCount;
class KitNavField;
class KitNavRow;
class KitRenameDialog;
class RowAction;

// The sidebar's "Boards" group, shown once the boards are known (even with none): a header
// with "+", one row per board with its live agents counted (in the accent colour while one
// of them asks for the person), the row of the open board selected, and while a new board is
// being named its field under the rows. A click opens a board; a row's context menu opens,
// renames (a dialog), moves up or down, or deletes it (a question with its agents counted);
// the board being renamed shows a field in place of its row. Rows are dragged into a new
// order, a coral line marking where the board would land when that changes the order. Each
// failure shows under its row, or under the new board's field. Both fields are off while
// the boards model works.
//
// Every change goes through the boards model or the shell; the group keeps only what is on
// screen (the drag, the open dialogs). An account can hold thousands of boards, so the group
// places them itself at a fixed pitch and makes a row only for the boards in or near the part
// of the sidebar in view (and for the row pressed, dragged, focused or renamed); a row is
// touched only when what it shows changed, and a change lays out no other row.
class BoardsSidebarGroup final : public QWidget
{
    Q_OBJECT

public:
    // A frozen state for renders: a dragged row, a drop line, a row whose menu is drawn open.
    struct Still
    {
        std::optional<QString> dragging;
        std::optional<int> line;
        std::optional<QString> menu;
    };

    static constexpr QStringView title = BoardWords::sidebarLabel;
    static constexpr QStringView addHelp = BoardWords::newBoard;
    static constexpr QStringView grip = BoardWords::grip;
    // A press must travel this far before it drags a row rather than clicks it.
    static constexpr int dragDistance = 6;
    // The rows' pitch and height before they are measured.
    static constexpr double fixedPitch = 34;
    static constexpr double fixedHeight = 32;

    explicit BoardsSidebarGroup(AppShell &shell, QWidget *parent = nullptr);
    BoardsSidebarGroup(AppShell &shell, std::optional<Still> still, QWidget *parent = nullptr);
    ~BoardsSidebarGroup() override;

    // The board rows made (those in or near the view), shown as rows (not as the rename
    // field), in the list's order.
    [[nodiscard]] QList<KitNavRow *> rows() const;
    [[nodiscard]] KitNavRow *row(const QString &board) const;
    // The new board's name field, while a board is being named.
    [[nodiscard]] KitNavField *namingField() const { return m_naming; }
    // The name field of the board being renamed in its row.
    [[nodiscard]] KitNavField *renamingField() const;
    // The failure line under a board's row ("new": under the new board's field), while shown.
    [[nodiscard]] QLabel *failureLine(const QString &key) const;
    [[nodiscard]] KitNavCount *count(const QString &board) const;
    [[nodiscard]] QLabel *gripOf(const QString &board) const;

    // ---- Reordering by drag --------------------------------------------------------------

    [[nodiscard]] const std::optional<QString> &dragging() const { return m_dragging; }
    [[nodiscard]] const std::optional<int> &line() const { return m_line; }
    // The drop line, shown only while landing at `line` changes the order.
    [[nodiscard]] KitDropLine *dropLine() const { return m_dropLine; }
    // The rows' frames in the rows block, by board id, made or not, once the block is placed.
    [[nodiscard]] QMap<QString, QRectF> frames() const;
    // The heights in the rows block a dragged row can land at.
    [[nodiscard]] QList<double> gaps() const;
    // The gaps of `rows` from their measured `frames`; while any row is unmeasured, from the
    // fixed pitch for every row.
    [[nodiscard]] static QList<double> gaps(const QList<BoardsSidebar::Row> &rows, const QMap<QString, QRectF> &frames);
    // Whether a line at `line` is drawn while `dragging` is dragged over `rows`.
    [[nodiscard]] static bool drawsLine(const QList<BoardsSidebar::Row> &rows, const std::optional<QString> &dragging,
        const std::optional<int> &line, qsizetype gapCount);

    // ---- The row menu and its dialogs ---------------------------------------------------

    // The row's menu, in order.
    [[nodiscard]] static QList<RowAction> actions(const BoardsSidebar::Row &row);
    // Runs one of a row's menu actions, as choosing it in the menu does.
    void run(const QString &board, const RowAction &action);
    [[nodiscard]] const std::optional<PlatformBoard> &deleting() const { return m_deleting; }
    [[nodiscard]] const std::optional<PlatformBoard> &renamingBoard() const { return m_renamingBoard; }
    // The dialogs while open.
    [[nodiscard]] QWidget *deleteDialog() const;
    [[nodiscard]] KitRenameDialog *renameDialog() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One board's place in the rows block: its row, or its rename field, and the failure line.
    struct Slot;

    void refresh();
    // `wholeList`: reads the boards list the whole way even where the made rows alone would do.
    void refreshFrom(bool wholeList);
    // Reads the whole of a list so far read for the made rows alone.
    void readWholeList();
    // Takes a list of as many boards into the made rows alone; false where it cannot.
    [[nodiscard]] bool takeInView(const QList<PlatformBoard> &boards, const BoardCounts::Changed &recounted);
    // Takes the boards listed now into the slots when they are the boards the slots hold, in
    // the same order and with the same one renamed; false to take the list the whole way.
    [[nodiscard]] bool takeInPlace(const QList<PlatformBoard> &boards, const BoardCounts::Changed &recounted);
    void takeWhole(const QList<BoardsSidebar::Row> &listed, bool &replace);
    // Makes, fills or hides the failure lines; true when one's height may have changed.
    [[nodiscard]] bool followFailures();
    // Gives each board its place in the rows block, and the block its height.
    void placeSlots();
    // Makes the rows in or near the view, lets go of those far from it, and places the made.
    void follow();
    // False, having changed nothing, where a row would be made from a list not read the whole way.
    [[nodiscard]] bool followBand();
    [[nodiscard]] bool kept(const Slot &slot) const;
    void retireWidgets(Slot &slot);
    void refreshSlot(Slot &slot);
    void placeSlot(Slot &slot) const;
    void makeRow(Slot &slot, const QString &board);
    void makeField(Slot &slot, const QString &board);
    void followNaming();
    void showFailure(QLabel *label, const QString &key, bool allowed);
    [[nodiscard]] QLabel *makeFailure(QWidget *parent) const;

    // The drag: a press on a row, its moves, its release.
    void press(const QString &board, QPoint at);
    bool moveTo(QPoint at);
    bool release();
    void setDrag(std::optional<QString> dragging, std::optional<int> line);
    void placeDropLine();

    void setDeleting(std::optional<PlatformBoard> board);
    void setRenamingBoard(std::optional<PlatformBoard> board);
    [[nodiscard]] AgentsSheetHost *sheetOver(QPointer<AgentsSheetHost> &host);
    // Gives the window the focus a field about to be turned off or taken away holds.
    void parkFocus(QWidget &field) const;
    void closeSheet(AgentsSheetHost &host);

    QPointer<AppShell> m_shell;
    QWidget *m_header = nullptr;
    QWidget *m_add = nullptr;
    QWidget *m_rows = nullptr;
    QWidget *m_namingSlot = nullptr;
    KitNavField *m_naming = nullptr;
    QLabel *m_namingFailure = nullptr;
    KitDropLine *m_dropLine = nullptr;
    QHash<QString, std::shared_ptr<Slot>> m_slots;
    QList<QString> m_order;
    // The agents counted per board, followed from one agent list to the next.
    BoardCounts m_counts;
    // The boards list the slots took last, held shared.
    QList<PlatformBoard> m_boardsTaken;
    // The boards list now listed was read for the made rows alone: the other slots hold the
    // one read before (`m_boardsTaken`).
    bool m_listUnread = false;
    // The board shown as the rename field when the slots last took the whole list.
    std::optional<QString> m_renamingTaken;
    // The slots that have a failure line (shown or not).
    QSet<Slot *> m_failing;
    // The boards' places in the list's order, and where each one's frame starts in the block.
    QList<Slot *> m_ordered;
    QList<int> m_tops;
    // The slots whose row or field is made, in the list's order.
    QList<Slot *> m_made;
    quint64 m_generation = 0;
    bool m_following = false;

    std::optional<QString> m_dragging;
    std::optional<int> m_line;
    std::optional<QString> m_menuRow;
    std::optional<QString> m_pressed;
    QPoint m_pressAt;
    bool m_refreshing = false;

    std::optional<PlatformBoard> m_deleting;
    std::optional<PlatformBoard> m_renamingBoard;
    QPointer<AgentsSheetHost> m_deleteHost;
    QPointer<AgentsSheetHost> m_renameHost;
    // Where the keyboard was when a dialog opened, to go back there when it closes.
    QPointer<QWidget> m_focusBefore;
};

} // namespace quenby
