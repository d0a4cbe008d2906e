#pragma once

#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitPickItem.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

namespace quenby {

class KitIconButton;

// One tab of a pane's tab bar: an optional glyph, the title (shortened in the middle when the
// tab would pass 180 points) and a close button that shows while the tab is selected or under
// the pointer and keeps its place while it does not. A click selects; a click on the close
// button, shown or not, only closes. Dragging the tab further than the platform's drag
// distance hands it to `drag` instead. It reads as a button, selected while it is.
class KitPaneTab final : public KitPickItem
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        std::optional<KitGlyph> glyph;
        bool selected = false;
        // The tab's pane is the layout's focused one.
        bool focused = false;
        std::function<void()> select;
        std::function<void()> close;
        // Starts a drag of the tab; set by the panes.
        std::function<void()> drag;
    };

    static constexpr int tabHeight = 26;
    static constexpr int maxWidth = 180;

    explicit KitPaneTab(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    [[nodiscard]] bool hovering() const { return m_hovering; }
    // The pointer-over look, also for renders and tests.
    void setHovering(bool hovering);
    [[nodiscard]] KitIconButton *closeButton() const { return m_close; }
    // The close button's opacity: 1 while selected or hovered, else 0.
    [[nodiscard]] qreal closeOpacity() const;
    // The title as drawn in the width the tab has.
    [[nodiscard]] QString shownTitle() const;
    [[nodiscard]] QColor textColor() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;
    void onChanged() override;

private:
    // The tab's width for a title `title` points wide.
    [[nodiscard]] int widthFor(qreal title) const;
    void restyle();
    [[nodiscard]] QRectF titleBox() const;

    Props m_props;
    KitIconButton *m_close = nullptr;
    bool m_hovering = false;
    std::optional<QPoint> m_pressedAt;
};

} // namespace quenby
