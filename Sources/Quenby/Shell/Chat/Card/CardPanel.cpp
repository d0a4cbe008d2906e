/*
 * Picks which of three bodies fills the panel and keeps it in step with the conversation. Store
 * signals and setProps both lead to refresh, which chooses the body, makes or updates its widget,
 * works out the facts and then places and repaints everything. The size, resize and paint methods
 * read the body and facts that refresh left behind, so it must run after any change to the props.
 * There is no layout: resizeEvent sets the children's geometry by hand.
 */
#include "Shell/Chat/Card/CardPanel.h"

#include "Conversation/ConversationModel.h"
#include "Shell/Chat/Approval/ApprovalCard.h"
#include "Shell/Chat/Card/CardPanelRows.h"
#include "Shell/Kit/FitOrFallback.h"
#include "Shell/Chat/Approval/RecordedApprovalCard.h"
#include "Shell/Chat/SecondTicker.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

#include <algorithm>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Returns a reference, so the empty model used without a store is static and outlives the call.
const ConversationModel &panelModel(const std::shared_ptr<ConversationStore> &store)
{
    static const ConversationModel none;
    return store ? store->model() : none;
}

} // namespace

CardPanel::CardPanel(Props props, QWidget *parent)
    : CardPanel(std::move(props), Services {}, parent)
{ }

