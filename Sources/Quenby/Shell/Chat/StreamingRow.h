#pragma once

#include "Presentation/ThreadPacing.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace quenby {

class ActionTimer;
class Clock;
class ConversationStream;

// The row of the reply the agent is still writing. It watches only the store's stream, so
// streamed text redraws this row alone: the first change after 0.1 s of quiet shows at once,
// later ones at most every 0.1 s, and a cleared stream at once. It draws nothing while no
// reply is being written.
class StreamingRow final : public QWidget
{
    Q_OBJECT

public:
    // Makes the view of the text, or brings `reuse` (the view shown now, null the first
    // time) up to date and returns it.
    using Content = std::function<QWidget *(const QString &text, QWidget *reuse, QWidget *parent)>;

    // A null clock is the system's; a null timer one on the event loop.
    StreamingRow(ConversationStream &stream, Content content, std::shared_ptr<Clock> clock,
        std::unique_ptr<ActionTimer> timer, QWidget *parent = nullptr);
    ~StreamingRow() override;

    // A new way to draw the text (the surface's style changed): the shown text is drawn with
    // it at once.
    void setContent(Content content);

    // The text shown now; none while nothing is being written.
    [[nodiscard]] const std::optional<QString> &shownText() const { return m_shown; }
    [[nodiscard]] QWidget *content() const { return m_content; }
    // How many times the shown text was brought up to date.
    [[nodiscard]] int refreshes() const { return m_refreshes; }

Q_SIGNALS:
    // The shown text was brought up to date.
    void refreshed();

private:
    void streamChanged();
    // The paced wait is over; a timer that fired early waits out the rest.
    void due();
    void refresh();
    [[nodiscard]] std::chrono::nanoseconds now() const;

    QPointer<ConversationStream> m_stream;
    Content m_make;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<ActionTimer> m_timer;
    ThreadPacing m_pacing;
    QVBoxLayout *m_box = nullptr;
    QWidget *m_content = nullptr;
    std::optional<QString> m_shown;
    int m_refreshes = 0;
};

} // namespace quenby
