#include "Shell/Terminal/AgentShellSurface.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Terminal/AgentTerminal.h"
#include "Shell/Terminal/TerminalSession.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int kLostInset = 12;
constexpr int kLostGap = 6;
constexpr qreal kLostSize = 12;
constexpr qreal kLostOpacity = 0.8;

QColor lostInk()
{
    QColor ink = WorkspaceTheme::ink();
    ink.setAlphaF(float(ink.alphaF() * kLostOpacity));
    return ink;
}

} // namespace

const QString AgentShellSurface::openAgainTitle = u"Open it again"_s;

AgentShellSurface::AgentShellSurface(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    Q_ASSERT(m_props.session);
    m_terminal = new AgentTerminal(
        { .session = m_props.session, .appearance = m_props.appearance, .showsProblem = false }, this);
    m_overlay = new QWidget(this);
    KitIdentity::setIdentifier(*m_overlay, u"agent-shell-lost"_s);
    m_problem = KitText::label({}, WorkspaceFont::font(kLostSize), &lostInk, m_overlay);
    KitIdentity::setIdentifier(*m_problem, u"agent-shell-problem"_s);
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_openAgain = new KitButton({ .title = openAgainTitle,
                                    .style = KitButton::Style::outline,
                                    .size = KitButton::Size::sm,
                                    .action =
                                        [this] {
                                            if (m_props.reconnect)
                                                m_props.reconnect();
                                        } },
        m_overlay);
    KitIdentity::setIdentifier(*m_openAgain, u"agent-shell-open-again"_s);
    using namespace KitLayout;
    Column({ m_problem, Aligned { m_openAgain, Qt::AlignLeft } }, kLostGap).attachTo(m_overlay);

    TerminalSession *session = m_props.session.get();
    connect(session, &TerminalSession::exitCodeChanged, this, &AgentShellSurface::showLost);
    connect(session, &TerminalSession::launchErrorChanged, this, &AgentShellSurface::showLost);
    showLost();
}

AgentShellSurface::~AgentShellSurface() = default;

void AgentShellSurface::setProps(Props props)
{
    m_props.appearance = props.appearance;
    m_props.reconnect = std::move(props.reconnect);
    m_terminal->setProps({ .session = m_props.session, .appearance = m_props.appearance, .showsProblem = false });
}

bool AgentShellSurface::lost() const
{
    return m_props.session->exitCode().has_value() || m_props.session->launchError().has_value();
}

void AgentShellSurface::showLost()
{
    const std::optional<QString> error = m_props.session->launchError();
    m_problem->setText(error.value_or(QString()));
    m_problem->setVisible(error.has_value());
    m_overlay->setVisible(lost());
    m_overlay->raise();
    place();
}

void AgentShellSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void AgentShellSurface::place()
{
    m_terminal->setGeometry(rect());
    // The note is as wide as its sentence and button on one line, and wraps only at the tab's
    // edge; past them the terminal beneath keeps its clicks.
    const QString text = m_problem->isVisibleTo(this) ? m_problem->text() : QString();
    const int natural = std::max(m_problem->fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), 0, text).width(),
        m_openAgain->sizeHint().width());
    const int width = std::max(0, std::min(natural, this->width() - 2 * kLostInset));
    m_problem->setFixedWidth(width);
    // As tall as the sentence wraps to at that width: a narrow pane wraps it to more lines
    // than the note's own size hint holds.
    const QLayout *column = m_overlay->layout();
    const int height = column && column->hasHeightForWidth() ? column->heightForWidth(width) : m_overlay->sizeHint().height();
    m_overlay->setGeometry(kLostInset, kLostInset, width, std::max(height, m_overlay->sizeHint().height()));
}

} // namespace quenby
