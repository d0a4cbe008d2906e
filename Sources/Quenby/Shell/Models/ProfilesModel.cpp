/*
 * Holds the profile open for editing as one draft and carries it through requests to the platform
 * and back into the published fields. Setters compare before they store and signal, and the
 * operations change published state through them. The coroutines share two counters:
 * `m_generation` tells whether the draft on screen is still the one a request was made for, and
 * `m_openRequests` orders overlapping opens. After a suspension they first check that the model
 * still exists, then that the generation held, and only then write. A successful save ends by
 * offering restarts, which `edited()` withdraws again.
 */
#include "ProfilesModel.h"

#include "Cloud/CloudFailure.h"
#include "Library/LibraryViews.h"
#include "Platform/PlatformDocument.h"
#include "Platform/ProfileEndpoints.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Profiles/TeamTools.h"
#include "Shell/Kit/EditBuffer.h"
#include "Shell/Models/PlatformModel.h"

#include <QPointer>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const QString profilesFallbackID = u"profile"_s;
const QString profilesFallbackRuntime = u"claude-code"_s;

// Rethrows the stored exception to learn its type, so `failure` must hold one. Anything that is
// not a CloudFailure counts as no conflict.
bool isProfileConflict(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CloudFailure &cloud) {
        return cloud.code() == u"profile_conflict"_s;
    } catch (...) {
        return false;
    }
}

} // namespace

ProfilesModel::ProfilesModel(PlatformModel &platform, QObject *parent)
    : QObject(parent)
    , m_platform(&platform)
    , m_typing(new EditBuffer(this))
{ }

ProfilesModel::~ProfilesModel() = default;

// ---- Published state ---------------------------------------------------------------------------

void ProfilesModel::setSelected(std::optional<QString> profile)
{
    if (m_selected == profile)
        return;
    // Stored before the signal goes out, so a slot that reads `selected()` already sees the new
    // value. The other setters keep the same order.
    m_selected = std::move(profile);
    Q_EMIT selectedChanged();
}

// Leaves the generation alone: an edit made while a save is out still belongs to the same draft,
// and the save's answer is applied to it.
void ProfilesModel::setDraft(std::optional<ProfileDraft> draft)
{
    if (m_draft == draft)
        return;
    m_draft = std::move(draft);
    Q_EMIT draftChanged();
}

void ProfilesModel::setReveal(std::optional<QString> part)
{
    if (m_reveal == part)
        return;
    m_reveal = std::move(part);
    Q_EMIT revealChanged();
}

void ProfilesModel::setConflict(bool conflict)
{
    if (m_conflict == conflict)
        return;
    m_conflict = conflict;
    Q_EMIT conflictChanged();
}

void ProfilesModel::setFailure(std::optional<QString> failure)
{
    if (m_failure == failure)
        return;
    m_failure = std::move(failure);
    Q_EMIT failureChanged();
}

void ProfilesModel::setNotice(std::optional<QString> notice)
{
    if (m_notice == notice)
        return;
    m_notice = std::move(notice);
    Q_EMIT noticeChanged();
}

void ProfilesModel::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

void ProfilesModel::setRestarting(bool restarting)
{
    if (m_restarting == restarting)
        return;
    m_restarting = restarting;
    Q_EMIT restartingChanged();
}

void ProfilesModel::setRestarts(ProfileRestarts restarts)
{
    if (m_restarts == restarts)
        return;
    m_restarts = std::move(restarts);
    Q_EMIT restartsChanged();
}

void ProfilesModel::setOffersRestart(bool offers)
{
    if (m_offersRestart == offers)
        return;
    m_offersRestart = offers;
    Q_EMIT offersRestartChanged();
}

void ProfilesModel::setUnsupported(QList<PlatformUnsupportedSetting> unsupported)
{
    if (m_unsupported == unsupported)
        return;
    m_unsupported = std::move(unsupported);
    Q_EMIT unsupportedChanged();
}

// ---- Derived lists -----------------------------------------------------------------------------

