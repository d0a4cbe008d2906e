#pragma once

#include <QTimeZone>
#include <QUrl>
#include <QWidget>

#include <memory>

class QLabel;

namespace quenby {

class AppUpdater;
class BusyIndicator;
class KitBadge;
class KitBanner;
class KitButton;
class KitPanel;
class SettingsNote;
class SettingsRow;
class SettingsSection;
class SettingsToggle;
class UrlOpener;

// The Updates page of the settings: a panel for an update that is ready, the running
// version with its last check and the state of the current check, the two automatic-update
// switches, and the way to the release history. It shows the updater's state as it changes
// and keeps none of its own; its only requests are a check and the two switches, which the
// updater's driver keeps.
class UpdatesSettingsView final : public QWidget
{
    Q_OBJECT

public:
    // What the page reaches outside the updater; a real one by default.
    struct Services
    {
        std::shared_ptr<UrlOpener> opener;
        // The zone the last check is shown in.
        QTimeZone timeZone;
        QUrl releaseHistory;

        [[nodiscard]] static Services system();
    };

    explicit UpdatesSettingsView(AppUpdater &updates, QWidget *parent = nullptr);
    UpdatesSettingsView(AppUpdater &updates, Services services, QWidget *parent = nullptr);
    ~UpdatesSettingsView() override;

    // The settings window's narrow layout.
    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);

private:
    void build();
    void refresh();
    void openReleaseHistory();

    AppUpdater &m_updates;
    Services m_services;
    bool m_compact = false;

    QWidget *m_readyArea = nullptr;
    KitPanel *m_readyPanel = nullptr;
    QLabel *m_readyTitle = nullptr;
    BusyIndicator *m_panelBusy = nullptr;
    KitButton *m_review = nullptr;

    SettingsSection *m_softwareSection = nullptr;
    SettingsRow *m_versionRow = nullptr;
    KitBadge *m_readyBadge = nullptr;
    BusyIndicator *m_rowBusy = nullptr;
    KitButton *m_check = nullptr;
    QWidget *m_statusArea = nullptr;
    KitBanner *m_errorBanner = nullptr;
    SettingsNote *m_statusNote = nullptr;

    SettingsSection *m_automaticSection = nullptr;
    SettingsToggle *m_checkToggle = nullptr;
    SettingsToggle *m_downloadToggle = nullptr;

    SettingsSection *m_aboutSection = nullptr;
    SettingsRow *m_historyRow = nullptr;
};

} // namespace quenby
