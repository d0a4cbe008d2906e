/*
 * Exercises the search for conversation files of a runtime and the guess at which conversation a
 * running process belongs to. Tests plant JSON-lines files in a temporary home, set their times
 * where order matters, and call AgentConversations::list, or candidates, which builds on that list
 * and on a process table. Providers come from the catalogue in the source tree, so its folder
 * layout for "claude" and "codex" is part of what is tested. The process table is an in-memory
 * one, except in the last test, which starts a real shell.
 */
#include "Runtimes/AgentConversations.h"

#include "Cloud/CloudFailure.h"
#include "Fakes/Runtimes/MemoryProcessTable.h"
#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Runtimes/AgentProcesses.h"
#include "Runtimes/LocalProcessTable.h"
#include "Support/DecodingError.h"
#include "Support/RunTask.h"
#include "Support/SourceTree.h"
#include "Support/TempDir.h"
#include "Support/UntilDone.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;
using test::MemoryProcessTable;

namespace {

// Loaded once on first use and kept until the test program ends, which is why references and
// pointers to it can be handed out freely, as the Sources values below do.
const AgentAdapterRegistry &conversationCatalogue()
{
    static const AgentAdapterRegistry registry
        = AgentAdapters::load(SourceTree::root() + u"/Resources/AgentAdapters.json"_s);
    return registry;
}

// The id must be one that the catalogue resolves, because the result is dereferenced at once.
CLIProvider conversationProvider(const QString &id)
{
    return *CLIProvider::fromRawValue(id, conversationCatalogue());
}

// One record in the layout read for "claude", with the folder and the id at the top level. Compact
// form matters: the files hold one record per line, and indented JSON would be split into lines
// that do not parse. The line break is left to the caller.
QByteArray claudeRecord(const QString &cwd, const QString &id)
{
    return QJsonDocument(QJsonObject { { u"type"_s, u"user"_s }, { u"cwd"_s, cwd }, { u"sessionId"_s, id } })
        .toJson(QJsonDocument::Compact);
}

// The "codex" layout holds the folder and the id inside "payload", and only a record of type
// "session_meta" counts.
QByteArray codexMeta(const QString &cwd, const QString &id)
{
    return QJsonDocument(QJsonObject { { u"type"_s, u"session_meta"_s },
                             { u"payload"_s, QJsonObject { { u"cwd"_s, cwd }, { u"id"_s, id } } } })
        .toJson(QJsonDocument::Compact);
}

// Whole seconds with zero nanoseconds let tests compare the time exactly. The assertion ends only
// this helper, not the calling test, though the test is still marked as failed.
void setConversationModified(const QString &path, qint64 seconds)
{
    const struct timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

QString conversationUuid(int n)
{
    // Pads the number with zeros to twelve decimal digits, so 7 gives a last group of
    // "000000000007". The result is a well-formed lower-case UUID, and distinct numbers give
    // distinct ids as long as they fit in twelve digits.
    return u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QChar(u'0'));
}

QStringList listedPaths(const QList<AgentConversation> &conversations)
{
    QStringList paths;
    for (const AgentConversation &conversation : conversations)
        paths.append(conversation.path);
    return paths;
}

// The code of the failure `list` ends with, or nothing when it gives a list.
std::optional<QString> listFailure(const CLIProvider &provider, const QString &configuration, const QString &directory)
{
    // Only a Failure is turned into a code; an exception of another kind passes through and fails
    // the test. Callers that expect success compare with nullopt.
    try {
        (void)AgentConversations::list(
            provider, QUrl::fromLocalFile(configuration), directory, conversationCatalogue());
    } catch (const Failure &failure) {
        return failure.code();
    }
    return std::nullopt;
}

} // namespace

