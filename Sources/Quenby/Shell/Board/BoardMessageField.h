#pragma once

#include <QLineEdit>

#include <functional>

namespace quenby {

// The one-line field of the board's message boxes: no frame of its own (it sits on the box's
// floating surface), Space Grotesk 13.5, ink text and a text3 placeholder in either
// appearance. With an escape action, Escape typed in it runs that action and never reaches the
// board's own Escape (which would clear the selection or end line drawing instead).
class BoardMessageField final : public QLineEdit
{
    Q_OBJECT

public:
    explicit BoardMessageField(int minimumWidth, QWidget *parent = nullptr);

    void setEscape(std::function<void()> escape) { m_escape = std::move(escape); }
    // The text trimmed of white space and line breaks: what a send would take.
    [[nodiscard]] QString trimmedText() const { return text().trimmed(); }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_escape;
};

} // namespace quenby
