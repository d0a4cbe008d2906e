#include "Shell/Terminal/AgentTerminalsTab.h"

#include "Presentation/PaneTabs.h"
#include "Presentation/PaneTabsWords.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitPanelClose.h"
#include "Shell/Kit/KitPanes.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Terminal/AgentPaneTabs.h"
#include "Shell/Terminal/AgentShellTab.h"
#include "Shell/Terminal/AgentShells.h"
#include "Shell/Terminal/TerminalShortcuts.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The panel's close button lies over the single tab's top-right corner, this far in.
constexpr int kSingleCloseInset = 7;

} // namespace

AgentTerminalsTab::AgentTerminalsTab(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    Q_ASSERT(m_props.tabs);
    KitIdentity::setIdentifier(*this, u"agent-terminals-tab"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    rebuild();
}

AgentTerminalsTab::~AgentTerminalsTab() = default;

AgentShells &AgentTerminalsTab::shells() const
{
    return m_props.shells ? *m_props.shells : AgentShells::shared();
}

bool AgentTerminalsTab::single(const PlatformAgentState &state)
{
    return state == PlatformAgentState::terminated || state == PlatformAgentState::created
        || state == PlatformAgentState::failed;
}

void AgentTerminalsTab::setProps(Props props)
{
    const bool sameArea = props.tabs == m_props.tabs;
    m_props = std::move(props);
    Q_ASSERT(m_props.tabs);
    if (!sameArea)
        clear();
    rebuild();
}

void AgentTerminalsTab::clear()
{
    delete m_panes.data();
    delete m_shortcuts.data();
    delete m_single.data();
    delete m_panelClose.data();
}

void AgentTerminalsTab::rebuild()
{
    const AgentShellTab::Props first {
        .agent = m_props.agent,
        .appearance = m_props.appearance,
        .live = m_props.live,
        .session = AgentShells::firstSession(),
        .shells = m_props.shells,
    };
    if (single(m_props.agent.state)) {
        if (m_single) {
            m_single->setProps(first);
            return;
        }
        clear();
        m_single = new AgentShellTab(first, this);
        m_panelClose = new KitPanelClose(this);
        m_single->show();
        m_panelClose->show();
        m_panelClose->raise();
        placeSingle();
        return;
    }
    if (m_panes) {
        updateShellTabs();
        return;
    }
    clear();
    std::shared_ptr<AgentPaneTabs> tabs = m_props.tabs;
    m_panes
        = new KitPanes({
                           .layout = { .get = [tabs] { return tabs->layout(); },
                               .set =
                                   [this, tabs](const PaneTabs &value) {
                                       // The panes draw the change themselves.
                                       m_writing = true;
                                       tabs->setLayout(value);
                                       m_writing = false;
                                   } },
                           .title = [](const QString &tab) { return PaneTabsWords::terminal(tab); },
                           .glyph = KitGlyph::terminal,
                           .newLabel = PaneTabsWords::newTerminal(),
                           .add = [this] { add(); },
                           .split = [this] { splitRight(); },
                           .close = [this](const QString &tab) { close(tab); },
                           .content = [this](const QString &tab) -> QWidget * { return makeShellTab(tab, nullptr); },
                       },
            this);
    KitIdentity::setIdentifier(*m_panes, u"agent-terminals"_s);
    // Another view of the same area may change it; these panes follow.
    connect(tabs.get(), &AgentPaneTabs::layoutChanged, m_panes, [this] {
        if (!m_writing && m_panes)
            m_panes->refresh();
    });
    m_shortcuts = new TerminalShortcuts({
                                            .add = [this] { add(); },
                                            .split = [this] { splitRight(); },
                                            .splitDown = [this] { splitDown(); },
                                            .close = [this] { closeFocused(); },
                                            .next = [this] { next(); },
                                            .previous = [this] { previous(); },
                                            .number = [this](int number) { selectNumber(number); },
                                        },
        this);
    m_panes->setGeometry(rect());
    m_panes->show();
    m_shortcuts->show();
}

AgentShellTab *AgentTerminalsTab::makeShellTab(const QString &tab, QWidget *parent)
{
    return new AgentShellTab(
        {
            .agent = m_props.agent,
            .appearance = m_props.appearance,
            .live = m_props.live,
            .session = tab,
            .shells = m_props.shells,
        },
        parent);
}

AgentShellTab *AgentTerminalsTab::shellTab(const QString &tab) const
{
    return m_panes ? qobject_cast<AgentShellTab *>(m_panes->contentOf(tab)) : nullptr;
}

void AgentTerminalsTab::updateShellTabs()
{
    for (const QString &tab : m_props.tabs->layout().tabs()) {
        if (AgentShellTab *shell = shellTab(tab)) {
            AgentShellTab::Props props = shell->props();
            props.agent = m_props.agent;
            props.appearance = m_props.appearance;
            props.live = m_props.live;
            props.shells = m_props.shells;
            shell->setProps(std::move(props));
        }
    }
}

void AgentTerminalsTab::edit(const std::function<void(PaneTabs &)> &operation)
{
    PaneTabs layout = m_props.tabs->layout();
    operation(layout);
    m_writing = true;
    m_props.tabs->setLayout(layout);
    m_writing = false;
    if (m_panes)
        m_panes->refresh();
}

void AgentTerminalsTab::add()
{
    const QString name = m_props.tabs->newName();
    edit([&name](PaneTabs &layout) { layout.add(name); });
}

void AgentTerminalsTab::splitRight()
{
    const QString name = m_props.tabs->newName();
    edit([&name](PaneTabs &layout) { layout.split(name, PaneTabs::Edge::right); });
}

void AgentTerminalsTab::splitDown()
{
    const QString name = m_props.tabs->newName();
    edit([&name](PaneTabs &layout) { layout.split(name, PaneTabs::Edge::bottom); });
}

void AgentTerminalsTab::close(const QString &tab)
{
    m_writing = true;
    m_props.tabs->close(tab);
    m_writing = false;
    if (m_panes)
        m_panes->refresh();
    shells().close(m_props.agent.id, tab);
    // Sample pages send nothing; the first shell is the agent's own and stays.
    if (tab == AgentShells::firstSession() || !m_props.live || !m_props.platform || m_props.platform->seeded())
        return;
    shells().end(m_props.agent.id, tab, *m_props.platform);
}

void AgentTerminalsTab::closeFocused()
{
    const std::optional<PaneTabs::Pane> pane = m_props.tabs->layout().focusedPane();
    if (pane && pane->selected)
        close(*pane->selected);
}

void AgentTerminalsTab::next()
{
    edit([](PaneTabs &layout) { layout.cycle(1); });
}

void AgentTerminalsTab::previous()
{
    edit([](PaneTabs &layout) { layout.cycle(-1); });
}

void AgentTerminalsTab::selectNumber(int number)
{
    edit([number](PaneTabs &layout) { layout.selectNumber(number); });
}

void AgentTerminalsTab::placeSingle()
{
    if (!m_single)
        return;
    m_single->setGeometry(rect());
    if (m_panelClose) {
        const QSize size = m_panelClose->sizeHint();
        m_panelClose->setGeometry(
            width() - kSingleCloseInset - size.width(), kSingleCloseInset, size.width(), size.height());
    }
}

void AgentTerminalsTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_panes)
        m_panes->setGeometry(rect());
    placeSingle();
}

} // namespace quenby
