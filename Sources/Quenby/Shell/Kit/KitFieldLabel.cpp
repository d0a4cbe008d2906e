#include "Shell/Kit/KitFieldLabel.h"

#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QEvent>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

KitFieldLabel::KitFieldLabel(Props props, QWidget *parent)
    : QWidget(parent)
    , m_text(KitText::label({}, WorkspaceFont::font(12.5, QFont::DemiBold), WorkspaceTheme::ink(), this))
    , m_optional(KitText::label(u"Optional"_s, WorkspaceFont::font(12.5), WorkspaceTheme::text3(), this))
{
    using namespace KitLayout;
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
    applyLook();
}

void KitFieldLabel::applyLook()
{
    KitText::setColor(m_text, WorkspaceTheme::ink());
    KitText::setColor(m_optional, WorkspaceTheme::text3());
}

void KitFieldLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A change of appearance comes as a new application palette; the colours copied from the
    // tokens are taken again in the appearance now in force.
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyLook();
}

} // namespace quenby
