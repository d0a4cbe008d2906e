/*
 * Decides by polling whether a new connection came up and stayed up, and translates the outcome
 * into text or a failure. One table ties each outcome to its words, and raw, outcome and failure
 * all look there. watch has no timer of its own: it alternates the caller's two callbacks, and
 * pausing builds a suitable wait.
 */
#include "CloudAttachment.h"

#include "Cloud/CloudFailure.h"

#include <QStringView>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudAttachment {
namespace {

struct AttachmentOutcomeWords
{
    Outcome outcome;
    QStringView raw;
    QStringView failureCode;
};

// Each Outcome needs a row, since attachmentWordsOf dereferences its search result directly. An
// empty failure code marks an outcome that is no failure.
constexpr AttachmentOutcomeWords kOutcomeWords[] = {
    { Outcome::connected, u"connected", {} },
    { Outcome::neverStarted, u"neverStarted", u"terminal_connection_not_started" },
    { Outcome::exited, u"exited", u"terminal_connection_lost" },
};

const AttachmentOutcomeWords &attachmentWordsOf(Outcome outcome)
{
    return *std::find_if(std::begin(kOutcomeWords), std::end(kOutcomeWords),
        [outcome](const AttachmentOutcomeWords &words) { return words.outcome == outcome; });
}

} // namespace

QString raw(Outcome outcome)
{
    return attachmentWordsOf(outcome).raw.toString();
}

std::optional<Outcome> outcome(const QString &raw)
{
    for (const AttachmentOutcomeWords &words : kOutcomeWords) {
        if (words.raw == raw)
            return words.outcome;
    }
    return std::nullopt;
}

std::optional<CloudFailure> failure(Outcome outcome)
{
    const AttachmentOutcomeWords &words = attachmentWordsOf(outcome);
    if (words.failureCode.isEmpty())
        return std::nullopt;
    return CloudFailure(words.failureCode.toString(), std::nullopt);
}

QCoro::Task<Outcome> watch(
    int appearing, int holding, std::function<QCoro::Task<bool>()> connected, std::function<QCoro::Task<void>()> wait)
{
    const int tests = std::max(appearing, 1);
    bool appeared = false;
    // A connection seen on the third test costs two waits. The last failed test is followed by a
    // wait too, so 120 failures at 150 ms pause for 18 seconds.
    for (int i = 0; i < tests && !appeared; ++i) {
        appeared = co_await connected();
        if (!appeared)
            co_await wait();
    }
    if (!appeared)
        co_return Outcome::neverStarted;
    for (int i = 0; i < holding; ++i) {
        co_await wait();
        if (!co_await connected())
            co_return Outcome::exited;
    }
    co_return Outcome::connected;
}

std::function<QCoro::Task<void>()> pausing(Sleep sleep, std::stop_token stop)
{
    return [sleep = std::move(sleep), stop]() -> QCoro::Task<void> {
        // The lambda is not a coroutine: it returns the chosen pause's own task, so it has no
        // suspended frame that reads its captures later.
        if (sleep)
            return sleep(interval, stop);
        return pauseFor(interval, stop);
    };
}

} // namespace quenby::CloudAttachment
