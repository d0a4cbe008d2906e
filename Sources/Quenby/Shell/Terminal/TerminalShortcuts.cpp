/*
 * Binds each pane combination to a QShortcut that looks up its action in m_props when pressed. New
 * props therefore take effect without binding again, and an empty action does nothing.
 */
#include "TerminalShortcuts.h"

#include <QShortcut>

namespace quenby {

TerminalShortcuts::TerminalShortcuts(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setFixedSize(0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (int digit = 1; digit <= 9; ++digit)
        bind(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + digit)), [this, digit] {
            if (m_props.number)
                m_props.number(digit);
        });
    // Takes a pointer to the member, not a copy of the function, which would keep running the old
    // action after setProps.
    const auto run = [this](std::function<void()> Props::*action) {
        return [this, action] {
            if (m_props.*action)
                (m_props.*action)();
        };
    };
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), run(&Props::add));
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), run(&Props::split));
    bind(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_D), run(&Props::splitDown));
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), run(&Props::close));
    bind(QKeySequence(Qt::CTRL | Qt::Key_Tab), run(&Props::next));
    // Shift+Tab arrives as Backtab.
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), run(&Props::previous));
}

void TerminalShortcuts::bind(const QKeySequence &keys, std::function<void()> run)
{
    // The shortcut works wherever the focus is in the window. Two enabled shortcuts with the same
    // keys there are ambiguous to Qt, which then does not emit activated.
    auto *shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, std::move(run));
}

} // namespace quenby
