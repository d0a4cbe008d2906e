/*
 * Stacks up to three parts in one column: the board picture, the agent's row, and the question the
 * agent asks. The constructor and setProps() bring all three in line with m_props through
 * applyMap(), the row's set() and applyQuestion(); the store's modelChanged signal runs
 * applyQuestion() again between them. Hover starts in the row, goes up to setHovering() and comes
 * back as the value of m_hover, which both the row and the card read when they paint. Showing the
 * card words the time anew and has the store follow the agent's state.
 */
#include "Shell/NeedsYou/NeedsYouCard.h"

#include "Design/BlurredShadow.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformWords.h"
#include "Shell/Agent/AgentTile.h"
#include "Shell/AppShell.h"
#include "Shell/Chat/Approval/ApprovalCard.h"
#include "Shell/Chat/Approval/RecordedApprovalCard.h"
#include "Shell/Chat/ConversationStyle.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/PlainTooltip.h"
#include "Shell/Kit/SymbolImage.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/NeedsYou/BoardMiniMap.h"
#include "Support/Clock.h"

#include "Support/TextRules.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int cardTileSize = 40;
constexpr int cardRowGap = 12;
// The least flexible space between the texts and "Open". It has a row gap on either side, so the
// two stay at least 12 + 8 + 12 = 32 apart.
constexpr qreal cardLeastSpace = 8;
constexpr qreal cardChevron = 10;

QFont cardNameFont()
{
    return WorkspaceFont::font(15.5, QFont::DemiBold);
}

QFont cardDetailFont()
{
    return WorkspaceFont::font(12.5);
}

QFont cardOpenFont()
{
    return WorkspaceFont::font(13, QFont::Medium);
}

// The agent's row: its face, name and detail line, then "Open" and a chevron at the far
// end. A plain button: the whole row takes the click; the card tells it how far its hover
// has come, since the card's shadow and the row's "Open" change together.
class NeedsYouCardRow final : public QAbstractButton
{
public:
    // The row starts without texts and needs a set() call before it is shown. `hovered` reports
    // the pointer to the card; `hover` asks the card for the fade's value at each paint, so the
    // row keeps no hover state of its own.
    NeedsYouCardRow(QWidget *parent, const NeedsYouCard::Props &props, std::function<void(bool)> hovered,
        std::function<qreal()> hover)
        : QAbstractButton(parent)
        , m_hovered(std::move(hovered))
        , m_hover(std::move(hover))
    {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_tile = new AgentTile(
            { .name = props.agent.name, .size = cardTileSize, .face = TileFace::awake, .clock = props.faces }, this);
    }

    void set(const QString &name, const QString &detail)
    {
        // The comparison uses the name as it was given, not the text drawn from it. Calls that
        // change nothing, such as a show within the same worded minute, stop here without touching
        // the tile.
        if (name == m_name && detail == m_detail)
            return;
        m_name = name;
        m_detail = detail;
        // The name is the platform's text, read right above the Allow buttons: drawn by the
        // rule for such texts it cannot read as another name, a state or a second line.
        setText(TextRules::decidingLine(name));
        KitIdentity::setLabel(*this, name);
        AgentTile::Props tile = m_tile->props();
        tile.name = name;
        m_tile->setProps(std::move(tile));
        updateGeometry();
        update();
    }

    [[nodiscard]] AgentTile *tile() const { return m_tile; }
    [[nodiscard]] const QString &detail() const { return m_detail; }

    QSize sizeHint() const override
    {
        // The two lines with 2 between them, but never less than the face's 40. paintEvent()
        // counts the same 2, and rounding up keeps the last line from losing a fraction of its
        // height.
        const qreal text = QFontMetricsF(cardNameFont()).height() + 2 + QFontMetricsF(cardDetailFont()).height();
        return { 320, int(std::ceil(std::max<qreal>(cardTileSize, text))) };
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        m_hovered(true);
    }

    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        m_hovered(false);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractButton::resizeEvent(event);
        // The tile is in no layout, so it has to be placed by hand: at the leading edge and
        // centred in the height.
        m_tile->move(0, (height() - m_tile->height()) / 2);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont openFont = cardOpenFont();
        // Shares its geometry with rowPlaces(), so what that method reports is where the parts are
        // drawn.
        const NeedsYouCard::RowPlaces at = NeedsYouCard::rowPlaces(width(), height());
        const qreal textLeft = at.text.left();
        const qreal textWidth = at.text.width();

