/*
 * Switches an agent's web page between a state sentence and split panes of previews, and turns
 * pane commands into layout changes. setProps is the way in: it rewires the layout signal, then
 * build either updates what stands or clears it and builds the other side. The panes reach the
 * layout, the titles and each tab's content through callbacks. Most commands edit a copy of the
 * shared layout and store it back, and layoutChanged refreshes the panes.
 */
#include "Shell/AgentWeb/AgentWebTab.h"

#include "Platform/PlatformWords.h"
#include "Presentation/PaneTabs.h"
#include "Presentation/PaneTabsWords.h"
#include "Shell/AgentWeb/AgentWeb.h"
#include "Shell/AgentWeb/AgentWebPreview.h"
#include "Shell/AgentWeb/AgentWebs.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitPanelClose.h"
#include "Shell/Kit/KitPanes.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Terminal/AgentPaneTabs.h"
#include "Shell/Terminal/TerminalShortcuts.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentWebTab::AgentWebTab(Props props, QWidget *parent)
    : QWidget(parent)
{
    // build adds its areas through layout(), so the root layout has to be there before setProps
    // runs.
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    setProps(std::move(props));
}

AgentWebTab::~AgentWebTab()
{
    // Cut before the members go: the base destructors run later, and a layoutChanged in between
    // must not reach the lambda.
    disconnect(m_layoutWatch);
}

bool AgentWebTab::showsSentence(const PlatformAgentState &state)
{
    // A state not named here shows the panes, and so would one added later.
    switch (state.value()) {
    case PlatformAgentState::created:
    case PlatformAgentState::failed:
    case PlatformAgentState::terminated:
        return true;
    default:
        return false;
    }
}

void AgentWebTab::setProps(Props props)
{
    // Compared before the move, which empties props. The same tabs keep their connection; other
    // tabs, or null, drop the old one, so a layout no longer shown cannot refresh these panes.
    const bool sameTabs = m_props.tabs == props.tabs;
    m_props = std::move(props);
    if (!sameTabs) {
        disconnect(m_layoutWatch);
        if (m_props.tabs)
            m_layoutWatch = connect(m_props.tabs.get(), &AgentPaneTabs::layoutChanged, this, [this] {
                if (m_panes)
                    m_panes->refresh();
            });
    }
    build();
}

// ---- Models and titles ----------------------------------------------------------------------------

AgentWeb *AgentWebTab::model(const QString &tab)
{
    // The pointers are used without another check below, so one missing piece already means no
    // model; title and previewProps both accept the null.
    if (!m_props.live || !m_props.webs || !m_props.platform || !m_props.tabs)
        return nullptr;
    return m_props.webs->model(m_props.agent.id, tab, *m_props.platform, m_props.tabs->address(tab));
}

QString AgentWebTab::title(const QString &tab)
{
    if (!m_props.live) {
        const auto sample = m_props.samples.constFind(tab);
        return PaneTabsWords::preview(
            sample == m_props.samples.constEnd() ? std::nullopt : std::optional<QString>(*sample));
    }
    // Reading a live tab's title makes its model, so every tab in a bar has one.
    AgentWeb *web = model(tab);
    // A title can be asked for many times, and UniqueConnection keeps that to one connection per
    // model. It works with a member function pointer but not with a lambda.
    if (web)
        connect(web, &AgentWeb::addressChanged, this, &AgentWebTab::retitle, Qt::UniqueConnection);
    return PaneTabsWords::preview(web ? std::optional<QString>(web->address()) : std::nullopt);
}

void AgentWebTab::retitle()
{
    // clear leaves the models alone, so an address can still change while the sentence shows.
    // Before the first build m_sentenceShown is unset, which does not equal false either.
    if (m_panes && m_sentenceShown == false)
        m_panes->refresh();
}

// ---- Pane operations ------------------------------------------------------------------------------

void AgentWebTab::store(const PaneTabs &layout)
{
    if (m_props.tabs)
        m_props.tabs->setLayout(layout);
}

