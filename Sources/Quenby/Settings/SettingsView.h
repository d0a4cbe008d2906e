#pragma once

#include "Design/AppAppearance.h"
#include "Settings/SettingsTab.h"
#include "Shell/Kit/KitBinding.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quenby {

class AppState;
class KitBanner;
class LarkwellAccount;
class Preferences;
class SettingsTabButton;
class TerminalPreferences;
class UrlOpener;

// The settings screen: the head with the title "Settings" and a tab per page (on two lines
// where one is too narrow for them), and under it the chosen tab's page in a scroll area, one
// centred column at most 760 points wide, with a banner for the state owner's failure
// sentence above the page. Narrower than 620 points it takes its narrow form: 16-point side
// insets instead of 32, and the page's rows stack.
//
// The tab shown is the state owner's, shared by every host and kept for the process. Only
// the tabs whose pages this copy of the application has are shown; a tab asked for that has
// none shows General.
class SettingsView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int compactBelow = 620;
    static constexpr int columnWidth = 760;
    static constexpr int narrowInset = 16;
    static constexpr int wideInset = 32;
    static constexpr int columnInset = 6;

    struct Services
    {
        // The General page's account; none takes the process's account.
        LarkwellAccount *account = nullptr;
        // Opens the website; none is the desktop's.
        std::shared_ptr<UrlOpener> opener;
        // Finds a program on PATH and starts it; the Dictation page opens the sound
        // settings with them. None: the process's own PATH and a detached start.
        std::function<QString(const QString &program)> findProgram;
        std::function<bool(const QString &program, const QStringList &arguments)> launch;
        // The one set of terminal settings every terminal reads; the Terminal tab shows only
        // with it, as a copy of its own would edit values no terminal follows.
        TerminalPreferences *terminal = nullptr;
    };

    // What a tab's button shows besides its title.
    struct TabIndicator
    {
        std::optional<int> count;
        // A permission is missing: the amber dot, and "Needs permission" to assistive
        // technology.
        bool needed = false;

        friend bool operator==(const TabIndicator &, const TabIndicator &) = default;
    };

    // `appearance` is the window's appearance choice; without one (the settings-pane
    // render) the screen shows and edits the stored preference.
    SettingsView(AppState &state, Preferences &preferences, std::optional<KitBinding<AppAppearance>> appearance,
        Services services, QWidget *parent = nullptr);
    SettingsView(AppState &state, Preferences &preferences, std::optional<KitBinding<AppAppearance>> appearance,
        QWidget *parent = nullptr);
    ~SettingsView() override;

    // The tabs shown, in order.
    [[nodiscard]] QList<SettingsTab> tabs() const;
    [[nodiscard]] bool hasPage(SettingsTab tab) const;
    // The tab whose page is shown.
    [[nodiscard]] SettingsTab tab() const;
    // Chooses `tab` for every host when it has a page; otherwise nothing changes.
    void setTab(SettingsTab tab);
    [[nodiscard]] static TabIndicator indicator(SettingsTab tab, const AppState &state);
    // The accessibility value of a tab button.
    [[nodiscard]] static QString accessibleValue(const TabIndicator &indicator);

    [[nodiscard]] bool compact() const { return m_compact; }
    // The page of the tab shown.
    [[nodiscard]] QWidget *page() const;
    [[nodiscard]] KitBanner *errorBanner() const { return m_banner; }
    // The appearance the screen shows and edits.
    [[nodiscard]] const KitBinding<AppAppearance> &appearance() const { return m_appearance; }

    // The narrowest width the page of the tab shown needs in the given form, its side insets
    // included.
    [[nodiscard]] int neededWidth(bool compact);

    // Builds the pages again in the colours of the appearance now in force.
    void restyle();

Q_SIGNALS:
    void tabChanged(quenby::SettingsTab tab);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyWidth(int width);
    void applyCompact(QWidget &page, bool compact);
    void showTab();
    void refreshTabs();
    void refreshBanner();
    [[nodiscard]] QWidget *makePage(SettingsTab tab);
    void styleHead();

    AppState &m_state;
    Preferences &m_preferences;
    KitBinding<AppAppearance> m_appearance;
    Services m_services;
    bool m_compact = false;
    QWidget *m_head = nullptr;
    QHBoxLayout *m_headRow = nullptr;
    QLabel *m_title = nullptr;
    QScrollArea *m_tabScroll = nullptr;
    QList<SettingsTabButton *> m_buttons;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    QHBoxLayout *m_pageRow = nullptr;
    QWidget *m_bannerArea = nullptr;
    KitBanner *m_banner = nullptr;
    QHash<SettingsTab, QWidget *> m_pages;
};

} // namespace quenby
