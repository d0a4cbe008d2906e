/*
 * Holds the sidebar in a panel that is either docked at the window's left side or floats over the
 * page and slides in and out while the sidebar is collapsed. A change of docking jumps straight to
 * the final place through dockingChanged(), while a change of the peek is animated by slide().
 * Both work with one number, the shift: how far the panel lies to the left of its resting frame.
 * Every change of it goes through applyShift(), which sets geometry, visibility and shadow
 * together. The pointer entering or leaving the panel is reported back to the peek.
 */
#include "ShellSidebarLayer.h"

#include "Shell/AppShell.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitEdgeOverlay.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitSpring.h"
#include "Shell/SidebarPeek.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The peek's own spring for sliding the panel in.
constexpr KitSpring::Spring peekShowSpring { .response = 0.32, .dampingFraction = 0.9 };

// Room around the panel for its shadow: the blur and the drop.
constexpr int floatingShadowMargin = 40;

// The shadow the floating panel casts, on a layer of its own behind the panel so the shadow
// takes no clicks from the page under it.
class FloatingSidebarShadow final : public QWidget
{
public:
    explicit FloatingSidebarShadow(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        KitDecoration::hide(*this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // applyShift() makes this widget larger than the panel by the same margin on each side, so
        // taking it off gives the panel back: for a panel 240 wide the widget is 320, and 320 - 80
        // = 240.
        const QRectF panel = QRectF(rect()).adjusted(
            floatingShadowMargin, floatingShadowMargin, -floatingShadowMargin, -floatingShadowMargin);
        const QPainterPath shape = KitShape::roundedRect(panel, ShellSidebarLayer::floatRadius);
        m_cache.paint(painter, shape, WorkspaceShadow::pop.color.resolve(), ShellSidebarLayer::shadowBlur,
            ShellSidebarLayer::shadowOffset);
    }

private:
    BlurredShadow m_cache;
};

} // namespace

ShellSidebarLayer::ShellSidebarLayer(
    AppShell &shell, std::function<QWidget *()> makeChromeIcons, QWidget *sidebar, QWidget *parent)
    : QWidget(parent)
    , m_shell(&shell)
    , m_makeChromeIcons(std::move(makeChromeIcons))
{
    setObjectName(u"shell-sidebar-layer"_s);
    // A sibling of the layer, not a child: a child would be clipped to the panel and drawn over
    // its ground. The destructor therefore has to delete it.
    m_shadow = new FloatingSidebarShadow(parent);
    m_shadow->setObjectName(u"shell-sidebar-shadow"_s);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_topRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_topRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // The stretch is item 0 and the spacing comes last; dockingChanged() inserts the icons at
    // index 1, between them, which pushes them to the right end. Another item added here would
    // shift that index.
    row->addStretch(1);
    row->addSpacing(10);
    column->addWidget(m_topRow);
    if (sidebar)
        column->addWidget(sidebar, 1);
    else
        column->addStretch(1);

    // The border and the trailing hairline lie over the sidebar's own content.
    new KitEdgeOverlay(
        [this](QPainter &painter) {
            // Asked at each paint, so one overlay serves both states.
            if (!docked()) {
                KitShape::strokeInside(painter, QRectF(rect()), floatRadius, WorkspaceTheme::line(), 1);
            } else {
                painter.fillRect(QRectF(this->width() - 1, 0, 1, height()), WorkspaceTheme::line());
            }
        },
        this);

    connect(&shell, &AppShell::sidebarCollapsedChanged, this, &ShellSidebarLayer::dockingChanged);
    connect(&shell.sidebarPeek(), &SidebarPeek::shownChanged, this, &ShellSidebarLayer::slide);
    dockingChanged();
}

ShellSidebarLayer::~ShellSidebarLayer()
{
    delete m_shadow.data();
}

bool ShellSidebarLayer::collapsed() const
{
    return m_shell && m_shell->sidebarCollapsed();
}

bool ShellSidebarLayer::shown() const
{
    return !collapsed() || (m_shell && m_shell->sidebarPeek().shown());
}

// Keeps the current shift, so a resize in the middle of a slide does not make the panel jump.
void ShellSidebarLayer::place(QSize area)
{
    m_area = area;
    applyShift(m_shift);
}

void ShellSidebarLayer::setDockedEdge(qreal edge)
{
    if (m_dockedEdge == edge)
        return;
    m_dockedEdge = edge;
    applyShift(m_shift);
}

void ShellSidebarLayer::setUndocking(bool undocking)
{
    if (m_undocking == undocking)
        return;
    m_undocking = undocking;
    dockingChanged();
}

QRect ShellSidebarLayer::restingFrame() const
{
    // The docked edge is the panel's right side. An edge equal to panelWidth puts the left side at
    // 0, half of it leaves the left half outside the window, and 0 moves the whole panel out.
    if (docked())
        return QRect(int(std::lround(m_dockedEdge)) - panelWidth, 0, panelWidth, m_area.height());
    // In a window shorter than the two margins the height stops at 0 instead of going negative.
    return QRect(floatInset, topBand, panelWidth, std::max(0, m_area.height() - topBand - floatInset));
}

