#include "Support/JsonFileDefaultsStore.h"

#include "Support/LockFile.h"

#include "Support/JsonText.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;
using quenby::test::ScopedEnvironment;
using quenby::test::TempDir;

namespace {

using std::chrono::milliseconds;

mode_t defaultsModeOf(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

JSONValue defaultsFileJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return JSONValue();
    return JSONValue::fromJSON(file.readAll());
}

// The writes a store asked for, run only when the test says so.
struct ManualDefaultsWrites
{
    QList<milliseconds> delays;
    std::function<void()> pending;

    // Runs the write asked for last; false when none was.
    bool run()
    {
        if (!pending)
            return false;
        std::exchange(pending, nullptr)();
        return true;
    }
};

class ManualDefaultsWriter final : public JsonFileDefaultsStore::Writer
{
public:
    explicit ManualDefaultsWriter(std::shared_ptr<ManualDefaultsWrites> writes)
        : m_writes(std::move(writes))
    { }

    void schedule(milliseconds delay, std::function<void()> write) override
    {
        m_writes->delays.append(delay);
        m_writes->pending = std::move(write);
    }

private:
    std::shared_ptr<ManualDefaultsWrites> m_writes;
};

class JsonFileDefaultsStoreTest : public testing::Test
{
protected:
    // A store whose writes run when the test runs them, and whose waits for the lock only
    // count their pauses.
    std::unique_ptr<JsonFileDefaultsStore> manualStore(const QString &at)
    {
        JsonFileDefaultsStore::Timing timing;
        timing.lockSleep = [this](milliseconds pause) {
            lockPauses.append(pause);
            if (duringLockWait)
                std::exchange(duringLockWait, nullptr)();
        };
        return std::make_unique<JsonFileDefaultsStore>(
            at, std::move(timing), std::make_unique<ManualDefaultsWriter>(writes));
    }

