#pragma once

#include "Presentation/ShellCrumb.h"
#include "Shell/AppSection.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>

class QBoxLayout;
class QSpacerItem;
class QVariantAnimation;

namespace quenby {

class AppShell;
class AppState;
class GlowButton;
class MarketplaceCrumb;
class ShellChromeIcons;
class StatusLight;
class TitleCrumbLabel;
class TopBarAction;
class WindowTitleHandle;

// What the window's 52-point title band holds, leading to trailing: the chrome icons (sidebar
// toggle, then search) while the sidebar is collapsed, fading in and out with it; the crumb
// of the page shown; and the top bar: the five library buttons and a divider while the
// platform offers agents, the This Computer light while its status asks to be seen, the
// dictation light, and "New agent" (not on the agents page itself).
//
// The bar shows the library buttons' names when the whole of it fits, the crumb at full
// width; otherwise the buttons drop their names (their titles become tooltips) and the crumb
// is the one item that shortens, in its middle. The choice is made again on every resize and
// every change of what the bar holds. The root view gives the band its height, its drag
// handle and its ground; the window manager draws the window's own buttons, so the icons
// need no room kept for them.
class ShellTitleBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int height = 52;
    // Before the chrome icons: clear of the window's edge.
    static constexpr int leadingInset = 10;
    static constexpr int gapCollapsed = 12;
    static constexpr int gapDocked = 22;
    static constexpr int trailing = 14;
    static constexpr int wideSpacing = 10;
    static constexpr int compactSpacing = 6;
    static constexpr int wideLeast = 12;
    static constexpr int compactLeast = 6;
    static constexpr int librarySpacing = 2;
    static constexpr int dividerHeight = 18;
    static constexpr int dividerMargin = 4;
    static constexpr int beforeNewAgent = 4;
    static constexpr int iconsFadeMs = 200;

    // The library pages of the bar, in its order.
    static constexpr std::array<AppSection::Page, 5> libraryPages { AppSection::Page::profiles, AppSection::Page::teams,
        AppSection::Page::skills, AppSection::Page::connections, AppSection::Page::credentials };

    ShellTitleBar(AppShell &shell, AppState &dictation, MarketplaceCrumb &crumbs, QWidget *parent = nullptr);
    ~ShellTitleBar() override;

    // The crumb of the page shown.
    [[nodiscard]] ShellCrumb crumb() const;
    // The bar shows the buttons' names (it fits whole).
    [[nodiscard]] bool wide() const { return m_wide; }
    // The width the band needs to show the wide bar with the crumb whole.
    [[nodiscard]] int wideWidth() const;

    [[nodiscard]] TitleCrumbLabel *crumbLabel() const { return m_crumb; }
    // Behind the bar's controls, over all of it: what a press on an empty stretch reaches.
    [[nodiscard]] WindowTitleHandle *titleHandle() const { return m_titleHandle; }
    // Present while the sidebar is collapsed (and while they fade out after it docked).
    [[nodiscard]] ShellChromeIcons *chromeIcons() const { return m_icons; }
    [[nodiscard]] TopBarAction *action(AppSection::Page page) const;
    [[nodiscard]] StatusLight *thisMacLight() const { return m_thisMac; }
    [[nodiscard]] StatusLight *dictationLight() const { return m_dictation; }
    [[nodiscard]] GlowButton *newAgent() const { return m_newAgent; }
    // The running fade of the chrome icons, for tests that step time by hand; null at rest.
    [[nodiscard]] QVariantAnimation *iconsFade() const { return m_iconsFade; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void placeIcons();
    void fadeIcons(bool in);
    void choose();
    void setWide(bool wide);

    QPointer<AppShell> m_shell;
    QPointer<AppState> m_dictationState;
    QPointer<MarketplaceCrumb> m_crumbs;

    QBoxLayout *m_row = nullptr;
    QBoxLayout *m_bar = nullptr;
    QSpacerItem *m_gap = nullptr;
    QSpacerItem *m_least = nullptr;
    QSpacerItem *m_beforeNewAgent = nullptr;
    WindowTitleHandle *m_titleHandle = nullptr;
    QWidget *m_iconsSlot = nullptr;
    ShellChromeIcons *m_icons = nullptr;
    QVariantAnimation *m_iconsFade = nullptr;
    TitleCrumbLabel *m_crumb = nullptr;
    QWidget *m_library = nullptr;
    QWidget *m_divider = nullptr;
    std::array<TopBarAction *, 5> m_actions {};
    // The width of each library button with its name shown.
    std::array<int, 5> m_namedWidths {};
    StatusLight *m_thisMac = nullptr;
    StatusLight *m_dictation = nullptr;
    GlowButton *m_newAgent = nullptr;
    bool m_wide = true;
    bool m_collapsed = false;
};

} // namespace quenby
