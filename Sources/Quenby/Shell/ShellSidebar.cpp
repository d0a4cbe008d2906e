/*
 * Builds the sidebar's widgets once in the constructor, then keeps them in step with the shell and
 * its platform model through signals. A change of agents runs followAgents(), which sets the
 * counts, reuses or makes the rows of loose agents and ends in select(); that marks the row of the
 * current section and ends in updateFooter(). A click on a row only writes to the shell, and the
 * highlight comes back through sectionChanged. The rows and the footer are compared with what they
 * already show, and are given new props only when something differs.
 */
#include "Shell/ShellSidebar.h"

#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Design/LarkwellWordmark.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformSupport.h"
#include "Presentation/SidebarAgents.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsSidebarGroup.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitFigures.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitNavCount.h"
#include "Shell/Kit/KitNavRow.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Kit/StateChipDot.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/ProfileFooter.h"
#include "Shell/ShellIconView.h"
#include "Shell/Tour/TourTarget.h"
#include "Support/TextRules.h"
#include "Updates/UpdateAvailablePill.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The coral count of agents waiting for the person; nothing at all at 0.
class NeedsYouBadge final : public QWidget
{
public:
    static constexpr qreal sidePadding = 6;
    static constexpr qreal smallest = 20;

    explicit NeedsYouBadge(QWidget *parent)
        : QWidget(parent)
    {
        KitAccessibility::text(*this);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFont(WorkspaceFont::font(11.5, QFont::DemiBold));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        hide();
    }

    [[nodiscard]] qsizetype count() const { return m_count; }
    // The number is also the accessible name, so it is set with the count. At 0 the badge hides
    // and a box layout gives a hidden widget no room; updateGeometry() is needed because more
    // digits make a wider size hint.
    void setCount(qsizetype count)
    {
        m_count = count;
        setAccessibleName(QString::number(count));
        setVisible(count >= 1);
        updateGeometry();
        update();
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        // The width never falls below the height, so a short number sits in a circle. Text 7 wide
        // gives 7 + 12 = 19, raised to 20; text 15 wide gives 27, a capsule.
        const qreal text = KitFigures::width(font(), QString::number(m_count));
        return QSize(int(std::ceil(std::max(smallest, text + 2 * sidePadding))), int(smallest));
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule(rect());
        painter.fillPath(KitShape::capsule(capsule), WorkspaceTheme::coral());
        const QString text = QString::number(m_count);
        const QFontMetricsF metrics(font());
        painter.setFont(font());
        painter.setPen(WorkspaceTheme::onCoral());
        // Centres the line of text, then goes down by the ascent to reach the baseline. In a
        // height of 20, a font 14 high with an ascent of 11 is drawn at 3 + 11 = 14.
        const qreal baseline = capsule.top() + (capsule.height() - metrics.height()) / 2 + metrics.ascent();
        KitFigures::draw(painter, QPointF(capsule.center().x() - KitFigures::width(font(), text) / 2, baseline), text);
    }

private:
    qsizetype m_count = 0;
};

// The trailing end of a navigation row: the badge, then the count when the row has one.
class NavTrailing final : public QWidget
{
public:
    explicit NavTrailing(bool counted, QWidget *parent = nullptr)
        : QWidget(parent)
        , badge(new NeedsYouBadge(this))
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(badge);
        if (counted) {
            count = new KitNavCount(0, this);
            row->addWidget(count);
        }
    }

    // `counted` is ignored on a row made without a count. The layout is activated at once, so the
    // size hint is already the new one when followAgents() hands the row its props again.
    void set(qsizetype waiting, qsizetype counted)
    {
        badge->setCount(waiting);
        if (count)
            count->setCount(counted);
        layout()->activate();
    }

    NeedsYouBadge *badge = nullptr;
    // None on a row without a count.
    KitNavCount *count = nullptr;
};

