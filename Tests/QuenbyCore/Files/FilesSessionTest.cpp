/*
 * Drives FilesSession, the model behind the files view, with a scripted reader and scripted
 * pauses, so each test decides when an answer arrives and in what order. A call such as load() or
 * select() asks the reader at once and returns a task; the test answers the call by its number or
 * kind, then runTask() lets the task finish. Much of this is about late answers: the model must
 * drop those that a newer request has overtaken. Closing the session while reads or pauses are
 * still out is covered too.
 */
#include "Files/FilesSession.h"

#include "Cloud/CloudFailure.h"
#include "Fakes/Files/ScriptedFilesReader.h"
#include "Support/Failure.h"
#include "Support/RunTask.h"

#include <QFuture>
#include <QPromise>
#include <QStringList>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using quenby::test::runTask;
using quenby::test::ScriptedFilesReader;
using quenby::test::spinFor;
using Op = ScriptedFilesReader::Operation;

namespace {

// Pauses that end only when the test says so, whether or not their token was stopped, so the
// model's own check after the pause is what keeps a typed-over search from running.
class FilesSessionSleeps
{
public:
    // One requested pause, kept after it has ended so that a test can still look at its length and
    // token.
    struct Pause
    {
        std::chrono::milliseconds duration;
        std::stop_token stop;
        // Finishing this promise is what resumes the coroutine; the duration is recorded but not
        // waited for.
        QPromise<void> gate;
    };

    // The returned function captures this object, so the object has to outlive the coroutines made
    // from it. The fixture waits for them in TearDown().
    FilesSession::Sleep sleep()
    {
        return [this](std::chrono::milliseconds duration, std::stop_token stop) -> QCoro::Task<void> {
            // Shared between the list and the suspended coroutine, so the gate lives on whichever
            // of them lets go first.
            auto pause = std::make_shared<Pause>(Pause { duration, std::move(stop), QPromise<void>() });
            // Started so that the future counts as running; it then finishes when end() or
            // endAll() says so.
            pause->gate.start();
            const QFuture<void> opened = pause->gate.future();
            // Recorded before the coroutine suspends, so count() has already grown when the call
            // that asked for the pause returns.
            m_pauses.append(pause);
            co_await opened;
            // What the pause's awaiter does next runs before the event loop looks at this.
            ++m_ended;
        };
    }

    [[nodiscard]] qsizetype count() const { return m_pauses.size(); }
    // Pauses whose awaiters have been resumed.
    [[nodiscard]] qsizetype ended() const { return m_ended; }
    // Pauses are numbered in the order they were asked for. None is removed from the list, so both
    // the index and the reference stay valid.
    [[nodiscard]] const Pause &at(qsizetype index) const { return *m_pauses.at(index); }
    void end(qsizetype index) { m_pauses.at(index)->gate.finish(); }

    // Passes over finished gates, since a test may already have ended some of its pauses.
    void endAll()
    {
        for (const auto &pause : m_pauses) {
            if (!pause->gate.future().isFinished())
                pause->gate.finish();
        }
    }

private:
    QList<std::shared_ptr<Pause>> m_pauses;
    qsizetype m_ended = 0;
};

FilesSource sessionSource(const QString &kind)
{
    return FilesSource { FilesSource::Kind(kind), std::nullopt };
}

FilesEntry sessionEntry(const QString &name, const QString &kind)
{
    return FilesEntry { name, FilesEntryKind(kind), std::nullopt, std::nullopt };
}

FilesListing sessionPage(const QString &path, QList<FilesEntry> entries, std::optional<QString> next = std::nullopt,
    const QString &kind = u"live"_s)
{
    FilesListing listing;
    listing.source = sessionSource(kind);
    listing.path = path;
    // A page with a cursor reports 100 entries more than it holds, so the total agrees with there
    // being more to read. Both arguments are looked at here before the lines below move them away.
    listing.total = entries.size() + (next ? 100 : 0);
    listing.next = std::move(next);
    listing.entries = std::move(entries);
    return listing;
}

// A negative total means the number of changes given. Passing a larger one stands for a list that
// the platform has cut short.
FilesChangedList sessionChanges(QList<FilesChange> changes, qint64 total = -1)
{
    FilesChangedList list;
    list.source = FilesSource::live;
    list.total = total < 0 ? changes.size() : total;
    list.changes = std::move(changes);
    return list;
}

FilesChange sessionChange(const QString &path, const QString &status)
{
    return FilesChange { path, FilesChangeStatus(status), false, std::nullopt, std::nullopt };
}

FilesPreview sessionPreview(const QString &path)
{
    FilesPreview preview;
    preview.source = FilesSource::live;
    preview.path = path;
    return preview;
}

FilesDiff sessionDiff(const QString &path)
{
    FilesDiff diff;
    diff.source = FilesSource::live;
    diff.path = path;
    diff.diff = u"@@ -1 +1 @@\n-a\n+b\n"_s;
    return diff;
}

FilesSearchResult sessionMatches(const QString &query, QList<FilesMatch> matches, const QString &kind = u"live"_s)
{
    FilesSearchResult result;
    result.source = sessionSource(kind);
    result.query = query;
    result.total = matches.size();
    result.matches = std::move(matches);
    return result;
}

FilesVersion sessionVersion(const QString &id)
{
    return FilesVersion { id, u"turn-ended"_s, std::nullopt };
}

// Builds the error of a read that was refused with a code, the one kind of failure whose own text
// the model shows.
std::exception_ptr refusal(const QString &code)
{
    return std::make_exception_ptr(CloudFailure(code, std::nullopt));
}

// Gives each test a session on a fresh reader with hand-driven pauses. The session's initialiser
// uses reader and sleeps, so they must stay declared above it.
class FilesSessionTest : public ::testing::Test
{
protected:
    std::shared_ptr<ScriptedFilesReader> reader = std::make_shared<ScriptedFilesReader>();
    FilesSessionSleeps sleeps;
    // The delay is the model's real one, so a test can check what length is asked for without
    // waiting for it.
    std::unique_ptr<FilesSession> session
        = std::make_unique<FilesSession>(reader, FilesSession::searchDelay, sleeps.sleep());

