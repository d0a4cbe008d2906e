/*
 * Shows one agent's conversation either as a full page or inside a board card, as pageLayout()
 * decides from the props. New props and the signals of the watched models lead to refresh(), which
 * makes, updates or hides the child pieces, brings the connect sheet up to date and ends in
 * place(), which sets the geometry. Pieces are made when first needed and kept between uses,
 * except the banners and the sheet, which are let go, and the store's own pieces, which are
 * dropped with their store. Placement also feeds back: the height measured for the reply area
 * becomes the thread's bottom inset.
 */
#include "Shell/Chat/AgentChatView.h"

#include "Conversation/ConversationModel.h"
#include "Conversation/ConversationOutgoing.h"
#include "Placement/NoticeAction.h"
#include "Placement/NoticeDismissals.h"
#include "Placement/PlatformAgentPlace.h"
#include "Placement/PlatformLocation.h"
#include "Presentation/RecordedApproval.h"
#include "Shell/Chat/Card/CardPanel.h"
#include "Shell/Chat/ChatFade.h"
#include "Shell/Chat/ConversationThread.h"
#include "Shell/Chat/Reply/EndedReplyBar.h"
#include "Shell/Chat/Reply/ReplyBox.h"
#include "Presentation/EndedCardStrip.h"
#include "Shell/Chat/SecondTicker.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Kit/DashedRule.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Models/PlatformModel.h"
#include "Cloud/CloudFailure.h"
#include "Shell/Models/ThisMacFolders.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/DefaultsStore.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>
#include <QLabel>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The live state's approval, for the card layout: whether the panel asks for one.
std::optional<QString> chatViewApproval(const ConversationModel &model)
{
    // The id stands for the approval, so one approval following another counts as a change even
    // though both states ask for something.
    if (model.state && model.state->approval)
        return model.state->approval->id;
    return std::nullopt;
}

// The page's note over the conversation: inset from the reply box's sides, and above it.
constexpr int chatViewNoteSide = 12;
constexpr int chatViewNoteGap = 8;
// Where the ended bar stands within the reply box's place: the box's field keeps these
// insets from its own sides and foot.
constexpr int chatViewEndedSide = 20;
constexpr int chatViewEndedFoot = 18;

// Wrapped text needs the width to know its height; a widget that does not trade one for the other
// answers with its hint, whatever the width.
int chatViewHeight(QWidget &widget, int width)
{
    return widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
}

} // namespace

// With empty services there are no banners and no connect sheet, since both are made by callables
// that are tested before use.
AgentChatView::AgentChatView(Props props, QWidget *parent)
    : AgentChatView(std::move(props), Services {}, parent)
{ }

