#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace quenby {

class AppShell;
class KitNavField;
class KitNavRow;

// The sidebar's "Boards" group: one row per board of the window's boards model, the row of
// the open board selected, a "+" that starts a new board, and while a new board is being
// named its name field ("shell-board-naming") with the failure of its creation under it.
// A click on a row opens that board.
class BoardsSidebarGroup final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QStringView title = u"Boards";
    static constexpr QStringView addHelp = u"New board";
    static constexpr QStringView namingPlaceholder = u"Board name";

    explicit BoardsSidebarGroup(AppShell &shell, QWidget *parent = nullptr);

    // The board rows, in the list's order.
    [[nodiscard]] QList<KitNavRow *> rows() const;
    // The new board's name field, while a board is being named.
    [[nodiscard]] KitNavField *namingField() const { return m_naming; }

private:
    void rebuildRows();
    void select();
    void followNaming();
    void showFailure();

    QPointer<AppShell> m_shell;
    QWidget *m_rows = nullptr;
    QWidget *m_namingSlot = nullptr;
    KitNavField *m_naming = nullptr;
    QLabel *m_failure = nullptr;
};

} // namespace quenby
