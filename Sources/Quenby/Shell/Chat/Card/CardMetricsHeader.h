#pragma once

#include "Conversation/CardMetrics.h"
#include "Shell/Chat/ConversationStyle.h"
#include "Shell/Kit/KitMotionClient.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace quenby {

class CardMetricsLine;
class FitOrFallback;
class KitMotionClock;
class SecondTicker;

// The trailing end of a board card's header: the running model's name and what the turn has
// done (files changed, lines added and removed, time taken, share of the context in use).
// With only a name it shows the name and stays still. Otherwise it is live: it shows the
// longest of five forms that fits its width (all words; the bare context share; bare
// numbers; bare numbers without the name; the name cut before the bare numbers) and counts
// on once a second from the shared ticker while it can be seen, unless a render fixed the
// time. With neither a name nor numbers it is empty.
//
// A card on a board sits in the scene through a proxy widget, which gets no hide event when the
// window hides or the card leaves the view: a beat that finds the header unseen (as the motion
// clock tells it) takes it off the ticker and parks it on the motion clock, which wakes it when
// the window is shown again or the view moves, to count on from the time then.
class CardMetricsHeader final : public QWidget, public KitMotionClient
{
    Q_OBJECT

public:
    struct Props
    {
        CardMetrics metrics;
        ConversationStyle style;
        // A render's fixed time; none in a normal run.
        std::optional<QDateTime> now;

        friend bool operator==(const Props &, const Props &) = default;
    };

    struct Form
    {
        bool model = true;
        CardMetrics::Words words = CardMetrics::Words::all;
        bool cut = false;
    };
    // Longest first; the last is taken when none fits.
    static constexpr std::array<Form, 5> forms { {
        { true, CardMetrics::Words::all, false },
        { true, CardMetrics::Words::contextShort, false },
        { true, CardMetrics::Words::numbers, false },
        { false, CardMetrics::Words::numbers, false },
        { true, CardMetrics::Words::numbers, true },
    } };

    // On the application's shared ticker and motion clock.
    explicit CardMetricsHeader(Props props, QWidget *parent = nullptr);
    CardMetricsHeader(Props props, std::shared_ptr<SecondTicker> ticker, QWidget *parent = nullptr);
    CardMetricsHeader(
        Props props, std::shared_ptr<SecondTicker> ticker, KitMotionClock &motion, QWidget *parent = nullptr);
    ~CardMetricsHeader() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Metrics with a start time, a context share or changed files count on by the second.
    [[nodiscard]] static bool live(const CardMetrics &metrics);
    // Nothing to show: no name and nothing live.
    [[nodiscard]] static bool empty(const CardMetrics &metrics);

    // The form on show (an index of `forms`); 0 for the name alone.
    [[nodiscard]] int form() const;
    [[nodiscard]] CardMetricsLine *line() const { return m_line; }
    // Whether the header takes the beat now.
    [[nodiscard]] bool ticking() const;
    // Whether it left the beat unseen and waits on the motion clock to be seen again.
    [[nodiscard]] bool parked() const { return m_parked; }

    void motionDue(double now) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void apply();
    void refresh(const QDateTime &now);
    void showForm(int form);
    [[nodiscard]] int ideal(int form) const;
    void followTicker();
    void beat(const QDateTime &now);
    void park();
    void unpark();

    Props m_props;
    std::shared_ptr<SecondTicker> m_ticker;
    // Tells whether it can be seen, and wakes it when it may be again after a park.
    QPointer<KitMotionClock> m_motion;
    CardMetricsLine *m_line = nullptr;
    FitOrFallback *m_fit = nullptr;
    // The row of each word set at the time last shown.
    std::array<std::optional<QString>, 3> m_rows;
    bool m_shown = false;
    bool m_parked = false;
};

} // namespace quenby
