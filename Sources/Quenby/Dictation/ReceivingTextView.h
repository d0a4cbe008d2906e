#pragma once

#include <QPlainTextEdit>

namespace quenby {

// The automatic-paste fixture's field: plain text that counts the middle and side button
// presses and releases that reach it and swallows them, so a mouse shortcut that lets its
// button through shows up as a count rather than as a paste of the primary selection.
class ReceivingTextView final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ReceivingTextView(QWidget *parent = nullptr);

    [[nodiscard]] int mouseEvents() const { return m_mouseEvents; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Counts and swallows a button other than the left and the right one.
    bool swallowed(QMouseEvent *event);

    int m_mouseEvents = 0;
};

} // namespace quenby
