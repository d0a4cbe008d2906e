#include "Shell/Kit/KitMenuLabel.h"

#include "Shell/Kit/RowMenuStyle.h"

#include <QAction>
#include <QIcon>

namespace quenby {

QAction *KitMenuLabel::make(const QString &title, KitGlyph glyph, QObject *parent)
{
    auto *item = new QAction(KitGlyphs::icon(glyph), title, parent);
    RowMenuStyle::setGlyph(*item, glyph);
    return item;
}

} // namespace quenby
