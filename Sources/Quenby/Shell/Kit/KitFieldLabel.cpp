/*
 * Lays out a name and the word "Optional" in one row. Both labels are made once, and `setProps`
 * then only changes the name's text and shows or hides the word.
 */
#include "Shell/Kit/KitFieldLabel.h"

#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

KitFieldLabel::KitFieldLabel(Props props, QWidget *parent)
    : QWidget(parent)
    , m_text(KitText::label({}, WorkspaceFont::font(12.5, QFont::DemiBold), &WorkspaceTheme::ink, this))
    , m_optional(KitText::label(u"Optional"_s, WorkspaceFont::font(12.5), &WorkspaceTheme::text3, this))
{
    using namespace KitLayout;
    // The closing stretch takes up the spare width, which keeps the word next to the name when the
    // row is wide.
    Row({ Aligned { m_text, Qt::AlignVCenter }, Aligned { m_optional, Qt::AlignVCenter }, Stretch {} }, spacing)
        .attachTo(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setProps(std::move(props));
}

void KitFieldLabel::setProps(Props props)
{
    m_props = std::move(props);
    m_text->setText(m_props.text);
    m_optional->setVisible(m_props.optional);
}

} // namespace quenby
