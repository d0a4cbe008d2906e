/*
 * Runs the reads behind the Files tab and stores their answers in the session's fields through
 * assign(), which signals real changes. Reads go through filesSessionAnswer(), so a failure comes
 * back as text instead of an exception. After a wait, members are touched only once gone() has
 * said no, which is why a QPointer is taken beforehand. Previews and diffs share the ticket
 * m_asked, changed lists use m_changedAsked, and searches compare the query text. Folder pages
 * carry no ticket and are applied to the tree that is current when they arrive.
 */
#include "FilesSession.h"

#include "Cloud/CloudFailure.h"
#include "Files/FilesListing.h"
#include "Files/FilesReading.h"
#include "Files/FilesVersionList.h"
#include "Files/PlatformFiles.h"
#include "Support/Failure.h"
#include "Support/TextRules.h"
#include "Support/TimerTimeout.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A read's answer, or the failure text it ended with.
template<typename T> struct FilesSessionAnswer
{
    // Empty means the read failed, and `failure` then holds the text.
    std::optional<T> value;
    QString failure;

    [[nodiscard]] FilesLoad<T> load() const
    {
        return value ? FilesLoad<T>::loaded(*value) : FilesLoad<T>::failed(failure);
    }
};

// Takes the task by value, so it lives in this coroutine's frame until it ends. The read's
// exception surfaces at the co_await, hence the try around it; callers need no handler of their
// own.
template<typename T> QCoro::Task<FilesSessionAnswer<T>> filesSessionAnswer(QCoro::Task<T> read)
{
    FilesSessionAnswer<T> answer;
    try {
        // Awaited into a named value: gcc 12 miscompiles an awaited value inside a braced
        // initialiser.
        T value = co_await std::move(read);
        answer.value = std::move(value);
    } catch (...) {
        answer.failure = FilesSession::failureText(std::current_exception());
    }
    co_return answer;
}

// The delayed search holds the model weakly, and finds it gone, or the search typed over,
// once the pause is done.
QCoro::Task<void> filesSessionDelayedSearch(
    QPointer<FilesSession> session, FilesSession::Sleep sleep, std::chrono::milliseconds delay, std::stop_token stop)
{
    try {
        co_await sleep(delay, stop);
    } catch (...) {
        co_return;
    }
    // A sleep may also return normally after its token was stopped, so the token is asked again
    // here.
    if (stop.stop_requested() || !session)
        co_return;
    co_await session->searchNow();
}

} // namespace

FilesSession::FilesSession(
    std::shared_ptr<FilesReading> reader, std::chrono::milliseconds delay, Sleep sleep, QObject *parent)
    : QObject(parent)
    , m_reader(std::move(reader))
    , m_delay(delay)
    , m_sleep(sleep ? std::move(sleep) : Sleep(&pauseFor))
{ }

FilesSession::~FilesSession()
{
    // Ends the pending pause; the delayed search then returns without searching.
    m_search.request_stop();
    // Reads still out are let go with the reader, which ends them; one that answers at once
    // finds the session closing and takes nothing.
    m_closing = true;
    m_reader.reset();
}

// The QPointer turns null only in the QObject destructor, which runs after this class's own.
// m_closing covers the answers that resume while ~FilesSession() is still at work.
bool FilesSession::gone(const QPointer<FilesSession> &self)
{
    return !self || self->m_closing;
}

// The field is set before the signal, so a slot reads the new value. Both `field` and `value`
// deduce T, so callers must pass exactly the field's type; that is why they spell out
// std::optional<QString>() where a bare nullopt would not compile.
template<typename T> void FilesSession::assign(T &field, T value, void (FilesSession::*changed)())
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(this->*changed)();
}

void FilesSession::setDiffStyle(DiffStyle style)
{
    assign(m_diffStyle, style, &FilesSession::diffStyleChanged);
}

// The same failure text twice in a row signals once, unless the notice was cleared in between.
void FilesSession::setNotice(std::optional<QString> notice)
{
    assign(m_notice, std::move(notice), &FilesSession::noticeChanged);
}

