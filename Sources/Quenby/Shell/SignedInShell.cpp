#include "SignedInShell.h"

#include "AgentWorkspace.h"
#include "Feedback/FeedbackWindowController.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/ShellGround.h"
#include "Shell/ShellPageStack.h"
#include "Shell/ShellSidebarLayer.h"
#include "WorkspacePopoverOverlay.h"
#include "WorkspaceTheme.h"

#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The footer control the account panel points at.
constexpr QStringView accountPanelAnchor = u"shell-profile";

// The band the title bar sits in, filled with the window's background up to its edges.
class TitleBand final : public QWidget
{
public:
    explicit TitleBand(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"shell-title-band"_s);
        setFixedHeight(SignedInShell::titleHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), WorkspaceTheme::background());
    }
};

QWidget *made(const AppShellParts::Make &make, AppShell &shell)
{
    return make ? make(shell) : nullptr;
}

} // namespace

SignedInShell::SignedInShell(const AppShellView::Inputs &inputs, QWidget *parent)
    : QWidget(parent)
    , m_shell(inputs.shell)
{
    AppShell &shell = *inputs.shell;
    setObjectName(u"shell-signed-in"_s);
    setMinimumWidth(AppShellView::minimumContentWidth);

    m_ground = new ShellGround(this);

    m_column = new QWidget(this);
    m_column->setObjectName(u"shell-page-column"_s);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleBand = new TitleBand(m_column);
    auto *band = new QVBoxLayout(m_titleBand);
    band->setContentsMargins(0, 0, 0, 0);
    if (QWidget *titleBar = made(inputs.parts.titleBar, shell))
        band->addWidget(titleBar);
    column->addWidget(m_titleBand);
    const auto makePage = inputs.parts.page;
    m_pages = new ShellPageStack(
        [makePage, weak = QPointer<AppShell>(&shell)](
            const AppSection &section) -> QWidget * { return makePage && weak ? makePage(section, *weak) : nullptr; },
        m_column);
    column->addWidget(m_pages, 1);
    m_pages->show(shell.section());
    connect(&shell, &AppShell::sectionChanged, m_pages, [this] {
        if (m_shell)
            m_pages->show(m_shell->section());
    });

    m_sidebar
        = new ShellSidebarLayer(shell, made(inputs.parts.chromeIcons, shell), made(inputs.parts.sidebar, shell), this);
    connect(&shell, &AppShell::sidebarCollapsedChanged, this, &SignedInShell::place);

    m_palette = made(inputs.parts.palette, shell);
    if (m_palette) {
        m_palette->setParent(this);
        m_palette->setVisible(shell.searching());
        connect(&shell, &AppShell::searchingChanged, m_palette, [this] {
            if (!m_shell)
                return;
            m_palette->setVisible(m_shell->searching());
            m_palette->raise();
        });
    }

    if (inputs.parts.accountPanel) {
        AgentWorkspace &workspace = shell.workspace();
        const QPointer<AgentWorkspace> weakWorkspace(&workspace);
        std::function<void()> openSettings = inputs.openSettings;
        if (!openSettings)
            openSettings = [weakWorkspace] {
                if (weakWorkspace)
                    weakWorkspace->openSettings();
            };
        std::function<void()> sendFeedback = inputs.sendFeedback;
        if (!sendFeedback)
            sendFeedback = [] { FeedbackWindowController::shared().show(FeedbackKind::problem); };
        // Each entry closes the panel before it acts.
        QWidget *content = inputs.parts.accountPanel(
            [weakWorkspace, openSettings] {
                if (weakWorkspace)
                    weakWorkspace->setActivePopover(std::nullopt);
                openSettings();
            },
            [weakWorkspace, sendFeedback] {
                if (weakWorkspace)
                    weakWorkspace->setActivePopover(std::nullopt);
                sendFeedback();
            });
        m_accountPanel = new WorkspacePopoverOverlay(workspace, WorkspacePopover::profile, content, this);
        connect(&workspace, &AgentWorkspace::activePopoverChanged, this, &SignedInShell::findPanelAnchor);
        findPanelAnchor();
    }

    m_tour = made(inputs.parts.tour, shell);
    if (m_tour) {
        m_tour->setParent(this);
        m_tour->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    m_gestures = new NavigationGestures(shell, *this, inputs.gestures, this);
    m_tasks = new SignedInTasks(shell, inputs.account, inputs.tasks, this);
    place();
}

SignedInShell::~SignedInShell() = default;

void SignedInShell::retire()
{
    delete m_tasks;
    m_tasks = nullptr;
    delete m_gestures;
    m_gestures = nullptr;
    hide();
    deleteLater();
}

void SignedInShell::findPanelAnchor()
{
    if (!m_accountPanel)
        return;
    // The footer may have been rebuilt since the last time; the panel points at the one
    // there is now, and without one the panel stays closed.
    QWidget *anchor = m_sidebar->findChild<QWidget *>(accountPanelAnchor.toString());
    if (anchor != m_accountPanel->anchor())
        m_accountPanel->setAnchor(anchor);
}

void SignedInShell::place()
{
    const QRect all = rect();
    m_ground->setGeometry(all);
    const int leading = m_shell && !m_shell->sidebarCollapsed() ? ShellSidebarLayer::panelWidth : 0;
    m_column->setGeometry(QRect(leading, 0, std::max(0, all.width() - leading), all.height()));
    m_sidebar->place(all.size());
    if (m_palette)
        m_palette->setGeometry(all);
    if (m_tour)
        m_tour->setGeometry(all);
    // Back to front, as the layers are listed.
    m_ground->lower();
    m_column->raise();
    if (QWidget *shadow = m_sidebar->shadowLayer())
        shadow->raise();
    m_sidebar->raise();
    if (m_palette)
        m_palette->raise();
    if (m_accountPanel && m_accountPanel->isVisible())
        m_accountPanel->raise();
    if (m_tour)
        m_tour->raise();
}

void SignedInShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
    if (m_shell)
        m_shell->fitSidebar(width());
}

void SignedInShell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shell)
        m_shell->fitSidebar(width());
}

} // namespace quenby
