#include "Shell/Kit/WorkspacePopoverOverlay.h"

#include "AgentWorkspace.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/WorkspacePopoverBubble.h"
#include "Shell/Kit/WorkspacePopoverLayout.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The area outside the card: paints nothing and closes the panel when clicked. A button,
// so assistive tools can press it too.
class PopoverDismissArea final : public QAbstractButton
{
public:
    explicit PopoverDismissArea(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(u"Dismiss panel"_s);
    }

protected:
    void paintEvent(QPaintEvent *) override { }
};

// The card: its whole rectangle takes clicks, so a click inside it never reaches the area
// outside, and it takes the keyboard from the window when the panel opens.
class PopoverCard final : public QWidget
{
public:
    explicit PopoverCard(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"workspace-popover"_s);
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
};

// Holds the card's content cut to the card's rounded corners. A mask rather than a
// smooth-edged graphics effect: Qt leaves the area under an opaque child unpainted, so an
// effect that cuts such a child's corners leaves holes, while a mask also tells Qt what it
// covers. The bubble drawn underneath keeps the card's own edge smooth.
class PopoverCornerClip final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const QPainterPath corners = WorkspacePopoverBubble::card(QRectF(rect()));
        setMask(QRegion(corners.toFillPolygon().toPolygon()));
    }
};

qreal idealHeight(const QWidget &content, qreal width)
{
    if (content.hasHeightForWidth()) {
        const int height = content.heightForWidth(qRound(width));
        if (height >= 0)
            return height;
    }
    return content.sizeHint().height();
}

} // namespace

