#include "Settings/SettingsRow.h"

#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QBoxLayout>
#include <QLabel>

namespace quenby {

SettingsRow::SettingsRow(Props props, QWidget *control, QWidget *parent)
    : QWidget(parent)
    , m_label(new QWidget(this))
    , m_title(KitText::label({}, WorkspaceFont::font(13.5), WorkspaceTheme::text(), m_label))
    , m_detail(KitText::label({}, WorkspaceFont::font(12.5), WorkspaceTheme::secondary(), m_label))
    , m_control(control)
    , m_form(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_title->setWordWrap(true);
    m_detail->setWordWrap(true);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *words = new QVBoxLayout(m_label);
    words->setContentsMargins(0, 0, 0, 0);
    words->setSpacing(labelSpacing);
    words->addWidget(m_title);
    words->addWidget(m_detail);

    // The control's focus ring reaches out beside the row's edges (on the right beside the
    // words, on the left under them): the row reserves that room as its own band, so the
    // ring is drawn whole while the section still spaces the row by its frame.
    const int ringRoom = m_control ? KitOutsetItem::band(*m_control) : 0;
    KitOutsetItem::reserve(*this, QMargins(ringRoom, 0, ringRoom, 0));
    m_form->setContentsMargins(ringRoom, verticalInset, ringRoom, verticalInset);
    m_form->addWidget(m_label, 1);
    // A control with a focus ring outside its edge is spaced by its edge alone.
    if (m_control)
        KitOutsetItem::add(*m_form, m_control);

    setProps(std::move(props));
}

void SettingsRow::setProps(Props props)
{
    m_props = std::move(props);
    m_title->setText(m_props.title);
    // Without a detail there is no second line at all, and no gap for one.
    m_detail->setText(m_props.detail.value_or(QString()));
    m_detail->setVisible(m_props.detail.has_value());
    applyForm();
}

void SettingsRow::setCompact(bool compact)
{
    m_compact = compact;
    applyForm();
}

void SettingsRow::applyForm()
{
    const bool underWords = stacked();
    m_form->setDirection(underWords ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_form->setSpacing(underWords ? stackedSpacing : sideBySideSpacing);
    m_form->setStretchFactor(m_label, underWords ? 0 : 1);
    m_form->setAlignment(m_label, underWords ? Qt::Alignment() : Qt::AlignVCenter);
    // Under the words a control that asks for all the room it can get (the width rule's
    // narrow form) spans the row; any other keeps its own width at the leading edge.
    if (m_control) {
        const bool spans = m_control->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
        m_form->setAlignment(m_control, underWords ? (spans ? Qt::Alignment() : Qt::AlignLeft) : Qt::AlignVCenter);
    }
}

} // namespace quenby
