#include "Runtimes/LocalProcessTable.h"

#include "Runtimes/AgentProcesses.h"
#include "Support/RunTask.h"
#include "Support/SourceTree.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <QByteArrayList>
#include <QFile>
#include <QMap>
#include <QUuid>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// A shell started by the test with a control pipe on its standard input (the processes it
// starts read it on descriptor 3 and end when it closes), its output on a pipe the test reads
// lines from, and a unique LARKWELL_TAB_ID by which its processes are found.
class TaggedProcessTree
{
public:
    TaggedProcessTree(const QByteArray &script, const QString &folder, const QMap<QByteArray, QByteArray> &extra = {})
        : m_tab(QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        int control[2];
        int output[2];
        if (::pipe2(control, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            return;
        m_control = control[1];
        m_output = output[0];
        QByteArrayList environment;
        for (char **entry = environ; *entry; ++entry)
            environment.append(QByteArray(*entry));
        environment.append("LARKWELL_TAB_ID=" + m_tab.toUtf8());
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            environment.append(it.key() + '=' + it.value());
        QByteArrayList arguments { "sh", "-c", "exec 3<&0\n" + script };

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, control[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        // The tree holds only the descriptors it was given: whatever the test runner happened to
        // leave open would otherwise show among the files the tree reads back.
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        const QByteArray where = QFile::encodeName(folder);
        posix_spawn_file_actions_addchdir_np(&actions, where.constData());
        std::vector<char *> argv;
        for (QByteArray &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char *> envp;
        for (QByteArray &entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv.data(), envp.data()) == 0)
            m_root = pid;
        posix_spawn_file_actions_destroy(&actions);
        ::close(control[0]);
        ::close(output[1]);
    }

    ~TaggedProcessTree()
    {
        finish();
        if (m_output >= 0)
            ::close(m_output);
    }

    [[nodiscard]] qint32 root() const { return m_root; }
    [[nodiscard]] const QString &tab() const { return m_tab; }

    // The next line the tree writes, or nothing once its output ends.
    std::optional<QByteArray> line()
    {
        for (;;) {
            const qsizetype end = m_pending.indexOf('\n');
            if (end >= 0) {
                QByteArray text = m_pending.first(end);
                m_pending.remove(0, end + 1);
                return text;
            }
            char chunk[256];
            const ssize_t count = ::read(m_output, chunk, sizeof chunk);
            if (count <= 0)
                return std::nullopt;
            m_pending.append(chunk, count);
        }
    }

    // The pids the tree reports as "label pid" lines, until it has reported `count` of them.
    QMap<QByteArray, qint32> reported(int count)
    {
        QMap<QByteArray, qint32> pids;
        while (pids.size() < count) {
            const auto text = line();
            if (!text)
                break;
            const QByteArrayList words = text->split(' ');
            if (words.size() == 2)
                pids.insert(words[0], words[1].toInt());
        }
        return pids;
    }

    // Opens the FIFO `path` for writing, which returns once a process of the tree opened it
    // for reading: a program that reads it has by then replaced the shell that started it.
    bool awaitReader(const QString &path)
    {
        m_writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
        return m_writer >= 0;
    }

    // Closes the control pipe and the FIFO, so every process of the tree ends, and reaps the
    // shell; its wait status.
    int finish()
    {
        if (m_writer >= 0) {
            ::close(m_writer);
            m_writer = -1;
        }
        if (m_control >= 0) {
            ::close(m_control);
            m_control = -1;
        }
        if (m_root <= 0)
            return m_status;
        while (::waitpid(m_root, &m_status, 0) < 0 && errno == EINTR) { }
        m_root = -1;
        return m_status;
    }

private:
    QString m_tab;
    int m_control = -1;
    int m_output = -1;
    int m_writer = -1;
    qint32 m_root = -1;
    int m_status = -1;
    QByteArray m_pending;
};

const AgentAdapterRegistry &liveTestCatalogue()
{
    static const AgentAdapterRegistry registry
        = AgentAdapters::load(SourceTree::root() + u"/Resources/AgentAdapters.json"_s);
    return registry;
}

// The live processes carrying `tab` in their environment.
QList<qint32> processesOfTab(const LocalProcessTable &table, const QString &tab)
{
    QList<qint32> found;
    for (const qint32 pid : AgentProcesses::processIDs(table)) {
        const auto read = table.command(pid, { u"LARKWELL_TAB_ID"_s });
        if (read && read->environment.value(u"LARKWELL_TAB_ID"_s) == tab)
            found.append(pid);
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

TEST(LocalProcessTableTest, ReadsATreeOfOwnChildren)
{
    const LocalProcessTable &table = LocalProcessTable::shared();
    test::TempDir folder;
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(u"ready"_s)).constData(), 0600), 0);
    const quint64 before = quint64(::time(nullptr));
    TaggedProcessTree tree("( cat ./ready >/dev/null 2>/dev/null & echo \"grandchild $!\"; wait ) &\n"
                           "echo \"child $!\"\n"
                           "exec cat <&3 >/dev/null\n",
        folder.path(), { { "SECRET_TOKEN", "do-not-keep" }, { "HOME", "/home/tree" } });
    ASSERT_GT(tree.root(), 0);
    const QMap<QByteArray, qint32> pids = tree.reported(2);
    ASSERT_EQ(pids.size(), 2);
    const qint32 child = pids.value("child");
    const qint32 grandchild = pids.value("grandchild");
    ASSERT_TRUE(tree.awaitReader(folder.filePath(u"ready"_s)));

    const auto root = table.record(tree.root());
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->parent, ::getpid());
    EXPECT_EQ(root->uid, ::geteuid());
    EXPECT_FALSE(root->isZombie());
    EXPECT_EQ(table.record(grandchild)->parent, child);

    const AgentProcessIdentity rootIdentity = AgentProcesses::identity(*root, table);
    // Seconds since 1970: the boot time counts in whole seconds, so the start may be off by one.
    EXPECT_GE(rootIdentity.startedSeconds + 2, before);
    EXPECT_LE(rootIdentity.startedSeconds, quint64(::time(nullptr)) + 2);
    EXPECT_TRUE(AgentProcesses::isAlive(rootIdentity, table));
    AgentProcessIdentity later = rootIdentity;
    later.startedMicroseconds += 10'000;
    EXPECT_FALSE(AgentProcesses::isAlive(later, table));

    QList<qint32> tree3 { tree.root(), child, grandchild };
    std::sort(tree3.begin(), tree3.end());
    EXPECT_EQ(AgentProcesses::descendants(rootIdentity, table), tree3);
    EXPECT_EQ(processesOfTab(table, tree.tab()), tree3);

    const auto read = table.command(grandchild, AgentProcesses::environmentKeys(liveTestCatalogue()));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(QFileInfo(read->executable).fileName(), u"cat"_s);
    EXPECT_EQ(read->arguments, (QStringList { u"cat"_s, u"./ready"_s }));
    EXPECT_EQ(read->environment.value(u"LARKWELL_TAB_ID"_s), tree.tab());
    EXPECT_EQ(read->environment.value(u"HOME"_s), u"/home/tree"_s);
    EXPECT_FALSE(read->environment.contains(u"SECRET_TOKEN"_s));
    const QString canonicalFolder = QFileInfo(folder.path()).canonicalFilePath();
    EXPECT_EQ(AgentProcesses::workingDirectory(grandchild, table), canonicalFolder);
    // Its standard descriptors are all the null device; the control pipe it inherited is left out.
    EXPECT_EQ(
        AgentProcesses::openFiles(grandchild, table), (QStringList { u"/dev/null"_s, canonicalFolder + u"/ready"_s }));

    EXPECT_EQ(tree.finish(), 0);
    EXPECT_FALSE(AgentProcesses::isAlive(rootIdentity, table));
    EXPECT_TRUE(AgentProcesses::descendants(rootIdentity, table).isEmpty());
    EXPECT_EQ(AgentProcesses::workingDirectory(tree.root(), table), std::nullopt);
}

TEST(LocalProcessTableTest, ZombieIsNotAlive)
{
    const LocalProcessTable &table = LocalProcessTable::shared();
    test::TempDir folder;
    TaggedProcessTree tree("echo \"self $$\"\nexit 0\n", folder.path());
    ASSERT_GT(tree.root(), 0);
    ASSERT_EQ(tree.reported(1).value("self"), tree.root());
    // Waits for the exit without reaping, so the process stays a zombie.
    siginfo_t info {};
    ASSERT_EQ(::waitid(P_PID, id_t(tree.root()), &info, WEXITED | WNOWAIT), 0);

    const auto record = table.record(tree.root());
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(record->isZombie());
    const AgentProcessIdentity identity = AgentProcesses::identity(*record, table);
    EXPECT_FALSE(AgentProcesses::isAlive(identity, table));
    EXPECT_EQ(table.command(tree.root(), {}), std::nullopt);
    EXPECT_FALSE(table.signal(tree.root(), record->startTicks, SIGTERM));
    EXPECT_EQ(tree.finish(), 0);
}

TEST(LocalProcessTableTest, SignalsReachOnlyTheRunTheyName)
{
    const LocalProcessTable &table = LocalProcessTable::shared();
    test::TempDir folder;
    TaggedProcessTree tree("trap '' TERM\necho \"self $$\"\nexec cat <&3 >/dev/null\n", folder.path());
    ASSERT_GT(tree.root(), 0);
    ASSERT_EQ(tree.reported(1).value("self"), tree.root());
    const auto record = table.record(tree.root());
    ASSERT_TRUE(record.has_value());

    EXPECT_FALSE(table.signal(tree.root(), record->startTicks + 1, SIGKILL));
    // Ignored, so the process lives on to be ended by the kill below and not by this.
    EXPECT_TRUE(table.signal(tree.root(), record->startTicks, SIGTERM));
    EXPECT_TRUE(AgentProcesses::isAlive(AgentProcesses::identity(*record, table), table));
    EXPECT_TRUE(table.signal(tree.root(), record->startTicks, SIGKILL));
    const int status = tree.finish();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_FALSE(table.signal(record->pid, record->startTicks, SIGKILL));
}

TEST(LocalProcessTableTest, AnotherUsersProcessIsNeverOurs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting a process as nobody needs root";
    const LocalProcessTable &table = LocalProcessTable::shared();
    test::TempDir folder;
    TaggedProcessTree tree("setpriv --reuid=nobody --regid=nogroup --clear-groups "
                           "/bin/sh -c 'echo \"other $$\"; exec cat >/dev/null' <&3\n"
                           "echo done\n",
        folder.path());
    ASSERT_GT(tree.root(), 0);
    const qint32 other = tree.reported(1).value("other");
    ASSERT_GT(other, 0);

    const auto record = table.record(other);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->uid, 65534u);
    EXPECT_EQ(record->parent, tree.root());
    EXPECT_FALSE(AgentProcesses::isAlive(AgentProcesses::identity(*record, table), table));
    EXPECT_EQ(AgentProcesses::workingDirectory(other, table), std::nullopt);
    EXPECT_FALSE(table.signal(other, record->startTicks, SIGKILL));

