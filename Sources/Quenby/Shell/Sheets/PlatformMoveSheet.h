#pragma once

#include "Agentd/ThisMacStatus.h"
#include "Placement/MoveRefusal.h"
#include "Placement/MoveSheet.h"
#include "Placement/PlatformCopy.h"
#include "Placement/PlatformMove.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/LastSaved.h"
#include "Platform/PlatformAgent.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;
class QHBoxLayout;

namespace quenby {

class AppShell;
class Clock;
class KitButton;
class PlatformModel;
class SheetFrame;
class SheetHead;
struct MoveOption;

// The sheet that moves one agent to the cloud or to one of the account's computers. While
// nothing moves it offers the destinations (a refused one says why and cannot be picked), what
// to do with a running turn, and, when the agent's computer cannot be reached, the last saved
// version as the starting point; Move (Return) asks the platform. From then on it shows the
// move the platform model follows: the steps with their times, how it ended, the buttons that
// fit that ending, the keep-ready switch after a finished move and the conflicts it left.
//
// Every fact is read from the model on each drawing (the agent's current record, the followed
// move, the refusal); the sheet keeps only the person's choices and the flags of its own
// requests. Requests it starts are not cancelled when it closes: the model records their end.
// Closing never cancels a move; `close` is the opening page's, which forgets the move.
class PlatformMoveSheet final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformModel *model = nullptr;
        // The agent to move; the sheet reads the model's current record for its id.
        PlatformAgent agent;
        // This computer's device id, when it is a known device.
        std::optional<QString> thisDevice;
        // Its This Computer model feeds the move options; none counts this computer as hidden.
        AppShell *shell = nullptr;
        // The destination chosen while the person has picked none.
        std::optional<PlatformPlacement> preselected;
        // Opens the merge page of a move's conflicts; none offers only the drafted question.
        std::function<void(QString)> openMerge;
        std::function<void()> close;
        // Presets of the kept copies and the last saved version (renders); none reads them.
        std::optional<QList<PlatformCopy>> copies;
        std::optional<LastSaved> lastSaved;
        // The This Computer status to offer places from (renders); none reads the shell's.
        std::optional<ThisMacStatus> thisMac;
        // Null means the system clock.
        std::shared_ptr<Clock> clock;
    };

    // What the sheet keeps while it is shown; each showing starts from these values.
    struct State
    {
        std::optional<PlatformPlacement> destination;
        MoveSheet::Turn turn = MoveSheet::Turn::wait;
        QList<PlatformCopy> copies;
        bool asked = false;
        bool cancelling = false;
        bool asking = false;
        // A retry or try-again request is under way: both wait for it, so a second click
        // cannot send a second move.
        bool retrying = false;
        std::optional<QString> presyncFailure;
        std::optional<LastSaved> lastSaved;
    };

    static constexpr qreal width = 560;
    static constexpr int spacing = 12;
    static constexpr int sides = 18;
    static constexpr int ends = 14;

    explicit PlatformMoveSheet(Props props, QWidget *parent = nullptr);
    // The agent page makes its sheet through a factory with the same fields.
    PlatformMoveSheet(PlatformModel *model, PlatformAgent agent, std::optional<QString> thisDevice, AppShell *shell,
        std::optional<PlatformPlacement> preselected, std::function<void(QString)> openMerge,
        std::function<void()> close, QWidget *parent = nullptr);
    ~PlatformMoveSheet() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    [[nodiscard]] const State &state() const { return m_state; }
    // Forces the whole state (renders and tests) and redraws.
    void forceState(State state);

    // ---- Read afresh on every drawing -----------------------------------------------------------
    // The model's record of the agent, else the one given.
    [[nodiscard]] PlatformAgent agent() const;
    [[nodiscard]] std::optional<PlatformMove> move() const;
    [[nodiscard]] std::optional<MoveRefusal> refused() const;
    [[nodiscard]] QList<MoveOption> options() const;
    [[nodiscard]] MoveSheet sheet() const;
    // The destination Move acts on: the picked, preselected or retried one while it is
    // enabled, else the first enabled one.
    [[nodiscard]] std::optional<PlatformPlacement> chosen() const;
    // The choose mode shows (else the progress mode).
    [[nodiscard]] bool choosing() const;

    // ---- Actions ---------------------------------------------------------------------------------
    // Picks a destination row.
    void pick(const PlatformPlacement &to);
    void setTurn(MoveSheet::Turn turn);
    // Move: asks the platform for the chosen destination; nothing without one.
    void go();

    // ---- Parts, for tests ----------------------------------------------------------------------------
    [[nodiscard]] SheetFrame *frame() const { return m_frame; }
    [[nodiscard]] SheetHead *head() const { return m_head; }
    // The footer's buttons, in order.
    [[nodiscard]] QList<KitButton *> buttons() const;
    // The footer button with that title, or null.
    [[nodiscard]] KitButton *button(const QString &title) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return false; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] bool seeded() const;
    void refresh();
    void draw();
    void clear(QLayout *layout);
    void buildChoose(const MoveSheet &sheet, const std::optional<PlatformPlacement> &chosen);
    void buildProgress();
    void footerButton(const QString &title, int style, bool enabled, std::function<void()> action,
        const std::optional<QString> &help = std::nullopt);
    void requestMove(PlatformPlacement to, bool force, bool fromVersion);
    void retryMove(PlatformPlacement to, bool force, bool fromVersion);
    void replace();
    void readCopies();
    void readLastSaved(const PlatformMove &move);
    static QCoro::Task<void> copiesTask(QPointer<PlatformMoveSheet> self, quint64 visit);
    static QCoro::Task<void> lastSavedTask(QPointer<PlatformMoveSheet> self, PlatformMove move);
    static QCoro::Task<void> retryTask(QPointer<PlatformMoveSheet> self, QPointer<PlatformModel> model,
        PlatformAgent agent, PlatformPlacement to, bool force, bool fromVersion);
    static QCoro::Task<void> cancelTask(
        QPointer<PlatformMoveSheet> self, QPointer<PlatformModel> model, QString agent, QString move);
    static QCoro::Task<void> presyncTask(QPointer<PlatformMoveSheet> self, QPointer<PlatformModel> model,
        PlatformAgent agent, bool on, std::optional<QString> device);
    static QCoro::Task<void> askTask(
        QPointer<PlatformMoveSheet> self, QPointer<PlatformModel> model, PlatformAgent agent, QString merge);

    Props m_props;
    State m_state;
    SheetFrame *m_frame = nullptr;
    SheetHead *m_head = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_footer = nullptr;
    QHBoxLayout *m_footerRow = nullptr;
    QList<KitButton *> m_buttons;
    bool m_wasChoosing = false;
    bool m_drawing = false;
    bool m_drawAgain = false;
    bool m_shown = false;
    // Bumped on each showing of the choose mode, so a late read of the copies of an earlier
    // one is dropped.
    quint64 m_visit = 0;
    // The move whose last saved version was read (or is being read).
    std::optional<QString> m_lastSavedFor;
};

} // namespace quenby
