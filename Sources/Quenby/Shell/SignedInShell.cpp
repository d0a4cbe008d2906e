#include "SignedInShell.h"

#include "AgentWorkspace.h"
#include "Feedback/FeedbackWindowController.h"
#include "Shell/AppShell.h"
#include "Shell/Tour/GuidedTourOverlay.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitSpring.h"
#include "Shell/ShellGround.h"
#include "Shell/ShellPageStack.h"
#include "Shell/ShellSearchPalette.h"
#include "Shell/ShellSidebarLayer.h"
#include "Shell/Kit/WorkspacePopoverOverlay.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The sidebar collapses and expands on a spring of its own, a little slower than the kit's.
constexpr KitSpring::Spring dockSpring { .response = 0.36, .dampingFraction = 0.9 };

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

    m_sidebar = new ShellSidebarLayer(
        shell, [make = inputs.parts.chromeIcons, &shell]() -> QWidget * { return make ? make(shell) : nullptr; },
        made(inputs.parts.sidebar, shell), this);
    m_leading = shell.sidebarCollapsed() ? 0 : ShellSidebarLayer::panelWidth;
    connect(&shell, &AppShell::sidebarCollapsedChanged, this, &SignedInShell::dockingChanged);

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
        // Ctrl+K opens it from anywhere in the window; the shortcut goes with this shell.
        ShellSearchPalette::installShortcut(shell, *this);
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
        connect(&workspace, &AgentWorkspace::popoverAnchorChanged, this, &SignedInShell::findPanelAnchor);
        findPanelAnchor();
    }

    m_tour = made(inputs.parts.tour, shell);
    if (m_tour)
        m_tour->setParent(this);

    m_gestures = new NavigationGestures(shell, *this, inputs.gestures, this);
    if (auto *tour = qobject_cast<GuidedTourOverlay *>(m_tour)) {
        // The tour's Ctrl+[ is its Back while it runs; the history's would make the key
        // ambiguous.
        connect(tour, &GuidedTourOverlay::runningChanged, this, [this](bool running) {
            if (m_gestures)
                m_gestures->setBackKeyEnabled(!running);
            place();
        });
        tour->attach(*this);
        m_gestures->setBackKeyEnabled(!tour->running());
    } else if (m_tour) {
        m_tour->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_tasks = new SignedInTasks(shell, inputs.account, inputs.tasks, this);
    place();
}

SignedInShell::~SignedInShell()
{
    // The layers go after this body, the sidebar before the account panel: its footer
    // withdrawing its anchor on the way out must not reach a panel half torn down.
    if (m_shell)
        QObject::disconnect(&m_shell->workspace(), nullptr, this, nullptr);
}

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
    // The account footer publishes itself as the anchor while it anchors the panel (docked,
    // or floating and shown); without one the panel stays closed.
    QWidget *anchor = m_shell ? m_shell->workspace().popoverAnchor(WorkspacePopover::profile) : nullptr;
    if (anchor != m_accountPanel->anchor())
        m_accountPanel->setAnchor(anchor);
}

QVariantAnimation *SignedInShell::dockAnimation() const
{
    return m_dock;
}

void SignedInShell::dockingChanged()
{
    const qreal to = m_shell && !m_shell->sidebarCollapsed() ? ShellSidebarLayer::panelWidth : 0;
    if (m_dock)
        m_dock->stop();
    const qreal from = m_leading;
    if (!KitMotion::allowed() || !isVisible() || from == to) {
        m_leading = to;
        m_sidebar->setUndocking(false);
        place();
        return;
    }
    // Collapsing, the docked panel slides away with the page column's edge and only then
    // becomes the hidden floating panel; expanding, it slides back in from the leading edge.
    m_sidebar->setUndocking(to == 0);
    auto *move = new QVariantAnimation(this);
    const int ms = KitSpring::settleMs(dockSpring);
    move->setStartValue(0.0);
    move->setEndValue(1.0);
    move->setDuration(ms);
    connect(move, &QVariantAnimation::valueChanged, this, [this, from, to, ms](const QVariant &value) {
        const qreal share = value.toReal();
        // The spring's hair of overshoot would open a sliver of ground beside the panel.
        const qreal progress = share >= 1 ? 1 : std::min<qreal>(1, KitSpring::progress(share * ms / 1000.0, dockSpring));
        m_leading = from + (to - from) * progress;
        place();
    });
    connect(move, &QVariantAnimation::finished, this, [this, to] {
        m_leading = to;
        m_sidebar->setUndocking(false);
        place();
    });
    m_dock = move;
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void SignedInShell::place()
{
    const QRect all = rect();
    m_ground->setGeometry(all);
    const int leading = int(std::lround(m_leading));
    m_column->setGeometry(QRect(leading, 0, std::max(0, all.width() - leading), all.height()));
    m_sidebar->setDockedEdge(m_leading);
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
    // Not hidden rather than visible: a panel opened before the window is first shown is not
    // visible yet, and left below the sidebar it would never be seen.
    if (m_accountPanel && !m_accountPanel->isHidden())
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
