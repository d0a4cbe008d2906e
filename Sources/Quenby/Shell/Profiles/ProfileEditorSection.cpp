/*
 * Lays out one numbered section of a form: a header row with a two-digit number and a title, then
 * the pieces callers add, stacked below it in one column.
 */
#include "Shell/Profiles/ProfileEditorSection.h"

#include "Presentation/LabelCase.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ProfileEditorSection::ProfileEditorSection(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    const QFont font = WorkspaceFont::font(14, QFont::DemiBold);
    // Pads to two digits, so 2 reads "02" and 12 stays "12"; the two spaces set the number off
    // from the title.
    const QString number = QString::number(m_props.number).rightJustified(2, u'0') + u"  "_s;
    const QString title = labelCase(m_props.title);
    m_header = new QWidget(this);
    QLabel *numberLabel = KitText::label(number, font, &WorkspaceTheme::text3, m_header);
    QLabel *titleLabel = KitText::label(title, font, &WorkspaceTheme::ink, m_header);
    numberLabel->setAccessibleName(QString());
    KitIdentity::setLabel(*m_header, title);
    {
        using namespace KitLayout;
        Row({ numberLabel, titleLabel, Stretch {} }).attachTo(m_header);
    }

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
    m_column->addWidget(m_header);
}

void ProfileEditorSection::add(QWidget *piece)
{
    // The section becomes the parent, so Qt deletes the piece together with the section.
    piece->setParent(this);
    KitOutsetItem::add(*m_column, piece, 0, {});
}

void ProfileEditorSection::add(const QList<QWidget *> &pieces)
{
    // Pieces land in list order, below whatever was added before them.
    for (QWidget *piece : pieces)
        add(piece);
}

} // namespace quenby
