#include "Shell/Chat/Approval/ApprovalCard.h"

#include "Conversation/ConversationModel.h"
#include "Conversation/ConversationWords.h"
#include "Shell/Chat/Approval/ApprovalButtons.h"
#include "Shell/Chat/Approval/ApprovalDetail.h"
#include "Shell/Chat/Markdown/ChatStyledText.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/StateChipDot.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Support/TextRules.h"

#include <QBoxLayout>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr QStringView approvalCardAnswered = u"Answered: ";
constexpr QStringView approvalCardGone = u"No longer waiting.";
constexpr QStringView approvalCardJoin = u" · ";

} // namespace

ApprovalCard::ApprovalCard(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_fade(std::make_unique<KitFade>(*this, fadeMs))
{
    m_head = new QWidget(this);
    m_dot = new StateChipDot({ .chip = BoardCardChip::user }, m_head);
    m_needsOK = new ChatStyledText({ .runs = {}, .maxLines = 1 }, m_head);
    {
        using namespace KitLayout;
        m_headRow = Row({ Aligned { m_dot, Qt::AlignVCenter }, Aligned { m_needsOK, Qt::AlignVCenter }, Stretch {} }, 8)
                        .attachTo(m_head);
    }
    m_title = new ChatStyledText({}, this);
    m_headline = new ChatStyledText({}, this);
    m_detail = new ApprovalDetail({ .detail = {}, .style = m_props.style, .oneLine = m_props.oneLine }, this);
    m_buttons
        = new ApprovalButtons({ .store = m_props.store, .approval = m_props.approval, .style = m_props.style }, this);
    connect(m_buttons, &ApprovalButtons::openPage, this, &ApprovalCard::openPage);
    // The card's width decides whether its one line shows the whole request.
    connect(m_detail, &ApprovalDetail::hidesPartChanged, this, &ApprovalCard::apply);
    m_foot = new ChatStyledText({}, this);
    {
        using namespace KitLayout;
        m_column = Column({ m_head, m_title, m_headline, m_detail, m_buttons, m_foot, Stretch {} }).attachTo(this);
    }
    observe();
    refresh();
}

ApprovalCard::~ApprovalCard() = default;

void ApprovalCard::setProps(Props props)
{
    if (props == m_props)
        return;
    const bool newStore = props.store != m_props.store;
    m_props = std::move(props);
    if (newStore)
        observe();
    refresh();
}

bool ApprovalCard::waiting(
    const ConversationApproval &approval, const std::optional<QString> &answered, const ConversationModel &model)
{
    if (answered)
        return false;
    return model.state && model.state->approval && model.state->approval->id == approval.id;
}

QString ApprovalCard::footText(const ConversationApproval &approval, const std::optional<QString> &answered)
{
    if (!answered)
        return approvalCardGone.toString();
    // What the chosen option does, in this application's words: the agent's label could say
    // anything.
    for (const ConversationApprovalOption &option : approval.options) {
        if (option.id == *answered)
            return approvalCardAnswered + ApprovalButtons::kindTitle(option);
    }
    // An answer the options no longer list is still an answer: shown as it came, with nothing
    // in it hidden.
    return approvalCardAnswered + TextRules::decidingLine(*answered);
}

QMargins ApprovalCard::padding() const
{
    if (m_props.style.footer)
        return { 18, 18, 18, 18 };
    const int vertical = m_props.oneLine ? 8 : 10;
    return { 10, vertical, 10, vertical };
}

int ApprovalCard::partSpacing() const
{
    if (m_props.style.footer)
        return 12;
    return m_props.oneLine ? 6 : 8;
}

qreal ApprovalCard::radius() const
{
    return m_props.style.footer ? 20 : 12;
}

ApprovalButtons *ApprovalCard::buttons() const
{
    return m_buttons->isHidden() ? nullptr : m_buttons;
}

ApprovalDetail *ApprovalCard::detail() const
{
    return m_detail->isHidden() ? nullptr : m_detail;
}

ChatStyledText *ApprovalCard::foot() const
{
    return m_foot->isHidden() ? nullptr : m_foot;
}

ChatStyledText *ApprovalCard::headline() const
{
    return m_headline->isHidden() ? nullptr : m_headline;
}

ChatStyledText *ApprovalCard::title() const
{
    return m_title->isHidden() ? nullptr : m_title;
}

StateChipDot *ApprovalCard::dot() const
{
    return m_head->isHidden() || m_dot->isHidden() ? nullptr : m_dot;
}

void ApprovalCard::observe()
{
    disconnect(m_watch);
    if (m_props.store)
        m_watch = connect(m_props.store.get(), &ConversationStore::modelChanged, this, &ApprovalCard::refresh);
}

void ApprovalCard::refresh()
{
    m_waiting = m_props.store && waiting(m_props.approval, m_props.answered, m_props.store->model());
    apply();
}

void ApprovalCard::apply()
{
    const ConversationStyle &style = m_props.style;
    const bool page = style.footer;
    const ConversationApproval &approval = m_props.approval;
    // What the person approves is read as it was sent: a control that reorders or hides text
    // shows as a mark where it stands. The title is one line of bounded length besides, so it
    // cannot draw a line of its own under it; the detail below holds the whole of what is asked.
    const QString title = TextRules::decidingLine(approval.title);

    m_column->setContentsMargins(padding());
    m_column->setSpacing(partSpacing());
    setSizePolicy(QSizePolicy::Preferred, m_props.oneLine ? QSizePolicy::Expanding : QSizePolicy::Preferred);

    // The head: on the page a dot and "Needs your OK" over the title; elsewhere one text.
    m_head->setVisible(page);
    m_title->setVisible(page);
    m_headline->setVisible(!page);
    if (page) {
        m_dot->setVisible(m_waiting);
        m_needsOK->setProps(
            { .runs = { { ConversationWords::needsOK.toString(), WorkspaceFont::font(style.small + 1, QFont::Medium),
                  m_waiting ? WorkspaceTheme::Token::accent : WorkspaceTheme::Token::text3 } },
                .maxLines = 1 });
        m_title->setProps({ .runs
            = { { title, WorkspaceFont::font(style.body + 1, QFont::Medium), WorkspaceTheme::Token::ink } },
            .maxLines = 0 });
    } else {
        const QFont font = WorkspaceFont::font(style.body, QFont::DemiBold);
        m_headline->setProps(
            { .runs = { { ConversationWords::needsOK + approvalCardJoin, font, WorkspaceTheme::Token::accent },
                  { title, font, WorkspaceTheme::Token::ink } },
                .maxLines = m_props.oneLine ? 1 : 0 });
    }

    m_detail->setVisible(approval.detail.has_value());
    m_detail->setProps({ .detail = approval.detail.value_or(QString()), .style = style, .oneLine = m_props.oneLine });

    // The foot: the buttons while the agent waits, what became of it otherwise.
    m_buttons->setVisible(m_waiting);
    m_buttons->setProps({ .store = m_props.store, .approval = approval, .style = style, .review = review() });
    m_foot->setVisible(!m_waiting);
    m_foot->setProps({ .runs
        = { { footText(approval, m_props.answered), WorkspaceFont::font(style.small), WorkspaceTheme::Token::text3 } },
        .maxLines = 0 });

    KitIdentity::set(*this, u"chat-approval"_s, ConversationWords::needsOK + approvalCardJoin + title);
    m_fade->set(m_waiting);
    updateGeometry();
    update();
}

bool ApprovalCard::review() const
{
    // One line of a longer request (a title or a detail of more lines, or cut at the card's
    // edge) would have the person allow what they cannot see.
    return m_props.oneLine && (m_detail->hidesPart() || m_headline->cut());
}

void ApprovalCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout has already given the headline its new width: whether it is cut is known.
    if (m_waiting && review() != m_buttons->props().review)
        apply();
}

void ApprovalCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal share = m_fade->value();
    const QRectF box = QRectF(rect());
    painter.fillPath(KitShape::roundedRect(box, radius()),
        KitColor::mix(WorkspaceTheme::surface(), WorkspaceTheme::accentTint(), share));
    KitShape::strokeInside(painter, box, radius(),
        KitColor::mix(WorkspaceTheme::line(), KitColor::faded(WorkspaceTheme::coral(), borderOpacity), share));
}

} // namespace quenby
