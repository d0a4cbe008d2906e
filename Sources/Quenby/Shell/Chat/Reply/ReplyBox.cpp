#include "Shell/Chat/Reply/ReplyBox.h"

#include "Board/BoardCanvasWords.h"
#include "Board/BoardConversations.h"
#include "Conversation/CardMetrics.h"
#include "Conversation/ChatMic.h"
#include "Conversation/ConversationWords.h"
#include "Design/BlurredShadow.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"
#include "Dictation/ChatLevel.h"
#include "Shell/Chat/Reply/ChatDictation.h"
#include "Shell/Chat/Reply/ReplyBoxField.h"
#include "Shell/Chat/Reply/ReplyCommandList.h"
#include "Shell/Chat/Reply/ReplyLineText.h"
#include "Shell/Chat/Reply/ReplyQueuedRows.h"
#include "Shell/Chat/Reply/ReplySpeechFollower.h"
#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/PlainTooltip.h"
#include "Shell/Models/ConversationStore.h"
#include "Support/TextRules.h"
#include "Testing/CanvasProbe.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>

#include <QCoroTask>

#include <algorithm>
#include <cmath>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int replyFocusMs = 180;
constexpr qreal replyPlainHeight = 46;
constexpr qreal replyPlainInset = 5;
constexpr qreal replyPageButton = 36;
constexpr int replyPageCommands = 8;
constexpr int replyOtherCommands = 3;
constexpr qreal replyHintSize = 12;
constexpr int replyFailureLines = 3;

int replyDraws = 0;

[[nodiscard]] QString replyNotConnected(const QString &name)
{
    return u"Not connected to "_s + TextRules::decidingLine(name) + u" yet. Press Return again in a moment."_s;
}

[[nodiscard]] QString replyHeldPlaceholder()
{
    return u"In the terminal. Back to chat to type here."_s;
}

// The prompt goes out on the store, which the task holds until it is done: the box may be
// gone by then, and only the store's draft and failure line are touched.
QCoro::Task<void> replyPrompt(std::shared_ptr<ConversationStore> store, QString text)
{
    bool failed = false;
    try {
        co_await store->prompt(text);
    } catch (const std::exception &) {
        failed = true;
    }
    if (!failed) {
        store->setSendFailure(std::nullopt);
        co_return;
    }
    // A draft typed meanwhile is the person's newer text and stays.
    if (store->draft().isEmpty())
        store->setDraft(text);
    store->setSendFailure(ConversationStore::notSent());
}

} // namespace

