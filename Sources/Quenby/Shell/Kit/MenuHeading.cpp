#include "Shell/Kit/MenuHeading.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/MenuRow.h"
#include "Support/TextRules.h"

namespace quenby {

MenuHeading::MenuHeading(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // A group's heading can be a name from elsewhere: one line, as the rows under it.
    setText(TextRules::shownName(text).text());
    setFont(WorkspaceFont::font(11.5, QFont::Medium));
    KitText::setColor(this, &WorkspaceTheme::text3);
    setContentsMargins(MenuRow::sidePadding, 4, MenuRow::sidePadding, 0);
    setFixedHeight(height);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace quenby
