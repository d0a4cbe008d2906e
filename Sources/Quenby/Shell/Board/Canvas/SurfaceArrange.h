#pragma once

#include "Board/CanvasArrangement.h"
#include "Shell/Board/Canvas/SurfaceKey.h"

#include <QPointer>

#include <functional>

class QMenu;

namespace quenby {

class CanvasSurfaceModel;

// "Arrange ▾": a menu of the five arrangements, for the selected cards or every card, and
// the keyboard shortcuts.
class SurfaceArrange final : public SurfaceKey
{
    Q_OBJECT

public:
    SurfaceArrange(CanvasSurfaceModel &model, std::function<void()> help, QWidget *parent = nullptr);

    // The menu's header for that many selected cards.
    [[nodiscard]] static QString header(int selected);
    // An arrangement's item: its title, with its shortcut's keys at the row's trailing edge.
    [[nodiscard]] static QString itemTitle(CanvasArrangement arrangement);
    [[nodiscard]] static QString itemKeys(CanvasArrangement arrangement);
    // The menu as it is now (its header follows the selection); the caller owns it.
    [[nodiscard]] QMenu *menu();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showMenu();

    QPointer<CanvasSurfaceModel> m_model;
    std::function<void()> m_help;
};

} // namespace quenby