ReplyBox::ReplyBox(Props props, QWidget *parent)
    : QWidget(parent)
    , m_column(new QWidget(this))
    , m_commands(new ReplyCommandList({}))
    , m_queued(new ReplyQueuedRows({}))
    , m_failure(KitText::label(QString(), WorkspaceFont::font(11), &WorkspaceTheme::coralInk))
    , m_hint(new QWidget)
    , m_hintText(new ReplyLineText({ .color = WorkspaceTheme::Token::text3 }))
    , m_hintContext(new ReplyLineText({ .color = WorkspaceTheme::Token::text3, .natural = true }))
    , m_follower(new ReplySpeechFollower({}, this))
    , m_focusFade(std::make_unique<KitFade>(*this, replyFocusMs))
    , m_shadow(std::make_unique<BlurredShadow>())
{
    KitIdentity::setIdentifier(*this, u"reply-box"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_failure->setWordWrap(true);
    m_failure->setTextFormat(Qt::PlainText);
    KitIdentity::setIdentifier(*m_failure, u"reply-failure"_s);
    KitIdentity::setIdentifier(*m_hint, u"reply-hint"_s);
    m_hint->setToolTip(keys.toString());
    m_field = new ReplyBoxField({});

    using namespace KitLayout;
    Row({ Stretch {}, m_hintText, m_hintContext, Stretch {} }, 5).attachTo(m_hint);
    Column({ m_commands, m_queued, m_failure, m_field, m_hint }).attachTo(m_column);
    Column({ m_column }).attachTo(this);
    m_props = std::move(props);
    m_dictation = m_props.dictation;
    followDictation();
    attachStore();
    refresh();
}

void ReplyBox::followDictation()
{
    m_follower->setProps({ .dictation = m_dictation,
        .box = [this](std::optional<QUuid> box) { heardBox(box); },
        .heard = [this](const QString &text) { heard(text); } });
}

ReplyBox::~ReplyBox()
{
    // The box leaves the screen for good: a dictation into it ends, and the draft keeps what
    // was written into it so far. Nothing of the box answers the owner's last changes.
    delete m_follower;
    m_follower = nullptr;
    for (const QMetaObject::Connection &watch : std::as_const(m_storeWatch))
        disconnect(watch);
    if (m_state.listening && m_dictation)
        m_dictation->cancel();
}

void ReplyBox::setProps(Props props)
{
    const bool newStore = props.store != m_props.store;
    m_props = std::move(props);
    if (m_dictation != m_props.dictation) {
        if (m_state.listening && m_dictation)
            m_dictation->cancel();
        m_state.listening = false;
        m_dictation = m_props.dictation;
        followDictation();
    }
    if (newStore)
        attachStore();
    refresh();
}

void ReplyBox::setState(State state)
{
    m_state = std::move(state);
    m_focusFade->set(m_state.focused);
    refresh();
}

void ReplyBox::attachStore()
{
    for (const QMetaObject::Connection &watch : std::as_const(m_storeWatch))
        disconnect(watch);
    m_storeWatch.clear();
    ConversationStore *store = m_props.store.get();
    if (!store)
        return;
    const auto redraw = [this] { refresh(); };
    m_storeWatch = {
        connect(store, &ConversationStore::modelChanged, this, redraw),
        connect(store, &ConversationStore::queueChanged, this, redraw),
        connect(store, &ConversationStore::sendFailureChanged, this, redraw),
        connect(store, &ConversationStore::connectedChanged, this, redraw),
        connect(store, &ConversationStore::draftChanged, this, &ReplyBox::draftChanged),
    };
}

// ---- Derived values --------------------------------------------------------------------------

ReplyBox::Layout ReplyBox::form() const
{
    if (m_props.style.footer)
        return Layout::page;
    return m_props.style.relaid ? Layout::card : Layout::plain;
}

bool ReplyBox::heldByTerminal() const
{
    return m_props.store && std::holds_alternative<ConversationModel::HeldByTerminal>(m_props.store->model().status());
}

bool ReplyBox::showsMic() const
{
    return m_dictation && !heldByTerminal() && m_props.running;
}

bool ReplyBox::turnRunning() const
{
    if (!m_props.store)
        return false;
    const std::optional<ConversationState> &state = m_props.store->model().state;
    return state && state->turn == u"running"_s && !heldByTerminal();
}

QList<ConversationCommand> ReplyBox::commands() const
{
    if (!m_props.store)
        return {};
    const QString &draft = m_props.store->draft();
    if (draft.contains(u' ') || draft.contains(u'\n'))
        return {};
    return m_props.store->model().commands(draft);
}

int ReplyBox::commandLimit() const
{
    return form() == Layout::page ? replyPageCommands : replyOtherCommands;
}

std::optional<QString> ReplyBox::failure() const
{
    if (m_state.speechFailure)
        return m_state.speechFailure;
    if (!m_props.store)
        return std::nullopt;
    if (m_props.store->sendFailure())
        return m_props.store->sendFailure();
    const std::optional<ConversationRefusal> &refusal = m_props.store->model().refusal;
    if (!refusal)
        return std::nullopt;
    // A turn that was running when a queued prompt went is no news while prompts still wait.
    if (refusal->code == u"turn_running"_s && !m_props.store->queue().isEmpty())
        return std::nullopt;
    return ConversationWords::refused(*refusal);
}

bool ReplyBox::crowded() const
{
    if (form() == Layout::page || !m_props.store)
        return false;
    return !commands().isEmpty() || failure().has_value() || m_props.store->queue().shows();
}

bool ReplyBox::quiet() const
{
    if (!m_props.store || !m_props.store->source().agentState)
        return false;
    const std::optional<PlatformAgentState> state = m_props.store->source().agentState();
    return state && BoardConversations::quiet(*state, m_props.store->connected());
}

bool ReplyBox::canSend() const
{
    if (!m_props.store || m_props.store->draft().trimmed().isEmpty())
        return false;
    return BoardConversations::canPrompt(
        m_props.store->model().status(), m_props.running, m_props.store->connected(), quiet());
}

bool ReplyBox::listeningShown() const
{
    return m_state.listening || m_props.listeningSeed.has_value();
}

int ReplyBox::draws()
{
    return replyDraws;
}

ReplyTextView *ReplyBox::textView() const
{
    return m_field->textView();
}

QString ReplyBox::place(const QString &hint)
{
    QString rest = hint;
    if (rest.startsWith(keys)) {
        rest = rest.mid(keys.size());
        if (rest.startsWith(u" \u00b7 "_s))
            rest = rest.mid(3);
    }
    if (rest.isEmpty())
        return keys.toString();
    return rest.left(1).toUpper() + rest.mid(1);
}

// ---- Operations ----------------------------------------------------------------------------

void ReplyBox::write(const QString &text)
{
    if (m_props.store && m_props.store->draft() != text)
        m_props.store->setDraft(text);
}

std::optional<ConversationCommand> ReplyBox::chosenCommand() const
{
    const QList<ConversationCommand> listed = commands();
    if (listed.isEmpty())
        return std::nullopt;
    return listed[std::clamp<qsizetype>(m_state.highlighted, 0, listed.size() - 1)];
}

void ReplyBox::send()
{
    ConversationStore *store = m_props.store.get();
    if (!store)
        return;
    const QString text = store->draft().trimmed();
    // Return first completes the highlighted command; the space it adds ends the list, so the
    // next Return sends.
    if (const std::optional<ConversationCommand> command = chosenCommand()) {
        if (store->draft() != u"/"_s + command->name) {
            write(u"/"_s + command->name + u' ');
            return;
        }
    }
    if (text.isEmpty())
        return;
    if (m_props.running && !store->connected() && !quiet()) {
        store->setSendFailure(replyNotConnected(m_props.agentName));
        return;
    }
    if (!canSend() && !store->queue().holds(store->model().status()))
        return;
    write(QString());
    QCoro::Task<void> task = replyPrompt(m_props.store, text);
    Q_UNUSED(task);
}

bool ReplyBox::listKey(ReplyTextView::ListKey key)
{
    const QList<ConversationCommand> listed = commands();
    const int n = int(listed.size());
    if (n == 0)
        return false;
    switch (key) {
    case ReplyTextView::ListKey::up:
        m_state.highlighted = std::max(m_state.highlighted - 1, 0);
        break;
    case ReplyTextView::ListKey::down:
        m_state.highlighted = std::min(std::min(commandLimit(), n) - 1, m_state.highlighted + 1);
        break;
    case ReplyTextView::ListKey::tab:
        write(u"/"_s + listed[std::min(n - 1, m_state.highlighted)].name + u' ');
        break;
    }
    refresh();
    return true;
}

void ReplyBox::listen()
{
    if (!m_dictation || m_state.listening || !m_props.store)
        return;
    m_state.written = m_props.store->draft();
    m_state.finishing = false;
    m_state.sendHeard = false;
    m_state.dropHeard = false;
    m_state.speechFailure.reset();
    ++m_state.focusRequest;
    refresh();
    // The box listens once the owner names it as its target, not before.
    m_dictation->start(m_state.speech);
}

void ReplyBox::heardBox(std::optional<QUuid> box)
{
    const bool now = box == m_state.speech;
    if (now == m_state.listening)
        return;
    m_state.listening = now;
    if (now) {
        refresh();
        return;
    }
    // The dictation into this box has ended.
    m_state.finishing = false;
    const QString heard = m_dictation ? m_dictation->liveText() : QString();
    write(m_state.dropHeard ? m_state.written : ChatMic::joined(m_state.written, heard));
    if (!m_state.dropHeard && m_dictation && m_dictation->boxFailure())
        m_state.speechFailure = m_dictation->boxFailure();
    const bool sends = m_state.sendHeard && !m_state.dropHeard;
    m_state.sendHeard = false;
    m_state.dropHeard = false;
    if (sends)
        send();
    refresh();
}

void ReplyBox::heard(const QString &text)
{
    if (m_state.listening && !m_state.dropHeard)
        write(ChatMic::joined(m_state.written, text));
}

void ReplyBox::cancelListening()
{
    if (!m_state.listening || !m_dictation)
        return;
    m_state.dropHeard = true;
    m_dictation->cancel();
}

void ReplyBox::stopListening()
{
    if (!m_state.listening || !m_dictation)
        return;
    m_state.finishing = true;
    refresh();
    m_dictation->stop();
}

void ReplyBox::sendListening()
{
    if (!m_state.listening || !m_dictation)
        return;
    m_state.sendHeard = true;
    m_state.finishing = true;
    refresh();
    m_dictation->stop();
}

void ReplyBox::draftChanged()
{
    m_state.highlighted = 0;
    if (!m_state.listening)
        m_state.speechFailure.reset();
    refresh();
}

void ReplyBox::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden by the application (its page left), not by the window being minimised.
    if (!event->spontaneous() && m_state.listening && m_dictation)
        m_dictation->cancel();
}

