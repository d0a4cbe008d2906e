#pragma once

#include "Board/BoardCard.h"
#include "Board/BoardCardState.h"
#include "Board/CanvasRect.h"
#include "Shell/Board/AgentCardContent.h"
#include "Shell/Board/AgentCardMenu.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVariantAnimation;

namespace quenby {

class KitMenuWindow;
class AgentChatView;
class ChatDictation;
class AgentFilesButton;
class AgentTile;
class AppShell;
class BoardModel;
class CardHeaderButton;
class ConversationStore;
class KitKebab;
class PlatformModel;

// One agent on a board canvas: a rounded card whose 48-point header shows the agent's tile,
// name, runtime and place, a settings dot and the header buttons its menu allows, over the
// agent's chat in card mode (or one sentence while there is nothing to show). The canvas lays
// it out at the card's board size in its proxy item and scales the item.
//
// The header selects on a click (Shift toggles), opens the agent on a double-click, moves the
// card and the cards selected with it on a drag of more than 3 board units, and offers the
// card's menu as its context menu; the "More" button shows the same menu. The card changes
// selection and frames through the board model and opens agents through the shell; panel
// actions and menu choices go to the page through `act` and `choose`.
//
// The card paints its own fill and border (2 coral while it asks for the person, else 1 in the
// line colour); the halo, the shadow and the selection ring lie outside its edge, so they are
// drawn by two items it adds to its proxy, one behind it and one over it. The ring and the
// selection fade in and out following the kit's motion switch.
class AgentCard final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        BoardCard card;
        // Absent while the page has no agent record for the card, or cannot show its kind.
        std::optional<AgentCardContent> content;
        QPointer<BoardModel> board;
        QPointer<PlatformModel> platform;
        QPointer<AppShell> shell;
        // Supplied exactly when `content` is.
        std::shared_ptr<ConversationStore> store;
        bool selected = false;
        std::function<void(BoardCardState::Action)> act;
        AgentCardMenu::Choose choose;
        // Draws the menu button as open (the render of an open menu).
        bool menuShown = false;
        qint64 waiting = 0;
        // Renders: the time the chat is drawn at, the dictation owner its reply box offers
        // (none shows no microphone), and the listening level and pointer it is drawn with;
        // the board page sets none.
        std::optional<QDateTime> now;
        ChatDictation *dictation = nullptr;
        std::optional<double> listeningSeed;
        bool micHovered = false;
    };

    static constexpr qreal radius = 22;
    static constexpr int headerHeight = 48;
    static constexpr int headerPadding = 12;
    static constexpr int headerSpacing = 7;
    static constexpr int tileSize = 32;
    static constexpr qreal haloGrow = 5;
    static constexpr qreal haloOpacity = 0.6;
    static constexpr qreal ringGrow = 4;
    static constexpr qreal ringWidth = 2;
    static constexpr qreal ringOpacity = 0.75;
    static constexpr int ringedMs = 180;
    static constexpr int selectedMs = 150;
    // A header drag starts past this many board units.
    static constexpr double dragStart = 3;

    explicit AgentCard(Props props, QWidget *parent = nullptr);
    ~AgentCard() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The pop-up menu shows, from the press of "More" until the menu closes.
    [[nodiscard]] bool menuOpen() const { return m_menuOpen; }
    // The card's menu, as both its showings build it: a window of its own that the caller owns.
    [[nodiscard]] KitMenuWindow *makeMenu() const;
    // Opens the agent on its chat tab; nothing without a shell.
    void open() const;

    // The frames a header drag under way started from; absent between drags.
    [[nodiscard]] const std::optional<QHash<QUuid, CanvasRect>> &moveStarts() const { return m_moveStarts; }

    // How far the attention ring and the selection ring have come in (0 to 1).
    [[nodiscard]] qreal ringedShare() const { return m_ringed; }
    [[nodiscard]] qreal selectedShare() const { return m_selected; }

    // The pieces, for pages and tests: null when the card does not show them.
    [[nodiscard]] QWidget *header() const;
    [[nodiscard]] AgentTile *tile() const;
    [[nodiscard]] AgentChatView *chat() const { return m_chat; }
    [[nodiscard]] QLabel *placeholder() const { return m_placeholder; }
    [[nodiscard]] AgentFilesButton *filesButton() const { return m_files; }
    [[nodiscard]] KitKebab *menuButton() const { return m_menuButton; }
    // The title the header shows: the agent's name, else the card's agent id.
    [[nodiscard]] QString title() const;
    // The settings dot's words; none when the header shows no dot.
    [[nodiscard]] std::optional<QString> dot() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildHeader();
    void rebuildBody();
    void applyIdentity();
    void attachDecor();
    void followLooks(bool animate);
    void openMenu();
    void select(bool adding);
    void dragTo(double dx, double dy);
    void dragEnded();
    void layOutBody();

    Props m_props;
    QWidget *m_header = nullptr;
    AgentChatView *m_chat = nullptr;
    QLabel *m_placeholder = nullptr;
    AgentFilesButton *m_files = nullptr;
    KitKebab *m_menuButton = nullptr;
    QWidget *m_edge = nullptr;
    bool m_menuOpen = false;
    std::optional<QHash<QUuid, CanvasRect>> m_moveStarts;

    qreal m_ringed = 0;
    qreal m_selected = 0;
    QVariantAnimation *m_ringedMotion = nullptr;
    QVariantAnimation *m_selectedMotion = nullptr;
    // The items drawn behind and over the card in its proxy; owned by the proxy.
    struct Decor;
    std::unique_ptr<Decor> m_decor;
};

} // namespace quenby
