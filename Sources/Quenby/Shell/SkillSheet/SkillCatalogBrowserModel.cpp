/*
 * Derives the rows, the chosen skill and the text lines from one state struct on every read, and
 * starts loads whenever that state changes. Setters write a field and call settle(), which runs
 * the triggers. These give four keyed tasks their current keys, and the loads write their answers
 * back and settle again. One answer can therefore call for the next load: a search result changes
 * the chosen row, its resolved skill changes the files key, and the files complete the detail.
 * Coroutines that touch the model hold a QPointer to it and test that after a wait, because the
 * model may be deleted meanwhile.
 */
#include "Shell/SkillSheet/SkillCatalogBrowserModel.h"

#include "Cloud/CloudFailure.h"
#include "Library/LibraryEndpoints.h"
#include "Library/PlatformSkill.h"
#include "Shell/Kit/KeyedTask.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/SkillSheet/SkillBrowserWords.h"
#include "Support/Failure.h"
#include "Support/TextRules.h"

#include <exception>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The code a lookup failed with: the refusal's, empty for anything else, so that every other
// error reads as GitHub not answering.
QString browserLookupCode(const std::exception_ptr &failure)
{
    // Rethrowing is how the type behind an exception_ptr is found. The pointer must not be null;
    // both callers ask only when they hold no answer, and then their catch block has set it.
    try {
        std::rethrow_exception(failure);
    } catch (const CloudFailure &refusal) {
        return refusal.code();
    } catch (...) {
        return QString();
    }
}

// Whether a lookup's skill sits in the folder an address names: the folder itself or below
// it, never a sibling whose name merely starts the same ("docs" is not "docs2").
bool browserInFolder(const CatalogSkill &skill, const QString &folder)
{
    return skill.path == folder || skill.path.startsWith(folder + u'/');
}

} // namespace

QString SkillCatalogBrowserModel::Row::id() const
{
    if (const CatalogSkill *skill = catalogSkill())
        return skill->id();
    // std::get cannot miss here: the row holds no CatalogSkill, so it holds the other alternative.
    // An entry with repo "acme/tools" and skill "pdf" gets the id "dir:acme/tools/pdf", while its
    // key in the resolved map is the same text without "dir:".
    return u"dir:"_s + directoryKey(std::get<DirectorySkill>(value));
}

QString SkillCatalogBrowserModel::skillFile()
{
    return u"SKILL.md"_s;
}

QString SkillCatalogBrowserModel::directoryKey(const DirectorySkill &skill)
{
    return skill.repo + u'/' + skill.skill;
}

// Only takes over the seed; no load starts before start(). m_platform is read from m_props because
// props has already been moved from, which relies on m_props being declared first.
SkillCatalogBrowserModel::SkillCatalogBrowserModel(Props props, QObject *parent)
    : QObject(parent)
    , m_props(std::move(props))
    , m_platform(m_props.platform)
    , m_shelfTask(std::make_unique<KeyedTask>())
    , m_searchTask(std::make_unique<KeyedTask>())
    , m_resolveTask(std::make_unique<KeyedTask>())
    , m_filesTask(std::make_unique<KeyedTask>())
{
    m_state.search = m_props.seed.search;
    m_state.picked = m_props.seed.picked;
    m_state.shown = skillFile();
    // A change of the library alters which skills count as added or tickable, so the views must
    // hear of it even though nothing in m_state changed.
    if (m_platform)
        connect(m_platform, &PlatformModel::skillsChanged, this, &SkillCatalogBrowserModel::settle);
}

SkillCatalogBrowserModel::~SkillCatalogBrowserModel()
{
    stop();
}

QList<PlatformSkill> SkillCatalogBrowserModel::library() const
{
    return m_platform ? m_platform->skills() : QList<PlatformSkill>();
}

SkillCatalog::Query SkillCatalogBrowserModel::query() const
{
    return SkillCatalog::query(m_state.search);
}

bool SkillCatalogBrowserModel::isLookup() const
{
    // The mode is tested first because on the Recommended tab an address typed in the box is only
    // filter text for the shelf.
    return m_props.mode == Mode::all && std::holds_alternative<SkillCatalog::Query::Address>(query().value);
}