CardPanel::CardPanel(Props props, Services services, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_services(std::move(services))
{
    // The ticker has to be settled before the rows are made with it and before refresh asks it for
    // the time.
    if (!m_services.ticker)
        m_services.ticker = SecondTicker::shared();
    m_rows = new CardPanelRows({}, m_services.ticker);
    m_fit = new FitOrFallback(Qt::Vertical, m_rows, {}, this);
    // The height depends on how the text wraps, so a parent's layout must ask for it by width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    observe();
    refresh();
}

CardPanel::~CardPanel()
{
    for (const QMetaObject::Connection &watch : std::as_const(m_watch))
        disconnect(watch);
}

void CardPanel::setProps(Props props)
{
    // Compared before the move, which overwrites the old store.
    const bool sameStore = props.store == m_props.store;
    m_props = std::move(props);
    // The connections belong to one store, so they are made anew only when it changes; new props
    // for the same store just need a refresh.
    if (!sameStore)
        observe();
    refresh();
}

void CardPanel::observe()
{
    for (const QMetaObject::Connection &watch : std::as_const(m_watch))
        disconnect(watch);
    // Cleared before the early return, so that a panel left without a store holds no connections
    // to the old one.
    m_watch.clear();
    ConversationStore *store = m_props.store.get();
    if (!store)
        return;
    // Everything the panel shows of the conversation redraws it; the panel never writes back.
    const auto again = [this] { refresh(); };
    m_watch = { connect(store, &ConversationStore::modelChanged, this, again),
        connect(store, &ConversationStore::draftChanged, this, again),
        connect(store, &ConversationStore::sendFailureChanged, this, again),
        connect(store, &ConversationStore::queueChanged, this, again) };
}

QDateTime CardPanel::now() const
{
    // The argument of value_or is evaluated even when a fixed time is set, so the ticker must
    // exist in either case.
    return m_props.now.value_or(m_services.ticker->now());
}

void CardPanel::refresh()
{
    const ConversationModel &model = panelModel(m_props.store);
    const bool chat = std::holds_alternative<BoardCardBody::Chat>(m_props.body.value);
    // A live approval counts only for a chat body; for other bodies the model's approval is passed
    // over.
    const std::optional<ConversationApproval> approval
        = chat && model.state ? model.state->approval : std::optional<ConversationApproval>();

    // The order is the precedence: an approval heard live wins over the recorded one, and the
    // summary shows when there is neither.
    if (approval)
        m_body = Body::approval;
    else if (m_props.recorded)
        m_body = Body::recorded;
    else
        m_body = Body::panel;

    if (m_body == Body::approval) {
        ApprovalCard::Props card { .store = m_props.store,
            .approval = *approval,
            .answered = std::nullopt,
            .style = m_props.style,
            .oneLine = true };
        // The card is made at the first approval and then kept as a child, hidden while another
        // body shows. Later approvals reuse it, so the signal is connected once.
        if (!m_approval) {
            m_approval = new ApprovalCard(std::move(card), this);
            // The callback is read from the props when the signal comes, so a later setProps takes
            // effect without connecting again.
            connect(m_approval, &ApprovalCard::openPage, this, [this] {
                if (m_props.open)
                    m_props.open();
            });
        } else
            m_approval->setProps(std::move(card));
    }
    if (m_body == Body::recorded) {
        RecordedApprovalCard::Props card {
            .store = m_props.store, .waiting = *m_props.recorded, .style = m_props.style
        };
        if (!m_recorded)
            m_recorded = new RecordedApprovalCard(std::move(card), this);
        else
            m_recorded->setProps(std::move(card));
    }
    if (m_approval)
        m_approval->setVisible(m_body == Body::approval);
    if (m_recorded)
        m_recorded->setVisible(m_body == Body::recorded);
    m_fit->setVisible(m_body == Body::panel);

    // Without a store there is no draft, failure or queue to make room for, so the panel counts as
    // at rest.
    const bool atRest = m_props.store
        ? CardPanelFacts::atRest(m_props.store->draft(), m_props.store->sendFailure(), model, m_props.store->queue())
        : true;
    // Worked out for every body, not just the summary, so facts() stays current while an approval
    // covers it.
    m_facts = CardPanelFacts::of(model, atRest,
        { .state = m_props.state,
            .body = m_props.body,
            .agent = m_props.agent,
            .lastSaved = m_props.lastSaved,
            .now = now(),
            .zone = m_services.zone });
    // The form's index is cast straight to Shown: 0 is full, 1 compact, 2 minimal and 3 empty. The
    // count of 4 and the order of the enum must therefore change together. At rest the count of 1
    // leaves only full.
    if (m_body == Body::panel) {
        m_rows->setProps({ .facts = m_facts,
            .waiting = m_props.waiting,
            .style = m_props.style,
            .now = m_props.now,
            .act = m_props.act });
        // At rest the panel shows all its rows; otherwise the first form that fits.
        m_fit->setForms({ .count = atRest ? 1 : 4,
            .ideal = [this](int form, int width) { return m_rows->idealHeight(CardPanelFacts::Shown(form), width); },
            .show = [this](int form) { m_rows->setShown(CardPanelFacts::Shown(form)); } });
    }
    KitIdentity::set(*this, u"card-state"_s, m_props.state.word);
    updateGeometry();
    // A new body or new facts may leave the panel's own size as it was, and then Qt sends no
    // resize event. The children are therefore placed here directly; the handler doesn't use its
    // event, so null will do.
    resizeEvent(nullptr);
    update();
}

CardPanelFacts::Shown CardPanel::shown() const
{
    // This is the form the rows last took; it stays as it was while an approval card is the body.
    return m_rows->shown();
}

QColor CardPanel::fill(const std::optional<BoardCardState::StripTone> &tone)
{
    using Tone = BoardCardState::StripTone;
    if (!tone)
        return Qt::transparent;
    switch (*tone) {
    case Tone::asleep:
        return WorkspaceTheme::well();
    case Tone::moving:
        return WorkspaceTheme::accentTint();
    case Tone::warn:
        return WorkspaceTheme::warnBG();
    case Tone::bad:
        return WorkspaceTheme::badBG();
    }
    return Qt::transparent;
}

QColor CardPanel::border(const std::optional<BoardCardState::StripTone> &tone)
{
    using Tone = BoardCardState::StripTone;
    if (!tone)
        return Qt::transparent;
    switch (*tone) {
    // The asleep fill has no edge: the clear colour has alpha 0, and paintEvent then skips the
    // stroke.
    case Tone::asleep:
        return Qt::transparent;
    case Tone::moving:
        return KitColor::faded(WorkspaceTheme::coral(), WorkspaceTheme::appearance() == Appearance::dark ? 0.4 : 0.35);
    case Tone::warn:
        return WorkspaceTheme::warnLine();
    case Tone::bad:
        return WorkspaceTheme::badLine();
    }
    return Qt::transparent;
}

CardPanelRows *CardPanel::rows() const
{
    return m_body == Body::panel ? m_rows : nullptr;
}

FitOrFallback *CardPanel::fit() const
{
    return m_body == Body::panel ? m_fit : nullptr;
}

ApprovalCard *CardPanel::approvalCard() const
{
    return m_body == Body::approval ? m_approval : nullptr;
}

RecordedApprovalCard *CardPanel::recordedCard() const
{
    return m_body == Body::recorded ? m_recorded : nullptr;
}

QSize CardPanel::sizeHint() const
{
    switch (m_body) {
    case Body::approval:
        return m_approval->sizeHint();
    case Body::recorded:
        return m_recorded->sizeHint();
    case Body::panel:
        break;
    }
    // The width handed to heightForWidth must include the side padding, which it takes off again.
    // The 20 is the left and right padding, 10 + 10: content 200 wide is asked about at 220 and
    // measured at 200. A change to the padding has to be carried over to this number.
    const QSize inner = m_fit->sizeHint();
    return QSize(inner.width() + padding.left() + padding.right(), heightForWidth(inner.width() + 20));
}

QSize CardPanel::minimumSizeHint() const
{
    // A short card squeezes the panel, to nothing if need be; its content is clipped.
    return QSize(0, 0);
}

bool CardPanel::hasHeightForWidth() const
{
    return true;
}

int CardPanel::heightForWidth(int width) const
{
    // The approval cards take the panel's full width; the padding applies to the summary alone.
    switch (m_body) {
    case Body::approval:
        return m_approval->hasHeightForWidth() ? m_approval->heightForWidth(width) : m_approval->sizeHint().height();
    case Body::recorded:
        return m_recorded->hasHeightForWidth() ? m_recorded->heightForWidth(width) : m_recorded->sizeHint().height();
    case Body::panel:
        break;
    }
    // A panel narrower than its padding must not ask for a negative width: 15 - 10 - 10 gives -5,
    // which becomes 0.
    const int inner = std::max(width - padding.left() - padding.right(), 0);
    return m_fit->heightForWidth(inner) + padding.top() + padding.bottom();
}

void CardPanel::resizeEvent(QResizeEvent *)
{
    // The card in its place at the top, as tall as it asks within the room.
    const auto top = [this](QWidget *card) {
        // In a panel 60 high, a card that wants 90 gets 60, and one that wants 40 keeps 40 with
        // the rest left bare below it.
        const int wanted = card->hasHeightForWidth() ? card->heightForWidth(width()) : card->sizeHint().height();
        card->setGeometry(0, 0, width(), std::min(wanted, height()));
    };
    if (m_approval && m_body == Body::approval)
        top(m_approval);
    if (m_recorded && m_body == Body::recorded)
        top(m_recorded);
    if (m_body == Body::panel) {
        // At rest the full form is never given up: on a short card its rows keep their
        // heights and run on under the padding, cut off at the panel's own edge.
        QRect content = rect().marginsRemoved(padding);
        // For example, a panel of 300 by 50 leaves content of 280 by 38. If the full form needs 70
        // at that width, the content grows to 70 and runs from 6 to 76, and the parent clips it at
        // 50. Content with height to spare keeps its 38.
        if (m_facts.boxAtRest)
            content.setHeight(std::max(content.height(), m_rows->idealHeight(CardPanelFacts::Shown::full, content.width())));
        m_fit->setGeometry(content);
    }
}

void CardPanel::paintEvent(QPaintEvent *)
{
    // The approval cards get no fill behind them, and neither does a summary without a tone.
    if (m_body != Body::panel || !m_facts.tone)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), fill(m_facts.tone));
    const QColor edge = border(m_facts.tone);
    if (edge.alpha() > 0)
        KitShape::strokeInside(painter, box, radius, edge);
}

} // namespace quenby