QList<PlatformAgent> ProfilesModel::followers() const
{
    if (!m_selected)
        return {};
    return ProfileRestarts::followers(*m_selected, m_platform->agents(), m_platform->profileDocuments());
}

QList<PlatformAgent> ProfilesModel::restartable() const
{
    // The offer opens with a finished save and closes at the next `edited()`; in between, the list
    // is worked out anew at each call from the platform's current agents.
    if (!m_offersRestart || !m_selected)
        return {};
    return m_restarts.restartable(
        *m_selected, m_platform->agents(), m_platform->profileDocuments(), m_platform->restartAsks());
}

void ProfilesModel::showOutcome(std::optional<QString> failure, bool conflict, std::optional<QString> notice,
    ProfileRestarts restarts, bool offersRestart)
{
    setFailure(std::move(failure));
    setConflict(conflict);
    setNotice(std::move(notice));
    setRestarts(std::move(restarts));
    setOffersRestart(offersRestart);
}

QString ProfilesModel::failureText(const std::exception_ptr &failure)
{
    return PlatformModel::sentence(failure);
}

// Holds the ids in the platform's list as last read. The id of an unsaved draft is not among them,
// which is one reason `save()` picks the id again.
QSet<QString> ProfilesModel::takenIDs() const
{
    QSet<QString> taken;
    for (const PlatformProfileSummary &summary : m_platform->profiles())
        taken.insert(summary.id);
    return taken;
}

// ---- Operations --------------------------------------------------------------------------------

QCoro::Task<void> ProfilesModel::open(QString profile)
{
    // Counted before the read starts, so the order of asking decides and not the order of answers.
    // If A is opened as request 1 and B as request 2, A's late answer finds 1 != 2 and is dropped.
    const quint64 request = ++m_openRequests;
    if (m_platform->seeded()) {
        if (const std::optional<PlatformDocument> local = m_platform->document(profile)) {
            moveOn();
            setSelected(profile);
            setDraft(ProfileDraft::editing(*local, m_platform->profileDocuments(), 1));
            co_return;
        }
    }
    // A later open, or a draft made or closed meanwhile, overtakes this one: only the person's
    // last choice is shown, and a draft being edited is never replaced by an older request.
    const quint64 generation = m_generation;
    const auto overtaken
        = [this, request, generation] { return request != m_openRequests || generation != m_generation; };
    QPointer<ProfilesModel> self(this);
    std::optional<ProfileEndpoints::VersionedProfile> read;
    std::exception_ptr failed;
    try {
        read = co_await ProfileEndpoints::profile(m_platform->client(), profile);
    } catch (...) {
        failed = std::current_exception();
    }
    // The lambda reads members through `this`, so `self` has to be tested first.
    if (!self || overtaken())
        co_return;
    // The generation has not moved yet, so the draft that stays open can still take the answer of
    // a save under way.
    if (failed) {
        setFailure(failureText(failed));
        co_return;
    }
    moveOn();
    // Taken again because `moveOn()` has just outdated `generation`: if that was 4, this is 5, and
    // the check after the second read compares with 5.
    const quint64 opened = m_generation;
    setSelected(profile);
    setDraft(ProfileDraft::editing(read->document, m_platform->profileDocuments(), read->version));
    setConflict(false);
    setFailure(std::nullopt);
    edited();

    QList<PlatformUnsupportedSetting> unsupported;
    try {
        unsupported = co_await ProfileEndpoints::profileUnsupported(m_platform->client(), profile);
    } catch (...) {
        // Not shown: the settings list simply has nothing to mark.
        unsupported.clear();
    }
    // Only the generation counts here. A newer open that is still reading has replaced nothing
    // yet, so the marks still fit the draft on screen.
    if (!self || m_generation != opened)
        co_return;
    setUnsupported(std::move(unsupported));
}

void ProfilesModel::close()
{
    // Also overtakes an open whose read is still out, so its answer cannot bring a draft back
    // after closing.
    moveOn();
    setSelected(std::nullopt);
    setDraft(std::nullopt);
    setFailure(std::nullopt);
    setNotice(std::nullopt);
    setConflict(false);
    setUnsupported({});
}

