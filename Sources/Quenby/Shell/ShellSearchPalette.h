#pragma once

#include "Presentation/ShellSearch.h"
#include "Shell/Kit/KitGlyph.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QScrollArea;
class QShortcut;

namespace quenby {

class AppShell;
class KitPopover;
class KitScrim;
class MenuRow;

// The window's search-or-run palette: one field that finds the shell's commands and the
// account's agents, boards and profiles by name, and runs or opens the chosen row. It lies
// over the whole window (it fills its parent) while the shell's `searching` flag is set and
// is hidden otherwise: a scrim, and a 600-point card 72 points below the top with the field,
// the rows grouped under their headings (at most 420 points of them, scrolling beyond), and
// a line of key hints.
//
// Down and Up move the highlight, wrapping at both ends; Return opens the highlighted row;
// Escape, a click on the scrim, or opening a row closes it. Every edit puts the highlight back
// on the first row, and every opening starts with an empty field, the first row highlighted
// and the keyboard in the field.
class ShellSearchPalette final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 600;
    static constexpr int top = 72;
    static constexpr int fieldHeight = 54;
    static constexpr int fieldInset = 18;
    static constexpr int fieldSpacing = 11;
    static constexpr qreal fieldIcon = 17;
    static constexpr qreal fieldFont = 16;
    static constexpr int listMost = 420;
    static constexpr int listPadding = 8;
    static constexpr int rowSpacing = 1;
    static constexpr int footerHeight = 36;
    static constexpr int footerInset = 16;
    static constexpr int footerSpacing = 14;
    static constexpr int hintSpacing = 5;

    // `shell` gives the agents and profiles (its platform model), the boards (its boards
    // model) and the flag that shows the palette.
    explicit ShellSearchPalette(AppShell &shell, QWidget *parent = nullptr);
    ~ShellSearchPalette() override;

    // Ctrl+K anywhere in `window` opens the palette of `shell`. The shortcut belongs to the
    // window (a hidden palette's own shortcut would never fire); the window owns it.
    static QShortcut *installShortcut(AppShell &shell, QWidget &window);

    [[nodiscard]] const QString &query() const { return m_query; }
    [[nodiscard]] int selection() const { return m_selection; }
    // The rows as last listed.
    [[nodiscard]] const QList<ShellSearch::Result> &results() const { return m_results; }

    [[nodiscard]] QLineEdit *field() const { return m_field; }
    [[nodiscard]] KitPopover *card() const { return m_card; }
    [[nodiscard]] KitScrim *scrim() const { return m_scrim; }
    [[nodiscard]] QScrollArea *list() const { return m_scroll; }
    // The row widgets, in the order of `results()`.
    [[nodiscard]] const QList<MenuRow *> &rows() const { return m_rows; }
    // The headings shown, in order.
    [[nodiscard]] QStringList headings() const;
    // Whether "Nothing matches" is shown.
    [[nodiscard]] bool showsNoMatches() const;

    // What choosing a row does: closes the palette, then runs the command (a command id that
    // names none does nothing more) or opens the agent, board or profile.
    void open(const ShellSearch::Result &result);

    // The glyph of a row: an agent's, board's or profile's, or the command's own; a command id
    // that names no command shows the gear.
    [[nodiscard]] static KitGlyph glyph(const ShellSearch::Result &result);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void follow();
    void reset();
    void close();
    void edited(const QString &text);
    void select(int row);
    void move(int by);
    void relist();
    void place();
    void fillParent();

    QPointer<AppShell> m_shell;
    QString m_query;
    int m_selection = 0;
    QList<ShellSearch::Result> m_results;

    KitScrim *m_scrim = nullptr;
    KitPopover *m_card = nullptr;
    QLineEdit *m_field = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_rowsHolder = nullptr;
    QList<MenuRow *> m_rows;
    // The results `m_rows` stand for, in their order.
    QList<ShellSearch::Result> m_shown;
    QList<QWidget *> m_headings;
    QWidget *m_noMatches = nullptr;
    QPointer<QWidget> m_parent;
};

} // namespace quenby
