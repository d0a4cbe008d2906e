#pragma once

#include "Design/BlurredShadow.h"

#include <QPointer>
#include <QWidget>

#include <functional>

#include <QVariantAnimation>

namespace quenby {

class AppShell;

// The sidebar layer of the workspace window: 232 wide on the sidebar's fill, docked flush with
// the window's leading edge (a hairline along its trailing edge, the title bar's chrome icons
// in a 52-high top row) or, while the sidebar is collapsed, floating over the page 8 from the
// leading and bottom edges and 52 from the top, rounded, bordered and casting the floating
// shadow. The floating panel slides in and out as the shell's peek shows and hides it (a
// spring in, an ease-out out; at once under reduced motion); while hidden it is out of the
// window, takes no clicks and is hidden from assistive technology. The pointer entering and
// leaving the floating panel is reported to the peek.
//
// The parent places it with place() whenever its size changes.
class ShellSidebarLayer final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 232;
    static constexpr int topBand = 52;
    static constexpr int floatInset = 8;
    static constexpr int hiddenShift = 272;
    static constexpr qreal floatRadius = 16;
    static constexpr qreal shadowBlur = 24;
    static constexpr QPointF shadowOffset { 4, 8 };
    static constexpr int hideMs = 200;

    // Takes `sidebar` (may be null) and makes the chrome icons of the top row with
    // `makeChromeIcons` while docked (none when empty or it makes none).
    ShellSidebarLayer(AppShell &shell, std::function<QWidget *()> makeChromeIcons, QWidget *sidebar, QWidget *parent);
    ~ShellSidebarLayer() override;

    // Lays the layer out in a parent of `area`.
    void place(QSize area);
    // Where the docked panel's trailing edge stands: panelWidth at rest, less while the parent
    // slides it away or back in as the sidebar collapses or expands.
    void setDockedEdge(qreal edge);
    // While the sidebar collapses with motion, the panel keeps its docked look as it slides
    // away; at the end it becomes the hidden floating panel.
    void setUndocking(bool undocking);

    [[nodiscard]] bool collapsed() const;
    // Drawn and placed as the docked panel: not collapsed, or sliding away as it collapses.
    [[nodiscard]] bool docked() const { return !collapsed() || m_undocking; }
    // Docked, or floating and shown by the peek.
    [[nodiscard]] bool shown() const;
    // How far left of its place the floating panel stands now (0 in place, 272 hidden).
    [[nodiscard]] qreal shift() const { return m_shift; }
    [[nodiscard]] QWidget *shadowLayer() const { return m_shadow; }
    // The slide under way, while the panel moves; null at rest.
    [[nodiscard]] QVariantAnimation *slideAnimation() const { return m_slide; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void dockingChanged();
    void slide();
    void applyShift(qreal shift);
    [[nodiscard]] QRect restingFrame() const;
    void pointerOnPanel(bool inside);

    QPointer<AppShell> m_shell;
    QWidget *m_topRow = nullptr;
    std::function<QWidget *()> m_makeChromeIcons;
    QPointer<QWidget> m_chromeIcons;
    // A sibling, so the parent may delete it first.
    QPointer<QWidget> m_shadow;
    QSize m_area;
    qreal m_dockedEdge = panelWidth;
    bool m_undocking = false;
    qreal m_shift = 0;
    // Where the panel is headed: it is on show from the moment it starts sliding in.
    qreal m_target = 0;
    QPointer<QVariantAnimation> m_slide;
};

} // namespace quenby
