#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace quenby {

class KitPopover;
class MenuRow;

// A kit-drawn menu that is a window of its own: the kit's pop-over card (KitPopover) holding
// menu rows (MenuRow) with dividers (MenuDivider) between groups, shown as a desktop pop-up so
// nothing it opens over (a canvas, a scrolled list, the window's edge) clips it. The card sits
// with its top-left corner at the point asked, moved to stay on the screen.
//
// It behaves as a desktop menu does: Up and Down move the current row (skipping rows that
// cannot be chosen), Return, Enter and Space choose it, Right opens a row's submenu and Left
// or Escape closes that submenu, Escape or a click outside closes the menu. The pointer makes
// the row under it current; a click on a row chooses it and a row with a submenu opens it.
// Choosing closes every open level first and then runs the entry's action once.
//
// A group of more than `rowLimit` entries (rows between dividers or headings) shows the first
// of them and a faded row saying how many more there are ("19,800 more"): a list from elsewhere
// of any length costs no more than that, and the menu's other groups stay whole. Taller than the screen's room, its rows scroll inside the card, and the current
// row is scrolled into view.
//
// `card` builds the same card for still renders, where no desktop pop-up can appear. Main
// thread only.
class KitMenuWindow final : public QWidget
{
    Q_OBJECT

public:
    struct Entry
    {
        QString title;
        std::optional<KitGlyph> glyph;
        std::optional<QString> shortcut;
        bool danger = false;
        bool enabled = true;
        // The chosen one of a set of choices, marked with a check.
        bool checked = false;
        // A divider is drawn above the entry (never above the first).
        bool dividerBefore = false;
        // A small heading above the entry (after its divider), naming the group it starts.
        std::optional<QString> heading;
        // Rows of a further menu, opened beside this row; such a row has no action.
        QList<Entry> submenu;
        std::function<void()> action;
    };

    struct Props
    {
        qreal width = 236;
        qreal padding = 6;
    };

    static constexpr qsizetype rowLimit = 200;

    KitMenuWindow(QList<Entry> entries, Props props, QWidget *parent = nullptr);
    ~KitMenuWindow() override;

    // The pop-over card with one row per entry; `hovered` draws that row as under the pointer.
    [[nodiscard]] static KitPopover *card(
        const QList<Entry> &entries, Props props, std::optional<qsizetype> hovered = std::nullopt);

    // The entries a menu shows: of each group, all of them up to one past `rowLimit`, else the
    // first `rowLimit` and the faded row that counts the rest.
    [[nodiscard]] static QList<Entry> capped(QList<Entry> entries);
    // The row that stands for `count` entries left out: "19,800 more".
    [[nodiscard]] static QString moreTitle(qsizetype count);

    // Shows the menu with its card's top-left corner at `global`, kept on that screen. With no
    // room below, it opens upwards from `above` points over `global` (the top of the button it
    // drops from).
    void popup(QPoint global, int above = 0);
    // popup, then waits until the menu has closed (chosen or dismissed).
    void exec(QPoint global);

    [[nodiscard]] const QList<Entry> &entries() const { return m_entries; }
    [[nodiscard]] const QList<MenuRow *> &rows() const { return m_rows; }
    // The index of the current row, if any.
    [[nodiscard]] std::optional<qsizetype> current() const { return m_current; }
    void setCurrent(std::optional<qsizetype> index);
    // The open submenu, if any.
    [[nodiscard]] KitMenuWindow *submenu() const { return m_submenu; }
    // Where the card's body shows, in global coordinates.
    [[nodiscard]] QRect body() const;
    // The area the rows scroll in.
    [[nodiscard]] QScrollArea *scroller() const { return m_scroll; }

Q_SIGNALS:
    void closed();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void step(int by);
    void choose(qsizetype index);
    void openSubmenu(qsizetype index, bool keyboard);
    void closeSubmenu();
    // The topmost level of the menu this one opened from (itself when it is the top).
    [[nodiscard]] KitMenuWindow *root();

    QList<Entry> m_entries;
    Props m_props;
    KitPopover *m_card = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<MenuRow *> m_rows;
    std::optional<qsizetype> m_current;
    QPointer<KitMenuWindow> m_submenu;
    std::optional<qsizetype> m_submenuOf;
    KitMenuWindow *m_parentMenu = nullptr;
};

} // namespace quenby
