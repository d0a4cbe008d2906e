#include "PlatformMergeModel.h"

#include "Cloud/CloudHTTPClient.h"
#include "Placement/MergeEndpoints.h"
#include "Placement/PlatformMergeWords.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/Failure.h"

#include <exception>
#include <map>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct MergeModelRegistry
{
    std::map<QString, std::shared_ptr<PlatformMergeModel>> models;
    // The platform models whose change of person already empties the registry.
    QList<QPointer<PlatformModel>> watched;
};

MergeModelRegistry &mergeModelRegistry()
{
    // Never destroyed: models outlive every page, and a static destructor would run after
    // the application object is gone.
    static auto *registry = new MergeModelRegistry();
    return *registry;
}

// A model made over `platform` must not survive a change of person there: going back to a
// merge page would show the last person's files.
void forgetOnChangeOfPerson(PlatformModel &platform)
{
    MergeModelRegistry &registry = mergeModelRegistry();
    registry.watched.removeAll(QPointer<PlatformModel>());
    for (const QPointer<PlatformModel> &known : std::as_const(registry.watched)) {
        if (known.data() == &platform)
            return;
    }
    registry.watched.append(QPointer<PlatformModel>(&platform));
    // The platform model is the context, not a merge model, so emptying the registry from
    // here never destroys the receiver of the call under way.
    QObject::connect(&platform, &PlatformModel::accountForgotten, &platform, [] { PlatformMergeModel::forgetAll(); });
}

} // namespace

PlatformMergeModel::PlatformMergeModel(QString agent, QString merge, PlatformModel &platform)
    : m_agentID(std::move(agent))
    , m_mergeID(std::move(merge))
    , m_platform(&platform)
{ }

PlatformMergeModel::~PlatformMergeModel() = default;

std::shared_ptr<PlatformMergeModel> PlatformMergeModel::model(
    const QString &agent, const QString &merge, PlatformModel &platform)
{
    MergeModelRegistry &registry = mergeModelRegistry();
    if (const auto found = registry.models.find(merge); found != registry.models.end())
        return found->second;
    std::shared_ptr<PlatformMergeModel> made(new PlatformMergeModel(agent, merge, platform));
    registry.models.emplace(merge, made);
    forgetOnChangeOfPerson(platform);
    return made;
}

std::shared_ptr<PlatformMergeModel> PlatformMergeModel::seeded(
    const QString &agent, PlatformMerge merge, const QList<PlatformConflictSides> &sides, PlatformModel &platform)
{
    std::shared_ptr<PlatformMergeModel> made(new PlatformMergeModel(agent, merge.id, platform));
    made->m_seeded = true;
    for (const PlatformConflictSides &side : sides)
        made->m_sides.insert(side.path, side);
    const QList<PlatformConflict> open = merge.open();
    if (!open.isEmpty())
        made->m_selected = open.first().path;
    made->m_merge = std::move(merge);
    MergeModelRegistry &registry = mergeModelRegistry();
    registry.models.insert_or_assign(made->m_mergeID, made);
    forgetOnChangeOfPerson(platform);
    return made;
}

std::shared_ptr<PlatformMergeModel> PlatformMergeModel::registered(const QString &merge)
{
    const MergeModelRegistry &registry = mergeModelRegistry();
    const auto found = registry.models.find(merge);
    return found == registry.models.end() ? nullptr : found->second;
}

void PlatformMergeModel::forgetAll()
{
    // Moved out first: a model that goes with its last holder must find the registry already
    // consistent.
    auto models = std::exchange(mergeModelRegistry().models, {});
    models.clear();
}