TEST(AgentConversationsTest, ListsOnlyRegularJsonLinesFilesInsideTheRoot)
{
    const test::TempDir home;
    const QString work = home.filePath(u"work"_s);
    QDir().mkpath(work);
    const QString root = home.filePath(u"config/projects"_s);
    int next = 1;
    // Each file gets an id of its own. The list keeps one file per id, so with a shared id the
    // files would push each other out, and the test could not tell that from being passed over by
    // name.
    auto plant = [&](const QString &relative) {
        return home.write(u"config/projects/"_s + relative, claudeRecord(work, conversationUuid(next++)) + '\n');
    };
    // These show what does not keep a file out: a hidden folder, any depth of nesting shown here,
    // and a second dot in the name.
    const QStringList listed { plant(u"-work/a.jsonl"_s), plant(u".hidden/deep/er/b.jsonl"_s), plant(u"c.d.jsonl"_s) };
    // All of these hold a valid record for the right folder, so only the name or the place can
    // exclude them: an extension in upper case, a "subagents" folder, another extension, nothing
    // before the extension, a suffix after it, and no dot at all.
    for (const QString &passedOver : { u"-work/b.JSONL"_s, u"-work/subagents/c.jsonl"_s, u"-work/d.json"_s,
             u"-work/.jsonl"_s, u"-work/e.jsonl.bak"_s, u"-work/jsonl"_s })
        plant(passedOver);

    // Links lead nowhere: neither a linked folder full of conversations nor a linked file is
    // read, and a pipe named like a conversation is never opened (it would block the walk).
    const QString outside = home.write(u"outside/f.jsonl"_s, claudeRecord(work, conversationUuid(90)) + '\n');
    ASSERT_EQ(::symlink(QFile::encodeName(home.filePath(u"outside"_s)).constData(),
                  QFile::encodeName(root + u"/linked"_s).constData()),
        0);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(root + u"/g.jsonl"_s).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + u"/h.jsonl"_s).constData(), 0600), 0);

    QStringList found = listedPaths(AgentConversations::list(conversationProvider(u"claude"_s),
        QUrl::fromLocalFile(home.filePath(u"config"_s)), work, conversationCatalogue()));
    // The files are written moments apart and the list is ordered by time, so both sides are
    // sorted to keep the comparison independent of that order.
    std::sort(found.begin(), found.end());
    QStringList expected = listed;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

