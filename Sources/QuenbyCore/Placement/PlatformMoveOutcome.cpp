/*
 * Builds the sentences and button titles that tell a person how a move ended. For a failed save,
 * lastSaved() is awaited first and its result handed to failure(), which joins a reason, where the
 * agent is now and how recent its saved version is. conflictsLeft() decides separately whether a
 * merge needs attention, and its count feeds the wording functions at the end.
 */
#include "PlatformMoveOutcome.h"

#include "Cloud/CloudFailure.h"
#include "Presentation/AgentClock.h"

#include <QDateTime>
#include <QStringView>
#include <QTimeZone>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformMoveProgress {
namespace {

// What a move was doing at each server step, to follow "while".
struct StoppedPhrase
{
    PlatformMove::Step::Case step;
    QStringView phrase;
};

// Searched by stopped(). A step without a row, such as `unknown`, gets no phrase, and the sentence
// then leaves out its "while" part.
constexpr std::array<StoppedPhrase, 10> stoppedPhrases { {
    { PlatformMove::Step::checked, u"checking it can move" },
    { PlatformMove::Step::prepared, u"getting its new place ready" },
    { PlatformMove::Step::paused, u"pausing it" },
    { PlatformMove::Step::saved, u"saving its latest version" },
    { PlatformMove::Step::fenced, u"handing it over" },
    { PlatformMove::Step::restored, u"putting its files in place" },
    { PlatformMove::Step::resumed, u"bringing its conversation back" },
    { PlatformMove::Step::merged, u"merging its work into your folder" },
    { PlatformMove::Step::committed, u"finishing the move" },
    { PlatformMove::Step::released, u"letting go of where it was" },
} };

// A code the platform never sends: its sentence is the one the vocabulary gives every code
// it has no sentence for.
constexpr QStringView outcomeUnknownCode = u"move_a_code_this_build_does_not_know";
// Compared in both failure() and lastSaved(); the two must test the same code, or the saved
// version would be read without being shown.
constexpr QStringView outcomeSaveFailed = u"move_save_failed";

QString withTypographicApostrophes(QString text)
{
    return text.replace(u'\'', u'\u2019');
}

} // namespace

std::optional<QString> failure(const PlatformMove &move, const QString &agent, const QString &from,
    const std::optional<LastSaved> &lastSaved, const QDateTime &now, const QTimeZone &zone)
{
    const bool fromCloud = move.from && move.from->isCloud();
    // A move with no `from` placement is worded as not in the cloud, using the name passed in.
    const QString where = fromCloud ? u"in the cloud"_s : u"on "_s + from;

    QString place;
    // A missing outcome is treated like an unknown one. Both, and `moved` too, fall to the last
    // branch, which makes no claim about where the agent is.
    const auto outcome = move.outcome ? move.outcome->value() : PlatformMove::Outcome::unknown;
    if (outcome == PlatformMove::Outcome::stayed)
        place = agent + u" is still "_s + where + u"; nothing was lost."_s;
    else if (outcome == PlatformMove::Outcome::restarted)
        place = agent + u" was restarted "_s + where + u"."_s;
    else
        place = u"Its page shows where "_s + agent + u" is now."_s;

    const auto state = move.state ? move.state->value() : PlatformMove::State::unknown;
    QString sentence;
    if (state == PlatformMove::State::cancelled) {
        sentence = u"The move was cancelled. "_s + place;
    } else if (state != PlatformMove::State::failed) {
        return std::nullopt;
    } else if (!move.error) {
        // Reached when the move failed but no usable error was parsed.
        sentence = u"It stopped. "_s + place;
    } else {
        const PlatformMove::Failure &error = *move.error;
        QString reason = CloudFailure(error.code, std::nullopt).sentence();
        // The fallback is recognised by comparing sentences, so this holds only while CloudFailure
        // gives every unlisted code the same text. With such a code, step `paused`, outcome
        // `stayed`, agent "Ada" and place "Studio", the result is "It stopped while pausing it.
        // Ada is still on Studio; nothing was lost."
        if (reason == CloudFailure(outcomeUnknownCode.toString(), std::nullopt).sentence()) {
            reason = u"It stopped"_s;
            if (const std::optional<QString> phrase = error.step ? stopped(*error.step) : std::nullopt)
                reason += u" while "_s + *phrase;
            reason += u'.';
        } else if (!reason.endsWith(u'.')) {
            reason += u'.';
        }

        QString saved;
        // Without a `lastSaved` value nothing is said about versions, since a failed read must not
        // be shown as "no saved version".
        if (error.code == outcomeSaveFailed && lastSaved) {
            // Must be tested before date() is dereferenced below.
            if (lastSaved->isNever())
                saved = u" It has no saved version; everything it did is only "_s + where + u"."_s;
            else
                saved = u" Its last saved version is from "_s + AgentClock::saved(*lastSaved->date(), now, zone)
                    + u"; anything newer is only "_s + where + u"."_s;
        }
        sentence = reason + u' ' + place + saved;
    }
    return withTypographicApostrophes(sentence);
}

