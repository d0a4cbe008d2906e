#pragma once

#include "Shell/Board/AgentCard.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace quenby {

class AppShell;
class BoardCardActions;
class BoardModel;
struct BoardCard;
class BoardSurfaceModel;
class CanvasSurface;
class LarkwellAccount;
class LinesLayer;
class TeamRunLabels;
class TeamRunDialogs;

// A board's page as far as it is built: the board's canvas over its cached model, its cards
// named after their agents. While it shows it keeps the platform's agent list current, as a
// page of live agents does.
class BoardCanvasPage final : public QWidget
{
    Q_OBJECT

public:
    // `account` opens the billing pages the cards offer; none offers nothing there.
    BoardCanvasPage(
        const QString &board, AppShell &shell, LarkwellAccount *account = nullptr, QWidget *parent = nullptr);
    ~BoardCanvasPage() override;

    [[nodiscard]] CanvasSurface &surface() const { return *m_surface; }
    [[nodiscard]] BoardModel *board() const;
    [[nodiscard]] LinesLayer *lines() const { return m_lines; }
    [[nodiscard]] TeamRunLabels *runLabels() const { return m_runLabels; }
    // The team runs' questions, sheets and saves over the canvas.
    [[nodiscard]] TeamRunDialogs *runDialogs() const { return m_runDialogs; }
    // The cards' actions and menu choices, with the sheets, dialogs and banner they open.
    [[nodiscard]] BoardCardActions *cardActions() const { return m_cardActions; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setWatching(bool watching);
    [[nodiscard]] QWidget *agentCard(const BoardCard &card);
    // What the agent card of `card` is given now, its content worked out afresh.
    [[nodiscard]] AgentCard::Props cardProps(const BoardCard &card) const;
    // Gives the built cards what changed: the selection alone, or content worked out afresh.
    void refreshCards(bool content);

    QPointer<AppShell> m_shell;
    QPointer<BoardModel> m_board;
    BoardSurfaceModel *m_model = nullptr;
    CanvasSurface *m_surface = nullptr;
    // Owned by the canvas's scene, so it lives exactly as long as the canvas.
    LinesLayer *m_lines = nullptr;
    // A child of the canvas; its pills and tabs are widgets over the canvas's viewport.
    TeamRunLabels *m_runLabels = nullptr;
    TeamRunDialogs *m_runDialogs = nullptr;
    BoardCardActions *m_cardActions = nullptr;
    bool m_watching = false;
};

} // namespace quenby
