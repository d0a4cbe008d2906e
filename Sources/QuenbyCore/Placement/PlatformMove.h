#pragma once

#include "Cloud/JSONValue.h"
#include "Placement/PlatformPlacement.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// One move of an agent from one placement to another, as the platform runs it step by step.
// A snapshot: the platform moves it forward and the client reads it again. Words this copy
// does not know (states, steps, outcomes) are kept with their text.
struct PlatformMove
{
    // The move as a whole.
    class State
    {
    public:
        enum Case { running, done, failed, cancelled, unknown };

        // Never fails: a word that is none of the known ones makes `unknown` with the word.
        explicit State(const QString &word);

        [[nodiscard]] Case value() const { return m_case; }
        [[nodiscard]] const QString &raw() const { return m_raw; }

        friend bool operator==(const State &, const State &) = default;
        friend bool operator==(const State &state, Case value) { return state.m_case == value; }

    private:
        Case m_case;
        QString m_raw;
    };

    // The steps a move passes, in that order (a move need not pass all of them).
    class Step
    {
    public:
        enum Case { checked, prepared, paused, saved, fenced, restored, resumed, merged, committed, released, unknown };

        explicit Step(const QString &word);

        // The ten known steps in the order a move passes them.
        [[nodiscard]] static const QList<Step> &known();

        [[nodiscard]] Case value() const { return m_case; }
        // The step's word; for an unknown step the word it was read from.
        [[nodiscard]] const QString &raw() const { return m_raw; }

        friend bool operator==(const Step &, const Step &) = default;
        friend bool operator==(const Step &step, Case value) { return step.m_case == value; }

    private:
        Case m_case;
        QString m_raw;
    };

    // How an ended move left the agent.
    class Outcome
    {
    public:
        enum Case { moved, stayed, restarted, unknown };

        explicit Outcome(const QString &word);

        [[nodiscard]] Case value() const { return m_case; }
        [[nodiscard]] const QString &raw() const { return m_raw; }

        friend bool operator==(const Outcome &, const Outcome &) = default;
        friend bool operator==(const Outcome &outcome, Case value) { return outcome.m_case == value; }

    private:
        Case m_case;
        QString m_raw;
    };

    // Why a move failed, and at which step.
    struct Failure
    {
        QString code;
        std::optional<Step> step;

        friend bool operator==(const Failure &, const Failure &) = default;
    };

    // One finished step.
    struct StepRecord
    {
        Step step { QString() };
        std::optional<QDateTime> at;
        std::optional<QString> unit;
        std::optional<qint64> version;
        std::optional<qint64> versions;
        std::optional<qint64> bytes;
        std::optional<qint64> waitedMs;
        bool skipped = false;
        std::optional<QString> merge;
        std::optional<qint64> changed;
        std::optional<qint64> conflicts;

        // Absent unless the value is an object with a string "step".
        [[nodiscard]] static std::optional<StepRecord> fromJSON(const std::optional<JSONValue> &json);

        friend bool operator==(const StepRecord &, const StepRecord &) = default;
    };

    QString id;
    std::optional<QString> agent;
    std::optional<PlatformPlacement> from;
    std::optional<PlatformPlacement> to;
    std::optional<State> state;
    // The step reached so far.
    std::optional<Step> step;
    QList<StepRecord> steps;
    std::optional<bool> force;
    std::optional<bool> fromVersion;
    std::optional<Failure> error;
    std::optional<Outcome> outcome;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> endedAt;

    // Absent unless the value is an object with a non-empty string "id"; every other member
    // is taken when it has the expected JSON type and left absent (or empty) otherwise.
    [[nodiscard]] static std::optional<PlatformMove> fromJSON(const std::optional<JSONValue> &json);

    friend bool operator==(const PlatformMove &, const PlatformMove &) = default;
};

} // namespace quenby
