/*
 * Shows a one-line message field for a team run and sends its text as a prompt to the run's lead.
 * Return and the Send button both go through sendToLead() to sendToTeam(), which trims the text
 * and starts the coroutine run(). That coroutine outlives the call, so it works on copies and weak
 * pointers and reports back through setTeamOutcome(). The owner decides which run is addressed,
 * through setProps(), and is asked to drop it through the close callback.
 */
#include "Shell/Board/BoardTeamMessageBox.h"

#include "Conversation/TeamMessage.h"
#include "Design/BlurredShadow.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/PromptQueueWords.h"
#include "Shell/Board/BoardMessageField.h"
#include "Shell/Board/Canvas/SurfaceFloat.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"

#include <QLabel>
#include <QPainter>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int teamBoxSides = 12;
constexpr int teamBoxEnds = 8;
constexpr int teamBoxRowSpacing = 10;
constexpr int teamBoxStackSpacing = 6;
constexpr int teamBoxFieldWidth = 300;
constexpr qreal teamBoxIcon = 13;
constexpr qreal teamBoxCloseGlyph = 11;
constexpr qreal teamBoxCloseSize = 22;

} // namespace

BoardTeamMessageBox::BoardTeamMessageBox(PlatformModel &platform, QWidget *parent)
    : QWidget(parent)
    , m_platform(&platform)
    , m_shadow(std::make_unique<BlurredShadow>())
{
    KitIdentity::setIdentifier(*this, u"board-team-message"_s);
    KitOutsetItem::reserve(*this, SurfaceFloat::band);
    m_field = new BoardMessageField(teamBoxFieldWidth, this);
    KitIdentity::setIdentifier(*m_field, u"board-team-message-field"_s);
    m_field->setEscape([this] { closeBox(); });
    m_send = new KitButton({ .title = u"Send"_s,
                               .style = KitButton::Style::ink,
                               .size = KitButton::Size::sm,
                               .action = [this] { sendToLead(); } },
        this);
    KitIdentity::setIdentifier(*m_send, u"board-team-message-send"_s);
    m_close = new KitIconButton({ .glyph = KitGlyph::x,
                                    .glyphSize = teamBoxCloseGlyph,
                                    .size = teamBoxCloseSize,
                                    .color = WorkspaceTheme::Token::secondary,
                                    .label = TeamMessage::close.toString(),
                                    .action = [this] { closeBox(); } },
        this);
    m_close->setAccessibleName(TeamMessage::closeLabel.toString());
    KitIdentity::setIdentifier(*m_close, u"board-team-message-close"_s);
    m_outcome = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::secondary, this);
    KitIdentity::setIdentifier(*m_outcome, u"board-team-message-outcome"_s);
    m_outcome->hide();

    using namespace KitLayout;
    // The margins are measured from the widget's edge and so include the band around the visible
    // box. paintEvent() puts the icon teamBoxSides inside the body, over the blank space that
    // opens the row: 13 wide, then a 10 gap before the field. Changing one of these without the
    // other moves the icon out of its room.
    const int band = SurfaceFloat::band;
    // The teams icon is painted by the box in the room left before the field.
    Column({ Row({ Space { int(teamBoxIcon) }, Aligned { m_field, Qt::AlignVCenter, 1 },
                     Aligned { m_send, Qt::AlignVCenter }, Aligned { m_close, Qt::AlignVCenter } },
                 teamBoxRowSpacing),
               Aligned { m_outcome, Qt::AlignLeft } },
        teamBoxStackSpacing, QMargins(band + teamBoxSides, band + teamBoxEnds, band + teamBoxSides, band + teamBoxEnds))
        .attachTo(this);

    connect(m_field, &QLineEdit::textChanged, this, &BoardTeamMessageBox::followText);
    connect(m_field, &QLineEdit::returnPressed, this, &BoardTeamMessageBox::sendToLead);
    // textChanged has not fired yet, so without this call Send would start enabled over an empty
    // field.
    followText();
}

BoardTeamMessageBox::~BoardTeamMessageBox() = default;

void BoardTeamMessageBox::setProps(Props props)
{
    // Both ids are copied out because the old run is overwritten in between. Ids are compared
    // rather than whole runs, so fresh data for the same run neither takes the focus nor clears
    // the line. Going from run a to run b while visible does both; going from no run to a does
    // neither here, and showEvent() gives the focus when the box appears.
    const std::optional<QString> before = m_props.run ? std::optional(m_props.run->id) : std::nullopt;
    m_props = std::move(props);
    const std::optional<QString> after = m_props.run ? std::optional(m_props.run->id) : std::nullopt;
    m_field->setPlaceholderText(m_props.run ? TeamMessage::placeholder(m_props.run->name, m_props.leadName) : QString());
    setAccessibleName(m_field->placeholderText());
    // Another run while the box shows: addressed anew, the text kept, the last line gone.
    if (after && before && after != before && isVisible()) {
        setTeamOutcome(std::nullopt);
        setTeamFocused(true);
    }
}

