#pragma once

#include "Shell/Kit/KitColumnsLayout.h"

#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QAbstractScrollArea;
class QScrollArea;
class QTimer;

namespace quenby {

class KitNarrowScroll;
class KitTableRow;

// A bordered table of records: a header of column labels, then one row per record, in
// columns laid out by KitColumnsLayout. The page supplies the records (by identity, in
// order) and builds every cell; the table hands every action back with the record's
// position in `rows`: a click selects, a double click opens, a secondary click shows the
// row's menu, and an optional view lies over each row's trailing end (a ••• button, as a
// rule), whose clicks reach it alone.
//
// Rows are kept by identity. Inside a scroll area (the page's), only the rows in or near its
// viewport have widgets; the others are places of a known height, built as they come near
// and dropped as they go far. Standing alone, every row is built. `update` keeps the rows
// whose records did not change, so a list of thousands costs what changed and what shows.
//
// Every column always shows. Offered less than KitColumnsLayout's minimum, the table keeps
// that width and scrolls sideways.
class KitTable final : public QWidget
{
    Q_OBJECT

public:
    struct Column
    {
        QString title;
        // The nominal width of a fixed column; none for a flexible one.
        std::optional<qreal> width;
        // Where the label and every cell sit in the column's slot.
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    struct Props
    {
        QList<Column> columns;
        // The records' identities, in the order drawn.
        QStringList rows;
        // The identity of the row drawn selected; none, or one matching no row: none is.
        std::optional<QString> selected;
        // Rows whose text is drawn in the tertiary colour.
        std::function<bool(int row)> dim;
        std::function<void(int row)> onSelect;
        // Builds the row's context menu (owned by `parent`); without it, or when it gives
        // none, the row has no context menu.
        std::function<QMenu *(int row, QWidget *parent)> menu;
        // A view laid over the row's trailing end, 6 points in.
        std::function<QWidget *(int row)> trailing;
        std::function<void(int row)> onOpen;
        // Rows that need the person carry the attention bar.
        std::function<bool(int row)> attention;
        // The content of one cell, column counted from 0.
        std::function<QWidget *(int row, int column)> cell;
        // Rows of one shape are of one height, so a row that has no widgets yet is placed by
        // one that has (or by a row built once to measure it). Without it every row is of one
        // shape.
        std::function<int(int row)> shape;
    };

    static constexpr int radius = 16;
    static constexpr int headerHeight = 32;
    // The space kept around every cell, and so around every label, inside its slot.
    static constexpr int cellPadding = 12;

    explicit KitTable(Props props, QWidget *parent = nullptr);
    ~KitTable() override;

    // Rebuilds every row from `props`.
    void setProps(Props props);
    // Takes `props` and keeps the built rows whose identity is still listed, is not in
    // `changed` and whose dim and attention did not change; the rest are built again as they
    // show. The rows of records no longer listed, like rows dropped far from the viewport,
    // are kept aside a while, hidden: a record that is listed again and not in `changed`
    // shows that row again when it comes near. So `changed` names every
    // listed record whose row reads otherwise than when the table last showed it. Other
    // columns rebuild every row.
    void update(Props props, const QSet<QString> &changed);
    [[nodiscard]] const Props &props() const { return m_props; }
    // Moves the selection without building the rows again.
    void setSelected(std::optional<QString> selected);

    [[nodiscard]] KitColumnsLayout::Widths widths() const;
    // The narrowest width the columns are laid out at; below it the table scrolls sideways.
    [[nodiscard]] int minimumTableWidth() const;
    // The columns' fit at `width`: every column shown, on the plain width rule.
    [[nodiscard]] KitColumnsLayout::Fit fitAt(int width) const;
    // Which columns show at the table's present width.
    [[nodiscard]] QList<bool> shownColumns() const { return m_fit.shown; }

