/*
 * Turns one agent's records into what its board card shows. BoardCardState::of gathers the shared
 * facts once, then tries the rows of cardStateRows from top to bottom; a row returns nullopt to
 * pass or a finished state to end the search, so the order of the rows is part of the rules. Rows
 * start from cardStateBase, then add a strip, a message-box hint or buttons, or clear what does
 * not fit. The final row accepts whatever is left. Nothing is kept between calls: records,
 * devices, time and zone come in as arguments.
 */
#include "BoardCardState.h"

#include "Agentd/PlatformDevice.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformWords.h"
#include "Presentation/AgentGroups.h"

#include <QLocale>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// An ended agent can be started again and its files browsed for this long after its last update.
constexpr qint64 cardStateEndedKeptFor = 2'592'000;

namespace cardStateWords {
constexpr QStringView computer = u"Computer";
constexpr QStringView thisComputer = u"This Computer";
constexpr QStringView anotherComputer = u"Another Computer";
// Used inside a phase title when the destination device is not in the list, as in "Starting on the
// computer".
constexpr QStringView theComputer = u"the computer";
constexpr QStringView cloud = u"Cloud";
// Stands in for the destination when a move names none, as in "Cloud → ?".
constexpr QStringView noTarget = u"?";
constexpr QStringView arrow = u" \u2192 ";
} // namespace cardStateWords

// Returns a pointer into the caller's list, so it must not outlive or survive a change to that
// list. Null means the id is not listed, which callers treat differently from a listed device that
// is offline.
const PlatformDevice *cardStateDevice(const QList<PlatformDevice> &devices, const QString &id)
{
    for (const PlatformDevice &device : devices) {
        if (device.id == id)
            return &device;
    }
    return nullptr;
}

// Names the kind of place, not the device, so both ends of a move fit on one line. A placement of
// unknown kind falls out of the switch and shows its raw target.
QString cardStateShortPlace(const PlatformPlacement &placement)
{
    switch (placement.kind()) {
    case PlatformPlacement::Kind::local:
        return cardStateWords::computer.toString();
    case PlatformPlacement::Kind::cloud:
        return cardStateWords::cloud.toString();
    case PlatformPlacement::Kind::unknown:
        break;
    }
    return placement.target();
}

// The facts every row of the table reads.
struct CardStateFacts
{
    // The reference members borrow the arguments of BoardCardState::of, so a facts object is only
    // valid during that call and must not be stored by a row.
    const PlatformAgent &agent;
    const std::optional<ConversationModel::Status> &status;
    const QList<PlatformDevice> &devices;
    CreditsMeter::State credits;
    const std::optional<QDateTime> &renews;
    const QDateTime &now;
    const QTimeZone &zone;
    BoardCardState::PlaceLine place;
    bool asks = false;
    bool restarted = false;

    [[nodiscard]] PlatformAgentState::Case state() const { return agent.state.value(); }
};

using CardState = BoardCardState;
using CardStateRow = std::optional<CardState> (*)(const CardStateFacts &);

// Copies the facts that hold whatever the situation: restart mark, place and attention ring.
// Because the ring is set here, a card whose row is decided earlier than cardStateNeedsYou, such
// as one out of credits, still rings when the agent asks.
CardState cardStateBase(const CardStateFacts &facts, CardState::Kind kind, QString word, CardState::Chip chip)
{
    CardState state;
    state.kind = std::move(kind);
    state.word = std::move(word);
    state.chip = chip;
    state.restarted = facts.restarted;
    state.place = facts.place.text;
    state.placeTone = facts.place.tone;
    state.ringed = facts.asks;
    return state;
}

// Stands first so that a move, failure reason or approval left on the record of an ended agent
// cannot decide its card.
std::optional<CardState> cardStateEnded(const CardStateFacts &facts)
{
    if (facts.state() != PlatformAgentState::terminated)
        return std::nullopt;
    CardState state = cardStateBase(facts, CardState::Kind::ended, u"Ended"_s, CardState::Chip::ended);
    // The base copied the restart mark and the ring from the facts; an ended agent shows neither,
    // even if its record still asks.
    state.restarted = false;
    state.ringed = false;
    state.placeDashed = true;
    const auto &updated = facts.agent.updatedAt;
    // A missing update time counts as recent. The limit is 30 days (2,592,000 s) and exclusive: an
    // agent last updated 2,591,999 s ago keeps both buttons, at exactly 2,592,000 s it has none.
    if (!updated || facts.now < updated->addSecs(cardStateEndedKeptFor))
        state.actions = { CardState::Action::startEnded, CardState::Action::browseFiles };
    return state;
}

