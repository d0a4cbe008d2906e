/*
 * Draws a floating row that sends one typed message to several agents and shows below it how the
 * send went. The props supply the recipients, from which the label, placeholder and button title
 * are derived. The button and Return both go through one send path, which takes the trimmed text
 * and starts a coroutine nobody awaits. That coroutine visits the agents one after another,
 * records each as sent, queued or skipped, and then writes the summary back if the composer still
 * exists.
 */
#include "Shell/Board/BoardComposer.h"

#include "Board/BoardConversations.h"
#include "Conversation/ConversationOutgoing.h"
#include "Design/BlurredShadow.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Board/BoardMessageField.h"
#include "Shell/Board/Canvas/SurfaceFloat.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/TextRules.h"

#include <QLabel>
#include <QPainter>

#include <exception>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int composerSides = 12;
constexpr int composerEnds = 8;
constexpr int composerRowSpacing = 10;
constexpr int composerStackSpacing = 6;
constexpr int composerFieldWidth = 260;

// An agent's name as the recipients' row and the outcome line show it. Names come from the
// platform: kept by the rule for texts from elsewhere, so a name of many marks neither stalls
// the row's layout nor draws far outside it.
QString composerName(const PlatformAgent &agent)
{
    return TextRules::decidingLine(agent.name);
}

// Keeps order and duplicates, so the size of the result equals the number of recipients;
// setProps() takes its count from it.
QStringList composerNames(const QList<PlatformAgent> &agents)
{
    QStringList names;
    names.reserve(agents.size());
    for (const PlatformAgent &agent : agents)
        names.append(composerName(agent));
    return names;
}

} // namespace

BoardComposer::BoardComposer(PlatformModel &platform, QWidget *parent)
    : QWidget(parent)
    , m_platform(&platform)
    , m_shadow(std::make_unique<BlurredShadow>())
{
    KitIdentity::setIdentifier(*this, u"board-composer"_s);
    KitOutsetItem::reserve(*this, SurfaceFloat::band);
    m_to = KitText::label(QString(), WorkspaceFont::font(12.5, QFont::Medium), &WorkspaceTheme::secondary, this);
    m_field = new BoardMessageField(composerFieldWidth, this);
    KitIdentity::setIdentifier(*m_field, u"board-composer-field"_s);
    // The action reads the recipients when it is clicked, so new props reach it without a new
    // callback.
    m_send = new KitButton({ .title = MultiSend::send(1),
                               .style = KitButton::Style::ink,
                               .size = KitButton::Size::sm,
                               .action = [this] { sendToAll(m_props.recipients); } },
        this);
    KitIdentity::setIdentifier(*m_send, u"board-composer-send"_s);
    m_outcome = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::secondary, this);
    KitIdentity::setIdentifier(*m_outcome, u"board-composer-outcome"_s);
    // Has to be hidden here: m_sendOutcome starts empty, so setSendOutcome() with no outcome would
    // return early and leave the line showing.
    m_outcome->hide();

    using namespace KitLayout;
    // The margins add the reserved band to the inner padding, so the contents stay inside the
    // surface paintEvent() draws and the shadow has the band to itself.
    const int band = SurfaceFloat::band;
    Column({ Row({ Aligned { m_to, Qt::AlignVCenter }, Aligned { m_field, Qt::AlignVCenter, 1 },
                     Aligned { m_send, Qt::AlignVCenter } },
                 composerRowSpacing),
               Aligned { m_outcome, Qt::AlignLeft } },
        composerStackSpacing,
        QMargins(band + composerSides, band + composerEnds, band + composerSides, band + composerEnds))
        .attachTo(this);

    // Also fires for setText(), so clearing the field after a send disables the button again.
    connect(m_field, &QLineEdit::textChanged, this, &BoardComposer::followText);
    // Return is never disabled: the send itself passes over blank text.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { sendToAll(m_props.recipients); });
    // Needs the label, field and button made above; it puts the texts and the button in their
    // state for no recipients.
    setProps({});
}

BoardComposer::~BoardComposer() = default;

void BoardComposer::setProps(Props props)
{
    m_props = std::move(props);
    const QStringList names = composerNames(m_props.recipients);
    const int count = int(names.size());
    m_to->setText(MultiSend::to(names));
    m_field->setPlaceholderText(MultiSend::placeholder(count));
    // Starts from the button's present props so that its style, size and action survive the new
    // title.
    KitButton::Props button = m_send->props();
    button.title = MultiSend::send(count);
    m_send->setProps(std::move(button));
    setAccessibleName(MultiSend::to(names));
    followText();
}

QString BoardComposer::message() const
{
    return m_field->text();
}