WorkspacePopoverOverlay::WorkspacePopoverOverlay(
    AgentWorkspace &workspace, WorkspacePopover panel, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_workspace(&workspace)
    , m_panel(panel)
    , m_content(content)
{
    setAttribute(Qt::WA_NoSystemBackground);
    hide();

    auto *dismissArea = new PopoverDismissArea(this);
    connect(dismissArea, &QAbstractButton::clicked, this, &WorkspacePopoverOverlay::dismiss);
    m_dismissArea = dismissArea;

    m_card = new PopoverCard(this);
    auto *clip = new PopoverCornerClip(m_card);
    m_scrollArea = new QScrollArea(clip);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The content keeps its ideal height inside the scroll area: a resizable one would
    // squeeze it to the room.
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setAutoFillBackground(false);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    if (m_content != nullptr) {
        m_scrollArea->setWidget(m_content);
        // The scroll area turns the content's background on; the card's fill shows through.
        m_content->setAutoFillBackground(false);
        m_content->installEventFilter(this);
    }
    m_scrollArea->viewport()->installEventFilter(this);
    auto *clipLayout = new QVBoxLayout(clip);
    clipLayout->setContentsMargins(0, 0, 0, 0);
    clipLayout->addWidget(m_scrollArea);
    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->addWidget(clip);

    if (parent != nullptr)
        parent->installEventFilter(this);
    connect(&workspace, &AgentWorkspace::activePopoverChanged, this, &WorkspacePopoverOverlay::sync);
    sync();
}

WorkspacePopoverOverlay::~WorkspacePopoverOverlay()
{
    if (m_watchingKeys)
        qApp->removeEventFilter(this);
}

void WorkspacePopoverOverlay::setAnchor(QWidget *anchor)
{
    for (const QPointer<QWidget> &widget : std::as_const(m_anchorChain)) {
        if (widget)
            widget->removeEventFilter(this);
    }
    m_anchorChain.clear();
    if (m_anchor)
        disconnect(m_anchor, nullptr, this, nullptr);
    m_anchor = anchor;
    if (m_anchor) {
        connect(m_anchor, &QObject::destroyed, this, &WorkspacePopoverOverlay::sync, Qt::QueuedConnection);
        watchAnchorChain();
    }
    sync();
}

// The anchor moves on screen when it or any widget between it and the window moves, so
// all of them are watched.
void WorkspacePopoverOverlay::watchAnchorChain()
{
    for (QWidget *widget = m_anchor; widget != nullptr && !widget->isWindow(); widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_anchorChain.append(widget);
    }
}

bool WorkspacePopoverOverlay::anchorInWindow() const
{
    return m_anchor && m_anchor->window() == window() && m_anchor->isVisibleTo(window());
}

void WorkspacePopoverOverlay::dismiss()
{
    if (m_workspace)
        m_workspace->setActivePopover(std::nullopt);
}

void WorkspacePopoverOverlay::sync()
{
    const bool open = m_workspace && m_workspace->activePopover() == m_panel && anchorInWindow();
    if (!open) {
        hide();
        return;
    }
    relayout();
    if (isHidden()) {
        show();
        raise();
        // A text field elsewhere in the window gives up the keyboard.
        m_card->setFocus(Qt::PopupFocusReason);
    }
}

void WorkspacePopoverOverlay::relayout()
{
    if (parentWidget() != nullptr && geometry() != parentWidget()->rect())
        setGeometry(parentWidget()->rect());
    if (!anchorInWindow())
        return;

    const QRectF anchor(QRectF(m_anchor->rect().translated(m_anchor->mapTo(window(), QPoint(0, 0)))));
    const QRectF local = anchor.translated(-QPointF(mapTo(window(), QPoint(0, 0))));
    const auto placement = WorkspacePopoverLayout::place(QSizeF(size()), local,
        [this](qreal width) { return m_content != nullptr ? idealHeight(*m_content, width) : qreal(0); });

    const Qt::ScrollBarPolicy policy = placement.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (placement.scrolls)
        KitScroll::paintFromTheme(*m_scrollArea->verticalScrollBar());
    if (m_scrollArea->verticalScrollBarPolicy() != policy)
        m_scrollArea->setVerticalScrollBarPolicy(policy);
    const QRect frame = placement.frame.toRect();
    if (m_card->geometry() != frame)
        m_card->setGeometry(frame);
    if (m_content != nullptr) {
        const int barWidth = placement.scrolls ? m_scrollArea->verticalScrollBar()->sizeHint().width() : 0;
        const int width = std::max(frame.width() - barWidth, 0);
        const QSize contentSize(width, qRound(idealHeight(*m_content, width)));
        if (m_content->size() != contentSize)
            m_content->resize(contentSize);
    }
    m_dismissArea->setGeometry(rect());

    m_pointsUp = local.center().y() <= frame.top();
    m_tipX = local.center().x();
    update();
}

bool WorkspacePopoverOverlay::escapeForThisWindow(QObject *receiver, QEvent *event) const
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
        return false;
    if (receiver->isWidgetType())
        return static_cast<QWidget *>(receiver)->window() == window();
    if (receiver->isWindowType())
        return receiver == window()->windowHandle();
    return false;
}

bool WorkspacePopoverOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (m_watchingKeys && escapeForThisWindow(watched, event)) {
        // Claiming the override keeps a window shortcut on Escape from taking the key first.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            dismiss();
        return true;
    }
    switch (event->type()) {
    case QEvent::ParentChange:
        if (m_anchorChain.contains(watched))
            setAnchor(m_anchor);
        break;
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == parentWidget() || m_anchorChain.contains(watched))
            sync();
        break;
    case QEvent::LayoutRequest:
        if (watched == m_content || watched == m_scrollArea->viewport())
            sync();
        break;
    default:
        break;
    }
    return false;
}

void WorkspacePopoverOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = WorkspacePopoverBubble::path(QRectF(m_card->geometry()), m_pointsUp, m_tipX);
    WorkspaceShadow::cast(painter, m_shadow, WorkspaceShadow::pop, outline);
    painter.fillPath(outline, WorkspaceTheme::background());
    QPen stroke(WorkspaceTheme::line(), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    stroke.setMiterLimit(10);
    painter.strokePath(outline, stroke);
}

void WorkspacePopoverOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_watchingKeys) {
        qApp->installEventFilter(this);
        m_watchingKeys = true;
    }
}

void WorkspacePopoverOverlay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_watchingKeys) {
        qApp->removeEventFilter(this);
        m_watchingKeys = false;
    }
}

void WorkspacePopoverOverlay::wheelEvent(QWheelEvent *event)
{
    // The page under the panel does not scroll while the panel is open.
    event->accept();
}

} // namespace quenby
