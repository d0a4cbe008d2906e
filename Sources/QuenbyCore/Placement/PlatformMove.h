#pragma once

#include "Placement/PlatformPlacement.h"
#include "Support/JSONValue.h"
#include "Support/KeptWord.h"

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
    struct StateWords
    {
        enum Case { running, done, failed, cancelled, unknown };
        static constexpr WordTable<Case, 4> words { {
            { running, u"running" },
            { done, u"done" },
            { failed, u"failed" },
            { cancelled, u"cancelled" },
        } };
    };
    using State = KeptWord<StateWords>;

    // The steps a move passes, in that order (a move need not pass all of them).
    struct StepWords
    {
        enum Case { checked, prepared, paused, saved, fenced, restored, resumed, merged, committed, released, unknown };
        // In the order a move passes the steps; known() lists them this way.
        static constexpr WordTable<Case, 10> words { {
            { checked, u"checked" },
            { prepared, u"prepared" },
            { paused, u"paused" },
            { saved, u"saved" },
            { fenced, u"fenced" },
            { restored, u"restored" },
            { resumed, u"resumed" },
            { merged, u"merged" },
            { committed, u"committed" },
            { released, u"released" },
        } };
    };
    class Step : public KeptWord<StepWords>
    {
    public:
        using KeptWord::KeptWord;

        // The step's word; for an unknown step, the text it was read from.
        [[nodiscard]] const QString &name() const { return raw(); }

        // The ten known steps in the order a move passes them.
        [[nodiscard]] static const QList<Step> &known();
    };

    // How an ended move left the agent.
    struct OutcomeWords
    {
        enum Case { moved, stayed, restarted, unknown };
        static constexpr WordTable<Case, 3> words { {
            { moved, u"moved" },
            { stayed, u"stayed" },
            { restarted, u"restarted" },
        } };
    };
    using Outcome = KeptWord<OutcomeWords>;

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

    // Running is not ended; done, failed and cancelled are. A state this copy does not know
    // (or none) counts as ended only once the platform has stamped `endedAt`.
    [[nodiscard]] bool isEnded() const;
    // The last record of the merged step, which holds what the merge left for the person.
    [[nodiscard]] std::optional<StepRecord> mergeStep() const;
    // The destination is a granted folder on a computer.
    [[nodiscard]] bool intoFolder() const;

    friend bool operator==(const PlatformMove &, const PlatformMove &) = default;
};

} // namespace quenby
