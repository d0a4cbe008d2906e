#pragma once

#include "Board/BoardCardBody.h"
#include "Board/BoardCardState.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/PlatformWaiting.h"
#include "Shell/Chat/Card/CardPanelFacts.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QDateTime>
#include <QMargins>
#include <QMetaObject>
#include <QTimeZone>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QColor;

namespace quenby {

class ApprovalCard;
class CardPanelRows;
class ConversationStore;
class FitOrFallback;
class RecordedApprovalCard;
class SecondTicker;

// The block at the top of a board card's body: a short summary of the agent drawn from the
// card's state and the agent's live conversation (state chip, tasks waiting, "Restarted",
// a meter or the live metrics; the task; the step under way, the ended line, the strip or a
// summary sentence; the card's buttons), on its tone's fill inside a rounded border. While the
// reply box below is at rest it shows every row; while the person types, queues, or a send
// failed or was refused, it shows the largest reduced form that fits, or nothing. A pending
// approval takes its place with the one-line approval card, a recorded one with the recorded
// approval card. It never writes to the store: its buttons call `act`, nothing else leaves.
class CardPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::shared_ptr<ConversationStore> store;
        ConversationStyle style;
        BoardCardState state;
        BoardCardBody body;
        std::optional<PlatformAgent> agent;
        // The approval the agent's record says it waits on, while nothing was heard live.
        std::optional<PlatformWaiting> recorded;
        // Board tasks waiting for the agent.
        qint64 waiting = 0;
        std::function<void(BoardCardState::Action)> act;
        // Opens the agent's page, where an approval too long for the card is answered.
        std::function<void()> open;
        // Render overrides: a fixed time, and the saved date a render holds for this agent.
        std::optional<QDateTime> now;
        std::optional<QDateTime> lastSaved;
    };

    struct Services
    {
        // The live metrics' beat and the clock of "now"; none takes the shared one.
        std::shared_ptr<SecondTicker> ticker;
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    enum class Body { approval, recorded, panel };

    static constexpr qreal radius = 12;
    static constexpr QMargins padding { 10, 6, 10, 6 };

    CardPanel(Props props, Services services, QWidget *parent = nullptr);
    explicit CardPanel(Props props, QWidget *parent = nullptr);
    ~CardPanel() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] Body body() const { return m_body; }
    // What the panel shows now, and in which form.
    [[nodiscard]] const CardPanelFacts &facts() const { return m_facts; }
    [[nodiscard]] CardPanelFacts::Shown shown() const;

    // The tone's fill and border (clear for none).
    [[nodiscard]] static QColor fill(const std::optional<BoardCardState::StripTone> &tone);
    [[nodiscard]] static QColor border(const std::optional<BoardCardState::StripTone> &tone);

    // Null while not the body.
    [[nodiscard]] CardPanelRows *rows() const;
    [[nodiscard]] FitOrFallback *fit() const;
    [[nodiscard]] ApprovalCard *approvalCard() const;
    [[nodiscard]] RecordedApprovalCard *recordedCard() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void observe();
    void refresh();
    [[nodiscard]] QDateTime now() const;

    Props m_props;
    Services m_services;
    Body m_body = Body::panel;
    CardPanelFacts m_facts;
    QList<QMetaObject::Connection> m_watch;
    CardPanelRows *m_rows = nullptr;
    FitOrFallback *m_fit = nullptr;
    ApprovalCard *m_approval = nullptr;
    RecordedApprovalCard *m_recorded = nullptr;
};

} // namespace quenby
