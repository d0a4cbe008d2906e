/*
 * Stacks a title over the given rows in one column, 6 apart; the rows are fixed at construction,
 * and setProps() changes the title alone.
 */
#include "Shell/Kit/SidePanelSection.h"

#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quenby {

SidePanelSection::SidePanelSection(Props props, const QList<QWidget *> &rows, QWidget *parent)
    : QWidget(parent)
    , m_title(KitText::label({}, WorkspaceFont::font(12.5, QFont::Medium), &WorkspaceTheme::text3, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_title);
    for (QWidget *row : rows)
        KitOutsetItem::add(*column, row);
    // Runs once the label exists and sets its text, which was left empty when it was created
    // above.
    setProps(std::move(props));
}

void SidePanelSection::setProps(Props props)
{
    m_props = std::move(props);
    m_title->setText(m_props.title);
}

} // namespace quenby
