#pragma once

#include <QHash>
#include <QList>
#include <QRect>
#include <QWidget>

namespace quenby {

// The asks of the Needs-you page in as many columns as fit: each column 380 to 560 points
// wide, 18 apart across and down, cards aligned to the top of their row, the grid aligned to
// the leading side. Each card carries a band for its shadow around its frame, and the grid
// one band around all of them, so cards at the edges keep their shadows. When the order of
// the cards changes, the cards already there move to their new places on a spring (none while
// motion is reduced); the page owns the cards and hands them in order.
class NeedsYouGrid final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int narrowest = 380;
    static constexpr int widest = 560;
    static constexpr int spacing = 18;

    // `band` is the room each card keeps around its frame for its shadow.
    explicit NeedsYouGrid(int band, QWidget *parent = nullptr);
    ~NeedsYouGrid() override;

    // The cards in order; the grid becomes their parent. Cards no longer listed are left to
    // their owner.
    void setCards(const QList<QWidget *> &cards);
    [[nodiscard]] const QList<QWidget *> &cards() const { return m_cards; }

    // How many columns fit across `width`, and how wide each is.
    [[nodiscard]] static int columnsFor(int width);
    [[nodiscard]] static int columnWidth(int width, int columns);
    // The cards' frames (without their bands) across a grid body of `width`.
    [[nodiscard]] QList<QRect> frames(int width, int *height = nullptr) const;

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(bool moving);
    // A card's outer height at a column width, measured once until its layout changes: a
    // change of one ask measures none of the other cards' texts again.
    [[nodiscard]] int heightOf(QWidget &card, int width) const;

    int m_band;
    QList<QWidget *> m_cards;
    mutable QHash<const QWidget *, QHash<int, int>> m_heights;
};

} // namespace quenby