QString BoardTeamMessageBox::teamMessage() const
{
    return m_field->text();
}

void BoardTeamMessageBox::setTeamMessage(const QString &message)
{
    // QLineEdit::setText moves the cursor to the end and clears the undo history even for equal
    // text, so equal text is left alone.
    if (m_field->text() != message)
        m_field->setText(message);
}

bool BoardTeamMessageBox::teamFocused() const
{
    return m_field->hasFocus();
}

void BoardTeamMessageBox::setTeamFocused(bool focused)
{
    if (focused)
        m_field->setFocus(Qt::OtherFocusReason);
    else if (m_field->hasFocus())
        m_field->clearFocus();
}

void BoardTeamMessageBox::setTeamOutcome(std::optional<QString> outcome)
{
    if (outcome == m_teamOutcome)
        return;
    m_teamOutcome = std::move(outcome);
    m_outcome->setText(m_teamOutcome.value_or(QString()));
    // Visibility follows whether there is an outcome, not whether its text is empty.
    m_outcome->setVisible(m_teamOutcome.has_value());
    Q_EMIT teamOutcomeChanged();
}

void BoardTeamMessageBox::closeBox()
{
    setTeamFocused(false);
    setTeamOutcome(std::nullopt);
    // The callback comes last, so the focus and the line are already cleared when the owner
    // reacts. It may be unset.
    if (m_props.close)
        m_props.close();
}

void BoardTeamMessageBox::followText()
{
    // Blank text such as three spaces counts as empty. Return does not pass through the button, so
    // sendToTeam() makes the same test again.
    m_send->setEnabled(!m_field->trimmedText().isEmpty());
}

void BoardTeamMessageBox::sendToLead()
{
    // A run without a lead has nobody to send to, so Return and Send then do nothing.
    if (m_props.run && m_props.run->lead)
        sendToTeam(*m_props.run->lead);
}

void BoardTeamMessageBox::sendToTeam(const QString &lead)
{
    const QString text = m_field->trimmedText();
    if (text.isEmpty() || !m_platform)
        return;
    // The name the line will use, fixed now: the box may be readdressed before the send ends.
    const QString name = m_props.run && m_props.run->lead == lead && !m_props.leadName.isEmpty() ? m_props.leadName
                                                                                                 : lead;
    // A QCoro task starts running at once and goes on after its Task object is dropped, so nothing
    // has to keep it. run() is static and takes its arguments by value, which puts them in the
    // coroutine's frame where they survive this box.
    QCoro::Task<void> task = run(QPointer<BoardTeamMessageBox>(this), lead, text, name, m_platform);
    Q_UNUSED(task);
}

QCoro::Task<void> BoardTeamMessageBox::run(
    QPointer<BoardTeamMessageBox> self, QString lead, QString text, QString name, QPointer<PlatformModel> platform)
{
    if (!platform)
        co_return;
    // The shared pointer keeps the store alive across the wait, even if its other holders let go.
    const std::shared_ptr<ConversationStore> store = ConversationStore::store(lead, *platform);
    bool taken = true;
    try {
        co_await store->prompt(text);
    } catch (const std::exception &) {
        taken = false;
    }
    // The box may have been destroyed during the wait, so no member is touched before this test.
    if (!self)
        co_return;
    if (!taken) {
        self->setTeamOutcome(TeamMessage::refused(name));
        co_return;
    }
    // What the person typed while the send ran is theirs: only the text that went is cleared.
    if (self->m_field->trimmedText() == text)
        self->setTeamMessage(QString());
    // An empty queue means nothing is left waiting, so the line from an earlier send is removed;
    // otherwise it says that the lead has messages waiting.
    self->setTeamOutcome(store->queue().isEmpty() ? std::nullopt : std::optional(PromptQueueWords::waiting(name)));
}

void BoardTeamMessageBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Covers the box being opened; a change of run while it is already visible is handled in
    // setProps().
    setTeamFocused(true);
}

void BoardTeamMessageBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect body = KitOutsetItem::body(*this);
    SurfaceFloat::paint(painter, *m_shadow, body, WorkspaceTheme::line());
    const QRect field = m_field->geometry();
    // QRect::center() answers a whole pixel row, and the added half reaches the middle of that
    // row. For a field at top 10 and height 29 the centre row is 24, the middle 24.5, and the 13
    // high icon starts at 18.
    const QRectF icon(body.left() + teamBoxSides, field.center().y() + 0.5 - teamBoxIcon / 2, teamBoxIcon, teamBoxIcon);
    KitIcon::paint(painter, KitGlyph::teams, icon, teamBoxIcon, WorkspaceTheme::secondary());
}

} // namespace quenby