void ProfilesModel::openUnsaved(ProfileDraft draft)
{
    moveOn();
    // The id is read before the next line moves the draft away.
    setSelected(draft.document.id());
    setDraft(std::move(draft));
    setConflict(false);
    setFailure(std::nullopt);
    edited();
    setUnsupported({});
}

void ProfilesModel::create(const QString &name)
{
    const QString id = ProfileDraft::newID(name, takenIDs(), profilesFallbackID);
    PlatformDocument document = PlatformDocument::profile(id, name);
    const PlatformSupport &support = m_platform->support();
    const bool listed = support.shown() && !support.runtimes().isEmpty();
    // `first()` needs a list that is not empty, which `listed` ensures; without shown support or
    // runtimes the fallback type is used.
    document.setRuntimeType(listed ? support.runtimes().first().type : profilesFallbackRuntime);
    document = m_platform->newProfile().appliedTo(TeamTools::newProfile(std::move(document)));
    openUnsaved(ProfileDraft(std::move(document)));
}

void ProfilesModel::duplicate()
{
    // Flushed before the draft is looked at, so the copy includes the last keys typed.
    m_typing->flush();
    if (!m_draft)
        return;
    const QString name = m_draft->document.name() + u" copy"_s;
    const QString id = ProfileDraft::newID(name, takenIDs(), profilesFallbackID);
    PlatformDocument document = m_draft->document;
    document.set({ u"id"_s }, JSONValue(id));
    document.set({ u"name"_s }, JSONValue(name));
    // Without a version the copy counts as never saved, and `save()` takes its path for new
    // profiles. A draft named "Reviewer" becomes "Reviewer copy".
    openUnsaved(ProfileDraft(std::move(document), std::nullopt, m_draft->ancestors()));
}

// Takes back what the last save announced, since it no longer describes the draft. Failure and
// conflict stay until a save, an open or a close settles them.
void ProfilesModel::edited()
{
    setNotice(std::nullopt);
    setOffersRestart(false);
    setRestarts({});
}

QCoro::Task<bool> ProfilesModel::save()
{
    m_typing->flush();
    // One save at a time. From `setSaving(true)` on, each return that finds the model alive has to
    // reset the flag, or later saves would be refused here.
    if (!m_draft || !m_draft->canSave() || m_saving)
        co_return false;
    if (!m_draft->version) {
        if (!LibraryViews::canCreate(m_draft->document.name(), true))
            co_return false;
        // The name and the platform's list may have changed since the draft was made, so the id is
        // derived afresh. The selection follows it, because followers and user counts are looked
        // up by `m_selected`.
        const QString id = ProfileDraft::newID(m_draft->document.name(), takenIDs(), profilesFallbackID);
        ProfileDraft renamed = *m_draft;
        renamed.document.set({ u"id"_s }, JSONValue(id));
        setDraft(std::move(renamed));
        setSelected(id);
    }
    setSaving(true);
    // The answer belongs to this draft only: opened elsewhere meanwhile, the draft on screen
    // keeps its own original and version, and the page does not close it.
    const quint64 generation = m_generation;
    // A copy of what goes out: the draft may be edited during the request, and `saved()` below
    // must be told what was sent, not what is on screen by then.
    const PlatformDocument sent = m_draft->document;
    const std::optional<qint64> version = m_draft->version;
    QPointer<ProfilesModel> self(this);
    std::optional<CloudHTTPClient> client;
    std::optional<qint64> saved;
    std::exception_ptr failed;
    try {
        // Made inside the try, so a failure to get a client is shown like a failed save. The same
        // client later reads the unsupported settings.
        client.emplace(m_platform->client());
        saved = co_await ProfileEndpoints::saveProfile(*client, sent, version);
    } catch (...) {
        failed = std::current_exception();
    }
    if (!self)
        co_return false;
    if (generation != m_generation) {
        setSaving(false);
        if (saved) {
            // The profile did change on the platform: the list shows it.
            co_await m_platform->refresh();
        }
        co_return false;
    }
    if (failed) {
        // A conflict sets both the flag and the sentence. The draft keeps its edits and its
        // version.
        setConflict(isProfileConflict(failed));
        setFailure(failureText(failed));
        setSaving(false);
        co_return false;
    }
    ProfileDraft updated = *m_draft;
    updated.saved(sent, *saved);
    setDraft(std::move(updated));
    setConflict(false);
    setFailure(std::nullopt);

    QList<PlatformUnsupportedSetting> unsupported;
    try {
        unsupported = co_await ProfileEndpoints::profileUnsupported(*client, sent.id());
    } catch (...) {
        // The profile is already saved at this point, so a failed read only leaves nothing marked
        // and does not turn the save into a failure.
        unsupported.clear();
    }
    if (!self)
        co_return false;
    // Saved, yet answered with false, because the caller's draft is no longer the one open.
    if (generation != m_generation) {
        setSaving(false);
        co_await m_platform->refresh();
        co_return false;
    }
    setUnsupported(std::move(unsupported));
    PlatformModel *platform = m_platform;
    co_await platform->refresh();
    if (!self)
        co_return false;
    if (generation != m_generation) {
        setSaving(false);
        co_return false;
    }
    // The same count the save button and the footer gave before the save: every agent that
    // uses the profile takes it at its next start. Followers decide only the restart offer.
    const qsizetype users = m_selected
        ? ProfileRestarts::usingCount(*m_selected, m_platform->agents(), m_platform->profileDocuments())
        : 0;
    const std::optional<QString> following = AgentSettingsCopy::profileSaved(users);
    // The copy's text comes without a full stop: a text "X" gives "Saved. X.", and no text gives
    // just "Saved."
    setNotice(following ? u"Saved. "_s + *following + u"."_s : u"Saved."_s);
    // Old outcomes are cleared before the offer opens, so a slot on `offersRestartChanged` does
    // not see those of an earlier save.
    setRestarts({});
    setOffersRestart(true);
    setSaving(false);
    co_return true;
}

