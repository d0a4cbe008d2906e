#include "AgentTerminal.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Terminal/TerminalContainer.h"
#include "Shell/Terminal/TerminalSession.h"
#include "Shell/Terminal/TerminalView.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int kProblemInset = 12;
constexpr qreal kProblemSize = 12;
constexpr qreal kProblemOpacity = 0.8;

QColor problemInk()
{
    QColor ink = WorkspaceTheme::ink();
    ink.setAlphaF(float(ink.alphaF() * kProblemOpacity));
    return ink;
}

} // namespace

AgentTerminal::AgentTerminal(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    Q_ASSERT(m_props.session);
    m_container = new TerminalContainer(m_props.session, this);
    m_problem = KitText::label({}, WorkspaceFont::font(kProblemSize), &problemInk, this);
    KitIdentity::setIdentifier(*m_problem, u"terminal-problem"_s);
    m_problem->setWordWrap(true);
    m_problem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_problem->hide();
    connect(m_props.session.get(), &TerminalSession::launchErrorChanged, this, &AgentTerminal::showProblem);
    m_container->applyAppearance(m_props.appearance);
    showProblem();
}

AgentTerminal::~AgentTerminal()
{
    // Let the view go before the container does, whichever widget is destroyed first.
    if (m_container->holdsTerminal())
        m_props.session->terminal()->setParent(nullptr);
}

void AgentTerminal::setProps(Props props)
{
    m_props.appearance = props.appearance;
    m_props.showsProblem = props.showsProblem;
    showProblem();
    m_container->applyAppearance(m_props.appearance);
}

QSize AgentTerminal::sizeHint() const
{
    return m_props.session->terminal()->sizeHint();
}

void AgentTerminal::showProblem()
{
    const std::optional<QString> error = m_props.session->launchError();
    m_problem->setText(error.value_or(QString()));
    m_problem->setVisible(error.has_value() && m_props.showsProblem);
    m_problem->raise();
    resizeEvent(nullptr);
}

void AgentTerminal::resizeEvent(QResizeEvent *event)
{
    if (event)
        QWidget::resizeEvent(event);
    m_container->setGeometry(rect());
    const int width = std::max(0, this->width() - 2 * kProblemInset);
    m_problem->setGeometry(kProblemInset, kProblemInset, width, m_problem->heightForWidth(width));
}

} // namespace quenby
