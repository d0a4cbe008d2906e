#pragma once

#include <QWidget>

#include <functional>

class QShortcut;

namespace quenby {

// The keyboard shortcuts of tabbed split panes: an invisible piece an owner places among its
// pane view's children. While it is part of a shown window, each combination runs the owner's
// action; on a page not shown, none does. It draws nothing, takes no room and is no part of
// the accessibility tree. Terminals leave exactly these combinations to it.
class TerminalShortcuts final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::function<void()> add; // Ctrl+Shift+T
        std::function<void()> split; // Ctrl+Shift+D: a new pane to the right
        std::function<void()> splitDown; // Ctrl+Alt+Shift+D: a new pane below
        std::function<void()> close; // Ctrl+Shift+W
        std::function<void()> next; // Ctrl+Tab
        std::function<void()> previous; // Ctrl+Shift+Tab
        std::function<void(int)> number; // Alt+1 to Alt+9, with 1 to 9
    };

    explicit TerminalShortcuts(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props) { m_props = std::move(props); }

    [[nodiscard]] QSize sizeHint() const override { return {}; }

private:
    void bind(const QKeySequence &keys, std::function<void()> run);

    Props m_props;
};

} // namespace quenby
