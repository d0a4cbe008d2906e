#pragma once

#include "Shell/Kit/KitSetAside.h"
#include "Shell/Library/CardRow.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

namespace quenby {

// The cards of a library page that can reach thousands, laid out as a library grid lays them
// (four columns from 1040 points, three from 1000, two below; 16 points apart; each row as
// tall as its tallest card), with cards made only for the rows in view of the scroll areas
// and window around it and a view's height beyond (a turn later, so a keystroke waits for the
// cards it shows alone). Rows far from it are let go; rows not made count the height of a row
// made (or the page's guess until one is).
//
// Each row made is a card row of its own. A card whose item moves to another row made (a
// new sort) moves there with its widget, so only cards coming into view are built. After a
// keystroke in a search field, with a `reuse`, a row shows the items coming into it in the
// cards of those leaving it, where they stand; only the card the person is at moves.
// With a `reuse`, cards let go a turn ago (their row scrolled away, or their item no longer
// given) are shown again as the cards of items coming into view before any is built.
// Tab and Shift+Tab walk the cards in reading order, whichever row was made first: the cards'
// parts follow the widget before the window in the focus chain.
class LibraryCardWindow final : public QWidget
{
    Q_OBJECT

public:
    // Shows the card made for item `from` as the card of item `to` instead; false when it
    // cannot, and the card waits for another item.
    using CardReuse = std::function<bool(QWidget *card, const QString &from, const QString &to)>;

    // With a `measure`, the heights of a card stay with what it shows: a card shown for an item
    // measured before (in another card, a keystroke ago) is not measured again (CardRow).
    LibraryCardWindow(CardRow::Card card, int rowHeight, CardReuse reuse = {}, CardRow::Measure measure = {},
        QWidget *parent = nullptr);
    ~LibraryCardWindow() override;

    // What changed the items. A keystroke in a search field is no click on a card: a card
    // whose item leaves its row can show an item coming into that row at once, where it
    // stands, instead of going hidden to be shown again elsewhere or a turn later.
    enum class Change { any, search };
    // Whether the items given may repeat one; a page that gives each once spares the window
    // a set of thousands of identities a keystroke.
    enum class Repeats { possible, none };

    // The items in order, by identity; a repeated one shows once.
    void setItems(const QStringList &ids, Change change = Change::any, Repeats repeats = Repeats::possible);
    [[nodiscard]] const QStringList &items() const { return m_ids; }
    // The card of an item while it is made (in view, or near it); null otherwise.
    [[nodiscard]] QWidget *card(const QString &id) const;
    // Lets the made card of `id` go (its words changed): it is built again, while in view, by
    // the next `setItems`.
    void remake(const QString &id);
    // The columns shown at the present width.
    [[nodiscard]] int columns() const { return m_columns; }
    // The rows made now, top to bottom.
    [[nodiscard]] QList<const CardRow *> rowsMade() const;
    // Cards built since the window was made.
    [[nodiscard]] int cardsBuilt() const { return m_cardsBuilt; }
    // Cards shown again for other items since the window was made.
    [[nodiscard]] int cardsReused() const { return m_spare.taken() + m_reshown; }

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    [[nodiscard]] qsizetype rowCount() const;
    [[nodiscard]] QStringList slice(qsizetype row) const;
    // Gives the made rows their items at `columns`, moving cards between them; with
    // `inPlace`, a card leaving its row shows an item arriving in that row instead.
    void regroup(int columns, bool inPlace = false);
    // Shows in the card of `from` the first of `arriving` the page can show there, which
    // leaves the list; false when none.
    bool reshowInPlace(CardRow &row, const QString &from, QStringList &arriving);
    [[nodiscard]] QWidget *build(const QString &id);
    void makeRow(qsizetype row);
    void letGoRow(qsizetype row);
    void letGoLoose();
    // Keeps a card no longer shown for reuse from the next turn on, or lets it go.
    void setAside(const QString &id, QWidget *card);
    [[nodiscard]] int estimate(int width) const;
    [[nodiscard]] int rowHeight(qsizetype row, int width, int estimate) const;
    [[nodiscard]] int heightAt(int width) const;
    void place();
    // The focusable parts of the made cards, in reading order.
    [[nodiscard]] QList<QWidget *> focusOrder() const;
    // Puts the made cards' parts in reading order in the focus chain.
    void orderFocus();

    CardRow::Card m_build;
    CardReuse m_reuse;
    CardRow::Measure m_measure;
    KitSetAside m_spare;
    bool m_orderWanted = false;
    int m_rowHeight;
    QStringList m_ids;
    int m_columns;
    // One entry a row, null while it is not made; and the made ones alone, in order, so what
    // asks about the made rows walks a screen's worth, not thousands.
    std::vector<CardRow *> m_rows;
    std::map<qsizetype, CardRow *> m_made;
    // Cards taken out of their rows by a regroup, waiting for the row they move to.
    QHash<QString, QWidget *> m_loose;
    QList<QPointer<QWidget>> m_watched;
    int m_cardsBuilt = 0;
    int m_reshown = 0;
    bool m_dirty = false;
    bool m_placing = false;
    bool m_aheadQueued = false;
    bool m_aheadNow = false;
};

} // namespace quenby
