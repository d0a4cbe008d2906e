#include "Shell/Kit/KitMenuLabel.h"

#include <QAction>
#include <QIcon>

namespace quenby {

QAction *KitMenuLabel::make(const QString &title, KitGlyph glyph, QObject *parent)
{
    return new QAction(KitGlyphs::icon(glyph), title, parent);
}

} // namespace quenby
