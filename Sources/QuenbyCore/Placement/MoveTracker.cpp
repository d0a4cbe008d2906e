#include "MoveTracker.h"

#include "Cloud/CloudFailure.h"
#include "Placement/MoveAPI.h"
#include "Support/Clock.h"
#include "Support/Failure.h"

#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::MoveTracker {
namespace {

// What one read of the move came to.
enum class ReadEnd { record, passing, cancelled };

} // namespace

const QSet<QString> &stops()
{
    static const QSet<QString> codes {
        u"move_not_found"_s,
        u"agent_not_found"_s,
        u"not_deployed"_s,
        u"sign_in_required"_s,
        u"invalid_request"_s,
    };
    return codes;
}

QCoro::Task<PlatformMove> follow(std::shared_ptr<MoveAPI> api, QString agent, QString move,
    std::chrono::milliseconds every, QDateTime until, OnChange onChange, std::stop_token stop)
{
    // The deadline is a wall-clock date; the pause runs on the timer's monotonic clock.
    std::shared_ptr<Clock> clock = Clock::system();
    Now now = [clock] { return clock->now(); };
    co_return co_await follow(std::move(api), std::move(agent), std::move(move), every, std::move(until),
        std::move(now), Sleep(quenby::pauseFor), std::move(onChange), std::move(stop));
}

QCoro::Task<PlatformMove> follow(std::shared_ptr<MoveAPI> api, QString agent, QString move,
    std::chrono::milliseconds every, QDateTime until, Now now, Sleep sleep, OnChange onChange,
    std::stop_token stop)
{
    std::optional<PlatformMove> reported;
    while (true) {
        std::optional<PlatformMove> read;
        ReadEnd end = ReadEnd::record;
        try {
            read = co_await api->move(agent, move, stop);
        } catch (const CloudFailure &failure) {
            if (stops().contains(failure.code()))
                throw CloudFailure(failure.code(), failure.detail());
            end = ReadEnd::passing;
        } catch (const CancelledError &) {
            end = ReadEnd::cancelled;
        } catch (...) {
            // A transport failure, an answer that does not read, a server error: the next
            // read may well succeed, so none of them is the caller's concern.
            end = ReadEnd::passing;
        }
        if (end == ReadEnd::cancelled)
            throw CancelledError();

        if (read) {
            if (!reported || *reported != *read) {
                reported = std::move(read);
                if (onChange)
                    onChange(*reported);
            }
            if (reported->isEnded())
                co_return *reported;
        }

        // A stop that came during the read ends following here rather than after one more
        // pause, and before the deadline could report the move as merely slow.
        if (stop.stop_requested())
            throw CancelledError();
        if (!(now() < until))
            throw CloudFailure(u"move_still_running"_s, std::nullopt);
        co_await sleep(every, stop);
        // A pause that returned although the token was stopped must not lead to another read.
        if (stop.stop_requested())
            throw CancelledError();
    }
}

} // namespace quenby::MoveTracker