std::optional<QString> stopped(const PlatformMove::Step &step)
{
    for (const StoppedPhrase &row : stoppedPhrases) {
        if (row.step == step.value())
            return row.phrase.toString();
    }
    return std::nullopt;
}

// Both parameters are taken by value so that the coroutine holds its own copies while it is
// suspended.
QCoro::Task<std::optional<LastSaved>> lastSaved(
    PlatformMove move, std::function<QCoro::Task<FilesVersionList>()> versions)
{
    // Checked before `versions` is called, so other moves cost no read.
    if (!move.state || move.state->value() != PlatformMove::State::failed || !move.error
        || move.error->code != outcomeSaveFailed)
        co_return std::nullopt;

    FilesVersionList list;
    try {
        list = co_await versions();
    } catch (...) {
        // Only the saved part of the sentence is lost: it is simply left out.
        co_return std::nullopt;
    }
    // An empty list is a real answer, "never saved", unlike a failed read, which gives none.
    if (list.versions.isEmpty())
        co_return LastSaved::never();
    // The first entry stands for the latest version, so the result depends on the list's order. If
    // that entry has no date the answer is none, because a version does exist and "never" would be
    // false.
    if (const std::optional<QDateTime> &savedAt = list.versions.first().savedAt)
        co_return LastSaved::at(*savedAt);
    co_return std::nullopt;
}

std::optional<ConflictsLeft> conflictsLeft(const PlatformMove &move)
{
    const bool done = move.state && move.state->value() == PlatformMove::State::done;
    const bool moved = move.outcome && move.outcome->value() == PlatformMove::Outcome::moved;
    // A move that is not `done` still counts if it has ended with outcome `moved`: for example, a
    // failed move whose agent did arrive may have left conflicts.
    if (!done && !(move.isEnded() && moved))
        return std::nullopt;

    const std::optional<PlatformMove::StepRecord> merge = move.mergeStep();
    // Each optional is tested before it is read. A skipped merge, one without an identifier, or a
    // count of 0 gives none, which keeps the count at 1 or more.
    if (!merge || merge->skipped || !merge->merge || !merge->conflicts || *merge->conflicts < 1)
        return std::nullopt;
    return ConflictsLeft { *merge->merge, *merge->conflicts };
}

QString conflictsWords(qint64 count)
{
    return u"Your folder changed too: "_s + QString::number(count) + (count == 1 ? u" conflict"_s : u" conflicts"_s)
        + u" to resolve"_s;
}

QString resolveTitle(qint64 count)
{
    return count == 1 ? u"Resolve conflict"_s : u"Resolve conflicts"_s;
}

QString askToResolveTitle(const QString &agent, qint64 count)
{
    // A count of 1 gives "it", any other "them", matching the singular and plural in
    // conflictsWords() when both get the same count.
    return u"Ask "_s + agent + u" to resolve "_s + (count == 1 ? u"it"_s : u"them"_s);
}

QString askToResolve(const QStringList &paths)
{
    QString list;
    // The empty case comes first because first() and last() need at least one element. Three paths
    // a, b and c read "a, b and c"; two read "a and b".
    if (paths.isEmpty())
        list = u"my folder"_s;
    else if (paths.size() == 1)
        list = paths.first();
    else
        list = paths.first(paths.size() - 1).join(u", "_s) + u" and "_s + paths.last();
    return u"Moving back into my folder left conflicts in "_s + list
        + u". Please resolve them: keep what each side meant, remove the conflict markers, and tell me what you chose."_s;
}

} // namespace quenby::PlatformMoveProgress