void ShellSidebarLayer::dockingChanged()
{
    const bool folded = collapsed();
    m_topRow->setFixedHeight(docked() ? topBand : 0);
    // The title bar holds its own pair while the sidebar is folded: the two pairs carry the
    // same identifiers, so only one exists at a time.
    if (folded) {
        delete m_chromeIcons.data();
    } else if (!m_chromeIcons && m_makeChromeIcons) {
        m_chromeIcons = m_makeChromeIcons();
        // The factory may return null; the row then stays without icons, and the next call while
        // unfolded asks again.
        if (m_chromeIcons) {
            auto *row = static_cast<QHBoxLayout *>(m_topRow->layout());
            row->insertWidget(1, m_chromeIcons, 0, Qt::AlignVCenter);
        }
    }
    // A slide still running would go on writing its own shift over the one set below.
    if (m_slide)
        m_slide->stop();
    m_target = !docked() && !shown() ? hiddenShift : 0;
    applyShift(m_target);
    update();
}

void ShellSidebarLayer::slide()
{
    if (docked())
        return;
    const bool showing = shown();
    // Starts from where the panel is now, so a peek that is reversed halfway turns back from there
    // without a jump.
    const qreal from = m_shift;
    const qreal to = showing ? 0 : hiddenShift;
    if (m_slide)
        m_slide->stop();
    m_target = to;
    // With motion off, the window not on screen or nothing to cover, the panel goes straight to
    // its end.
    if (!KitMotion::allowed() || !parentWidget() || !parentWidget()->isVisible() || from == to) {
        applyShift(to);
        return;
    }
    // The shift is unchanged but m_target is new, and visibility depends on both: when opening,
    // this shows the panel before the first frame of the animation.
    applyShift(from);
    auto *slide = new QVariantAnimation(this);
    slide->setStartValue(0.0);
    slide->setEndValue(1.0);
    if (showing) {
        // A spring has no end of its own: it runs until it stays within a hair of its target.
        const int ms = KitSpring::settleMs(peekShowSpring);
        slide->setDuration(ms);
        connect(slide, &QVariantAnimation::valueChanged, this, [this, from, to, ms](const QVariant &value) {
            const qreal share = value.toReal();
            // `share` runs evenly with time, so it converts to seconds for the spring: with ms =
            // 500, a share of 0.5 is 0.25 s. The last step uses exactly 1, so the panel lands on
            // its target and not a hair beside it.
            const qreal progress = share >= 1 ? 1 : KitSpring::progress(share * ms / 1000.0, peekShowSpring);
            applyShift(from + (to - from) * progress);
        });
    } else {
        slide->setDuration(hideMs);
        slide->setEasingCurve(KitMotion::easeOut());
        connect(slide, &QVariantAnimation::valueChanged, this,
            [this, from, to](const QVariant &value) { applyShift(from + (to - from) * value.toReal()); });
    }
    m_slide = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void ShellSidebarLayer::applyShift(qreal shift)
{
    // Stored unrounded; only the frame is rounded to whole points.
    m_shift = shift;
    const QRect frame = restingFrame().translated(-int(std::lround(shift)), 0);
    setGeometry(frame);
    // Hidden, the panel is out of the window: no clicks, nothing for assistive technology.
    const bool visible = docked() || shift < hiddenShift || m_target < hiddenShift;
    // Opening starts at hiddenShift with a target of 0, so the panel is visible at once. Closing
    // has hiddenShift as its target and stays visible until the shift gets there.
    setVisible(visible);
    const bool floating = !docked() && visible;
    if (!m_shadow)
        return;
    m_shadow->setGeometry(
        frame.adjusted(-floatingShadowMargin, -floatingShadowMargin, floatingShadowMargin, floatingShadowMargin));
    m_shadow->setVisible(floating);
    // Puts the shadow directly behind the panel again, which works because both have the same
    // parent.
    if (floating)
        m_shadow->stackUnder(this);
}

void ShellSidebarLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (docked()) {
        painter.fillRect(rect(), WorkspaceTheme::sidebar());
        return;
    }
    // The corners outside the rounded path are left unpainted, so the page shows there.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::roundedRect(QRectF(rect()), floatRadius), WorkspaceTheme::sidebar());
}

void ShellSidebarLayer::pointerOnPanel(bool inside)
{
    // Docked, the pointer is the sidebar's own business.
    if (docked() || !m_shell)
        return;
    SidebarPeek &peek = m_shell->sidebarPeek();
    // The flag is written before settle(), so that the peek settles on the new state.
    peek.onPanel = inside;
    peek.settle();
}

void ShellSidebarLayer::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    pointerOnPanel(true);
}

// Moving on to a child of the panel sends no leave event here, so the pointer counts as inside
// over the sidebar's own rows too.
void ShellSidebarLayer::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    pointerOnPanel(false);
}

} // namespace quenby
