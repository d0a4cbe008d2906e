#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace quenby {

class KitButton;
class KitWrapText;

// One notice of an agent's settings block: its sentence, wrapping as it needs, and, while a
// restart may be asked for, a separator dot and the button that asks for it (reading
// "Restarting…" and off while one is under way). The sentence is the platform's and the
// agent's own words, so it is drawn as plain text.
class AgentSettingsNoticeLine final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString sentence;
        // The button's title while no restart is under way.
        QString button;
        // A restart may be asked for: the dot and the button show.
        bool offered = false;
        // A restart of the agent is under way.
        bool busy = false;
        std::function<void()> restart;
    };

    static constexpr int spacing = 8;

    explicit AgentSettingsNoticeLine(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] KitWrapText *sentenceText() const { return m_sentence; }
    // Hidden while no restart is offered.
    [[nodiscard]] KitButton *restartButton() const { return m_button; }

private:
    Props m_props;
    KitWrapText *m_sentence = nullptr;
    QWidget *m_dot = nullptr;
    KitButton *m_button = nullptr;
};

} // namespace quenby
