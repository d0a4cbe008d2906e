#pragma once

#include <QFont>
#include <QString>

#include <memory>

class QPainter;
class QPointF;
class QRectF;
class QTextLayout;

namespace quenby {

// One line of text drawn left-aligned and centred down in a box, as QPainter::drawText(box,
// Qt::AlignLeft | Qt::AlignVCenter, text) draws it, glyph for glyph, but shaped only when the
// text, the painter's font or the resolution of what it paints on changed since it last drew.
// A view that paints the same words frame after frame (a row of a long list shown again) keeps
// one and pays for shaping once. Text that drawText would break, expand or take apart (line
// breaks, tabs, length variants) is drawn by drawText itself.
class KitShapedLine final
{
public:
    KitShapedLine();
    ~KitShapedLine();
    KitShapedLine(const KitShapedLine &) = delete;
    KitShapedLine &operator=(const KitShapedLine &) = delete;

    // `flags` are those drawText would be given: Qt::AlignLeft | Qt::AlignVCenter, and
    // Qt::TextSingleLine at will; with any other, drawText draws.
    void draw(QPainter &painter, const QRectF &box, const QString &text,
        int flags = Qt::AlignLeft | Qt::AlignVCenter);
    // Draws `text` with its baseline's start at `baseline`, as drawText(baseline, text) does.
    void drawAt(QPainter &painter, const QPointF &baseline, const QString &text);

private:
    // Lays `text` out again unless the layout kept is of it, for the painter's font and
    // device; false for text it does not lay out (drawText draws that).
    bool layOut(QPainter &painter, const QString &text);

    std::unique_ptr<QTextLayout> m_layout;
    QString m_text;
    QFont m_font;
    int m_dpi = 0;
    qreal m_height = 0;
};

} // namespace quenby
