#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>

namespace quenby {

// A link of the agent's side panel (a board, a team): its words in the accent colour on one
// line, lighter under the pointer, with no frame. It reads as a button named by its words.
class AgentInspectorLink final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        QFont font;
        std::optional<QString> help;
        std::function<void()> action;
    };

    explicit AgentInspectorLink(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Forces the pointer-over look (renders, tests).
    void setHovering(bool hovering);
    [[nodiscard]] bool hovering() const { return m_hovering; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    bool m_hovering = false;
};

} // namespace quenby
