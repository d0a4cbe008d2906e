/*
 * Resolves a light and dark pair on each call, so callers must ask again after the appearance
 * changes; a kept QColor stays as it was.
 */
#include "Design/Palette.h"

namespace quenby::Palette {

QColor background()
{
    return backgroundColor.resolve();
}

QColor surface()
{
    return surfaceColor.resolve();
}

QColor border()
{
    return borderColor.resolve();
}

QColor mint()
{
    return mintColor.resolve();
}

QColor muted()
{
    return mutedColor.resolve();
}

QColor cream()
{
    return creamColor.resolve();
}

QColor orange()
{
    return orangeColor.resolve();
}

} // namespace quenby::Palette
