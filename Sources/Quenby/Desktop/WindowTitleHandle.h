#pragma once

#include "Desktop/TitleBarSetting.h"
#include "Desktop/TitleDoubleClickAction.h"

#include <QWidget>

#include <QCoroTask>

#include <functional>

class QWindow;

namespace quenby {

// Makes the empty stretches of the shell's own title row behave like a title bar: a press
// drags the window (the window manager moves it), and a double click does what the desktop's
// title bars do on one. The window keeps the window manager's decorations; this is for the
// row the shell draws under them.
//
// It lies behind the row's other children and fills the row, so their clicks stay theirs.
// Labels in the row that should drag too need Qt::WA_TransparentForMouseEvents: a click
// that a child ignores goes to the row, not to this handle.
class WindowTitleHandle final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        // Reads the desktop's double-click setting; read afresh on every double click.
        std::function<QCoro::Task<TitleBarSetting>()> readSetting;
        // Hands a press over to the window manager as the start of a window move.
        std::function<void(QWindow &)> startMove;
    };

    // Services left empty are the desktop's own.
    explicit WindowTitleHandle(QWidget *titleRow, Services services = {});

    // What a double click does to the window.
    void apply(TitleDoubleClickAction action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QCoro::Task<void> actOnDoubleClick();

    Services m_services;
};

} // namespace quenby
