#pragma once

#include <QWidget>

namespace quenby {

class KitIconButton;

// The close button of the panel around a view: an "x" icon button that runs the nearest
// `panelClose` action handed down the tree (PanelCloseKey). Where none is set it is hidden
// and takes no space. It looks the action up when it is placed, polished or told to refresh,
// and again when clicked, so it always runs the one in force.
class KitPanelClose final : public QWidget
{
    Q_OBJECT

public:
    explicit KitPanelClose(QWidget *parent = nullptr);

    // Shows or hides the button for the action in force now.
    void refresh();
    [[nodiscard]] bool available() const;
    [[nodiscard]] KitIconButton *button() const { return m_button; }

protected:
    bool event(QEvent *event) override;

private:
    KitIconButton *m_button = nullptr;
};

} // namespace quenby
