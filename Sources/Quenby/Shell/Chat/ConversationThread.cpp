#include "Shell/Chat/ConversationThread.h"

#include "Conversation/CardActivity.h"
#include "Conversation/ChatWindow.h"
#include "Conversation/ConversationModel.h"
#include "Testing/CanvasProbe.h"
#include "Shell/Chat/Approval/ApprovalCard.h"
#include "Shell/Chat/ChatFollowing.h"
#include "Shell/Chat/LatestPill.h"
#include "Shell/Chat/Approval/RecordedApprovalCard.h"
#include "Shell/Chat/SecondTicker.h"
#include "Shell/Chat/StreamingRow.h"
#include "Shell/Chat/ThreadColumn.h"
#include "Shell/Chat/ThreadEarlierBar.h"
#include "Shell/Chat/ThreadPlainButton.h"
#include "Shell/Chat/ThreadRow.h"
#include "Shell/Chat/ThreadRowViews.h"
#include "Shell/Chat/ThreadWindow.h"
#include "Shell/Chat/WorkingLine.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/ConversationStream.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitScroll.h"
#include "Support/ActionTimer.h"
#include "Design/WorkspaceFont.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

std::unique_ptr<ActionTimer> threadTimer(const ConversationThread::Services &services)
{
    return services.timer ? services.timer() : ActionTimer::eventLoop();
}

// The person's own prompt, typed here: a team message delivered into the conversation is not.
bool threadOwnPrompt(const ConversationItem &item)
{
    return std::holds_alternative<ConversationItem::User>(item.kind) && !item.delivered;
}

// Takes a piece out of the column at once and lets it go later: it may hold the button whose
// click led here.
template<typename T> void threadDrop(QVBoxLayout &rows, T *&piece)
{
    if (!piece)
        return;
    rows.removeWidget(piece);
    piece->hide();
    piece->setParent(nullptr);
    piece->deleteLater();
    piece = nullptr;
}

// How many item rows share one band.
constexpr qsizetype threadBandRows = 32;

// How many bands on either side of those in view stay in the window.
constexpr qsizetype threadBandsNear = 2;

} // namespace

// One band's place in the column. Its rows sit in a body of their own, with the band's layout:
// while the band is far from the view the body leaves the window for a shelf outside it, so
// that a frame, whose paint and pending moves walk every widget in the window, walks only the
// rows near the view. Each band has a shelf of its own: a widget that changes windows walks the
// focus chain of the window it leaves, and a shared shelf's would hold every band away. The place keeps the body's height for the column's width either way, so
// the column is laid out alike wherever the bodies are.
class ThreadBand final : public QWidget
{
public:
    explicit ThreadBand(QWidget *parent)
        : QWidget(parent)
        , m_shelf(std::make_unique<QWidget>())
        , m_body(new QWidget(this))
        , m_rows(new QVBoxLayout(m_body))
    {
        m_rows->setContentsMargins(0, 0, 0, 0);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        m_body->installEventFilter(this);
    }


    [[nodiscard]] QVBoxLayout &rows() const { return *m_rows; }
    [[nodiscard]] bool inWindow() const { return m_body && m_body->parent() == this; }
    [[nodiscard]] bool holds(const QWidget *widget) const { return m_body && m_body->isAncestorOf(widget); }

    // Brings the body into the window, laid out at this place's frame, or takes it out to the shelf.
    void setInWindow(bool in)
    {
        if (!m_body || in == inWindow())
            return;
        if (in) {
            m_body->setParent(this);
            m_body->setGeometry(rect());
            m_body->show();
        } else {
            m_body->setParent(m_shelf.get());
            m_body->setGeometry(rect());
            // Laid out as it leaves, so its layout tells of the rows' next change.
            m_rows->activate();
        }
    }

    [[nodiscard]] QSize sizeHint() const override { return m_rows->totalSizeHint(); }
    [[nodiscard]] QSize minimumSizeHint() const override { return m_rows->totalMinimumSize(); }
    [[nodiscard]] bool hasHeightForWidth() const override { return m_rows->hasHeightForWidth(); }
    [[nodiscard]] int heightForWidth(int width) const override { return m_rows->totalHeightForWidth(width); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // On the shelf too: its rows are laid out there at the width they have here.
        if (m_body)
            m_body->setGeometry(rect());
    }

