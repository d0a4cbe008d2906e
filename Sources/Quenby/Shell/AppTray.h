#pragma once

#include "Menus/MenuEntry.h"
#include "Design/WorkspaceTheme.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QIcon;
class QImage;
class QMenu;
class QSystemTrayIcon;

namespace quenby {

// Larkwell's icon in the desktop's system tray. Its menu is rebuilt from the state each time
// it opens (plain actions, which trays that show menus over D-Bus can show too); a click on
// the icon itself opens the workspace window.
class AppTray final : public QObject
{
    Q_OBJECT

public:
    // `entries` gives the menu's rows when it opens; `perform` carries out a chosen row.
    AppTray(
        std::function<QList<MenuEntry>()> entries, std::function<void(MenuAction)> perform, QObject *parent = nullptr);
    ~AppTray() override;

    // Shows the icon. Whether the desktop has a tray to show it in is the owner's question,
    // asked once (the delegate's), so the icon and the owner's choices follow one answer.
    void show();
    [[nodiscard]] bool isShown() const;

    // The icon's tool tip, kept for an icon shown later, and whether it carries the "update
    // available" dot.
    void setToolTip(const QString &text);
    [[nodiscard]] const QString &toolTip() const { return m_toolTip; }
    void setAttention(bool attention);
    [[nodiscard]] bool hasAttention() const { return m_attention; }
    // While dictation records, the mark is drawn in the accent colour.
    void setRecording(bool recording);
    [[nodiscard]] bool isRecording() const { return m_recording; }

    // Closes the menu when it is open.
    void dismissMenu();
    // Runs each time the menu is about to open, before its rows are read (and not for the
    // rows a tray is handed when the icon first shows).
    void setMenuOpening(std::function<void()> opening) { m_opening = std::move(opening); }

    // The tray's mark, the brand's pods coloured for the desktop's panel (in the accent while
    // `recording`), with a small dot at its top right when `attention` is set; drawn for the
    // sizes trays ask for.
    [[nodiscard]] static QIcon mark(bool attention, bool recording = false);
    // The mark's 21-point picture for a panel of `panel`'s appearance at `scale` pixels per
    // point.
    [[nodiscard]] static QImage markImage(
        bool attention, WorkspaceTheme::Appearance panel, qreal scale = 1, bool recording = false);
    static constexpr qreal markSide = 21;
    // The appearance of the desktop's panel: the desktop's colour scheme, whatever appearance
    // the person chose for the workspace window.
    [[nodiscard]] static WorkspaceTheme::Appearance panelAppearance();
    // The mask's colour on such a panel.
    [[nodiscard]] static QColor maskColour(WorkspaceTheme::Appearance panel);
    // The thin ring around the pods, of the other colour, so the mark reads on either panel.
    [[nodiscard]] static QColor haloColour(WorkspaceTheme::Appearance panel);

    // Fills `menu` with `entries`; each chosen row calls `perform`.
    static void fill(QMenu *menu, const QList<MenuEntry> &entries, const std::function<void(MenuAction)> &perform);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<QList<MenuEntry>()> m_entries;
    std::function<void(MenuAction)> m_perform;
    std::function<void()> m_opening;
    QPointer<QMenu> m_menu;
    QPointer<QSystemTrayIcon> m_icon;
    QString m_toolTip = QStringLiteral("Larkwell");
    bool m_attention = false;
    bool m_recording = false;
};

} // namespace quenby
