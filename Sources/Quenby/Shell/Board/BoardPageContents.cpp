/*
 * Turns the change signals of many models into one queued refresh(), which rebuilds the table of
 * card contents and emits changed() only when the result differs. Signals that fire often are
 * first compared with what the last refresh noted: the card set, the record key, the device id and
 * whether each conversation had items. The model getters work from the models at each call and
 * answer empty once a model they need is gone. asking() and usesCredits() read the stored table
 * instead, so they lag behind a change until the refresh has run.
 */
#include "Shell/Board/BoardPageContents.h"

#include "Account/LarkwellAccount.h"
#include "Board/BoardSummary.h"
#include "Board/BoardsSupport.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/Clock.h"

#include <QTimeZone>

namespace quenby {

BoardPageContents::BoardPageContents(
    QString id, AppShell &shell, BoardModel &board, LarkwellAccount *account, Fixed fixed, QObject *parent)
    : QObject(parent)
    , m_id(std::move(id))
    , m_shell(&shell)
    , m_board(&board)
    , m_account(account)
    , m_fixed(std::move(fixed))
{
    // One loop can connect these because the signals in each braced list have the same type; a
    // signal with other arguments needs its own connect.
    PlatformModel &platform = shell.platform();
    for (const auto changed :
        { &PlatformModel::agentsChanged, &PlatformModel::devicesChanged, &PlatformModel::profilesChanged,
            &PlatformModel::profileDocumentsChanged, &PlatformModel::credentialsChanged, &PlatformModel::movesChanged })
        connect(&platform, changed, this, &BoardPageContents::schedule);
    for (const auto changed : { &BoardModel::statusesChanged, &BoardModel::filesSupportedChanged })
        connect(&board, changed, this, &BoardPageContents::schedule);
    // A saved layout comes back as a new record at every drop: only its name counts here.
    connect(&board, &BoardModel::boardChanged, this, [this] {
        // The comparison is with the last refresh, not the last signal, so a name that changes
        // twice in a turn still leads to one refresh.
        if (recordKey() != m_record)
            schedule();
    });
    // A drag changes the layout at every step: only a change of the card set counts.
    connect(&board, &BoardModel::layoutChanged, this, [this] {
        if (cardSet() != m_cards)
            schedule();
    });
    connect(&shell.boards(), &BoardsModel::supportChanged, this, &BoardPageContents::schedule);
    connect(&shell.thisMac(), &ThisMacModel::statusChanged, this, &BoardPageContents::schedule);
    // The model tells of every change; only a change of this computer's record counts here.
    connect(&shell.thisMac(), &ThisMacModel::changed, this, [this] {
        if (thisDevice() != m_device)
            schedule();
    });
    // The account is optional; without one there is no plan to follow, and creditsLine() works
    // from an empty plan.
    if (account)
        connect(account, &LarkwellAccount::planChanged, this, &BoardPageContents::schedule);
    // Fills the table before the constructor returns. Nobody can be connected yet to hear
    // changed(), so an owner reads table() first and listens afterwards.
    refresh();
}

// The followers' lambdas read m_stores, which is destroyed before QObject's own destructor would
// cut their connections, so they are cut here first.
BoardPageContents::~BoardPageContents()
{
    for (const Followed &followed : std::as_const(m_stores))
        disconnect(followed.connection);
}

std::optional<PlatformBoard> BoardPageContents::serverBoard() const
{
    if (!m_shell)
        return std::nullopt;
    return BoardPageData::serverBoard(m_shell->boards().support(), m_id);
}

QList<PlatformBoard> BoardPageContents::listedBoards() const
{
    if (!m_shell || !m_board)
        return {};
    return BoardPageData::listedBoards(m_shell->boards().support(), m_board->knownBoards(), m_board->board());
}

QHash<QString, PlatformAgent> BoardPageContents::agentsByID() const
{
    return m_shell ? BoardPageData::agentsByID(m_shell->platform().agents()) : QHash<QString, PlatformAgent>();
}

BoardPageData::CreditsLine BoardPageContents::creditsLine() const
{
    const std::optional<AccountPlan> plan = m_account ? m_account->plan() : std::nullopt;
    return BoardPageData::creditsLine(plan, now(), QTimeZone::systemTimeZone(), m_fixed.credits, m_fixed.renews);
}

QList<PlatformAgent> BoardPageContents::selectedAgents() const
{
    return m_board ? BoardPageData::selectedAgents(m_board->selectedCards(), agentsByID()) : QList<PlatformAgent>();
}

std::optional<QString> BoardPageContents::thisDevice() const
{
    if (!m_shell)
        return std::nullopt;
    const std::optional<PlatformDevice> &device = m_shell->thisMac().device();
    return device ? std::optional<QString>(device->id) : std::nullopt;
}

// Works out what all cards share once, then one entry per agent card. Cards of another kind, and
// cards whose agent the platform does not list, get no entry, so the table can be smaller than the
// layout. Neither m_table nor the evaluation count changes here.
BoardPageContents::Table BoardPageContents::contents() const
{
    if (!m_shell || !m_board)
        return {};
    PlatformModel &platform = m_shell->platform();
    const QHash<QString, PlatformAgent> agents = agentsByID();
    const BoardPageData::CreditsLine credits = creditsLine();
    // A fixed time replaces only `now`: with m_fixed.now set to noon, the content is worked out
    // for noon while `menuNow` still follows the platform's clock.
    const QDateTime current = platform.services().clock->now();
    const AgentCardContent::Inputs inputs { .boards = listedBoards(),
        .boardName = BoardPageData::boardName(serverBoard(), m_board->board()),
        .credits = credits.state,
        .renews = credits.renews,
        .thisDevice = thisDevice(),
        .now = m_fixed.now.value_or(current),
        .menuNow = current };
    const ThisMacStatus &thisMac = m_shell->thisMac().status();
    Table table;
    for (const BoardCard &card : m_board->layout().cards) {
        if (card.kind != BoardCard::agentKind)
            continue;
        const auto agent = agents.constFind(card.agent);
        if (agent == agents.cend())
            continue;
        // The local shared pointer keeps the store alive while the content is read through the
        // bare pointer.
        const std::shared_ptr<ConversationStore> store = ConversationStore::store(agent->id, platform);
        table.insert(card.id, AgentCardContent::of(*agent, *m_board, platform, thisMac, store.get(), inputs));
    }
    return table;
}

void BoardPageContents::refresh()
{
    // Cleared first, so a change that arrives during the work can queue another refresh, and a
    // call already queued finds the flag down and does nothing when refresh() was called directly.
    m_scheduled = false;
    m_cards = cardSet();
    m_record = recordKey();
    m_device = thisDevice();
    Table next = contents();
    ++m_evaluations;
    // Done even when the table turns out equal: the noted item flags must be current, or each
    // further change of a conversation would schedule again.
    followStores(next);
    if (next == m_table)
        return;
    // The new table is in place before the signal, so listeners that call table() or asking() read
    // the new state.
    m_table = std::move(next);
    Q_EMIT changed();
}

QSet<QUuid> BoardPageContents::asking() const
{
    QSet<QUuid> cards;
    for (auto entry = m_table.cbegin(); entry != m_table.cend(); ++entry) {
        if (entry->state.ringed)
            cards.insert(entry.key());
    }
    return cards;
}

bool BoardPageContents::usesCredits() const
{
    QList<PlatformAgent> agents;
    agents.reserve(m_table.size());
    for (const AgentCardContent &content : m_table)
        agents.append(content.agent);
    return BoardSummary::usesCredits(agents);
}

// Drops the stores of agents no longer in the table, then follows those of the rest. An agent on
// several cards is followed once, since the ids are gathered in a set.
void BoardPageContents::followStores(const Table &table)
{
    if (!m_shell)
        return;
    QSet<QString> agents;
    for (const AgentCardContent &content : table)
        agents.insert(content.agent.id);
    // erase() already returns the next entry, so the loop advances by hand only when an entry
    // stays.
    for (auto it = m_stores.begin(); it != m_stores.end();) {
        if (agents.contains(it.key())) {
            ++it;
            continue;
        }
        disconnect(it->connection);
        it = m_stores.erase(it);
    }
    for (const QString &agent : std::as_const(agents)) {
        const std::shared_ptr<ConversationStore> store = ConversationStore::store(agent, m_shell->platform());
        // A new agent gets an empty entry here, whose null store never matches, so it goes on to
        // be connected. For a store already followed only the flag is renewed.
        Followed &followed = m_stores[agent];
        followed.transcript = !store->model().items.isEmpty();
        if (followed.store == store.get())
            continue;
        // An agent's store can be replaced by another object; the old connection goes before the
        // entry takes the new one. The entry's QPointer turns null when its store dies, so a new
        // store at the same address is not mistaken for it.
        disconnect(followed.connection);
        followed.store = store.get();
        ConversationStore *watched = store.get();
        // Schedules when the conversation goes from empty to having items, or back. With the flag
        // true and 40 items growing to 41, nothing happens.
        followed.connection = connect(watched, &ConversationStore::modelChanged, this, [this, agent, watched] {
            const auto found = m_stores.constFind(agent);
            if (found != m_stores.cend() && found->transcript != !watched->model().items.isEmpty())
                schedule();
        });
    }
}

// Six signals in one turn queue one refresh: the first raises the flag and the other five return
// at once. With `this` as the context, Qt drops the queued call if the object is gone by then.
void BoardPageContents::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_scheduled)
                refresh();
        },
        Qt::QueuedConnection);
}

// Moving a card leaves this map equal, while giving a card another agent, adding one or removing
// one changes it.
QHash<QUuid, QString> BoardPageContents::cardSet() const
{
    QHash<QUuid, QString> cards;
    if (!m_board)
        return cards;
    cards.reserve(m_board->layout().cards.size());
    for (const BoardCard &card : m_board->layout().cards)
        cards.insert(card.id, card.kind == BoardCard::agentKind ? card.agent : QString());
    return cards;
}

std::optional<std::pair<QString, QString>> BoardPageContents::recordKey() const
{
    if (!m_board || !m_board->board())
        return std::nullopt;
    return std::pair { m_board->board()->id, m_board->board()->name };
}

// The fixed time wins, then the platform's clock; the system time serves only once the shell is
// gone.
QDateTime BoardPageContents::now() const
{
    if (m_fixed.now)
        return *m_fixed.now;
    return m_shell ? m_shell->platform().services().clock->now() : QDateTime::currentDateTimeUtc();
}

} // namespace quenby
