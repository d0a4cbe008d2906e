#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace quenby {

class BlurredShadow;
class KitButton;

// The bar at the foot of a board while cards are selected: how many ("4 SELECTED"), "Message"
// the selected agents (from one agent on), "Save 3 as team" (from two), "Arrange" always, and
// the Esc hint. Buttons the selection cannot use are absent, not disabled.
class BoardSelectionBar final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // Selected cards of every kind.
        int cards = 0;
        // Selected agent cards whose agent is known.
        int agents = 0;
        std::function<void()> message;
        std::function<void()> saveAsTeam;
        std::function<void()> arrange;
    };

    explicit BoardSelectionBar(Props props, QWidget *parent = nullptr);
    ~BoardSelectionBar() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QLabel &count() const { return *m_count; }
    [[nodiscard]] KitButton &messageButton() const { return *m_message; }
    [[nodiscard]] KitButton &saveButton() const { return *m_save; }
    [[nodiscard]] KitButton &arrangeButton() const { return *m_arrange; }
    [[nodiscard]] QLabel &escapeHint() const { return *m_escape; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QLabel *m_count = nullptr;
    KitButton *m_message = nullptr;
    KitButton *m_save = nullptr;
    KitButton *m_arrange = nullptr;
    QLabel *m_escape = nullptr;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
