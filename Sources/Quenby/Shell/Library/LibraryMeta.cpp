#include "Shell/Library/LibraryMeta.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

namespace quenby {

LibraryMeta::LibraryMeta(const QString &text, Qt::TextElideMode truncation, QWidget *parent)
    : LibraryLine({ text, WorkspaceFont::font(11), &WorkspaceTheme::text3, truncation }, parent)
{ }

} // namespace quenby
