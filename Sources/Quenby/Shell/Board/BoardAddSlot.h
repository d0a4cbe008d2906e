#pragma once

#include "Shell/Board/BoardAddPanel.h"

#include <QWidget>

#include <functional>

namespace quenby {

class BoardAddButton;

// The board canvas's top-left corner: the add panel while the board's add panel is open,
// else the "Add" button. The panel is made again only when what it lists changes, so a
// refresh that changes nothing leaves it (and its scroll position) alone.
class BoardAddSlot final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        bool open = false;
        BoardAddPanel::Props panel;
        // The button's action: the page's add().
        std::function<void()> add;
    };

    explicit BoardAddSlot(Props props, QWidget *parent = nullptr);
    ~BoardAddSlot() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The panel while open; null otherwise.
    [[nodiscard]] BoardAddPanel *panel() const { return m_panel; }
    // The button while closed; null otherwise.
    [[nodiscard]] BoardAddButton *button() const { return m_button; }

private:
    void build();

    Props m_props;
    BoardAddPanel *m_panel = nullptr;
    BoardAddButton *m_button = nullptr;
};

} // namespace quenby
