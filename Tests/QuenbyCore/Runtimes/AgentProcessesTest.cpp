/*
 * Checks the lookups of AgentProcesses against an in-memory process table: identity, liveness,
 * process trees, provider classification, remote terminals, the runtimes of a tab, folders and
 * open files. A test fills the table by hand, often spoiling one property per entry, and compares
 * the result with identities read back from the same table. Two rules recur: a pid counts only
 * together with its start time, and processes of another user are left out. Zombies are not alive,
 * though a tree search still passes through them.
 */
#include "Runtimes/AgentProcesses.h"

#include "Fakes/Runtimes/MemoryProcessTable.h"
#include "Support/DecodingError.h"
#include "Support/SourceTree.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QUuid>

#include <optional>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;
using test::MemoryProcessTable;

namespace {

const AgentAdapterRegistry &processTestCatalogue()
{
    // Loaded on the first call and then shared, so the returned reference stays valid for the rest
    // of the run.
    static const AgentAdapterRegistry registry
        = AgentAdapters::load(SourceTree::root() + u"/Resources/AgentAdapters.json"_s);
    return registry;
}

std::optional<QString> classifiedID(const QString &executable, const QStringList &arguments)
{
    const auto provider = AgentProcesses::classify(executable, arguments, processTestCatalogue());
    if (!provider)
        return std::nullopt;
    return provider->rawValue();
}

AgentProcessIdentity identityIn(const MemoryProcessTable &table, qint32 pid)
{
    // The record is dereferenced unchecked, so the pid must already be in the table.
    return AgentProcesses::identity(*table.record(pid), table);
}

// Written in upper case on purpose or not, the value is the same: QUuid parses either case and
// prints lower case.
const QUuid processTestSession = QUuid::fromString(u"6F1C2B9A-0D4E-4F7A-9B3C-2E5D8A1F0C77"_s);

MemoryProcessTable::Entry &addSsh(MemoryProcessTable &table, qint32 pid, qint32 parent, QStringList arguments)
{
    MemoryProcessTable::Entry &entry = table.add(pid, parent);
    entry.executable = u"/usr/bin/ssh"_s;
    // The first argument is the program's own name, as in a real argument list, so the caller
    // passes only what follows it. The returned entry lets a test then change the user, state or
    // executable.
    entry.arguments = QStringList { u"ssh"_s } + arguments;
    return entry;
}

} // namespace