QList<SkillCatalogBrowserModel::Row> SkillCatalogBrowserModel::rows() const
{
    // Built afresh on each call, so the rows are copies and pointers taken from them last only as
    // long as the returned list or row. Exactly one source feeds the list: the filtered shelf, the
    // directory answer or the lookup. An empty search on the All tab gives no rows.
    QList<Row> made;
    if (m_props.mode != Mode::all) {
        for (CatalogSkill &skill : SkillCatalog::filter(m_state.shelf, m_state.search))
            made.append(Row::skill(std::move(skill)));
        return made;
    }
    const SkillCatalog::Query read = query();
    if (std::holds_alternative<SkillCatalog::Query::Words>(read.value)) {
        for (const DirectorySkill &skill : m_state.directory)
            made.append(Row::directory(skill));
    } else if (const auto *address = std::get_if<SkillCatalog::Query::Address>(&read.value)) {
        // Drawn from whatever lookup is held: its repository is not compared with the address.
        if (m_state.lookup) {
            for (const CatalogSkill &skill : m_state.lookup->skills) {
                if (!address->path || browserInFolder(skill, *address->path))
                    made.append(Row::skill(skill));
            }
        }
    }
    return made;
}

std::optional<SkillCatalogBrowserModel::Row> SkillCatalogBrowserModel::chosenRow() const
{
    // A picked id that is missing from the rows falls back to the first row but is not cleared. If
    // "b" is picked and the rows become "c", "d", then "c" is chosen; once "b" is listed again, it
    // is the choice again.
    const QList<Row> all = rows();
    if (all.isEmpty())
        return std::nullopt;
    if (m_state.picked) {
        for (const Row &row : all) {
            if (row.id() == *m_state.picked)
                return row;
        }
    }
    return all.first();
}

std::optional<CatalogSkill> SkillCatalogBrowserModel::chosen() const
{
    // A catalog row carries its skill, but a directory row has one only after resolveChosen() has
    // stored it under the directory key. Until then the result is empty although a row is chosen,
    // and the files trigger gets an empty key.
    const std::optional<Row> row = chosenRow();
    if (!row)
        return std::nullopt;
    std::optional<CatalogSkill> skill;
    if (const CatalogSkill *own = row->catalogSkill())
        skill = *own;
    else if (const auto found = m_state.resolved.constFind(directoryKey(*row->directorySkill()));
             found != m_state.resolved.cend())
        skill = *found;
    if (!skill)
        return std::nullopt;
    // value() gives an empty list while the files are unread, so a skill is returned before its
    // files arrive.
    return SkillCatalog::filled(*skill, m_state.files.value(skill->id()));
}

QList<CatalogSkill> SkillCatalogBrowserModel::tickedSkills() const
{
    const QList<PlatformSkill> kept = library();
    QList<CatalogSkill> ticked;
    for (const Row &row : rows()) {
        const CatalogSkill *skill = row.catalogSkill();
        // Tickability is tested again because the library may have changed since the tick was set.
        // Going through rows() also leaves out ticked ids that are not listed, and keeps the order
        // of the list for the add.
        if (skill && m_state.ticked.contains(skill->id()) && SkillCatalog::tickable(*skill, kept))
            ticked.append(*skill);
    }
    return ticked;
}

SkillCatalog::InLibrary SkillCatalogBrowserModel::inLibrary(const CatalogSkill &skill) const
{
    return SkillCatalog::inLibrary(skill, library());
}

bool SkillCatalogBrowserModel::tickable(const CatalogSkill &skill) const
{
    return SkillCatalog::tickable(skill, library());
}

std::optional<QString> SkillCatalogBrowserModel::failure() const
{
    return m_props.mode == Mode::all ? m_state.allFailure : m_state.shelfFailure;
}

std::optional<QString> SkillCatalogBrowserModel::leadLine() const
{
    if (m_props.mode != Mode::all)
        return SkillCatalog::shelfLine();
    if (std::holds_alternative<SkillCatalog::Query::Empty>(query().value))
        return SkillCatalog::directoryLine();
    return std::nullopt;
}

std::optional<QString> SkillCatalogBrowserModel::countLine() const
{
    if (m_props.mode != Mode::all) {
        if (m_state.shelf.isEmpty())
            return std::nullopt;
        const std::optional<QString> words
            = SkillCatalog::countWords(rows().size(), m_state.shelf.size(), m_state.search);
        return words ? std::optional<QString>(words->toUpper()) : std::nullopt;
    }
    const SkillCatalog::Query read = query();
    if (const auto *address = std::get_if<SkillCatalog::Query::Address>(&read.value)) {
        if (!m_state.lookup)
            return std::nullopt;
        // The count is that of the rows, not of the whole lookup: if a repository holds 12 skills
        // and 3 sit in the folder the address names, the header gets 3.
        return m_state.lookup->header(address->path, rows().size());
    }
    if (const auto *words = std::get_if<SkillCatalog::Query::Words>(&read.value)) {
        // Two characters is the same lower limit loadWords() uses before it searches, so no count
        // appears for a text that is too short.
        if (words->text.size() >= 2 && !m_state.directory.isEmpty())
            return SkillBrowserWords::directoryCount(m_state.directory.size(), words->text);
    }
    return std::nullopt;
}

