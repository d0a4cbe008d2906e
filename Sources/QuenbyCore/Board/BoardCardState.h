#pragma once

#include "Board/BoardCardChip.h"
#include "Conversation/ConversationModel.h"
#include "Platform/BillingLink.h"
#include "Platform/CreditsMeter.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace quenby {

struct PlatformAgent;
struct PlatformDevice;
class PlatformAgentState;

// What one agent's card on a board shows about its state: the state word and chip, where
// it runs, the strip across the card, the hint of its message box, the attention ring and
// its buttons. Derived afresh from the records on every call; it keeps nothing and reads no
// clock of its own.
struct BoardCardState
{
    // Which situation the card shows; `unknown` keeps the platform's own state text.
    struct Kind
    {
        enum Case { unknown, running, idle, needsYou, moving, asleep, macOffline, restarted, notStarted, failed, archived, outOfCredits, ended };

        Kind(Case value) noexcept // NOLINT: a case stands wherever a kind is expected
            : value(value)
        { }
        [[nodiscard]] static Kind unknownState(QString raw)
        {
            Kind kind(unknown);
            kind.raw = std::move(raw);
            return kind;
        }

        Case value;
        QString raw; // only for `unknown`

        friend bool operator==(const Kind &, const Kind &) = default;
    };

    using Chip = BoardCardChip;
    enum class PlaceTone { cloud, local, moving, unknown };
    enum class StripTone { asleep, moving, warn, bad };

    struct Strip
    {
        std::optional<QString> lead;
        QString text;
        StripTone tone = StripTone::asleep;
        std::optional<QString> button;
        // From 0 to 1.
        std::optional<double> progress;
        bool working = false;

        friend bool operator==(const Strip &, const Strip &) = default;
    };

    enum class Action { start, restore, tryAgain, end, addCredits, choosePlan, setUpThisMac, upgrade, startEnded, browseFiles };

    // How long after losing its machine a running agent still shows as restarted.
    static constexpr qint64 restartedFor = 86'400;

    Kind kind = Kind::unknown;
    QString word;
    Chip chip = Chip::idle;
    bool restarted = false;
    QString place;
    PlaceTone placeTone = PlaceTone::unknown;
    bool placeDashed = false;
    std::optional<Strip> strip;
    std::optional<QString> composer;
    bool ringed = false;
    QList<Action> actions;

    // `status` is none when the caller holds no conversation for the agent; `thisDevice`
    // is this computer's device id. The renewal day is written in `zone`.
    [[nodiscard]] static BoardCardState of(const PlatformAgent &agent,
                                           const std::optional<ConversationModel::Status> &status,
                                           const QList<PlatformDevice> &devices,
                                           const std::optional<QString> &thisDevice,
                                           CreditsMeter::State credits,
                                           const std::optional<QDateTime> &renews,
                                           const QDateTime &now,
                                           const QTimeZone &zone = QTimeZone::systemTimeZone());

    // The agent asks for the person: it waits for them, it sleeps with an approval waiting,
    // or its conversation holds an approval. The ring and every board count use this rule.
    [[nodiscard]] static bool asks(const PlatformAgent &agent, const std::optional<ConversationModel::Status> &status);
    // Anything but an ended agent; an unknown state counts as live.
    [[nodiscard]] static bool live(const PlatformAgent &agent);

    // The sentence for a card reduced to one line; none for chips that have no such line.
    [[nodiscard]] static std::optional<QString> summary(Chip chip);

    [[nodiscard]] static QString title(Action action);
    [[nodiscard]] static std::optional<BillingLink> billingLink(Action action);

    struct PlaceLine
    {
        QString text;
        PlaceTone tone = PlaceTone::unknown;

        friend bool operator==(const PlaceLine &, const PlaceLine &) = default;
    };
    struct StateWord
    {
        QString word;
        Chip chip = Chip::idle;

        friend bool operator==(const StateWord &, const StateWord &) = default;
    };

    // Where the agent runs, or where it comes from and goes to while it moves.
    [[nodiscard]] static PlaceLine placeLine(const PlatformAgent &agent, const QList<PlatformDevice> &devices,
                                         const std::optional<QString> &thisDevice);
    // The word and chip of a live agent that neither moves, fails, sleeps nor waits.
    [[nodiscard]] static StateWord stateWord(const PlatformAgentState &state,
                                        const std::optional<ConversationModel::Status> &status);
    // The strip of a moving agent: its move's phase and progress.
    [[nodiscard]] static Strip moveStrip(const PlatformAgent &agent, const QList<PlatformDevice> &devices);
    // Month and day in English, such as "Mar 5".
    [[nodiscard]] static QString day(const QDateTime &date, const QTimeZone &zone = QTimeZone::systemTimeZone());
    // A platform word shown as words: "-" and "_" become spaces, each word capitalised.
    [[nodiscard]] static QString spelled(const QString &raw);

    friend bool operator==(const BoardCardState &, const BoardCardState &) = default;
};

} // namespace quenby