TEST(AgentProcessesTest, IdentityIsTheStartTimeSinceBoot)
{
    MemoryProcessTable table;
    table.add(42, 1, /*startTicks*/ 12'345);
    const AgentProcessIdentity identity = identityIn(table, 42);
    // 12'345 ticks at 100 per second are 123.45 s after boot, hence 123 whole seconds and 450'000
    // microseconds.
    EXPECT_EQ(identity, (AgentProcessIdentity { 42, MemoryProcessTable::boot + 123, 450'000 }));

    const AgentProcessIdentity decoded = AgentProcessIdentity::decode(identity.encode());
    EXPECT_EQ(decoded, identity);
    // Comparing the whole object pins the key names and number types, which the round trip above
    // would not notice if both directions changed together.
    EXPECT_EQ(identity.encode(),
        (QJsonObject { { u"pid"_s, 42 }, { u"startedSeconds"_s, qint64(MemoryProcessTable::boot + 123) },
            { u"startedMicroseconds"_s, 450'000 } }));
}

TEST(AgentProcessesTest, IdentityDecodingNeedsAllThreeWholeNumbers)
{
    // A valid object from which the loop spoils one key at a time. The check before the loop shows
    // it decodes, so a refusal can only come from the spoiled key.
    const QJsonObject whole { { u"pid"_s, 7 }, { u"startedSeconds"_s, 100 }, { u"startedMicroseconds"_s, 5 } };
    // 4'294'967'296 is 2 to the power of 32, which would turn into pid 0 if it were cut to 32 bits
    // instead of refused.
    const struct
    {
        const char *label;
        QString key;
        QJsonValue value;
    } cases[] = {
        { "pid missing", u"pid"_s, QJsonValue(QJsonValue::Undefined) },
        { "pid a fraction", u"pid"_s, 7.5 },
        { "pid past 32 bits", u"pid"_s, 4'294'967'296.0 },
        { "seconds text", u"startedSeconds"_s, u"100"_s },
        { "seconds negative", u"startedSeconds"_s, -1 },
        { "microseconds null", u"startedMicroseconds"_s, QJsonValue(QJsonValue::Null) },
        { "microseconds missing", u"startedMicroseconds"_s, QJsonValue(QJsonValue::Undefined) },
    };
    EXPECT_EQ(AgentProcessIdentity::decode(whole), (AgentProcessIdentity { 7, 100, 5 }));
    for (const auto &each : cases) {
        SCOPED_TRACE(each.label);
        QJsonObject object = whole;
        // An absent key and a key holding null are separate cases, so Undefined removes the key
        // while null is stored.
        if (each.value.isUndefined())
            object.remove(each.key);
        else
            object.insert(each.key, each.value);
        EXPECT_THROW((void)AgentProcessIdentity::decode(object), DecodingError);
    }
}

TEST(AgentProcessesTest, AliveOnlyForTheSameRunOfThisUser)
{
    MemoryProcessTable table;
    table.add(10, 1, 500);
    table.add(11, 1, 500, /*uid*/ 0);
    table.add(12, 1, 500).record.state = 'Z';
    const AgentProcessIdentity own = identityIn(table, 10);
    // The identities of 11 and 12 match their records exactly, so only the user and the zombie
    // state rule them out. The 10'000 microseconds added to 10 are one clock tick, the smallest
    // difference between two start times.
    const struct
    {
        const char *label;
        AgentProcessIdentity identity;
        bool alive;
    } cases[] = {
        { "same run", own, true },
        { "pid given to a later process", { 10, own.startedSeconds + 1, own.startedMicroseconds }, false },
        { "microseconds differ", { 10, own.startedSeconds, own.startedMicroseconds + 10'000 }, false },
        { "another user", identityIn(table, 11), false },
        { "zombie", identityIn(table, 12), false },
        { "no such pid", { 99, own.startedSeconds, own.startedMicroseconds }, false },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.label);
        EXPECT_EQ(AgentProcesses::isAlive(each.identity, table), each.alive);
    }
    QList<AgentProcessIdentity> all;
    for (const auto &each : cases)
        all.append(each.identity);
    EXPECT_EQ(AgentProcesses::alive(all, table), QList<AgentProcessIdentity> { own });
}

TEST(AgentProcessesTest, DescendantsFollowParentsOfThisUser)
{
    MemoryProcessTable table;
    // A grandchild listed before its parent needs a second pass.
    table.add(30, 21);
    table.add(20, 1);
    table.add(21, 20);
    table.add(22, 20).record.state = 'Z';
    table.add(31, 22);
    table.add(23, 20, 500, /*uid*/ 0);
    table.add(32, 23);
    table.add(40, 1);
    table.add(41, 40);

    // The root comes first. Zombie 22 stays in the result and leads on to 31, while 23 belongs to
    // another user and hides its child 32 as well.
    EXPECT_EQ(AgentProcesses::descendants(identityIn(table, 20), table), (QList<qint32> { 20, 21, 22, 30, 31 }));
    EXPECT_EQ(AgentProcesses::descendants(identityIn(table, 41), table), QList<qint32> { 41 });

    AgentProcessIdentity reused = identityIn(table, 20);
    // A root whose start time is 60 s off is a different process, so even its living children are
    // not reported.
    reused.startedSeconds -= 60;
    EXPECT_TRUE(AgentProcesses::descendants(reused, table).isEmpty());
    // A zombie is accepted as a child but not as the root: here 31 would otherwise be found.
    EXPECT_TRUE(AgentProcesses::descendants(identityIn(table, 22), table).isEmpty());
}

TEST(AgentProcessesTest, MentionsProviderByCommandOrNode)
{
    // A provider's name may stand in a folder and in any letter case, as in "CODEX". "node" has to
    // be the whole file name, so neither "node22" nor a folder called "node" above npm counts.
    const struct
    {
        QString executable;
        bool mentions;
    } cases[] = {
        { u"/home/a/.local/bin/claude"_s, true },
        { u"/opt/CODEX/bin/runner"_s, true },
        { u"/usr/local/bin/node"_s, true },
        { u"/usr/local/bin/node22"_s, false },
        { u"/usr/bin/bash"_s, false },
        { u"/home/a/.nvm/versions/node/v20/bin/npm"_s, false },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.executable.toStdString());
        EXPECT_EQ(AgentProcesses::mentionsProvider(each.executable, processTestCatalogue()), each.mentions);
    }
}

TEST(AgentProcessesTest, ClassifyByNamePackageAndNativePath)
{
    // The package folder is looked for in the first three entries of the list, the program name
    // included, so "/x/node_modules/opencode-ai" in fourth place goes unseen. In the native
    // install the file name is just "2.1.3", and the folders above it give the answer.
    const struct
    {
        const char *label;
        QString executable;
        QStringList arguments;
        std::optional<QString> id;
    } cases[] = {
        { "command name", u"/usr/local/bin/claude"_s, { u"claude"_s }, u"claude"_s },
        { "command name with .exe", u"/mnt/c/tools/codex.exe"_s, { u"codex.exe"_s }, u"codex"_s },
        { "npm package folder in the arguments", u"/usr/bin/node"_s,
            { u"node"_s, u"/home/a/.larkwell/local/tools/codex/0.5.0/lib/node_modules/@openai/codex/bin/codex.js"_s },
            u"codex"_s },
        { "package folder past the third argument is not seen", u"/usr/bin/node"_s,
            { u"node"_s, u"--a"_s, u"--b"_s, u"/x/node_modules/opencode-ai/bin/run"_s }, std::nullopt },
        { "native install named by its version", u"/home/a/.local/share/claude/versions/2.1.3"_s, { u"2.1.3"_s },
            u"claude"_s },
        { "no runtime named anywhere", u"/usr/bin/python3"_s, { u"python3"_s, u"app.py"_s }, std::nullopt },
        { "a shell script is never run to ask", u"/usr/bin/bash"_s, { u"bash"_s, u"/opt/claude-wrapper"_s },
            std::nullopt },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.label);
        EXPECT_EQ(classifiedID(each.executable, each.arguments), each.id);
    }
}

TEST(AgentProcessesTest, OutermostClientsDropClientsStartedByListedOnes)
{
    const AgentProcessIdentity a { 100, 1, 0 };
    const AgentProcessIdentity b { 101, 1, 0 };
    const AgentProcessIdentity c { 102, 1, 0 };
    const AgentProcessIdentity d { 103, 1, 0 };
    // The second value of a pair is the parent pid. 101 has the listed parent 100, and 102 has the
    // listed parent 101, which rules it out although 101 is dropped itself. Parents 50 and 60 are
    // not listed, so 100 and 103 remain, in input order.
    EXPECT_EQ(AgentProcesses::outermostClients({ { b, 100 }, { a, 50 }, { c, 101 }, { d, 60 } }),
        (QList<AgentProcessIdentity> { a, d }));
    EXPECT_TRUE(AgentProcesses::outermostClients({}).isEmpty());
}

TEST(AgentProcessesTest, RemoteTerminalsFindTheSessionsOutermostClients)
{
    // Must match the letter case that the lookup expects: entry 205 carries the same alias in
    // upper case and is not found.
    const QString alias = u"HostKeyAlias=larkwell-"_s + processTestSession.toString(QUuid::WithoutBraces).toLower();
    MemoryProcessTable table;
    // Of these entries 200 has no terminal name and 201 is named "logs". The later ones differ
    // from 200 in one point each, such as an added "-N", a missing "-tt", or "-o" and the alias
    // joined into one argument.
    addSsh(table, 200, 1, { u"-tt"_s, u"-o"_s, alias, u"host"_s });
    addSsh(table, 201, 1, { u"-tt"_s, u"-o"_s, alias, u"-o"_s, u"SetEnv=LARKWELL_TERMINAL=logs"_s, u"host"_s });
    // Started by a matching client: only the outer one counts.
    addSsh(table, 202, 201, { u"-tt"_s, u"-o"_s, alias, u"-o"_s, u"SetEnv=LARKWELL_TERMINAL=logs"_s, u"host"_s });
    addSsh(table, 203, 1, { u"-N"_s, u"-tt"_s, u"-o"_s, alias, u"host"_s });
    addSsh(table, 204, 1, { u"-o"_s, alias, u"host"_s });
    addSsh(table, 205, 1, { u"-tt"_s, u"-o"_s, alias.toUpper(), u"host"_s });
    addSsh(table, 206, 1, { u"-tt"_s, u"-o"_s + alias, u"host"_s });
    addSsh(table, 207, 1, { u"-tt"_s, u"-o"_s, alias, u"host"_s }).record.uid = 0;
    addSsh(table, 208, 1, { u"-tt"_s, u"-o"_s, alias, u"host"_s }).record.state = 'Z';
    // The first argument still says "ssh", but the executable's path is known here and names
    // another program.
    addSsh(table, 209, 1, { u"-tt"_s, u"-o"_s, alias, u"host"_s }).executable = u"/usr/bin/sshpass"_s;
    // No program path: the argument block's program decides.
    MemoryProcessTable::Entry &unlinked = addSsh(table, 210, 1, { u"-tt"_s, u"-o"_s, alias, u"host"_s });
    // Entry 210 is absent from the results below although its first argument reads "ssh", so that
    // text alone does not qualify a process.
    unlinked.executable.reset();

    // The three forms differ: without a name argument any terminal of the session counts, with
    // "logs" only the one so named, and with nullopt only the one that carries no name.
    EXPECT_EQ(AgentProcesses::remoteTerminals(processTestSession, table),
        (QList<AgentProcessIdentity> { identityIn(table, 200), identityIn(table, 201) }));
    EXPECT_EQ(AgentProcesses::remoteTerminals(processTestSession, u"logs"_s, table),
        QList<AgentProcessIdentity> { identityIn(table, 201) });
    EXPECT_EQ(AgentProcesses::remoteTerminals(processTestSession, std::nullopt, table),
        QList<AgentProcessIdentity> { identityIn(table, 200) });
    EXPECT_TRUE(AgentProcesses::remoteTerminals(processTestSession, u"shell"_s, table).isEmpty());
    EXPECT_TRUE(AgentProcesses::remoteTerminals(QUuid::createUuid(), table).isEmpty());
}

TEST(AgentProcessesTest, DiscoverFindsTheTabsOutermostRuntimes)
{
    const QUuid tab = QUuid::fromString(u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"_s);
    const QString tabText = tab.toString(QUuid::WithoutBraces);
    MemoryProcessTable table;
    // The reference return type matters: the calls below change the user, environment and
    // arguments of the entry in the table, which a returned copy would not do.
    const auto runtime = [&](qint32 pid, qint32 parent, const QString &executable, const QString &tabID) -> auto &
    {
        MemoryProcessTable::Entry &entry = table.add(pid, parent);
        entry.executable = executable;
        // Takes the text after the last slash, so "/usr/local/bin/claude" gives "claude".
        entry.arguments = QStringList { executable.section(u'/', -1) };
        entry.environment
            = { { u"LARKWELL_TAB_ID"_s, tabID }, { u"CLAUDE_CONFIG_DIR"_s, u"/h/.claude"_s }, { u"SECRET"_s, u"x"_s } };
        return entry;
    };
    runtime(300, 1, u"/usr/bin/bash"_s, tabText);
    runtime(301, 300, u"/usr/local/bin/claude"_s, tabText.toUpper());
    runtime(302, 301, u"/usr/local/bin/claude"_s, tabText);
    runtime(303, 301, u"/usr/local/bin/codex"_s, tabText);
    runtime(304, 300, u"/usr/local/bin/codex"_s, QUuid::createUuid().toString(QUuid::WithoutBraces));
    runtime(305, 300, u"/usr/local/bin/opencode"_s, tabText).record.uid = 0;
    runtime(306, 300, u"/usr/local/bin/opencode"_s, tabText).environment.remove(u"LARKWELL_TAB_ID"_s);
    runtime(307, 300, u"/usr/local/bin/opencode"_s, tabText).arguments.reset();

    const QList<AgentProcess> found = AgentProcesses::discover(tab, table, processTestCatalogue());
    // 302 is dropped because it is a claude started by claude 301, but 303 stays since codex under
    // claude is a different runtime. 300 is a plain shell, and 304 to 307 fail on the tab, the
    // user, the missing tab variable and the missing arguments.
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].identity, identityIn(table, 301));
    EXPECT_EQ(found[0].provider.rawValue(), u"claude"_s);
    EXPECT_EQ(found[0].parent, 300);
    EXPECT_EQ(found[0].executable, u"/usr/local/bin/claude"_s);
    EXPECT_EQ(found[0].arguments, QStringList { u"claude"_s });
    // SECRET is filtered out. The tab id keeps the upper case of the process's own environment,
    // although it was matched without regard to case.
    EXPECT_EQ(found[0].profileEnvironment,
        (QMap<QString, QString> {
            { u"LARKWELL_TAB_ID"_s, tabText.toUpper() }, { u"CLAUDE_CONFIG_DIR"_s, u"/h/.claude"_s } }));
    EXPECT_EQ(found[1].identity, identityIn(table, 303));
    EXPECT_EQ(found[1].provider.rawValue(), u"codex"_s);

    EXPECT_TRUE(AgentProcesses::discover(QUuid::createUuid(), table, processTestCatalogue()).isEmpty());
}

TEST(AgentProcessesTest, FolderAndOpenFilesOnlyOfThisUsersProcesses)
{
    MemoryProcessTable table;
    MemoryProcessTable::Entry &own = table.add(50, 1);
    own.folder = u"/home/a/project"_s;
    own.openFiles = QStringList { u"/home/a/.codex/sessions/s.jsonl"_s };
    MemoryProcessTable::Entry &other = table.add(51, 1, 500, /*uid*/ 0);
    other.folder = u"/root"_s;
    other.openFiles = QStringList { u"/root/.codex/sessions/s.jsonl"_s };
    table.add(52, 1).folder = QString();
    table.add(53, 1);
    EXPECT_EQ(AgentProcesses::workingDirectory(50, table), u"/home/a/project"_s);
    EXPECT_EQ(AgentProcesses::openFiles(50, table), QStringList { u"/home/a/.codex/sessions/s.jsonl"_s });
    // Another user's process, an empty folder text, a folder never set and a pid not in the table
    // all give nullopt, so a caller has one case to handle.
    for (const qint32 pid : { 51, 52, 53, 54 }) {
        SCOPED_TRACE(pid);
        EXPECT_EQ(AgentProcesses::workingDirectory(pid, table), std::nullopt);
    }
    EXPECT_EQ(AgentProcesses::openFiles(51, table), std::nullopt);
    EXPECT_EQ(AgentProcesses::openFiles(54, table), std::nullopt);
}
