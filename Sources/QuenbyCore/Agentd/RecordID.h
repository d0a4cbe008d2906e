#pragma once

#include <QStringView>

namespace quenby {

// The identifiers the daemon and the platform give folder grants, agents and devices: a
// four-character prefix and exactly 12 lower-case hexadecimal digits, 16 bytes in all.
namespace RecordID {

inline constexpr QStringView folderPrefix = u"fld-";
inline constexpr QStringView agentPrefix = u"agt-";
inline constexpr QStringView devicePrefix = u"dev-";

// Whether `text` is `prefix` followed by exactly 12 of "0"-"9" and "a"-"f". Ids are only
// ever written in lower case, so an upper-case digit means the text is not one.
[[nodiscard]] bool matches(QStringView text, QStringView prefix);

[[nodiscard]] inline bool isFolder(QStringView text)
{
    return matches(text, folderPrefix);
}

[[nodiscard]] inline bool isAgent(QStringView text)
{
    return matches(text, agentPrefix);
}

[[nodiscard]] inline bool isDevice(QStringView text)
{
    return matches(text, devicePrefix);
}

} // namespace RecordID
} // namespace quenby
