/*
 * Works out from a move's state, step, error and destination which buttons and sentences to show
 * for it. The functions keep no state and build on each other: retry() maps a failure code to a
 * special retry, and tryAgain() and closeIsPrimary() both depend on its answer. For a failed move
 * with no conflicts left, exactly one of those two is true. placeName() supplies the wording of
 * places for the titles and the row line, and ended() expects its place names in that same
 * wording.
 */
#include "MoveChoices.h"

#include "Agentd/PlatformDevice.h"
#include "Placement/MoveSheet.h"
#include "Placement/PlatformMoveOutcome.h"

#include <QStringView>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::MoveChoices {
namespace {

// The words of a move's choices and titles, in one place.
namespace choiceWords {
constexpr QStringView stopAndMove = u"Stop the turn and move";
constexpr QStringView fromVersion = u"Move from the last saved version";
constexpr QStringView elsewhere = u"elsewhere";
constexpr QStringView theCloud = u"the cloud";
constexpr QStringView computerGone = u"a computer no longer connected";
constexpr QStringView moved = u"Moved";
constexpr QStringView moving = u"Moving";
constexpr QStringView backInto = u" back into ";
constexpr QStringView to = u" to ";
constexpr QStringView movingTo = u"Moving to ";
} // namespace choiceWords

bool choicesFailed(const PlatformMove &move)
{
    return move.state && move.state->value() == PlatformMove::State::failed;
}

std::optional<QString> choicesErrorCode(const PlatformMove &move)
{
    return move.error ? std::optional(move.error->code) : std::nullopt;
}

// Runs over the finished sentence, so a straight apostrophe inside an agent's or computer's name
// is curled too.
QString choicesApostrophes(QString text)
{
    return text.replace(u'\'', u'\u2019');
}

} // namespace

const QString tryAgainTitle = u"Try again"_s;

bool cancellable(const PlatformMove &move)
{
    // Tested before the step, because an ended move may still carry an early step such as
    // `checked`.
    if (move.isEnded())
        return false;
    // A move with no step reported yet can be cancelled; an unknown step cannot, as it may lie
    // past the pause.
    return !move.step || move.step->value() == PlatformMove::Step::checked
        || move.step->value() == PlatformMove::Step::prepared;
}

std::optional<Retry> retry(const std::optional<QString> &code)
{
    if (!code)
        return std::nullopt;
    if (*code == u"move_turn_running")
        return Retry::force;
    if (*code == u"move_source_unreachable" || *code == u"move_source_offline")
        return Retry::fromVersion;
    // A failure with any other code has no special retry, which is what makes tryAgain() offer the
    // plain one.
    return std::nullopt;
}

QString title(Retry retry)
{
    switch (retry) {
    case Retry::force:
        return choiceWords::stopAndMove.toString();
    case Retry::fromVersion:
        return choiceWords::fromVersion.toString();
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new case is not handled.
    return choiceWords::stopAndMove.toString();
}

QString placeName(const std::optional<PlatformPlacement> &place, const QList<PlatformDevice> &devices)
{
    if (!place)
        return choiceWords::elsewhere.toString();
    switch (place->kind()) {
    case PlatformPlacement::Kind::unknown:
        return choiceWords::elsewhere.toString();
    case PlatformPlacement::Kind::cloud:
        return choiceWords::theCloud.toString();
    case PlatformPlacement::Kind::local:
        break;
    }
    const std::optional<QString> id = place->device();
    const auto device
        = std::find_if(devices.begin(), devices.end(), [&](const PlatformDevice &d) { return d.id == id; });
    // A device missing from the list is still named in words, so the result can always stand
    // inside a sentence.
    return device == devices.end() ? choiceWords::computerGone.toString() : device->name;
}

QString title(
    const QString &agent, const std::optional<PlatformPlacement> &to, const QList<PlatformDevice> &devices, bool done)
{
    const QStringView verb = done ? choiceWords::moved : choiceWords::moving;
    // Only a local place with a folder reads "back into". A move to the cloud for an agent "Scout"
    // gives "Moving Scout to the cloud", or "Moved Scout to the cloud" when `done`.
    if (to && to->isLocal() && to->folder())
        return verb + u' ' + agent + choiceWords::backInto + MoveSheet::folderName(*to, devices);
    return verb + u' ' + agent + choiceWords::to + placeName(to, devices);
}

bool tryAgain(const PlatformMove &move)
{
    return choicesFailed(move) && !retry(choicesErrorCode(move));
}

bool closeIsPrimary(const PlatformMove &move)
{
    // Comes before the state, so open conflicts take the primary place from the close button even
    // when the move is done.
    if (PlatformMoveProgress::conflictsLeft(move))
        return false;
    if (!choicesFailed(move))
        return true;
    // A "move_turn_running" failure keeps close primary; a failure without an error or with an
    // unlisted code does not.
    return retry(choicesErrorCode(move)).has_value();
}

std::optional<QString> ended(const PlatformMove &move, const QString &agent, const QString &from, const QString &to)
{
    if (!move.state)
        return std::nullopt;
    QString sentence;
    switch (move.state->value()) {
    case PlatformMove::State::running:
    case PlatformMove::State::failed:
        return std::nullopt;
    case PlatformMove::State::done:
        // The preposition hangs on the exact text placeName() gives for the cloud. If that wording
        // changes here must follow, or the sentence would read "on the cloud".
        sentence = agent + u" is "_s + (to == u"the cloud" ? u"in"_s : u"on"_s) + u' ' + to + u" now."_s;
        break;
    case PlatformMove::State::cancelled:
        sentence = u"The move was cancelled. "_s + agent + u" is still on "_s + from + u'.';
        break;
    case PlatformMove::State::unknown:
        // With a state this code does not know, only an end time shows that the move is over;
        // without one there is no closing sentence.
        if (!move.endedAt)
            return std::nullopt;
        sentence = u"The move ended as “"_s + move.state->raw()
            + u"”, which this Larkwell doesn’t know. The agent’s page shows where "_s + agent + u" is."_s;
        break;
    }
    return choicesApostrophes(sentence);
}

std::optional<PlatformPlacement> retryDestination(const std::optional<PlatformMove> &move,
    const std::optional<PlatformAgentMove> &agentMove, const std::optional<MoveRefusal> &refusal)
{
    // A source that is present but names no destination falls through to the next one.
    if (move && move->to)
        return move->to;
    if (agentMove && agentMove->to)
        return agentMove->to;
    if (refusal)
        return refusal->to;
    return std::nullopt;
}

QString rowWords(const PlatformAgentMove &move, const QList<PlatformDevice> &devices)
{
    // Handled here because placeName() would turn a missing destination into "Moving to
    // elsewhere".
    if (!move.to)
        return choiceWords::moving.toString();
    return choiceWords::movingTo + placeName(move.to, devices);
}

} // namespace quenby::MoveChoices