std::optional<QString> SkillCatalogBrowserModel::emptyLine() const
{
    // Judged from the mode, the search and the data held. It does not check that the rows are
    // empty or that a load has ended, so the caller decides when the line fits. An empty shelf
    // gives none, as no filter can have emptied it.
    if (m_props.mode != Mode::all) {
        if (m_state.shelf.isEmpty())
            return std::nullopt;
        return SkillBrowserWords::noShelfMatch(TextRules::trimmedBlanks(m_state.search).toString());
    }
    const SkillCatalog::Query read = query();
    if (const auto *words = std::get_if<SkillCatalog::Query::Words>(&read.value)) {
        if (words->text.size() >= 2)
            return SkillBrowserWords::noDirectoryMatch(words->text);
        return SkillCatalog::searchPrompt();
    }
    if (std::holds_alternative<SkillCatalog::Query::Address>(read.value) && m_state.lookup)
        return SkillCatalog::noSkills(*m_state.lookup);
    return std::nullopt;
}

std::optional<QString> SkillCatalogBrowserModel::kind(const CatalogSkill &skill) const
{
    // The order decides: a skill that is in the library and also runs code is marked as added
    // only.
    if (inLibrary(skill) == SkillCatalog::InLibrary::added)
        return SkillBrowserWords::added();
    if (skill.runsCode)
        return SkillBrowserWords::runsCode();
    return std::nullopt;
}

void SkillCatalogBrowserModel::setSearch(const QString &search)
{
    // An unchanged text returns before settle(), so writing the same value back from a view emits
    // no signal and cannot start a loop between view and model.
    if (m_state.search == search)
        return;
    m_state.search = search;
    settle();
}

void SkillCatalogBrowserModel::pick(const QString &id)
{
    if (m_state.picked == id)
        return;
    m_state.picked = id;
    // Settling makes the new choice take effect: the triggers see another row id and start its
    // resolve or the reading of its files.
    settle();
}

void SkillCatalogBrowserModel::setTicked(const QString &id, bool on)
{
    if (m_state.ticked.contains(id) == on)
        return;
    if (on)
        m_state.ticked.insert(id);
    else
        m_state.ticked.remove(id);
    settle();
}

void SkillCatalogBrowserModel::show(const QString &path)
{
    if (m_state.shown == path)
        return;
    m_state.shown = path;
    settle();
}

void SkillCatalogBrowserModel::start()
{
    if (m_started)
        return;
    // Set before settle(), since runTriggers() does nothing while it is false.
    m_started = true;
    settle();
}

void SkillCatalogBrowserModel::stop()
{
    // Cleared first, so that a load which still finishes later can store its answer and settle
    // without starting further loads.
    m_started = false;
    m_shelfTask->stop();
    m_searchTask->stop();
    m_resolveTask->stop();
    m_filesTask->stop();
}

void SkillCatalogBrowserModel::retryResults()
{
    if (m_props.mode != Mode::all) {
        // The returned task may be dropped: a QCoro task starts at once and runs on without its
        // handle. loadShelf() itself returns early when a shelf is already held.
        loadShelf();
        return;
    }
    // Under the search's own task, so that a newer search still overtakes the retry.
    m_searchTask->stop();
    // The key is the current text, the same one runTriggers() passes, so the settling during the
    // retry does not count as a new search. The false skips the debounce wait.
    m_searchTask->run(m_state.search, [this](std::stop_token stop) { return loadAll(false, std::move(stop)); });
}

void SkillCatalogBrowserModel::retryDetail()
{
    const std::optional<Row> row = chosenRow();
    // Without a resolved skill there is nothing to read files for, so the lookup has to be
    // repeated first. After a successful one, settle() starts the files by itself.
    if (row && row->directorySkill() && !m_state.resolved.contains(directoryKey(*row->directorySkill()))) {
        resolveChosen();
        return;
    }
    loadFiles();
}

