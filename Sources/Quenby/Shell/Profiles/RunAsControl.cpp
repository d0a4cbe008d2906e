/*
 * Draws a run-as value as a strip of joined segments and reports a click through the choose
 * callback. Invisible child buttons supply the hit areas and the enabled state, while paintEvent
 * of the control draws both halves and the outline from m_props. A click changes no props here:
 * the highlight moves once the owner answers with setProps, which also brings the buttons back in
 * step.
 */
#include "Shell/Profiles/RunAsControl.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal runAsRadius = 7;

} // namespace

// One value of the control: its raw text, semibold on its own ground while chosen.
class RunAsControl::Segment final : public QAbstractButton
{
public:
    Segment(StartupRunAs value, RunAsControl *owner)
        : QAbstractButton(owner)
        , m_value(std::move(value))
        , m_owner(owner)
    {
        setText(m_value.rawValue);
        KitIdentity::set(*this, u"run-as-"_s + m_value.rawValue, m_value.rawValue);
        // A click on a segment leaves the keyboard focus where it was, for instance in the text
        // field beside the control.
        setFocusPolicy(Qt::NoFocus);
        setCheckable(true);
    }

    [[nodiscard]] const StartupRunAs &value() const { return m_value; }

protected:
    // The control draws both halves under one rounded clip; a segment is its hit area.
    void paintEvent(QPaintEvent *) override { }

private:
    StartupRunAs m_value;
    RunAsControl *m_owner;
};

RunAsControl::RunAsControl(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    // With a width of 112, index 0 covers x from 0 to 56 and index 1 from 56 to 112; a third case
    // would fall outside the control.
    int index = 0;
    for (const StartupRunAs &value : StartupRunAs::allCases()) {
        auto *segment = new Segment(value, this);
        connect(segment, &QAbstractButton::clicked, this, [this, value] {
            // The buttons are disabled while locked; the action checks it too.
            if (!m_props.locked && m_props.choose)
                m_props.choose(value);
        });
        // Each value takes its half of the control, its whole rectangle the hit area.
        segment->setGeometry(index * (width / 2), 0, width / 2, height);
        ++index;
        m_segments.append(segment);
    }
    setFixedSize(width, height);
    setProps(m_props);
}

void RunAsControl::setProps(Props props)
{
    m_props = std::move(props);
    for (QAbstractButton *segment : std::as_const(m_segments)) {
        segment->setEnabled(!m_props.locked);
        // A checkable button flips its own state on a click, before the callback runs, so the
        // state is set again from the props here.
        segment->setChecked(static_cast<Segment *>(segment)->value() == m_props.runAs);
    }
    update();
}

void RunAsControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set ahead of save(), the opacity outlives restore() and dims the outline as well as the
    // segments.
    if (m_props.dashed)
        painter.setOpacity(0.6);
    const QRectF whole(rect());
    painter.save();
    painter.setClipPath(KitShape::roundedRect(whole, runAsRadius));
    for (QAbstractButton *button : std::as_const(m_segments)) {
        const StartupRunAs &value = static_cast<Segment *>(button)->value();
        const bool chosen = m_props.runAs == value;
        WorkspaceTheme::Token ground = WorkspaceTheme::Token::surface;
        WorkspaceTheme::Token ink = WorkspaceTheme::Token::text3;
        if (chosen && value.isAgent()) {
            ground = WorkspaceTheme::Token::elevated;
            ink = WorkspaceTheme::Token::ink;
        } else if (chosen) {
            ground = WorkspaceTheme::Token::accentTint;
            ink = WorkspaceTheme::Token::accent;
        }
        const QRectF half(button->geometry());
        painter.fillRect(half, WorkspaceTheme::color(ground));
        painter.setFont(WorkspaceFont::font(12.5, chosen ? QFont::DemiBold : QFont::Normal));
        painter.setPen(WorkspaceTheme::color(ink));
        painter.drawText(half, Qt::AlignCenter, value.rawValue);
    }
    painter.restore();
    QPen pen(WorkspaceTheme::color(WorkspaceTheme::Token::lineStrong), 1);
    if (m_props.dashed)
        pen.setDashPattern({ 3, 2 });
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen one point wide is centred on its path, so the path runs half a point inside: 0.5 to
    // 111.5 across. The radius shrinks by the same half, to 6.5, and the curve stays parallel to
    // the clipped fill.
    painter.drawPath(KitShape::roundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), runAsRadius - 0.5));
}

} // namespace quenby
