#pragma once

#include "Conversation/ChatScrollFollow.h"
#include "Shell/Kit/KitBinding.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class QScrollBar;

namespace quenby {

// Keeps a chat's scroll area on its newest output: while the person is at the end it follows
// the content as it grows, once they scroll up it leaves the view where it is, near the top
// it asks for earlier rows and keeps the shown rows in place when they arrive, and it jumps
// to the end when asked. It reads the geometry from the vertical scroll bar's range and value
// signals, which Qt sends while it lays the content out, so every move happens before the
// frame is painted.
//
// Attach one to the thread's scroll area; it lives as long as the area. The thread re-applies
// its props on every change: a changed `jump` scrolls to the end, a changed `kept` holds the
// distance from the end over the rows about to be inserted above.
class ChatFollowing final : public QObject
{
    Q_OBJECT

public:
    // One reading of the scroll geometry, in points.
    struct Reading
    {
        // The top of the visible rectangle in content coordinates.
        double offset = 0;
        // The content's height with its bottom inset.
        double contentHeight = 0;
        double visibleHeight = 0;

        // How much content lies below the visible area.
        [[nodiscard]] double remaining() const { return contentHeight - (offset + visibleHeight); }

        friend bool operator==(const Reading &, const Reading &) = default;
    };

    struct Props
    {
        // Kept equal to `following`.
        KitBinding<bool> atBottom;
        // Set while the thread should offer a jump to the latest output.
        KitBinding<bool> showsLatest;
        // Each change asks for a jump to the end.
        int jump = 0;
        // Each change says a batch of earlier rows is being inserted above the shown ones.
        int kept = 0;
        // Asks for earlier rows; none while there are none left.
        std::function<void()> nearTop;
    };

    ChatFollowing(QAbstractScrollArea &area, Props props);
    ~ChatFollowing() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The scroll bar's geometry now.
    [[nodiscard]] Reading reading() const;
    // Takes a reading now; the scroll bar's signals call it on their own.
    void read();

    [[nodiscard]] const ChatScrollFollow &follow() const { return m_follow; }
    [[nodiscard]] const std::optional<Reading> &last() const { return m_last; }
    [[nodiscard]] std::optional<double> holding() const { return m_holding; }
    [[nodiscard]] int noted() const { return m_noted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readOnce();
    void respond(const std::optional<Reading> &old, const Reading &now);
    void scrollTo(double offset);
    void scrollToEnd();
    void jumped();

    QPointer<QAbstractScrollArea> m_area;
    QPointer<QScrollBar> m_bar;
    Props m_props;
    ChatScrollFollow m_follow;
    std::optional<Reading> m_last;
    std::optional<double> m_holding;
    int m_noted = 0;
    // A reading asked for while one is being answered (our own scroll moves the bar) is taken
    // once that one is done, so each answer sees the geometry it changed.
    bool m_reading = false;
    bool m_readAgain = false;
};

} // namespace quenby
