#include "Shell/AgentFiles/AgentFilesButton.h"

#include "Platform/AgentPageTab.h"
#include "Shell/AppShell.h"
#include "Shell/Board/CardHeaderButton.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitIdentity.h"

#include <QEvent>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentFilesButton::AgentFilesButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
    , m_hover(std::make_unique<KitFade>(*this, 120))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    KitIdentity::set(*this, u"card-files"_s, u"Files"_s);
    setToolTip(u"Files (%1)"_s.arg(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F).toString(QKeySequence::NativeText)));
    m_shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), this);
    m_shortcut->setContext(Qt::WindowShortcut);
    m_shortcut->setEnabled(m_props.shortcut);
    connect(m_shortcut, &QShortcut::activated, this, &AgentFilesButton::open);
    connect(this, &QAbstractButton::clicked, this, &AgentFilesButton::open);
}

AgentFilesButton::~AgentFilesButton() = default;

void AgentFilesButton::setProps(Props props)
{
    m_props = std::move(props);
    m_shortcut->setEnabled(m_props.shortcut);
}

QSize AgentFilesButton::sizeHint() const
{
    return { side, side };
}

void AgentFilesButton::open()
{
    if (m_props.shell && !m_props.agent.isEmpty())
        m_props.shell->openAgent(m_props.agent, AgentPageTab::files);
}

bool AgentFilesButton::event(QEvent *event)
{
    if (event->type() == QEvent::HoverEnter)
        m_hover->set(true);
    else if (event->type() == QEvent::HoverLeave)
        m_hover->set(false);
    return QAbstractButton::event(event);
}

void AgentFilesButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    CardHeaderButton::paint(painter, QRectF(rect()), KitGlyph::folder, m_hover->value());
}

} // namespace quenby