void SkillCatalogBrowserModel::addChosen()
{
    if (isLookup()) {
        add(tickedSkills());
        return;
    }
    if (const std::optional<CatalogSkill> skill = chosen())
        add({ *skill });
}

void SkillCatalogBrowserModel::add(QList<CatalogSkill> skills)
{
    // A second press while an add runs would send the same skills twice.
    if (skills.isEmpty() || m_state.adding)
        return;
    // Set and settled before the coroutine starts, so the views show the running add and a second
    // call is refused.
    m_state.adding = true;
    m_state.addFailure.reset();
    settle();
    // All arguments go by value into the coroutine's frame. As addAll() is static and knows the
    // model only through a QPointer, the remaining skills are still added after the browser is
    // gone.
    addAll(QPointer<SkillCatalogBrowserModel>(this), m_platform, m_props.loader, std::move(skills));
}

QCoro::Task<void> SkillCatalogBrowserModel::addAll(QPointer<SkillCatalogBrowserModel> self,
    QPointer<PlatformModel> platform, SkillCatalogLoader loader, QList<CatalogSkill> skills)
{
    QString last;
    for (const CatalogSkill &skill : std::as_const(skills)) {
        std::optional<qint64> version;
        // The kept version is fetched only where the add would replace a library skill, and not
        // for a seeded platform. In other cases the loader gets no version.
        if (platform && !platform->seeded()
            && SkillCatalog::inLibrary(skill, platform->skills()) == SkillCatalog::InLibrary::replaces) {
            try {
                const CloudHTTPClient client = platform->client();
                const LibraryEndpoints::VersionedSkill kept = co_await LibraryEndpoints::skill(client, skill.name);
                version = kept.version;
            } catch (...) {
                // Without the version the platform decides whether the add may replace.
            }
        }
        std::optional<QString> failure;
        try {
            last = co_await loader.add(skill, version);
        } catch (...) {
            failure = PlatformModel::sentence(std::current_exception());
        }
        if (failure) {
            if (self) {
                self->m_state.adding = false;
                // With several skills the message needs the name of the one that failed, as in
                // "pdf: " followed by the sentence; a single skill needs none. Those added before
                // it stay added.
                self->m_state.addFailure = skills.size() == 1 ? *failure : skill.name + u": "_s + *failure;
                self->settle();
            }
            // Refreshed after a failure too, because earlier skills of the same list may already
            // be in the library.
            if (platform)
                co_await platform->refresh();
            co_return;
        }
    }
    if (platform)
        co_await platform->refresh();
    if (!self)
        co_return;
    self->m_state.adding = false;
    self->settle();
    // settle() emits changed, and a receiver may delete the model, so the pointer is tested once
    // more.
    if (!self)
        co_return;
    // Copied out first, because the callback ends the sheet and may destroy the model that owns
    // the original while it is still running.
    const Done done = self->m_props.done;
    if (done)
        done(last);
}

QCoro::Task<void> SkillCatalogBrowserModel::loadShelf()
{
    if (!m_state.shelf.isEmpty())
        co_return;
    QPointer<SkillCatalogBrowserModel> self(this);
    // On the All tab the shelf only counts the Recommended segment: the list waits for
    // nothing of it.
    const bool waitedFor = m_props.mode != Mode::all;
    if (waitedFor) {
        m_state.loading = true;
        settle();
    }
    // The operation is copied so that it outlives this model while it runs.
    const SkillCatalogLoader::Recommended recommended = m_props.loader.recommended;
    // The optional tells an empty answer from a failure: an empty list still counts as an answer,
    // clears the failure and writes a count of 0.
    std::optional<QList<CatalogSkill>> answer;
    std::optional<QString> failure;
    try {
        answer = co_await recommended();
    } catch (...) {
        failure = PlatformModel::sentence(std::current_exception());
    }
    if (!self)
        co_return;
    if (answer) {
        m_state.shelf = std::move(*answer);
        m_state.shelfFailure.reset();
        m_props.shelfCount.write(m_state.shelf.size());
    } else {
        m_state.shelfFailure = failure;
    }
    if (waitedFor)
        m_state.loading = false;
    settle();
}

