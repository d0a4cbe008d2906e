#pragma once

#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace quenby {

class KitMotionClock;
class AgentTile;
class AppShell;
class ApprovalCard;
class BlurredShadow;
class BoardMiniMap;
class Clock;
class ConversationStore;
class KitFade;
class PlatformModel;
class RecordedApprovalCard;

// One agent that waits for the person, on the Needs-you page: the board it sits on as a
// small map (when it has a card there), its face, name, board and how long ago it changed,
// and what it asks: the live approval with its answer buttons while the conversation shows
// one, else the approval the platform recorded while it sleeps, with the button that wakes
// it. Clicking the agent's row opens its page, clicking the map opens the board. While it
// is shown the card keeps the agent's shared conversation connected, following the agent's
// state; it never disconnects it when it goes, since other views share the store.
class NeedsYouCard final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformAgent agent;
        std::optional<PlatformBoard> board;
        PlatformModel *platform = nullptr;
        AppShell *shell = nullptr;
        std::shared_ptr<ConversationStore> store;
        // The moment the time is worded against; none: the system clock.
        std::shared_ptr<const Clock> clock;
        // The clock the face tile moves on; none: the window's.
        KitMotionClock *faces = nullptr;
    };

    static constexpr int padding = 16;
    static constexpr int spacing = 14;
    static constexpr int mapHeight = 168;
    static constexpr qreal radius = 24;
    // Room around the card for its shadow, which reaches over the grid's gaps.
    static constexpr int band = 16;
    static constexpr int hoverMs = 180;

    explicit NeedsYouCard(Props props, QWidget *parent = nullptr);
    ~NeedsYouCard() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    // A new agent record, board or store; the connection step runs again when the agent's
    // state changed.
    void setProps(Props props);

    // The detail line: the board's name or "Not on a board", then " · " and how long ago the
    // agent changed ("5 min ago", "now") when it has a time.
    [[nodiscard]] static QString detail(
        const PlatformAgent &agent, const std::optional<PlatformBoard> &board, const QDateTime &now);
    // Whether the board shows a map: some card of its layout, of any kind, is the agent's.
    [[nodiscard]] static bool onBoard(const PlatformAgent &agent, const std::optional<PlatformBoard> &board);

    // Where the agent's row, `width` wide and `height` high, puts its parts: the face at the
    // leading edge, then 12 apart the name and detail, a flexible space of at least 8,
    // "Open" and the chevron at the far end.
    struct RowPlaces
    {
        QRectF text;
        QRectF open;
        QRectF chevron;
    };
    [[nodiscard]] static RowPlaces rowPlaces(qreal width, qreal height);

    // The pointer is over the agent's row; forced for renders.
    [[nodiscard]] bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);

    // The pieces, for tests: null while not shown.
    [[nodiscard]] QAbstractButton *mapButton() const { return m_mapButton; }
    [[nodiscard]] BoardMiniMap *map() const { return m_map; }
    [[nodiscard]] QAbstractButton *agentRow() const { return m_row; }
    [[nodiscard]] AgentTile *tile() const { return m_tile; }
    [[nodiscard]] ApprovalCard *approvalCard() const;
    [[nodiscard]] RecordedApprovalCard *recordedCard() const;

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyMap();
    void applyQuestion();
    void follow();
    void openAgent() const;
    void openBoard() const;
    [[nodiscard]] QDateTime now() const;

    Props m_props;
    bool m_hovering = false;
    std::unique_ptr<KitFade> m_hover;
    std::unique_ptr<BlurredShadow> m_shadow;
    QVBoxLayout *m_column = nullptr;
    QAbstractButton *m_mapButton = nullptr;
    BoardMiniMap *m_map = nullptr;
    QAbstractButton *m_row = nullptr;
    AgentTile *m_tile = nullptr;
    ApprovalCard *m_approval = nullptr;
    RecordedApprovalCard *m_recorded = nullptr;
    // The question the conversation last asked live here.
    QString m_askedLive;
    QMetaObject::Connection m_watch;
};

} // namespace quenby
