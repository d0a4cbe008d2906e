#pragma once

#include "Board/BoardCardState.h"
#include "Shell/Chat/Card/CardPanelFacts.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;

namespace quenby {

class CardMetricsHeader;
class ChatStyledText;
class KitBadge;
class KitButton;
class KitMeter;
class SecondTicker;
class StateChip;

// The rows of a board card's summary in one of its forms, top to bottom: the header (state
// chip, tasks waiting, "Restarted", and at the trailing end a meter or the live metrics), the
// task line, the status line (the step under way, or the ended line, the strip or the
// summary), and the buttons, pushed to the bottom. The full form shows every row that has
// something to say; the compact one drops the status line and keeps one line of the task;
// the minimal one keeps the header and the buttons; the empty one shows nothing. It can say
// how tall each form would be at a width without showing it.
class CardPanelRows final : public QWidget
{
    Q_OBJECT

public:
    using Shown = CardPanelFacts::Shown;

    struct Props
    {
        CardPanelFacts facts;
        qint64 waiting = 0;
        ConversationStyle style;
        // A render's fixed time for the live metrics; none in a normal run.
        std::optional<QDateTime> now;
        std::function<void(BoardCardState::Action)> act;
    };

    static constexpr int rowSpacing = 4;
    static constexpr int headerSpacing = 6;
    static constexpr int headerHeight = 22;
    static constexpr int meterWidth = 90;
    static constexpr int buttonSpacing = 6;

    // The live metrics count on from `ticker`.
    CardPanelRows(Props props, std::shared_ptr<SecondTicker> ticker, QWidget *parent = nullptr);
    ~CardPanelRows() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] Shown shown() const { return m_shown; }
    void setShown(Shown shown);
    // The height `shown` takes at `width`.
    [[nodiscard]] int idealHeight(Shown shown, int width) const;

    [[nodiscard]] StateChip *chip() const { return m_chip; }
    [[nodiscard]] ChatStyledText *waitingText() const { return m_waiting; }
    [[nodiscard]] KitBadge *restartedBadge() const { return m_restarted; }
    [[nodiscard]] KitMeter *meter() const { return m_meter; }
    [[nodiscard]] CardMetricsHeader *metricsHeader() const { return m_metrics; }
    [[nodiscard]] ChatStyledText *taskLine() const { return m_task; }
    [[nodiscard]] ChatStyledText *stepLine() const { return m_step; }
    [[nodiscard]] ChatStyledText *statusLine() const { return m_line; }
    [[nodiscard]] QList<KitButton *> buttons() const { return m_buttonList; }
    [[nodiscard]] QWidget *headerRow() const { return m_header; }
    [[nodiscard]] QWidget *statusRow() const { return m_status; }
    [[nodiscard]] QWidget *buttonRow() const { return m_buttonRow; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    void apply();
    void applyShown();
    void applyButtons();
    [[nodiscard]] int statusHeight(int width) const;

    Props m_props;
    Shown m_shown = Shown::full;
    QList<CardPanelFacts::Button> m_madeButtons;
    bool m_buttonsMade = false;

    QWidget *m_header = nullptr;
    StateChip *m_chip = nullptr;
    ChatStyledText *m_waiting = nullptr;
    KitBadge *m_restarted = nullptr;
    KitMeter *m_meter = nullptr;
    CardMetricsHeader *m_metrics = nullptr;
    ChatStyledText *m_task = nullptr;
    QWidget *m_status = nullptr;
    ChatStyledText *m_step = nullptr;
    ChatStyledText *m_line = nullptr;
    QWidget *m_buttonRow = nullptr;
    QBoxLayout *m_buttonLayout = nullptr;
    QList<KitButton *> m_buttonList;
};

} // namespace quenby
