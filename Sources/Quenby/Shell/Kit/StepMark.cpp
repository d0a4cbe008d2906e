/*
 * Draws a step's mark as a circle filling a given box, its fill, rim and tick chosen by the step's
 * state. The drawing sits in one static function, which the paint event calls with the stored
 * state, so a row painting the mark itself and a standalone widget show the same picture.
 */
#include "Shell/Kit/StepMark.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

namespace quenby {

namespace {

constexpr qreal stepRing = 1.5;
constexpr qreal stepCheck = 11;

} // namespace

StepMark::StepMark(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitDecoration::hide(*this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(props);
}

void StepMark::setProps(Props props)
{
    m_props = props;
    // The size is the same for every state, so a repaint is enough and the layout is left alone.
    update();
}

void StepMark::paint(QPainter &painter, StepList::Step::State state, const QRectF &box)
{
    namespace Theme = WorkspaceTheme;
    // Half the width turns the rounded square into a circle: 10 for a 20-point box.
    const qreal radius = box.width() / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (state) {
    case StepList::Step::State::done:
        painter.fillPath(KitShape::roundedRect(box, radius), Theme::okBG());
        KitShape::strokeInside(painter, box, radius, Theme::ok(), stepRing);
        KitIcon::paint(painter, KitGlyph::check, box, stepCheck, Theme::ok());
        break;
    case StepList::Step::State::now:
        painter.fillPath(KitShape::roundedRect(box, radius), Theme::accentTint());
        KitShape::strokeInside(painter, box, radius, Theme::coral(), stepRing, { 2.5, 2 });
        break;
    case StepList::Step::State::later:
        KitShape::strokeInside(painter, box, radius, Theme::lineStrong(), stepRing);
        break;
    }
    painter.restore();
}

QSize StepMark::sizeHint() const
{
    return QSize(int(side), int(side));
}

QSize StepMark::minimumSizeHint() const
{
    return sizeHint();
}

void StepMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, m_props.state, QRectF(0, 0, side, side));
}

} // namespace quenby
