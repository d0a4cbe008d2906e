#include "FailedStepRow.h"

#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FailedStepRow::FailedStepRow(Props props, QWidget *parent)
    : QWidget(parent)
{
    m_title = new KitWrapText({ .color = WorkspaceTheme::Token::bad }, this);
    m_detail = new KitWrapText({ .color = WorkspaceTheme::Token::text3 }, this);
    m_time = KitText::label(QString(), WorkspaceFont::font(11.5), &WorkspaceTheme::text3, this);
    m_time->setContentsMargins(0, 2, 0, 0);

    auto *words = new QVBoxLayout;
    words->setContentsMargins(0, 0, 0, 0);
    words->setSpacing(2);
    words->addWidget(m_title);
    words->addWidget(m_detail);

    auto *row = new QHBoxLayout(this);
    // The badge is painted in the leading column; the words start after it. The column holds
    // the badge's height (an empty item, so it adds no spacing), so a one-line title keeps
    // the same space below the badge as above.
    row->setContentsMargins(badgeColumn + spacing, ends, 0, ends);
    row->setSpacing(spacing);
    row->addSpacerItem(new QSpacerItem(0, badge, QSizePolicy::Fixed, QSizePolicy::Fixed));
    row->addLayout(words, 1);
    row->addWidget(m_time, 0, Qt::AlignTop);
    setProps(std::move(props));
}

void FailedStepRow::setProps(Props props)
{
    m_props = std::move(props);
    m_title->setProps({ .runs = { { m_props.title, WorkspaceFont::font(13, QFont::DemiBold) } },
        .color = WorkspaceTheme::Token::bad });
    m_detail->setProps({ .runs = { { m_props.detail.value_or(QString()), WorkspaceFont::font(12) } },
        .color = WorkspaceTheme::Token::text3 });
    m_detail->setVisible(m_props.detail.has_value());
    m_time->setText(m_props.time.value_or(QString()));
    m_time->setVisible(m_props.time.has_value());
    // One element for assistive technology: the title, the detail, then the time.
    QStringList read { m_props.title };
    if (m_props.detail)
        read.append(*m_props.detail);
    if (m_props.time)
        read.append(*m_props.time);
    KitIdentity::set(*this, u"failed-step-row"_s, read.join(u", "_s));
    updateGeometry();
    update();
}

QWidget *FailedStepRow::detailText() const
{
    return m_detail;
}

void FailedStepRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, ends, badge, badge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(WorkspaceTheme::badBG());
    painter.drawEllipse(circle);
    // The border lies inside the circle's edge.
    QPen ring(WorkspaceTheme::bad(), 1.5);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
    KitIcon::paint(painter, KitGlyph::x, circle, 10, WorkspaceTheme::bad());
}

} // namespace quenby