QCoro::Task<void> SkillCatalogBrowserModel::loadAll(bool debounce, std::stop_token stop)
{
    m_state.allFailure.reset();
    const SkillCatalog::Query read = query();
    if (const auto *words = std::get_if<SkillCatalog::Query::Words>(&read.value)) {
        co_await loadWords(words->text, debounce, std::move(stop));
        co_return;
    }
    if (const auto *address = std::get_if<SkillCatalog::Query::Address>(&read.value)) {
        co_await loadAddress(*address, debounce, std::move(stop));
        co_return;
    }
    // An empty box clears both kinds of result at once, without any wait.
    m_state.directory.clear();
    m_state.lookup.reset();
    settle();
}

QCoro::Task<void> SkillCatalogBrowserModel::loadWords(QString text, bool debounce, std::stop_token stop)
{
    QPointer<SkillCatalogBrowserModel> self(this);
    // The lookup goes at once, but the previous directory rows stay through the wait and the
    // search, so the list does not go blank between two words.
    m_state.lookup.reset();
    if (text.size() < 2) {
        m_state.directory.clear();
        settle();
        co_return;
    }
    settle();
    if (debounce) {
        // Held in the coroutine's frame, so the function object survives the wait even if the
        // model and its props do not.
        const Sleep sleep = sleeper();
        co_await sleep(searchWait, stop);
        // Both tests are needed after the wait: the model may be gone, or a newer text may have
        // cancelled this load. Ending here spares the request; three letters typed within 350 ms
        // lead to one search.
        if (!self || stop.stop_requested())
            co_return;
    }
    m_state.loading = true;
    settle();
    const SkillCatalogLoader::Search search = m_props.loader.search;
    std::optional<QList<DirectorySkill>> answer;
    std::optional<QString> failure;
    try {
        answer = co_await search(text);
    } catch (...) {
        failure = PlatformModel::sentence(std::current_exception());
    }
    if (!self)
        co_return;
    // An answer for an older text never replaces the newer one's.
    if (!stop.stop_requested()) {
        m_state.directory = answer ? std::move(*answer) : QList<DirectorySkill>();
        m_state.allFailure = failure;
    }
    m_state.loading = false;
    settle();
}

QCoro::Task<void> SkillCatalogBrowserModel::loadAddress(
    SkillCatalog::Query::Address address, bool debounce, std::stop_token stop)
{
    QPointer<SkillCatalogBrowserModel> self(this);
    m_state.directory.clear();
    // The old lookup's ticks go with the address: left in place, "Add N skills" would add
    // another repository's skills than the one the box names.
    m_state.ticked.clear();
    settle();
    if (debounce) {
        const Sleep sleep = sleeper();
        co_await sleep(lookupWait, stop);
        if (!self || stop.stop_requested())
            co_return;
    }
    m_state.loading = true;
    settle();
    const SkillCatalogLoader::LookUp lookUp = m_props.loader.lookUp;
    std::optional<SkillLookup> answer;
    std::exception_ptr failure;
    try {
        answer = co_await lookUp(address.repo, address.ref);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!stop.stop_requested()) {
        if (answer) {
            const QList<PlatformSkill> kept = library();
            QSet<QString> ticked;
            // Every tickable skill of the repository starts ticked, even outside the folder the
            // address names. tickedSkills() narrows this to the listed rows, so with 12 ticked and
            // 3 listed at most 3 are added. The loop must come before the answer is moved into the
            // state.
            for (const CatalogSkill &skill : std::as_const(answer->skills)) {
                if (SkillCatalog::tickable(skill, kept))
                    ticked.insert(skill.id());
            }
            m_state.lookup = std::move(*answer);
            m_state.ticked = std::move(ticked);
        } else {
            m_state.lookup.reset();
            m_state.allFailure = SkillCatalog::lookupFailure(browserLookupCode(failure), address.repo, address.ref);
        }
    }
    m_state.loading = false;
    settle();
}

