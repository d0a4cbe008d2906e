#include "Shell/NeedsYou/NeedsYouPage.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/NeedsYouLists.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitInView.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/SymbolImage.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/NeedsYou/NeedsYouCard.h"
#include "Shell/NeedsYou/NeedsYouGrid.h"
#include "Shell/NeedsYou/NeedsYouRunningRow.h"
#include "Support/Clock.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int emptyPadding = 48;
constexpr int emptySpacing = 10;
constexpr int emptySymbol = 26;
constexpr qreal emptyRadius = 24;
constexpr qreal listRadius = NeedsYouRunningRow::listRadius;
constexpr int dividerIndent = 48;

const QString &emptyTitle()
{
    static const QString text = u"Nothing is waiting for you"_s;
    return text;
}

const QString &emptyLine()
{
    static const QString text = u"Approvals and questions from your agents show up here."_s;
    return text;
}

// The panel in place of the asks when nothing waits: a check in a circle over two lines,
// centred across the column.
class NeedsYouEmpty final : public QWidget
{
public:
    explicit NeedsYouEmpty(QWidget *parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        KitIdentity::setLabel(*this, emptyTitle());
        setAccessibleDescription(emptyLine());
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF title(WorkspaceFont::font(16, QFont::Medium));
        const QFontMetricsF line(WorkspaceFont::font(13.5));
        const qreal height = emptyPadding * 2 + emptySymbol + emptySpacing * 2 + title.height() + line.height();
        return { int(std::ceil(line.horizontalAdvance(emptyLine()))) + 48, int(std::ceil(height)) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.fillPath(KitShape::roundedRect(box, emptyRadius), WorkspaceTheme::surface());
        KitShape::strokeInside(painter, box, emptyRadius, WorkspaceTheme::line());
        qreal top = emptyPadding;
        SymbolImage::paint(painter, u"checkmark.circle"_s,
            QRectF(box.center().x() - emptySymbol / 2.0, top, emptySymbol, emptySymbol), WorkspaceTheme::ok());
        top += emptySymbol + emptySpacing;
        const QFont titleFont = WorkspaceFont::font(16, QFont::Medium);
        const QFontMetricsF title(titleFont);
        painter.setFont(titleFont);
        painter.setPen(WorkspaceTheme::ink());
        painter.drawText(QRectF(0, top, box.width(), title.height()), Qt::AlignCenter,
            title.elidedText(emptyTitle(), Qt::ElideRight, box.width() - 24));
        top += title.height() + emptySpacing;
        const QFont lineFont = WorkspaceFont::font(13.5);
        const QFontMetricsF line(lineFont);
        painter.setFont(lineFont);
        painter.setPen(WorkspaceTheme::secondary());
        painter.drawText(QRectF(0, top, box.width(), line.height()), Qt::AlignCenter,
            line.elidedText(emptyLine(), Qt::ElideRight, box.width() - 24));
    }
};

// How far past the view, above and below, running rows are made before they come into it;
// rows further than twice this are let go.
constexpr int kRunningRowsReach = 400;
// The band taken for the view while the page is not on screen, and the head of the list that
// is always made, since a scroll down from the cards brings it first: about a tall screen.
constexpr int kRunningRowsUnseen = 1200;

// The running rows on one surface, a hairline between each row and the next, indented 48.
// The list can hold thousands of agents: it places them by hand at one pitch and makes a row
// only for its head and for those in or near the part in view, kept by agent while it stays
// near, so a change touches only the rows it shows.
class NeedsYouRunningList final : public QWidget
{
public:
    static constexpr int pitch = NeedsYouRunningRow::rowHeight + 1;
    // What the row of the agent at `at` of `count` shows.
    using Fill = std::function<NeedsYouRunningRow::Props(const PlatformAgent &agent, qsizetype at, qsizetype count)>;

    NeedsYouRunningList(Fill fill, QWidget *parent)
        : QWidget(parent)
        , m_fill(std::move(fill))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The agents at work: `working` indexes `agents`, in the list's order.
    void setAgents(QList<PlatformAgent> agents, QList<qsizetype> working)
    {
        const bool grew = working.size() != m_working.size();
        m_agents = std::move(agents);
        m_working = std::move(working);
        if (grew)
            updateGeometry();
        follow(true);
        update();
    }

    [[nodiscard]] qsizetype count() const { return m_working.size(); }

    // The rows made, in the list's order.
    [[nodiscard]] QList<NeedsYouRunningRow *> rows() const
    {
        QList<NeedsYouRunningRow *> found;
        for (const qsizetype at : m_shown) {
            if (NeedsYouRunningRow *row = m_made.value(m_agents.at(m_working.at(at)).id))
                found.append(row);
        }
        return found;
    }

