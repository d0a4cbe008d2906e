#pragma once

#include "Desktop/LinkOpener.h"
#include "Presentation/PlatformWaiting.h"
#include "Shell/Chat/ConnectActions.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QScrollArea;
class QVBoxLayout;

namespace quenby {

class ActionTimer;
class ApprovalCard;
class ChatFollowing;
class Clock;
class ConversationStore;
class LatestPill;
class RecordedApprovalCard;
class SecondTicker;
class StreamingRow;
class ThreadBand;
class ThreadColumn;
class ThreadEarlierBar;
class ThreadPlainButton;
class ThreadRow;
class ThreadWindow;
class WorkingLine;
struct ConversationItem;
struct ConversationModel;
struct ThreadRowViews;

// The scrolling chat of one agent: the items of its conversation store as rows, newest at
// the bottom, with the approval cards no item shows yet, the reply being written and the
// working line. On the page it draws only the newest 40 items until the reader asks for
// more, and folds away what came before the last clear. Rows are keyed by item id and made
// again only when their item, the style, the agent's name or the connect flag changed; the
// reply being written redraws its own row alone. Sending jumps to the end.
class ConversationThread final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ConversationStyle style;
        // The agent's shown name.
        QString agentName;
        // An approval the agent's platform record says it waits for, shown as a recorded card.
        std::optional<PlatformWaiting> recorded;
        // Extra points above the first row and below the last (the reply box's height).
        double topInset = 0;
        double bottomInset = 0;
        // The hosted runtime connect flow; none offers no connect buttons.
        std::optional<ConnectActions> connectActions;
        // A render's fixed time for the working line; none in a normal run.
        std::optional<QDateTime> now;
    };

    // What the thread needs of the application; empty members take the real ones.
    struct Services
    {
        std::shared_ptr<Clock> clock;
        // Makes the timers of the streaming row, of the window's shrink back and of code
        // blocks' "Copied".
        std::function<std::unique_ptr<ActionTimer>()> timer;
        // The working line's beat; none takes the application's shared one.
        std::shared_ptr<SecondTicker> ticker;
        LinkOpener links = LinkOpener::system();
    };

    // The thread's own state, every part of it forceable from outside.
    struct State
    {
        bool showingEarlier = false;
        bool atBottom = true;
        bool showsLatest = false;
        int jump = 0;
        int shown = 40;
        int kept = 0;

        friend bool operator==(const State &, const State &) = default;
    };

    ConversationThread(
        std::shared_ptr<ConversationStore> store, Props props, Services services, QWidget *parent = nullptr);
    // On the application's clock, timers, ticker and link opener.
    ConversationThread(std::shared_ptr<ConversationStore> store, Props props, QWidget *parent = nullptr);
    ~ConversationThread() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] State state() const;
    void setShowingEarlier(bool showing);
    void setAtBottom(bool atBottom);
    void setShowsLatest(bool shows);
    void setShown(int shown);
    // Reveals 20 more earlier items on the page while any are held back.
    void showEarlier();
    // Asks the following to scroll to the end.
    void jumpToEnd();

    // The pill's words for the conversation's moment: "Needs your OK below" while an
    // approval waits, "New reply below" while a turn runs, "Latest" otherwise.
    [[nodiscard]] static QString latestWords(const ConversationModel &model);

    [[nodiscard]] ConversationStore &store() const { return *m_store; }
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }
    [[nodiscard]] LatestPill *latestPill() const { return m_pill; }
    [[nodiscard]] StreamingRow *streamingRow() const { return m_streaming; }
    [[nodiscard]] ThreadPlainButton *showEarlierButton() const { return m_showEarlier; }
    [[nodiscard]] ThreadEarlierBar *earlierBar() const { return m_earlierBar; }
    [[nodiscard]] ChatFollowing *following() const { return m_follow; }
    // The card of an approval the conversation waits for that no item shows; null without.
    [[nodiscard]] ApprovalCard *unshownApproval() const { return m_unshown; }
    [[nodiscard]] RecordedApprovalCard *recordedApproval() const { return m_recorded; }
    [[nodiscard]] WorkingLine *workingLine() const { return m_working; }
    // The item rows drawn now, top to bottom.
    [[nodiscard]] QList<ThreadRow *> itemRows() const;
    // Rows made or made again by the last refresh.
    [[nodiscard]] int lastRebuilt() const { return m_lastRebuilt; }
    // The items the page holds back.
    [[nodiscard]] int held() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using RowKey = std::pair<qint64, int>;

    void modelChanged();
    void refresh();
    [[nodiscard]] ThreadRowViews views() const;
    [[nodiscard]] ThreadRow *rowFor(const RowKey &key, const ConversationItem &item, QHash<RowKey, ThreadRow *> &kept);
    // Sets the control that reveals earlier items for `current` items; answers whether it is
    // drawn (while any are held back).
    bool offersEarlier(qsizetype current);
    // Adds the rows of the items just revealed above the first drawn one, the item at `from`,
    // leaving every drawn row as it is; answers false, having changed nothing, when only a
    // whole refresh can.
    bool revealAbove(qsizetype from);
    // Lays out what changed: the bands `touched` within the column, which `moved` pieces.
    void settle(const QList<ThreadBand *> &touched, bool moved);
    // Keeps the bands in view and near it in the window and the others out of it.
    void placeBands();
    void extras(QList<QWidget *> &wanted);
    // The band that holds the rows of `key` (a section, before or after the last clear, and a
    // run of item places in it), made when there is none.
    [[nodiscard]] ThreadBand *bandFor(const std::pair<int, qsizetype> &key);
    // Puts `wanted` in that order into `rows`; answers whether anything moved.
    bool order(QVBoxLayout &rows, const QList<QWidget *> &wanted);
    void applyStyle();
    void placePill();
    void updatePill();
    void follow();

    std::shared_ptr<ConversationStore> m_store;
    Props m_props;
    Services m_services;
    State m_state;
    std::unique_ptr<ThreadWindow> m_window;

    QScrollArea *m_scroll = nullptr;
    ThreadColumn *m_column = nullptr;
    QWidget *m_stack = nullptr;
    QVBoxLayout *m_rows = nullptr;
    ThreadEarlierBar *m_earlierBar = nullptr;
    ThreadPlainButton *m_showEarlier = nullptr;
    StreamingRow *m_streaming = nullptr;
    LatestPill *m_pill = nullptr;
    ChatFollowing *m_follow = nullptr;
    ApprovalCard *m_unshown = nullptr;
    RecordedApprovalCard *m_recorded = nullptr;
    WorkingLine *m_working = nullptr;

    QHash<RowKey, ThreadRow *> m_itemRows;
    // The item rows sit in bands of a few dozen by their places in the conversation, each laid
    // out by its own layout: earlier rows revealed above, or a row changed, lay out their own
    // band alone, and the column only moves the other bands.
    QHash<std::pair<int, qsizetype>, ThreadBand *> m_bands;
    QList<ThreadRow *> m_ordered;
    std::optional<qint64> m_lastItem;
    int m_lastRebuilt = 0;
};

} // namespace quenby
