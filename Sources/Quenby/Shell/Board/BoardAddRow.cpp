#include "Shell/Board/BoardAddRow.h"

#include "Support/TextRules.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitSwitch.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace quenby {
namespace {

constexpr qreal addRowTitleSize = 13;
constexpr qreal addRowNoteSize = 11;
constexpr qreal addRowNoteGap = 4;

} // namespace

BoardAddRow::BoardAddRow(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
    , m_hover(std::make_unique<KitFade>(*this, 120))
{
    // Titles name agents, profiles and teams from elsewhere; each paint cuts the title to the
    // row, which lays it out whole first.
    m_props.title = TextRules::decidingLine(m_props.title);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    // Marked before the name is set: setting it makes the element, which keeps its kind.
    if (switchRow())
        KitAccessibility::toggleButton(*this);
    setAccessibleName(m_props.title);
    if (m_props.leading) {
        m_props.leading->setParent(this);
        m_props.leading->setFixedSize(leadingSide, leadingSide);
        m_props.leading->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (switchRow()) {
            QPalette tint = m_props.leading->palette();
            tint.setColor(QPalette::WindowText, *m_props.on ? WorkspaceTheme::accent() : WorkspaceTheme::ink());
            m_props.leading->setPalette(tint);
        }
        m_props.leading->show();
    }
    if (switchRow()) {
        setCheckable(true);
        setChecked(*m_props.on);
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.action)
            m_props.action();
    });
}

BoardAddRow::~BoardAddRow() = default;

bool BoardAddRow::hovering() const
{
    return m_hover->target();
}

void BoardAddRow::setHovering(bool hovering)
{
    m_hover->set(hovering);
    update();
}

QColor BoardAddRow::titleColor() const
{
    return switchRow() && *m_props.on ? WorkspaceTheme::accent() : WorkspaceTheme::ink();
}

QColor BoardAddRow::fill() const
{
    if (switchRow())
        return *m_props.on ? WorkspaceTheme::selected() : QColor(Qt::transparent);
    if (m_hover->value() <= 0)
        return Qt::transparent;
    QColor wash = WorkspaceTheme::hover();
    wash.setAlphaF(wash.alphaF() * float(m_hover->value()));
    return wash;
}

qreal BoardAddRow::noteWidth() const
{
    if (switchRow())
        return switchWidth;
    if (!m_props.note)
        return 0;
    return std::ceil(QFontMetricsF(WorkspaceFont::font(addRowNoteSize)).horizontalAdvance(*m_props.note));
}

QSize BoardAddRow::sizeHint() const
{
    // Rows take the width of their panel and cut their titles to it: a long name must not
    // widen the panel.
    return minimumSizeHint();
}

QSize BoardAddRow::minimumSizeHint() const
{
    return { int(std::ceil(2 * padding + leadingSide + spacing + addRowNoteGap + noteWidth())), rowHeight };
}

void BoardAddRow::nextCheckState()
{
    // A click of the switch row only asks for the other value; the page decides it.
}

bool BoardAddRow::event(QEvent *event)
{
    if (const std::optional<bool> over = KitHover::over(*event, [this](const QPoint &) { return !switchRow(); }))
        m_hover->set(*over);
    return QAbstractButton::event(event);
}

void BoardAddRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    if (m_props.leading)
        m_props.leading->move(padding, (height() - leadingSide) / 2);
}

void BoardAddRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const QColor behind = fill();
    if (behind.alpha() > 0)
        painter.fillPath(KitShape::roundedRect(box, radius), behind);
    const qreal left = padding + leadingSide + spacing;
    const qreal end = noteWidth();
    const qreal endLeft = box.width() - padding - end;
    // The note keeps its width; the title gives way, cut at its tail.
    const qreal titleRoom = std::max(0.0, endLeft - addRowNoteGap - spacing - left);
    const QFont titleFont = WorkspaceFont::font(addRowTitleSize);
    const QFontMetricsF titleMetrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(titleColor());
    painter.drawText(QRectF(left, 0, titleRoom, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(m_props.title, Qt::ElideRight, titleRoom));
    if (switchRow()) {
        const QRectF track(endLeft, (box.height() - switchHeight) / 2, switchWidth, switchHeight);
        KitSwitch::paint(painter, track, *m_props.on ? 1 : 0);
    } else if (m_props.note) {
        painter.setFont(WorkspaceFont::font(addRowNoteSize));
        painter.setPen(WorkspaceTheme::text3());
        painter.drawText(QRectF(endLeft, 0, end, box.height()), Qt::AlignLeft | Qt::AlignVCenter, *m_props.note);
    }
}

} // namespace quenby
