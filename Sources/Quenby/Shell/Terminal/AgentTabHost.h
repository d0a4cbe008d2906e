#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace quenby {

// What an agent's terminal tab and shell tab have in common: one piece of content at a time
// (a sentence, a still picture or a live terminal) on the workspace background, a live
// terminal inset from the tab's edges as terminals are drawn, anything else filling it.
class AgentTabHost : public QWidget
{
public:
    // Around a live terminal.
    static constexpr QMargins terminalInset { 14, 10, 14, 10 };

    using QWidget::QWidget;

    [[nodiscard]] QWidget *content() const { return m_content; }

protected:
    // Shows `content` in place of what was there, which goes once the present event is over
    // (it may be the sender of what asked for the change).
    void replace(QWidget *content, bool inset);

    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_content;
    bool m_inset = false;
};

} // namespace quenby
