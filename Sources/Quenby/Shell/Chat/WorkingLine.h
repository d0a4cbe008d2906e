#pragma once

#include "Conversation/CardActivity.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QDateTime>
#include <QWidget>

#include <memory>
#include <optional>

namespace quenby {

class ChatStyledText;
class KitWorkingMark;
class SecondTicker;

// The one line under a working agent's messages: the working mark, what the agent does now
// (a verb, then what it acts on in mono) cut at the tail when the width runs out, and how
// long this step has run, ticking once a second from the shared ticker while the line is on
// show and has a start to count from. One element to assistive technology, "chat-working".
class WorkingLine final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        CardActivity activity;
        ConversationStyle style;
        // A render's fixed time: the elapsed time is measured to it, the mark is frozen and
        // the line does not tick. None in a normal run.
        std::optional<QDateTime> now;

        friend bool operator==(const Props &, const Props &) = default;
    };

    // The phase the mark is frozen at under a fixed time.
    static constexpr double stillPhase = 0.5;
    static constexpr int spacing = 8;

    // On the application's shared ticker.
    explicit WorkingLine(Props props, QWidget *parent = nullptr);
    WorkingLine(Props props, std::shared_ptr<SecondTicker> ticker, QWidget *parent = nullptr);
    ~WorkingLine() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The step as shown: the verb, a space and the subject when there is one.
    [[nodiscard]] QString stepText() const;
    // The elapsed time as shown; none without a start.
    [[nodiscard]] std::optional<QString> elapsedText() const;
    // The elapsed time of `activity` at `now`; none without a start.
    [[nodiscard]] static std::optional<QString> elapsed(const CardActivity &activity, const QDateTime &now);

    [[nodiscard]] KitWorkingMark *mark() const { return m_mark; }
    [[nodiscard]] ChatStyledText *step() const { return m_step; }
    // Whether the line takes the beat now.
    [[nodiscard]] bool ticking() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void apply();
    void refreshElapsed(const QDateTime &now);
    // Joins the ticker while on show with a start and no fixed time; leaves otherwise.
    void followTicker();

    Props m_props;
    std::shared_ptr<SecondTicker> m_ticker;
    KitWorkingMark *m_mark = nullptr;
    ChatStyledText *m_step = nullptr;
    ChatStyledText *m_elapsed = nullptr;
    std::optional<QString> m_elapsedText;
    // Between a show and a hide event: on show, its own and its parents' visibility alike.
    bool m_shown = false;
};

} // namespace quenby