QCoro::Task<void> FilesSession::load()
{
    const FilesSince since = m_since;
    // The preview and diff ticket stays: a preview or diff still in flight is applied when it
    // arrives, though the selection is cleared below.
    const qint64 changedTicket = ++m_changedAsked;

    // A fresh tree replaces the old one, with the root, whose path is the empty string, already
    // marked as being read.
    FilesTree tree;
    tree.reading(QString());
    assign(m_tree, std::move(tree), &FilesSession::treeChanged);
    assign(m_root, FilesLoad<FilesSource>::loading(), &FilesSession::rootChanged);
    assign(m_changed, FilesLoad<FilesChangedList>::loading(), &FilesSession::changedListChanged);
    assign(m_selected, std::optional<QString>(), &FilesSession::selectedChanged);
    assign(m_preview, FilesLoad<FilesPreview>::idle(), &FilesSession::previewChanged);
    assign(m_diff, FilesLoad<FilesDiff>::idle(), &FilesSession::diffChanged);

    QPointer<FilesSession> self(this);
    // All three run at once; their answers are applied in this order whatever order they
    // come in.
    auto rootRead = filesSessionAnswer(m_reader->browse(QString(), std::nullopt, PlatformFiles::pageSize));
    auto versionsRead = filesSessionAnswer(m_reader->versions());
    auto changedRead = filesSessionAnswer(m_reader->changed(since));

    // QCoro tasks run from the call, not from the co_await, so the three reads are already out
    // here. Awaiting them in turn fixes only the order in which they are applied.
    const FilesSessionAnswer<FilesListing> root = co_await std::move(rootRead);
    if (gone(self))
        co_return;
    // Copied after the wait, not before it, so that folders opened or read in the meantime are
    // kept. The change is made on the copy because assign() needs the old value to compare with.
    FilesTree next = m_tree;
    if (root.value) {
        next.received(*root.value, false);
        assign(m_tree, std::move(next), &FilesSession::treeChanged);
        assign(m_latestSource, std::optional<FilesSource>(root.value->source), &FilesSession::latestSourceChanged);
        assign(m_root, FilesLoad<FilesSource>::loaded(root.value->source), &FilesSession::rootChanged);
    } else {
        next.failed(QString());
        assign(m_tree, std::move(next), &FilesSession::treeChanged);
        assign(m_root, FilesLoad<FilesSource>::failed(root.failure), &FilesSession::rootChanged);
    }

    const FilesSessionAnswer<FilesVersionList> versions = co_await std::move(versionsRead);
    if (gone(self))
        co_return;
    // A failed read of the versions is passed over, and the list of an earlier load stays.
    if (versions.value)
        assign(m_versions, versions.value->versions, &FilesSession::versionsChanged);

    const FilesSessionAnswer<FilesChangedList> changed = co_await std::move(changedRead);
    // A setSince() or setMode() during the load may have started a newer read of the list, which
    // then owns m_changed.
    if (gone(self) || m_changedAsked != changedTicket)
        co_return;
    assign(m_changed, changed.load(), &FilesSession::changedListChanged);
}

QCoro::Task<void> FilesSession::toggle(QString path)
{
    FilesTree tree = m_tree;
    // True when the first page has to be read. Opening and marking as read happen on one copy, so
    // the views get a single treeChanged for both.
    const bool read = tree.toggle(path);
    if (read)
        tree.reading(path);
    assign(m_tree, std::move(tree), &FilesSession::treeChanged);
    if (!read)
        co_return;

    QPointer<FilesSession> self(this);
    const FilesSessionAnswer<FilesListing> page
        = co_await filesSessionAnswer(m_reader->browse(path, std::nullopt, PlatformFiles::pageSize));
    if (gone(self))
        co_return;
    FilesTree next = m_tree;
    if (page.value) {
        next.received(*page.value, false);
        assign(m_tree, std::move(next), &FilesSession::treeChanged);
        assign(m_latestSource, std::optional<FilesSource>(page.value->source), &FilesSession::latestSourceChanged);
        co_return;
    }
    next.failed(path);
    // Closed outright rather than toggled again: the person may have closed the folder, or a
    // load may have started a new tree, while the page was read, and a second toggle would
    // then open it with nothing to show.
    next.open.remove(path);
    assign(m_tree, std::move(next), &FilesSession::treeChanged);
    // The failure of one folder goes to the notice; m_root keeps its state, so the rest of the
    // tree stays usable.
    setNotice(page.failure);
}

QCoro::Task<void> FilesSession::more(QString path)
{
    const std::optional<QString> cursor = m_tree.nextPage(path);
    if (!cursor)
        co_return;
    FilesTree tree = m_tree;
    tree.reading(path);
    assign(m_tree, std::move(tree), &FilesSession::treeChanged);

    QPointer<FilesSession> self(this);
    const FilesSessionAnswer<FilesListing> page
        = co_await filesSessionAnswer(m_reader->browse(path, cursor, PlatformFiles::pageSize));
    if (gone(self))
        co_return;
    FilesTree next = m_tree;
    if (page.value) {
        // True marks a further page of the folder; the reads of a first page pass false.
        next.received(*page.value, true);
        assign(m_tree, std::move(next), &FilesSession::treeChanged);
        assign(m_latestSource, std::optional<FilesSource>(page.value->source), &FilesSession::latestSourceChanged);
        co_return;
    }
    // Unlike in toggle(), the folder is not closed: its earlier pages are still there to show.
    next.failed(path);
    assign(m_tree, std::move(next), &FilesSession::treeChanged);
    setNotice(page.failure);
}