        const QFont nameFont = cardNameFont();
        const QFont detailFont = cardDetailFont();
        const QFontMetricsF nameMetrics(nameFont);
        const QFontMetricsF detailMetrics(detailFont);
        const qreal block = nameMetrics.height() + 2 + detailMetrics.height();
        const qreal top = (height() - block) / 2;
        painter.setFont(nameFont);
        painter.setPen(WorkspaceTheme::ink());
        painter.drawText(QRectF(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            nameMetrics.elidedText(text(), Qt::ElideRight, textWidth));
        painter.setFont(detailFont);
        painter.setPen(WorkspaceTheme::secondary());
        painter.drawText(QRectF(textLeft, top + nameMetrics.height() + 2, textWidth, detailMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, detailMetrics.elidedText(m_detail, Qt::ElideRight, textWidth));

        const qreal hover = m_hover();
        const QColor quiet = WorkspaceTheme::text3();
        const QColor loud = WorkspaceTheme::ink();
        // Moves each channel, alpha included, in a straight line from the quiet to the loud
        // colour: 0 gives quiet, 1 gives loud, 0.5 the middle of both. The chevron below stays
        // quiet throughout.
        const QColor open = QColor::fromRgbF(float(quiet.redF() + (loud.redF() - quiet.redF()) * hover),
            float(quiet.greenF() + (loud.greenF() - quiet.greenF()) * hover),
            float(quiet.blueF() + (loud.blueF() - quiet.blueF()) * hover),
            float(quiet.alphaF() + (loud.alphaF() - quiet.alphaF()) * hover));
        painter.setFont(openFont);
        painter.setPen(open);
        painter.drawText(at.open.adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignVCenter, u"Open"_s);
        SymbolImage::paint(painter, u"chevron.right"_s, at.chevron, quiet);
    }

private:
    std::function<void(bool)> m_hovered;
    std::function<qreal()> m_hover;
    AgentTile *m_tile = nullptr;
    QString m_name;
    QString m_detail;
};

// The board picture as a button without chrome: the map takes no clicks of its own, so
// the whole picture opens the board.
class NeedsYouCardMapButton final : public QAbstractButton
{
public:
    NeedsYouCardMapButton(QWidget *parent, BoardMiniMap *map)
        : QAbstractButton(parent)
        , m_map(map)
    {
        // The map is made without a parent; from here on the button owns it and deletes it.
        m_map->setParent(this);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFixedHeight(NeedsYouCard::mapHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return { 400, NeedsYouCard::mapHeight }; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractButton::resizeEvent(event);
        // No layout holds the map, so it follows the button's size here; its plan is worked out
        // again at the next paint if the size is new.
        m_map->setGeometry(rect());
    }
    // QAbstractButton leaves this method pure virtual. It is empty because the map, as a child,
    // covers the whole button.
    void paintEvent(QPaintEvent *) override { }

private:
    BoardMiniMap *m_map;
};

// Used for the live and the recorded question alike, so they look the same when one takes the
// other's place.
ConversationStyle cardStyle()
{
    return ConversationStyle::page();
}

} // namespace

NeedsYouCard::NeedsYouCard(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_hover(std::make_unique<KitFade>(*this, hoverMs))
    , m_shadow(std::make_unique<BlurredShadow>())
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask heightForWidth(), and a question that wraps
    // on a narrow card would not get its height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    KitIdentity::set(*this, u"needs-you-"_s + m_props.agent.id, m_props.agent.name);

    m_column = new QVBoxLayout(this);
    // 16 of shadow band and 16 of padding make 32 on each side. The widget is therefore larger
    // than the card one sees, and paintEvent() takes the band off again.
    m_column->setContentsMargins(band + padding, band + padding, band + padding, band + padding);
    m_column->setSpacing(spacing);
    // Both callbacks look at the card when they are called, not now; m_hover already exists, as it
    // is made in the initialiser list.
    auto *row = new NeedsYouCardRow(
        this, m_props, [this](bool over) { setHovering(over); }, [this] { return m_hover->value(); });
    m_row = row;
    m_tile = row->tile();
    connect(m_row, &QAbstractButton::clicked, this, [this] { openAgent(); });
    m_column->addWidget(m_row);
    // Needs m_column, and puts the picture above the row although the row is already in it.
    // applyQuestion() adds at the end, so the question comes below.
    applyMap();
    row->set(m_props.agent.name, detail(m_props.agent, m_props.board, now()));
    applyQuestion();
}

NeedsYouCard::~NeedsYouCard() = default;

void NeedsYouCard::setProps(Props props)
{
    // Both comparisons must come before m_props is overwritten; afterwards there is nothing left
    // to compare with.
    const bool stateChanged = props.agent.state != m_props.agent.state;
    const bool storeChanged = props.store != m_props.store;
    // The tile got its clock when the row was built and set() does not pass on another, so the
    // first one is kept and a new value in `props` is ignored.
    props.faces = m_props.faces;
    m_props = std::move(props);
    KitIdentity::set(*this, u"needs-you-"_s + m_props.agent.id, m_props.agent.name);
    applyMap();
    // The cast holds because the constructor sets m_row to a NeedsYouCardRow and nothing else
    // assigns it. The header knows it as a plain button, since the row's class is local to this
    // file.
    static_cast<NeedsYouCardRow *>(m_row)->set(m_props.agent.name, detail(m_props.agent, m_props.board, now()));
    // Has to come before applyQuestion(), which connects only while m_watch is not connected.
    // Otherwise the card would go on listening to the old store and miss the new one's changes.
    if (storeChanged)
        QObject::disconnect(m_watch);
    applyQuestion();
    // A hidden card leaves the store alone; showEvent() catches up with the state it has by then.
    if ((stateChanged || storeChanged) && isVisible())
        follow();
}

QString NeedsYouCard::detail(
    const PlatformAgent &agent, const std::optional<PlatformBoard> &board, const QDateTime &now)
{
    // The board's name is the platform's text, drawn right above the Allow buttons: by the rule
    // for such texts it cannot read as a state, an age or a second line.
    const QString place = board ? TextRules::decidingLine(board->name) : u"Not on a board"_s;
    if (!agent.updatedAt)
        return place;
    const QString ago = PlatformWords::ago(*agent.updatedAt, now);
    // A time worded "now" stands by itself, while one such as "5 min" gets " ago" after it.
    return place + u" · "_s + (ago == u"now"_s ? ago : ago + u" ago"_s);
}

NeedsYouCard::RowPlaces NeedsYouCard::rowPlaces(qreal width, qreal height)
{
    // Worked out from the far end inwards. With "Open" 36 wide in a row of 428, the chevron starts
    // at 418, "Open" at 370 and the text at 52, which leaves 370 - 12 - 8 - 12 - 52 = 286 for the
    // text. In a row of 142 or less that width is 0: the texts give way while "Open" and the
    // chevron keep their size.
    const qreal chevronLeft = width - cardChevron;
    const qreal openWidth = QFontMetricsF(cardOpenFont()).horizontalAdvance(u"Open"_s);
    const qreal openLeft = chevronLeft - cardRowGap - openWidth;
    const qreal textLeft = cardTileSize + cardRowGap;
    // The space stands between two gaps of its own: texts, gap, space, gap, "Open".
    const qreal textWidth = std::max<qreal>(0, openLeft - cardRowGap - cardLeastSpace - cardRowGap - textLeft);
    return { .text = QRectF(textLeft, 0, textWidth, height),
        .open = QRectF(openLeft, 0, openWidth, height),
        .chevron = QRectF(chevronLeft, (height - cardChevron) / 2, cardChevron, cardChevron) };
}

bool NeedsYouCard::onBoard(const PlatformAgent &agent, const std::optional<PlatformBoard> &board)
{
    if (!board)
        return false;
    return std::any_of(board->layout.cards.cbegin(), board->layout.cards.cend(),
        [&agent](const BoardCard &card) { return card.agent == agent.id; });
}

void NeedsYouCard::setHovering(bool hovering)
{
    // A repeated value must not reach the fade or cause another paint.
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_hover->set(hovering);
    update();
}

ApprovalCard *NeedsYouCard::approvalCard() const
{
    // isHidden() tells whether this widget itself was hidden. isVisible() would also be false
    // while the card or its window is not shown, and the question would seem to be gone.
    return m_approval && !m_approval->isHidden() ? m_approval : nullptr;
}

RecordedApprovalCard *NeedsYouCard::recordedCard() const
{
    return m_recorded && !m_recorded->isHidden() ? m_recorded : nullptr;
}

void NeedsYouCard::applyMap()
{
    // The picture is hidden, not deleted, so it can come back with new props when the agent gets a
    // card on a board again. Before the first such board there is no button to hide.
    if (!onBoard(m_props.agent, m_props.board)) {
        if (m_mapButton)
            m_mapButton->hide();
        return;
    }
    // The agents are copied from the platform at this moment, and the map keeps that list until
    // the next setProps(). Without a platform the list is empty. The highlight is the agent's id,
    // which marks its own cards.
    BoardMiniMap::Props map { .board = *m_props.board,
        .agents = m_props.platform ? m_props.platform->agents() : QList<PlatformAgent> {},
        .highlight = m_props.agent.id };
    if (!m_map) {
        m_map = new BoardMiniMap(std::move(map));
        m_mapButton = new NeedsYouCardMapButton(this, m_map);
        connect(m_mapButton, &QAbstractButton::clicked, this, [this] { openBoard(); });
        // Index 0 keeps the picture on top even when it is first made long after the row and the
        // question.
        m_column->insertWidget(0, m_mapButton);
    } else {
        m_map->setProps(std::move(map));
    }
    m_mapButton->setToolTip(PlainTooltip::of(u"Open "_s + m_props.board->name));
    KitIdentity::setLabel(*m_mapButton, u"Open "_s + m_props.board->name);
    m_mapButton->show();
}

void NeedsYouCard::applyQuestion()
{
    // The check on m_watch keeps this to one connection, although this method runs at each model
    // change; a second one would double the work every time. The connection ends with the card,
    // which is its context object.
    if (m_props.store && !m_watch)
        m_watch = connect(m_props.store.get(), &ConversationStore::modelChanged, this, [this] { applyQuestion(); });
    const ConversationModel *model = m_props.store ? &m_props.store->model() : nullptr;
    const std::optional<ConversationApproval> live
        = model && model->state ? model->state->approval : std::optional<ConversationApproval>();
    if (live && m_props.store) {
        // Remembered past the end of the live question, so that the check further down can
        // recognise the same approval in the agent's record.
        m_askedLive = live->id;
        ApprovalCard::Props card {
            .store = m_props.store, .approval = *live, .answered = std::nullopt, .style = cardStyle(), .oneLine = false
        };
        // The card is made once and then reused. While a conversation is running the model can
        // change often without touching the question, so equal props are not set again.
        if (!m_approval) {
            m_approval = new ApprovalCard(std::move(card), this);
            m_column->addWidget(m_approval);
        } else if (!(m_approval->props() == card)) {
            m_approval->setProps(std::move(card));
        }
        m_approval->show();
        // The live question wins: the two cards are never shown together, or the person would be
        // asked the same thing twice.
        if (m_recorded)
            m_recorded->hide();
        return;
    }
    if (m_approval)
        m_approval->hide();
    // A question the conversation asked here and no longer asks was answered (or withdrawn):
    // the agent's record still names it until it is next read, and its recorded prompt would
    // ask it again.
    const bool settled = model && model->state && m_props.agent.waiting
        && m_props.agent.waiting->approvalID == m_askedLive;
    // If the conversation asked "a1" and its state no longer holds a question, a record still
    // waiting on "a1" stays hidden, while one waiting on "a2" is shown. As long as the model has
    // no state it cannot tell whether the question was settled, so the record is shown.
    if (m_props.agent.waiting && m_props.store && !settled) {
        RecordedApprovalCard::Props card {
            .store = m_props.store, .waiting = *m_props.agent.waiting, .style = cardStyle()
        };
        if (!m_recorded) {
            m_recorded = new RecordedApprovalCard(std::move(card), this);
            m_column->addWidget(m_recorded);
        } else if (!(m_recorded->props() == card)) {
            m_recorded->setProps(std::move(card));
        }
        m_recorded->show();
        return;
    }
    // Reached when nothing is waiting, when there is no store to answer through, or when the
    // question was settled.
    if (m_recorded)
        m_recorded->hide();
}

void NeedsYouCard::follow()
{
    // A return to a talking state rebuilds the link; then the store connects if it can.
    if (m_props.store)
        m_props.store->follow(m_props.agent.state);
}

void NeedsYouCard::openAgent() const
{
    // Without a shell there is nowhere to go, and the click does nothing.
    if (!m_props.shell)
        return;
    m_props.shell->setChosen(true);
    m_props.shell->setSection(AppSection::agent(m_props.agent.id));
}

void NeedsYouCard::openBoard() const
{
    if (!m_props.shell || !m_props.board)
        return;
    m_props.shell->setChosen(true);
    m_props.shell->setSection(AppSection::boardOf(m_props.board->id));
}

QDateTime NeedsYouCard::now() const
{
    // Both the constructor and later updates take the time from here, so a fixed clock in the
    // props makes the whole detail line predictable.
    return m_props.clock ? m_props.clock->now() : QDateTime::currentDateTimeUtc();
}

bool NeedsYouCard::hasHeightForWidth() const
{
    return true;
}

int NeedsYouCard::heightForWidth(int width) const
{
    // `width` is that of the whole widget, shadow band included; the column's margins already
    // contain the band, so nothing is taken off here.
    return m_column->totalHeightForWidth(width);
}

QSize NeedsYouCard::sizeHint() const
{
    // A visible card 460 wide plus the band on both sides, 492 in all, with the height that fits
    // this width.
    const int width = 460 + 2 * band;
    return { width, heightForWidth(width) };
}

void NeedsYouCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Takes the band off each side, so the shadow painted next has room inside the widget, which
    // clips what it paints.
    const QRectF body = QRectF(rect()).adjusted(band, band, -band, -band);
    const QPainterPath shape = KitShape::roundedRect(body, radius);
    const qreal hover = m_hover->value();
    // Hover lifts the card: the blur grows from 8 to 14 and the downward offset from 2 to 4, so
    // halfway they are 11 and 3. The shadow comes first because the surface is filled over it.
    m_shadow->paint(painter, shape, WorkspaceShadow::card.color.resolve(), 8 + 6 * hover, QPointF(0, 2 + 2 * hover));
    painter.fillPath(shape, WorkspaceTheme::surface());
    KitShape::strokeInside(painter, body, radius, WorkspaceTheme::line());
}

void NeedsYouCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The detail's time is worded anew whenever the card shows.
    static_cast<NeedsYouCardRow *>(m_row)->set(m_props.agent.name, detail(m_props.agent, m_props.board, now()));
    // Needed at each show, since setProps() skips this step while the card is hidden and the state
    // may have changed meanwhile.
    follow();
}

} // namespace quenby
