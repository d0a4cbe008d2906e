#pragma once

#include <QWidget>

namespace quenby {

class AppShell;
class KitIconButton;
class SidebarPeek;
class SidebarToggle;

// The window chrome's two icon buttons, 2 points apart: the sidebar toggle and the search
// button (the search glyph at 16 in a 30-point icon button, in the secondary colour, which
// opens the search palette). In the title bar, where they sit while the sidebar is collapsed,
// the toggle comes first; at the top of the docked sidebar the search button does.
class ShellChromeIcons final : public QWidget
{
    Q_OBJECT

public:
    enum class Place { titleBar, sidebar };

    static constexpr int spacing = 2;
    static constexpr qreal side = 30;
    static constexpr qreal glyphSize = 16;

    // `peek` may be null (the toggle then only toggles).
    ShellChromeIcons(AppShell &shell, SidebarPeek *peek, Place place, QWidget *parent = nullptr);

    [[nodiscard]] Place place() const { return m_place; }
    [[nodiscard]] SidebarToggle *toggle() const { return m_toggle; }
    [[nodiscard]] KitIconButton *search() const { return m_search; }

private:
    Place m_place;
    SidebarToggle *m_toggle = nullptr;
    KitIconButton *m_search = nullptr;
};

} // namespace quenby
