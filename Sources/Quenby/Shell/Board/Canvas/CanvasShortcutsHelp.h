#pragma once

#include <QWidget>

#include <functional>

namespace quenby {

class KitIconButton;

// "Board shortcuts": the canvas's shortcut table, keys and what they do, in a popover over the
// board, with a close button.
class CanvasShortcutsHelp final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal panelWidth = 480;
    static constexpr int padding = 18;

    explicit CanvasShortcutsHelp(std::function<void()> close, QWidget *parent = nullptr);

    // The rows shown, keys and words.
    [[nodiscard]] QList<std::pair<QString, QString>> rows() const;
    [[nodiscard]] KitIconButton &closeButton() const { return *m_close; }

private:
    QList<std::pair<QString, QString>> m_rows;
    KitIconButton *m_close = nullptr;
};

} // namespace quenby
