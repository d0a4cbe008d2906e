/*
 * Fetches the platform's runtimes with one GET and turns the JSON reply into typed values.
 * platformRuntimesAndTemplate does the request and the decoding; platformRuntimes awaits it and
 * keeps only the list, so both report the same absences and errors. An absent reply passes through
 * as nullopt before any JSON is parsed, while a malformed one throws.
 */
#include "RuntimeEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/OptionalService.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::RuntimeEndpoints {
namespace {

const QString kRuntimesPath = u"/v1/platform/runtimes"_s;

// One runtime that does not read makes the whole list unreadable.
QList<PlatformRuntime> decodeRuntimes(const JSONValue &answer)
{
    if (answer.kind() != JSONValue::Kind::Object)
        throw DecodingError(QString(), u"expected an object"_s);
    const std::optional<JSONValue> member = answer.member(u"runtimes"_s);
    if (!member)
        throw DecodingError(u"runtimes"_s, u"missing"_s);
    const std::optional<JSONValue::Array> array = member->array();
    if (!array)
        throw DecodingError(u"runtimes"_s, u"expected an array"_s);

    QList<PlatformRuntime> runtimes;
    runtimes.reserve(array->size());
    for (qsizetype i = 0; i < array->size(); ++i) {
        try {
            runtimes.append(PlatformRuntime::decode(array->at(i)));
        } catch (const DecodingError &error) {
            // The rethrown error is placed under the element's index, counted from zero, so a
            // fault in the third entry is reported under "runtimes[2]".
            throw error.under(u"runtimes["_s + QString::number(i) + u']');
        }
    }
    return runtimes;
}

} // namespace

QCoro::Task<std::optional<RuntimesAndTemplate>> platformRuntimesAndTemplate(CloudHTTPClient client)
{
    const std::optional<QByteArray> reply = co_await OptionalService::send(std::move(client), kRuntimesPath, "GET");
    if (!reply)
        co_return std::nullopt;
    const JSONValue answer = JSONValue::fromJSON(*reply);
    // Decoding the list first also proves that the answer is an object before "newProfile" is
    // looked up. That member may be missing; fromJSON then receives an empty optional.
    QList<PlatformRuntime> runtimes = decodeRuntimes(answer);
    co_return RuntimesAndTemplate { std::move(runtimes), NewProfileTemplate::fromJSON(answer.member(u"newProfile"_s)) };
}

QCoro::Task<std::optional<QList<PlatformRuntime>>> platformRuntimes(CloudHTTPClient client)
{
    std::optional<RuntimesAndTemplate> both = co_await platformRuntimesAndTemplate(std::move(client));
    if (!both)
        co_return std::nullopt;
    co_return std::move(both->runtimes);
}

} // namespace quenby::RuntimeEndpoints
