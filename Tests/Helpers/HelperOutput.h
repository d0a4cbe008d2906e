#pragma once

// What the helper programs that tests drive on a real X display tell their test: one compact
// JSON object a line on standard output, flushed at once since the test reads it as it comes,
// and where a widget sits on the screen, so the test can aim the real pointer at it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QWidget>

#include <cstdio>

namespace quenby::test {

inline void sayLine(const QJsonObject &line)
{
    std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// [x, y, width, height] of `widget` in screen pixels.
inline QJsonArray screenRect(const QWidget &widget)
{
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    return { origin.x(), origin.y(), widget.width(), widget.height() };
}

} // namespace quenby::test
