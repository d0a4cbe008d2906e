#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace quenby {

// The cards of a library page in rows of equal columns: four from 1040 points, three from
// 1000, two below (a row of cards offered no width counts as 1000 points wide, so three
// columns never show below 1000 however their own minimum reads). Cards are 16 points apart
// across and down, each row as tall as its tallest card, a short last row starting at the
// leading side. Cards are kept by their item's identity, so one keeps its hover while the
// items around it come and go.
class LibraryGrid final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 16;
    // The width a row of cards counts when none is offered.
    static constexpr int unofferedWidth = 1000;

    // Builds the card of one item, by the item's identity.
    using Card = std::function<QWidget *(const QString &id)>;

    explicit LibraryGrid(Card card, QWidget *parent = nullptr);

    // The items in order, by identity: cards of items still present stay, new ones are built
    // and the others removed.
    void setItems(const QStringList &ids);
    [[nodiscard]] const QStringList &items() const { return m_ids; }
    // Takes the item's card out of the grid without deleting it, for a page that keeps the
    // cards of items a filter hides; the caller owns it from then on. The others keep their
    // places until the next `setItems` (or resize) lays them out.
    [[nodiscard]] QWidget *take(const QString &id);
    [[nodiscard]] QWidget *card(const QString &id) const { return m_cards.value(id); }

    // The arrangement shown at `width`.
    [[nodiscard]] static int columnsFor(int width);
    // A card's width in `columns` across `width`.
    [[nodiscard]] static qreal cardWidth(int width, int columns);
    [[nodiscard]] int columns() const { return columnsFor(width()); }

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The frames of the cards at `width` (in item order), and the height they take.
    [[nodiscard]] QList<QRect> frames(int width, int *height = nullptr) const;
    // A card's height at `width`, measured once until the card's layout changes: a search
    // that moves hundreds of cards around measures none of their texts again.
    [[nodiscard]] int heightOf(QWidget &card, int width) const;
    void forget(QWidget *card);
    void place();

    Card m_build;
    QStringList m_ids;
    QHash<QString, QWidget *> m_cards;
    // A card's heights by width, measured while its own size limits were these.
    struct Heights
    {
        QSize minimum;
        QSize maximum;
        QHash<int, int> byWidth;
    };
    mutable QHash<const QWidget *, Heights> m_heights;
};

} // namespace quenby
