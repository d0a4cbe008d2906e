#pragma once

#include "Lifecycle/OnboardingOutcome.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace quenby {

struct TourCopy;

// The four cards of the first-run sheet: where the person stands, whether Back, Skip and
// Continue apply, and what the answer on the dictation card means for the first-launch
// record and the dictation shortcut. A replay only shows the cards again; nothing it
// answers is kept.
class OnboardingTour
{
public:
    enum class Mode {
        firstRun, // the sheet of the first launch: the dictation answer counts
        replay, // the tour shown again on request: nothing is recorded
    };
    enum class Step { welcome, around, dictation, finish };
    // How the tour ended; every exit gives the same outcome.
    enum class Exit { finished, skipped, closed };

    struct Position
    {
        int current = 1; // one-based
        int total = 4;

        friend bool operator==(const Position &, const Position &) = default;
    };

    static constexpr std::array<Step, 4> steps { Step::welcome, Step::around, Step::dictation, Step::finish };

    OnboardingTour(Mode mode, Step start);

    [[nodiscard]] Mode mode() const { return m_mode; }
    [[nodiscard]] int index() const { return m_index; }
    // None until the person leaves the dictation card in first-run mode.
    [[nodiscard]] std::optional<bool> dictationAnswer() const { return m_dictationAnswer; }

    [[nodiscard]] Step step() const { return steps[size_t(m_index)]; }
    [[nodiscard]] bool isFirst() const { return m_index == 0; }
    [[nodiscard]] bool isLast() const { return m_index == lastIndex; }
    // Every card but the last offers Skip tour.
    [[nodiscard]] bool canSkip() const { return !isLast(); }
    [[nodiscard]] Position position() const { return { m_index + 1, int(steps.size()) }; }

    // Keeps the dictation answer when leaving the dictation card in first-run mode (a later
    // answer replaces an earlier one), then moves on; the last card stays.
    void advance(bool wantsDictation);
    // Moves back; the first card stays.
    void back();

    // The first-launch record the exit leaves: none in a replay; otherwise accepted or
    // declined by the dictation answer, dismissed without one.
    [[nodiscard]] std::optional<OnboardingOutcome> outcome(Exit exit) const;
    // Whether the dictation shortcut is registered: only when the person said yes on the
    // dictation card of a first run.
    [[nodiscard]] bool bindsShortcut(Exit exit) const;

    // The step's case name ("welcome").
    [[nodiscard]] static QString raw(Step step);
    // The step named exactly `raw`, letter case included.
    [[nodiscard]] static std::optional<Step> stepFromRaw(QStringView raw);
    // Every text the step's card shows.
    [[nodiscard]] static TourCopy copy(Step step);

    friend bool operator==(const OnboardingTour &, const OnboardingTour &) = default;

private:
    static constexpr int lastIndex = int(steps.size()) - 1;

    Mode m_mode;
    int m_index = 0;
    std::optional<bool> m_dictationAnswer;
};

} // namespace quenby
