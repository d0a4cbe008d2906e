/*
 * Keeps a plain label and a warning banner in one column, gives both the same text and shows the
 * one that the warning flag picks. A switch between the two forms therefore builds nothing new.
 */
#include "Settings/SettingsNote.h"

#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quenby {

SettingsNote::SettingsNote(Props props, QWidget *parent)
    : QWidget(parent)
    , m_plain(KitText::label({}, WorkspaceFont::font(12), WorkspaceTheme::text3(), this))
    , m_banner(new KitBanner({}, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_plain->setWordWrap(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_plain);
    column->addWidget(m_banner);
    setProps(std::move(props));
}

void SettingsNote::setProps(Props props)
{
    m_props = std::move(props);
    m_plain->setText(m_props.text);
    m_plain->setVisible(!m_props.warning);
    m_banner->setProps({ .tone = KitTone::warn, .lead = m_props.lead, .text = m_props.text, .size = 12.5 });
    m_banner->setVisible(m_props.warning);
    // A warning gets 4 points above and 4 below; the plain form gets 0, so its sentence sits flush
    // with the rows around it.
    const int inset = m_props.warning ? bannerInset : 0;
    layout()->setContentsMargins(0, inset, 0, inset);
}

} // namespace quenby