QCoro::Task<void> FilesSession::select(QString path)
{
    if (isFolder(path))
        co_return;
    assign(m_selected, std::optional<QString>(path), &FilesSession::selectedChanged);
    // Taken in both modes, so a newer choice outdates any older preview or diff. If one file gets
    // ticket 1 and the next ticket 2, the late answer for the first finds 2 and is dropped.
    const qint64 ticket = ++m_asked;
    if (m_mode == Mode::changed) {
        co_await readDiff(path, ticket);
        co_return;
    }

    assign(m_preview, FilesLoad<FilesPreview>::loading(), &FilesSession::previewChanged);
    QPointer<FilesSession> self(this);
    const FilesSessionAnswer<FilesPreview> preview = co_await filesSessionAnswer(m_reader->preview(path));
    if (gone(self) || m_asked != ticket)
        co_return;
    assign(m_preview, preview.load(), &FilesSession::previewChanged);
}

// The caller takes the ticket and passes it in, because select() has already counted the choice
// before it knows which kind of read follows.
QCoro::Task<void> FilesSession::readDiff(QString path, qint64 ask)
{
    assign(m_diff, FilesLoad<FilesDiff>::loading(), &FilesSession::diffChanged);
    QPointer<FilesSession> self(this);
    const FilesSessionAnswer<FilesDiff> diff = co_await filesSessionAnswer(m_reader->diff(path, m_since));
    if (gone(self) || m_asked != ask)
        co_return;
    assign(m_diff, diff.load(), &FilesSession::diffChanged);
}

QCoro::Task<void> FilesSession::setMode(Mode mode)
{
    if (mode == m_mode)
        co_return;
    assign(m_mode, mode, &FilesSession::modeChanged);
    assign(m_selected, std::optional<QString>(), &FilesSession::selectedChanged);
    assign(m_preview, FilesLoad<FilesPreview>::idle(), &FilesSession::previewChanged);
    assign(m_diff, FilesLoad<FilesDiff>::idle(), &FilesSession::diffChanged);
    // Outdates previews and diffs still in flight; without it, a late answer would fill the states
    // just cleared, with no file selected.
    ++m_asked;
    // A loaded list is shown as it is, and a read in flight is left to finish.
    if (mode == Mode::changed && !m_changed.isLoaded() && !m_changed.isLoading())
        co_await readChanged();
}

// Shares its ticket with load(), so the latest request wins whoever made it: of two reads with
// tickets 4 and 5, only the answer to 5 is stored, even if 4 arrives last.
QCoro::Task<void> FilesSession::readChanged()
{
    const qint64 ticket = ++m_changedAsked;
    assign(m_changed, FilesLoad<FilesChangedList>::loading(), &FilesSession::changedListChanged);
    QPointer<FilesSession> self(this);
    const FilesSessionAnswer<FilesChangedList> changed = co_await filesSessionAnswer(m_reader->changed(m_since));
    if (gone(self) || m_changedAsked != ticket)
        co_return;
    assign(m_changed, changed.load(), &FilesSession::changedListChanged);
}

// Choosing the same point again emits no sinceChanged but still reads the list anew.
QCoro::Task<void> FilesSession::setSince(FilesSince since)
{
    assign(m_since, std::move(since), &FilesSession::sinceChanged);
    QPointer<FilesSession> self(this);
    co_await readChanged();
    if (gone(self))
        co_return;
    // Asked after the wait, since the mode or the selection may have changed while the list was
    // read.
    if (m_mode != Mode::changed || !m_selected)
        co_return;
    // The list's read has its own ticket, so the diff needs a fresh one here to outdate a diff
    // read for the earlier point.
    const qint64 ticket = ++m_asked;
    co_await readDiff(*m_selected, ticket);
}

void FilesSession::type(const QString &text)
{
    assign(m_query, text, &FilesSession::queryChanged);
    // Stopped before the test for blanks, so clearing the field also cancels the pending search.
    m_search.request_stop();
    if (TextRules::trimmedBlanks(text).isEmpty()) {
        assign(m_results, FilesLoad<FilesSearchResult>::idle(), &FilesSession::resultsChanged);
        return;
    }
    // A stopped source cannot be used again, so each delayed search gets a new one.
    m_search = std::stop_source();
    // Runs on its own; the task is dropped here and ends by itself.
    (void)filesSessionDelayedSearch(QPointer<FilesSession>(this), m_sleep, m_delay, m_search.get_token());
}

