/*
 * Decides what a pod terminal does once its ssh client has ended, and words the lines shown
 * meanwhile. `next` weighs exit status against pod phase, `delay` and `backOff` space out the
 * attempts, and `cause` and `stoppedLine` draw on one table of stop reasons. Nothing here keeps
 * state, so the caller counts the attempts.
 */
#include "CloudReconnect.h"

#include "Pods/CloudPhase.h"
#include "Pods/CloudTerminals.h"

#include <QStringView>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudReconnect {

namespace {

struct StopCauseWords
{
    QStringView reason;
    QStringView cause;
    // The middle of the stopped line: "<project><middle>, so its terminal ended. ..."
    QStringView stoppedMiddle;
};

// Each middle brings its own leading space or apostrophe, because `stoppedLine` joins it straight
// to the project name: "demo" and "'s machine failed and it stopped" give "demo's machine failed
// and it stopped".
constexpr StopCauseWords kStopCauseWords[] = {
    { u"out_of_memory", u"ran out of memory", u" ran out of memory and stopped" },
    { u"out_of_disk", u"ran out of disk", u" ran out of disk and stopped" },
    { u"crashed", u"machine failed", u"'s machine failed and it stopped" },
    { u"out_of_credit", u"out of cloud hours", u" stopped because your cloud hours ran out" },
};

const StopCauseWords *stopWordsFor(const std::optional<QString> &reason)
{
    if (!reason)
        return nullptr;
    for (const StopCauseWords &words : kStopCauseWords) {
        if (words.reason == *reason)
            return &words;
    }
    return nullptr;
}

// The most a reconnection waits, reached from the fifth attempt on.
constexpr double longestDelay = 15;
constexpr int doublingAttempts = 4;

} // namespace

Next next(qint32 status, const std::optional<CloudPhase> &phase)
{
    if (status == 0 || status == CloudTerminals::returnStatus)
        return Next::finish(status);
    // Asked before the lost-connection test, so status 255 from a pod known to be outside the
    // cloud gives `stopped` and not endless reconnecting.
    const bool reachable = !phase || *phase == CloudPhase::cloud;
    if (!reachable)
        return Next::stopped();
    if (status == connectionLost)
        return Next::reconnect();
    return Next::finish(status);
}

bool abnormal(qint32 status)
{
    return status != 0 && status != CloudTerminals::returnStatus && status != connectionLost;
}

double delay(int attempt)
{
    // Attempt 3 gives 2^3 = 8; attempt 4 gives 16, cut to 15. Capping the exponent too keeps the
    // power small however high the count climbs.
    return std::min(std::ldexp(1.0, std::min(attempt, doublingAttempts)), longestDelay);
}

QCoro::Task<void> backOff(int attempt, Sleep sleep, std::stop_token stop)
{
    const auto wait = std::chrono::milliseconds(std::llround(delay(attempt) * 1000));
    if (sleep)
        co_await sleep(wait, stop);
    else
        co_await pauseFor(wait, stop);
}

std::optional<QString> cause(const std::optional<QString> &reason)
{
    if (const StopCauseWords *words = stopWordsFor(reason))
        return words->cause.toString();
    return std::nullopt;
}

QString lostLine(const QString &project)
{
    return u"connection to "_s + project + u" lost — reconnecting (Ctrl-C to stop; the pod keeps running)"_s;
}

QString stoppedLine(const QString &project, const QString &id, const std::optional<QString> &reason)
{
    const StopCauseWords *words = stopWordsFor(reason);
    const QStringView middle = words ? words->stoppedMiddle : QStringView(u" has stopped");
    return project + middle + u", so its terminal ended. `larkwell start "_s + id + u"` starts it again."_s;
}

} // namespace quenby::CloudReconnect
