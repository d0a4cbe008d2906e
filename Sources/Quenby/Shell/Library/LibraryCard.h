#pragma once

#include "Shell/Library/LibraryItem.h"

#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace quenby {

class BlurredShadow;
class LibraryChips;
class LibraryLine;
class RowMenuButton;

// One library item as a rounded card of the cards view: the head (tile, title with its tag,
// meta) with the ••• button over its trailing corner, up to two lines of description, the
// chips, and the foot with the state and the action. Lit (stronger border and a soft shadow)
// while hovered or selected; the attention bar runs down its leading edge. Its shadow lies
// in a band around its frame (KitOutsetItem), so layouts space the card alone.
class LibraryCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int band = 12;
    static constexpr qreal radius = 16;
    static constexpr int padding = 16;
    // The least height of a card that has a description.
    static constexpr int describedHeight = 172;

    struct Props
    {
        LibraryItem item;
        // Runs on a double click, beside the click's `open`.
        std::function<void()> onOpen;
    };

    LibraryCard(Props props, LibraryItemViews views, QWidget *parent = nullptr);
    ~LibraryCard() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    // Takes the item's new selection, attention, title, menu and actions; the shape of the
    // card (its description, chips and tag lines) stays as it was built.
    void setProps(Props props);
    // Whether the card can show `item` in place of its own: a card of the same shape (a
    // description, chips and a ••• button, or none of each).
    [[nodiscard]] bool takes(const LibraryItem &item) const;
    // Shows another item's words in the card's own shape (see `takes`), so a card let go by a
    // search or a scroll is shown again for an item coming into view instead of a new one.
    void setItem(LibraryItem item);
    [[nodiscard]] const LibraryItemViews &views() const { return m_views; }

    [[nodiscard]] bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);
    [[nodiscard]] bool lit() const { return m_hovering || m_props.item.selected; }

    [[nodiscard]] LibraryLine *titleView() const { return m_title; }
    [[nodiscard]] LibraryChips *chipsView() const { return m_chips; }
    [[nodiscard]] QWidget *descriptionView() const { return m_description; }
    [[nodiscard]] RowMenuButton *menuButton() const { return m_menu; }

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] bool onBody(const QPoint &position) const;
    void placeMenu();
    [[nodiscard]] QWidget *makeTitleLine();

    Props m_props;
    LibraryItemViews m_views;
    LibraryLine *m_title = nullptr;
    QWidget *m_titleLine = nullptr;
    QVBoxLayout *m_titleBlock = nullptr;
    QWidget *m_description = nullptr;
    LibraryChips *m_chips = nullptr;
    RowMenuButton *m_menu = nullptr;
    std::unique_ptr<BlurredShadow> m_shadow;
    bool m_hovering = false;
    bool m_pressed = false;
};

} // namespace quenby