    // No read or pause may outlive the test that started it, and none may crash the model
    // once it is gone.
    void TearDown() override
    {
        // The session goes first, so the failures and ended pauses below reach coroutines whose
        // model is gone. The final wait then proves that each of them came to an end before the
        // fixture's members are destroyed.
        session.reset();
        reader->failWaiting(std::make_exception_ptr(CancelledError()));
        sleeps.endAll();
        EXPECT_TRUE(spinFor([&] { return reader->settled() && sleeps.ended() == sleeps.count(); }));
    }

    // A fresh model on a fresh reader, for one case of a table.
    void restart()
    {
        // An unanswered read would leave a coroutine of the previous case suspended on a reader
        // that is about to be replaced.
        ASSERT_TRUE(reader->settled()) << "every read of the case before was answered";
        // Call numbers start again at 0 with the new reader. The pauses are not renewed, so their
        // indexes run on across the cases of a table.
        reader = std::make_shared<ScriptedFilesReader>();
        session = std::make_unique<FilesSession>(reader, FilesSession::searchDelay, sleeps.sleep());
    }

    // A finished load of a root with the folder src and the file a.txt, no versions and no
    // changes.
    void loaded(
        QList<FilesEntry> entries = { sessionEntry(u"src"_s, u"folder"_s), sessionEntry(u"a.txt"_s, u"file"_s) },
        FilesChangedList changes = sessionChanges({}))
    {
        // Uses up three calls, numbers 0 to 2, so the first read a test makes after this has
        // number 3. Several tests rely on that number.
        auto load = session->load();
        reader->answer(reader->pending(Op::browse), sessionPage(QString(), std::move(entries)));
        reader->answer(reader->pending(Op::versions), FilesVersionList {});
        reader->answer(reader->pending(Op::changed), std::move(changes));
        runTask(std::move(load));
    }

    // Returns the path of each call of one kind, in the order asked and whether or not it was
    // answered. For a search the path field holds the query text.
    QStringList calls(Op operation) const
    {
        QStringList paths;
        for (const auto &call : reader->calls()) {
            if (call.operation == operation)
                paths.append(call.path);
        }
        return paths;
    }
};

TEST_F(FilesSessionTest, NewModelReadsNothingAndShowsNothing)
{
    EXPECT_EQ(reader->count(), 0);
    EXPECT_EQ(session->mode(), FilesSession::Mode::all);
    EXPECT_TRUE(session->root().isIdle());
    EXPECT_TRUE(session->preview().isIdle());
    EXPECT_TRUE(session->results().isIdle());
    EXPECT_TRUE(session->changed().isIdle());
    EXPECT_TRUE(session->diff().isIdle());
    EXPECT_EQ(session->since(), FilesSince {});
    EXPECT_EQ(session->diffStyle(), FilesSession::DiffStyle::sideBySide);
    // Nothing has been read yet, and that is not the same as a workspace known to be empty.
    EXPECT_FALSE(session->isEmpty());
    EXPECT_FALSE(session->hasFiles());
    EXPECT_FALSE(session->canDownloadEverything());
    EXPECT_EQ(session->changedCount(), std::nullopt);
    EXPECT_EQ(session->source(), std::nullopt);
    EXPECT_TRUE(session->browseRows().isEmpty());
}

TEST_F(FilesSessionTest, LoadReadsThreeThingsAtOnceAndAppliesThemWhateverOrderTheyCome)
{
    auto load = session->load();
    // The calls are copied before any answer is given, which shows that the three reads start
    // together and do not wait for each other.
    const auto asked = reader->calls();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].operation, Op::browse);
    EXPECT_EQ(asked[0].path, QString());
    EXPECT_EQ(asked[0].cursor, std::nullopt);
    EXPECT_EQ(asked[0].limit, 500);
    EXPECT_EQ(asked[1].operation, Op::versions);
    EXPECT_EQ(asked[2].operation, Op::changed);
    EXPECT_EQ(asked[2].since, FilesSince {});
    EXPECT_TRUE(session->root().isLoading());
    EXPECT_TRUE(session->changed().isLoading());
    // The root folder is filed under the empty path, so its read shows up in the tree like that of
    // any folder.
    EXPECT_TRUE(session->tree().loading.contains(QString()));

    // Answered in the reverse of the order asked. The numbers are 0 for the root listing, 1 for
    // the versions and 2 for the changed list.
    reader->answer(2, sessionChanges({ sessionChange(u"a.txt"_s, u"M"_s) }, 40));
    reader->answer(1, FilesVersionList { { sessionVersion(u"v2"_s), sessionVersion(u"v1"_s) }, true });
    reader->answer(
        0, sessionPage(QString(), { sessionEntry(u"src"_s, u"folder"_s), sessionEntry(u"a.txt"_s, u"file"_s) }));
    runTask(std::move(load));

    // The load state of the root carries just the source; the entries themselves are kept in the
    // tree.
    EXPECT_EQ(session->root(), FilesLoad<FilesSource>::loaded(FilesSource::live));
    EXPECT_EQ(session->source(), FilesSource::live);
    EXPECT_EQ(session->versions(), (QList<FilesVersion> { sessionVersion(u"v2"_s), sessionVersion(u"v1"_s) }));
    ASSERT_TRUE(session->changed().isLoaded());
    EXPECT_TRUE(session->tree().loading.isEmpty());
    EXPECT_TRUE(session->hasFiles());
    EXPECT_TRUE(session->canDownloadEverything());
    EXPECT_FALSE(session->isEmpty());
    // The platform's count, though it listed only one change.
    EXPECT_EQ(session->changedCount(), 40);
}

