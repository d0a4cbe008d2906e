#pragma once

#include <QFont>
#include <QString>

namespace quenby {

// One place's elided words, kept: a widget painted again and again (a zoomed-out card's still
// at every zoom, a live card's every frame) cuts the same words in the same font to the same
// width, and cutting them shapes the whole text each time.
class KitElision
{
public:
    // `text` in `font` cut with "…" by `mode` to fit `width`, as QFontMetricsF::elidedText
    // gives it; worked out again only when one of them changed.
    [[nodiscard]] const QString &elided(
        const QString &text, const QFont &font, qreal width, Qt::TextElideMode mode = Qt::ElideRight);

private:
    QString m_text;
    QFont m_font;
    qreal m_width = 0;
    Qt::TextElideMode m_mode = Qt::ElideRight;
    QString m_elided;
    bool m_kept = false;
};

} // namespace quenby
