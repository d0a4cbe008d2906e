/*
 * Keeps one map from run id to colour index, loads it from the defaults when bound, and writes it
 * back whole at each change. index answers from the map, or picks the colour least used among the
 * other runs and queues a call of set to keep it. set is where a choice enters the map, is
 * announced by `changed` and is stored, so a pick made while drawing and a choice made by hand
 * take the same path.
 */
#include "TeamAuras.h"

#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"

#include <QMetaObject>
#include <QPointer>

#include <array>
#include <limits>
#include <utility>

namespace quenby {

namespace {

// Holds the pointer apart from shared(), so resetForTests can look for the store without making
// one.
std::unique_ptr<TeamAuras> &sharedAuras()
{
    static std::unique_ptr<TeamAuras> auras;
    return auras;
}

// The stored map as a whole, or nothing when any part of it is not text to whole number.
QMap<QString, int> storedAuras(const DefaultsStore &defaults)
{
    const std::optional<JSONValue::Object> object = defaults.object(TeamAuras::defaultsKey.toString());
    if (!object)
        return {};
    QMap<QString, int> chosen;
    for (auto it = object->cbegin(); it != object->cend(); ++it) {
        const std::optional<qint64> index = it.value().integer();
        // Checked before the cast below, which would turn a number too large for int into a
        // different one.
        if (!index || *index < std::numeric_limits<int>::min() || *index > std::numeric_limits<int>::max())
            return {};
        chosen.insert(it.key(), int(*index));
    }
    return chosen;
}

} // namespace

TeamAuras &TeamAuras::shared()
{
    std::unique_ptr<TeamAuras> &auras = sharedAuras();
    if (!auras)
        auras = std::make_unique<TeamAuras>();
    return *auras;
}

void TeamAuras::resetForTests()
{
    // The object itself stays, so references from shared() and connections to it remain valid. No
    // `changed` is emitted here.
    if (TeamAuras *auras = sharedAuras().get()) {
        auras->m_chosen.clear();
        auras->m_defaults.reset();
    }
}

TeamAuras::TeamAuras(QObject *parent)
    : QObject(parent)
{ }

TeamAuras::~TeamAuras() = default;

void TeamAuras::remember(std::shared_ptr<DefaultsStore> defaults)
{
    m_defaults = std::move(defaults);
    // What is loaded replaces the choices held so far; nothing is merged. A null store gives an
    // empty map, so passing null also forgets the choices in memory.
    QMap<QString, int> chosen = m_defaults ? storedAuras(*m_defaults) : QMap<QString, int> {};
    if (chosen == m_chosen)
        return;
    m_chosen = std::move(chosen);
    Q_EMIT changed();
}

std::optional<int> TeamAuras::colourOf(int stored)
{
    // A value edited by hand outside the palette counts as no colour: no view has one for it.
    if (stored < 0 || stored >= colourCount)
        return std::nullopt;
    return stored;
}

std::optional<int> TeamAuras::index(const QString &id, const QStringList &among)
{
    // A stored -1 ends the search here with no colour. Were it treated as missing, a run whose
    // colour was taken away would be given one again.
    if (const auto found = m_chosen.constFind(id); found != m_chosen.cend())
        return colourOf(found.value());
    std::array<int, colourCount> used {};
    for (const QString &other : among) {
        if (other == id)
            continue;
        const auto found = m_chosen.constFind(other);
        if (found == m_chosen.cend())
            continue;
        if (const std::optional<int> colour = colourOf(found.value()))
            ++used[std::size_t(*colour)];
    }
    // The strict comparison keeps the lowest index among equals. With counts 2, 1, 1, 3, 1 the
    // pick moves from 0 to 1, and 2 and 4 do not displace it.
    int pick = 0;
    for (int candidate = 1; candidate < colourCount; ++candidate) {
        if (used[std::size_t(candidate)] < used[std::size_t(pick)])
            pick = candidate;
    }
    // Stored after the drawing that asked; the first of several queued stores for the run wins.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<TeamAuras>(this), id, pick] {
            if (self && !self->m_chosen.contains(id))
                self->set(id, pick);
        },
        Qt::QueuedConnection);
    return pick;
}

void TeamAuras::set(const QString &id, int index)
{
    const auto found = m_chosen.constFind(id);
    if (found != m_chosen.cend() && found.value() == index)
        return;
    // The map is changed before the signal, so a listener that calls index gets the new value. An
    // unbound store still emits and keeps the choice in memory.
    m_chosen.insert(id, index);
    Q_EMIT changed();
    if (!m_defaults)
        return;
    JSONValue::Object stored;
    for (auto it = m_chosen.cbegin(); it != m_chosen.cend(); ++it)
        stored.insert(it.key(), JSONValue(it.value()));
    m_defaults->set(defaultsKey.toString(), JSONValue(std::move(stored)));
}

} // namespace quenby