std::optional<PlatformConflictSides> PlatformMergeModel::shown() const
{
    if (!m_selected)
        return std::nullopt;
    const auto found = m_sides.constFind(*m_selected);
    if (found == m_sides.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<CloudHTTPClient> PlatformMergeModel::client() const
{
    if (!m_platform)
        return std::nullopt;
    try {
        return m_platform->client();
    } catch (const std::exception &) {
        // Signed out or no platform configured: the page has nothing to ask, and says nothing.
        return std::nullopt;
    }
}

QCoro::Task<void> PlatformMergeModel::load(std::stop_token stop)
{
    if (m_seeded || !m_platform)
        co_return;
    std::optional<CloudHTTPClient> reached = client();
    if (!reached)
        co_return;
    const QPointer<PlatformMergeModel> self(this);
    setSides({});
    try {
        QCoro::Task<PlatformMerge> reading = MergeEndpoints::merge(std::move(*reached), m_agentID, m_mergeID, stop);
        PlatformMerge read = co_await std::move(reading);
        if (!self)
            co_return;
        setMerge(std::move(read));
        // A file already chosen stays chosen, even when it is settled now.
        if (!m_selected) {
            const QList<PlatformConflict> open = m_merge->open();
            if (!open.isEmpty())
                setSelected(open.first().path);
            else if (!m_merge->conflicts.isEmpty())
                setSelected(m_merge->conflicts.first().path);
        }
        setFailure(std::nullopt);
    } catch (const CancelledError &) {
        co_return;
    } catch (...) {
        // The merge read before stays, with the sentence under it.
        if (self)
            setFailure(PlatformModel::sentence(std::current_exception()));
        co_return;
    }
    // The cache was emptied before the read, so this reads the chosen file's sides again.
    if (m_selected) {
        QCoro::Task<void> selecting = select(*m_selected, stop);
        co_await std::move(selecting);
    }
}

QCoro::Task<void> PlatformMergeModel::select(QString path, std::stop_token stop)
{
    setSelected(path);
    if (m_seeded || m_sides.contains(path))
        co_return;
    std::optional<CloudHTTPClient> reached = client();
    if (!reached)
        co_return;
    const QPointer<PlatformMergeModel> self(this);
    try {
        QCoro::Task<PlatformConflictSides> reading
            = MergeEndpoints::conflict(std::move(*reached), m_agentID, m_mergeID, path, stop);
        PlatformConflictSides read = co_await std::move(reading);
        if (!self)
            co_return;
        // Kept under the path asked for, whichever file is chosen now: a late answer never
        // shows under another file.
        QMap<QString, PlatformConflictSides> next = m_sides;
        next.insert(path, std::move(read));
        setSides(std::move(next));
        setFailure(std::nullopt);
    } catch (const CancelledError &) {
        co_return;
    } catch (...) {
        if (self)
            setFailure(PlatformModel::sentence(std::current_exception()));
    }
}

QCoro::Task<std::optional<QString>> PlatformMergeModel::resolve(PlatformResolution take, std::optional<QString> content)
{
    if (!m_selected)
        co_return std::nullopt;
    const auto cached = m_sides.constFind(*m_selected);
    // A file is settled only against sides that were read: `seen` comes from them.
    if (cached == m_sides.constEnd() || m_working || m_seeded)
        co_return std::nullopt;
    std::optional<CloudHTTPClient> reached = client();
    if (!reached)
        co_return std::nullopt;
    if (content && PlatformMergeWords::tooLargeToEdit(*content)) {
        const QString sentence = PlatformMergeWords::editTooLarge();
        setFailure(sentence);
        co_return sentence;
    }

    setWorking(true);
    const QString path = *m_selected;
    const QString seen = PlatformMergeWords::seen(*cached);
    const QPointer<PlatformMergeModel> self(this);
    std::optional<PlatformMerge> answered;
    std::optional<QString> failed;
    try {
        QCoro::Task<PlatformMerge> sending
            = MergeEndpoints::resolve(std::move(*reached), m_agentID, m_mergeID, path, take, seen, std::move(content));
        answered = co_await std::move(sending);
    } catch (...) {
        // Every failure is reported, a cancellation too: the person must know the file was
        // not settled.
        failed = PlatformModel::sentence(std::current_exception());
    }
    if (!self)
        co_return failed;
    if (failed) {
        // The file stays open with its sides shown, so the person can choose again.
        setFailure(failed);
        setWorking(false);
        co_return failed;
    }

    const QList<PlatformConflict> open = answered->open();
    setMerge(std::move(answered));
    QMap<QString, PlatformConflictSides> next = m_sides;
    next.remove(path);
    setSides(std::move(next));
    setFailure(std::nullopt);
    if (!open.isEmpty()) {
        QCoro::Task<void> selecting = select(open.first().path);
        co_await std::move(selecting);
        if (!self)
            co_return std::nullopt;
    }
    // The agent list and the agent's notices catch up before the page may act again.
    if (QPointer<PlatformModel> platform = m_platform) {
        QCoro::Task<void> refreshing = platform->refresh();
        co_await std::move(refreshing);
        if (!self)
            co_return std::nullopt;
    }
    setWorking(false);
    co_return std::nullopt;
}

void PlatformMergeModel::setMerge(std::optional<PlatformMerge> value)
{
    if (m_merge == value)
        return;
    m_merge = std::move(value);
    Q_EMIT mergeChanged();
}

void PlatformMergeModel::setSelected(std::optional<QString> value)
{
    if (m_selected == value)
        return;
    m_selected = std::move(value);
    Q_EMIT selectedChanged();
}

void PlatformMergeModel::setSides(QMap<QString, PlatformConflictSides> value)
{
    if (m_sides == value)
        return;
    m_sides = std::move(value);
    Q_EMIT sidesChanged();
}

void PlatformMergeModel::setFailure(std::optional<QString> value)
{
    if (m_failure == value)
        return;
    m_failure = std::move(value);
    Q_EMIT failureChanged();
}

void PlatformMergeModel::setWorking(bool value)
{
    if (m_working == value)
        return;
    m_working = value;
    Q_EMIT workingChanged();
}

} // namespace quenby
