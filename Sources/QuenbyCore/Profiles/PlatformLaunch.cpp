#include "PlatformLaunch.h"

#include "Cloud/CloudWords.h"
#include "Platform/AgentEndpoints.h"
#include "Support/Failure.h"

#include <utility>

namespace quenby::PlatformLaunch {

QString failureSentence(const std::exception_ptr &failure)
{
    QString sentence;
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const Failure &known) {
        // CloudFailure included: its text is the code's sentence and the detail.
        sentence = known.userText();
    } catch (const std::exception &other) {
        sentence = QString::fromUtf8(other.what());
    } catch (...) { }
    // A failure with nothing to say still has to tell the person that the launch failed.
    if (sentence.trimmed().isEmpty())
        return CloudWords::defaultSentence();
    return sentence;
}

QCoro::Task<Outcome> run(CloudHTTPClient client, QString profile, std::optional<QString> name,
    std::optional<PlatformPlacement> placement, std::optional<QString> board)
{
    std::optional<PlatformAgent> created;
    std::exception_ptr failure;
    try {
        created = co_await AgentEndpoints::createAgent(
            client, std::move(profile), std::move(name), std::move(placement), std::move(board));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!created)
        co_return Outcome { std::nullopt, failureSentence(failure) };

    try {
        // The id is checked against the agent id pattern before anything is sent.
        PlatformAgent started = co_await AgentEndpoints::startAgent(std::move(client), created->id);
        co_return Outcome { std::move(started), std::nullopt };
    } catch (...) {
        failure = std::current_exception();
    }
    co_return Outcome { std::move(created), failureSentence(failure) };
}

} // namespace quenby::PlatformLaunch