// Lines are read from the top until one names both a folder and a valid id and is not a side
// chain. That record settles the file, for or against, and later ones are not consulted.
TEST(AgentConversationsTest, TheFirstRecordNamingAFolderDecidesTheFile)
{
    const test::TempDir home;
    const QString work = home.filePath(u"work"_s);
    const QString other = home.filePath(u"other"_s);
    QDir().mkpath(work);
    const QString id = conversationUuid(7);
    const qsizetype limit = qsizetype(AgentConversations::readLimit);

    // Gives a valid JSON object of exactly `size` bytes that names no folder and is therefore
    // passed over. The head takes 8 bytes and the end 2, so a size of 100 leaves 90 bytes of
    // filling.
    auto padded = [](qsizetype size) -> QByteArray {
        const QByteArray head = R"({"pad":")";
        return head + QByteArray(size - head.size() - 2, 'x') + "\"}";
    };
    // A valid record spread with blanks to exactly `size` bytes.
    auto record = [&](qsizetype size) {
        // JSON allows blanks after the opening brace, so the length changes and the content does
        // not. The size must not be smaller than the record itself.
        QByteArray text = claudeRecord(work, id);
        text.insert(1, QByteArray(size - text.size(), ' '));
        return text;
    };

    struct Case
    {
        const char *name;
        QString provider;
        QByteArray content;
        std::optional<QString> listedID;
    };
    // The sizes place a record exactly around the limit. With padding of limit - 40 and a line
    // break, 39 bytes remain, so a record of 200 is cut and does not parse. With limit - 401 and a
    // line break, exactly 400 remain, so a record of 400 is read whole although its own line break
    // lies past the limit.
    const QList<Case> cases {
        { "lines that do not parse or lack a key are passed over", u"claude"_s,
            "not json\n[1,2]\n\n{\"cwd\":\"" + work.toUtf8() + "\"}\n{\"cwd\":5,\"sessionId\":\"" + id.toUtf8()
                + "\"}\n{\"cwd\":\"" + work.toUtf8() + "\",\"sessionId\":\"not-a-uuid\"}\n{\"cwd\":\"" + work.toUtf8()
                + "\",\"sessionId\":\"" + conversationUuid(1).toUtf8() + "\",\"isSidechain\":true}\n"
                + claudeRecord(work, id) + "\n{\"cwd\":",
            id },
        { "a side chain flag that is not a boolean counts for nothing", u"claude"_s,
            "{\"cwd\":\"" + work.toUtf8() + "\",\"sessionId\":\"" + id.toUtf8() + "\",\"isSidechain\":\"true\"}", id },
        { "an upper-case id is a UUID too", u"claude"_s, claudeRecord(work, id.toUpper()), id },
        { "another folder first keeps the file out", u"claude"_s,
            claudeRecord(other, conversationUuid(2)) + '\n' + claudeRecord(work, id) + '\n', std::nullopt },
        { "a record after the first mebibyte is never read", u"claude"_s,
            padded(limit) + '\n' + claudeRecord(work, id) + '\n', std::nullopt },
        { "a record cut off at the limit does not parse", u"claude"_s, padded(limit - 40) + '\n' + record(200) + '\n',
            std::nullopt },
        { "a record that ends exactly at the limit is whole", u"claude"_s,
            padded(limit - 401) + '\n' + record(400) + "\n", id },
        { "session meta: earlier lines and a meta line without a payload object are passed over", u"codex"_s,
            claudeRecord(work, conversationUuid(3))
                + "\n{\"type\":\"session_meta\",\"payload\":\"x\"}\n{\"type\":\"session_meta\"}\n" + codexMeta(work, id)
                + '\n',
            id },
        { "session meta of another folder", u"codex"_s, codexMeta(other, id) + '\n' + codexMeta(work, id),
            std::nullopt },
    };
    const QString configuration = home.filePath(u"config"_s);
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // Providers use different roots, so a file from an earlier case could otherwise stay
        // behind; each case starts with an empty configuration folder.
        QDir(configuration).removeRecursively();
        const QString root = entry.provider == u"claude"_s ? u"projects"_s : u"sessions"_s;
        const QString path = home.write(u"config/"_s + root + u"/2025/x.jsonl"_s, entry.content);
        const QList<AgentConversation> found = AgentConversations::list(
            conversationProvider(entry.provider), QUrl::fromLocalFile(configuration), work, conversationCatalogue());
        if (entry.listedID) {
            // This has to end the test on a mismatch, because first() must not be called on an
            // empty list.
            ASSERT_EQ(found.size(), 1);
            EXPECT_EQ(found.first().id, QUuid::fromString(*entry.listedID));
            EXPECT_EQ(found.first().path, path);
            EXPECT_EQ(found.first().directory, work);
        } else {
            EXPECT_TRUE(found.isEmpty());
        }
    }
}