// Shows the platform's own text for a state this code does not know, keeping the raw form in the
// kind and a readable form as the word. It comes before the move row, so such an agent shows that
// text even while a move is on its record.
std::optional<CardState> cardStateUnknown(const CardStateFacts &facts)
{
    if (facts.state() != PlatformAgentState::unknown)
        return std::nullopt;
    const QString raw = facts.agent.state.raw();
    CardState state = cardStateBase(facts, CardState::Kind::unknownState(raw), CardState::spelled(raw), CardState::Chip::idle);
    state.restarted = false;
    return state;
}

std::optional<CardState> cardStateMoving(const CardStateFacts &facts)
{
    // Either sign is enough: a move on the record counts even if the state still says something
    // else, and the moving state counts before any move details are there. moveStrip handles the
    // second case with a plain "Moving".
    if (!facts.agent.move && facts.state() != PlatformAgentState::moving)
        return std::nullopt;
    CardState state = cardStateBase(facts, CardState::Kind::moving, u"Moving"_s, CardState::Chip::moving);
    state.strip = CardState::moveStrip(facts.agent, facts.devices);
    state.composer = u"You can write again when it’s there"_s;
    return state;
}

std::optional<CardState> cardStateFailed(const CardStateFacts &facts)
{
    // An agent that was created but carries a reason has a failed start behind it. This row must
    // stay ahead of cardStateNotStarted, which would otherwise claim it and offer "Start" in place
    // of "Try again".
    const bool failed = facts.state() == PlatformAgentState::failed
                        || (facts.state() == PlatformAgentState::created && facts.agent.reason);
    if (!failed)
        return std::nullopt;
    CardState state = cardStateBase(facts, CardState::Kind::failed, u"Didn’t start"_s, CardState::Chip::failed);
    // The sentence is missing both when there is no reason and when PlatformWords has no wording
    // for it; the strip then uses its general text.
    const std::optional<QString> sentence = facts.agent.reason ? PlatformWords::reason(facts.agent.reason) : std::nullopt;
    state.strip = CardState::Strip { .lead = u"Couldn’t start."_s,
                                     .text = sentence.value_or(u"Its last start didn’t work."_s),
                                     .tone = CardState::StripTone::bad,
                                     .button = u"Try again"_s };
    state.composer = u"Try again to start it"_s;
    state.actions = { CardState::Action::tryAgain, CardState::Action::end };
    return state;
}

std::optional<CardState> cardStateArchived(const CardStateFacts &facts)
{
    if (facts.state() != PlatformAgentState::archived)
        return std::nullopt;
    CardState state = cardStateBase(facts, CardState::Kind::archived, u"Asleep"_s, CardState::Chip::archived);
    const auto &reason = facts.agent.reason;
    // Matches by prefix, so longer reasons that begin this way also get the credits wording. Any
    // other reason, or none, gets the ordinary text about waking on a message.
    if (reason && reason->startsWith(u"credits_archived"))
        state.strip = CardState::Strip { .text = PlatformWords::reason(reason).value_or(u"Asleep"_s), .tone = CardState::StripTone::warn };
    else
        state.strip = CardState::Strip { .text = u"Asleep · wakes when you send a message (takes a little longer)"_s,
                                         .tone = CardState::StripTone::asleep };
    state.actions = { CardState::Action::restore };
    return state;
}

// By the time this row runs, cardStateFailed has taken the created agents that carry a reason, so
// only those without one arrive here.
std::optional<CardState> cardStateNotStarted(const CardStateFacts &facts)
{
    if (facts.state() != PlatformAgentState::created)
        return std::nullopt;
    CardState state = cardStateBase(facts, CardState::Kind::notStarted, u"Idle"_s, CardState::Chip::idle);
    state.strip = CardState::Strip { .text = u"Start it to begin"_s, .tone = CardState::StripTone::asleep, .button = u"Start"_s };
    state.composer = u"You can write when it’s started"_s;
    state.actions = { CardState::Action::start };
    return state;
}