void BoardComposer::setMessage(const QString &message)
{
    // Setting equal text again would still move the cursor to the end and drop the undo history.
    if (m_field->text() != message)
        m_field->setText(message);
}

void BoardComposer::setSendOutcome(std::optional<QString> outcome)
{
    // An unchanged outcome emits no signal, so a second send with the same result is silent.
    if (outcome == m_sendOutcome)
        return;
    m_sendOutcome = std::move(outcome);
    m_outcome->setText(m_sendOutcome.value_or(QString()));
    m_outcome->setVisible(m_sendOutcome.has_value());
    Q_EMIT sendOutcomeChanged();
}

void BoardComposer::followText()
{
    m_send->setEnabled(!m_field->trimmedText().isEmpty());
}

void BoardComposer::sendToAll(const QList<PlatformAgent> &agents)
{
    const QString text = m_field->trimmedText();
    if (text.isEmpty())
        return;
    // A QCoro task starts at once and runs on after its handle is dropped, so discarding it does
    // not cancel the send.
    QCoro::Task<void> task = run(QPointer<BoardComposer>(this), agents, text, m_platform);
    Q_UNUSED(task);
}

// Takes everything by value: the list and text stay as they were at the send even if setProps() or
// typing changes the composer meanwhile.
QCoro::Task<void> BoardComposer::run(
    QPointer<BoardComposer> self, QList<PlatformAgent> agents, QString text, QPointer<PlatformModel> platform)
{
    const Delivery delivery = co_await deliver(std::move(agents), text, std::move(platform));
    // The composer may have been destroyed during the wait; the messages have gone out by then and
    // only the report is dropped.
    if (!self)
        co_return;
    self->setSendOutcome(delivery.outcome());
    // What the person typed while the send ran is theirs: only the text that went is cleared.
    if (delivery.reachedAnyone() && self->m_field->trimmedText() == text)
        self->setMessage(QString());
}

// Puts an agent in at most one list, and one that fails does not stop those after it. With three
// agents, the first held by a terminal, the second with a holding queue and the third ready, the
// result is one skipped, one queued and one sent.
QCoro::Task<BoardComposer::Delivery> BoardComposer::deliver(
    QList<PlatformAgent> agents, QString text, QPointer<PlatformModel> platform)
{
    Delivery delivery;
    for (const PlatformAgent &agent : agents) {
        // Checked on each round because the platform can go during an await. Agents not yet
        // visited then appear in no list.
        if (!platform)
            break;
        // Held for the whole turn, so the store outlives any wait on it.
        const std::shared_ptr<ConversationStore> store = ConversationStore::store(agent.id, *platform);
        // Comes from the record captured at the send, whereas the status below is read from the
        // store when this agent's turn comes.
        const bool running = BoardConversations::reachable(agent.state);
        const ConversationModel::Status status = store->model().status();
        if (std::holds_alternative<ConversationModel::HeldByTerminal>(status)) {
            delivery.skipped.append({ composerName(agent), MultiSend::Skipped::heldByTerminal });
            continue;
        }
        // Asked before canPrompt(), so a prompt the queue would hold counts as queued and not as
        // skipped.
        if (store->queue().holds(status)) {
            // The store decides again at once, with nothing in between, so a prompt that was
            // to wait does wait: "Queued" is what happened, whatever the call answers.
            try {
                co_await store->prompt(text);
            } catch (const std::exception &) {
            }
            delivery.queued.append(composerName(agent));
            continue;
        }
        const bool connected = store->connected();
        // Without an agentState function, or when it yields nothing, quiet is false.
        const std::optional<PlatformAgentState> state
            = store->source().agentState ? store->source().agentState() : std::nullopt;
        const bool quiet = state && BoardConversations::quiet(*state, connected);
        if (!BoardConversations::canPrompt(status, running, connected, quiet)) {
            // The reason follows the captured record: a reachable agent counts as offline, any
            // other as stopped.
            delivery.skipped.append({ composerName(agent), running ? MultiSend::Skipped::offline : MultiSend::Skipped::stopped });
            continue;
        }
        bool sent = true;
        try {
            co_await store->send(ConversationOutgoing::prompt(text));
        } catch (const std::exception &) {
            // A throwing send becomes an offline skip, which keeps the loop going.
            sent = false;
        }
        if (sent)
            delivery.sent.append(composerName(agent));
        else
            delivery.skipped.append({ composerName(agent), MultiSend::Skipped::offline });
    }
    co_return delivery;
}

void BoardComposer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    SurfaceFloat::paint(painter, *m_shadow, KitOutsetItem::body(*this), WorkspaceTheme::line());
}

} // namespace quenby