    QSize sizeHint() const override { return { 480, std::max<int>(0, int(m_working.size()) * pitch - 1) }; }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            KitInView::watchAncestors(*this, *this);
            follow(false);
        }
        return QWidget::event(event);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The page scrolled, or the window grew: other rows come into view.
        if (KitInView::movesBand(watched, event, *this))
            follow(false);
        return QWidget::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        follow(false);
    }

    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        follow(false);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.fillPath(KitShape::roundedRect(box, listRadius), WorkspaceTheme::surface());
        // Only the rules in the part being drawn.
        const int first = std::max(1, event->rect().top() / pitch);
        const int last = std::min<int>(int(m_working.size()) - 1, event->rect().bottom() / pitch + 1);
        for (int index = first; index <= last; ++index)
            painter.fillRect(
                QRectF(dividerIndent, index * pitch - 1, box.width() - dividerIndent, 1), WorkspaceTheme::line());
        KitShape::strokeInside(painter, box, listRadius, WorkspaceTheme::line());
    }

private:
    // Makes the rows in or near the view and fills them (`changed`: the agents may have changed,
    // so the made rows are compared too), lets go of those far from it, and places the made.
    void follow(bool changed)
    {
        const QRect band = KitInView::band(*this, kRunningRowsUnseen);
        const qsizetype count = m_working.size();
        QList<qsizetype> shown;
        const qsizetype head = std::min<qsizetype>(count, kRunningRowsUnseen / pitch + 1);
        for (qsizetype at = 0; at < head; ++at)
            shown.append(at);
        if (!band.isEmpty() && count > 0) {
            const qsizetype first = std::clamp<qsizetype>((band.top() - kRunningRowsReach) / pitch, head, count);
            const qsizetype last = std::clamp<qsizetype>((band.bottom() + kRunningRowsReach) / pitch, 0, count - 1);
            for (qsizetype at = first; at <= last; ++at)
                shown.append(at);
        }
        if (!changed && shown == m_shown && m_placedWidth == width())
            return;
        QHash<QString, NeedsYouRunningRow *> made;
        made.reserve(shown.size());
        for (const qsizetype at : std::as_const(shown)) {
            const PlatformAgent &agent = m_agents.at(m_working.at(at));
            NeedsYouRunningRow *row = m_made.take(agent.id);
            if (!row) {
                row = new NeedsYouRunningRow(m_fill(agent, at, count), this);
                row->show();
            } else if (changed) {
                NeedsYouRunningRow::Props next = m_fill(agent, at, count);
                const NeedsYouRunningRow::Props &shown = row->props();
                if (!(shown.agent == next.agent) || shown.board != next.board || shown.first != next.first
                    || shown.last != next.last)
                    row->setProps(std::move(next));
            }
            const QRect target(0, int(at) * pitch, width(), NeedsYouRunningRow::rowHeight);
            if (row->geometry() != target)
                row->setGeometry(target);
            made.insert(agent.id, row);
        }
        // Far from the view, or no longer at work.
        qDeleteAll(m_made);
        m_made = std::move(made);
        m_shown = std::move(shown);
        m_placedWidth = width();
    }

    Fill m_fill;
    QList<PlatformAgent> m_agents;
    QList<qsizetype> m_working;
    QHash<QString, NeedsYouRunningRow *> m_made;
    // The indices of the rows made, in order.
    QList<qsizetype> m_shown;
    int m_placedWidth = -1;
};

QStringList needsYouIDs(const QList<PlatformAgent> &agents, const QList<qsizetype> &indices)
{
    QStringList ids;
    ids.reserve(indices.size());
    for (const qsizetype index : indices)
        ids.append(agents.at(index).id);
    return ids;
}

} // namespace