// Two files share id 1 with times 100 and 300, and id 2 lies between them at 200. Picking the
// wrong file for id 1 would therefore change not only its path and time but also the order, since
// 200 would then come before 100.
TEST(AgentConversationsTest, KeepsTheNewestFileOfEachIdNewestFirst)
{
    const test::TempDir home;
    const QString work = home.filePath(u"work"_s);
    QDir().mkpath(work);
    const QString older = home.write(u"config/sessions/a.jsonl"_s, codexMeta(work, conversationUuid(1)));
    const QString newer = home.write(u"config/sessions/b/b.jsonl"_s, codexMeta(work, conversationUuid(1)));
    const QString middle = home.write(u"config/sessions/c.jsonl"_s, codexMeta(work, conversationUuid(2)));
    setConversationModified(older, 1'700'000'100);
    setConversationModified(newer, 1'700'000'300);
    setConversationModified(middle, 1'700'000'200);

    const QList<AgentConversation> found = AgentConversations::list(conversationProvider(u"codex"_s),
        QUrl::fromLocalFile(home.filePath(u"config"_s)), work, conversationCatalogue());
    EXPECT_EQ(found,
        (QList<AgentConversation> { { QUuid::fromString(conversationUuid(1)), newer, work,
                                        QDateTime::fromSecsSinceEpoch(1'700'000'300, Qt::UTC) },
            { QUuid::fromString(conversationUuid(2)), middle, work,
                QDateTime::fromSecsSinceEpoch(1'700'000'200, Qt::UTC) } }));
}

// The folder in the record and the folder asked for are both brought to canonical form before they
// are compared, so links on either side match. It must be the same folder: one below it does not
// count. A folder that does not exist cannot be resolved, but a trailing slash is still ignored.
TEST(AgentConversationsTest, FoldersCompareInCanonicalForm)
{
    const test::TempDir home;
    const QString work = home.filePath(u"work"_s);
    QDir().mkpath(work + u"/sub"_s);
    const QString link = home.filePath(u"link"_s);
    ASSERT_EQ(::symlink(QFile::encodeName(work).constData(), QFile::encodeName(link).constData()), 0);

    struct Case
    {
        const char *name;
        QString recorded;
        QString asked;
        bool listed;
    };
    const QList<Case> cases {
        { "through a link", work, link, true },
        { "a link recorded", link, work, true },
        { "a trailing slash", work, work + u"/"_s, true },
        { "dot and dot-dot", work, work + u"/./sub/.."_s, true },
        { "a folder below", work + u"/sub"_s, work, false },
        { "a folder that does not exist, tidied", home.filePath(u"gone"_s), home.filePath(u"gone/"_s), true },
        { "a relative folder is never this process's own", u"work"_s, work, false },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        home.write(u"config/projects/x.jsonl"_s, claudeRecord(entry.recorded, conversationUuid(5)));
        const QList<AgentConversation> found = AgentConversations::list(conversationProvider(u"claude"_s),
            QUrl::fromLocalFile(home.filePath(u"config"_s)), entry.asked, conversationCatalogue());
        EXPECT_EQ(found.size(), entry.listed ? 1 : 0);
        if (entry.listed && !found.isEmpty()) {
            // The result carries the folder as the record spells it, not the canonical form used
            // for matching and not the spelling of the caller.
            EXPECT_EQ(found.first().directory, entry.recorded);
        }
    }
}

// A runtime that has never saved anything has no root folder, and that is an empty history. A root
// that exists but is no folder must be reported, so that it is not mistaken for an empty history.
TEST(AgentConversationsTest, AMissingRootIsEmptyAndAnUnwalkableOneFails)
{
    const test::TempDir home;
    const CLIProvider claude = conversationProvider(u"claude"_s);
    EXPECT_EQ(listFailure(claude, home.filePath(u"none"_s), home.path()), std::nullopt);
    EXPECT_TRUE(AgentConversations::list(
        claude, QUrl::fromLocalFile(home.filePath(u"none"_s)), home.path(), conversationCatalogue())
                    .isEmpty());

    home.write(u"file/projects"_s, "not a folder");
    EXPECT_EQ(listFailure(claude, home.filePath(u"file"_s), home.path()), u"history_unavailable"_s);
}

// Exactly `walkLimit` entries are still accepted, and one more fails the whole call instead of
// giving a shortened list. With a limit of 5, the loop would make files 1 to 4, which with their
// folder are 5 entries.
TEST(AgentConversationsTest, AWalkPastTheEntryLimitFails)
{
    const test::TempDir home;
    const QString root = home.filePath(u"config/projects"_s);
    ASSERT_TRUE(QDir().mkpath(root + u"/folder"_s));
    // The folder counts as an entry; empty files fill up the rest.
    for (qsizetype i = 1; i < AgentConversations::walkLimit; ++i) {
        // The names have no ".jsonl" extension, so these files can never be listed, yet they count
        // towards the limit: it bounds the walk, not the result.
        const int file = ::open(QFile::encodeName(root + u"/folder/"_s + QString::number(i)).constData(),
            O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        ::close(file);
    }
    const CLIProvider claude = conversationProvider(u"claude"_s);
    EXPECT_EQ(listFailure(claude, home.filePath(u"config"_s), home.path()), std::nullopt);
    // This file lies directly in the root and not in the filled folder, so the count must run over
    // the whole walk and not start again in each folder.
    home.write(u"config/projects/one-more"_s, {});
    EXPECT_EQ(listFailure(claude, home.filePath(u"config"_s), home.path()), u"history_unavailable"_s);
}

// The time has a part of 123 milliseconds, which an encoding in whole seconds would lose. The keys
// are expected in alphabetical order because QJsonObject returns them sorted.
TEST(AgentConversationsTest, ConversationsEncodeAndDecode)
{
    const AgentConversation conversation { QUuid::fromString(conversationUuid(3)), u"/c/x.jsonl"_s, u"/w"_s,
        QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC) };
    const QJsonObject encoded = conversation.encode();
    EXPECT_EQ(encoded.keys(), (QStringList { u"directory"_s, u"id"_s, u"modified"_s, u"path"_s }));
    EXPECT_EQ(encoded.value(u"id"_s).toString(), conversationUuid(3));
    EXPECT_EQ(AgentConversation::decode(encoded), conversation);

    AgentConversation ancient = conversation;
    // The placeholder time lies before 1970, so the encoding has to cope with times before the
    // epoch as well.
    ancient.modified = AgentConversation::distantPast();
    EXPECT_EQ(AgentConversation::decode(ancient.encode()), ancient);
    EXPECT_LT(AgentConversation::distantPast(), QDateTime::fromSecsSinceEpoch(0, Qt::UTC));

    // All four keys are required: taking away any one of them must be an error and not give a
    // default value.
    for (const QString &key : encoded.keys()) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject missing = encoded;
        missing.remove(key);
        EXPECT_THROW((void)AgentConversation::decode(missing), DecodingError);
    }
}

namespace {

// A runtime process (pid 500, started at `processStart`) with a child (501), both of this
// user, and its settings folder in a temporary home.
struct CandidateFixture
{
    // Has to agree with the 500 start ticks given to pid 500 below, which stand for 5 seconds
    // after boot. The cases count file times from this value, so changing one without the other
    // shifts what counts as recent.
    static constexpr qint64 processStart = MemoryProcessTable::boot + 5;

    CandidateFixture()
    {
        QDir().mkpath(work);
        // The entry added to the table comes back as a reference, so its arguments are filled in
        // directly.
        table.add(500, 1, /*startTicks*/ 500).arguments = QStringList { u"claude"_s };
        table.add(501, 500, 600);
    }

    QString conversation(int n, qint64 modified)
    {
        const QString path = home.write(u"settings/projects/-work/"_s + QString::number(n) + u".jsonl"_s,
            claudeRecord(work, conversationUuid(n)) + '\n');
        // Set after writing, because the write itself would leave the current time on the file.
        setConversationModified(path, modified);
        return path;
    }

    [[nodiscard]] AgentProcess process(QStringList arguments = { u"claude"_s }) const
    {
        // The identity is taken from the table at the time of the call, so pid 500 must still be
        // in it. A test about an ended process has to call this before it removes the record.
        return AgentProcess { AgentProcesses::identity(*table.record(500), table), 1, 500,
            conversationProvider(u"claude"_s), u"/usr/bin/claude"_s, std::move(arguments), {} };
    }

    [[nodiscard]] AgentInstallation installation() const
    {
        // Names the settings folder explicitly; a test that wants the default folder under the
        // home resets this field.
        return AgentInstallation { conversationProvider(u"claude"_s), u"/usr/bin/claude"_s, {}, u"1.0.0"_s, home.path(),
            home.filePath(u"settings"_s), {} };
    }

    // Runs the task to its end and keeps the ids in the order given, since that order is part of
    // what the tests check.
    QList<QUuid> candidates(const AgentProcess &process, const AgentInstallation &installation)
    {
        QList<QUuid> ids;
        for (const AgentConversation &found : test::runTask(AgentConversations::candidates(
                 process, installation, work, {}, AgentConversations::Sources { &table, &conversationCatalogue() })))
            ids.append(found.id);
        return ids;
    }

    // Members are initialised in the order of declaration, and the path of `work` is built from
    // `home`, so `home` has to stay first.
    test::TempDir home;
    QString work = home.filePath(u"work"_s);
    MemoryProcessTable table;
};

} // namespace

// Three sources are tried in turn, and the first that yields something is the whole answer:
// conversation files held open by the process tree, files modified since the process started, and
// ids among its arguments. In the first case files 1 and 3 are newer than the start, but file 2 is
// open and is returned alone.
TEST(AgentConversationsTest, CandidatesPreferOpenFilesThenRecentOnesThenNamedIds)
{
    struct Case
    {
        const char *name;
        QList<qint64> modified;
        // Conversation number held open by the child, or 0.
        int open;
        QStringList arguments;
        QList<int> expected;
    };
    const qint64 start = CandidateFixture::processStart;
    // The start has a small tolerance: a file from one second before it still counts, one from
    // three seconds before does not. An id counts only as an argument of its own, so "--resume="
    // joined with an id gives nothing, while the separate upper-case id is found.
    const QList<Case> cases {
        { "the open file alone, though newer ones exist", { start + 60, start - 100, start + 30 }, 2, { u"claude"_s },
            { 2 } },
        { "a second before the start counts, three do not", { start - 3, start - 1, start - 500 }, 0, { u"claude"_s },
            { 2 } },
        { "newest first among the recent", { start + 1, start + 9, start - 100 }, 0, { u"claude"_s }, { 2, 1 } },
        { "an id among the arguments, in either case", { start - 100, start - 200, start - 300 }, 0,
            { u"claude"_s, u"--resume"_s, conversationUuid(3).toUpper() }, { 3 } },
        { "nothing to go by", { start - 100, start - 200 }, 0, { u"claude"_s, u"--resume="_s + conversationUuid(1) },
            {} },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        CandidateFixture fixture;
        QStringList paths;
        // Conversations are numbered from 1, which leaves 0 free to mean that no file is open.
        for (qsizetype i = 0; i < entry.modified.size(); ++i)
            paths.append(fixture.conversation(int(i) + 1, entry.modified.at(i)));
        // Pid 502 holds only the null device, which is no conversation and must not end the
        // search. The file itself is held by 503, three levels below the runtime, so looking at
        // direct children alone would miss it.
        fixture.table.add(502, 501, 700).openFiles = QStringList { u"/dev/null"_s };
        if (entry.open)
            fixture.table.add(503, 502, 700).openFiles = QStringList { paths.at(entry.open - 1) };
        QList<QUuid> expected;
        for (const int n : entry.expected)
            expected.append(QUuid::fromString(conversationUuid(n)));
        EXPECT_EQ(fixture.candidates(fixture.process(entry.arguments), fixture.installation()), expected);
    }
}

// Conversation 2 is the recent one and conversation 1 the open one. If the path of the open file
// were not matched with the listed path, the search would fall back to recent files and return 2,
// so the mistake would show.
TEST(AgentConversationsTest, CandidatesFindTheSettingsFolderAndMatchRealPaths)
{
    CandidateFixture fixture;
    const qint64 start = CandidateFixture::processStart;
    const QString path = fixture.conversation(1, start - 100);
    fixture.conversation(2, start + 100);

    // The runtime's default folder under the home, reached through a link the person made:
    // the system names the open file by its real path.
    ASSERT_EQ(::symlink(QFile::encodeName(fixture.home.filePath(u"settings"_s)).constData(),
                  QFile::encodeName(fixture.home.filePath(u".claude"_s)).constData()),
        0);
    fixture.table.add(502, 500, 700).openFiles = QStringList { path };
    AgentInstallation installation = fixture.installation();
    // Without a configured folder the search has to use the provider's default under the home,
    // which is the ".claude" link made above.
    installation.configuration.reset();
    EXPECT_EQ(
        fixture.candidates(fixture.process(), installation), QList<QUuid> { QUuid::fromString(conversationUuid(1)) });
}

// The process is gone in each of the checks, so the code returned shows the order of work. A
// readable history ends in "session_not_found", an unreadable one in "history_unavailable", which
// means that the list is made before the process is looked up.
TEST(AgentConversationsTest, CandidatesOfAnEndedProcessFailAfterTheList)
{
    CandidateFixture fixture;
    fixture.conversation(1, CandidateFixture::processStart);
    const AgentProcess process = fixture.process();
    fixture.table.remove(500);

    auto failure = [&](const AgentInstallation &installation, std::stop_token stop = {}) -> std::optional<QString> {
        try {
            (void)test::runTask(AgentConversations::candidates(process, installation, fixture.work, stop,
                AgentConversations::Sources { &fixture.table, &conversationCatalogue() }));
        } catch (const Failure &failure) {
            return failure.code();
        }
        return std::nullopt;
    };
    EXPECT_EQ(failure(fixture.installation()), u"session_not_found"_s);

    AgentInstallation unreadable = fixture.installation();
    // Taking off the 9 characters of "/projects" leaves the folder around it, so the configuration
    // is a real folder whose conversation root is a plain file.
    unreadable.configuration = fixture.home.write(u"plain-file/projects"_s, "x").chopped(9);
    EXPECT_EQ(failure(unreadable), u"history_unavailable"_s);

    // The stop is requested before the task starts, and it must be reported as a cancellation and
    // not as the missing process.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(failure(fixture.installation(), stop.get_token()), CancelledError().code());
}

// On this machine's own process table: a child of the runtime that holds its conversation file
// open makes that file the answer, though another one is newer.
TEST(AgentConversationsTest, CandidatesSeeTheFilesALiveProcessTreeHoldsOpen)
{
    const test::TempDir home;
    const QString work = home.filePath(u"work"_s);
    QDir().mkpath(work);
    const QString held = home.write(u"settings/projects/-work/a.jsonl"_s, claudeRecord(work, conversationUuid(1)));
    // This time lies long before the shell starts and the other file's time far in the future. By
    // modification time alone the second file would win, so only the open file can lead to the
    // first.
    setConversationModified(held, 1'000'000'000);
    const QString newer = home.write(u"settings/projects/-work/b.jsonl"_s, claudeRecord(work, conversationUuid(2)));
    setConversationModified(newer, 4'000'000'000);

    // The shell opens the file, starts a child that inherits it and waits for the test's input
    // to close, then lets go of the file itself: only the child holds it when "ready" comes. A
    // background child's own input is the null device, so the input is handed on as fd 4.
    QProcess runtime;
    // The path is passed as "$1" and not written into the script, so blanks or quotes in it need
    // no escaping; the "sh" before it fills "$0".
    runtime.start(
        u"/bin/sh"_s, { u"-c"_s, u"exec 3<\"$1\" 4<&0; cat <&4 & exec 3<&- 4<&-; echo ready; wait"_s, u"sh"_s, held });
    ASSERT_TRUE(runtime.waitForStarted(quenby::test::untilDoneMs));
    // The process table may be read only after "ready" has come. Earlier, the shell might still
    // hold the file itself or the child might not exist yet.
    ASSERT_TRUE(runtime.waitForReadyRead(quenby::test::untilDoneMs));
    EXPECT_EQ(runtime.readLine().trimmed(), QByteArray("ready"));

    const LocalProcessTable &table = LocalProcessTable::shared();
    const std::optional<ProcessRecord> record = table.record(qint32(runtime.processId()));
    ASSERT_TRUE(record);
    // The arguments name no id, so that source cannot supply the expected answer either.
    const AgentProcess process { AgentProcesses::identity(*record, table), record->parent, record->group,
        conversationProvider(u"claude"_s), u"/bin/sh"_s, { u"sh"_s }, {} };
    const AgentInstallation installation { conversationProvider(u"claude"_s), u"/bin/sh"_s, {}, u"1.0.0"_s, home.path(),
        home.filePath(u"settings"_s), {} };

    QList<QUuid> ids;
    for (const AgentConversation &found : test::runTask(AgentConversations::candidates(
             process, installation, work, {}, AgentConversations::Sources { &table, &conversationCatalogue() })))
        ids.append(found.id);
    EXPECT_EQ(ids, QList<QUuid> { QUuid::fromString(conversationUuid(1)) });

    // Closing the input lets `cat` reach its end, the child exits and the shell's `wait` returns.
    // Without this the shell would keep running and the wait below would run out.
    runtime.closeWriteChannel();
    ASSERT_TRUE(runtime.waitForFinished(quenby::test::untilDoneMs));
}
