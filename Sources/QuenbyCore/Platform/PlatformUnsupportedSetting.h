#pragma once

#include "Support/JSONValue.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// A setting the platform cannot apply, with the platform's reason; both a profile's resolved
// settings and an agent's own settings report them.
struct PlatformUnsupportedSetting
{
    QString field;
    QString reason;

    // Absent unless the value is an object whose "field" is a string; "reason" is the empty
    // text when it is missing or not a string.
    [[nodiscard]] static std::optional<PlatformUnsupportedSetting> fromJSON(const std::optional<JSONValue> &json);
    // Every element of an array that reads, in order; nothing for a value that is no array.
    [[nodiscard]] static QList<PlatformUnsupportedSetting> list(const std::optional<JSONValue> &json);

    friend bool operator==(const PlatformUnsupportedSetting &, const PlatformUnsupportedSetting &) = default;
};

} // namespace quenby