// Outranks the rows for starting, asking and sleeping, since none of those can progress while the
// computer is away. An agent with no device passes through.
std::optional<CardState> cardStateOffline(const CardStateFacts &facts)
{
    const std::optional<QString> id = facts.agent.placement.device();
    if (!id)
        return std::nullopt;
    const PlatformDevice *device = cardStateDevice(facts.devices, *id);
    // A device missing from the list says nothing about being online, so only a listed device
    // marked offline pauses the card.
    if (!device || device->online)
        return std::nullopt;
    CardState state = cardStateBase(facts, CardState::Kind::macOffline, u"Paused"_s, CardState::Chip::paused);
    state.strip = CardState::Strip { .lead = device->name + u" isn’t answering."_s,
                                     .text = u"It carries on when the computer is back."_s,
                                     .tone = CardState::StripTone::warn };
    state.composer = u"Messages wait until the computer is back"_s;
    return state;
}

std::optional<CardState> cardStateStarting(const CardStateFacts &facts)
{
    if (facts.state() != PlatformAgentState::starting)
        return std::nullopt;
    // Shares the notStarted kind with cardStateNotStarted; the word, the chip and the working
    // strip tell the two apart.
    CardState state = cardStateBase(facts, CardState::Kind::notStarted, u"Starting"_s, CardState::Chip::starting);
    state.strip = CardState::Strip { .lead = u"Getting it ready"_s,
                                     .text = facts.restarted ? u"· its machine was lost, so it’s starting on a new one"_s
                                                             : u"· a first start takes up to a minute"_s,
                                     .tone = CardState::StripTone::moving,
                                     .working = true };
    state.composer = u"You can write when it’s ready"_s;
    return state;
}

// One credits situation and its wording. An empty beforeDay marks a situation whose text never
// mentions the renewal day, even when that day is known.
struct CreditsStripRow
{
    CreditsMeter::State credits;
    QStringView lead;
    // With a renewal day: before it and after it; without one, `without`.
    QStringView beforeDay;
    QStringView afterDay;
    QStringView without;
    BoardCardState::Action action;
};

constexpr std::array<CreditsStripRow, 4> creditsStripRows { {
    { CreditsMeter::State::out, u"Out of cloud credits.", u"Asleep until ", u", or add credits.", u"Asleep until you add credits.",
      BoardCardState::Action::addCredits },
    { CreditsMeter::State::trialOut, u"Trial credit used.", {}, {}, u"Asleep until you choose a plan.",
      BoardCardState::Action::choosePlan },
    { CreditsMeter::State::outNeedsPlan, u"Out of cloud credits.", {}, {}, u"Asleep until you choose a plan.",
      BoardCardState::Action::choosePlan },
    { CreditsMeter::State::outUpgrade, u"Out of cloud credits.", u"Asleep until ", u", or upgrade.", u"Asleep until you upgrade.",
      BoardCardState::Action::upgrade },
} };

// Applies to cloud agents only; an agent on a computer passes whatever the credits are. A credits
// state with no row in the table also passes, leaving the later rows to decide.
std::optional<CardState> cardStateCredits(const CardStateFacts &facts)
{
    if (!facts.agent.placement.isCloud())
        return std::nullopt;
    for (const CreditsStripRow &row : creditsStripRows) {
        if (row.credits != facts.credits)
            continue;
        CardState state = cardStateBase(facts, CardState::Kind::outOfCredits, u"Asleep"_s, CardState::Chip::asleep);
        // With a renewal on Mar 5, the `out` row gives "Asleep until Mar 5, or add credits."; with
        // no renewal day it gives "Asleep until you add credits."
        const QString text = facts.renews && !row.beforeDay.isEmpty()
                                 ? row.beforeDay + CardState::day(*facts.renews, facts.zone) + row.afterDay
                                 : row.without.toString();
        // The strip's button takes its label from the same action that goes into `actions`, so the
        // two cannot drift apart.
        state.strip = CardState::Strip { .lead = row.lead.toString(),
                                         .text = text,
                                         .tone = CardState::StripTone::bad,
                                         .button = CardState::title(row.action) };
        state.composer = CreditsMeter::composerWithoutCredits.toString();
        state.actions = { row.action };
        return state;
    }
    return std::nullopt;
}