// The text itself serves as the ticket. Adding a blank after "report" leaves the searched text the
// same, so the answer is still taken; typing "reports" makes it differ, and the answer is dropped.
QCoro::Task<void> FilesSession::searchNow()
{
    const QString searched = searchedText(m_query);
    if (searched.isEmpty()) {
        assign(m_results, FilesLoad<FilesSearchResult>::idle(), &FilesSession::resultsChanged);
        co_return;
    }
    assign(m_results, FilesLoad<FilesSearchResult>::loading(), &FilesSession::resultsChanged);
    QPointer<FilesSession> self(this);
    const FilesSessionAnswer<FilesSearchResult> result
        = co_await filesSessionAnswer(m_reader->search(searched, std::nullopt));
    // A search for a newer text is pending or has run.
    if (gone(self) || searchedText(m_query) != searched)
        co_return;
    if (result.value) {
        assign(m_results, FilesLoad<FilesSearchResult>::loaded(*result.value), &FilesSession::resultsChanged);
        assign(m_latestSource, std::optional<FilesSource>(result.value->source), &FilesSession::latestSourceChanged);
    } else {
        assign(m_results, FilesLoad<FilesSearchResult>::failed(result.failure), &FilesSession::resultsChanged);
    }
}

// Looks in three places because a path may be known from just one of them: a folder already read,
// an entry in its parent's listing, or a match of the loaded search.
bool FilesSession::isFolder(const QString &path) const
{
    if (m_tree.folders.contains(path))
        return true;
    // For "docs/a/b.txt" the slash is at 6, giving parent "docs/a" and name "b.txt". For "readme"
    // it is -1, giving the root as parent and the whole path as name.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString parent = slash < 0 ? QString() : path.left(slash);
    const QString name = path.mid(slash + 1);
    const auto listing = m_tree.folders.constFind(parent);
    if (listing != m_tree.folders.cend()) {
        const bool entry = std::any_of(listing->entries.cbegin(), listing->entries.cend(),
            [&name](const FilesEntry &e) { return e.name == name && e.kind == FilesEntryKind::folder; });
        if (entry)
            return true;
    }
    if (const FilesSearchResult *result = m_results.get()) {
        return std::any_of(result->matches.cbegin(), result->matches.cend(),
            [&path](const FilesMatch &match) { return match.path == path && match.kind == FilesEntryKind::folder; });
    }
    // An unknown path counts as a file, so select() goes on to read it.
    return false;
}

QList<FilesRow> FilesSession::browseRows() const
{
    QList<FilesRow> rows = m_tree.rows();
    const FilesChangedList *list = m_changed.get();
    if (!list || list->changes.isEmpty())
        return rows;
    QHash<QString, FilesChangeStatus> marks;
    // If a path is listed twice, the later status replaces the earlier one.
    for (const FilesChange &change : list->changes)
        marks.insert(change.path, change.status);
    for (FilesRow &row : rows) {
        // A paging row's id ends in "<more>", which is also a possible file name: a change of
        // that file must not mark the paging row.
        if (row.isFolder() || row.mark || std::holds_alternative<FilesRow::Kind::More>(row.kind.value))
            continue;
        const auto mark = marks.constFind(row.id);
        if (mark != marks.cend())
            row.mark = *mark;
    }
    return rows;
}

bool FilesSession::hasFiles() const
{
    const FilesSource *source = m_root.get();
    return source && source->kind.value() != FilesSource::Kind::empty && !m_tree.rows().isEmpty();
}

// Gives nothing, rather than 0, while the list is not loaded or there are no files, so an unknown
// count differs from no changes.
std::optional<qint64> FilesSession::changedCount() const
{
    const FilesChangedList *list = m_changed.get();
    if (!list || !hasFiles())
        return std::nullopt;
    return list->total;
}

// Not the opposite of hasFiles(): until the root is loaded both are false, and a query or the
// changed mode makes this false too.
bool FilesSession::isEmpty() const
{
    const FilesSource *source = m_root.get();
    if (!source || m_mode != Mode::all || !TextRules::trimmedBlanks(m_query).isEmpty())
        return false;
    return source->kind.value() == FilesSource::Kind::empty || m_tree.rows().isEmpty();
}

// Rethrowing is the way to learn the type behind an exception_ptr. A null pointer throws nothing
// and ends at "unavailable" as well.
QString FilesSession::failureText(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const CloudFailure &failure) {
        return failure.code();
    } catch (...) { }
    return u"unavailable"_s;
}

// Trimmed before it is cut, so blanks do not use up the limit: three blanks and 200 characters
// keep all 200, where cutting first would lose three.
QString FilesSession::searchedText(const QString &query)
{
    return TextRules::firstCharacters(TextRules::trimmedBlanks(query).toString(), queryLimit);
}

} // namespace quenby
