/*
 * Reads an agent machine's open ports and sleep state from JSON, where portFrom judges one element
 * at a time and fromJSON collects and sorts the accepted ones.
 */
#include "PlatformPorts.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

std::optional<PlatformPort> portFrom(const JSONValue &element)
{
    if (!element.object())
        return std::nullopt;
    const std::optional<JSONValue> portValue = element.member(u"port"_s);
    const std::optional<qint64> number = portValue ? portValue->lenientInt() : std::nullopt;
    // The range is checked on the 64-bit value, before it is narrowed to int: 0 and 65536 are
    // refused, 1 and 65535 pass.
    if (!number || *number < 1 || *number > 65535)
        return std::nullopt;
    PlatformPort port { .port = int(*number), .process = std::nullopt };
    const std::optional<JSONValue> processValue = element.member(u"process"_s);
    const std::optional<QString> process = processValue ? processValue->string() : std::nullopt;
    // An empty or non-text "process" leaves the port unnamed but still listed.
    if (process && !process->isEmpty())
        port.process = *process;
    return port;
}

} // namespace

PlatformPorts PlatformPorts::fromJSON(const std::optional<JSONValue> &json)
{
    PlatformPorts result;
    if (!json)
        return result;
    const std::optional<JSONValue> list = json->member(u"ports"_s);
    if (const auto elements = list ? list->array() : std::nullopt) {
        for (const JSONValue &element : *elements) {
            if (auto port = portFrom(element))
                result.ports.append(std::move(*port));
        }
    }
    // Being stable, the sort keeps two entries for one port in the order they were sent.
    std::stable_sort(result.ports.begin(), result.ports.end(),
        [](const PlatformPort &a, const PlatformPort &b) { return a.port < b.port; });
    const std::optional<JSONValue> asleep = json->member(u"asleep"_s);
    // A missing "asleep" or one of another type means awake.
    result.asleep = asleep && asleep->boolean().value_or(false);
    return result;
}

} // namespace quenby
