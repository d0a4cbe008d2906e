/*
 * Starts an ended agent again through AgentEndpoints::startAgent and turns a failure into one
 * sentence for the person. run awaits the call and returns the started record or a refusal; for a
 * CloudFailure it passes the code to refusal, which picks the words and decides whether the cloud
 * is offered. offered is a check for the caller to make, since run does not look at the agent's
 * state.
 */
#include "EndedAgentStart.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudWords.h"
#include "Platform/AgentEndpoints.h"
#include "Support/Failure.h"

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace quenby::EndedAgentStart {
namespace {

// The name of the computer the agent is placed on, as the account lists it.
QString placedComputerName(const PlatformAgent &agent, const QList<PlatformDevice> &devices)
{
    // An agent placed on no device, or on one that is not listed, falls through to general words,
    // so the sentence still reads well: "Its computer isn’t available."
    if (const std::optional<QString> device = agent.placement.device()) {
        for (const PlatformDevice &candidate : devices) {
            if (candidate.id == *device)
                return candidate.name;
        }
    }
    return u"Its computer"_s;
}

} // namespace

bool offered(const PlatformAgent &agent)
{
    return agent.state == PlatformAgentState::terminated;
}

Refusal refusal(const QString &code, const PlatformAgent &agent, const QList<PlatformDevice> &devices)
{
    if (code == u"device_not_found"_s || code == u"device_offline"_s)
        return Refusal { placedComputerName(agent, devices) + u" isn’t available. Start it in the cloud instead?"_s,
            true };
    if (code == u"agent_busy"_s)
        return Refusal { u"This agent is still being ended or cleaned up. Try again in a moment."_s, false };
    if (code == u"move_folder_pending"_s)
        return Refusal { u"This agent works in a folder on its computer, so it can only start there."_s, false };
    return Refusal { CloudWords::sentence(code), false };
}

QCoro::Task<Outcome> run(CloudHTTPClient client, PlatformAgent agent, bool cloud, QList<PlatformDevice> devices)
{
    // Handlers are tried in order, so a CloudFailure reaches refusal with its code before the
    // broader ones are considered, and the catch-all comes last.
    try {
        // The client is moved because it is not needed again, but agent must stay whole: the first
        // handler still reads it after the await.
        PlatformAgent started = co_await AgentEndpoints::startAgent(std::move(client), agent.id, cloud);
        co_return Outcome { std::move(started), std::nullopt };
    } catch (const CloudFailure &failure) {
        co_return Outcome { std::nullopt, refusal(failure.code(), agent, devices) };
    } catch (const Failure &failure) {
        co_return Outcome { std::nullopt, Refusal { failure.userText(), false } };
    } catch (const std::exception &error) {
        co_return Outcome { std::nullopt, Refusal { QString::fromLocal8Bit(error.what()), false } };
    } catch (...) {
        co_return Outcome { std::nullopt, Refusal { CloudWords::defaultSentence(), false } };
    }
}

} // namespace quenby::EndedAgentStart
