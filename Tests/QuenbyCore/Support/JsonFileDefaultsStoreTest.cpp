#include "Support/JsonFileDefaultsStore.h"

#include "Support/JsonText.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;
using quenby::test::ScopedEnvironment;
using quenby::test::TempDir;

namespace {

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

class JsonFileDefaultsStoreTest : public testing::Test
{
protected:
    TempDir folder;
    const QString path = folder.filePath(u"config/Larkwell/defaults.json"_s);
};

TEST_F(JsonFileDefaultsStoreTest, ValuesKeepTheirTypesForTheNextProcess)
{
    {
        JsonFileDefaultsStore store(path);
        ASSERT_TRUE(store.set(u"sidebarCollapsed"_s, JSONValue(true)));
        ASSERT_TRUE(store.set(u"LarkwellFirstRun"_s, JSONValue(u"presented"_s)));
        ASSERT_TRUE(store.set(u"terminal.fontSize"_s, JSONValue(13)));
        ASSERT_TRUE(store.set(u"big"_s, JSONValue(qint64(9'007'199'254'740'993))));
        ASSERT_TRUE(store.set(u"ratio"_s, JSONValue(0.25)));
        ASSERT_TRUE(store.set(u"PlatformDevicesMadeHere"_s, json(R"(["dev-0123456789ab"])")));
        ASSERT_TRUE(store.set(u"PlatformNoticeDismissals"_s, json(R"({"agt-0123456789ab":[1.5,2]})")));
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

TEST_F(JsonFileDefaultsStoreTest, TheFileIsTheOwnersAloneInAPrivateFolder)
{
    JsonFileDefaultsStore store(path);
    ASSERT_TRUE(store.set(u"k"_s, JSONValue(1)));
    EXPECT_EQ(defaultsModeOf(path), 0600u);
    EXPECT_EQ(defaultsModeOf(QFileInfo(path).absolutePath()), 0700u);

    // A file someone made readable to all is narrowed again by the next write.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ASSERT_EQ(defaultsModeOf(path), 0604u);
    ASSERT_TRUE(store.set(u"k"_s, JSONValue(2)));
    EXPECT_EQ(defaultsModeOf(path), 0600u);
    EXPECT_EQ(defaultsFileJson(path), json(R"({"k":2})"));
}

TEST_F(JsonFileDefaultsStoreTest, AMissingFileReadsAsEmptyAndReadingWritesNothing)
{
    const JsonFileDefaultsStore store(path);
    EXPECT_FALSE(store.value(u"k"_s).has_value());
    EXPECT_TRUE(store.keys().isEmpty());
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
        JsonFileDefaultsStore store(casePath);

        EXPECT_FALSE(store.value(u"k"_s).has_value());
        EXPECT_TRUE(store.keys().isEmpty());
        EXPECT_TRUE(store.remove(u"k"_s));
        EXPECT_EQ(caseFolder.read(u"defaults.json"_s), contents);
        EXPECT_FALSE(QFileInfo::exists(casePath + u".unreadable"_s));

        ASSERT_TRUE(store.set(u"fresh"_s, JSONValue(u"v"_s)));
        EXPECT_EQ(defaultsFileJson(casePath), json(R"({"fresh":"v"})"));
        EXPECT_EQ(caseFolder.read(u"defaults.json.unreadable"_s), contents);
        EXPECT_EQ(store.keys(), QStringList { u"fresh"_s });
    }
}

TEST_F(JsonFileDefaultsStoreTest, ChangesMadeOutsideAreSeenAtTheNextRead)
{
    JsonFileDefaultsStore store(path);
    ASSERT_TRUE(store.set(u"a"_s, JSONValue(1)));
    ASSERT_EQ(store.wholeNumber(u"a"_s), 1);

    // Written in place, as an editor or another program might; the null is no value.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"a": 22, "b": null, "c": "x"})");
    file.close();

    EXPECT_EQ(store.wholeNumber(u"a"_s), 22);
    EXPECT_FALSE(store.value(u"b"_s).has_value());
    EXPECT_EQ(store.keys(), (QStringList { u"a"_s, u"c"_s }));
}

// Two processes (the window and the command line) each change their own key: neither change
// is lost, and each sees the other's.
TEST_F(JsonFileDefaultsStoreTest, TwoStoresOnOneFileKeepEachOthersChanges)
{
    JsonFileDefaultsStore window(path);
    JsonFileDefaultsStore commandLine(path);
    ASSERT_TRUE(window.set(u"sidebarCollapsed"_s, JSONValue(true)));
    ASSERT_EQ(commandLine.boolean(u"sidebarCollapsed"_s), true);
    ASSERT_TRUE(commandLine.set(u"LarkwellCloudDeviceID"_s, JSONValue(u"id"_s)));
    ASSERT_TRUE(window.set(u"appearance"_s, JSONValue(u"dark"_s)));
    ASSERT_TRUE(commandLine.remove(u"sidebarCollapsed"_s));

    EXPECT_EQ(defaultsFileJson(path), json(R"({"LarkwellCloudDeviceID":"id","appearance":"dark"})"));
    EXPECT_FALSE(window.value(u"sidebarCollapsed"_s).has_value());
    EXPECT_EQ(window.string(u"LarkwellCloudDeviceID"_s), u"id"_s);
}

TEST_F(JsonFileDefaultsStoreTest, WritersOnManyThreadsLoseNoChange)
{
    constexpr int writers = 4;
    constexpr int keysEach = 40;
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer) {
        threads.emplace_back([this, writer] {
            JsonFileDefaultsStore store(path);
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

// While the folder cannot be written, changes are answered in this process and saved, in
// order, with the first write that succeeds afterwards; a removal as much as a value.
TEST_F(JsonFileDefaultsStoreTest, ChangesThatCannotBeSavedAreKeptAndSavedLater)
{
    const QString configFolder = QFileInfo(path).absolutePath();
    JsonFileDefaultsStore store(path);
    ASSERT_TRUE(store.set(u"old"_s, JSONValue(1)));
    ASSERT_TRUE(store.set(u"kept"_s, JSONValue(2)));

    // A file where the folder was: nothing can be written beneath it.
    const QString moved = folder.filePath(u"moved-config"_s);
    ASSERT_TRUE(QDir().rename(configFolder, moved));
    folder.write(u"config/Larkwell"_s, "in the way");

    EXPECT_FALSE(store.set(u"new"_s, JSONValue(u"n"_s)));
    EXPECT_FALSE(store.remove(u"old"_s));
    EXPECT_EQ(store.string(u"new"_s), u"n"_s);
    EXPECT_FALSE(store.value(u"old"_s).has_value());
    EXPECT_EQ(store.keys(), QStringList { u"new"_s });

    ASSERT_TRUE(QFile::remove(configFolder));
    ASSERT_TRUE(QDir().rename(moved, configFolder));
    EXPECT_FALSE(store.value(u"old"_s).has_value());
    ASSERT_TRUE(store.set(u"last"_s, JSONValue(true)));
    EXPECT_EQ(defaultsFileJson(path), json(R"({"kept":2,"last":true,"new":"n"})"));
}

TEST_F(JsonFileDefaultsStoreTest, NumbersJsonCannotHoldReadAsMissingNowAndLater)
{
    JsonFileDefaultsStore store(path);
    ASSERT_TRUE(store.set(u"n"_s, JSONValue(1)));
    store.set(u"n"_s, JSONValue(std::nan("")));
    EXPECT_FALSE(store.value(u"n"_s).has_value());

    JSONValue::Array list { JSONValue(1), JSONValue(std::numeric_limits<double>::infinity()) };
    ASSERT_TRUE(store.set(u"list"_s, JSONValue(list)));
    EXPECT_EQ(store.value(u"list"_s), json("[1,null]"));
    EXPECT_EQ(JsonFileDefaultsStore(path).value(u"list"_s), json("[1,null]"));
    EXPECT_EQ(defaultsFileJson(path), json(R"({"list":[1,null]})"));
}

TEST_F(JsonFileDefaultsStoreTest, TheStandardFileIsInTheConfigurationFolder)
{
    ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(u"xdg"_s)));
    EXPECT_EQ(JsonFileDefaultsStore::standardPath(), folder.filePath(u"xdg/Larkwell/defaults.json"_s));
}

} // namespace
