#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace quenby {

// What connecting mode paints on the board: the outline over each agent card (a ring on the
// one a drawn line would end on) and the preview of the line being drawn. Everything is in
// the lines layer's points. The preview knows the area it covers, so a move of the pointer
// repaints that area alone.
namespace ConnectDrawing {

inline constexpr double outlineRadius = 16;
inline constexpr double outlineOpacity = 0.45;
inline constexpr double dashedWidth = 2.2;
inline constexpr double targetWidth = 2.5;
inline constexpr double ringOutset = 4;
inline constexpr double ringRadius = 12;
inline constexpr double ringWidth = 6;
inline constexpr double previewWidth = 2;
inline constexpr double startDot = 9;
inline constexpr double pointerDot = 7;
// The names pill's centre from the pointer.
inline constexpr QPointF pillOffset { 70, 22 };

void outline(QPainter &painter, const QRectF &card, bool target);
// What an outline paints, its ring included.
[[nodiscard]] QRectF outlineArea(const QRectF &card, bool target);

struct Preview
{
    QPainterPath path;
    QPointF start;
    QPointF at;
    // Empty without a target.
    QString pill;
    QRectF pillBox;
};

// The line from the card `from` to the pointer `at`, routed round nothing; `pill` names both
// ends once the pointer is over another card.
[[nodiscard]] Preview preview(const QRectF &from, QPointF at, const QString &pill);
void paint(QPainter &painter, const Preview &preview);
// Everything `paint` touches, antialiasing included.
[[nodiscard]] QRectF area(const Preview &preview);

} // namespace ConnectDrawing
} // namespace quenby