    bool event(QEvent *event) override
    {
        // The body's rows changed: its height for the same width may differ.
        if (event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QWidget::event(event);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A row on the shelf changed. Qt lays out only a shown widget's layout, and its layout
        // asks again only once laid out: laid out here, it tells the next change too, and this
        // place takes the body's new height.
        if (watched == m_body && event->type() == QEvent::LayoutRequest && !inWindow()) {
            m_rows->activate();
            updateGeometry();
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    // Deleted before the band's children: a body on the shelf goes with it, one in the window
    // after it.
    std::unique_ptr<QWidget> m_shelf;
    QPointer<QWidget> m_body;
    QVBoxLayout *m_rows;
};

ConversationThread::ConversationThread(
    std::shared_ptr<ConversationStore> store, Props props, Services services, QWidget *parent)
    : QWidget(parent)
    , m_store(std::move(store))
    , m_props(std::move(props))
    , m_services(std::move(services))
    , m_window(std::make_unique<ThreadWindow>(threadTimer(m_services)))
    , m_scroll(new QScrollArea(this))
    , m_stack(new QWidget)
    , m_rows(new QVBoxLayout(m_stack))
{
    KitIdentity::setIdentifier(*this, u"chat-thread"_s);
    if (!m_services.ticker)
        m_services.ticker = SecondTicker::shared();
    m_column = new ThreadColumn(m_stack);
    m_scroll->setWidget(m_column);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KitScroll::showThrough(*m_scroll);

    m_earlierBar = new ThreadEarlierBar({}, m_stack);
    m_earlierBar->hide();
    m_showEarlier = new ThreadPlainButton({}, m_stack);
    KitIdentity::setIdentifier(*m_showEarlier, u"chat-show-earlier"_s);
    m_showEarlier->hide();
    m_streaming = new StreamingRow(
        m_store->stream(),
        [this](const QString &text, QWidget *reuse, QWidget *parent) {
            return views().agentMessage(text, false, reuse, parent);
        },
        m_services.clock, threadTimer(m_services), m_stack);
    KitIdentity::setIdentifier(*m_streaming, u"chat-streaming"_s);

    m_pill = new LatestPill({ .action = [this] { jumpToEnd(); } }, this);
    m_pill->hide();

    // Bands far from the view wait outside the window; the bar moves as the view does.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ConversationThread::placeBands);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ConversationThread::placeBands);
    // The bands move as the column lays them out, which the bar may not see (its range and value
    // can be read before the rows are placed).
    m_stack->installEventFilter(this);

    m_window->shrank = [this] {
        m_state.shown = m_window->shown();
        refresh();
    };

    connect(m_store.get(), &ConversationStore::modelChanged, this, &ConversationThread::modelChanged);
    connect(m_store.get(), &ConversationStore::sendsChanged, this, &ConversationThread::jumpToEnd);

    const QList<ConversationItem> current = m_store->model().current();
    if (!current.isEmpty())
        m_lastItem = current.last().id;
    applyStyle();
    refresh();
    // The following reads the scroll bar from now on, starting at the end.
    m_follow = new ChatFollowing(*m_scroll, {});
    follow();
}

ConversationThread::ConversationThread(std::shared_ptr<ConversationStore> store, Props props, QWidget *parent)
    : ConversationThread(std::move(store), std::move(props), Services {}, parent)
{ }

ConversationThread::~ConversationThread() = default;

ThreadRowViews ConversationThread::views() const
{
    return { .style = m_props.style,
        .connectActions = m_props.connectActions,
        .store = m_store,
        .links = m_services.links,
        .timers = m_services.timer };
}

QString ConversationThread::latestWords(const ConversationModel &model)
{
    if (std::holds_alternative<ConversationModel::NeedsOK>(model.status()))
        return u"Needs your OK below"_s;
    if (model.state && model.state->turn == u"running"_s)
        return u"New reply below"_s;
    return u"Latest"_s;
}

void ConversationThread::setProps(Props props)
{
    const bool zoomed = props.style.body != m_props.style.body;
    const bool restyled = props.style != m_props.style;
    const bool inset = props.topInset != m_props.topInset || props.bottomInset != m_props.bottomInset;
    m_props = std::move(props);
    if (restyled || inset)
        applyStyle();
    if (restyled) {
        m_streaming->setContent([this](const QString &text, QWidget *reuse, QWidget *parent) {
            return views().agentMessage(text, false, reuse, parent);
        });
    }
    refresh();
    // A zoomed card keeps the reader at the end when that is where they were.
    if (zoomed && m_state.atBottom)
        jumpToEnd();
}

ConversationThread::State ConversationThread::state() const
{
    State state = m_state;
    state.shown = m_window->shown();
    state.kept = m_window->kept();
    return state;
}

void ConversationThread::setShowingEarlier(bool showing)
{
    if (m_state.showingEarlier == showing)
        return;
    m_state.showingEarlier = showing;
    refresh();
}

void ConversationThread::setAtBottom(bool atBottom)
{
    if (m_state.atBottom == atBottom)
        return;
    m_state.atBottom = atBottom;
    m_window->setAtBottom(atBottom);
}

void ConversationThread::setShowsLatest(bool shows)
{
    if (m_state.showsLatest == shows)
        return;
    m_state.showsLatest = shows;
    updatePill();
}

void ConversationThread::setShown(int shown)
{
    m_window->setShown(shown);
    refresh();
}

void ConversationThread::showEarlier()
{
    const qsizetype count = m_store->model().current().size();
    const qsizetype from = m_window->firstShown(count, m_props.style.footer);
    if (!m_window->showEarlier(count, m_props.style.footer))
        return;
    m_state.kept = m_window->kept();
    // The following learns of the batch before the rows go in, so it holds the reader's
    // distance from the end over them.
    follow();
    if (!revealAbove(from))
        refresh();
}

void ConversationThread::jumpToEnd()
{
    ++m_state.jump;
    follow();
}

void ConversationThread::follow()
{
    if (!m_follow)
        return;
    ChatFollowing::Props props;
    props.atBottom = { [this] { return m_state.atBottom; }, [this](const bool &value) { setAtBottom(value); } };
    props.showsLatest
        = { [this] { return m_state.showsLatest; }, [this](const bool &value) { setShowsLatest(value); } };
    props.jump = m_state.jump;
    props.kept = m_window->kept();
    if (held() >= 1)
        props.nearTop = [this] { showEarlier(); };
    m_follow->setProps(std::move(props));
}

int ConversationThread::held() const
{
    return m_window->held(m_store->model().current().size(), m_props.style.footer);
}

QList<ThreadRow *> ConversationThread::itemRows() const
{
    return m_ordered;
}

void ConversationThread::modelChanged()
{
    refresh();
    const QList<ConversationItem> current = m_store->model().current();
    const std::optional<qint64> last = current.isEmpty() ? std::nullopt : std::optional(current.last().id);
    const bool jumps = last && last != m_lastItem && threadOwnPrompt(current.last());
    m_lastItem = last;
    if (jumps)
        jumpToEnd();
}

void ConversationThread::applyStyle()
{
    const ConversationStyle &style = m_props.style;
    const bool page = style.footer;
    const int padding = int(std::round(style.padding));
    m_rows->setSpacing(int(std::round(style.spacing)));
    for (ThreadBand *band : std::as_const(m_bands))
        band->rows().setSpacing(m_rows->spacing());
    m_rows->setContentsMargins(padding, int(std::round((page ? 20 : 12) + m_props.topInset)), padding,
        int(std::round((page ? 32 : 14) + m_props.bottomInset)));
    m_column->setMaxWidth(style.maxWidth ? std::optional(int(std::round(*style.maxWidth))) : std::nullopt);
    m_column->setCentred(page);
    m_scroll->setVerticalScrollBarPolicy(page ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    placePill();
}

ThreadRow *ConversationThread::rowFor(const RowKey &key, const ConversationItem &item, QHash<RowKey, ThreadRow *> &kept)
{
    ThreadRow::Props props { item, m_props.style, m_props.agentName, m_props.connectActions.has_value() };
    if (ThreadRow *row = m_itemRows.take(key)) {
        if (row->setProps(std::move(props)))
            ++m_lastRebuilt;
        kept.insert(key, row);
        return row;
    }
    ++m_lastRebuilt;
    auto *row = new ThreadRow(
        std::move(props),
        [this](const ConversationItem &shown, QWidget *reuse, QWidget *parent) {
            return views().row(shown, reuse, parent);
        },
        m_stack);
    kept.insert(key, row);
    return row;
}

void ConversationThread::refresh()
{
    m_lastRebuilt = 0;
    const ConversationModel &model = m_store->model();
    const ConversationStyle &style = m_props.style;
    const QList<ConversationItem> earlier = model.earlier();
    const QList<ConversationItem> current = model.current();

    QList<QWidget *> wanted;
    QHash<RowKey, ThreadRow *> kept;
    QList<ThreadRow *> ordered;
    // The bands drawn, in their order, with their rows.
    QList<std::pair<ThreadBand *, QList<QWidget *>>> bands;
    QHash<std::pair<int, qsizetype>, ThreadBand *> bandsKept;
    // Ids are unique in a folded conversation; a repeat still gets a row of its own.
    QHash<qint64, int> seen;
    const auto addItem = [&](const ConversationItem &item, int section, qsizetype place) {
        ThreadRow *row = rowFor({ item.id, seen[item.id]++ }, item, kept);
        ordered.append(row);
        const std::pair<int, qsizetype> key { section, place / threadBandRows };
        if (!bandsKept.contains(key)) {
            ThreadBand *band = bandFor(key);
            bandsKept.insert(key, band);
            bands.append(std::pair<ThreadBand *, QList<QWidget *>>(band, {}));
            wanted.append(band);
        }
        bands.last().second.append(row);
    };

    if (!earlier.isEmpty()) {
        if (m_state.showingEarlier) {
            for (qsizetype i = 0; i < earlier.size(); ++i)
                addItem(earlier.at(i), 0, i);
        }
        m_earlierBar->setProps({ .showingEarlier = m_state.showingEarlier,
            .style = style,
            .toggle = [this] { setShowingEarlier(!m_state.showingEarlier); } });
        wanted.append(m_earlierBar);
    }

    if (offersEarlier(current.size()))
        wanted.append(m_showEarlier);

    for (qsizetype i = m_window->firstShown(current.size(), style.footer); i < current.size(); ++i)
        addItem(current.at(i), 1, i);

    extras(wanted);

    // Each band takes its rows first, so a row moved between bands leaves the one it was in.
    QList<ThreadBand *> touched;
    for (const auto &[band, rows] : std::as_const(bands)) {
        if (order(band->rows(), rows))
            touched.append(band);
    }
    for (ThreadRow *gone : std::as_const(m_itemRows))
        threadDrop(*m_rows, gone);
    m_itemRows = std::move(kept);
    m_ordered = std::move(ordered);
    const QHash<std::pair<int, qsizetype>, ThreadBand *> emptied = std::exchange(m_bands, std::move(bandsKept));
    bool moved = order(*m_rows, wanted);
    for (ThreadBand *band : emptied) {
        band->hide();
        band->setParent(nullptr);
        band->deleteLater();
        moved = true;
    }
    settle(touched, moved);
}

bool ConversationThread::offersEarlier(qsizetype current)
{
    const ConversationStyle &style = m_props.style;
    const int held = m_window->held(current, style.footer);
    if (held < 1)
        return false;
    m_showEarlier->setProps({ .title = ChatWindow::words(held),
        .font = WorkspaceFont::font(style.small),
        .color = WorkspaceTheme::Token::secondary,
        .centred = true,
        .verticalPadding = 4,
        .action = [this] { showEarlier(); } });
    return true;
}

bool ConversationThread::revealAbove(qsizetype from)
{
    const QList<ConversationItem> current = m_store->model().current();
    const qsizetype first = m_window->firstShown(current.size(), m_props.style.footer);
    // The rows stand for the model as it is (every change refreshes them at once), so the
    // rows drawn are the items from `from` on, and the batch is the items just above them.
    const qsizetype below = current.size() - from;
    if (first >= from || below < 1 || below > m_ordered.size())
        return false;
    // A row's key counts the repeats of its id from the top: an id the batch shares with a
    // drawn row, or within itself, renumbers the rows below, which only a whole refresh does.
    QSet<qint64> ids;
    for (qsizetype i = first; i < from; ++i) {
        const qint64 id = current.at(i).id;
        if (ids.contains(id) || m_itemRows.contains({ id, 0 }))
            return false;
        ids.insert(id);
    }
    ThreadBand *joined = m_bands.value({ 1, from / threadBandRows });
    if (!joined)
        return false;

    m_lastRebuilt = 0;
    QList<ThreadRow *> batch;
    // The bands the batch goes into, top to bottom, with the rows each is to hold.
    QList<std::pair<ThreadBand *, QList<QWidget *>>> bands;
    QList<QWidget *> added;
    for (qsizetype i = first; i < from; ++i) {
        ThreadRow *row = rowFor({ current.at(i).id, 0 }, current.at(i), m_itemRows);
        batch.append(row);
        const std::pair<int, qsizetype> key { 1, i / threadBandRows };
        if (bands.isEmpty() || bands.last().first != m_bands.value(key)) {
            const bool made = !m_bands.contains(key);
            ThreadBand *band = bandFor(key);
            m_bands.insert(key, band);
            if (made)
                added.append(band);
            bands.append(std::pair<ThreadBand *, QList<QWidget *>>(band, {}));
        }
        bands.last().second.append(row);
    }
    // The band the first drawn row sits in may take the batch's last rows above its own.
    if (bands.last().first == joined) {
        const QLayout &rows = joined->rows();
        for (int i = 0; i < rows.count(); ++i)
            bands.last().second.append(rows.itemAt(i)->widget());
    }
    QList<ThreadBand *> touched;
    for (const auto &[band, rows] : std::as_const(bands)) {
        if (order(band->rows(), rows))
            touched.append(band);
    }
    m_ordered.insert(m_ordered.size() - below, batch.size(), nullptr);
    std::copy(batch.cbegin(), batch.cend(), m_ordered.begin() + (m_ordered.size() - below - batch.size()));

    // The column keeps its pieces and takes the new bands just above the band joined.
    QList<QWidget *> wanted;
    for (int i = 0; i < m_rows->count(); ++i) {
        QWidget *piece = m_rows->itemAt(i)->widget();
        if (piece == joined)
            wanted.append(added);
        if (piece != m_showEarlier)
            wanted.append(piece);
        else if (offersEarlier(current.size()))
            wanted.append(piece);
    }
    settle(touched, order(*m_rows, wanted));
    return true;
}

void ConversationThread::settle(const QList<ThreadBand *> &touched, bool moved)
{
    // A band joined by rows far from the view comes into the window to be laid out with them,
    // as it would be shown next; the placing below takes it out again.
    for (ThreadBand *band : touched)
        band->setInWindow(true);
    // Qt lays a shown widget's parent out at once: the column is laid out once the last piece
    // is in, and then the bands whose rows changed within their new frames, so the rows stand
    // in their places before the event loop runs again.
    for (ThreadBand *band : touched)
        band->updateGeometry();
    if (moved || !touched.isEmpty()) {
        m_column->fit();
        m_rows->activate();
    }
    for (ThreadBand *band : touched)
        band->rows().activate();
    updatePill();
    follow();
    placeBands();
}

void ConversationThread::placeBands()
{
    // The bands in the column's order, and the run of them the view meets (or lies between).
    QList<ThreadBand *> bands;
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    const int top = bar->value() - bar->minimum() - m_stack->y();
    const int bottom = top + std::max(m_scroll->viewport()->height(), 1);
    qsizetype first = -1;
    qsizetype last = -1;
    for (int i = 0; i < m_rows->count(); ++i) {
        auto *band = dynamic_cast<ThreadBand *>(m_rows->itemAt(i)->widget());
        if (!band)
            continue;
        const QRect frame = band->geometry();
        if (first < 0 && frame.bottom() >= top)
            first = bands.size();
        if (frame.top() < bottom)
            last = bands.size();
        bands.append(band);
    }
    if (bands.isEmpty())
        return;
    if (first < 0)
        first = bands.size() - 1;
    if (last < 0)
        last = 0;
    const qsizetype from = std::min(first, last) - threadBandsNear;
    const qsizetype to = std::max(first, last) + threadBandsNear;
    // The window's own focus, which it keeps while another window is active.
    const QWidget *focused = window()->focusWidget();
    for (qsizetype i = 0; i < bands.size(); ++i) {
        ThreadBand *band = bands.at(i);
        // The band that holds the keyboard's focus stays, or leaving the window would move it.
        const bool near = (i >= from && i <= to) || (focused && band->holds(focused));
        band->setInWindow(near);
    }
}

ThreadBand *ConversationThread::bandFor(const std::pair<int, qsizetype> &key)
{
    if (ThreadBand *band = m_bands.take(key))
        return band;
    auto *band = new ThreadBand(m_stack);
    band->rows().setSpacing(m_rows->spacing());
    // Shown before its rows go in, so each row is polished, and measured, as it is shown into
    // the band rather than once the band is laid out.
    band->show();
    return band;
}

void ConversationThread::extras(QList<QWidget *> &wanted)
{
    const ConversationModel &model = m_store->model();
    const ConversationStyle &style = m_props.style;

    if (const std::optional<ConversationApproval> approval = model.unshownApproval()) {
        ApprovalCard::Props props { .store = m_store, .approval = *approval, .style = style, .oneLine = false };
        if (m_unshown)
            m_unshown->setProps(std::move(props));
        else
            m_unshown = new ApprovalCard(std::move(props), m_stack);
        wanted.append(m_unshown);
    } else {
        threadDrop(*m_rows, m_unshown);
    }

    if (m_props.recorded) {
        RecordedApprovalCard::Props props { .store = m_store, .waiting = *m_props.recorded, .style = style };
        if (m_recorded)
            m_recorded->setProps(std::move(props));
        else
            m_recorded = new RecordedApprovalCard(std::move(props), m_stack);
        wanted.append(m_recorded);
    } else {
        threadDrop(*m_rows, m_recorded);
    }

    wanted.append(m_streaming);

    if (const std::optional<CardActivity> activity = CardActivity::of(model)) {
        WorkingLine::Props props { .activity = *activity, .style = style, .now = m_props.now };
        if (m_working)
            m_working->setProps(std::move(props));
        else
            m_working = new WorkingLine(std::move(props), m_services.ticker, m_stack);
        wanted.append(m_working);
    } else {
        threadDrop(*m_rows, m_working);
    }
}

bool ConversationThread::order(QVBoxLayout &rows, const QList<QWidget *> &wanted)
{
    // Qt lays a shown widget's parent out at once, so each row shown into a laid-out column
    // would move every row below it: the layout stays off until the last piece is in.
    const bool enabled = rows.isEnabled();
    rows.setEnabled(false);
    bool moved = false;
    // The earlier bar and control stay made while not drawn.
    for (QWidget *piece : { static_cast<QWidget *>(m_earlierBar), static_cast<QWidget *>(m_showEarlier) }) {
        if (!wanted.contains(piece) && rows.indexOf(piece) >= 0) {
            rows.removeWidget(piece);
            piece->hide();
            moved = true;
        }
    }
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        QWidget *piece = wanted.at(i);
        const QLayoutItem *there = rows.itemAt(int(i));
        if (there && there->widget() == piece)
            continue;
        if (rows.indexOf(piece) >= 0)
            rows.removeWidget(piece);
        rows.insertWidget(int(i), piece);
        piece->show();
        moved = true;
    }
    while (rows.count() > wanted.size()) {
        QLayoutItem *extra = rows.takeAt(rows.count() - 1);
        if (extra->widget())
            extra->widget()->hide();
        delete extra;
        moved = true;
    }
    rows.setEnabled(enabled);
    return moved;
}

void ConversationThread::updatePill()
{
    m_pill->setProps({ .words = latestWords(m_store->model()), .action = [this] { jumpToEnd(); } });
    m_pill->setVisible(m_state.showsLatest);
    placePill();
}

void ConversationThread::placePill()
{
    const QSize size = m_pill->sizeHint();
    // The capsule's bottom sits the reply box's height and 10 points above the thread's.
    const int below = size.height() - m_pill->capsule().bottom() - 1;
    const int bottom = int(std::round(m_props.bottomInset + 10));
    m_pill->setGeometry(
        (width() - size.width()) / 2, height() - bottom - size.height() + below, size.width(), size.height());
    m_pill->raise();
    if (CanvasProbe::enabled() && m_state.showsLatest)
        CanvasProbe::probe(m_pill->button(), u"chat-latest"_s, KitOutsetItem::body(*m_pill->button()));
}

bool ConversationThread::eventFilter(QObject *watched, QEvent *event)
{
    // The column's layout has answered these by now: Qt hands a widget's own layout its events
    // before the widget's filters.
    const QEvent::Type type = event->type();
    if (watched == m_stack && (type == QEvent::LayoutRequest || type == QEvent::Resize || type == QEvent::Show))
        placeBands();
    return QWidget::eventFilter(watched, event);
}

void ConversationThread::resizeEvent(QResizeEvent *)
{
    m_scroll->setGeometry(rect());
    placePill();
}

} // namespace quenby