    TempDir folder;
    const QString path = folder.filePath(u"config/Larkwell/defaults.json"_s);
    std::shared_ptr<ManualDefaultsWrites> writes = std::make_shared<ManualDefaultsWrites>();
    QList<milliseconds> lockPauses;
    // Runs once, at the first pause of a wait for the lock.
    std::function<void()> duringLockWait;
};

TEST_F(JsonFileDefaultsStoreTest, ValuesKeepTheirTypesForTheNextProcess)
{
    {
        const auto store = manualStore(path);
        ASSERT_TRUE(store->set(u"sidebarCollapsed"_s, JSONValue(true)));
        ASSERT_TRUE(store->set(u"LarkwellFirstRun"_s, JSONValue(u"presented"_s)));
        ASSERT_TRUE(store->set(u"terminal.fontSize"_s, JSONValue(13)));
        ASSERT_TRUE(store->set(u"big"_s, JSONValue(qint64(9'007'199'254'740'993))));
        ASSERT_TRUE(store->set(u"ratio"_s, JSONValue(0.25)));
        ASSERT_TRUE(store->set(u"PlatformDevicesMadeHere"_s, json(R"(["dev-0123456789ab"])")));
        ASSERT_TRUE(store->set(u"PlatformNoticeDismissals"_s, json(R"({"agt-0123456789ab":[1.5,2]})")));
        // No write has run: the store writes what it holds as it goes.
    }
    const JsonFileDefaultsStore later(path);
    EXPECT_EQ(later.boolean(u"sidebarCollapsed"_s), true);
    EXPECT_EQ(later.string(u"LarkwellFirstRun"_s), u"presented"_s);
    EXPECT_EQ(later.wholeNumber(u"terminal.fontSize"_s), 13);
    EXPECT_EQ(later.wholeNumber(u"big"_s), 9'007'199'254'740'993);
    EXPECT_EQ(later.number(u"ratio"_s), 0.25);
    EXPECT_EQ(later.value(u"PlatformDevicesMadeHere"_s), json(R"(["dev-0123456789ab"])"));
    EXPECT_EQ(later.value(u"PlatformNoticeDismissals"_s), json(R"({"agt-0123456789ab":[1.5,2]})"));
    // The Boolean is stored as a Boolean, not as the text a settings file would make of it.
    EXPECT_FALSE(later.string(u"sidebarCollapsed"_s).has_value());
    EXPECT_EQ(defaultsFileJson(path).member(u"sidebarCollapsed"_s), JSONValue(true));
}

// A run of changes is answered at once and reaches the disk in one write, a quiet moment
// after the last of them.
TEST_F(JsonFileDefaultsStoreTest, ChangesAreAnsweredAtOnceAndWrittenTogetherAfterAQuietMoment)
{
    const auto store = manualStore(path);
    ASSERT_TRUE(store->set(u"kept"_s, JSONValue(1)));
    ASSERT_TRUE(writes->run());
    writes->delays.clear();

    ASSERT_TRUE(store->set(u"pane"_s, JSONValue(u"files"_s)));
    ASSERT_TRUE(store->set(u"pane"_s, JSONValue(u"board"_s)));
    ASSERT_TRUE(store->set(u"sidebarCollapsed"_s, JSONValue(true)));
    ASSERT_TRUE(store->remove(u"kept"_s));

    EXPECT_EQ(store->string(u"pane"_s), u"board"_s);
    EXPECT_FALSE(store->value(u"kept"_s).has_value());
    EXPECT_EQ(store->keys(), (QStringList { u"pane"_s, u"sidebarCollapsed"_s }));
    EXPECT_TRUE(store->hasUnsavedChanges());
    // Each change put the one write off again; nothing reached the disk meanwhile.
    EXPECT_EQ(writes->delays, QList<milliseconds>(4, JsonFileDefaultsStore::Timing().quiet));
    EXPECT_EQ(defaultsFileJson(path), json(R"({"kept":1})"));

    ASSERT_TRUE(writes->run());
    EXPECT_EQ(defaultsFileJson(path), json(R"({"pane":"board","sidebarCollapsed":true})"));
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_FALSE(writes->pending);
}

TEST_F(JsonFileDefaultsStoreTest, FlushWritesAtOnce)
{
    const auto store = manualStore(path);
    ASSERT_TRUE(store->set(u"k"_s, JSONValue(u"v"_s)));
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(defaultsFileJson(path), json(R"({"k":"v"})"));
    EXPECT_FALSE(store->hasUnsavedChanges());

    // The write still asked for finds nothing to do and leaves the file as it is: every
    // write puts a new file in place.
    const auto inodeOf = [](const QString &file) {
        struct stat status
        {
        };
        return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    const ino_t written = inodeOf(path);
    ASSERT_TRUE(writes->run());
    EXPECT_EQ(inodeOf(path), written);
    ASSERT_TRUE(store->set(u"k"_s, JSONValue(u"w"_s)));
    ASSERT_TRUE(store->flush());
    EXPECT_NE(inodeOf(path), written);
}

// A change made while a write is under way is not lost or undone by that write: the later
// value stands and goes out with the next write.
TEST_F(JsonFileDefaultsStoreTest, AChangeMadeDuringAWriteIsKeptForTheNext)
{
    const auto store = manualStore(path);
    std::optional<LockFile> held = LockFile::open(path + u".lock"_s);
    held->lock();
    ASSERT_TRUE(store->set(u"k"_s, JSONValue(1)));
    ASSERT_TRUE(store->set(u"other"_s, JSONValue(true)));
    duringLockWait = [&] {
        store->set(u"k"_s, JSONValue(2));
        store->set(u"late"_s, JSONValue(u"x"_s));
        held.reset();
    };
    ASSERT_TRUE(store->flush());

    EXPECT_EQ(defaultsFileJson(path), json(R"({"k":1,"other":true})"));
    EXPECT_EQ(store->wholeNumber(u"k"_s), 2);
    EXPECT_EQ(store->string(u"late"_s), u"x"_s);
    EXPECT_TRUE(store->hasUnsavedChanges());

    ASSERT_TRUE(writes->run());
    EXPECT_EQ(defaultsFileJson(path), json(R"({"k":2,"late":"x","other":true})"));
    EXPECT_FALSE(store->hasUnsavedChanges());
}

TEST_F(JsonFileDefaultsStoreTest, TheFileIsTheOwnersAloneInAPrivateFolder)
{
    const auto store = manualStore(path);
    ASSERT_TRUE(store->set(u"k"_s, JSONValue(1)));
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(defaultsModeOf(path), 0600u);
    EXPECT_EQ(defaultsModeOf(path + u".lock"_s), 0600u);
    EXPECT_EQ(defaultsModeOf(QFileInfo(path).absolutePath()), 0700u);

    // A file someone made readable to all is narrowed again by the next write.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ASSERT_EQ(defaultsModeOf(path), 0604u);
    ASSERT_TRUE(store->set(u"k"_s, JSONValue(2)));
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(defaultsModeOf(path), 0600u);
    EXPECT_EQ(defaultsFileJson(path), json(R"({"k":2})"));
}

// A folder or lock file of ours that others could open is narrowed before it is used, so
// nobody else can take the lock and hold every write up.
TEST_F(JsonFileDefaultsStoreTest, LooseFoldersAndLockFilesOfOursAreNarrowed)
{
    const QString configFolder = QFileInfo(path).absolutePath();
    folder.write(u"config/Larkwell/defaults.json.lock"_s, "");
    ASSERT_EQ(::chmod(QFile::encodeName(folder.filePath(u"config"_s)).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(configFolder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path + u".lock"_s).constData(), 0644), 0);

    const auto store = manualStore(path);
    ASSERT_TRUE(store->set(u"k"_s, JSONValue(1)));
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(defaultsModeOf(configFolder), 0700u);
    EXPECT_EQ(defaultsModeOf(path + u".lock"_s), 0600u);
    // The parent, which is not the store's own, stays as it was.
    EXPECT_EQ(defaultsModeOf(folder.filePath(u"config"_s)), 0755u);
}

// What another user owns is never used: the write fails with a code, the change stays.
TEST_F(JsonFileDefaultsStoreTest, AFolderOrLockFileOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    struct Case
    {
        const char *name;
        QString owned; // relative to the case folder
        mode_t mode; // the loose mode it is left with
    };
    const Case cases[] = {
        { "the folder", u"Larkwell"_s, 0755 },
        { "the lock file", u"Larkwell/defaults.json.lock"_s, 0644 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseFolder;
        const QString casePath = caseFolder.filePath(u"Larkwell/defaults.json"_s);
        caseFolder.write(u"Larkwell/defaults.json.lock"_s, "");
        const QByteArray owned = QFile::encodeName(caseFolder.filePath(c.owned));
        ASSERT_EQ(::chmod(owned.constData(), c.mode), 0);
        ASSERT_EQ(::chown(owned.constData(), 65534, 65534), 0);

        const auto store = manualStore(casePath);
        ASSERT_TRUE(store->set(u"k"_s, JSONValue(1)));
        EXPECT_FALSE(store->flush());
        EXPECT_EQ(store->lastWriteFailure()->code, u"lock_not_owned"_s);
        EXPECT_EQ(store->wholeNumber(u"k"_s), 1);
        EXPECT_TRUE(store->hasUnsavedChanges());
        EXPECT_FALSE(QFile::exists(casePath));
        // Root could change it; what is someone else's is left as it is.
        EXPECT_EQ(defaultsModeOf(caseFolder.filePath(c.owned)), c.mode);
    }
}

// Another holder that keeps the lock does not hold the writer forever: the wait ends with a
// code after its limit, and the write is tried again later.
TEST_F(JsonFileDefaultsStoreTest, AWaitForTheLockEndsAtItsLimit)
{
    LockFile held = LockFile::open(path + u".lock"_s);
    held.lock();
    const auto store = manualStore(path);
    ASSERT_TRUE(store->set(u"k"_s, JSONValue(1)));

    EXPECT_FALSE(store->flush());
    const JsonFileDefaultsStore::Timing timing;
    EXPECT_EQ(lockPauses, QList<milliseconds>(int(timing.lockWait / timing.lockPause), timing.lockPause));
    ASSERT_TRUE(store->lastWriteFailure());
    EXPECT_EQ(store->lastWriteFailure()->code, u"lock_busy"_s);
    EXPECT_TRUE(store->hasUnsavedChanges());

    held.unlock();
    ASSERT_TRUE(writes->run());
    EXPECT_EQ(defaultsFileJson(path), json(R"({"k":1})"));
    EXPECT_FALSE(store->lastWriteFailure());
}

TEST_F(JsonFileDefaultsStoreTest, AMissingFileReadsAsEmptyAndReadingWritesNothing)
{
    const auto store = manualStore(path);
    EXPECT_FALSE(store->value(u"k"_s).has_value());
    EXPECT_TRUE(store->keys().isEmpty());
    EXPECT_FALSE(writes->pending);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));
}

// A file that is not a JSON object reads as empty and stays as it is until something is
// written; then it is moved aside rather than lost.
TEST_F(JsonFileDefaultsStoreTest, AnUnreadableFileIsKeptUntilTheNextWriteAndThenMovedAside)
{
    const QByteArray cases[] = { "{\"k\": tru", "[1,2]", "\"text\"", "", "\xff\xfe{}" };
    for (const QByteArray &contents : cases) {
        SCOPED_TRACE(contents.toStdString());
        TempDir caseFolder;
        const QString casePath = caseFolder.write(u"defaults.json"_s, contents);
        const auto store = manualStore(casePath);

        EXPECT_FALSE(store->value(u"k"_s).has_value());
        EXPECT_TRUE(store->keys().isEmpty());
        EXPECT_TRUE(store->remove(u"k"_s));
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(caseFolder.read(u"defaults.json"_s), contents);
        EXPECT_FALSE(QFileInfo::exists(casePath + u".unreadable"_s));

        ASSERT_TRUE(store->set(u"fresh"_s, JSONValue(u"v"_s)));
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(defaultsFileJson(casePath), json(R"({"fresh":"v"})"));
        EXPECT_EQ(caseFolder.read(u"defaults.json.unreadable"_s), contents);
        EXPECT_EQ(store->keys(), QStringList { u"fresh"_s });
    }
}

// A file past the limit is judged by its size alone, read as empty and moved aside like
// any other unreadable file; one just inside the limit reads as usual.
TEST_F(JsonFileDefaultsStoreTest, AFileLargerThanTheLimitIsUnreadable)
{
    const auto objectOfSize = [](qint64 size) -> QByteArray {
        const QByteArray head = "{\"k\":\"";
        const QByteArray tail = "\"}";
        return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
    };
    struct Case
    {
        const char *name;
        qint64 size;
        bool readable;
    };
    const Case cases[] = {
        { "at the limit", JsonFileDefaultsStore::largestFile, true },
        { "one byte over", JsonFileDefaultsStore::largestFile + 1, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseFolder;
        const QString casePath = caseFolder.write(u"defaults.json"_s, objectOfSize(c.size));
        const auto store = manualStore(casePath);
        EXPECT_EQ(store->value(u"k"_s).has_value(), c.readable);

        ASSERT_TRUE(store->set(u"fresh"_s, JSONValue(1)));
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(QFileInfo::exists(casePath + u".unreadable"_s), !c.readable);
        EXPECT_EQ(QFileInfo(c.readable ? casePath : casePath + u".unreadable"_s).size() >= c.size, true);
    }

    // Sparse, so it takes no room on disk; read whole it would take 64 GiB of memory.
    TempDir hugeFolder;
    const QString hugePath = hugeFolder.write(u"defaults.json"_s, "{");
    ASSERT_TRUE(QFile::resize(hugePath, qint64(64) << 30));
    const auto store = manualStore(hugePath);
    EXPECT_TRUE(store->keys().isEmpty());
    ASSERT_TRUE(store->set(u"fresh"_s, JSONValue(1)));
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(defaultsFileJson(hugePath), json(R"({"fresh":1})"));
    EXPECT_EQ(QFileInfo(hugePath + u".unreadable"_s).size(), qint64(64) << 30);
}

TEST_F(JsonFileDefaultsStoreTest, AWriteThatWouldPassTheReadersLimitLeavesOutTheLargestValuesAndKeepsTheRest)
{
    // Each alone fits; together they would pass the limit, and the file would read as empty.
    const JSONValue large(QString(JsonFileDefaultsStore::largestFile / 2 - 1024, u'x'));
    const JSONValue larger(QString(JsonFileDefaultsStore::largestFile / 2 + 1024, u'y'));
    {
        const auto store = manualStore(path);
        ASSERT_TRUE(store->set(u"LarkwellFirstRun"_s, JSONValue(u"presented"_s)));
        ASSERT_TRUE(store->flush());
        ASSERT_TRUE(store->set(u"board.layout.a"_s, large));
        ASSERT_TRUE(store->set(u"board.layout.b"_s, larger));
        ASSERT_TRUE(store->set(u"sidebarCollapsed"_s, JSONValue(true)));
        EXPECT_TRUE(store->flush());
        EXPECT_FALSE(store->hasUnsavedChanges());
        EXPECT_EQ(store->lastWriteFailure(),
            (JsonFileDefaultsStore::WriteFailure {
                u"defaults_too_large"_s, u"Some settings were too large to keep and were left out."_s }));
        // The store answers what the file holds, not the value it left out.
        EXPECT_FALSE(store->value(u"board.layout.b"_s).has_value());
    }
    EXPECT_LE(QFileInfo(path).size(), JsonFileDefaultsStore::largestFile);
    const JsonFileDefaultsStore later(path);
    EXPECT_EQ(later.string(u"LarkwellFirstRun"_s), u"presented"_s);
    EXPECT_EQ(later.boolean(u"sidebarCollapsed"_s), true);
    EXPECT_EQ(later.value(u"board.layout.a"_s), large);
    EXPECT_FALSE(later.value(u"board.layout.b"_s).has_value());
}

TEST_F(JsonFileDefaultsStoreTest, CachesAreDroppedOldestFirstBeforeAnySettingIsLeftOut)
{
    // Three kept copies fill most of the file; a setting of the person's then needs room.
    const auto cache = [](double at, char16_t fill) {
        return JSONValue(JSONValue::Object { { u"cachedAt"_s, JSONValue(at) },
            { u"cards"_s, JSONValue(QString(JsonFileDefaultsStore::largestFile / 4, QChar(fill))) } });
    };
    const JSONValue setting(QString(JsonFileDefaultsStore::largestFile / 3, u's'));
    {
        const auto store = manualStore(path);
        ASSERT_TRUE(store->set(u"board.layout.newest"_s, cache(3000, u'c')));
        ASSERT_TRUE(store->set(u"board.layout.oldest"_s, cache(1000, u'a')));
        ASSERT_TRUE(store->set(u"board.layout.middle"_s, cache(2000, u'b')));
        ASSERT_TRUE(store->set(u"LarkwellFirstRun"_s, JSONValue(u"presented"_s)));
        ASSERT_TRUE(store->flush());
        ASSERT_EQ(store->lastWriteFailure(), std::nullopt);
        EXPECT_EQ(store->keepingFailure(), std::nullopt);

        ASSERT_TRUE(store->set(u"terminal.palette"_s, setting));
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(store->lastWriteFailure(), std::nullopt) << "nothing of the person's was left out";
        EXPECT_EQ(store->value(u"terminal.palette"_s), setting);
        EXPECT_FALSE(store->value(u"board.layout.oldest"_s).has_value()) << "the oldest copy went";
        EXPECT_TRUE(store->value(u"board.layout.middle"_s).has_value()) << "one was enough";
        EXPECT_TRUE(store->value(u"board.layout.newest"_s).has_value());
    }
    EXPECT_LE(QFileInfo(path).size(), JsonFileDefaultsStore::largestFile);
    const JsonFileDefaultsStore later(path);
    EXPECT_EQ(later.value(u"terminal.palette"_s), setting);
    EXPECT_EQ(later.string(u"LarkwellFirstRun"_s), u"presented"_s);
    EXPECT_FALSE(later.value(u"board.layout.oldest"_s).has_value());
    EXPECT_TRUE(later.value(u"board.layout.newest"_s).has_value());
}

TEST_F(JsonFileDefaultsStoreTest, ASettingTooLargeEvenWithoutTheCachesIsLeftOutAndSaysSoLastingly)
{
    const JSONValue cache(JSONValue::Object { { u"cachedAt"_s, JSONValue(5.0) }, { u"cards"_s, JSONValue(u"c"_s) } });
    const auto store = manualStore(path);
    ASSERT_TRUE(store->set(u"board.layout.a"_s, cache));
    ASSERT_TRUE(store->set(u"small"_s, JSONValue(true)));
    ASSERT_TRUE(store->set(u"huge"_s, JSONValue(QString(JsonFileDefaultsStore::largestFile + 16, u'h'))));
    EXPECT_TRUE(store->flush());
    EXPECT_FALSE(store->value(u"huge"_s).has_value());
    EXPECT_EQ(store->boolean(u"small"_s), true);
    EXPECT_EQ(store->keepingFailure(), u"Some settings were too large to keep and were left out."_s);
    // A later write that leaves nothing out clears it.
    ASSERT_TRUE(store->set(u"small"_s, JSONValue(false)));
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(store->keepingFailure(), std::nullopt);
}

TEST_F(JsonFileDefaultsStoreTest, ChangesMadeOutsideAreSeenAtTheNextRead)
{
    const auto store = manualStore(path);
    ASSERT_TRUE(store->set(u"a"_s, JSONValue(1)));
    ASSERT_TRUE(store->flush());
    ASSERT_EQ(store->wholeNumber(u"a"_s), 1);

    // Written in place, as an editor or another program might; the null is no value.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"a": 22, "b": null, "c": "x"})");
    file.close();

    EXPECT_EQ(store->wholeNumber(u"a"_s), 22);
    EXPECT_FALSE(store->value(u"b"_s).has_value());
    EXPECT_EQ(store->keys(), (QStringList { u"a"_s, u"c"_s }));
}

// Two processes (the window and the command line) each change their own key: neither change
// is lost, and each sees the other's once it is written.
TEST_F(JsonFileDefaultsStoreTest, TwoStoresOnOneFileKeepEachOthersChanges)
{
    const auto window = manualStore(path);
    const auto commandLine = manualStore(path);
    ASSERT_TRUE(window->set(u"sidebarCollapsed"_s, JSONValue(true)));
    ASSERT_TRUE(window->flush());
    ASSERT_EQ(commandLine->boolean(u"sidebarCollapsed"_s), true);
    ASSERT_TRUE(commandLine->set(u"LarkwellCloudDeviceID"_s, JSONValue(u"id"_s)));
    ASSERT_TRUE(window->set(u"appearance"_s, JSONValue(u"dark"_s)));
    ASSERT_TRUE(commandLine->remove(u"sidebarCollapsed"_s));
    ASSERT_TRUE(window->flush());
    ASSERT_TRUE(commandLine->flush());

    EXPECT_EQ(defaultsFileJson(path), json(R"({"LarkwellCloudDeviceID":"id","appearance":"dark"})"));
    EXPECT_FALSE(window->value(u"sidebarCollapsed"_s).has_value());
    EXPECT_EQ(window->string(u"LarkwellCloudDeviceID"_s), u"id"_s);
}

// Stores with their own writer threads, written from many threads at once, each saving as
// it goes and at the end.
TEST_F(JsonFileDefaultsStoreTest, WritersOnManyThreadsLoseNoChange)
{
    constexpr int writers = 4;
    constexpr int keysEach = 40;
    JsonFileDefaultsStore::Timing timing;
    timing.quiet = milliseconds(0);
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer) {
        threads.emplace_back([this, writer, timing] {
            JsonFileDefaultsStore store(path, timing, JsonFileDefaultsStore::threadWriter());
            for (int index = 0; index < keysEach; ++index)
                store.set(u"w%1.k%2"_s.arg(writer).arg(index), JSONValue(index));
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    const JsonFileDefaultsStore reader(path);
    EXPECT_EQ(reader.keys().size(), writers * keysEach);
    EXPECT_EQ(reader.wholeNumber(u"w3.k39"_s), 39);
}

// While the folder cannot be written, changes are answered in this process, the failure is
// logged once and told, and the write is tried again after longer and longer pauses;
// the first write that succeeds saves every change, a removal as much as a value.
TEST_F(JsonFileDefaultsStoreTest, AFailedWriteKeepsTheChangesAndIsTriedAgainLater)
{
    const QString configFolder = QFileInfo(path).absolutePath();
    const auto store = manualStore(path);
    ASSERT_TRUE(store->set(u"old"_s, JSONValue(1)));
    ASSERT_TRUE(store->set(u"kept"_s, JSONValue(2)));
    ASSERT_TRUE(store->flush());

    // A file where the folder was: nothing can be written beneath it.
    const QString moved = folder.filePath(u"moved-config"_s);
    ASSERT_TRUE(QDir().rename(configFolder, moved));
    folder.write(u"config/Larkwell"_s, "in the way");

    const test::LogCapture log("defaults");
    writes->delays.clear();
    EXPECT_TRUE(store->set(u"new"_s, JSONValue(u"n"_s)));
    EXPECT_TRUE(store->remove(u"old"_s));
    for (int attempt = 0; attempt < 8; ++attempt)
        ASSERT_TRUE(writes->run());
    // A change while the retry waits does not bring it forward.
    EXPECT_TRUE(store->set(u"during"_s, JSONValue(3)));

    const JsonFileDefaultsStore::Timing timing;
    EXPECT_EQ(writes->delays,
        (QList<milliseconds> { timing.quiet, timing.quiet, milliseconds(1000), milliseconds(2000), milliseconds(4000),
            milliseconds(8000), milliseconds(16000), milliseconds(32000), timing.longestRetry, timing.longestRetry }));
    EXPECT_EQ(store->string(u"new"_s), u"n"_s);
    EXPECT_FALSE(store->value(u"old"_s).has_value());
    // The file cannot be read either, so only this process's changes are answered.
    EXPECT_EQ(store->keys(), (QStringList { u"during"_s, u"new"_s }));
    EXPECT_TRUE(store->hasUnsavedChanges());
    ASSERT_TRUE(store->lastWriteFailure());
    EXPECT_EQ(store->lastWriteFailure()->code, u"posix_error"_s);
    EXPECT_TRUE(store->lastWriteFailure()->sentence.contains(u"Not a directory"_s));
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_EQ(log.entries().front().type, QtWarningMsg);

    ASSERT_TRUE(QFile::remove(configFolder));
    ASSERT_TRUE(QDir().rename(moved, configFolder));
    ASSERT_TRUE(writes->run());
    EXPECT_EQ(defaultsFileJson(path), json(R"({"during":3,"kept":2,"new":"n"})"));
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_FALSE(store->lastWriteFailure());
    ASSERT_EQ(log.entries().size(), 2);
    EXPECT_EQ(log.entries().back().type, QtInfoMsg);

    // Back to the quiet moment once writes succeed.
    writes->delays.clear();
    ASSERT_TRUE(store->set(u"after"_s, JSONValue(true)));
    EXPECT_EQ(writes->delays, QList<milliseconds> { timing.quiet });
}

TEST_F(JsonFileDefaultsStoreTest, NumbersJsonCannotHoldReadAsMissingNowAndLater)
{
    const auto store = manualStore(path);
    ASSERT_TRUE(store->set(u"n"_s, JSONValue(1)));
    store->set(u"n"_s, JSONValue(std::nan("")));
    EXPECT_FALSE(store->value(u"n"_s).has_value());

    JSONValue::Array list { JSONValue(1), JSONValue(std::numeric_limits<double>::infinity()) };
    ASSERT_TRUE(store->set(u"list"_s, JSONValue(list)));
    EXPECT_EQ(store->value(u"list"_s), json("[1,null]"));
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(JsonFileDefaultsStore(path).value(u"list"_s), json("[1,null]"));
    EXPECT_EQ(defaultsFileJson(path), json(R"({"list":[1,null]})"));
}

TEST_F(JsonFileDefaultsStoreTest, TheStandardFileIsInTheConfigurationFolder)
{
    ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(u"xdg"_s)));
    EXPECT_EQ(JsonFileDefaultsStore::standardPath(), folder.filePath(u"xdg/Larkwell/defaults.json"_s));
}

// The real writer: its own thread, the latest write asked for in place of an earlier one
// not yet started, and nothing left to run once it is gone.
TEST(JsonFileDefaultsThreadWriterTest, RunsTheLatestWriteOnItsOwnThread)
{
    std::atomic<int> replacedRuns = 0;
    std::atomic<int> droppedRuns = 0;
    std::promise<std::thread::id> ranOn;
    {
        const std::unique_ptr<JsonFileDefaultsStore::Writer> writer = JsonFileDefaultsStore::threadWriter();
        writer->schedule(std::chrono::hours(1), [&] { ++replacedRuns; });
        writer->schedule(milliseconds(0), [&] { ranOn.set_value(std::this_thread::get_id()); });
        EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());
        writer->schedule(std::chrono::hours(1), [&] { ++droppedRuns; });
    }
    EXPECT_EQ(replacedRuns, 0);
    EXPECT_EQ(droppedRuns, 0);
}

} // namespace