QCoro::Task<void> ProfilesModel::restartFollowers()
{
    if (m_restarting)
        co_return;
    setRestarting(true);
    QPointer<ProfilesModel> self(this);
    QPointer<PlatformModel> platform(m_platform);
    // Fixed before the first restart: recording outcomes changes what `restartable()` answers, but
    // not the agents this loop goes through.
    const QList<PlatformAgent> agents = restartable();
    for (const PlatformAgent &agent : agents) {
        const AgentRestartOutcome outcome = co_await platform->restart(agent.id);
        if (!self || !platform)
            co_return;
        // Copied anew after each wait, so a change made to `m_restarts` during the restart is
        // built upon and not overwritten.
        ProfileRestarts restarts = m_restarts;
        restarts.record(agent, outcome);
        setRestarts(std::move(restarts));
    }
    if (m_restarts.anyRestarting())
        setNotice(AgentSettingsCopy::restarting.toString());
    co_await platform->refresh();
    if (!self)
        co_return;
    // Reset only after the refresh, so a second call is turned away until the agents have been
    // read again.
    setRestarting(false);
}

QCoro::Task<void> ProfilesModel::delete_()
{
    if (!m_selected)
        co_return;
    // Kept because the selection may change while the request is out.
    const QString id = *m_selected;
    const quint64 generation = m_generation;
    QPointer<ProfilesModel> self(this);
    std::exception_ptr failed;
    try {
        co_await ProfileEndpoints::deleteProfile(m_platform->client(), id);
    } catch (...) {
        failed = std::current_exception();
    }
    if (!self)
        co_return;
    if (failed) {
        // The refusal belongs to the profile asked about; another one opened since says nothing.
        if (generation == m_generation)
            setFailure(failureText(failed));
        co_return;
    }
    // With another draft open by now, that one stays as it is, and only the refresh below shows
    // the deletion.
    if (generation == m_generation) {
        moveOn();
        setSelected(std::nullopt);
        setDraft(std::nullopt);
        edited();
    }
    co_await m_platform->refresh();
}

} // namespace quenby