    const auto root = table.record(tree.root());
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(
        AgentProcesses::descendants(AgentProcesses::identity(*root, table), table), QList<qint32> { tree.root() });
    EXPECT_EQ(tree.finish(), 0);
}

TEST(LocalProcessTableTest, DiscoverFindsTheRuntimeOfATab)
{
    test::TempDir folder;
    const QString claude = folder.filePath(u"claude"_s);
    ASSERT_TRUE(QFile::copy(u"/bin/cat"_s, claude));
    QFile::setPermissions(claude, QFile::ReadOwner | QFile::ExeOwner);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(u"ready"_s)).constData(), 0600), 0);
    TaggedProcessTree tree("./claude ./ready >/dev/null &\necho \"runtime $!\"\nwait\n", folder.path(),
        { { "CLAUDE_CONFIG_DIR", "/home/tree/.claude" } });
    ASSERT_GT(tree.root(), 0);
    const qint32 runtime = tree.reported(1).value("runtime");
    ASSERT_GT(runtime, 0);
    ASSERT_TRUE(tree.awaitReader(folder.filePath(u"ready"_s)));

    const QUuid tab = QUuid::fromString(tree.tab());
    const QList<AgentProcess> found = AgentProcesses::discover(tab, LocalProcessTable::shared(), liveTestCatalogue());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].identity.pid, runtime);
    EXPECT_EQ(found[0].parent, tree.root());
    EXPECT_EQ(found[0].provider.rawValue(), u"claude"_s);
    EXPECT_EQ(found[0].executable, QFileInfo(claude).canonicalFilePath());
    EXPECT_EQ(found[0].arguments, (QStringList { u"./claude"_s, u"./ready"_s }));
    EXPECT_EQ(found[0].profileEnvironment.value(u"CLAUDE_CONFIG_DIR"_s), u"/home/tree/.claude"_s);
    EXPECT_EQ(tree.finish(), 0);
}