// Title and rows share one widget, so hiding the returned group hides both.
QWidget *titledGroup(const QString &title, QWidget *rows, QWidget *parent)
{
    auto *group = new QWidget(parent);
    // In the label colour, the heading's own.
    auto *heading = new MonoLabel({ .text = title }, group);
    heading->setContentsMargins(8, 0, 8, 0);
    using namespace KitLayout;
    // 6 points under the title: the column's 2 and 4 more.
    Column({ heading, Space { 4 }, rows }, 2).attachTo(group);
    return group;
}

// The layout belongs to `widget` from here on, so rows can be added later through
// widget->layout().
QVBoxLayout *rowColumn(QWidget *widget)
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    return column;
}

// Null once the shell is gone, which followAgents() takes as nothing to follow.
const PlatformModel *platformOf(const AppShell *shell)
{
    return shell ? &shell->platform() : nullptr;
}

} // namespace

ShellSidebar::ShellSidebar(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(props)
    , m_shell(props.shell)
{
    // The shell must be given: it is dereferenced on the next line, and the assertion is checked
    // only in builds that keep assertions. Later code goes through m_shell, which turns null when
    // the shell is destroyed.
    Q_ASSERT(props.shell);
    AppShell &shell = *props.shell;
    KitIdentity::setIdentifier(*this, u"shell-sidebar"_s);

    // Header: the mark and the wordmark.
    auto *mark = new ShellIconView({ u"mark"_s }, this);
    mark->setFixedSize(28, 28);
    // The mark's row is 30 high whatever the wordmark's own height.
    auto *markFrame = new QWidget(this);
    markFrame->setFixedSize(28, 30);
    mark->setParent(markFrame);
    // The mark is 28 high in a frame of 30, so it starts 1 down and leaves 1 below.
    mark->move(0, 1);
    auto *wordmark = new LarkwellWordmark({ .size = 19 }, this);

    // The two agent pages.
    const auto choose = [this](AppSection section) {
        // Makes the click handler for one fixed page. The choice is recorded before the page is
        // set, so whatever reacts to the page change already finds it recorded.
        return [this, section] {
            if (!m_shell)
                return;
            m_shell->setChosen(true);
            m_shell->setSection(section);
        };
    };
    // The trailing widget of both page rows must stay a NavTrailing: the counts are read and
    // written through a static_cast that checks nothing. The agents row must also be made with
    // `true`, since agentsCount() uses its `count` without a null check.
    m_needsYou = new KitNavRow({ .title = TextRules::shownName(needsYouTitle.toString()),
        .glyph = KitGlyph::inbox,
        .action = choose(AppSection::of(AppSection::Page::needsYou)),
        .trailing = new NavTrailing(false) });
    KitIdentity::setIdentifier(*m_needsYou, u"shell-needs-you"_s);
    m_agents = new KitNavRow({ .title = TextRules::shownName(agentsTitle.toString()),
        .glyph = KitGlyph::agents,
        .action = choose(AppSection::of(AppSection::Page::platformAgents)),
        .trailing = new NavTrailing(true) });
    KitIdentity::setIdentifier(*m_agents, u"shell-platform-agents"_s);
    tourTarget(m_agents, TourTarget::agentsRow);
    m_navigation = new QWidget(this);
    KitLayout::Column({ m_needsYou, m_agents }, 2).attachTo(m_navigation);

    // The scrolled part: boards, then the agents on no board.
    auto *scrolled = new QWidget;
    m_boards = new BoardsSidebarGroup(shell, scrolled);
    m_looseRows = new QWidget(scrolled);
    rowColumn(m_looseRows);
    m_looseGroup = titledGroup(looseTitle.toString(), m_looseRows, scrolled);
    // The stretch takes the height left over when the groups are shorter than the view, so they
    // stay at the top instead of spreading out.
    KitLayout::Column({ m_boards, m_looseGroup, KitLayout::Stretch {} }, 18).attachTo(scrolled);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This hides the bar only; the wheel still scrolls the content.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(scrolled);
    // The sidebar's own ground shows through; setWidget() turns the fill on.
    scroll->viewport()->setAutoFillBackground(false);
    scrolled->setAutoFillBackground(false);

    auto *middle = new QWidget(this);
    // The two page rows lie outside the scroll area, so they stay in place while the boards and
    // loose agents scroll under them.
    KitLayout::Column({ m_navigation, KitLayout::Aligned { scroll, {}, 1 } }, 18).attachTo(middle);
    tourTarget(middle, TourTarget::sidebar);

    // Footer: the update pill and the account.
    auto *footer = new QWidget(this);
    auto *footerColumn = rowColumn(footer);
    footerColumn->setSpacing(8);
    if (props.updates)
        footerColumn->addWidget(new UpdateAvailablePill(*props.updates, footer));
    m_footer = new ProfileFooter({ .account = props.account, .workspace = &shell.workspace() }, footer);
    footerColumn->addWidget(m_footer);
    tourTarget(m_footer, TourTarget::corner);

    using namespace KitLayout;
    Column({ Row({ markFrame, Aligned { wordmark, Qt::AlignVCenter }, Stretch {} }, 9, QMargins(2, 8, 8, 0)),
               Aligned { middle, {}, 1 }, footer },
        18, QMargins(12, 6, 12, 14))
        .attachTo(this);

    // A change of support touches both the rows and the footer's credits, so it runs the whole of
    // follow(). The signals tell only of later changes, hence the direct call at the end, which
    // fills in the state as it is now.
    PlatformModel &platform = shell.platform();
    connect(&platform, &PlatformModel::agentsChanged, this, &ShellSidebar::followAgents);
    connect(&platform, &PlatformModel::supportChanged, this, &ShellSidebar::follow);
    connect(&shell, &AppShell::sectionChanged, this, &ShellSidebar::select);
    connect(&shell, &AppShell::sidebarCollapsedChanged, this, &ShellSidebar::updateFooter);
    follow();
}

ShellSidebar::~ShellSidebar() = default;

void ShellSidebar::setFloating(bool floating)
{
    if (m_props.floating == floating)
        return;
    m_props.floating = floating;
    updateFooter();
}

// The widget tree is the only list of these rows. Children come back in the order they were added,
// which matches the layout because followAgents() appends at the end and deletes from the end.
// Raising a row would move it in that order and break the match.
QList<KitNavRow *> ShellSidebar::looseRows() const
{
    return m_looseRows->findChildren<KitNavRow *>(Qt::FindDirectChildrenOnly);
}

qsizetype ShellSidebar::needsYouCount() const
{
    return static_cast<NavTrailing *>(m_needsYou->props().trailing)->badge->count();
}

qsizetype ShellSidebar::agentsCount() const
{
    return static_cast<NavTrailing *>(m_agents->props().trailing)->count->count();
}

void ShellSidebar::follow()
{
    followAgents();
    updateFooter();
}

void ShellSidebar::followAgents()
{
    const PlatformModel *platform = platformOf(m_shell);
    if (!platform)
        return;
    // Without support the page rows are hidden and the loose list is taken as empty, which deletes
    // every loose row and hides their group.
    const bool present = platform->support().shown();
    const QList<PlatformAgent> &agents = platform->agents();
    m_navigation->setVisible(present);
    const qsizetype waiting = SidebarAgents::needsYouCount(agents);
    const qsizetype live = SidebarAgents::liveCount(agents);
    // The rows place their trailing content again at its new size, when it has one.
    if (waiting != needsYouCount() || live != agentsCount()) {
        static_cast<NavTrailing *>(m_needsYou->props().trailing)->set(waiting, 0);
        // The agents row passes 0 as its waiting number, so its own badge stays hidden.
        static_cast<NavTrailing *>(m_agents->props().trailing)->set(0, live);
        m_needsYou->setProps(m_needsYou->props());
        m_agents->setProps(m_agents->props());
    }

    const QList<PlatformAgent> loose = present ? SidebarAgents::loose(agents) : QList<PlatformAgent>();
    QList<KitNavRow *> rows = looseRows();
    // Rows are kept and handed the agent of their place, so a row under the pointer keeps its
    // hover as the list changes.
    while (rows.size() > loose.size())
        delete rows.takeLast();
    // Rows go by position, not by agent. With five rows and three agents the last two rows are
    // already gone here and the other three are handed their agents; with three rows and five
    // agents two rows are added.
    for (qsizetype i = 0; i < loose.size(); ++i) {
        const PlatformAgent &agent = loose.at(i);
        const BoardCardChip chip = SidebarAgents::chip(agent.shownState());
        const ShownName title = TextRules::shownName(agent.name);
        // `i` can reach the size but not pass it, since each missing row is appended in its own
        // turn. That keeps rows.at(i) below in range.
        if (i == rows.size()) {
            auto *row = new KitNavRow(
                { .title = title, .glyph = KitGlyph::agents, .trailing = new StateChipDot({ chip }) }, m_looseRows);
            m_looseRows->layout()->addWidget(row);
            row->show();
            rows.append(row);
        }
        // A row made just above already has its title and dot but no "agent" property, so an
        // agent's non-empty id does not match and the row goes on to get its identifier and
        // action.
        KitNavRow *row = rows.at(i);
        // A row that already shows this agent as it is now is left alone.
        if (row->property("agent").toString() == agent.id && row->props().title == title
            && static_cast<StateChipDot *>(row->props().trailing)->props().chip == chip)
            continue;
        KitIdentity::setIdentifier(*row, u"shell-loose-"_s + agent.id);
        row->setProperty("agent", agent.id);
        KitNavRow::Props props = row->props();
        props.title = title;
        // The action outlives `loose`, which `agent` refers into, so it captures a copy of the id.
        const QString id = agent.id;
        props.action = [this, id] {
            if (!m_shell)
                return;
            m_shell->setChosen(true);
            m_shell->setSection(AppSection::agent(id));
        };
        // The dot is changed in place: the props still carry the same widget, so it need not be
        // made again.
        static_cast<StateChipDot *>(props.trailing)->setProps({ chip });
        row->setProps(std::move(props));
    }
    m_looseGroup->setVisible(!loose.isEmpty());
    // Rows may now stand for other agents while keeping their old `on`. If the open agent moves
    // from the second row to the first, the highlight has to move with it.
    select();
}

// Compares the section with what each row stands for. On a page that none of them stands for, all
// the rows end up off.
void ShellSidebar::select()
{
    if (!m_shell)
        return;
    const AppSection &section = m_shell->section();
    const auto mark = [](KitNavRow *row, bool on) {
        if (row->props().on == on)
            return;
        KitNavRow::Props props = row->props();
        props.on = on;
        row->setProps(std::move(props));
    };
    mark(m_needsYou, section == AppSection::of(AppSection::Page::needsYou));
    mark(m_agents, section == AppSection::of(AppSection::Page::platformAgents));
    for (KitNavRow *row : looseRows())
        mark(row, section == AppSection::agent(row->property("agent").toString()));
    updateFooter();
}

void ShellSidebar::updateFooter()
{
    if (!m_shell)
        return;
    ProfileFooter::Props props = m_footer->props();
    props.showsCredits = m_shell->platform().support().shown();
    props.selected = m_shell->section().is(AppSection::Page::settings);
    // Expanded, the footer anchors the panel whatever `floating` says; collapsed, only a floating
    // sidebar's footer does.
    props.anchorsPanel = m_shell->sidebarCollapsed() ? m_props.floating : true;
    // Only the three values worked out above can differ from the footer's present props, so
    // comparing them is enough to skip a needless update.
    const ProfileFooter::Props &now = m_footer->props();
    if (now.showsCredits == props.showsCredits && now.selected == props.selected
        && now.anchorsPanel == props.anchorsPanel)
        return;
    m_footer->setProps(std::move(props));
}

void ShellSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::sidebar());
}

} // namespace quenby