QCoro::Task<void> SkillCatalogBrowserModel::resolveChosen()
{
    const std::optional<Row> row = chosenRow();
    if (!row || !row->directorySkill())
        co_return;
    const DirectorySkill entry = *row->directorySkill();
    const QString key = directoryKey(entry);
    // Resolved entries and those being asked for are skipped, so going back and forth between rows
    // does not repeat a lookup. A failed entry is in neither set and can be tried again.
    if (m_state.resolved.contains(key) || m_resolving.contains(key))
        co_return;
    QPointer<SkillCatalogBrowserModel> self(this);
    m_state.resolveFailure.remove(key);
    // Entered before settle(), whose triggers or receivers could otherwise ask for the same key
    // again.
    m_resolving.insert(key);
    settle();
    const SkillCatalogLoader::LookUp lookUp = m_props.loader.lookUp;
    std::optional<SkillLookup> answer;
    std::exception_ptr failure;
    try {
        // The repository's default branch: the directory names no ref.
        answer = co_await lookUp(entry.repo, std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    // Not dropped when the choice moved on: the answer fills its own key and shows when the
    // row is chosen again.
    if (!self)
        co_return;
    m_resolving.remove(key);
    if (answer) {
        // A lookup can succeed without containing the entry's folder, for the directory may list a
        // skill the repository no longer has. That is stored as a failure of this key, like a
        // failed lookup.
        if (const std::optional<CatalogSkill> found = SkillCatalog::folder(entry, *answer))
            m_state.resolved.insert(key, *found);
        else
            m_state.resolveFailure.insert(key, SkillBrowserWords::goneFromRepository(entry.repo, entry.skill));
    } else {
        m_state.resolveFailure.insert(
            key, SkillCatalog::lookupFailure(browserLookupCode(failure), entry.repo, std::nullopt));
    }
    // With the skill stored, chosen() now has a value if this row is still the choice, and
    // settling starts the reading of its files.
    settle();
}

QCoro::Task<void> SkillCatalogBrowserModel::loadFiles()
{
    m_state.filesFailure.reset();
    const std::optional<CatalogSkill> skill = chosen();
    // Files already held or being read are not asked for again. The early exit still settles,
    // because the failure was cleared above and the views have to drop it.
    if (!skill || m_state.files.contains(skill->id()) || m_reading.contains(skill->id())) {
        settle();
        co_return;
    }
    QPointer<SkillCatalogBrowserModel> self(this);
    const QString id = skill->id();
    m_reading.insert(id);
    settle();
    const SkillCatalogLoader::Files files = m_props.loader.files;
    std::optional<QList<CatalogSkillFile>> answer;
    std::optional<QString> failure;
    try {
        answer = co_await files(*skill);
    } catch (...) {
        failure = PlatformModel::sentence(std::current_exception());
    }
    if (!self)
        co_return;
    m_reading.remove(id);
    if (answer)
        m_state.files.insert(id, std::move(*answer));
    else
        m_state.filesFailure = failure;
    settle();
}

void SkillCatalogBrowserModel::settle()
{
    // A nested call only leaves a mark for the outer loop. If the shelf answers at once inside
    // runTriggers(), its settle() returns here, the triggers run a second time with the new rows,
    // and changed is emitted once for both passes.
    if (m_settling) {
        m_settleAgain = true;
        return;
    }
    m_settling = true;
    do {
        m_settleAgain = false;
        runTriggers();
    } while (m_settleAgain);
    m_settling = false;
    // Emitted last, after the flag is cleared: a receiver may write to the model, which needs a
    // full settle of its own, or delete it, so no member is touched afterwards.
    emit changed();
}

void SkillCatalogBrowserModel::runTriggers()
{
    if (!m_started)
        return;
    // Every settle passes through here, so loading once depends on the task leaving an unchanged
    // key alone. The constant key makes the shelf load once per start.
    m_shelfTask->run(u"shelf"_s, [this](std::stop_token) { return loadShelf(); });
    if (m_props.mode == Mode::all) {
        m_searchTask->run(m_state.search, [this](std::stop_token stop) {
            // The first load of a browser goes at once; every later change of the text waits.
            const bool waits = m_state.typed;
            m_state.typed = true;
            return loadAll(waits, std::move(stop));
        });
    }
    // Read after the shelf and search triggers, since these may have changed the rows already.
    const std::optional<Row> row = chosenRow();
    m_resolveTask->run(row ? row->id() : QString(), [this](std::stop_token) { return resolveChosen(); });
    const std::optional<CatalogSkill> skill = chosen();
    // Keyed by the catalog skill, not the row, so a directory row starts this a second time once
    // it is resolved. A new skill opens on its main file, and the add failure of the one before it
    // is dropped.
    m_filesTask->run(skill ? skill->id() : QString(), [this](std::stop_token) {
        m_state.shown = skillFile();
        m_state.addFailure.reset();
        return loadFiles();
    });
}

Sleep SkillCatalogBrowserModel::sleeper() const
{
    if (m_props.sleep)
        return m_props.sleep;
    return [](std::chrono::milliseconds wait, std::stop_token stop) { return pauseFor(wait, std::move(stop)); };
}

} // namespace quenby
