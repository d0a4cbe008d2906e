#pragma once

#include "Credentials/CredentialLine.h"
#include "Presentation/RowAction.h"
#include "Shell/Kit/RowMenuItems.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace quenby {

class LetterTile;
class LibraryLine;
class RowMenuButton;

// One line of the credentials table, in the head's columns: the tile and name, the kind, where
// it is kept, who uses it, the trailing content the page gives (the status cell) and the •••
// menu. At least 32 tall with 10 above and below, on the selected fill when `on`, the hover
// fill while the pointer is over it, with a warning bar down its leading edge when the line
// needs the person. A click anywhere selects it; a secondary click opens the same menu.
class CredentialRowView final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        CredentialLine line;
        bool on = false;
        // Empty: no menu button, though its column keeps its room.
        QList<RowAction> menu;
        // Draws the menu open over the row (still pictures of the page only).
        bool drawnMenu = false;
        RowMenuItems::Run run;
        std::function<void()> click;
    };

    static constexpr int minimumLineHeight = 32;
    static constexpr int verticalPadding = 10;
    static constexpr qreal tileSize = 32;
    static constexpr int tileGap = 12;
    static constexpr int nameTrailing = 10;
    static constexpr int monoTrailing = 12;
    static constexpr int statusWidth = 164;
    static constexpr int menuWidth = 34;
    static constexpr int attentionWidth = 3;
    // Where an open drawn menu stands from the row's top-trailing corner.
    static constexpr int drawnMenuInset = 6;
    static constexpr int drawnMenuDrop = 46;

    // The row takes `trailing` (may be null) as its own.
    CredentialRowView(Props props, QWidget *trailing, QWidget *parent = nullptr);
    ~CredentialRowView() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    // Shows new values; pieces whose values read as before are left alone.
    void setProps(Props props);
    // Replaces the trailing content, taking the new one as its own.
    void setTrailing(QWidget *trailing);

    // The text cell of the Kind, Kept in and empty Used by columns: mono, faint for a line
    // nothing uses.
    [[nodiscard]] static QLabel *mono(const QString &text, CredentialSection section, QWidget *parent = nullptr);

    [[nodiscard]] bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);

    [[nodiscard]] QWidget *trailing() const { return m_trailing; }
    [[nodiscard]] RowMenuButton *menuButton() const { return m_menu; }
    [[nodiscard]] QWidget *usedByCell() const { return m_users; }
    [[nodiscard]] LibraryLine *nameLabel() const { return m_name; }
    [[nodiscard]] QLabel *kindLabel() const { return m_kind; }
    [[nodiscard]] QLabel *keptLabel() const { return m_kept; }
    // The open menu drawn over the row's neighbours; none unless `drawnMenu`.
    [[nodiscard]] QWidget *drawnMenu() const { return m_drawn; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void apply(const Props *before);
    void placeCells();
    void placeDrawnMenu();

    Props m_props;
    bool m_hovering = false;
    bool m_pressed = false;
    LetterTile *m_tile = nullptr;
    LibraryLine *m_name = nullptr;
    QLabel *m_kind = nullptr;
    QLabel *m_kept = nullptr;
    QWidget *m_users = nullptr;
    QWidget *m_trailing = nullptr;
    RowMenuButton *m_menu = nullptr;
    QPointer<QWidget> m_drawn;
};

} // namespace quenby