void AgentWebTab::add()
{
    if (!m_props.tabs)
        return;
    // The edits are made on a copy, so the shared layout changes only once, in store.
    PaneTabs layout = m_props.tabs->layout();
    layout.add(m_props.tabs->newName());
    store(layout);
}

void AgentWebTab::split(bool down)
{
    if (!m_props.tabs)
        return;
    PaneTabs layout = m_props.tabs->layout();
    layout.split(m_props.tabs->newName(), down ? PaneTabs::Edge::bottom : PaneTabs::Edge::right);
    store(layout);
}

void AgentWebTab::close(const QString &tab)
{
    if (!m_props.tabs)
        return;
    // Copies: closing redraws the tab bars, which replaces the very control (and the name it
    // holds) that asked for the close, and a redraw may bring new props.
    const QString key = tab;
    const std::shared_ptr<AgentPaneTabs> tabs = m_props.tabs;
    const QString agent = m_props.agent.id;
    const QPointer<AgentWebs> webs = m_props.webs;
    tabs->close(key);
    // Comes after the layout was told to drop the tab: a title read while the tab was still listed
    // would make its model again.
    if (webs)
        webs->closePage(agent, key);
}

void AgentWebTab::closeSelected()
{
    if (!m_props.tabs)
        return;
    const std::optional<PaneTabs::Pane> pane = m_props.tabs->layout().focusedPane();
    // Nothing happens when no pane has the focus or the focused pane has no tab selected.
    if (!pane || !pane->selected)
        return;
    close(*pane->selected);
}

void AgentWebTab::cycle(int steps)
{
    if (!m_props.tabs)
        return;
    PaneTabs layout = m_props.tabs->layout();
    layout.cycle(steps);
    store(layout);
}

void AgentWebTab::selectNumber(int number)
{
    if (!m_props.tabs)
        return;
    PaneTabs layout = m_props.tabs->layout();
    layout.selectNumber(number);
    store(layout);
}

// ---- Building -------------------------------------------------------------------------------------

void AgentWebTab::build()
{
    const bool sentence = showsSentence(m_props.agent.state);
    // Unset on the first call, so it equals neither value and the code below builds. Later, an
    // agent that turns failed takes it from false to true and has its panes replaced, while failed
    // to terminated stays true and only changes the words.
    if (m_sentenceShown == sentence) {
        if (sentence) {
            m_sentence->setText(PlatformWords::notTalking(m_props.agent.state));
            return;
        }
        m_panes->refresh();
        // The panes build a tab's preview once; later props reach the ones already built.
        const PaneTabs layout
            = m_props.tabs ? m_props.tabs->layout() : AgentPaneTabs::defaultLayout(AgentPaneTabs::Kind::web);
        for (const QString &tab : layout.tabs()) {
            // Null and other widgets fail the cast and are skipped; a preview built later gets its
            // props in content.
            if (auto *preview = qobject_cast<AgentWebPreview *>(m_panes->contentOf(tab)))
                preview->setProps(previewProps(tab));
        }
        return;
    }
    clear();
    m_sentenceShown = sentence;
    if (sentence)
        buildSentence();
    else
        buildPanes();
}

void AgentWebTab::clear()
{
    // Deleting an area deletes the widgets inside it, so the pointers to those are only set to
    // null. On the first build both areas are null and delete does nothing.
    delete m_sentenceArea;
    m_sentenceArea = nullptr;
    m_sentence = nullptr;
    m_close = nullptr;
    delete m_panesArea;
    m_panesArea = nullptr;
    m_panes = nullptr;
    m_shortcuts = nullptr;
}

