/*
 * Sets up a LibraryLine in the font that lineFont() gives, so text measured ahead matches the line
 * as drawn.
 */
#include "Shell/Library/LibraryMeta.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

namespace quenby {

LibraryMeta::LibraryMeta(const QString &text, Qt::TextElideMode truncation, QWidget *parent)
    : LibraryLine({ text, LibraryMeta::lineFont(), &WorkspaceTheme::text3, truncation }, parent)
{ }

QFont LibraryMeta::lineFont()
{
    return WorkspaceFont::font(11);
}

} // namespace quenby
