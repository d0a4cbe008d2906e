#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace quenby {

// The fixed words of an agent card's activity line.
namespace CardActivityWords {

inline constexpr QStringView thinking = u"Thinking…";
inline constexpr QStringView writing = u"Writing a reply…";
inline constexpr QStringView running = u"Running";
inline constexpr QStringView runningCommand = u"Running a command";
inline constexpr QStringView editing = u"Editing";
inline constexpr QStringView reading = u"Reading";
inline constexpr QStringView deleting = u"Deleting";
inline constexpr QStringView moving = u"Moving";
inline constexpr QStringView searching = u"Searching";
inline constexpr QStringView searchingFor = u"Searching for";
inline constexpr QStringView searchingWeb = u"Searching the web for";
inline constexpr QStringView fetching = u"Fetching";
inline constexpr QStringView fetchingPage = u"Fetching a page";
inline constexpr QStringView using_ = u"Using";
inline constexpr QStringView usingTool = u"Using a tool";
inline constexpr QStringView aFile = u"a file";

// "3 files": the decimal number, then " files" (whatever the number).
[[nodiscard]] QString files(qint64 n);
// "41% context".
[[nodiscard]] QString context(qint64 n);

} // namespace CardActivityWords
} // namespace quenby