// Must come before cardStateAsleep: a suspended agent with an approval waiting has to read "Needs
// you", not "Asleep".
std::optional<CardState> cardStateNeedsYou(const CardStateFacts &facts)
{
    if (!facts.asks)
        return std::nullopt;
    return cardStateBase(facts, CardState::Kind::needsYou, u"Needs you"_s, CardState::Chip::user);
}

std::optional<CardState> cardStateAsleep(const CardStateFacts &facts)
{
    if (facts.state() != PlatformAgentState::suspended)
        return std::nullopt;
    CardState state = cardStateBase(facts, CardState::Kind::asleep, u"Asleep"_s, CardState::Chip::asleep);
    state.strip = CardState::Strip { .text = u"Asleep · wakes when you send a message"_s, .tone = CardState::StripTone::asleep };
    return state;
}

// Has no test and always returns a state, which is what lets BoardCardState::of rely on the table
// ending in an answer. Keep it last, as rows after it would never run.
std::optional<CardState> cardStateLive(const CardStateFacts &facts)
{
    const CardState::StateWord word = CardState::stateWord(facts.agent.state, facts.status);
    // Only a running chip can give the restarted kind. An idle agent that recently lost its
    // machine keeps the idle kind, with the loss still visible through the `restarted` flag from
    // the base.
    const CardState::Kind kind = word.chip != CardState::Chip::running ? CardState::Kind::idle
                                 : facts.restarted                    ? CardState::Kind::restarted
                                                                      : CardState::Kind::running;
    return cardStateBase(facts, kind, word.word, word.chip);
}

// The first row whose test holds decides.
constexpr std::array<CardStateRow, 12> cardStateRows { {
    cardStateEnded,
    cardStateUnknown,
    cardStateMoving,
    cardStateFailed,
    cardStateArchived,
    cardStateNotStarted,
    cardStateOffline,
    cardStateStarting,
    cardStateCredits,
    cardStateNeedsYou,
    cardStateAsleep,
    cardStateLive,
} };

// One line of a move's progress and the platform steps it covers. Steps are listed in the order
// they happen, because moveStrip numbers them by position across all phases.
struct MovePhase
{
    QString title;
    QList<PlatformMove::StepWords::Case> steps;
};

} // namespace

// Board counts pass no status and so go by the record alone, while a card with an open
// conversation can ring earlier.
bool BoardCardState::asks(const PlatformAgent &agent, const std::optional<ConversationModel::Status> &status)
{
    // The record's part is the needs-you group every count uses; a live conversation that
    // waits on an approval asks before the record says so.
    return AgentGroups::needsYou(agent) || (status && std::holds_alternative<ConversationModel::NeedsOK>(*status));
}

bool BoardCardState::live(const PlatformAgent &agent)
{
    return agent.state != PlatformAgentState::terminated;
}

BoardCardState BoardCardState::of(const PlatformAgent &agent,
                                  const std::optional<ConversationModel::Status> &status,
                                  const QList<PlatformDevice> &devices,
                                  const std::optional<QString> &thisDevice,
                                  CreditsMeter::State credits,
                                  const std::optional<QDateTime> &renews,
                                  const QDateTime &now,
                                  const QTimeZone &zone)
{
    // The braces fill the first seven members in declaration order. The remaining three are worked
    // out below and must be set before the table runs, since rows copy them through cardStateBase.
    CardStateFacts facts { agent, status, devices, credits, renews, now, zone };
    facts.place = placeLine(agent, devices, thisDevice);
    facts.asks = asks(agent, status);
    // A loss stamped in the future (clocks apart) still counts as recent.
    facts.restarted = agent.lostAt && agent.lostAt->secsTo(now) < restartedFor;
    for (const CardStateRow row : cardStateRows) {
        if (std::optional<CardState> state = row(facts))
            return *std::move(state);
    }
    // Reached only if no row answered, which cardStateLive rules out. Giving the last row a
    // condition would make this undefined behaviour.
    Q_UNREACHABLE();
    return BoardCardState();
}