// ---- Drawing -------------------------------------------------------------------------------

void ReplyBox::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    if (CanvasProbe::enabled())
        ++replyDraws;

    const ConversationStyle &style = m_props.style;
    const Layout kind = form();
    const bool page = kind == Layout::page;
    const bool card = kind == Layout::card;
    ConversationStore *store = m_props.store.get();

    const qreal h = card ? std::round(style.body * 2.4) : replyPlainHeight;
    const qreal inset = page ? replyPlainInset : card ? std::max(std::round(h * 0.1), 2.0) : replyPlainInset;
    const qreal button = page ? replyPageButton : h - 2 * inset;
    const qreal minHeight = page ? 34 : card ? h : 30;
    const qreal maxHeight = page ? 140 : style.body * 7;
    const qreal across = page ? 10 : card ? 10 : 12;
    const qreal leading = page ? across + 8 : across;
    const qreal vertical = page ? 6 : card ? 0 : 8;
    const bool shown = listeningShown();
    const bool held = heldByTerminal();
    const bool running = turnRunning();
    const bool mic = showsMic();
    const QString draft = store ? store->draft() : QString();

    const QList<ConversationCommand> listed = commands();
    const std::optional<QString> failed = failure();
    const PromptQueue queue = store ? store->queue() : PromptQueue {};

    // Above the field: the command list, the queued prompts, the failure line.
    m_commands->setProps({ .commands = listed.mid(0, commandLimit()),
        .highlighted = m_state.highlighted,
        .body = style.body,
        .choose = [this](const QString &name) { write(u"/"_s + name + u' '); } });
    m_commands->setVisible(!listed.isEmpty());

    const QList<ReplyQueuedRows::Row> rows = ReplyQueuedRows::rows(queue);
    m_queued->setProps({ .rows = rows,
        .page = page,
        .body = style.body,
        .small = style.small,
        .edit =
            [this](qsizetype index) {
                if (!m_props.store)
                    return;
                m_props.store->withdrawQueued(index);
                ++m_state.focusRequest;
                refresh();
            },
        .drop =
            [this](qsizetype index) {
                if (!m_props.store)
                    return;
                PromptQueue changed = m_props.store->queue();
                // The prompt is dropped: its text goes nowhere.
                const std::optional<QString> dropped = changed.withdraw(index);
                Q_UNUSED(dropped);
                m_props.store->setQueue(std::move(changed));
            } });
    m_queued->setVisible(!rows.isEmpty());

    m_failure->setFont(WorkspaceFont::font(style.body - 2));
    m_failure->setText(failed.value_or(QString()));
    if (page) {
        m_failure->setToolTip(QString());
        m_failure->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        m_failure->setToolTip(failed ? PlainTooltip::of(*failed) : QString());
        m_failure->setMaximumHeight(int(std::ceil(QFontMetricsF(m_failure->font()).lineSpacing() * replyFailureLines)));
    }
    m_failure->setVisible(failed.has_value());

    // The field.
    const qreal textHeight = page || !shown ? std::clamp(m_state.height, minHeight, maxHeight) : (card ? h : 30);
    qreal room = 0;
    if (!shown) {
        if (page)
            room = mic ? 79 : 41;
        else if (running)
            room = style.small * 8 + (mic ? button + 4 : 0);
        else
            room = button + inset - 6 + (mic ? button + 2 : 0);
    }
    ReplyBoxField::Buttons buttons = ReplyBoxField::Buttons::none;
    if (!shown) {
        if (page)
            buttons = ReplyBoxField::Buttons::page;
        else if (running)
            buttons = ReplyBoxField::Buttons::escapeHint;
        else if (!held && m_props.running)
            buttons = ReplyBoxField::Buttons::inlined;
    }
    ReplyBoxField::Listening listening = ReplyBoxField::Listening::none;
    if (shown)
        listening = m_dictation && m_state.listening ? ReplyBoxField::Listening::live : ReplyBoxField::Listening::still;

    std::function<void()> escape;
    if (m_state.listening)
        escape = [this] { cancelListening(); };
    else if (running)
        escape = [this] {
            if (m_props.store)
                m_props.store->sendNow(ConversationOutgoing::cancel());
        };

    ReplyTextView::Props text {
        .text = { [this] { return m_props.store ? m_props.store->draft() : QString(); },
            [this](const QString &value) { write(value); } },
        .fontSize = style.body - 0.5,
        .enabled = m_props.running && !held,
        .minHeight = minHeight,
        .maxHeight = maxHeight,
        .height = { [this] { return m_state.height; },
            [this](const qreal &value) {
                m_state.height = value;
                refresh();
            } },
        .submit =
            [this] {
                if (!m_state.listening)
                    send();
                else
                    sendListening();
            },
        .key = [this](ReplyTextView::ListKey key) { return listKey(key); },
        .stop = escape,
        .focused = { [this] { return m_state.focused; },
            [this](const bool &value) {
                m_state.focused = value;
                m_focusFade->set(value);
                refresh();
            } },
        .focusRequest = m_state.focusRequest,
        .locked = m_state.listening,
    };

    m_field->setProps({
        .page = page,
        .textHeight = textHeight,
        .leading = leading,
        .across = across,
        .vertical = vertical,
        .room = room,
        .radius = (minHeight + 2 * vertical) / 2,
        .ground = page ? WorkspaceTheme::Token::surface : WorkspaceTheme::Token::well,
        .focus = m_focusFade->value(),
        .button = button,
        .inset = inset,
        .small = style.small,
        .placeholder = held ? replyHeldPlaceholder() : BoardCanvasWords::message(m_props.agentName),
        .placeholderShown = draft.isEmpty() && (page || !shown),
        .placeholderSize = style.body - 0.5,
        // The page's `label` and the others' `text3` are one token.
        .placeholderColor = WorkspaceTheme::Token::text3,
        .textHidden = !page && shown,
        .text = std::move(text),
        .buttons = buttons,
        .showsMic = mic,
        .dictation = m_dictation,
        .micHovered = m_props.micHovered,
        .listen = [this] { listen(); },
        .stopShown = running,
        .canSend = canSend(),
        .send = [this] { send(); },
        .stop =
            [this] {
                if (m_props.store)
                    m_props.store->sendNow(ConversationOutgoing::cancel());
            },
        .listening = listening,
        .meter = m_dictation ? &m_dictation->boxLevel() : nullptr,
        .stillLevel = m_props.listeningSeed.value_or(0.6),
        .finishing = m_state.finishing,
        .cancelListening = [this] { cancelListening(); },
        .stopListening = [this] { stopListening(); },
        .sendListening = [this] { sendListening(); },
        .clicked =
            [this] {
                ++m_state.focusRequest;
                refresh();
            },
    });

    // The hint line, on the page only.
    m_hint->setVisible(page);
    if (page) {
        m_hintText->setProps({ .text = place(m_props.hint),
            .font = WorkspaceFont::font(replyHintSize),
            .color = WorkspaceTheme::Token::text3,
            .alignment = Qt::AlignCenter });
        const std::optional<int> context = store ? CardMetrics::of(store->model()).context : std::nullopt;
        m_hintContext->setProps(
            { .text = context ? u"\u00b7 "_s + QString::number(*context) + u"% context"_s : QString(),
                .font = WorkspaceFont::font(replyHintSize),
                .color = WorkspaceTheme::Token::text3,
                .natural = true });
        m_hintContext->setVisible(context.has_value());
    }

    m_column->layout()->setSpacing(page ? 8 : 6);
    applyFrame();
    m_refreshing = false;
    update();
}

