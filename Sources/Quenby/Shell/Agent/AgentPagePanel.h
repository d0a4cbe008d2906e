#pragma once

#include "Platform/AgentPageTab.h"

#include <QWidget>

#include <memory>

namespace quenby {

class BlurredShadow;
class KitEdgeOverlay;

// The side panel of one agent's page: a card inset 12 points on the left, right and bottom of
// the panel's frame and the header's height at the top, radius 18, on the card shadow, with a
// line border inside its edge. The card is filled with the window's background while the
// Terminal tab is current and with the surface colour otherwise; a panel over the whole page
// fills the page behind the card with the background. The page gives the frame its width (it
// animates) and the card its own width, so the card slides in from the page's right edge.
//
// The tab layers live in `content()`, each made to fill it; the content is clipped to the
// card's rounded shape. The whole frame takes the clicks, so none reach the column behind.
class AgentPagePanel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        AgentPageTab tab = AgentPageTab::chat;
        bool full = false;
        double headerHeight = 60;
        // The card's width, kept while the frame animates.
        int cardWidth = 0;

        friend bool operator==(const Props &, const Props &) = default;
    };

    static constexpr qreal shadowRadius = 14;
    static constexpr qreal shadowDrop = 4;

    explicit AgentPagePanel(QWidget *parent = nullptr);
    ~AgentPagePanel() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Where the tab layers go.
    [[nodiscard]] QWidget *content() const { return m_content; }
    // The card's frame in the panel's coordinates.
    [[nodiscard]] QRect cardFrame() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    [[nodiscard]] QColor fill() const;

    Props m_props;
    QWidget *m_content = nullptr;
    KitEdgeOverlay *m_edge = nullptr;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
