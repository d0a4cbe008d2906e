#pragma once

// moc reads "linux", one of the device kinds, as the compiler's old platform macro.
#ifndef Q_MOC_RUN
#include "Platform/Devices.h"
#endif
#include "Presentation/RowAction.h"
#include "Shell/Kit/RowMenuItems.h"
#include "Shell/Library/LibraryState.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;

namespace quenby {

class KitBadge;
class LibraryLine;
class RowMenuButton;

// One computer of the devices table: the computer glyph, the name (this computer's with its
// badge), the system, the agents, the state and the row menu, in the columns of DeviceHead,
// at least 54 tall over a rule. It reads no model: the page gives its words as a `Look`, and
// a look that reads as before changes nothing.
class ThisMacDeviceRow final : public QWidget
{
    Q_OBJECT

public:
    // Everything the row shows, comparable so a redraw can tell whether anything changed.
    struct Look
    {
        Devices::Row row;
        // The state cell; none leaves it blank.
        std::optional<QString> state;
        LibraryState::Tone tone = LibraryState::Tone::none;
        // The state's identifier; empty for none.
        QString stateIdentifier;
        QList<RowAction> menu;
        QString menuLabel;
        QString menuHelp;
        QString menuIdentifier;
        bool menuEnabled = true;

        friend bool operator==(const Look &, const Look &) = default;
    };

    static constexpr int minimumRowHeight = 54;
    static constexpr int padding = 18;
    static constexpr int spacing = 12;
    static constexpr int iconSize = 15;
    static constexpr int systemWidth = 190;
    static constexpr int agentsWidth = 90;
    static constexpr int stateWidth = 190;
    static constexpr int menuWidth = 26;

    // `run` gets the chosen menu item.
    ThisMacDeviceRow(Look look, RowMenuItems::Run run, QWidget *parent = nullptr);

    [[nodiscard]] const Look &look() const { return m_look; }
    // Draws the row anew for `look`; false (and nothing touched) when it reads as before.
    bool setLook(Look look);

    [[nodiscard]] LibraryLine *nameLabel() const { return m_name; }
    [[nodiscard]] KitBadge *badge() const { return m_badge; }
    [[nodiscard]] LibraryState *stateView() const { return m_state; }
    [[nodiscard]] RowMenuButton *menuButton() const { return m_menu; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void apply(const Look *before);

    Look m_look;
    RowMenuItems::Run m_run;
    QHBoxLayout *m_layout = nullptr;
    QWidget *m_icon = nullptr;
    LibraryLine *m_name = nullptr;
    KitBadge *m_badge = nullptr;
    QLabel *m_system = nullptr;
    QLabel *m_agents = nullptr;
    QWidget *m_stateCell = nullptr;
    LibraryState *m_state = nullptr;
    RowMenuButton *m_menu = nullptr;
};

} // namespace quenby
