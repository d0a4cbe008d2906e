/*
 * Turns each read into a numbered entry that suspends its caller until the test settles it. The
 * public reads differ only in the Call they record and the type they expect; wait() stores the
 * entry and suspends on its gate. answer() and fail() fill in the outcome and then open the gate,
 * after which the coroutine returns the value or throws. Entries are never removed, so an index
 * stays valid for the reader's lifetime.
 */
#include "ScriptedFilesReader.h"

#include <QFuture>
#include <QPromise>

#include <QCoroFuture>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace quenby::test {

// Shared by the reader's list and the suspended coroutine, so the outcome survives the reader's
// destruction. `answered` is set when the test settles the call, `resumed` only when the coroutine
// has run on.
struct ScriptedFilesReader::Pending
{
    Call call;
    QPromise<void> gate;
    std::optional<Answer> answer;
    std::exception_ptr error;
    bool resumed = false;
};

ScriptedFilesReader::ScriptedFilesReader() = default;

ScriptedFilesReader::~ScriptedFilesReader()
{
    // A read still waiting resumes with a failure rather than never.
    for (const auto &pending : m_pending) {
        // Opening the gate with neither answer nor error set leads wait() to its "went away"
        // exception.
        if (!pending->call.answered)
            pending->gate.finish();
    }
}

template<typename T> QCoro::Task<T> ScriptedFilesReader::wait(Call call)
{
    auto pending = std::make_shared<Pending>();
    pending->call = std::move(call);
    pending->gate.start();
    const QFuture<void> opened = pending->gate.future();
    // Appended before suspending, so the call is already visible to calls() and pending() while
    // its caller waits.
    m_pending.append(pending);

    co_await opened;
    // From here on only `pending` is used, not the reader's members, since the reader may be gone
    // by now.
    pending->resumed = true;
    if (pending->error)
        std::rethrow_exception(pending->error);
    if (!pending->answer)
        throw std::runtime_error("the scripted reader went away before answering");
    co_return std::get<T>(std::move(*pending->answer));
}

QCoro::Task<FilesListing> ScriptedFilesReader::browse(
    QString path, std::optional<QString> cursor, std::optional<int> limit)
{
    return wait<FilesListing>(Call { Operation::browse, std::move(path), std::move(cursor), limit, std::nullopt });
}

QCoro::Task<FilesSearchResult> ScriptedFilesReader::search(QString query, std::optional<QString> cursor)
{
    return wait<FilesSearchResult>(
        Call { Operation::search, std::move(query), std::move(cursor), std::nullopt, std::nullopt });
}

QCoro::Task<FilesPreview> ScriptedFilesReader::preview(QString path)
{
    return wait<FilesPreview>(Call { Operation::preview, std::move(path), std::nullopt, std::nullopt, std::nullopt });
}

QCoro::Task<FilesVersionList> ScriptedFilesReader::versions()
{
    return wait<FilesVersionList>(Call { Operation::versions, QString(), std::nullopt, std::nullopt, std::nullopt });
}

QCoro::Task<FilesChangedList> ScriptedFilesReader::changed(FilesSince since)
{
    return wait<FilesChangedList>(Call { Operation::changed, QString(), std::nullopt, std::nullopt, std::move(since) });
}

QCoro::Task<FilesDiff> ScriptedFilesReader::diff(QString path, FilesSince since)
{
    return wait<FilesDiff>(Call { Operation::diff, std::move(path), std::nullopt, std::nullopt, std::move(since) });
}

// The zip flag and destination are not recorded, and an absent path is logged as an empty one.
QCoro::Task<FilesDownload> ScriptedFilesReader::download(std::optional<QString> path, bool, QUrl)
{
    return wait<FilesDownload>(
        Call { Operation::download, path.value_or(QString()), std::nullopt, std::nullopt, std::nullopt });
}

QList<ScriptedFilesReader::Call> ScriptedFilesReader::calls() const
{
    QList<Call> calls;
    for (const auto &pending : m_pending)
        calls.append(pending->call);
    return calls;
}

void ScriptedFilesReader::failWaiting(std::exception_ptr error)
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        // Settled calls are skipped because fail() would throw on them, leaving later ones
        // waiting. With call 0 answered and 1 and 2 waiting, both of those get the same error.
        if (!m_pending.at(i)->call.answered)
            fail(i, error);
    }
}

bool ScriptedFilesReader::settled() const
{
    // Also true when no read was made. Right after answer() it can still be false, until the event
    // loop has resumed the read.
    return std::all_of(m_pending.cbegin(), m_pending.cend(), [](const auto &pending) { return pending->resumed; });
}

qsizetype ScriptedFilesReader::count() const
{
    return m_pending.size();
}

qsizetype ScriptedFilesReader::pending(Operation operation) const
{
    qsizetype found = -1;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        const Call &call = m_pending.at(i)->call;
        if (call.operation != operation || call.answered)
            continue;
        // Throws on a second match rather than picking one, so a test cannot answer the wrong read
        // by accident.
        if (found >= 0)
            throw std::logic_error("more than one read of that kind waits");
        found = i;
    }
    if (found < 0)
        throw std::logic_error("no read of that kind waits");
    return found;
}

ScriptedFilesReader::Pending &ScriptedFilesReader::slot(qsizetype index)
{
    if (index < 0 || index >= m_pending.size())
        throw std::out_of_range("no such read");
    Pending &pending = *m_pending.at(index);
    if (pending.call.answered)
        throw std::logic_error("that read was answered already");
    return pending;
}

void ScriptedFilesReader::answer(qsizetype index, Answer answer)
{
    Pending &pending = slot(index);
    // Relies on Operation and the Answer variant listing their entries in the same order: preview
    // is 2, and so is FilesPreview. Reordering one alone would reject correct answers. A mismatch
    // throws before anything changes, so the call can still be answered.
    if (answer.index() != static_cast<std::size_t>(pending.call.operation))
        throw std::logic_error("that answer is not of the read's type");
    pending.answer = std::move(answer);
    pending.call.answered = true;
    // Comes last, because the resumed read takes its outcome from the fields set above.
    pending.gate.finish();
}

void ScriptedFilesReader::fail(qsizetype index, std::exception_ptr error)
{
    Pending &pending = slot(index);
    pending.error = std::move(error);
    pending.call.answered = true;
    pending.gate.finish();
}

} // namespace quenby::test
