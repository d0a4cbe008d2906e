/*
 * Sets up an invisible, zero-sized button that runs the given action when clicked, and registers
 * it with the probe both at construction and at each show.
 */
#include "Shell/Teams/Lines/LinesEscapeButton.h"

#include "Testing/CanvasProbe.h"

namespace quenby {

LinesEscapeButton::LinesEscapeButton(std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Starts disabled, and click() does nothing on a disabled button, so the action can't run
    // until setEnabled(true).
    setEnabled(false);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    CanvasProbe::probe(this, probeName.toString(), QRect());
}

LinesEscapeButton::~LinesEscapeButton() = default;

// QAbstractButton leaves paintEvent() pure virtual, so even an empty override is required.
void LinesEscapeButton::paintEvent(QPaintEvent *)
{ }

void LinesEscapeButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    // The checks may have been switched on after the button was made.
    CanvasProbe::probe(this, probeName.toString(), QRect());
}

} // namespace quenby
