#pragma once

#include "Shell/Kit/KitSetAside.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace quenby {

class LibraryTableHead;

// The rounded box of a library list: the column labels when there are any, then the rows
// and group heads the page gives, one under the other. The last row's bottom rule falls
// just outside the box, so the last row ends on the border instead of doubling it. Rows
// keep inside its rounded corners; it does not scroll.
//
// A list that can reach thousands gives its rows as keys with one maker (`setSlots`): a row
// is made only while it lies in view of the scroll areas and window around the table (and, a
// turn later, a view's height beyond, so a scroll or a Tab lands on rows already made), and
// let go once it is far from it; rows not made count the height the page gives for them. A row kept from
// before stays as it is.
class LibraryTable final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal radius = 18;

    // One place in the table: a piece the page made, or (without one) the row of `key`.
    struct Slot
    {
        QString key;
        QWidget *piece = nullptr;
    };
    using RowMaker = std::function<QWidget *(const QString &key)>;
    // Shows the row made for key `from` as the row of key `to` instead; false when it cannot,
    // and the row is let go.
    using RowReuse = std::function<bool(QWidget *row, const QString &from, const QString &to)>;

    LibraryTable(QStringList columns, const QList<QWidget *> &content, QWidget *parent = nullptr);
    ~LibraryTable() override;

    [[nodiscard]] LibraryTableHead *head() const { return m_head; }
    // The pieces and rows made now, in their order.
    [[nodiscard]] const QList<QWidget *> &content() const { return m_content; }
    // Takes `content` in place of the present pieces, in its order. Pieces kept from before
    // stay as they are; the table owns the new ones and deletes those no longer given.
    void setContent(const QList<QWidget *> &content);
    // Takes `places` in place of the present ones: pieces as `setContent` takes them, rows made
    // by `make` when they come into view, each counted `rowHeight` high until made (0: as
    // high as a row made already). With `reuse`, rows let go a turn ago (scrolled away, or no
    // longer given) are shown again as the rows of keys coming into view before any is made.
    void setSlots(const QList<Slot> &places, RowMaker make, int rowHeight, RowReuse reuse = {});
    // The row made for `key`; null while it is not made.
    [[nodiscard]] QWidget *made(const QString &key) const { return m_rows.value(key); }
    // Lets the made row of `key` go (its words changed): it is made again, while in view, by
    // the next `refill` or `setSlots`.
    void remake(const QString &key);
    // Makes the rows in view that are not made.
    void refill();
    // Rows made from keys since the table was made.
    [[nodiscard]] int rowsMade() const { return m_rowsMade; }
    // Rows shown again for other keys since the table was made.
    [[nodiscard]] int rowsReused() const { return m_spare.taken(); }

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Asks the layout again once the width differs from the one the size hint was made for.
    void followWidth();
    // A place as the table keeps it: the row made for a key stands beside it, so laying out
    // thousands of places looks nothing up.
    struct Place
    {
        QString key;
        QWidget *piece = nullptr;
        QWidget *row = nullptr;
    };

    [[nodiscard]] int contentHeight(QWidget &piece, int width) const;
    [[nodiscard]] int placeHeight(const Place &place, int width, int estimate) const;
    // What a row not made yet counts.
    [[nodiscard]] int estimate(int width) const;
    // Gives every row and the head state and action cells that fit the rows' words.
    void place();
    void letGo(QWidget *row);
    // Keeps a row no longer shown for reuse from the next turn on, or lets it go.
    void setAside(const QString &key, QWidget *row);
    // A row for `key`: one set aside shown again, else a new one; null when the page has none.
    [[nodiscard]] QWidget *rowFor(const QString &key);

    LibraryTableHead *m_head = nullptr;
    QList<Place> m_places;
    QList<QWidget *> m_content;
    RowMaker m_make;
    RowReuse m_reuse;
    KitSetAside m_spare;
    int m_rowHeight = 0;
    QHash<QString, QWidget *> m_rows;
    QList<QPointer<QWidget>> m_watched;
    QWidget *m_border = nullptr;
    mutable int m_hintWidth = -1;
    // The height at one width, as the last placing summed it: layouts ask for it many times
    // a turn, and a walk of thousands of places each time is what a keystroke would feel.
    mutable int m_heightWidth = -1;
    mutable int m_height = 0;
    int m_rowsMade = 0;
    bool m_placing = false;
    // The rows a view beyond the shown part wait for the next turn.
    bool m_aheadQueued = false;
    bool m_aheadNow = false;
};

} // namespace quenby
