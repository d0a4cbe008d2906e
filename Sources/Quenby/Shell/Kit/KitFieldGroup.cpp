/*
 * Wraps a given control between a label and a note. The constructor builds the column with both
 * texts empty and then fills them through `setProps`, the same path later changes take.
 */
#include "Shell/Kit/KitFieldGroup.h"

#include "Shell/Kit/KitFieldLabel.h"
#include "Shell/Kit/KitFieldNote.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"

namespace quenby {

KitFieldGroup::KitFieldGroup(Props props, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_label(new KitFieldLabel({}, this))
    , m_content(content)
    , m_note(new KitFieldNote(this))
{
    m_content->setParent(this);
    // One band serves as both the reserved edge and the column's margins; the two have to stay
    // equal for the content to line up by its frame.
    const int band = KitOutsetItem::band(*m_content);
    KitOutsetItem::reserve(*this, band);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    using namespace KitLayout;
    Column({ m_label, m_content, m_note }, 6, QMargins(band, band, band, band)).attachTo(this);
    setProps(std::move(props));
}

void KitFieldGroup::setProps(Props props)
{
    m_props = std::move(props);
    m_label->setProps({ m_props.label, m_props.optional });
    m_label->setVisible(!m_props.label.isEmpty());
    m_note->setNote(m_props.hint, m_props.error);
}

} // namespace quenby