    // The number of records.
    [[nodiscard]] int rowCount() const;
    // The row of the record at `index` while it has widgets; null while it is out of reach.
    [[nodiscard]] KitTableRow *row(int index) const;
    // How many rows have widgets now.
    [[nodiscard]] int builtRowCount() const;
    // Where the record at `index` lies in the table, built or not.
    [[nodiscard]] QRect rowRect(int index) const;
    [[nodiscard]] QWidget *header() const;
    // Whether the table is narrower than its minimum and scrolls sideways.
    [[nodiscard]] bool scrolls() const;
    // The sideways scroller the table lies in.
    [[nodiscard]] QScrollArea *scrollArea() const;
    // The context menu a secondary click opened last, while it is open.
    [[nodiscard]] QMenu *openMenu() const { return m_openMenu; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Body;
    friend class Body;

    void build(bool keepHeader);
    void index();
    // A row to measure is made hidden, and goes at once.
    [[nodiscard]] KitTableRow *makeRow(int index, bool shown = true);
    void drop(KitTableRow *row);
    // Hides the row of `id` and keeps it aside, out of the table.
    void putAside(const QString &id, KitTableRow *row);
    // Drops the oldest rows aside past the number kept.
    void trimAside();
    // Drops the row kept aside for `id`, if any.
    void dropAside(const QString &id);
    // Hides a row and takes it out of the table, into the aside holder of its window where
    // there is one.
    void park(KitTableRow *row);
    // The hidden holder, in the table's window, of the rows this table keeps aside; null for
    // a table that is its own window.
    [[nodiscard]] QWidget *asideHolder();
    // The holder goes (its window with it): the rows in it go with it.
    void asideHolderGone(QWidget *holder);
    // The row kept aside for the record at `index`, shown in its place; null when there is
    // none or its looks changed.
    [[nodiscard]] KitTableRow *takeAside(int index);
    void showMenu(const QString &id, const QPoint &globalPosition);
    void run(const QString &id, std::function<void(int)> Props::*action);
    [[nodiscard]] int bodyHeight(int width) const;
    [[nodiscard]] int heightOf(int index, int width) const;
    [[nodiscard]] int shapeHeight(int shape, int width) const;
    // Builds the rows near the scroll area's viewport and drops the far ones. With `inView`,
    // when more than a few rows beyond the viewport would be built, only those in it are built
    // at once and the others once the loop is idle, after the frame: a change that brings a
    // whole screen of new rows costs its frame those it shows.
    void reach(bool inView = false);
    void watchScroller();
    void applyFit(int width);

    Props m_props;
    QHash<QString, int> m_index;
    QList<int> m_shapes;
    KitColumnsLayout::Fit m_fit;
    KitNarrowScroll *m_narrow = nullptr;
    Body *m_body = nullptr;
    QPointer<QMenu> m_openMenu;
    QPointer<QAbstractScrollArea> m_scroller;
    QPointer<QWidget> m_scrollerViewport;
    // Measured heights of the shapes at one width.
    mutable QHash<int, int> m_shapeHeights;
    mutable int m_shapeWidth = -1;
    // The body's height at one width, worked out once for the layouts that ask again, and at
    // the last few other widths asked: the layouts around a scroll area ask at its width with
    // and without its scroll bar, in turn.
    mutable int m_cachedWidth = -1;
    mutable int m_cachedHeight = 0;
    mutable std::array<std::pair<int, int>, 2> m_heightsAt { { { -1, 0 }, { -1, 0 } } };
    // Forgets every height worked out: the rows or their shapes changed.
    void forgetHeights() const;
    // Keeps `height` as the body's at `width`, the one it held before among the last few.
    void keepHeight(int width, int height) const;
    QMetaObject::Connection m_scrolling;
    bool m_reaching = false;
    // Reaches the rows near the viewport once the loop is idle: a timer, since a posted call
    // would go before the repaint.
    QTimer *m_reachLater = nullptr;
    QPointer<QWidget> m_asideHolder;
};

} // namespace quenby