void ReplyBox::applyFrame()
{
    const Layout kind = form();
    const ConversationStyle &style = m_props.style;
    const int padding = int(kind == Layout::plain ? 10 : style.padding);
    const int top = kind == Layout::page ? 14 : kind == Layout::card ? (crowded() ? 4 : 8) : 0;
    const int bottom = kind == Layout::page ? 14 : kind == Layout::card ? 8 : 10;
    int left = padding;
    int right = padding;
    if (style.maxWidth) {
        const int spare = width() - 2 * padding - int(*style.maxWidth);
        if (spare > 0) {
            left += spare / 2;
            right += spare - spare / 2;
        }
    }
    const QMargins margins(left, top, right, bottom);
    if (QWidget::layout()->contentsMargins() != margins)
        QWidget::layout()->setContentsMargins(margins);
}

void ReplyBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyFrame();
}

void ReplyBox::paintEvent(QPaintEvent *)
{
    if (form() != Layout::page)
        return;
    // The page's field floats on a soft shadow, deeper while it has the focus.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal focus = m_focusFade->value();
    const QPainterPath shape = m_field->ground().translated(QPointF(m_field->mapTo(this, QPoint(0, 0))));
    m_shadow->paint(painter, shape, WorkspaceShadow::card.color.resolve(), 10 + 6 * focus, QPointF(0, 3));
}

} // namespace quenby
