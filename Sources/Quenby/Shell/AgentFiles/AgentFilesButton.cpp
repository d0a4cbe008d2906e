/*
 * Draws a centred icon button of fixed size and sends both a mouse click and its window shortcut
 * down one path, open(). The props decide whether the shortcut holds a key and which shell and
 * agent open() works with, and setProps() can swap them later. Hover events keep m_hovering, which
 * paintEvent() reads to choose the wash and the ink.
 */
#include "Shell/AgentFiles/AgentFilesButton.h"

#include "Design/WorkspaceTheme.h"
#include "Files/FilesWords.h"
#include "Platform/AgentPageTab.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"

#include <QEvent>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

QKeySequence filesKey()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
}

} // namespace

AgentFilesButton::AgentFilesButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
{
    setFocusPolicy(Qt::NoFocus);
    // Asks Qt for hover enter and leave events, from which event() keeps m_hovering.
    setAttribute(Qt::WA_Hover);
    KitIdentity::set(*this, u"card-files"_s, FilesWords::cardButton.toString());
    setToolTip(FilesWords::cardButton.toString() + u' ' + FilesWords::shortcut.toString());
    m_shortcut = new QShortcut(this);
    m_shortcut->setContext(Qt::WindowShortcut);
    connect(m_shortcut, &QShortcut::activated, this, &AgentFilesButton::open);
    connect(this, &QAbstractButton::clicked, this, &AgentFilesButton::open);
    applyShortcut();
}

AgentFilesButton::~AgentFilesButton() = default;

void AgentFilesButton::setProps(Props props)
{
    m_props = std::move(props);
    applyShortcut();
}

void AgentFilesButton::applyShortcut()
{
    // A shortcut without a key is not registered with the window at all: two cards' buttons
    // can never make Ctrl+Shift+F ambiguous, whichever was made first.
    const QKeySequence wanted = m_props.shortcut ? filesKey() : QKeySequence();
    // A new key means a new registration with the window, so a setProps() that leaves `shortcut`
    // as it was skips it.
    if (m_shortcut->key() != wanted)
        m_shortcut->setKey(wanted);
    m_shortcut->setEnabled(m_props.shortcut);
}

QSize AgentFilesButton::sizeHint() const
{
    return { side, side };
}

void AgentFilesButton::open()
{
    // The shell is held by a QPointer, which reads as null once the shell is destroyed; a click
    // then does nothing, as it does with an empty agent.
    if (m_props.shell && !m_props.agent.isEmpty())
        m_props.shell->openAgent(m_props.agent, AgentPageTab::files);
}

void AgentFilesButton::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
}

bool AgentFilesButton::event(QEvent *event)
{
    // The colours change at once, without a fade.
    if (const std::optional<bool> over = KitHover::over(*event, [](const QPoint &) { return true; }))
        setHovering(*over);
    // Hover events go on to the base class too, which needs every event for its own press, click
    // and tooltip handling.
    return QAbstractButton::event(event);
}

void AgentFilesButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the square when a layout gives the button more room: at 40 by 30 it starts at x 7
    // and y 2.
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    if (m_hovering)
        painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::hover());
    KitIcon::paint(
        painter, KitGlyph::folder, box, glyphSize, m_hovering ? WorkspaceTheme::ink() : WorkspaceTheme::secondary());
}

} // namespace quenby
