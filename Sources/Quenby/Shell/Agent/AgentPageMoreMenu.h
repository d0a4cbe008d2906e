#pragma once

#include "Shell/Agent/AgentPageMoreItems.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QMenu;

namespace quenby {

class KitIconButton;

// The ••• button at the end of an agent page's header and the menu it opens: the actions on
// the agent that the header shows no button for. The items are data (AgentPageMoreItems),
// made by the page from its records each time it redraws; the menu is built from them afresh
// each time it opens, so it never shows a stale record. Choosing an item only calls the
// matching action; the page owns every flag and task behind them.
class AgentPageMoreMenu final : public QWidget
{
    Q_OBJECT

public:
    // What the items do; each is the page's. A missing one makes its items do nothing.
    struct Actions
    {
        // A move destination was picked: the page shows its move sheet with it chosen.
        std::function<void(const PlatformPlacement &)> move;
        // The keep-a-copy-ready switch was turned to `on`.
        std::function<void(bool on)> presync;
        // The agent goes onto the board with this id.
        std::function<void(const QString &board)> board;
        std::function<void()> settings;
        // "Restart": the page asks first or restarts (AgentPageCommands::restartStep).
        std::function<void()> restart;
        std::function<void()> fork;
        std::function<void()> merge;
        std::function<void()> resolveConflicts;
        std::function<void()> showOnBoard;
        std::function<void()> end;
    };

    struct Props
    {
        QList<AgentPageMoreItem> items;
        // "More for " and the agent's name.
        QString label;
        Actions actions;
    };

    explicit AgentPageMoreMenu(Props props, QWidget *parent = nullptr);
    ~AgentPageMoreMenu() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // A menu of `items` drawn with the row menu style, its choices calling `actions`;
    // `parent` owns it. Tests read it without showing it.
    [[nodiscard]] static QMenu *menu(const QList<AgentPageMoreItem> &items, const Actions &actions, QWidget *parent);

    // Builds the menu for the present items and, when `show`, pops it up below the button.
    QMenu *open(bool show = true);
    // The menu last opened, while it lives.
    [[nodiscard]] QMenu *openMenu() const;
    [[nodiscard]] KitIconButton *button() const { return m_button; }

    [[nodiscard]] QSize sizeHint() const override;

private:
    Props m_props;
    KitIconButton *m_button = nullptr;
    QPointer<QMenu> m_menu;
};

} // namespace quenby
