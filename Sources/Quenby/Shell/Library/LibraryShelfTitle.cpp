/*
 * Shows a shelf title by handing LibraryLine the text, font, colour token and right-hand elision.
 */
#include "Shell/Library/LibraryShelfTitle.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

namespace quenby {

LibraryShelfTitle::LibraryShelfTitle(const QString &title, QWidget *parent)
    : LibraryLine({ title, WorkspaceFont::font(13, QFont::Medium), &WorkspaceTheme::text3, Qt::ElideRight }, parent)
{ }

} // namespace quenby