// Chips are listed one by one with no default, so a compiler can warn when a new chip has no
// decision here.
std::optional<QString> BoardCardState::summary(Chip chip)
{
    switch (chip) {
    case Chip::running:
        return u"Working on it."_s;
    case Chip::user:
        return u"Waiting for your answer."_s;
    case Chip::asleep:
        return u"Asleep. A message wakes it."_s;
    case Chip::idle:
        return u"Waiting for a message."_s;
    case Chip::moving:
    case Chip::paused:
    case Chip::starting:
    case Chip::failed:
    case Chip::archived:
    case Chip::ended:
        break;
    }
    return std::nullopt;
}

// `start` and `startEnded` share a label, so code that handles a press must go by the action, not
// the text.
QString BoardCardState::title(Action action)
{
    switch (action) {
    case Action::start:
    case Action::startEnded:
        return u"Start"_s;
    case Action::restore:
        return u"Restore"_s;
    case Action::tryAgain:
        return u"Try again"_s;
    case Action::end:
        return u"End agent"_s;
    case Action::addCredits:
        return u"Add credits"_s;
    case Action::choosePlan:
        return u"Choose a plan"_s;
    case Action::setUpThisMac:
        return u"Set up This Computer"_s;
    case Action::upgrade:
        return u"Upgrade your plan"_s;
    case Action::browseFiles:
        return u"Browse files"_s;
    }
    return QString();
}

// None means the action is not handled by opening a billing page.
std::optional<BillingLink> BoardCardState::billingLink(Action action)
{
    switch (action) {
    case Action::addCredits:
        return BillingLink::buyCredits;
    case Action::choosePlan:
    case Action::upgrade:
        return BillingLink::plans;
    default:
        return std::nullopt;
    }
}

BoardCardState::PlaceLine BoardCardState::placeLine(const PlatformAgent &agent, const QList<PlatformDevice> &devices,
                                                const std::optional<QString> &thisDevice)
{
    // A move on the record takes priority over the current placement, giving a line such as
    // "Computer → Cloud".
    if (agent.move) {
        const QString to = agent.move->to ? cardStateShortPlace(*agent.move->to) : cardStateWords::noTarget.toString();
        return { cardStateShortPlace(agent.placement) + cardStateWords::arrow + to, PlaceTone::moving };
    }
    switch (agent.placement.kind()) {
    case PlatformPlacement::Kind::cloud:
        return { cardStateWords::cloud.toString(), PlaceTone::cloud };
    case PlatformPlacement::Kind::unknown:
        return { agent.placement.target(), PlaceTone::unknown };
    case PlatformPlacement::Kind::local:
        break;
    }
    const QString id = agent.placement.device().value_or(QString());
    // The listed name wins, even for this computer. "This Computer" appears only when the device
    // is not in the list and its id equals thisDevice; otherwise an unlisted device is "Another
    // Computer".
    if (const PlatformDevice *device = cardStateDevice(devices, id))
        return { device->name, PlaceTone::local };
    return { (thisDevice && *thisDevice == id ? cardStateWords::thisComputer : cardStateWords::anotherComputer).toString(),
             PlaceTone::local };
}

BoardCardState::StateWord BoardCardState::stateWord(const PlatformAgentState &state,
                                               const std::optional<ConversationModel::Status> &status)
{
    switch (state.value()) {
    case PlatformAgentState::waitingAgent:
        return { u"Waiting for another agent"_s, Chip::idle };
    case PlatformAgentState::idle:
        // The live conversation can be ahead of the record, so an idle record with a working
        // conversation reads "Running". The reverse does not hold: a running record stays
        // "Running" whatever the status.
        if (status && std::holds_alternative<ConversationModel::Working>(*status))
            return { u"Running"_s, Chip::running };
        return { u"Idle"_s, Chip::idle };
    default:
        return { u"Running"_s, Chip::running };
    }
}