TEST(LocalProcessTableTest, StopEndsOwnTreeAndSparesAnotherUsersChild)
{
    const bool asRoot = ::geteuid() == 0;
    test::TempDir folder;
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(u"ready"_s)).constData(), 0600), 0);
    const QByteArray other = asRoot ? "setpriv --reuid=nobody --regid=nogroup --clear-groups "
                                      "/bin/sh -c 'echo \"other $$\"; exec cat >/dev/null' <&3 &\n"
                                    : "echo \"other 0\"\n";
    TaggedProcessTree tree("( cat ./ready >/dev/null 2>/dev/null & echo \"grandchild $!\"; wait ) &\n"
                           "echo \"child $!\"\n"
            + other + "exec cat <&3 >/dev/null\n",
        folder.path());
    ASSERT_GT(tree.root(), 0);
    const QMap<QByteArray, qint32> pids = tree.reported(3);
    ASSERT_EQ(pids.size(), 3);
    ASSERT_TRUE(tree.awaitReader(folder.filePath(u"ready"_s)));

    const LocalProcessTable &table = LocalProcessTable::shared();
    const auto identityOf = [&](qint32 pid) { return AgentProcesses::identity(*table.record(pid), table); };
    const AgentProcessIdentity root = identityOf(tree.root());
    const AgentProcessIdentity child = identityOf(pids.value("child"));
    const AgentProcessIdentity grandchild = identityOf(pids.value("grandchild"));
    std::optional<AgentProcessIdentity> stranger;
    if (asRoot)
        stranger = identityOf(pids.value("other"));

    const AgentAdapterRegistry &registry = liveTestCatalogue();
    const AgentProcess runtime { root, ::getpid(), root.pid, *CLIProvider::fromRawValue(u"claude"_s, registry),
        u"/usr/bin/cat"_s, { u"cat"_s }, {} };
    test::runTask(AgentProcesses::stop(runtime));

    for (const AgentProcessIdentity &each : { root, child, grandchild })
        EXPECT_FALSE(AgentProcesses::isAlive(each, table)) << each.pid;
    if (stranger) {
        const auto record = table.record(stranger->pid);
        ASSERT_TRUE(record.has_value());
        EXPECT_FALSE(record->isZombie());
        EXPECT_EQ(AgentProcesses::identity(*record, table), *stranger);
    }
    const int status = tree.finish();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}
