#include "Shell/Library/LibraryGroup.h"

#include "Presentation/LabelCase.h"
#include "Shell/Kit/KitIdentity.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

namespace {

constexpr qreal groupSide = 14;
constexpr qreal groupAbove = 9;

QFont groupTitleFont()
{
    return WorkspaceFont::font(12.5, QFont::Medium);
}

QFont groupNoteFont()
{
    return WorkspaceFont::font(10.5);
}

} // namespace

LibraryGroup::LibraryGroup(const QString &title, std::optional<QString> note, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_note(std::move(note))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    KitIdentity::setLabel(*this, m_note ? shownTitle() + u", " + *m_note : shownTitle());
}

QString LibraryGroup::shownTitle() const
{
    return labelCase(m_title);
}

QSize LibraryGroup::sizeHint() const
{
    if (m_hint.isValid())
        return m_hint;
    const QFontMetricsF title(groupTitleFont());
    qreal width = 2 * groupSide + title.horizontalAdvance(shownTitle());
    if (m_note)
        width += 6 + QFontMetricsF(groupNoteFont()).horizontalAdvance(*m_note);
    m_hint = QSize(int(std::ceil(width)), int(std::ceil(title.height() + 2 * groupAbove)) + 1);
    return m_hint;
}

QSize LibraryGroup::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void LibraryGroup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF band(groupSide, 0, width() - 2 * groupSide, height() - 1);
    painter.setPen(WorkspaceTheme::text3());
    painter.setFont(groupTitleFont());
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, shownTitle());
    if (m_note) {
        painter.setFont(groupNoteFont());
        painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter, *m_note);
    }
    painter.fillRect(QRectF(0, height() - 1, width(), 1), WorkspaceTheme::line());
}

} // namespace quenby
