/*
 * Lays out a plan as a column of wrapping labels and paints a status mark beside each. setProps
 * brings the label list to the same length as the entries, reusing the labels it has, and indents
 * their words to leave room for the marks. paintEvent then works out each mark's place from its
 * label's geometry and font, so the marks follow the words wherever the layout puts them. Both use
 * markSide(), which keeps the room reserved and the mark drawn the same size.
 */
#include "Shell/Chat/PlanList.h"

#include "Shell/Kit/KitText.h"
#include "Shell/Kit/MonoLabel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int planMarkGap = 8;

bool planCompleted(const ConversationPlanEntry &entry)
{
    return entry.status == u"completed"_s;
}

void paintPlanMark(QPainter &painter, const QString &symbol, const QRectF &box, const QColor &color)
{
    // A twelfth of the box but at least 1: a box of 12 gets 1, a box of 18 gets 1.5.
    const qreal stroke = std::max(1.0, box.width() / 12);
    // A pen is centred on its path, so the square is drawn in by half a stroke to keep the outline
    // within the box.
    const QRectF square = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    const qreal radius = box.width() * 0.2;
    QPen pen(color, stroke);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (symbol == u"square.dotted"_s) {
        pen.setDashPattern({ 1.2, 1.8 });
        // Dash lengths count in pen widths. Round caps would add half a width to both ends of a
        // dash, turning 1.2 on and 1.8 off into 2.2 on and 0.8 off.
        pen.setCapStyle(Qt::FlatCap);
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(square, radius, radius);
    if (symbol == u"checkmark.square"_s) {
        QPen tick(color, stroke);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        painter.setPen(tick);
        QPainterPath path;
        // In a box of 10 the tick runs from (2.8, 5.2) down to (4.4, 6.8) and up to (7.3, 3.4).
        path.moveTo(box.left() + box.width() * 0.28, box.top() + box.height() * 0.52);
        path.lineTo(box.left() + box.width() * 0.44, box.top() + box.height() * 0.68);
        path.lineTo(box.left() + box.width() * 0.73, box.top() + box.height() * 0.34);
        painter.drawPath(path);
    }
}

} // namespace

PlanList::PlanList(Props props, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(5);
    auto *title = new MonoLabel({ .text = u"Plan"_s, .color = WorkspaceTheme::Token::text3 }, this);
    m_column->addWidget(title);
    setProps(std::move(props));
}

QString PlanList::symbol(const QString &status)
{
    if (status == u"completed"_s)
        return u"checkmark.square"_s;
    if (status == u"in_progress"_s)
        return u"square.dotted"_s;
    return u"square"_s;
}

qreal PlanList::markSide() const
{
    // Rounded to a whole number, so the int conversion in setProps loses nothing: a body of 14.5
    // gives 12.5, then 13.
    return std::round(m_props.style.body - 2);
}

void PlanList::setProps(Props props)
{
    m_props = std::move(props);
    // Labels go from the end, so those that stay keep their places; deleting a widget also takes
    // it out of its layout.
    while (m_steps.size() > m_props.entries.size())
        delete m_steps.takeLast();
    while (m_steps.size() < m_props.entries.size()) {
        QLabel *step = KitText::label(QString(), QFont(), &WorkspaceTheme::ink, this);
        step->setWordWrap(true);
        step->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_column->addWidget(step);
        m_steps.append(step);
    }
    const int indent = int(markSide()) + planMarkGap;
    for (qsizetype i = 0; i < m_props.entries.size(); ++i) {
        const ConversationPlanEntry &entry = m_props.entries.at(i);
        QLabel *step = m_steps.at(i);
        QFont font = WorkspaceFont::font(m_props.style.body - 1);
        // Set for both outcomes, because a reused label may have shown a completed step before.
        font.setStrikeOut(planCompleted(entry));
        step->setFont(font);
        step->setText(entry.text);
        step->setContentsMargins(indent, 0, 0, 0);
        KitText::setColor(step, planCompleted(entry) ? KitText::Token(&WorkspaceTheme::secondary)
                                                     : KitText::Token(&WorkspaceTheme::ink));
    }
    updateGeometry();
    update();
}

void PlanList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = markSide();
    // The mark sits on the first line of its words: its bottom a little below the baseline,
    // as a symbol set in the same face would.
    const QFontMetricsF metrics(WorkspaceFont::font(m_props.style.body - 2));
    for (qsizetype i = 0; i < m_steps.size() && i < m_props.entries.size(); ++i) {
        const QLabel *step = m_steps.at(i);
        const QFontMetricsF own(step->font());
        const qreal baseline = step->geometry().top() + own.ascent();
        // With a label top of 40, an ascent of 12, a descent of 3 and a side of 11, the baseline
        // is 52 and the mark spans 42.5 to 53.5.
        const QRectF box(step->geometry().left(), baseline + metrics.descent() * 0.5 - side, side, side);
        const ConversationPlanEntry &entry = m_props.entries.at(i);
        const QColor color = planCompleted(entry) ? WorkspaceTheme::secondary() : WorkspaceTheme::ink();
        paintPlanMark(painter, symbol(entry.status), box, color);
    }
}

} // namespace quenby
