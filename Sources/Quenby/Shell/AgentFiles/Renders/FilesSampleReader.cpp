/*
 * Answers each read from tables held in memory, in place of a client that asks the platform. A
 * read copies the fields it needs, passes through sampleHang, then builds its answer or throws a
 * CloudFailure into its task. The destructor stops whatever still hangs, and since such a read may
 * resume when the reader is already going, no member may be touched after the wait.
 */
#include "Shell/AgentFiles/Renders/FilesSampleReader.h"

#include "Cloud/CloudFailure.h"
#include "Shell/AgentFiles/Renders/FilesSamples.h"
#include "Support/Failure.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Every read answers from copies taken before it waits, so a reader freed during a hang
// leaves nothing dangling behind the reads it kept waiting.
QCoro::Task<void> sampleHang(bool hanging, Sleep sleep, std::stop_token stop)
{
    // Without a hang there is no suspension here, and the read answers within the call.
    if (!hanging)
        co_return;
    try {
        // The sleep function was passed by value, so it lives in this frame even after the
        // reader's own is destroyed. The wait asked for is 3,600,000 ms.
        co_await sleep(std::chrono::duration_cast<std::chrono::milliseconds>(FilesSampleReader::hangTime), stop);
    } catch (const CancelledError &) {
        // A stopped hang goes on to its answer, as a hang that ran out would.
    }
}

[[noreturn]] void refuseSampleRead(const QString &code)
{
    throw CloudFailure(code, std::nullopt);
}

} // namespace

// Changes and matches start as the fixture's; callers that want others assign the fields before
// use.
FilesSampleReader::FilesSampleReader(
    QHash<QString, FilesListing> folders_, QHash<QString, FilesPreview::Content> previews_, Sleep sleep)
    : folders(std::move(folders_))
    , previews(std::move(previews_))
    , changes(FilesSamples::changes())
    , matches(FilesSamples::matches())
    , m_sleep(sleep ? std::move(sleep) : Sleep(&pauseFor))
{ }

FilesSampleReader::~FilesSampleReader()
{
    // Runs while the members still exist, since stop callbacks are called inside request_stop
    // itself.
    m_stop.request_stop();
}

QCoro::Task<FilesListing> FilesSampleReader::browse(QString path, std::optional<QString>, std::optional<int>)
{
    // Qt containers share their data, so this copy costs a reference count, not the whole tree.
    const QHash<QString, FilesListing> tree = folders;
    const FilesSource shown = source;
    co_await sampleHang(hang, m_sleep, m_stop.get_token());
    const auto found = tree.constFind(path);
    if (found == tree.constEnd())
        refuseSampleRead(u"file_not_found"_s);
    FilesListing listing = *found;
    // Puts the reader's source on the answer, whatever the stored listing says.
    listing.source = shown;
    co_return FilesListing(std::move(listing));
}

QCoro::Task<FilesSearchResult> FilesSampleReader::search(QString query, std::optional<QString>)
{
    FilesSearchResult result;
    result.source = source;
    result.query = std::move(query);
    // Three matches or five hundred both give 12,431; a list longer than that would give its own
    // length. The query is echoed and filters nothing.
    result.total = std::max<qint64>(matches.size(), searchTotal);
    result.next = searchNext.toString();
    result.partial = false;
    result.matches = matches;
    co_await sampleHang(hang, m_sleep, m_stop.get_token());
    co_return FilesSearchResult(std::move(result));
}

QCoro::Task<FilesPreview> FilesSampleReader::preview(QString path)
{
    const QHash<QString, FilesListing> tree = folders;
    const QHash<QString, FilesPreview::Content> shown = previews;
    const FilesSource from = source;
    co_await sampleHang(hang, m_sleep, m_stop.get_token());
    const auto content = shown.constFind(path);
    if (content == shown.constEnd())
        refuseSampleRead(u"file_not_found"_s);
    // For "src/routes/prices.ts" the slash is at 10, giving the parent "src/routes" and the name
    // "prices.ts". A path without a slash belongs to the top listing, stored under QString().
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString parent = slash < 0 ? QString() : path.left(slash);
    const QString name = slash < 0 ? path : path.mid(slash + 1);
    FilesPreview answer;
    answer.source = from;
    answer.path = path;
    answer.content = *content;
    // Size and time come from the listing. A file with a preview but no entry, such as
    // CHANGELOG.md in the standard tree, is still answered, with those two left unset.
    if (const auto folder = tree.constFind(parent); folder != tree.constEnd()) {
        const auto entry = std::find_if(folder->entries.cbegin(), folder->entries.cend(),
            [&name](const FilesEntry &candidate) { return candidate.name == name; });
        if (entry != folder->entries.cend()) {
            answer.size = entry->size;
            answer.modified = entry->modified;
        }
    }
    co_return FilesPreview(std::move(answer));
}

QCoro::Task<FilesVersionList> FilesSampleReader::versions()
{
    co_await sampleHang(hang, m_sleep, m_stop.get_token());
    co_return FilesVersionList { FilesSamples::versions(), false };
}

QCoro::Task<FilesChangedList> FilesSampleReader::changed(FilesSince)
{
    FilesChangedList answer = changes;
    co_await sampleHang(hang, m_sleep, m_stop.get_token());
    co_return FilesChangedList(std::move(answer));
}

QCoro::Task<FilesDiff> FilesSampleReader::diff(QString path, FilesSince)
{
    FilesDiff answer;
    answer.source = source;
    co_await sampleHang(hang, m_sleep, m_stop.get_token());
    // The fixture changes, not this reader's own: a reader with other changes still diffs
    // every path the same way.
    const FilesChangedList &fixture = FilesSamples::changes();
    answer.base = fixture.base;
    answer.path = path;
    const auto change = std::find_if(fixture.changes.cbegin(), fixture.changes.cend(),
        [&path](const FilesChange &candidate) { return candidate.path == path; });
    if (change != fixture.changes.cend()) {
        answer.status = change->status;
        answer.added = change->added;
        answer.removed = change->removed;
    }
    answer.baseSize = diffBaseSize;
    answer.nowSize = diffNowSize;
    // A path without a sample diff, such as src/routes/plans.ts, gets a null string and not a
    // failure.
    answer.diff = FilesSamples::diffs().value(path);
    co_return FilesDiff(std::move(answer));
}

QCoro::Task<FilesDownload> FilesSampleReader::download(std::optional<QString>, bool, QUrl)
{
    refuseSampleRead(u"files_unavailable"_s);
    // Not reached, but it makes this a coroutine, so the failure arrives when the task is awaited
    // and not at the call.
    co_return FilesDownload {};
}

} // namespace quenby
