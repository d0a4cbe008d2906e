#pragma once

#include "Shell/Kit/KitColumnsLayout.h"

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace quenby {

class KitNarrowScroll;
class KitTableRow;

// A bordered table of records: a header of column labels, then one row per record, in
// columns laid out by KitColumnsLayout. The page supplies the records (by identity, in
// order) and builds every cell; the table hands every action back with the record's
// position in `rows`: a click selects, a double click opens, a secondary click shows the
// row's menu, and an optional view lies over each row's trailing end (a ••• button, as a
// rule), whose clicks reach it alone. Every row is built, visible or not; the page scrolls
// the table. Offered less than its minimum width, the table keeps that width and scrolls
// sideways.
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
    };

    static constexpr int radius = 16;
    static constexpr int headerHeight = 32;

    explicit KitTable(Props props, QWidget *parent = nullptr);
    ~KitTable() override;

    // Rebuilds every row from `props`.
    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    // Moves the selection without building the rows again.
    void setSelected(std::optional<QString> selected);

    [[nodiscard]] KitColumnsLayout::Widths widths() const;
    [[nodiscard]] int minimumTableWidth() const;

    [[nodiscard]] int rowCount() const;
    [[nodiscard]] KitTableRow *row(int index) const;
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

private:
    class Body;

    void build();
    void showMenu(int row, const QPoint &globalPosition);
    [[nodiscard]] int bodyHeight(int width) const;

    Props m_props;
    KitNarrowScroll *m_narrow = nullptr;
    Body *m_body = nullptr;
    QPointer<QMenu> m_openMenu;
};

} // namespace quenby