TEST_F(FilesSessionTest, FailuresKeepARefusalsCodeAndCallEverythingElseUnavailable)
{
    // The first two rows keep the code of the refusal, and its detail asleep is left out.
    // Cancellation and a plain exception both become unavailable.
    const struct
    {
        const char *name;
        std::exception_ptr error;
        QString text;
    } cases[] = {
        { "deleted workspace", refusal(u"files_deleted"_s), u"files_deleted"_s },
        { "refusal with a detail", std::make_exception_ptr(CloudFailure(u"files_mac_offline"_s, u"asleep"_s)),
            u"files_mac_offline"_s },
        { "cancellation", std::make_exception_ptr(CancelledError()), u"unavailable"_s },
        { "transport failure", std::make_exception_ptr(std::runtime_error("reset")), u"unavailable"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // A successful load comes first, so the failing one has something to replace. Its calls
        // are 0 to 2, and those of the second load are 3 to 5.
        auto first = session->load();
        reader->answer(0, sessionPage(QString(), {}));
        reader->answer(1, FilesVersionList { { sessionVersion(u"v1"_s) }, false });
        reader->answer(2, sessionChanges({}));
        runTask(std::move(first));

        auto load = session->load();
        reader->fail(3, c.error);
        reader->fail(4, c.error);
        reader->fail(5, c.error);
        runTask(std::move(load));
        // A failed reload replaces the loaded root and changed list, unlike the versions, which
        // keep their last good value.
        EXPECT_EQ(session->root(), FilesLoad<FilesSource>::failed(c.text));
        EXPECT_EQ(session->changed(), FilesLoad<FilesChangedList>::failed(c.text));
        EXPECT_EQ(session->versions(), QList<FilesVersion> { sessionVersion(u"v1"_s) })
            << "a failed versions read keeps the list";
        EXPECT_TRUE(session->tree().loading.isEmpty());
        EXPECT_FALSE(session->hasFiles());
        // A failure must not pass for an empty workspace.
        EXPECT_FALSE(session->isEmpty());
        EXPECT_EQ(FilesSession::failureText(c.error), c.text);
    }
}

TEST_F(FilesSessionTest, EmptyWorkspaceIsEmptyOnlyInAllFilesWithoutAQuery)
{
    auto load = session->load();
    // The source kind empty decides, not the listing: the page still has an entry and the changed
    // list a total of 3, yet the session reports no files and no count.
    reader->answer(0, sessionPage(QString(), { sessionEntry(u"a.txt"_s, u"file"_s) }, std::nullopt, u"empty"_s));
    reader->answer(1, FilesVersionList {});
    reader->answer(2, sessionChanges({}, 3));
    runTask(std::move(load));

    EXPECT_TRUE(session->root().isLoaded());
    EXPECT_TRUE(session->isEmpty());
    EXPECT_FALSE(session->hasFiles());
    EXPECT_EQ(session->changedCount(), std::nullopt);

    session->type(u" \t"_s);
    EXPECT_TRUE(session->isEmpty()) << "a blank query is no query";
    // With a query typed the view is about search results, so the empty state gives way before any
    // search has run.
    session->type(u"a"_s);
    EXPECT_FALSE(session->isEmpty());
    session->type(QString());
    // The changed list is already loaded, so this switch needs no answer from the reader.
    auto toChanged = session->setMode(FilesSession::Mode::changed);
    runTask(std::move(toChanged));
    EXPECT_FALSE(session->isEmpty());
}

TEST_F(FilesSessionTest, OnlyTheNewestChangedListIsShownButEveryRootIsApplied)
{
    // The older load owns calls 0 to 2 and the newer one 3 to 5, each in the order root, versions,
    // changed list.
    auto older = session->load();
    auto newer = session->load();
    EXPECT_EQ(calls(Op::changed).size(), 2);

    // This answers the older load's changed list. The newer load has taken over by then, so
    // old.txt must not appear.
    reader->answer(2, sessionChanges({ sessionChange(u"old.txt"_s, u"M"_s) }));
    reader->answer(1, FilesVersionList {});
    reader->answer(0, sessionPage(QString(), { sessionEntry(u"old.txt"_s, u"file"_s) }));
    runTask(std::move(older));
    EXPECT_TRUE(session->root().isLoaded()) << "a root listing carries no ticket";
    EXPECT_TRUE(session->changed().isLoading()) << "the older load's changed list is dropped";

    // Asks for the changed list a third time, as call 6, which makes the still unanswered call 5
    // outdated before its answer comes.
    auto since = session->setSince(FilesSince { FilesSince::Version { u"v1"_s } });
    reader->answer(5, sessionChanges({ sessionChange(u"newer.txt"_s, u"A"_s) }));
    reader->answer(4, FilesVersionList {});
    reader->answer(3, sessionPage(QString(), { sessionEntry(u"newer.txt"_s, u"file"_s) }));
    runTask(std::move(newer));
    EXPECT_TRUE(session->changed().isLoading()) << "setSince asked after this load";

    // Calls 2 and 5 are answered, so the pending changed read is the one from setSince().
    reader->answer(reader->pending(Op::changed), sessionChanges({ sessionChange(u"since.txt"_s, u"D"_s) }));
    runTask(std::move(since));
    ASSERT_TRUE(session->changed().isLoaded());
    EXPECT_EQ(session->changed().get()->changes.first().path, u"since.txt"_s);
    EXPECT_EQ(reader->calls().last().since, (FilesSince { FilesSince::Version { u"v1"_s } }));
}

TEST_F(FilesSessionTest, PreviewOrDiffInFlightWhenLoadRunsIsAppliedWhenItArrives)
{
    for (const FilesSession::Mode mode : { FilesSession::Mode::all, FilesSession::Mode::changed }) {
        SCOPED_TRACE(mode == FilesSession::Mode::all ? "preview" : "diff");
        restart();
        loaded({ sessionEntry(u"a.txt"_s, u"file"_s) });
        runTask(session->setMode(mode));

        auto select = session->select(u"a.txt"_s);
        const Op read = mode == FilesSession::Mode::all ? Op::preview : Op::diff;
        // The number is taken before load() adds calls of its own, so the answer goes to the read
        // that was already out.
        const qsizetype inFlight = reader->pending(read);
        auto reload = session->load();
        // load() clears the selection at once, without waiting for its answers, and the late
        // preview or diff does not bring it back.
        EXPECT_EQ(session->selected(), std::nullopt);

        if (read == Op::preview)
            reader->answer(inFlight, sessionPreview(u"a.txt"_s));
        else
            reader->answer(inFlight, sessionDiff(u"a.txt"_s));
        runTask(std::move(select));
        // load() does not advance the preview and diff ticket, so the answer is shown.
        if (read == Op::preview) {
            EXPECT_EQ(session->preview(), FilesLoad<FilesPreview>::loaded(sessionPreview(u"a.txt"_s)));
            EXPECT_TRUE(session->diff().isIdle());
        } else {
            EXPECT_EQ(session->diff(), FilesLoad<FilesDiff>::loaded(sessionDiff(u"a.txt"_s)));
            EXPECT_TRUE(session->preview().isIdle());
        }
        EXPECT_EQ(session->selected(), std::nullopt);

        reader->answer(reader->pending(Op::browse), sessionPage(QString(), {}));
        reader->answer(reader->pending(Op::versions), FilesVersionList {});
        reader->answer(reader->pending(Op::changed), sessionChanges({}));
        runTask(std::move(reload));
    }
}

TEST_F(FilesSessionTest, OnlyTheLastSelectionsPreviewIsShown)
{
    loaded({ sessionEntry(u"a.txt"_s, u"file"_s), sessionEntry(u"b.txt"_s, u"file"_s) });
    // The calls of loaded() are 0 to 2, so a.txt is call 3 and b.txt call 4. They are answered in
    // reverse, the newer one first.
    auto first = session->select(u"a.txt"_s);
    auto second = session->select(u"b.txt"_s);
    EXPECT_EQ(calls(Op::preview), (QStringList { u"a.txt"_s, u"b.txt"_s }));
    EXPECT_TRUE(session->preview().isLoading());

    reader->answer(4, sessionPreview(u"b.txt"_s));
    runTask(std::move(second));
    // An outdated failure has to be dropped just like an outdated answer; otherwise it would
    // replace the preview of b.txt with an error.
    reader->fail(3, refusal(u"file_not_found"_s));
    runTask(std::move(first));
    EXPECT_EQ(session->preview(), FilesLoad<FilesPreview>::loaded(sessionPreview(u"b.txt"_s)));
    EXPECT_EQ(session->selected(), u"b.txt"_s);

    // The same file again is read again.
    auto again = session->select(u"b.txt"_s);
    reader->fail(5, refusal(u"files_rate_limited"_s));
    runTask(std::move(again));
    EXPECT_EQ(session->preview(), FilesLoad<FilesPreview>::failed(u"files_rate_limited"_s));
}

TEST_F(FilesSessionTest, SelectingAFolderChangesNothing)
{
    // Sets up three ways of knowing a folder: src has a listing of its own, src/lib is known from
    // its parent's entries alone, and x/deep comes from a search match.
    loaded({ sessionEntry(u"src"_s, u"folder"_s), sessionEntry(u"a.txt"_s, u"file"_s) });
    auto open = session->toggle(u"src"_s);
    reader->answer(reader->pending(Op::browse), sessionPage(u"src"_s, { sessionEntry(u"lib"_s, u"folder"_s) }));
    runTask(std::move(open));
    session->type(u"deep"_s);
    auto search = session->searchNow();
    reader->answer(reader->pending(Op::search),
        sessionMatches(
            u"deep"_s, { FilesMatch { u"x/deep"_s, FilesEntryKind(u"folder"_s), std::nullopt, std::nullopt } }));
    runTask(std::move(search));
    // The preview of a.txt waits; what follows must not touch it.
    auto waiting = session->select(u"a.txt"_s);
    const qsizetype before = reader->count();

    const struct
    {
        const char *name;
        QString path;
    } cases[] = {
        { "a folder read", u"src"_s },
        { "a folder entry of its parent", u"src/lib"_s },
        { "a folder match of the search", u"x/deep"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(session->isFolder(c.path));
        // Finishes without any answer from the reader, since selecting a folder starts no read.
        runTask(session->select(c.path));
        EXPECT_EQ(reader->count(), before);
        EXPECT_EQ(session->selected(), u"a.txt"_s);
        EXPECT_TRUE(session->preview().isLoading());
    }
    EXPECT_FALSE(session->isFolder(u"a.txt"_s));
    // A path that appears in no listing and no match does not count as a folder.
    EXPECT_FALSE(session->isFolder(u"src/lib/none"_s));
}

TEST_F(FilesSessionTest, ChangedModeReadsTheListOnlyWhenItIsNotLoadedOrInFlight)
{
    const struct
    {
        const char *name;
        bool fail;
        bool reads;
    } cases[] = {
        { "after a failed read", true, true },
        { "with a loaded list", false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        auto load = session->load();
        reader->answer(0, sessionPage(QString(), { sessionEntry(u"a.txt"_s, u"file"_s) }));
        reader->answer(1, FilesVersionList {});
        if (c.fail)
            reader->fail(2, refusal(u"files_busy"_s));
        else
            reader->answer(2, sessionChanges({ sessionChange(u"a.txt"_s, u"M"_s) }));
        runTask(std::move(load));
        // Left unanswered on purpose, so that the switch of mode happens while this preview is
        // out.
        auto preview = session->select(u"a.txt"_s);

        auto toChanged = session->setMode(FilesSession::Mode::changed);
        EXPECT_EQ(session->selected(), std::nullopt);
        EXPECT_TRUE(session->preview().isIdle());
        // The load made the first changed read. A failed list is asked for again on the switch,
        // which makes two; a loaded one is reused and stays at one.
        EXPECT_EQ(calls(Op::changed).size(), c.reads ? 2 : 1);
        if (c.reads) {
            EXPECT_TRUE(session->changed().isLoading());
            reader->answer(reader->pending(Op::changed), sessionChanges({}));
        }
        runTask(std::move(toChanged));
        EXPECT_TRUE(session->changed().isLoaded());

        // The preview asked in mode all arrives after the switch and is dropped.
        reader->answer(reader->pending(Op::preview), sessionPreview(u"a.txt"_s));
        runTask(std::move(preview));
        EXPECT_TRUE(session->preview().isIdle());

        // Counts reads of any kind, so a switch that repeated a preview or a listing would be
        // noticed too.
        const qsizetype asked = reader->count();
        runTask(session->setMode(FilesSession::Mode::all));
        runTask(session->setMode(FilesSession::Mode::changed));
        EXPECT_EQ(reader->count(), asked) << "switching back and forth over a loaded list reads nothing";
    }
}

TEST_F(FilesSessionTest, SwitchingToTheCurrentModeKeepsTheSelection)
{
    loaded({ sessionEntry(u"a.txt"_s, u"file"_s) });
    auto select = session->select(u"a.txt"_s);
    reader->answer(reader->pending(Op::preview), sessionPreview(u"a.txt"_s));
    runTask(std::move(select));

    // Choosing the mode that is already set must return early; a real switch would clear the
    // selection and the preview.
    runTask(session->setMode(FilesSession::Mode::all));
    EXPECT_EQ(session->selected(), u"a.txt"_s);
    EXPECT_TRUE(session->preview().isLoaded());
}

TEST_F(FilesSessionTest, ANewRangeRereadsTheChangedListAndTheShownDiff)
{
    const FilesSince version { FilesSince::Version { u"v7"_s } };
    // The diffs column lists the diff reads of the whole case. With a selection in changed mode
    // there are two for a.txt, one from select() and one from the new range. In all files the
    // selection has a preview, which does not depend on the range.
    const struct
    {
        const char *name;
        FilesSession::Mode mode;
        bool select;
        QStringList diffs;
    } cases[] = {
        { "all files", FilesSession::Mode::all, true, {} },
        { "changed files without a selection", FilesSession::Mode::changed, false, {} },
        { "changed files with a selection", FilesSession::Mode::changed, true, { u"a.txt"_s, u"a.txt"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        loaded({ sessionEntry(u"a.txt"_s, u"file"_s) });
        runTask(session->setMode(c.mode));
        if (c.select) {
            auto select = session->select(u"a.txt"_s);
            if (c.mode == FilesSession::Mode::changed)
                reader->answer(reader->pending(Op::diff), sessionDiff(u"a.txt"_s));
            else
                reader->answer(reader->pending(Op::preview), sessionPreview(u"a.txt"_s));
            runTask(std::move(select));
        }

        auto since = session->setSince(version);
        EXPECT_EQ(session->since(), version);
        reader->answer(reader->pending(Op::changed), sessionChanges({ sessionChange(u"a.txt"_s, u"M"_s) }));
        if (!c.diffs.isEmpty()) {
            // The event loop has to run until the second diff has been asked for; before that
            // there may be no pending call to answer.
            ASSERT_TRUE(spinFor([&] { return calls(Op::diff).size() == c.diffs.size(); }));
            EXPECT_TRUE(session->diff().isLoading());
            // The repeated diff must carry the new range, or it would show changes that the list
            // beside it does not cover.
            EXPECT_EQ(reader->calls().last().since, version);
            reader->answer(reader->pending(Op::diff), sessionDiff(u"a.txt"_s));
        }
        runTask(std::move(since));
        EXPECT_EQ(calls(Op::diff), c.diffs);
        // One read comes from loaded() and one from setSince(), so the new range is read once.
        EXPECT_EQ(calls(Op::changed).size(), 2);
        EXPECT_TRUE(session->changed().isLoaded());
    }
}

TEST_F(FilesSessionTest, OutdatedDiffIsDropped)
{
    loaded({ sessionEntry(u"a.txt"_s, u"file"_s), sessionEntry(u"b.txt"_s, u"file"_s) });
    runTask(session->setMode(FilesSession::Mode::changed));
    // a.txt is call 3 and b.txt call 4, as loaded() used 0 to 2 and the mode switch read nothing.
    auto first = session->select(u"a.txt"_s);
    auto second = session->select(u"b.txt"_s);
    ASSERT_EQ(calls(Op::diff), (QStringList { u"a.txt"_s, u"b.txt"_s }));
    reader->answer(4, sessionDiff(u"b.txt"_s));
    runTask(std::move(second));
    reader->answer(3, sessionDiff(u"a.txt"_s));
    runTask(std::move(first));
    EXPECT_EQ(session->diff(), FilesLoad<FilesDiff>::loaded(sessionDiff(u"b.txt"_s)));
}

TEST_F(FilesSessionTest, TypingSearchesOnceForTheLastTextAfterThePause)
{
    session->type(u"a"_s);
    session->type(u"ab"_s);
    ASSERT_EQ(sleeps.count(), 2);
    EXPECT_EQ(sleeps.at(0).duration, 250ms);
    // Typing again stops the token of the pause before it, while the newest pause stays live.
    EXPECT_TRUE(sleeps.at(0).stop.stop_requested());
    EXPECT_FALSE(sleeps.at(1).stop.stop_requested());
    EXPECT_TRUE(session->results().isIdle()) << "nothing is searched before the pause ends";

    // Ends the stopped pause as well, so both coroutines resume. One search for ab shows that the
    // first found itself overtaken.
    sleeps.end(0);
    sleeps.end(1);
    ASSERT_TRUE(spinFor([&] { return session->results().isLoading(); }));
    EXPECT_EQ(calls(Op::search), QStringList { u"ab"_s });
    EXPECT_EQ(reader->calls().last().cursor, std::nullopt);

    reader->answer(reader->pending(Op::search), sessionMatches(u"ab"_s, {}, u"version"_s));
    ASSERT_TRUE(spinFor([&] { return session->results().isLoaded(); }));
    // The source follows the newest answer; no listing has been loaded in this test.
    EXPECT_EQ(session->source(), sessionSource(u"version"_s));
    EXPECT_EQ(calls(Op::search), QStringList { u"ab"_s });
}

TEST_F(FilesSessionTest, BlankTextCancelsThePendingSearch)
{
    session->type(u"ab"_s);
    // Searches at once, without waiting for pause 0, which stays open until further down.
    auto now = session->searchNow();
    reader->answer(reader->pending(Op::search), sessionMatches(u"ab"_s, {}));
    runTask(std::move(now));
    ASSERT_TRUE(session->results().isLoaded());

    session->type(u"abc"_s);
    // A no-break space counts as blank too. The query keeps the text as typed, while the results
    // go back to idle and the pending search is stopped.
    session->type(u" \u00a0\t"_s);
    EXPECT_EQ(session->query(), u" \u00a0\t"_s);
    EXPECT_TRUE(session->results().isIdle());
    EXPECT_EQ(sleeps.count(), 2) << "no pause for a blank text";
    EXPECT_TRUE(sleeps.at(1).stop.stop_requested());
    // Pause 0 belongs to ab and pause 1 to abc. Both resume here, yet the reader has still seen
    // just the one search made by searchNow().
    sleeps.end(0);
    sleeps.end(1);
    ASSERT_TRUE(spinFor([&] { return sleeps.ended() == 2; }));
    EXPECT_EQ(reader->count(), 1);
    EXPECT_TRUE(session->results().isIdle());

    // Return on a blank query asks nothing either.
    runTask(session->searchNow());
    EXPECT_EQ(reader->count(), 1);
}

TEST_F(FilesSessionTest, SearchAnswerIsAppliedOnlyWhileTheQueryStillFitsIt)
{
    // The answer fits while the query without its outer blanks still equals the text searched for:
    // "  ab" matches ab, but abc does not.
    const struct
    {
        const char *name;
        QString typedAfter;
        bool applied;
    } cases[] = {
        { "the query grew", u"abc"_s, false },
        { "only blanks were added", u"ab \t"_s, true },
        { "blanks in front", u"  ab"_s, true },
        { "nothing typed", u"ab"_s, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        session->type(u"ab"_s);
        auto now = session->searchNow();
        session->type(c.typedAfter);
        // No load runs in this test and the reader is new for each case, so the search is call 0.
        reader->answer(0, sessionMatches(u"ab"_s, {}));
        runTask(std::move(now));
        EXPECT_EQ(session->results().isLoaded(), c.applied);
        EXPECT_EQ(session->source().has_value(), c.applied);
    }
}

TEST_F(FilesSessionTest, LongQueriesAreSearchedByTheirFirst200Characters)
{
    // The emoji takes two UTF-16 units, so the head is 200 characters but 201 units long. Counting
    // units would cut the pair in half. The two blanks in front are trimmed before counting;
    // otherwise they would use up two of the 200.
    const QString head = QString(199, u'x') + u"\U0001F600"_s;
    session->type(u"  "_s + head + u"tail"_s);
    auto now = session->searchNow();
    EXPECT_EQ(calls(Op::search), QStringList { head });
    reader->fail(0, refusal(u"files_unavailable"_s));
    runTask(std::move(now));
    EXPECT_EQ(session->results(), FilesLoad<FilesSearchResult>::failed(u"files_unavailable"_s));
}

TEST_F(FilesSessionTest, FolderPagesAreReadWhenNeededAndFailuresSetTheNotice)
{
    loaded({ sessionEntry(u"src"_s, u"folder"_s) });

    auto open = session->toggle(u"src"_s);
    EXPECT_TRUE(session->tree().loading.contains(u"src"_s));
    // Closes src while its page is being read, and the next line opens it again. The read goes on
    // through both, so reopening does not start another.
    runTask(session->toggle(u"src"_s));
    runTask(session->toggle(u"src"_s));
    EXPECT_EQ(calls(Op::browse), (QStringList { QString(), u"src"_s })) << "a folder in flight is not read twice";
    reader->answer(reader->pending(Op::browse),
        sessionPage(u"src"_s, { sessionEntry(u"a.c"_s, u"file"_s) }, u"c2"_s, u"version"_s));
    runTask(std::move(open));
    EXPECT_EQ(session->source(), sessionSource(u"version"_s));
    // The rows are src, src/a.c and the paging row, which is there because the page came with the
    // cursor c2.
    EXPECT_EQ(session->browseRows().size(), 3);

    auto more = session->more(u"src"_s);
    EXPECT_EQ(reader->calls().last().cursor, u"c2"_s);
    EXPECT_EQ(reader->calls().last().limit, 500);
    runTask(session->more(u"src"_s));
    runTask(session->more(u"nowhere"_s));
    EXPECT_EQ(calls(Op::browse).size(), 3) << "no second page while one is read, none for an unread folder";
    // A failed further page sets the notice but leaves the folder open, its entries in place and
    // the cursor c2 usable.
    reader->fail(reader->pending(Op::browse), refusal(u"files_rate_limited"_s));
    runTask(std::move(more));
    EXPECT_EQ(session->notice(), u"files_rate_limited"_s);
    EXPECT_TRUE(session->tree().open.contains(u"src"_s));
    EXPECT_EQ(session->tree().nextPage(u"src"_s), u"c2"_s) << "Show more can be asked again";
    EXPECT_EQ(session->browseRows().size(), 3);

    // Cleared so that the last check can show that the successful retry sets no notice of its own.
    session->setNotice(std::nullopt);
    auto last = session->more(u"src"_s);
    // This page has no cursor, so b.c takes the place of the paging row and the count stays at
    // three: src, a.c and b.c.
    reader->answer(reader->pending(Op::browse), sessionPage(u"src"_s, { sessionEntry(u"b.c"_s, u"file"_s) }));
    runTask(std::move(last));
    EXPECT_EQ(session->browseRows().size(), 3) << "the paging row is gone, b.c came";
    runTask(session->more(u"src"_s));
    // Four browse reads in all: the root, the first page of src, the page that failed and its
    // retry.
    EXPECT_EQ(calls(Op::browse).size(), 4);
    EXPECT_EQ(session->notice(), std::nullopt);
}

TEST_F(FilesSessionTest, FailedFirstPageLeavesTheFolderClosed)
{
    const struct
    {
        const char *name;
        bool closedMeanwhile;
        bool reloadedMeanwhile;
    } cases[] = {
        { "plain failure", false, false },
        { "closed by the person while read", true, false },
        { "a load started over while read", false, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        loaded({ sessionEntry(u"src"_s, u"folder"_s) });
        auto open = session->toggle(u"src"_s);
        // Remembered because a reload adds a browse read of its own, after which the pending one
        // could no longer be told by its kind.
        const qsizetype page = reader->pending(Op::browse);
        if (c.closedMeanwhile)
            runTask(session->toggle(u"src"_s));
        // Empty in two of the three cases. The task is kept, so it can be finished after the
        // failure has been handled.
        std::optional<QCoro::Task<void>> reload;
        if (c.reloadedMeanwhile)
            reload.emplace(session->load());

        reader->fail(page, std::make_exception_ptr(std::runtime_error("reset")));
        runTask(std::move(open));
        EXPECT_EQ(session->notice(), u"unavailable"_s);
        // The failure has to take src out of the open set, not toggle it: where the person already
        // closed the folder, a toggle would open it again.
        EXPECT_FALSE(session->tree().open.contains(u"src"_s));
        EXPECT_FALSE(session->tree().loading.contains(u"src"_s));
        if (reload) {
            reader->answer(reader->pending(Op::browse), sessionPage(QString(), {}));
            reader->answer(reader->pending(Op::versions), FilesVersionList {});
            reader->answer(reader->pending(Op::changed), sessionChanges({}));
            runTask(std::move(*reload));
            EXPECT_TRUE(session->tree().open.isEmpty());
        }
    }
}

TEST_F(FilesSessionTest, BrowseRowsMarkFilesFromTheLoadedChangedList)
{
    // a.txt is listed twice, and the later M replaces A. The changes for src and src/<more> match
    // the ids of a folder row and a paging row, neither of which may take a mark.
    loaded({ sessionEntry(u"src"_s, u"folder"_s), sessionEntry(u"a.txt"_s, u"file"_s),
               sessionEntry(u"b.txt"_s, u"file"_s) },
        sessionChanges({ sessionChange(u"a.txt"_s, u"A"_s), sessionChange(u"src"_s, u"M"_s),
            sessionChange(u"a.txt"_s, u"M"_s), sessionChange(u"src/<more>"_s, u"D"_s) }));
    auto open = session->toggle(u"src"_s);
    // An empty page with a cursor still gives a paging row, which supplies the src/<more> row
    // needed here.
    reader->answer(reader->pending(Op::browse), sessionPage(u"src"_s, {}, u"next"_s));
    runTask(std::move(open));

    QStringList marks;
    for (const FilesRow &row : session->browseRows())
        marks.append(row.id + u'=' + (row.mark ? row.mark->raw() : u"-"_s));
    EXPECT_EQ(marks, (QStringList { u"src=-"_s, u"src/<more>=-"_s, u"a.txt=M"_s, u"b.txt=-"_s }));
    // Marks are put on the rows as browseRows() hands them out, so a new changed list does not
    // require the cached tree to be rewritten.
    for (const FilesRow &row : session->tree().rows())
        EXPECT_FALSE(row.mark.has_value()) << "the tree itself stays unmarked";
}

TEST_F(FilesSessionTest, FreedModelIgnoresReadsThatComeLater)
{
    loaded({ sessionEntry(u"src"_s, u"folder"_s), sessionEntry(u"a.txt"_s, u"file"_s) });
    // From here on reads of several kinds are left unanswered, along with one pause, so each of
    // their coroutines is suspended when the session is destroyed.
    auto preview = session->select(u"a.txt"_s);
    auto open = session->toggle(u"src"_s);
    auto load = session->load();
    auto changed = session->setSince(FilesSince {});
    session->type(u"query"_s);
    auto search = session->searchNow();
    const qsizetype asked = reader->count();
    // QPointer turns null when its object is destroyed, which proves below that no coroutine kept
    // the session alive.
    QPointer<FilesSession> watch(session.get());

    session.reset();
    ASSERT_TRUE(watch.isNull());
    const auto waiting = reader->calls();
    for (qsizetype i = 0; i < waiting.size(); ++i) {
        if (waiting[i].answered)
            continue;
        // The search gets a real answer and the other reads a refusal, so both ways of resuming
        // are taken with the model gone.
        if (waiting[i].operation == Op::search)
            reader->answer(i, sessionMatches(u"query"_s, {}));
        else
            reader->fail(i, refusal(u"files_busy"_s));
    }
    runTask(std::move(preview));
    runTask(std::move(open));
    runTask(std::move(load));
    runTask(std::move(changed));
    runTask(std::move(search));

    // typing made this one pause; searchNow() does not use one.
    ASSERT_EQ(sleeps.count(), 1);
    sleeps.end(0);
    ASSERT_TRUE(spinFor([&] { return sleeps.ended() == 1; }));
    EXPECT_EQ(reader->count(), asked) << "the delayed search finds the model gone";
}

TEST_F(FilesSessionTest, AClosedSessionLetsItsReaderGoAndTheReadsStillOutEnd)
{
    auto own = std::make_shared<ScriptedFilesReader>();
    const std::weak_ptr<ScriptedFilesReader> watched = own;
    // Moving own leaves the session as the owner of the reader, with watched as a weak view that
    // does not extend its life.
    auto closing = std::make_unique<FilesSession>(std::move(own), FilesSession::searchDelay, sleeps.sleep());
    auto load = closing->load();
    closing.reset();
    // The reads kept nothing of the reader alive: it went with the session and ended them.
    EXPECT_TRUE(watched.expired());
    // The load still runs to its end and reports no error, although both the session and the
    // reader are gone.
    EXPECT_NO_THROW(runTask(std::move(load)));
}

TEST_F(FilesSessionTest, SignalsFireOnlyOnRealChanges)
{
    QStringList fired;
    // The name is copied into the inner function, because the parameter is gone by the time a
    // signal fires. The list is taken by reference and must outlive the connections' last signal.
    const auto record = [&](const QString &name) { return [&fired, name] { fired.append(name); }; };
    QObject::connect(session.get(), &FilesSession::diffStyleChanged, session.get(), record(u"diffStyle"_s));
    QObject::connect(session.get(), &FilesSession::noticeChanged, session.get(), record(u"notice"_s));
    QObject::connect(session.get(), &FilesSession::queryChanged, session.get(), record(u"query"_s));
    QObject::connect(session.get(), &FilesSession::resultsChanged, session.get(), record(u"results"_s));
    QObject::connect(session.get(), &FilesSession::modeChanged, session.get(), record(u"mode"_s));
    QObject::connect(session.get(), &FilesSession::selectedChanged, session.get(), record(u"selected"_s));

    // Each of these calls sets the value that the session already has, so no signal may fire.
    session->setDiffStyle(FilesSession::DiffStyle::sideBySide);
    session->setNotice(std::nullopt);
    session->type(QString());
    runTask(session->setMode(FilesSession::Mode::all));
    EXPECT_TRUE(fired.isEmpty()) << qPrintable(fired.join(u' '));

    session->setDiffStyle(FilesSession::DiffStyle::unified);
    session->setDiffStyle(FilesSession::DiffStyle::unified);
    session->setNotice(u"files_busy"_s);
    session->setNotice(u"files_busy"_s);
    // Typing a changes the query but not the results, which are idle before and after, so
    // resultsChanged stays silent.
    session->type(u"a"_s);
    session->type(u"a"_s);
    // Each pair of equal calls leaves one entry, in the order the values first changed.
    EXPECT_EQ(fired, (QStringList { u"diffStyle"_s, u"notice"_s, u"query"_s }));
}

} // namespace
