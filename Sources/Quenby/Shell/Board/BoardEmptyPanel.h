#pragma once

#include <QWidget>

#include <functional>

namespace quenby {

class KitEmptyPanel;

// What a board with no cards shows: the kit's empty panel with the board's words, a primary
// "Add agent" that only reports the click, and the way from Not on a board as a quiet line.
class BoardEmptyPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::function<void()> add;
    };

    // The page raises the panel by this much from where it would sit.
    static constexpr int raise = 30;

    explicit BoardEmptyPanel(Props props, QWidget *parent = nullptr);

    [[nodiscard]] KitEmptyPanel *panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    KitEmptyPanel *m_panel = nullptr;
};

} // namespace quenby
