#pragma once

#include "Board/BoardCardChip.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QScrollArea;

namespace quenby {

class KitMotionClock;
class AppShell;
class BoardsModel;
class Clock;
class NeedsYouCard;
class NeedsYouGrid;
class NeedsYouRunningRow;
class PlatformModel;
struct PlatformAgent;

// The window's page for the agents that wait for the person: the title and a one-line
// count, one card per ask (answered in place, latest first) or a quiet panel when nothing
// waits, and below them the agents at work as rows that open each agent's page. Everything
// shown comes from the platform model's agent list, which the rest of the window keeps
// current: the page starts no watch, reads nothing and stops nothing. Cards and rows are
// kept by agent id, so each keeps its own state while the lists change order; a change to the
// list touches only the cards and rows whose agent changed. The running list can hold
// thousands: its rows are made only for the agents in or near the part in view.
class NeedsYouPage final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformModel *platform = nullptr;
        BoardsModel *boards = nullptr;
        AppShell *shell = nullptr;
        // The moment the cards word their times against; none: the system clock.
        std::shared_ptr<const Clock> clock;
        // The clock the cards' face tiles move on; none: the window's.
        KitMotionClock *faces = nullptr;
    };

    static constexpr int widest = 1120;
    static constexpr int sideMargin = 40;
    static constexpr int topMargin = 28;
    static constexpr int bottomMargin = 40;
    static constexpr int sectionSpacing = 28;

    explicit NeedsYouPage(Props props, QWidget *parent = nullptr);
    ~NeedsYouPage() override;

    // The state chip of an agent, as the running rows and the board maps show it.
    [[nodiscard]] static BoardCardChip chip(const PlatformAgent &agent);

    // Reads the agent list and the boards again.
    void refresh();

    // The pieces, for tests.
    [[nodiscard]] QLabel *summary() const { return m_summary; }
    [[nodiscard]] QWidget *emptyPanel() const;
    [[nodiscard]] NeedsYouGrid *grid() const { return m_grid; }
    [[nodiscard]] QList<NeedsYouCard *> cards() const;
    [[nodiscard]] NeedsYouCard *card(const QString &agent) const { return m_cards.value(agent); }
    // Null while nothing works.
    [[nodiscard]] QWidget *runningSection() const;
    // The running rows made (those in or near the view), in order.
    [[nodiscard]] QList<NeedsYouRunningRow *> rows() const;
    [[nodiscard]] QScrollArea *scroll() const { return m_scroll; }

private:
    void applyAsks(const QList<PlatformAgent> &agents);
    void applyRunning(const QList<PlatformAgent> &agents);

    Props m_props;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_empty = nullptr;
    NeedsYouGrid *m_grid = nullptr;
    QWidget *m_running = nullptr;
    QWidget *m_list = nullptr;
    QHash<QString, NeedsYouCard *> m_cards;
    QStringList m_askOrder;
};

} // namespace quenby