void AgentWebTab::buildSentence()
{
    m_sentenceArea = new QWidget(this);
    m_sentence = KitText::label(
        PlatformWords::notTalking(m_props.agent.state), WorkspaceFont::font(14), &WorkspaceTheme::secondary);
    m_sentence->setWordWrap(true);
    m_sentence->setAlignment(Qt::AlignCenter);
    m_sentence->setMaximumWidth(sentenceWidth);
    using namespace KitLayout;
    Column({ Stretch {}, Row({ Stretch {}, Aligned { m_sentence, Qt::AlignCenter }, Stretch {} }), Stretch {} })
        .attachTo(m_sentenceArea);
    m_close = new KitPanelClose(m_sentenceArea);
    // The close button sits outside the area's layout, so each resize of the area has to place it
    // again.
    m_sentenceArea->installEventFilter(this);
    layout()->addWidget(m_sentenceArea);
    placeSentence();
}

void AgentWebTab::buildPanes()
{
    m_panesArea = new QWidget(this);
    KitIdentity::setIdentifier(*m_panesArea, u"agent-web"_s);
    // Behind the panes: the shortcuts draw nothing and take no clicks.
    m_shortcuts = new TerminalShortcuts({ .add = [this] { add(); },
                                            .split = [this] { split(false); },
                                            .splitDown = [this] { split(true); },
                                            .close = [this] { closeSelected(); },
                                            .next = [this] { cycle(1); },
                                            .previous = [this] { cycle(-1); },
                                            .number = [this](int number) { selectNumber(number); } },
        m_panesArea);
    // The callbacks read m_props when called, so new tabs or props reach these panes without
    // rebuilding them. Without tabs the layout falls back to the default, the same one build
    // walks.
    m_panes = new KitPanes({ .layout = { .get =
                                             [this] {
                                                 return m_props.tabs
                                                     ? m_props.tabs->layout()
                                                     : AgentPaneTabs::defaultLayout(AgentPaneTabs::Kind::web);
                                             },
                                 .set = [this](const PaneTabs &layout) { store(layout); } },
        .title = [this](const QString &tab) { return title(tab); },
        .glyph = KitGlyph::globe,
        .newLabel = PaneTabsWords::newPreview(),
        .add = [this] { add(); },
        .split = [this] { split(false); },
        .close = [this](const QString &tab) { close(tab); },
        .content = [this](const QString &tab) { return content(tab); } });
    using namespace KitLayout;
    Column({ Aligned { m_panes, {}, 1 } }).attachTo(m_panesArea);
    m_shortcuts->lower();
    layout()->addWidget(m_panesArea);
}

QWidget *AgentWebTab::content(const QString &tab)
{
    return new AgentWebPreview(previewProps(tab));
}

AgentWebPreview::Props AgentWebTab::previewProps(const QString &tab)
{
    const auto sample = m_props.samples.constFind(tab);
    // remember holds its own tabs pointer and tab name, so an address goes to the layout these
    // props were made from, even after this widget has moved to another one.
    const std::shared_ptr<AgentPaneTabs> tabs = m_props.tabs;
    return AgentWebPreview::Props { .model = model(tab),
        .live = m_props.live,
        .sample = sample == m_props.samples.constEnd() ? std::nullopt : std::optional<QString>(*sample),
        .remember =
            [tabs, tab](const QString &address) {
                if (tabs)
                    tabs->remember(tab, address);
            },
        .opener = m_props.opener };
}

void AgentWebTab::placeSentence()
{
    if (!m_close)
        return;
    const QSize side = m_close->sizeHint();
    // Top right corner: in an area 600 wide, a button of 24 by 24 starts at x = 600 - 7 - 24 = 569
    // and y = 7.
    m_close->setGeometry(m_sentenceArea->width() - closeInset - side.width(), closeInset, side.width(), side.height());
    m_close->raise();
}

bool AgentWebTab::event(QEvent *event)
{
    // The close button looks for the panel's action up the tree: a tab made before it was
    // placed in its page finds it once it is placed and shown.
    if ((event->type() == QEvent::ParentChange || event->type() == QEvent::Show) && m_close)
        m_close->refresh();
    return QWidget::event(event);
}

bool AgentWebTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sentenceArea && event->type() == QEvent::Resize)
        placeSentence();
    return QWidget::eventFilter(watched, event);
}

} // namespace quenby