NeedsYouPage::NeedsYouPage(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"needs-you-page"_s);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    auto *content = new QWidget;
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(content);
    column->setMaximumWidth(widest);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    column->setSizePolicy(policy);
    centring->addStretch(0);
    centring->addWidget(column, 1);
    centring->addStretch(0);

    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(sideMargin, topMargin, sideMargin, bottomMargin);
    stack->setSpacing(sectionSpacing);

    auto *header = new QVBoxLayout;
    header->setSpacing(6);
    QFont title = WorkspaceFont::tracked(WorkspaceFont::display(34, QFont::Medium), -0.4);
    header->addWidget(KitText::label(u"Needs you"_s, title, &WorkspaceTheme::ink, column));
    m_summary = KitText::label(QString(), WorkspaceFont::font(14), &WorkspaceTheme::secondary, column);
    header->addWidget(m_summary);
    stack->addLayout(header);

    m_empty = new NeedsYouEmpty(column);
    stack->addWidget(m_empty);
    m_grid = new NeedsYouGrid(NeedsYouCard::band, column);
    KitOutsetItem::add(*stack, m_grid);

    m_running = new QWidget(column);
    auto *running = new QVBoxLayout(m_running);
    running->setContentsMargins(0, 0, 0, 0);
    running->setSpacing(8);
    QLabel *label
        = KitText::label(u"Running"_s, WorkspaceFont::font(13.5, QFont::Medium), &WorkspaceTheme::secondary, m_running);
    label->setContentsMargins(4, 0, 0, 0);
    running->addWidget(label);
    m_list = new NeedsYouRunningList(
        [boards = QPointer<BoardsModel>(m_props.boards), shell = QPointer<AppShell>(m_props.shell)](
            const PlatformAgent &agent, qsizetype at, qsizetype count) {
            return NeedsYouRunningRow::Props { .agent = agent,
                .board = agent.board && boards ? boards->name(*agent.board) : std::nullopt,
                .open =
                    [shell, id = agent.id] {
                        if (!shell)
                            return;
                        // By hand: the landing page's own choice changes nothing after this.
                        shell->setChosen(true);
                        shell->setSection(AppSection::agent(id));
                    },
                .first = at == 0,
                .last = at == count - 1 };
        },
        m_running);
    running->addWidget(m_list);
    stack->addWidget(m_running);
    stack->addStretch(1);

    m_scroll->setWidget(content);
    KitScroll::showThrough(*m_scroll);

    if (m_props.platform)
        connect(m_props.platform, &PlatformModel::agentsChanged, this, &NeedsYouPage::refresh);
    if (m_props.boards)
        connect(m_props.boards, &BoardsModel::supportChanged, this, &NeedsYouPage::refresh);
    refresh();
}

NeedsYouPage::~NeedsYouPage() = default;

BoardCardChip NeedsYouPage::chip(const PlatformAgent &agent)
{
    return NeedsYouLists::chip(agent);
}

QWidget *NeedsYouPage::emptyPanel() const
{
    return m_empty->isHidden() ? nullptr : m_empty;
}

QList<NeedsYouCard *> NeedsYouPage::cards() const
{
    QList<NeedsYouCard *> shown;
    for (const QString &id : m_askOrder)
        shown.append(m_cards.value(id));
    return shown;
}

QWidget *NeedsYouPage::runningSection() const
{
    return m_running->isHidden() ? nullptr : m_running;
}

QList<NeedsYouRunningRow *> NeedsYouPage::rows() const
{
    return static_cast<NeedsYouRunningList *>(m_list)->rows();
}

void NeedsYouPage::refresh()
{
    const QList<PlatformAgent> agents = m_props.platform ? m_props.platform->agents() : QList<PlatformAgent> {};
    m_summary->setText(NeedsYouLists::summary(agents));
    applyAsks(agents);
    applyRunning(agents);
}

void NeedsYouPage::applyAsks(const QList<PlatformAgent> &agents)
{
    const QList<qsizetype> asking = NeedsYouLists::asking(agents);
    const QStringList order = needsYouIDs(agents, asking);
    QHash<QString, NeedsYouCard *> kept;
    QList<QWidget *> shown;
    for (const qsizetype index : asking) {
        const PlatformAgent &agent = agents.at(index);
        std::optional<PlatformBoard> board;
        if (agent.board && m_props.boards)
            board = m_props.boards->board(*agent.board);
        NeedsYouCard *card = m_cards.take(agent.id);
        if (!card) {
            card = new NeedsYouCard({ .agent = agent,
                .board = std::move(board),
                .platform = m_props.platform,
                .shell = m_props.shell,
                .store = m_props.platform ? ConversationStore::store(agent.id, *m_props.platform) : nullptr,
                .clock = m_props.clock,
                .faces = m_props.faces });
        } else if (!(card->props().agent == agent) || card->props().board != board
            || (card->props().board && m_props.platform)) {
            // A card on a board redraws its map with the whole agent list.
            NeedsYouCard::Props next = card->props();
            next.agent = agent;
            next.board = std::move(board);
            card->setProps(std::move(next));
        }
        kept.insert(agent.id, card);
        shown.append(card);
    }
    // The grid lets go of the cards that left before they go.
    m_grid->setCards(shown);
    qDeleteAll(m_cards);
    m_cards = std::move(kept);
    m_askOrder = order;
    m_empty->setVisible(order.isEmpty());
    m_grid->setVisible(!order.isEmpty());
}

void NeedsYouPage::applyRunning(const QList<PlatformAgent> &agents)
{
    auto *list = static_cast<NeedsYouRunningList *>(m_list);
    list->setAgents(agents, NeedsYouLists::working(agents));
    m_running->setVisible(list->count() > 0);
}

} // namespace quenby
