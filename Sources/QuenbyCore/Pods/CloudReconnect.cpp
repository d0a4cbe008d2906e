#include "CloudReconnect.h"

#include <QStringView>

#include <iterator>

namespace quenby::CloudReconnect {

namespace {

struct StopCauseWords
{
    QStringView reason;
    QStringView cause;
};

constexpr StopCauseWords kStopCauseWords[] = {
    { u"out_of_memory", u"ran out of memory" },
    { u"out_of_disk", u"ran out of disk" },
    { u"crashed", u"machine failed" },
    { u"out_of_credit", u"out of cloud hours" },
};

} // namespace

std::optional<QString> cause(const std::optional<QString> &reason)
{
    if (!reason)
        return std::nullopt;
    for (const StopCauseWords &words : kStopCauseWords) {
        if (words.reason == *reason)
            return words.cause.toString();
    }
    return std::nullopt;
}

} // namespace quenby::CloudReconnect
