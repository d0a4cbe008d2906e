/*
 * Builds a card out of a headline, a note and one button in a column, and paints the tinted box
 * behind them. The constructor makes the children and the layout once; apply() then pours the
 * props into them, and setProps() runs it again for props that differ. A press of the button leads
 * to wake(), which sends a hold on the conversation through the store in the props. Padding,
 * spacing and corner radius hang on whether the style is the footer's.
 */
#include "Shell/Chat/Approval/RecordedApprovalCard.h"

#include "Conversation/ConversationOutgoing.h"
#include "Conversation/ConversationWords.h"
#include "Presentation/RecordedApproval.h"
#include "Shell/Chat/Approval/ApprovalCard.h"
#include "Shell/Chat/Markdown/ChatStyledText.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Support/TextRules.h"

#include <QBoxLayout>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

RecordedApprovalCard::RecordedApprovalCard(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    m_headline = new ChatStyledText({}, this);
    m_note = new ChatStyledText({}, this);
    // The action reads m_props when it is pressed, so a store that comes later through setProps()
    // is used without the button being made anew.
    m_wake = new KitButton({ .title = RecordedApproval::wake.toString(),
                               .glyph = std::nullopt,
                               .style = KitButton::Style::ink,
                               .size = KitButton::Size::sm,
                               .look = std::nullopt,
                               .wide = false,
                               .action = [this] { wake(); } },
        this);
    {
        using namespace KitLayout;
        m_column = Column({ m_headline, m_note, Aligned { m_wake, Qt::AlignLeft } }).attachTo(this);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Last, since apply() writes to the column and both texts without testing them for null.
    apply();
}

RecordedApprovalCard::~RecordedApprovalCard() = default;

// The store is compared by pointer: a change inside the same store does not count as new props and
// lays out nothing here.
void RecordedApprovalCard::setProps(Props props)
{
    if (props == m_props)
        return;
    m_props = std::move(props);
    apply();
}

int RecordedApprovalCard::padding() const
{
    return m_props.style.footer ? 18 : 10;
}

int RecordedApprovalCard::partSpacing() const
{
    return m_props.style.footer ? 10 : 8;
}

qreal RecordedApprovalCard::radius() const
{
    return m_props.style.footer ? 20 : 12;
}

// Without a store a press does nothing.
void RecordedApprovalCard::wake() const
{
    // Taking hold of the conversation in the chat is what wakes the agent.
    if (m_props.store)
        m_props.store->sendNow(ConversationOutgoing::hold(u"chat"_s));
}

void RecordedApprovalCard::apply()
{
    const ConversationStyle &style = m_props.style;
    const int pad = padding();
    m_column->setContentsMargins(pad, pad, pad, pad);
    m_column->setSpacing(partSpacing());

    // Both parts of the headline share this font and differ only in colour; the note is 1.5
    // smaller, so a body of 14 gives it 12.5.
    const QFont font = WorkspaceFont::font(style.body, QFont::DemiBold);
    // The agent's title, read before the person decides: by the rule for such texts.
    const QString title = TextRules::decidingLine(m_props.waiting.title);
    m_headline->setProps({ .runs = { { ConversationWords::needsOK + u" · "_s, font, WorkspaceTheme::Token::accent },
                               { title, font, WorkspaceTheme::Token::ink } },
        .maxLines = 0 });
    m_note->setProps({ .runs = { { RecordedApproval::note.toString(), WorkspaceFont::font(style.body - 1.5),
                           WorkspaceTheme::Token::secondary } },
        .maxLines = 0 });
    // Takes the same filtered title as the headline, so the two cannot tell the person different
    // things.
    KitIdentity::set(*this, u"chat-recorded-approval"_s, ConversationWords::needsOK + u" · "_s + title);
    updateGeometry();
    update();
}

void RecordedApprovalCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.fillPath(KitShape::roundedRect(box, radius()), WorkspaceTheme::accentTint());
    // Stroked after the fill, so the border lies on top of the tint.
    KitShape::strokeInside(
        painter, box, radius(), KitColor::faded(WorkspaceTheme::coral(), ApprovalCard::borderOpacity));
}

} // namespace quenby
