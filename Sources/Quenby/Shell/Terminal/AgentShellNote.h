#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quenby {

class KitButton;

// What a terminal tab shows in place of a terminal: one centred sentence on the workspace
// background, and under it, when given, one small outline button.
class AgentShellNote final : public QWidget
{
    Q_OBJECT

public:
    enum class Tone {
        // The secondary text colour.
        secondary,
        // The ink colour, a little lighter: a line that leads to the button under it.
        lead,
    };

    struct Props
    {
        QString text;
        qreal size = 14;
        Tone tone = Tone::secondary;
        // The widest the sentence may run before it wraps; none lets it take the width.
        std::optional<int> maxWidth;
        std::optional<QString> button;
        std::function<void()> action;
    };

    explicit AgentShellNote(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QLabel *sentence() const { return m_sentence; }
    // The button, when the props name one.
    [[nodiscard]] KitButton *button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QLabel *m_sentence = nullptr;
    KitButton *m_button = nullptr;
};

} // namespace quenby