// Lays the move's steps out as a numbered sequence grouped into phases, finds the reported step in
// it and shows the phase that is under way.
BoardCardState::Strip BoardCardState::moveStrip(const PlatformAgent &agent, const QList<PlatformDevice> &devices)
{
    using Step = PlatformMove::StepWords;
    if (!agent.move)
        return Strip { .text = u"Moving"_s, .tone = StripTone::moving };
    const PlatformAgentMove &move = *agent.move;
    // A step this code does not know has no place in the sequence, so its own text is shown
    // without a step count or progress.
    if (move.step && move.step->value() == Step::unknown)
        return Strip { .text = spelled(move.step->raw()), .tone = StripTone::moving };

    const bool toCloud = move.to && move.to->isCloud();
    const bool toLocal = move.to && move.to->isLocal();
    QString destination;
    if (toLocal) {
        const PlatformDevice *device = cardStateDevice(devices, move.to->device().value_or(QString()));
        destination = device ? device->name : cardStateWords::theComputer.toString();
    }
    QList<MovePhase> phases {
        { toCloud ? u"The cloud is ready"_s : destination + u" is ready"_s, { Step::checked, Step::prepared } },
        { u"Paused at a safe point"_s, { Step::paused } },
        { u"Saved where it was"_s, { Step::saved } },
        { u"Handed over"_s, { Step::fenced } },
    };
    // Only a move into a folder on a computer has a merge phase. There the merge follows resuming,
    // so `resumed` belongs to the starting phase; without a folder it opens the last phase. This
    // gives seven phases instead of six.
    if (toLocal && move.to->folder()) {
        phases.append({ u"Starting on "_s + destination, { Step::restored, Step::resumed } });
        phases.append({ u"Merging with your folder"_s, { Step::merged } });
        phases.append({ u"Back in the conversation"_s, { Step::committed, Step::released } });
    } else {
        phases.append({ toCloud ? u"Starting in the cloud"_s : u"Starting on "_s + destination, { Step::restored } });
        phases.append({ u"Back in the conversation"_s, { Step::resumed, Step::committed, Step::released } });
    }

    // Index of the last completed step counted across all phases; -1 while no step is reported,
    // which selects the first phase.
    qsizetype position = -1;
    qsizetype index = 0;
    for (const MovePhase &phase : phases) {
        for (const Step::Case step : phase.steps) {
            if (move.step && move.step->value() == step)
                position = index;
            ++index;
        }
    }
    // A step that completes a phase shows the next one; the last step shows the last phase.
    qsizetype shown = phases.size() - 1;
    // Running index of each phase's final step; the first phase whose final step lies beyond
    // `position` is still unfinished. Moving to the cloud with `saved` done: position is 3, the
    // final steps are 1, 2, 3, 4, so shown is 3 and the strip reads "Handed over", "· step 4 of
    // 6", progress 0.5.
    qsizetype lastOfPhase = -1;
    for (qsizetype i = 0; i < phases.size(); ++i) {
        lastOfPhase += phases[i].steps.size();
        if (lastOfPhase > position) {
            shown = i;
            break;
        }
    }
    // Progress counts the phases before the shown one, so it starts at 0 and ends at 5/6 or 6/7,
    // never reaching 1.
    const qsizetype count = phases.size();
    return Strip { .lead = phases[shown].title,
                   .text = u"· step "_s + QString::number(shown + 1) + u" of "_s + QString::number(count),
                   .tone = StripTone::moving,
                   .progress = double(shown) / double(count) };
}

// The C locale keeps month names English whatever the user's language. Converting to the zone
// first can change the day: 23:30 UTC on Mar 5 reads "Mar 6" at UTC+1.
QString BoardCardState::day(const QDateTime &date, const QTimeZone &zone)
{
    return QLocale::c().toString(date.toTimeZone(zone), u"MMM d"_s);
}

QString BoardCardState::spelled(const QString &raw)
{
    // Lowercasing first makes shouted text come out evenly: "WAITING_ON-user" becomes "Waiting On
    // User". The separators must turn into spaces before the loop, which finds word starts by
    // spaces alone.
    QString text = raw.toLower();
    text.replace(u'-', u' ');
    text.replace(u'_', u' ');
    bool wordStart = true;
    for (QChar &c : text) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return text;
}

} // namespace quenby
