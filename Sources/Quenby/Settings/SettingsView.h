#pragma once

#include "Settings/SettingsTab.h"

#include <QList>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quenby {

class AppUpdater;
class KitButton;
class SettingsTabButton;
class UpdatesSettingsView;

// The settings screen: the head with the title and the tabs, and under it the page of the
// chosen tab in a scroll area, one centred column at most 760 points wide. Narrower than
// 620 points it takes its narrow form (smaller side insets, rows that stack).
//
// Only the pages this copy of the application has get a tab; today that is Updates.
class SettingsView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int compactBelow = 620;
    static constexpr int columnWidth = 760;

    explicit SettingsView(AppUpdater *updates, QWidget *parent = nullptr);
    ~SettingsView() override;

    // The tabs shown, in order.
    [[nodiscard]] QList<SettingsTab> tabs() const;
    [[nodiscard]] SettingsTab tab() const { return m_tab; }
    // Shows `tab` when it has a page; otherwise nothing changes.
    void setTab(SettingsTab tab);

    [[nodiscard]] bool compact() const { return m_compact; }
    // The page of the chosen tab.
    [[nodiscard]] QWidget *page() const;

    // Shows a "Back" button above the title that runs `back`; for hosts that have no other
    // way back to where the person came from.
    void setBackAction(std::function<void()> back);

    // The narrowest width the page needs in the given form, its side insets included.
    [[nodiscard]] int neededWidth(bool compact) const;

Q_SIGNALS:
    void tabChanged(quenby::SettingsTab tab);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyWidth(int width);
    void refreshTabs();

    AppUpdater *m_updates = nullptr;
    SettingsTab m_tab = SettingsTab::updates;
    bool m_compact = false;
    QWidget *m_head = nullptr;
    KitButton *m_back = nullptr;
    std::function<void()> m_backAction;
    QHBoxLayout *m_headRow = nullptr;
    QList<SettingsTabButton *> m_buttons;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    QHBoxLayout *m_pageRow = nullptr;
    UpdatesSettingsView *m_updatesPage = nullptr;
};

} // namespace quenby
