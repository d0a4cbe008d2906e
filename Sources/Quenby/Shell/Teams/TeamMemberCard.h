#pragma once

#include "Board/TeamNode.h"
#include "Shell/Kit/KitMenuWindow.h"

#include <QList>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

namespace quenby {

class LetterTile;
class RuntimeTag;

// One member on the team editor's canvas, laid out in card units (230 × 58) and scaled by the
// canvas: the profile tile, the name (or the inline rename field), the runtime, the card menu,
// the lead tab standing on the top edge and, while they are shown, the four coral ports at the
// middles of the edges. The widget keeps a band of `margin` around the card for the tab and
// the ports. It paints and offers its menu and field; the canvas owns every gesture on it.
class TeamMemberCard final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        TeamNode node;
        // What the profile tile is drawn from.
        QString profileName;
        // The runtime type of the member's profile, empty when unknown.
        QString runtime;
        bool selected = false;
        bool linkTarget = false;
        bool portsShown = false;
        bool renaming = false;

        friend bool operator==(const Props &, const Props &) = default;
    };

    struct Actions
    {
        std::function<void()> makeLead;
        std::function<void()> openProfile;
        std::function<void()> rename;
        std::function<void()> remove;
        std::function<void(const QString &)> renameEdited;
        std::function<void()> renameSubmitted;
    };

    static constexpr int margin = 20;
    static constexpr double radius = 10;
    static constexpr int inset = 12;
    static constexpr int spacing = 10;
    static constexpr int tileSize = 26;
    static constexpr int menuSize = 26;
    static constexpr qreal menuWidth = 220;
    static constexpr qreal menuPadding = 6;
    static constexpr double menuGlyph = 14;
    static constexpr double portDot = 9;
    static constexpr double portRing = 2;
    static constexpr double portHit = 18;
    // The lead tab's top-left corner from the card's.
    static constexpr QPointF leadTab { 14, -18 };

    TeamMemberCard(Props props, Actions actions, QWidget *parent = nullptr);
    ~TeamMemberCard() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    // The member's name as the card draws and announces it.
    [[nodiscard]] const QString &shownName() const { return m_shownName; }
    // The field's text, set from the canvas (the rename opened with the member's name).
    void setRenameText(const QString &text);

    [[nodiscard]] QToolButton *menuButton() const { return m_menuButton; }
    // The card menu's rows, as its window shows them.
    [[nodiscard]] QList<KitMenuWindow::Entry> menuEntries() const;
    // Opens the card menu, a window of its own, with its corner at `global`.
    void openMenu(QPoint global);
    // The open card menu, if any.
    [[nodiscard]] KitMenuWindow *menu() const { return m_menu; }
    [[nodiscard]] bool menuShown() const { return m_menu != nullptr; }
    [[nodiscard]] QLineEdit *renameField() const { return m_field; }

    // The card in the widget's coordinates.
    [[nodiscard]] static QRectF body();
    // The ports' centres from the card's top-left corner: top, right, bottom, left.
    [[nodiscard]] static QList<QPointF> ports();

Q_SIGNALS:
    // The card menu opened or closed.
    void menuShownChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void apply(const Props &before);

    Props m_props;
    QString m_shownName;
    Actions m_actions;
    LetterTile *m_tile = nullptr;
    RuntimeTag *m_runtime = nullptr;
    QLineEdit *m_field = nullptr;
    QToolButton *m_menuButton = nullptr;
    QPointer<KitMenuWindow> m_menu;
};

} // namespace quenby
