#pragma once

#include "Shell/Library/EqualColumns.h"

#include <QHash>
#include <QLayoutItem>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quenby {

// Cards in rows of `columns` equal columns, 16 points apart across and down: rows start at
// items 0, columns, 2 × columns..., each an EqualColumns as tall as its tallest card, and a
// short last row keeps the column width, its cards at the leading side. Cards are kept by
// their item's identity, so one keeps its hover while the items around it come and go, and
// each card's height at a width is measured once until its content changes: a search that
// moves hundreds of cards measures none of them again. Items kept at the head of the list
// keep their rows untouched, so a page appended below forms only the rows from the last one
// on, and a card that changes touches only its own row. The rows' remembered heights live as
// long as the card row, by each row's first index, and stay when the columns change.
class CardRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 16;

    // Builds the card of one item, by the item's identity.
    using Card = std::function<QWidget *(const QString &id)>;
    // What a card of the item shows, as far as its size goes (its words, its tag, its parts):
    // two cards showing the same measure alike. A card shown for another item takes the
    // heights kept for that one, and a card asking for a new layout while it shows what it was
    // measured with keeps its heights; without one, a card is measured again on every change.
    using Measure = std::function<QString(const QString &id)>;
    // How many items' heights are kept past their cards (a few screens of cards).
    static constexpr qsizetype measuresKept = 256;

    explicit CardRow(Card card, int columns = 1, QWidget *parent = nullptr, Measure measure = {});
    ~CardRow() override;

    // The items in order, by identity: cards of items still present stay, new ones are built
    // and the others removed. A repeated identity is shown once.
    void setItems(const QStringList &ids);
    [[nodiscard]] const QStringList &items() const { return m_ids; }
    // Takes the item's card out without deleting it, for a page that keeps the cards of items
    // a filter hides; the caller owns it from then on. The others keep their places until the
    // next `setItems` (or resize) lays them out.
    [[nodiscard]] QWidget *take(const QString &id);
    [[nodiscard]] QWidget *card(const QString &id) const { return m_cards.value(id); }
    // The card of `from` stands for `to` from now on, where it is (its owner shows `to` in it):
    // nothing is moved, hidden or shown, and it is measured again. False when `from` has no
    // card here or `to` has one already.
    bool rename(const QString &from, const QString &to);

    [[nodiscard]] int columns() const { return m_columns; }
    void setColumns(int columns);

    [[nodiscard]] EqualColumns::Memories &memories() { return m_memories; }
    [[nodiscard]] const EqualColumns::Memories &memories() const { return m_memories; }
    // The rows as they are laid out, in order.
    [[nodiscard]] QList<const EqualColumns *> rows() const;

    // The height of the cards at `width` in rows of `columns` (the rows' own when those are
    // the columns shown, and written to their memories).
    [[nodiscard]] int heightFor(int width, int columns) const;

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    // The columns shown at `width`: the row's own count unless a kind of row chooses by width.
    [[nodiscard]] virtual int columnsAt(int width) const;

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Item;
    friend class Item;

    // A card's measured heights, kept while its own size limits were these.
    struct Heights
    {
        QSize minimumLimit;
        QSize maximumLimit;
        std::optional<QSize> minimum;
        // The card's own hint when it was measured: a card without a layout of its own tells
        // of a change only by asking its row for a new layout, and its hint gives it away.
        std::optional<QSize> hint;
        QHash<int, int> byWidth;
        // What the card showed when measured, by the page's measure.
        QString measure;
    };

    // Forms the rows again from the first stale one on, when there is one.
    void ensureRows() const;
    void formRows() const;
    [[nodiscard]] bool rowsStale() const;
    // The rows from `fromRow` on are formed again before they are next used.
    void markStale(qsizetype fromRow) const;
    // The row holding `card`, or past the end for none.
    [[nodiscard]] qsizetype rowOf(const QWidget &card) const;
    // The row measures its cards again and is placed again.
    void touchRow(qsizetype row) const;
    // The cards in the rows.
    [[nodiscard]] qsizetype shownCount() const;
    // Drops the heights of other arrangements' rows from the one holding card `card` on.
    void forgetArrangedFrom(qsizetype card) const;
    // Lays the cards out at the present width.
    void place();
    // Drops what was measured of `card`; its row measures again.
    void remeasure(const QWidget &card) const;
    // The card's content may have changed: its heights stay while it shows what they were
    // measured with, else it is measured again.
    void recheck(const QWidget &card) const;
    // What `card` shows now, by the page's measure; empty without one.
    [[nodiscard]] QString measureOf(const QWidget &card) const;
    // Keeps what was measured of `card` for its measure, so another card showing the same
    // takes it.
    void keepHeights(const QWidget &card) const;
    // Drops the heights of cards whose size limits changed since they were measured.
    void checkLimits() const;
    // Drops the heights of cards whose hint changed since they were measured.
    void checkHints();
    void forget(QWidget *card);
    [[nodiscard]] Heights &heightsOf(const QWidget &card) const;
    // The height and minimum of a card laid out through `outset`, measured once.
    [[nodiscard]] int heightOf(const QLayoutItem &outset, int width) const;
    [[nodiscard]] QSize minimumOf(const QLayoutItem &outset) const;

    Card m_build;
    Measure m_measure;
    int m_columns;
    QStringList m_ids;
    QHash<QString, QWidget *> m_cards;
    QHash<const QObject *, QString> m_idsByCard;
    // Handed out to the rows as they are formed, which a size question may do.
    mutable EqualColumns::Memories m_memories;
    mutable std::vector<std::unique_ptr<EqualColumns>> m_rows;
    // Where each row was last placed; none until it is placed again.
    mutable std::vector<std::optional<QRect>> m_placed;
    mutable QHash<const QWidget *, qsizetype> m_rowOf;
    // The first row to form again; the largest value while none is.
    mutable qsizetype m_staleFrom = 0;
    // Rows' heights in arrangements asked about but not shown, by width and columns.
    static constexpr qsizetype arrangementsKept = 4;
    mutable QHash<quint64, QList<int>> m_arranged;
    mutable QHash<const QWidget *, Heights> m_heights;
    // Heights of cards let go or shown for other items, by what they showed; at most
    // `measuresKept`.
    mutable QHash<QString, Heights> m_kept;
};

} // namespace quenby
