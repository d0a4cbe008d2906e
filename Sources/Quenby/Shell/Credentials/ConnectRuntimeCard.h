#pragma once

#include "Credentials/ConnectRuntime.h"

#include <QWidget>

#include <functional>

namespace quenby {

class KitButton;
class LibraryState;
class RowMenuButton;

// One runtime on the connect panel: its monogram, its name, a line (or, compact, a state chip)
// and the way to connect it: a "Connect" button while it is not connected, a menu offering to
// connect it again once it is. At least 60 tall, as wide as it is given, on a rounded surface.
class ConnectRuntimeCard final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ConnectRuntime runtime = ConnectRuntime::claude;
        bool connected = false;
        bool compact = false;
        std::function<void()> connect;
    };

    static constexpr int minimumHeight = 60;
    static constexpr int padding = 14;
    static constexpr int spacing = 12;
    static constexpr qreal radius = 16;
    static constexpr qreal tileSize = 32;

    explicit ConnectRuntimeCard(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // Rebuilds the card when what it shows changes; the action is always taken.
    void setProps(Props props);

    // The card's natural width in either form, worked out without showing it.
    [[nodiscard]] int naturalWidth(bool compact) const;

    [[nodiscard]] KitButton *connectButton() const { return m_button; }
    [[nodiscard]] RowMenuButton *menuButton() const { return m_menu; }
    [[nodiscard]] LibraryState *stateChip() const { return m_chip; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build();

    Props m_props;
    KitButton *m_button = nullptr;
    RowMenuButton *m_menu = nullptr;
    LibraryState *m_chip = nullptr;
};

} // namespace quenby
