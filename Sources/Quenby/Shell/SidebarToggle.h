#pragma once

#include <QPointer>
#include <QWidget>

namespace quenby {

class AppShell;
class KitIconButton;
class SidebarPeek;

// The small button that collapses and expands the window's sidebar: the sidebar glyph at 16
// in a 30-point icon button, in the secondary colour, named "Collapse sidebar" or "Expand
// sidebar" after the shell's state, with the key hint in its tooltip.
//
// While the sidebar is collapsed and a peek is given, pointing at it lets the sidebar slide
// out (it tells the peek whether the pointer is over it). A click toggles the sidebar and
// then tells the peek: a click that collapses the docked sidebar, or closes a pinned panel,
// starts the peek's quiet time so the panel does not open again at once under the pointer.
class SidebarToggle final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal side = 30;
    static constexpr qreal glyphSize = 16;
    // The self-checks' name of the button.
    static constexpr QStringView probeName = u"sidebar-toggle";

    // `peek` may be null: the toggle then only toggles.
    SidebarToggle(AppShell &shell, SidebarPeek *peek, QWidget *parent = nullptr);
    ~SidebarToggle() override;

    [[nodiscard]] KitIconButton *button() const { return m_button; }
    // Whether the pointer is over the button as far as the toggle knows.
    [[nodiscard]] bool pointerOver() const { return m_over; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyState();
    void click();
    void hovered(bool over);

    QPointer<AppShell> m_shell;
    QPointer<SidebarPeek> m_peek;
    KitIconButton *m_button = nullptr;
    bool m_over = false;
};

} // namespace quenby