AgentChatView::AgentChatView(Props props, Services services, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_services(std::move(services))
{
    if (!m_services.ticker)
        m_services.ticker = SecondTicker::shared();
    KitIdentity::setIdentifier(*this, u"agent-chat"_s);
    observe();
    refresh();
}

AgentChatView::~AgentChatView()
{
    // Cut by hand because QObject's own destructor would do it only after this class's members are
    // gone, and the handlers read those members.
    for (const QMetaObject::Connection &watch : std::as_const(m_watch))
        disconnect(watch);
}

void AgentChatView::setProps(Props props)
{
    // Compares the sources by identity, before the old props are overwritten. Other changes, such
    // as a new style or card, need a refresh but no new connections.
    const bool sameSources
        = props.model == m_props.model && props.store == m_props.store && props.thisMac == m_props.thisMac;
    // A thread and a reply box belong to one store: another store makes them afresh.
    if (props.store != m_props.store) {
        // Each pointer is nulled as well as deleted: the refresh below takes null as the sign to
        // build the piece anew on the new store.
        delete m_thread;
        m_thread = nullptr;
        delete m_reply;
        m_reply = nullptr;
        delete m_panel;
        m_panel = nullptr;
        delete m_cardReply;
        m_cardReply = nullptr;
    }
    m_props = std::move(props);
    // Runs after the props are replaced, because observe() connects to whatever they hold at that
    // moment.
    if (!sameSources)
        observe();
    refresh();
}

void AgentChatView::observe()
{
    for (const QMetaObject::Connection &watch : std::as_const(m_watch))
        disconnect(watch);
    // Without dropping the old connections a second call would refresh twice for one signal, or go
    // on listening to a model no longer shown.
    m_watch.clear();
    const auto again = [this] { refresh(); };
    if (PlatformModel *model = m_props.model) {
        m_watch.append(connect(model, &PlatformModel::agentsChanged, this, again));
        m_watch.append(connect(model, &PlatformModel::devicesChanged, this, again));
        m_watch.append(connect(model, &PlatformModel::dismissalsChanged, this, again));
    }
    if (ThisMacModel *thisMac = m_props.thisMac) {
        m_watch.append(connect(thisMac, &ThisMacModel::statusChanged, this, again));
        // `changed` is also heard when the revision has stayed the same, and then there is nothing
        // to redraw for the banners, which show the grants. Noting the revision at connection time
        // keeps the first such signal from causing a refresh.
        m_grants = thisMac->grantsRevision();
        m_watch.append(connect(thisMac, &ThisMacModel::changed, this, [this, thisMac] {
            if (thisMac->grantsRevision() == m_grants)
                return;
            m_grants = thisMac->grantsRevision();
            refresh();
        }));
    }
    if (ConversationStore *store = m_props.store.get()) {
        // The thread, the panel and the box follow the conversation themselves; this view
        // only cares whether a live state was heard and what it asks.
        m_watch.append(connect(store, &ConversationStore::modelChanged, this,
            [this,
                heard = std::make_shared<std::pair<bool, std::optional<QString>>>(
                    m_props.store->model().state.has_value(), chatViewApproval(m_props.store->model()))] {
                // `heard` starts as the state at connection time and is shared with the handler so
                // it lasts between signals. From {false, none}, a first state asking for approval
                // "a" gives {true, "a"} and a refresh; later changes with the same pair stop here,
                // so a long reply does not rebuild the view again and again.
                const ConversationModel &model = m_props.store->model();
                const std::pair<bool, std::optional<QString>> now { model.state.has_value(), chatViewApproval(model) };
                if (now == *heard)
                    return;
                *heard = now;
                refresh();
            }));
    }
}

// ---- View state --------------------------------------------------------------------------------

void AgentChatView::setReplyHeight(double height)
{
    // The value reaches the thread as its bottom inset through a full refresh. When the view is on
    // show, the placing that follows measures the box itself and may replace it.
    if (height == m_replyHeight)
        return;
    m_replyHeight = height;
    refresh();
}

void AgentChatView::setConnecting(std::optional<ConnectRuntime> runtime)
{
    // Equal when both are empty or both hold the same value. The first half has to come first:
    // once presence agrees, a set `runtime` means `m_connecting` is set too and can be
    // dereferenced.
    const bool same
        = runtime.has_value() == m_connecting.has_value() && (!runtime || runtime->value() == m_connecting->value());
    if (same)
        return;
    m_connecting = runtime;
    // Nothing but the sheet depends on this, so the page or card is left as it is.
    refreshSheet();
    place();
}

// ---- What is drawn -------------------------------------------------------------------------------

std::optional<PlatformAgent> AgentChatView::agent() const
{
    if (!m_props.model)
        return std::nullopt;
    // Looked up by id on each call and returned as a copy, so the answer follows the model's
    // current list and stays valid if that list changes. No model and an id that is not listed
    // give the same empty answer.
    for (const PlatformAgent &listed : m_props.model->agents()) {
        if (listed.id == m_props.id)
            return listed;
    }
    return std::nullopt;
}

bool AgentChatView::hasBanners(
    const PlatformAgent &agent, const QList<PlatformDevice> &devices, const QSet<QDateTime> &dismissed)
{
    // Dismissals reach only the notice: a low disk still brings up banners when each notice has
    // been set aside.
    return PlatformLocation::notice(agent.notices, dismissed).has_value()
        || PlatformAgentPlace::diskLow(agent, devices).has_value();
}

QString AgentChatView::sentence(const std::optional<PlatformAgent> &agent)
{
    // An agent missing from the list has no state to explain, so it gets a sentence of its own.
    if (!agent)
        return unlisted.toString();
    switch (agent->state.value()) {
    case PlatformAgentState::created:
        return u"This agent hasn't been started yet. Start it to talk to it."_s;
    case PlatformAgentState::starting:
        return u"Its machine is being set up. The conversation opens when it's ready."_s;
    case PlatformAgentState::archived:
        return u"This agent was archived after a long time asleep. Restore it to continue: its project files and "
               u"conversation come back on a new machine, and installed packages and caches are rebuilt."_s;
    case PlatformAgentState::moving:
        return u"This agent is moving. The conversation comes back when it arrives."_s;
    case PlatformAgentState::failed:
        return u"This agent stopped because of a problem. Start it again to continue."_s;
    case PlatformAgentState::terminated:
        return u"This agent has been ended. Launch a new one from its profile."_s;
    // States that can talk end up here as well. They need a sentence when the view has no store
    // and so no conversation to show.
    default:
        return u"This agent can't talk right now."_s;
    }
}

bool AgentChatView::pageLayout() const
{
    // A card whose style has a footer is laid out as a page. The false answer therefore guarantees
    // that `card` is set, which refreshCard relies on.
    return !m_props.card || m_props.style.footer;
}

bool AgentChatView::showsConversation() const
{
    const std::optional<PlatformAgent> listed = agent();
    if (!listed || !m_props.store)
        return false;
    // A conversation already heard stays readable after its agent stops: an ended agent with a
    // live state shows its thread with the ended bar below, while one without shows the sentence.
    return listed->state.canTalk() || m_props.store->model().state.has_value();
}

bool AgentChatView::showsBanners() const
{
    const std::optional<PlatformAgent> listed = agent();
    // True only with a listed agent and a model, which is what lets refreshPage dereference both
    // when it gathers the banner inputs.
    return listed && m_props.model
        && hasBanners(*listed, m_props.model->devices(), m_props.model->dismissals().dismissed(m_props.id));
}

bool AgentChatView::asking() const
{
    // Only a card with a chat body can ask; the other bodies never do, whatever the conversation
    // holds.
    if (!m_props.card || !std::holds_alternative<BoardCardBody::Chat>(m_props.card->body.value))
        return false;
    const std::optional<ConversationState> heard
        = m_props.store ? m_props.store->model().state : std::optional<ConversationState>();
    // An approval in the live state settles it. Otherwise the one recorded with the agent counts,
    // if RecordedApproval still shows it given what was heard.
    if (heard && heard->approval)
        return true;
    return RecordedApproval::shown(agent(), heard).has_value();
}

ConnectActions AgentChatView::connectActions()
{
    const std::optional<PlatformAgent> listed = agent();
    // The callbacks hold a plain `this`: they are handed to the thread, a child widget that goes
    // with this view.
    return { .connect = [this](ConnectRuntime runtime) { setConnecting(runtime); },
        .tryAgain = [this] { tryAgain(); },
        .runtime = listed ? ConnectRuntime::fromRuntime(listed->runtimeType) : std::nullopt };
}

std::optional<QString> AgentChatView::thisDevice() const
{
    return m_props.thisMac ? m_props.thisMac->status().device : std::nullopt;
}

// ---- Actions ---------------------------------------------------------------------------------------

void AgentChatView::dismiss(const PlatformNotice &notice)
{
    // A notice is known by its time: one without a time cannot be set aside.
    if (!notice.at || !notice.at->isValid() || !m_props.model)
        return;
    PlatformModel &model = *m_props.model;
    // Changed on a copy and handed back whole. Nothing is refreshed here; the redraw is left to
    // the model's dismissalsChanged signal, which observe() connects.
    NoticeDismissals dismissals = model.dismissals();
    dismissals.dismiss(m_props.id, *notice.at);
    model.setDismissals(dismissals);
    // Without defaults the dismissal lasts as long as the model.
    if (const std::shared_ptr<DefaultsStore> &defaults = model.localDefaults())
        (void)model.dismissals().save(*defaults);
}

void AgentChatView::tryAgain()
{
    if (!m_props.store)
        return;
    // Sends the last prompt once more as a new message; a conversation without one sends nothing.
    if (const std::optional<QString> prompt = m_props.store->model().lastPrompt())
        m_props.store->sendNow(ConversationOutgoing::prompt(*prompt));
}

// Takes its arguments by value because a coroutine keeps them across its waits, when references to
// the caller's could be dangling. The guarded pointers let either model go away meanwhile, and the
// view is not used at all, so it may close while a confirmation is under way.
QCoro::Task<std::optional<QString>> AgentChatView::confirmIn(
    QPointer<ThisMacModel> thisMac, QPointer<PlatformModel> model, QString grant)
{
    // Without this computer's model nothing can be confirmed here; saying so keeps the notice.
    if (!thisMac)
        co_return CloudFailure(u"unavailable"_s, std::nullopt).userText();
    QCoro::Task<std::optional<QString>> confirming = ThisMacFolders::confirm(thisMac, std::move(grant));
    const std::optional<QString> failure = co_await std::move(confirming);
    // Only a success reads the platform again, and the answer waits for that reading, so the
    // caller hears of the success when the new listing is in. An empty result means confirmed; a
    // text is the failure to show.
    if (!failure && model) {
        QCoro::Task<void> reading = model->refresh();
        co_await std::move(reading);
    }
    co_return failure;
}

AgentChatView::BannerInputs AgentChatView::bannerInputs(const PlatformAgent &agent)
{
    // Needs `m_props.model` to be set, which showsBanners() has checked by then. The callbacks
    // capture guarded pointers because a banner's answer may come after this view or a model is
    // gone.
    const QPointer<PlatformModel> model(m_props.model);
    const QPointer<ThisMacModel> thisMac(m_props.thisMac);
    return { .agent = agent,
        .devices = m_props.model->devices(),
        .thisDevice = thisDevice(),
        .grants = thisMac ? thisMac->grants() : QList<FolderGrant>(),
        .dismissed = m_props.model->dismissals().dismissed(m_props.id),
        .dismiss =
            [self = QPointer<AgentChatView>(this)](const PlatformNotice &notice) {
                if (self)
                    self->dismiss(notice);
            },
        .confirm = [thisMac, model](QString grant) { return confirmIn(thisMac, model, std::move(grant)); } };
}

// ---- Building ----------------------------------------------------------------------------------------

void AgentChatView::refresh()
{
    // Looked up once and passed down, so the pieces of one refresh describe the same agent.
    // Placing comes last because it reads which pieces are hidden.
    const std::optional<PlatformAgent> listed = agent();
    if (pageLayout())
        refreshPage(listed);
    else
        refreshCard(listed);
    refreshSheet();
    place();
}

void AgentChatView::refreshPage(const std::optional<PlatformAgent> &listed)
{
    // The layout can change with the props, so pieces left from a card are put out of sight here.
    for (QWidget *cardPiece : { static_cast<QWidget *>(m_panel), static_cast<QWidget *>(m_cardReply) }) {
        if (cardPiece)
            cardPiece->hide();
    }

    const bool banners = showsBanners() && m_services.banners;
    if (banners) {
        // The factory gets the current widget and may return it updated or give another. The old
        // one is deleted here when it differs, so the factory must not delete it, and it must not
        // answer null because the result is shown at once.
        QWidget *made = m_services.banners(bannerInputs(*listed), m_banners, this);
        if (made != m_banners)
            delete m_banners;
        m_banners = made;
        if (!m_rule)
            m_rule = new DashedRule(false, this);
        m_banners->show();
        m_rule->show();
    } else {
        // The banners' own state (a question, a failure) starts afresh when they come back.
        delete m_banners;
        m_banners = nullptr;
        if (m_rule)
            m_rule->hide();
    }

    const bool conversation = showsConversation();
    if (conversation) {
        // `listed` and the store are both set here, as showsConversation() requires them. The top
        // inset is 0 under banners because they have already used it up, and the bottom inset is
        // the height last measured, corrected by place() if the box has changed.
        const ConversationThread::Props threadProps { .style = m_props.style,
            .agentName = listed->name,
            .recorded = RecordedApproval::shown(listed, m_props.store->model().state),
            .topInset = banners ? 0 : m_props.topInset,
            .bottomInset = m_replyHeight,
            .connectActions = connectActions(),
            .now = m_props.now };
        if (!m_thread) {
            m_thread = new ConversationThread(
                m_props.store, threadProps, { .clock = {}, .timer = {}, .ticker = m_services.ticker }, this);
        } else {
            m_thread->setProps(threadProps);
        }
        const QList<PlatformDevice> devices = m_props.model ? m_props.model->devices() : QList<PlatformDevice> {};
        const ReplyBox::Props replyProps { .store = m_props.store,
            .style = m_props.style,
            .agentName = listed->name,
            .running = listed->state.canTalk(),
            .hint = PlatformLocation::replyHint(listed, devices, thisDevice()),
            .dictation = m_services.dictation,
            .listeningSeed = m_props.listeningSeed,
            .micHovered = m_props.micHovered };
        if (!m_reply)
            m_reply = new ReplyBox(replyProps, this);
        else
            m_reply->setProps(replyProps);
        // The top fade's stops are only a start: placePage() replaces them to suit the inset. The
        // bottom one keeps these.
        if (!m_topFade)
            m_topFade = new ChatFade({ { 0, 1 }, { 0.62, 0.94 }, { 1, 0 } }, this);
        if (!m_bottomFade)
            m_bottomFade = new ChatFade({ { 0, 0 }, { 0.34, 0.94 }, { 0.6, 1 } }, this);
        m_thread->show();
        // Under banners the thread begins below their rule, not beneath the header, so no rows
        // need fading there.
        m_topFade->setVisible(!banners);
        m_bottomFade->show();
        // An ended agent takes no message: its bar stands where the box was.
        m_reply->setVisible(!(listed && listed->state.isEnded()));
        // The page's failure text (or a merge's summary) shows over the conversation too, just
        // above the reply box: an action on a page that can talk is answered where the person
        // looks next, not only where an agent that cannot talk explains itself.
        if (!m_note) {
            m_note = KitText::label(QString(), WorkspaceFont::font(12.5), &WorkspaceTheme::coralInk, this);
            m_note->setWordWrap(true);
            m_note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            KitIdentity::setIdentifier(*m_note, u"agent-chat-note"_s);
        }
        // A failure hides the news: with both given, only the failure is read, in coral. News
        // alone is in the secondary colour, and with neither the note is hidden.
        m_note->setText(m_props.failure ? *m_props.failure : m_props.news.value_or(QString()));
        KitText::setColor(m_note, m_props.failure ? KitText::Token(&WorkspaceTheme::coralInk)
                                                  : KitText::Token(&WorkspaceTheme::secondary));
        m_note->setVisible(m_props.failure.has_value() || m_props.news.has_value());
    } else {
        // The note goes too, since the sentence box below then carries the failure or news itself.
        for (QWidget *piece : { static_cast<QWidget *>(m_thread), static_cast<QWidget *>(m_reply),
                 static_cast<QWidget *>(m_topFade), static_cast<QWidget *>(m_bottomFade),
                 static_cast<QWidget *>(m_note) }) {
            if (piece)
                piece->hide();
        }
    }

    // Outside the test above on purpose: an ended agent gets its bar with a conversation or with
    // only a sentence.
    refreshEnded(listed);

    if (!conversation) {
        // The box and its two labels are made together, so this one test covers all three.
        if (!m_sentenceBox) {
            m_sentenceBox = new QWidget(this);
            m_sentence = KitText::label(QString(), WorkspaceFont::font(14), &WorkspaceTheme::secondary, m_sentenceBox);
            m_failure = KitText::label(QString(), WorkspaceFont::font(12.5), &WorkspaceTheme::coralInk, m_sentenceBox);
            for (QLabel *label : { m_sentence, m_failure }) {
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            }
            KitIdentity::setIdentifier(*m_sentence, u"agent-chat-state"_s);
            KitIdentity::setIdentifier(*m_failure, u"agent-chat-failure"_s);
        }
        m_sentence->setText(sentence(listed));
        m_failure->setText(m_props.failure ? *m_props.failure : m_props.news.value_or(QString()));
        KitText::setColor(m_failure, m_props.failure ? KitText::Token(&WorkspaceTheme::coralInk)
                                                     : KitText::Token(&WorkspaceTheme::secondary));
        m_failure->setVisible(m_props.failure.has_value() || m_props.news.has_value());
        m_sentenceBox->show();
    } else if (m_sentenceBox) {
        m_sentenceBox->hide();
    }
}

void AgentChatView::refreshEnded(const std::optional<PlatformAgent> &listed)
{
    if (!listed || !listed->state.isEnded()) {
        if (m_ended)
            m_ended->hide();
        return;
    }
    // A `now` in the props fixes the time the strip is worded for; otherwise it is read at each
    // refresh.
    const QDateTime now = m_props.now.value_or(QDateTime::currentDateTimeUtc());
    const EndedCardStrip strip = EndedCardStrip::of(*listed, m_props.lastSaved, now, QTimeZone::systemTimeZone());
    // Starting is offered only when the strip allows it and there is a callback to carry it out.
    EndedReplyBar::Props props { .lead = strip.lead,
        .kept = strip.text,
        .canStart = strip.canStart && m_props.startEnded != nullptr,
        .offersCloud = m_props.offersCloudStart,
        .starting = m_props.startingEnded,
        .start = m_props.startEnded };
    if (!m_ended)
        m_ended = new EndedReplyBar(std::move(props), this);
    else
        m_ended->setProps(std::move(props));
    m_ended->show();
}

void AgentChatView::refreshCard(const std::optional<PlatformAgent> &listed)
{
    for (QWidget *piece : { static_cast<QWidget *>(m_thread), static_cast<QWidget *>(m_reply),
             static_cast<QWidget *>(m_topFade), static_cast<QWidget *>(m_bottomFade),
             static_cast<QWidget *>(m_sentenceBox), static_cast<QWidget *>(m_rule),
             static_cast<QWidget *>(m_ended) }) {
        if (piece)
            piece->hide();
    }
    // Deleted as in the page without banners, so a question half answered there is not found again
    // later.
    delete m_banners;
    m_banners = nullptr;

    const Card &card = *m_props.card;
    // Only a chat body gets the recorded approval; panels of other kinds are given none.
    const bool chat = std::holds_alternative<BoardCardBody::Chat>(card.body.value);
    const std::optional<ConversationState> heard
        = m_props.store ? m_props.store->model().state : std::optional<ConversationState>();
    const CardPanel::Props panelProps { .store = m_props.store,
        .style = m_props.style,
        .state = card.state,
        .body = card.body,
        .agent = listed,
        .recorded = chat ? RecordedApproval::shown(listed, heard) : std::nullopt,
        .waiting = m_props.waiting,
        .act = card.act,
        .open = card.open,
        .now = m_props.now,
        .lastSaved = m_props.lastSaved };
    if (!m_panel)
        m_panel = new CardPanel(panelProps, { .ticker = m_services.ticker }, this);
    else
        m_panel->setProps(panelProps);
    m_panel->show();

    // While an approval is asked for the box stays away, so the panel is where the person answers.
    // It is also stricter than the page, which keeps its box for an agent that cannot talk as long
    // as it has not ended.
    const bool reply = listed && !asking() && listed->state.canTalk() && m_props.store;
    if (reply) {
        // The card style has no footer: the box shows no hint line, so it is asked for none.
        const ReplyBox::Props replyProps { .store = m_props.store,
            .style = m_props.style,
            .agentName = listed->name,
            .running = true,
            .hint = PlatformLocation::replyHint(std::nullopt, {}, std::nullopt),
            .dictation = m_services.dictation,
            .listeningSeed = m_props.listeningSeed,
            .micHovered = m_props.micHovered };
        if (!m_cardReply)
            m_cardReply = new ReplyBox(replyProps, this);
        else
            m_cardReply->setProps(replyProps);
        m_cardReply->show();
    } else if (m_cardReply) {
        m_cardReply->hide();
    }
}

void AgentChatView::refreshSheet()
{
    // A sheet is rebuilt only for another runtime. An ordinary refresh with the same one returns
    // early, so what the person has done in the sheet is kept; without a factory none is made.
    const bool wanted = m_connecting && m_services.connectSheet;
    const bool same = m_sheet && m_sheetFor && m_connecting && m_sheetFor->value() == m_connecting->value();
    if (wanted && same)
        return;
    if (m_sheet) {
        // The sheet may be closing from its own button: let it go once that click is over.
        m_sheet->hide();
        m_sheet->deleteLater();
        m_sheet = nullptr;
        m_sheetFor.reset();
    }
    if (!wanted)
        return;
    // Held weakly so an open sheet does not keep a store alive that the view has dropped.
    const std::weak_ptr<ConversationStore> store = m_props.store;
    const QPointer<AgentChatView> self(this);
    m_sheet = m_services.connectSheet(
        *m_connecting,
        [store] {
            // A store with a running link connects again; one without is left alone.
            if (const std::shared_ptr<ConversationStore> connected = store.lock())
                connected->reconnect();
        },
        [self] {
            // Closing comes back through setConnecting() into this method, possibly from within
            // the sheet's own click, which is why the old sheet is not deleted on the spot.
            if (self)
                self->setConnecting(std::nullopt);
        },
        this);
    // Noted even when the factory gives nothing. The test for `same` also needs a sheet, so the
    // next refresh asks again.
    m_sheetFor = m_connecting;
    if (m_sheet) {
        m_sheet->show();
        m_sheet->raise();
    }
}

// ---- Placing -------------------------------------------------------------------------------------------

bool AgentChatView::event(QEvent *event)
{
    // A piece asked for another size (the reply box grew a line, the banners changed).
    if (event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::event(event);
}

void AgentChatView::resizeEvent(QResizeEvent *)
{
    place();
}

void AgentChatView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The reply box is measured once it is on show.
    place();
}

void AgentChatView::place()
{
    // Setting geometry or props on the pieces can lead back here through their layout requests. A
    // nested call is dropped, since the outer one is already placing the pieces.
    if (m_placing)
        return;
    m_placing = true;
    if (pageLayout())
        placePage();
    else
        placeCard();
    // After the rest, and raised again, because placing the page raises other pieces that would
    // otherwise cover the sheet.
    if (m_sheet) {
        m_sheet->setGeometry(rect());
        m_sheet->raise();
    }
    m_placing = false;
}

void AgentChatView::placePage()
{
    const int width = this->width();
    const int height = this->height();
    int top = 0;
    // isHidden() and not isVisible(): it tells what refresh() decided even while the window is not
    // yet on show, so the first placing already counts the right pieces.
    const bool banners = m_banners && !m_banners->isHidden();
    if (banners) {
        const int inner = std::max(width - 2 * bannerSide, 0);
        // From the top: the inset, a gap, the banners, another gap and the one-pixel rule. With an
        // inset of 50 and banners 40 high, the rule lies at 90 plus two gaps and the conversation
        // starts one pixel below it.
        const int bannerTop = int(std::round(m_props.topInset)) + bannerGap;
        const int bannerHeight = chatViewHeight(*m_banners, inner);
        m_banners->setGeometry(bannerSide, bannerTop, inner, bannerHeight);
        top = bannerTop + bannerHeight + bannerGap;
        m_rule->setGeometry(0, top, width, 1);
        top += 1;
    }
    const QRect area(0, top, width, std::max(height - top, 0));

    if (m_thread && !m_thread->isHidden()) {
        m_thread->setGeometry(area);
        const int inset = int(std::round(m_props.topInset));
        m_topFade->setGeometry(0, area.top(), width, inset + topFade);
        // The header's lines lie on the whole of the inset: it is the header's own ground, and
        // only below it does the conversation fade in. A wash that thinned out inside the
        // inset let rows scrolled up under the header show through its second line.
        const qreal solid = inset > 0 ? qreal(inset) / qreal(inset + topFade) : 0;
        // Full down to `solid`, then thinning over the rest. When the inset is half of the fade's
        // height, the stops lie at 0, 0.5, 0.75 and 1; with no inset the thinning starts right at
        // the top.
        m_topFade->setStops({ { 0, 1 }, { solid, 1 }, { solid + (1 - solid) * 0.5, 0.6 }, { 1, 0 } });
        const double widest = m_props.style.maxWidth.value_or(replyWidth);
        // Rounded down so the box never passes the style's width, and never wider than the view.
        const int boxWidth = std::min(width, int(std::floor(widest)));
        const bool ended = m_ended && !m_ended->isHidden();
        int boxHeight = 0;
        int boxTop = 0;
        if (ended) {
            // The bar is inset on both sides, while its foot counts towards the box's height so
            // the thread stays clear of that too. A box 600 wide with a bar 50 high gives a bar
            // 560 wide that starts 68 above the bottom.
            const int barWidth = std::max(boxWidth - 2 * chatViewEndedSide, 1);
            const int barHeight = std::min(m_ended->heightForWidth(barWidth), area.height());
            boxHeight = barHeight + chatViewEndedFoot;
            boxTop = area.bottom() + 1 - boxHeight;
            m_ended->setGeometry((width - barWidth) / 2, boxTop, barWidth, barHeight);
        } else {
            boxHeight = std::min(chatViewHeight(*m_reply, boxWidth), area.height());
            // The 1 makes up for QRect::bottom(), which is the last row inside: an area from 0
            // with height 500 answers 499.
            boxTop = area.bottom() + 1 - boxHeight;
            m_reply->setGeometry((width - boxWidth) / 2, boxTop, boxWidth, boxHeight);
        }
        // The note sits on the box's own width, its last line `chatViewNoteGap` above the box.
        const bool noted = m_note && !m_note->isHidden();
        // At least one pixel, so a very narrow view does not ask for a height at a negative width.
        const int noteWidth = std::max(boxWidth - 2 * chatViewNoteSide, 1);
        const int noteHeight = noted ? m_note->heightForWidth(noteWidth) : 0;
        // For a box at 400 and a note 32 high, the note starts at 360. In a short view it stops at
        // the area's top and may then overlap the box.
        const int noteTop = std::max(boxTop - chatViewNoteGap - noteHeight, area.top());
        if (noted)
            m_note->setGeometry((width - noteWidth) / 2, noteTop, noteWidth, noteHeight);
        // Begins above whichever is higher, the note or the box, so rows fade out before they
        // reach either.
        const int fadeTop = std::max((noted ? noteTop : boxTop) - bottomFade, area.top());
        m_bottomFade->setGeometry(0, fadeTop, width, area.bottom() + 1 - fadeTop);
        // The order is the look: rows lowest, the fades over them, then the box, bar and note,
        // which must not be dimmed by a fade.
        m_thread->lower();
        m_topFade->raise();
        m_bottomFade->raise();
        m_reply->raise();
        if (ended)
            m_ended->raise();
        if (noted)
            m_note->raise();
        // The thread keeps its last row above the box, and the note, as they are now.
        if (isVisible() && (m_reply->isVisible() || ended))
            measureReply(boxHeight + (noted ? noteHeight + chatViewNoteGap : 0));
    } else if (m_ended && !m_ended->isHidden()) {
        // With no thread there is no style width to follow and no inset to report, so the bar
        // takes the standard width and nothing is measured.
        const int barWidth = std::max(std::min(width, int(replyWidth)) - 2 * chatViewEndedSide, 1);
        const int barHeight = std::min(m_ended->heightForWidth(barWidth), area.height());
        m_ended->setGeometry((width - barWidth) / 2, area.bottom() + 1 - chatViewEndedFoot - barHeight, barWidth,
            barHeight);
        m_ended->raise();
    }

    if (m_sentenceBox && !m_sentenceBox->isHidden()) {
        // Under banners `area` already starts below the inset; adding it again would push the text
        // too low.
        const int pushed = banners ? 0 : int(std::round(m_props.topInset));
        const int boxWidth = std::min(width, int(sentenceWidth));
        const int sentenceHeight = m_sentence->heightForWidth(boxWidth);
        const int failureHeight = m_failure->isHidden() ? 0 : m_failure->heightForWidth(boxWidth);
        const int gap = m_failure->isHidden() ? 0 : 12;
        const int total = sentenceHeight + gap + failureHeight;
        // Centred in what the header leaves: an area 600 high with an inset of 100 has room for
        // 500, and text 70 high starts at 315. Text taller than the room starts right below the
        // inset and runs down, never up under the header.
        const int room = std::max(area.height() - pushed, 0);
        const int boxTop = area.top() + pushed + std::max((room - total) / 2, 0);
        m_sentenceBox->setGeometry((width - boxWidth) / 2, boxTop, boxWidth, total);
        m_sentence->setGeometry(0, 0, boxWidth, sentenceHeight);
        m_failure->setGeometry(0, sentenceHeight + gap, boxWidth, failureHeight);
    }
}

void AgentChatView::measureReply(int height)
{
    // The equality ends the circle of placing, measuring and new thread props: a second placing
    // with the same height changes nothing. A height of zero, as in a view with no room, is
    // ignored and the last useful one kept.
    if (double(height) == m_replyHeight || height <= 0)
        return;
    m_replyHeight = height;
    if (m_thread) {
        // Changes one field on a copy of the thread's own props. A full refresh would be far more
        // work and would start from inside place().
        ConversationThread::Props props = m_thread->props();
        props.bottomInset = m_replyHeight;
        m_thread->setProps(props);
    }
}

void AgentChatView::placeCard()
{
    const int width = this->width();
    const int height = this->height();
    int replyHeight = 0;
    if (m_cardReply && !m_cardReply->isHidden()) {
        // The box keeps its height; the panel gives way first.
        replyHeight = std::min(chatViewHeight(*m_cardReply, width), height);
        m_cardReply->setGeometry(0, height - replyHeight, width, replyHeight);
    }
    if (m_panel) {
        // In a view 300 high with a box of 60, the panel gets 234: 2 are kept above and 4 below.
        // While asking there is no box and 8 are kept below, which leaves 290.
        const int below = asking() ? 8 : 4;
        const int panelHeight = std::max(height - replyHeight - 2 - below, 0);
        m_panel->setGeometry(8, 2, std::max(width - 16, 0), panelHeight);
    }
}

QSize AgentChatView::sizeHint() const
{
    // A page fills what it is given, so its hint is a plain size that does not depend on the
    // content.
    if (pageLayout())
        return QSize(640, 480);
    const int width = 320;
    // The 6 are the 2 above and 4 below that placeCard() keeps around the panel, and the 16 its
    // two side margins. Change them together, or a card sized by this hint will cut its panel
    // short.
    int height = 6;
    if (m_panel)
        height += m_panel->heightForWidth(width - 16);
    if (m_cardReply && !m_cardReply->isHidden())
        height += chatViewHeight(*m_cardReply, width);
    return QSize(width, height);
}

QSize AgentChatView::minimumSizeHint() const
{
    // Lets a parent layout shrink the view without limit; the placing clamps its sizes for that.
    return QSize(0, 0);
}

// ---- Pieces ---------------------------------------------------------------------------------------------

ConversationThread *AgentChatView::thread() const
{
    // The thread is kept while hidden, so the pointer alone would not tell whether a conversation
    // is on show. The accessors below follow the same rule.
    return m_thread && !m_thread->isHidden() ? m_thread : nullptr;
}

ReplyBox *AgentChatView::replyBox() const
{
    // The page and the card each keep a box of their own, so the layout in force decides which one
    // is meant.
    ReplyBox *shown = pageLayout() ? m_reply : m_cardReply;
    return shown && !shown->isHidden() ? shown : nullptr;
}

EndedReplyBar *AgentChatView::endedBar() const
{
    return m_ended && !m_ended->isHidden() ? m_ended : nullptr;
}

CardPanel *AgentChatView::cardPanel() const
{
    // The panel is kept when the layout turns into a page, so the layout is asked as well as the
    // pointer.
    return !pageLayout() && m_panel ? m_panel : nullptr;
}

QWidget *AgentChatView::banners() const
{
    // Needs no hidden test: banners that are not wanted are deleted, so the pointer is null then.
    return m_banners;
}

DashedRule *AgentChatView::bannerRule() const
{
    return m_rule && !m_rule->isHidden() ? m_rule : nullptr;
}

QLabel *AgentChatView::sentenceLabel() const
{
    return m_sentenceBox && !m_sentenceBox->isHidden() ? m_sentence : nullptr;
}

QLabel *AgentChatView::failureLabel() const
{
    // The same text has two places: the note over a conversation, or the label under the sentence.
    // The note is asked first, and null means neither is showing a failure or news.
    if (m_note && !m_note->isHidden())
        return m_note;
    return m_sentenceBox && !m_sentenceBox->isHidden() && !m_failure->isHidden() ? m_failure : nullptr;
}

ChatFade *AgentChatView::topFadeLayer() const
{
    // A fade belongs to the rows it covers, so it counts only while the thread is on show.
    return m_topFade && !m_topFade->isHidden() && thread() ? m_topFade : nullptr;
}

ChatFade *AgentChatView::bottomFadeLayer() const
{
    return m_bottomFade && !m_bottomFade->isHidden() && thread() ? m_bottomFade : nullptr;
}

} // namespace quenby
