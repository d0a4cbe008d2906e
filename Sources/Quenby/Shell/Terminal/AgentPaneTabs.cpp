/*
 * Keeps one tab layout per agent and kind, shared by everyone who asks for it, and writes its
 * changes to the settings store. The registry answers the model already in the slot, or builds one
 * from the stored layout and addresses, or from a default when nothing is loaded. Edits then go
 * through setLayout(), where store() swaps the layout and signals, and save() writes it out. A
 * model without a store takes the same path, but its save() returns at once.
 */
#include "Shell/Terminal/AgentPaneTabs.h"

#include "CommandLine/ShellSessions.h"
#include "Support/DefaultsStore.h"

#include <QSet>

#include <utility>

namespace quenby {

AgentPaneTabs::Registry::Registry(std::shared_ptr<DefaultsStore> defaults)
    : m_defaults(std::move(defaults))
{ }

AgentPaneTabs::Registry::~Registry() = default;

AgentPaneTabs::Registry &AgentPaneTabs::Registry::shared()
{
    static Registry registry;
    return registry;
}

// Models already made hold their own pointer to the earlier store, so this must run before the
// first of() whose model should be kept.
void AgentPaneTabs::Registry::setDefaults(std::shared_ptr<DefaultsStore> defaults)
{
    m_defaults = std::move(defaults);
}

std::shared_ptr<AgentPaneTabs> AgentPaneTabs::Registry::of(
    const QString &agent, Kind kind, const std::optional<PaneTabs> &seeded)
{
    const QString slot = AgentPaneTabs::key(kind, agent);
    if (seeded) {
        auto model = std::make_shared<AgentPaneTabs>(agent, kind, nullptr, *seeded);
        // Replaces a model already in the slot; whoever still holds the old one goes on editing it
        // apart from this one.
        m_models[slot] = model;
        return model;
    }
    if (const auto found = m_models.find(slot); found != m_models.end())
        return found->second;
    // Nothing is written while the model is made, so an area that falls back to the default stays
    // out of the store until its first save.
    PaneTabs layout = defaultLayout(kind);
    QMap<QString, QString> addresses;
    if (m_defaults) {
        if (std::optional<PaneTabsStore::Loaded> loaded = PaneTabsStore::load(kind, agent, *m_defaults)) {
            layout = std::move(loaded->layout);
            addresses = std::move(loaded->addresses);
        }
    }
    auto model = std::make_shared<AgentPaneTabs>(agent, kind, m_defaults, std::move(layout), std::move(addresses));
    m_models[slot] = model;
    return model;
}

// Views that hold a model keep it alive, so the next of() for the same area makes a second one
// beside it.
void AgentPaneTabs::Registry::reset()
{
    m_models.clear();
}

std::shared_ptr<AgentPaneTabs> AgentPaneTabs::of(const QString &agent, Kind kind, const std::optional<PaneTabs> &seeded)
{
    return Registry::shared().of(agent, kind, seeded);
}

QString AgentPaneTabs::key(Kind kind, const QString &agent)
{
    return PaneTabsStore::kindText(kind) + u'/' + agent;
}

PaneTabs AgentPaneTabs::defaultLayout(Kind kind)
{
    return PaneTabs(kind == Kind::terminal ? ShellSessions::first : QStringLiteral("web-1"));
}

AgentPaneTabs::AgentPaneTabs(QString agent, Kind kind, std::shared_ptr<DefaultsStore> defaults, PaneTabs layout,
    QMap<QString, QString> addresses, QObject *parent)
    : QObject(parent)
    , m_agent(std::move(agent))
    , m_kind(kind)
    , m_defaults(std::move(defaults))
    , m_layout(std::move(layout))
    , m_addresses(std::move(addresses))
{ }

AgentPaneTabs::~AgentPaneTabs() = default;

void AgentPaneTabs::setLayout(const PaneTabs &layout)
{
    store(layout);
    save();
}

void AgentPaneTabs::store(const PaneTabs &layout)
{
    if (layout == m_layout)
        return;
    // Assigned before the signal, so a directly connected slot that reads layout() sees the new
    // tabs.
    m_layout = layout;
    Q_EMIT layoutChanged();
}

void AgentPaneTabs::close(const QString &tab)
{
    PaneTabs closed = m_layout;
    if (closed.close(tab)) {
        setLayout(closed);
    } else {
        // The only tab: the fresh name is chosen while the old one still stands, so closing
        // "shell" leaves "shell-2", never a second "shell" the person could take for the first.
        PaneTabs added = m_layout;
        // With "web-1" alone, the layout becomes "web-1" and "web-2", then "web-2"; each step
        // signals and saves.
        added.add(newName());
        setLayout(added);
        PaneTabs again = m_layout;
        again.close(tab);
        setLayout(again);
    }
    // newName() hands out freed names again, so an address left here would turn up in a later tab
    // called the same.
    if (m_addresses.remove(tab) > 0)
        save();
}

QString AgentPaneTabs::newName() const
{
    if (m_kind == Kind::terminal)
        return m_layout.nextName(ShellSessions::first);
    const QStringList taken = m_layout.tabs();
    // Gaps are filled first: with "web-1" and "web-3" open the answer is "web-2".
    for (qint64 number = 1;; ++number) {
        const QString name = QStringLiteral("web-") + QString::number(number);
        if (!taken.contains(name))
            return name;
    }
}

std::optional<QString> AgentPaneTabs::address(const QString &tab) const
{
    const auto found = m_addresses.constFind(tab);
    if (found == m_addresses.cend())
        return std::nullopt;
    return *found;
}

void AgentPaneTabs::remember(const QString &tab, const QString &address)
{
    if (const auto found = m_addresses.constFind(tab); found != m_addresses.cend() && *found == address)
        return;
    m_addresses.insert(tab, address);
    save();
}

void AgentPaneTabs::save()
{
    if (!m_defaults)
        return;
    // Addresses of names the layout no longer holds stay in memory only: a tab closed
    // elsewhere must not come back with a page the person already closed.
    const QStringList tabs = m_layout.tabs();
    const QSet<QString> present(tabs.cbegin(), tabs.cend());
    // A filtered copy, so m_addresses itself is not trimmed and address() still answers for names
    // outside the layout.
    QMap<QString, QString> kept;
    for (auto it = m_addresses.cbegin(); it != m_addresses.cend(); ++it) {
        if (present.contains(it.key()))
            kept.insert(it.key(), it.value());
    }
    PaneTabsStore::save(m_kind, m_agent, m_layout, kept, *m_defaults);
}

} // namespace quenby
