#pragma once

#include <QString>
#include <QtGlobal>

namespace quenby {

// The fixed words of an agent card's activity line. Each text is built once.
namespace CardActivityWords {

[[nodiscard]] const QString &thinking();
[[nodiscard]] const QString &writing();
[[nodiscard]] const QString &running();
[[nodiscard]] const QString &runningCommand();
[[nodiscard]] const QString &editing();
[[nodiscard]] const QString &reading();
[[nodiscard]] const QString &deleting();
[[nodiscard]] const QString &moving();
[[nodiscard]] const QString &searching();
[[nodiscard]] const QString &searchingFor();
[[nodiscard]] const QString &searchingWeb();
[[nodiscard]] const QString &fetching();
[[nodiscard]] const QString &fetchingPage();
[[nodiscard]] const QString &using_();
[[nodiscard]] const QString &usingTool();
[[nodiscard]] const QString &aFile();

// "3 files": the decimal number, then " files" (whatever the number).
[[nodiscard]] QString files(qint64 n);
// "41% context".
[[nodiscard]] QString context(qint64 n);

} // namespace CardActivityWords
} // namespace quenby
