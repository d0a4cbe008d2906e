#include "Shell/Kit/KitElision.h"

#include <QFontMetricsF>

namespace quenby {

const QString &KitElision::elided(const QString &text, const QFont &font, qreal width, Qt::TextElideMode mode)
{
    // The width compared exactly: a layout that moves it by any amount gets its own cut.
    if (!m_kept || width != m_width || mode != m_mode || text != m_text || !(font == m_font)) {
        m_elided = QFontMetricsF(font).elidedText(text, mode, width);
        m_text = text;
        m_font = font;
        m_width = width;
        m_mode = mode;
        m_kept = true;
    }
    return m_elided;
}

} // namespace quenby
