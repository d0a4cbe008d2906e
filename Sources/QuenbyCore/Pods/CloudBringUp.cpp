/*
 * Polls a pod's record until the pod runs in the cloud, or throws the reason it does not. Each
 * round announces the record's stage, decides whether to go on, pauses and fetches the next
 * record; endWithout then turns a last record that is not in the cloud into an exception. The
 * client overload only supplies a Get backed by PodEndpoints and runs the same loop.
 */
#include "CloudBringUp.h"

#include "Cloud/CloudFailure.h"
#include "Pods/NewPod.h"
#include "Pods/PodEndpoints.h"
#include "Support/Clock.h"
#include "Support/Failure.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudBringUp {
namespace {

// The first words line up in a column of twelve characters.
constexpr QStringView kBuildingWords = u"building    this type's setup; a first build takes a few minutes";
constexpr QStringView kHostStartingWords = u"waiting     a new pod host is starting; this takes two or three minutes";

// How a wait that no longer polls ends, once the pod is not in the cloud.
[[noreturn]] void endWithout(const CloudSessionRecord &record)
{
    // The order decides the message. A pod that is still starting has only run out of time, even
    // if its record carries an error. A failed build comes before the plain error because it can
    // also pass on the build's failure text.
    if (NewPod::stillStarting(record.phase))
        throw Ended(Ended::Kind::stillStarting, record.project);
    if (record.build && record.build->status == u"failed"_s)
        throw CloudFailure(record.error.value_or(u"build_failed"_s), record.build->failure);
    if (record.error)
        throw CloudFailure(*record.error, std::nullopt);
    if (record.phase == CloudPhase::failed)
        throw CloudFailure(u"worker_start_failed"_s, std::nullopt);
    throw Ended(Ended::Kind::stopped, record.project);
}

} // namespace

std::optional<QString> announcement(const CloudSessionRecord &record)
{
    if (record.phase != CloudPhase::preparing || !record.progress || !record.progress->stage)
        return std::nullopt;
    const QString &stage = *record.progress->stage;
    if (stage == u"building"_s)
        return kBuildingWords.toString();
    if (stage == CloudProgress::hostStarting)
        return kHostStartingWords.toString();
    return std::nullopt;
}

QCoro::Task<CloudSessionRecord> wait(CloudSessionRecord record, Get get, double timeout,
    std::chrono::milliseconds pause, Say say, std::shared_ptr<Clock> clock, Sleep sleep, std::stop_token stop)
{
    if (!clock)
        clock = Clock::system();
    if (!sleep)
        sleep = pauseFor;
    // Counted on the monotonic clock: a wall clock set back while the pod starts would
    // otherwise stretch the wait, and one set forward would cut it short.
    const std::chrono::nanoseconds started = clock->monotonic();
    const auto withinTime = [&clock, started, timeout] {
        return std::chrono::duration<double>(clock->monotonic() - started).count() < timeout;
    };

    // Keyed by the text, so a stage that lasts twenty polls is announced once, even if another
    // stage came in between.
    QSet<QString> said;
    for (;;) {
        if (const std::optional<QString> text = announcement(record); text && !said.contains(*text)) {
            said.insert(*text);
            if (say)
                say(*text);
        }
        // The time is checked only between rounds. With a timeout of 10 seconds, a pause of 3 and
        // instant replies, the checks at 0, 3, 6 and 9 go on and the one at 12 ends the wait. A
        // timeout of 0 judges the given record without a fetch.
        if (!NewPod::stillStarting(record.phase) || !withinTime())
            break;
        co_await sleep(pause, stop);
        record = co_await get(record.id);
        // Catches a stop requested during the fetch; it wins even when the new record is already
        // in the cloud.
        if (stop.stop_requested())
            throw CancelledError();
    }
    // Tested after the loop, so a pod that arrives with the last fetch counts as running even when
    // the time is up.
    if (record.phase == CloudPhase::cloud)
        co_return record;
    endWithout(record);
}

QCoro::Task<CloudSessionRecord> wait(CloudSessionRecord record, CloudHTTPClient client, double timeout,
    std::chrono::milliseconds pause, Say say, std::shared_ptr<Clock> clock, Sleep sleep, std::stop_token stop)
{
    Get get = [client](QUuid id) { return PodEndpoints::get(client, id); };
    co_return co_await wait(std::move(record), std::move(get), timeout, pause, std::move(say), std::move(clock),
        std::move(sleep), std::move(stop));
}

} // namespace quenby::CloudBringUp
