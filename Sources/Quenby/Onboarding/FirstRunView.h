#pragma once

#include "Onboarding/OnboardingTour.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class ActionTimer;
class AgentWorkspace;
class AppState;
class Clock;
class DefaultsStore;
class FirstRunCard;
class FirstRunOpeningScene;
class LarkwellAccount;

// The sheet that greets a person. In a first run it plays the opening and then closes
// itself, asking nothing; it still records how the person left it when it goes away before
// the opening has ended. In a replay it is the four-card tour. A render (`preview`) shows the
// card in either mode, or a still moment of the opening, and never records or closes
// anything. Every way out runs one finishing routine, once.
class FirstRunView final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        AppState *state = nullptr;
        AgentWorkspace *workspace = nullptr;
        LarkwellAccount *account = nullptr;
        bool preview = false;
        // A still moment of the opening, in seconds, drawn instead of anything else.
        std::optional<double> openingTime;
        OnboardingTour tour { OnboardingTour::Mode::firstRun, OnboardingTour::Step::welcome };
        bool wantsDictation = false;
        // Play the opening from the moment the view is made.
        bool playsOpening = false;
    };

    struct Services
    {
        // Where the first-run outcome is recorded; none records nothing.
        std::shared_ptr<DefaultsStore> defaults;
        // The opening's time; none is the real clock.
        std::shared_ptr<Clock> clock;
        // The opening's end; none is an event-loop timer.
        std::function<std::unique_ptr<ActionTimer>()> makeTimer;
        // The desktop asks for reduced motion: no opening plays.
        bool reduceMotion = false;
    };

    // What the sheet shows, first rule that applies.
    enum class Shows {
        stillOpening, // a moment of the opening, standing still
        opening, // the opening, playing
        card, // the tour card, live
        closing, // nothing: a first run past its opening closes itself
    };

    static constexpr QSize sheetSize { 600, 520 };
    static constexpr std::chrono::milliseconds openingLength { 3300 };

    FirstRunView(Props props, Services services, QWidget *parent = nullptr);
    ~FirstRunView() override;

    [[nodiscard]] Shows shows() const;
    [[nodiscard]] const OnboardingTour &tour() const { return m_tour; }
    [[nodiscard]] bool answered() const { return m_answered; }
    [[nodiscard]] bool preview() const { return m_props.preview; }
    [[nodiscard]] bool wantsDictation() const { return m_wantsDictation; }
    void setWantsDictation(bool wanted);
    // Whether the opening is playing (its start is set).
    [[nodiscard]] bool openingPlaying() const { return m_openingStart.has_value(); }
    // Seconds of the opening at this moment: the still moment, the time since the start of a
    // playing one, or none.
    [[nodiscard]] std::optional<double> openingSeconds() const;

    [[nodiscard]] FirstRunCard *card() const { return m_card; }
    [[nodiscard]] FirstRunOpeningScene *scene() const { return m_scene; }

    // The footer's actions.
    void continueTour();
    void back();
    // The finishing routine: every way out, once.
    void finish();
    // Ends a playing opening, once; a first run then closes.
    void endOpening();
    // The sheet has gone away, for whatever reason.
    void disappeared();

    [[nodiscard]] QSize sizeHint() const override { return sheetSize; }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void closeAfterOpening();
    void rebuild();
    void rebuildSoon();
    void placeContent();
    void tick();
    [[nodiscard]] std::unique_ptr<FirstRunCard> makeCard(bool live);

    Props m_props;
    Services m_services;
    OnboardingTour m_tour;
    bool m_answered = false;
    bool m_wantsDictation = false;
    bool m_rebuildPending = false;
    std::optional<std::chrono::nanoseconds> m_openingStart;
    std::unique_ptr<ActionTimer> m_openingTimer;
    QTimer m_frameTimer;
    QPointer<QWidget> m_content;
    FirstRunCard *m_card = nullptr;
    FirstRunOpeningScene *m_scene = nullptr;
};

} // namespace quenby
