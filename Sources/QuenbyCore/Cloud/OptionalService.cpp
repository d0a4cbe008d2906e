/*
 * Turns a refusal that means the service is absent into an empty optional, so callers test a value
 * instead of catching CloudFailure.
 */
#include "OptionalService.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::OptionalService {

bool isMissing(const CloudFailure &failure)
{
    const QString code = failure.code();
    return code == u"not_deployed"_s || code == u"Not Found"_s;
}

bool isMissingOrNoExecution(const CloudFailure &failure)
{
    return isMissing(failure) || failure.code() == u"platform_execution_unavailable"_s;
}

QCoro::Task<std::optional<QByteArray>> send(
    CloudHTTPClient client, QString path, QByteArray method, NotOffered notOffered)
{
    try {
        QByteArray reply = co_await client.send(std::move(path), std::move(method));
        co_return std::optional<QByteArray>(std::move(reply));
    } catch (const CloudFailure &failure) {
        // The bare throw passes on the original exception; an accepted failure falls out of the
        // handler to the empty return.
        if (!notOffered(failure))
            throw;
    }
    co_return std::nullopt;
}

} // namespace quenby::OptionalService
