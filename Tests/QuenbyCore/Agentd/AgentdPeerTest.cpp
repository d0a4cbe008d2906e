/*
 * Checks how the process listening on a unix socket is judged before anything is sent to it. The
 * first two tests need no socket: they fill in the facts by hand, change them and see what a rule
 * makes of the result. The third checks which rule is chosen for a given path and build. The last
 * two start a fake daemon, connect to it and gather the facts from that connection, so there the
 * daemon must be listening before the connection is made.
 */
#include "Agentd/AgentdPeer.h"
#include "Agentd/AgentdLocation.h"
#include "Agentd/AgentdPeerFacts.h"

#include "Fakes/Agentd/FakeAgentd.h"
#include "Support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using PeerRule = AgentdPeer::Rule;

// A connection to a unix socket, closed with the test.
class PeerTestConnection
{
public:
    explicit PeerTestConnection(const QString &path)
        : m_descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        // The empty braces zero the whole address. The copy below brings no terminator along, so
        // the zero that ends the path comes from here.
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(path);
        std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
        // The result is only stored, so a test has to assert connected() before it uses the
        // descriptor.
        m_connected = ::connect(m_descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    ~PeerTestConnection() { ::close(m_descriptor); }
    // A copy would close the same descriptor a second time, when its number may already belong to
    // another open file.
    PeerTestConnection(const PeerTestConnection &) = delete;
    PeerTestConnection &operator=(const PeerTestConnection &) = delete;

    [[nodiscard]] bool connected() const { return m_connected; }
    // The descriptor is lent: this object still owns and closes it.
    [[nodiscard]] int descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
    bool m_connected = false;
};

// Facts of a peer that passes: the daemon's executable, run by us, listening in our 0700
// folder, alive throughout.
AgentdPeerFacts passingFacts()
{
    AgentdPeerFacts facts;
    // The numbers are invented and only have to agree: the user id 1000 appears as ours, as the
    // peer's and as the folder's owner.
    facts.ownUid = 1000;
    facts.peerUid = 1000;
    facts.peerPid = 4242;
    facts.pinned = true;
    // The mode carries the file type as well as the permission bits, because a plain file with
    // 0700 has to be refused too.
    facts.folder = AgentdPeerFacts::Folder { 1000, S_IFDIR | 0700 };
    facts.executable = "/usr/libexec/larkwell/agentd";
    facts.expectedExecutable = "/usr/libexec/larkwell/agentd";
    facts.aliveAfter = true;
    return facts;
}

// Each refusal differs from a passing set of facts in a single fact, so that fact alone explains
// it. The assertion on the unchanged facts comes first, since without it a rule that refused
// everybody would pass the whole table.
TEST(AgentdPeerTest, ARequirementPassesOnlyWhenEveryFactHolds)
{
    const PeerRule daemon = PeerRule::requirement(u"/usr/libexec/larkwell/agentd"_s);
    ASSERT_TRUE(AgentdPeer::decide(daemon, passingFacts()));

    struct Case
    {
        const char *name;
        std::function<void(AgentdPeerFacts &)> change;
    };
    // The three folder modes fail for different reasons. 0711 leaves 0011 to the group and others,
    // 0770 leaves 0070 to the group, and 0500 leaves them nothing but lacks the owner's own write
    // bit, 0200. A reset optional stands for a fact that could not be read, and that refuses as
    // firmly as a wrong one.
    const QList<Case> refusals {
        { "another user's process", [](AgentdPeerFacts &f) { f.peerUid = 1001; } },
        { "root serving an ordinary user", [](AgentdPeerFacts &f) { f.peerUid = 0; } },
        { "peer credentials unread", [](AgentdPeerFacts &f) { f.peerUid.reset(); } },
        { "folder of another user", [](AgentdPeerFacts &f) { f.folder->owner = 1001; } },
        { "folder others may enter", [](AgentdPeerFacts &f) { f.folder->mode = S_IFDIR | 0711; } },
        { "folder the group may write", [](AgentdPeerFacts &f) { f.folder->mode = S_IFDIR | 0770; } },
        { "folder we cannot write", [](AgentdPeerFacts &f) { f.folder->mode = S_IFDIR | 0500; } },
        { "not a folder", [](AgentdPeerFacts &f) { f.folder->mode = S_IFREG | 0700; } },
        { "folder unread", [](AgentdPeerFacts &f) { f.folder.reset(); } },
        { "no process number", [](AgentdPeerFacts &f) { f.peerPid = 0; } },
        { "process not pinned", [](AgentdPeerFacts &f) { f.pinned = false; } },
        { "another executable", [](AgentdPeerFacts &f) { f.executable = "/usr/bin/python3"; } },
        { "executable unread", [](AgentdPeerFacts &f) { f.executable.reset(); } },
        { "the named executable is missing", [](AgentdPeerFacts &f) { f.expectedExecutable.reset(); } },
        // The pinned process exited while it was looked at: its number may now be another's.
        { "gone before the check ended", [](AgentdPeerFacts &f) { f.aliveAfter = false; } },
    };
    for (const Case &c : refusals) {
        SCOPED_TRACE(c.name);
        AgentdPeerFacts facts = passingFacts();
        c.change(facts);
        EXPECT_FALSE(AgentdPeer::decide(daemon, facts));
        // Not merely unaccepted: none of these may be reported as a replaced daemon.
        EXPECT_EQ(AgentdPeer::judge(daemon, facts), AgentdPeer::Verdict::refused);
        // The same facts pass when any peer will do, so it is the requirement that refuses them.
        EXPECT_TRUE(AgentdPeer::decide(PeerRule::anyPeer(), facts));
    }
    // A setgid folder is still only ours.
    AgentdPeerFacts setgid = passingFacts();
    // The setgid bit is 02000, which makes the permission part 02700. Comparing it whole with 0700
    // would refuse this folder.
    setgid.folder->mode = S_IFDIR | S_ISGID | 0700;
    EXPECT_TRUE(AgentdPeer::decide(daemon, setgid));

    // These two rules give their answer whatever the facts say: one turns down the passing set,
    // the other takes a set with nothing filled in.
    EXPECT_FALSE(AgentdPeer::decide(PeerRule::refuse(), passingFacts()));
    EXPECT_TRUE(AgentdPeer::decide(PeerRule::anyPeer(), AgentdPeerFacts()));
}

TEST(AgentdPeerTest, OnlyTheDaemonLeftRunningByAnUpdateIsCalledReplaced)
{
    const PeerRule daemon = PeerRule::requirement(u"/usr/libexec/larkwell/agentd"_s);
    // Linux adds this suffix to the path of a running program whose file has been removed.
    const QByteArray removed = "/usr/libexec/larkwell/agentd (deleted)";
    AgentdPeerFacts replaced = passingFacts();
    replaced.executable = removed;
    EXPECT_EQ(AgentdPeer::judge(daemon, replaced), AgentdPeer::Verdict::replaced);
    // Refused all the same: what runs is no longer what is installed.
    EXPECT_FALSE(AgentdPeer::decide(daemon, replaced));
    EXPECT_EQ(AgentdPeer::judge(daemon, passingFacts()), AgentdPeer::Verdict::accepted);

    struct Case
    {
        const char *name;
        std::function<void(AgentdPeerFacts &)> change;
    };
    // A removed file proves nothing about a process that fails any other condition.
    const QList<Case> strangers {
        { "another removed program", [](AgentdPeerFacts &f) { f.executable = "/tmp/agentd (deleted)"; } },
        { "another user's process", [](AgentdPeerFacts &f) { f.peerUid = 1001; } },
        { "folder others may enter", [](AgentdPeerFacts &f) { f.folder->mode = S_IFDIR | 0711; } },
        { "process not pinned", [](AgentdPeerFacts &f) { f.pinned = false; } },
        { "gone before the check ended", [](AgentdPeerFacts &f) { f.aliveAfter = false; } },
        { "the named executable is missing", [](AgentdPeerFacts &f) { f.expectedExecutable.reset(); } },
        // Only the system's own suffix counts, not the words somewhere in the path.
        { "the mark inside the path",
            [](AgentdPeerFacts &f) { f.executable = "/usr/libexec/larkwell/agentd (deleted)/x"; } },
    };
    for (const Case &c : strangers) {
        SCOPED_TRACE(c.name);
        // The start is the replaced daemon, not the passing one, so a judge that looked at the
        // suffix alone would call most of these replaced.
        AgentdPeerFacts facts = replaced;
        c.change(facts);
        EXPECT_EQ(AgentdPeer::judge(daemon, facts), AgentdPeer::Verdict::refused);
    }
    // The suffix has a meaning only under a requirement. The other two rules answer as they do for
    // any other peer.
    EXPECT_EQ(AgentdPeer::judge(PeerRule::refuse(), replaced), AgentdPeer::Verdict::refused);
    EXPECT_EQ(AgentdPeer::judge(PeerRule::anyPeer(), replaced), AgentdPeer::Verdict::accepted);
}

TEST(AgentdPeerTest, ReleaseBuildsRequireTheInstalledDaemonAndDebugBuildsAcceptAnyPeer)
{
    EXPECT_EQ(AgentdPeer::rule(u"/usr/libexec/larkwell/agentd"_s, false),
        PeerRule::requirement(u"/usr/libexec/larkwell/agentd"_s));
    // A relative path or none at all leads to refusal, not to a weaker check. With the debug flag
    // set, even a usable path is ignored and any peer is accepted.
    EXPECT_EQ(AgentdPeer::rule(u"libexec/larkwell/agentd"_s, false), PeerRule::refuse());
    EXPECT_EQ(AgentdPeer::rule(std::nullopt, false), PeerRule::refuse());
    EXPECT_EQ(AgentdPeer::rule(u"/usr/libexec/larkwell/agentd"_s, true), PeerRule::anyPeer());
    EXPECT_EQ(AgentdPeer::rule(std::nullopt, true), PeerRule::anyPeer());

    EXPECT_EQ(AgentdPeer::rule(AgentdLocation::daemonExecutable(u"/opt/larkwell"_s), false),
        PeerRule::requirement(u"/opt/larkwell/libexec/larkwell/agentd"_s));
    // This answer depends on how the tests themselves were built, so the expected rule is worked
    // out with the same flag instead of being written down.
    EXPECT_EQ(AgentdPeer::forApp(u"/opt/larkwell"_s),
        AgentdPeer::rule(u"/opt/larkwell/libexec/larkwell/agentd"_s, AgentdPeer::debugBuild()));

    EXPECT_TRUE(AgentdPeer::honoursEnvironment(true));
    EXPECT_FALSE(AgentdPeer::honoursEnvironment(false));

    // Rules must compare by their path as well, or the equalities above would hold for the wrong
    // executable.
    EXPECT_NE(PeerRule::requirement(u"/a"_s), PeerRule::requirement(u"/b"_s));
    EXPECT_NE(PeerRule::anyPeer(), PeerRule::refuse());
    // A rule nobody filled in lets no one through.
    EXPECT_EQ(PeerRule::refuse(), PeerRule());
}

TEST(AgentdPeerTest, FactsOfALiveDaemonComeFromTheConnectionAndTheSystem)
{
    FakeAgentd fake;
    ASSERT_TRUE(fake.start());
    PeerTestConnection connection(fake.socketPath());
    ASSERT_TRUE(connection.connected());

    const AgentdPeerFacts facts
        = AgentdPeerFacts::gather(connection.descriptor(), fake.socketPath(), FakeAgentd::program());
    EXPECT_EQ(facts.ownUid, ::geteuid());
    EXPECT_EQ(facts.peerUid, ::geteuid());
    EXPECT_EQ(facts.peerPid, pid_t(fake.processId()));
    EXPECT_TRUE(facts.pinned);
    ASSERT_TRUE(facts.folder);
    EXPECT_EQ(facts.folder->owner, ::geteuid());
    // The mask drops the file type and keeps the setuid, setgid and sticky bits, so the folder
    // must be exactly 0700.
    EXPECT_EQ(facts.folder->mode & 07777, mode_t(0700));
    // Two empty optionals are equal, so the comparison below proves something only once this one
    // is known to hold a path.
    ASSERT_TRUE(facts.executable);
    EXPECT_EQ(facts.executable, facts.expectedExecutable);
    EXPECT_TRUE(facts.aliveAfter);
    EXPECT_TRUE(
        AgentdPeer::verify(connection.descriptor(), fake.socketPath(), PeerRule::requirement(FakeAgentd::program())));

    // The rule may name the executable through a link; the comparison is of real paths.
    TempDir links;
    const QString link = links.filePath(u"agentd"_s);
    ASSERT_TRUE(QFile::link(FakeAgentd::program(), link));
    EXPECT_TRUE(AgentdPeer::verify(connection.descriptor(), fake.socketPath(), PeerRule::requirement(link)));
}

TEST(AgentdPeerTest, ADaemonThatExitedAfterAcceptingIsRefused)
{
    FakeAgentd fake;
    ASSERT_TRUE(fake.start());
    const QString socketPath = fake.socketPath();
    PeerTestConnection connection(socketPath);
    ASSERT_TRUE(connection.connected());
    const PeerRule daemon = PeerRule::requirement(FakeAgentd::program());
    // Accepted while it runs, so the refusal further down can only come from its exit.
    ASSERT_TRUE(AgentdPeer::verify(connection.descriptor(), socketPath, daemon));

    // The connection keeps the credentials of a process that is no more; its number may
    // belong to anyone by now.
    fake.stop();
    const AgentdPeerFacts facts = AgentdPeerFacts::gather(connection.descriptor(), socketPath, daemon.text);
    EXPECT_TRUE(facts.folder);
    // Either fact may be the one that fails: the process may be gone before it can be pinned, or
    // be found dead afterwards. The test accepts both.
    EXPECT_FALSE(facts.pinned && facts.aliveAfter);
    EXPECT_FALSE(AgentdPeer::decide(daemon, facts));
}

} // namespace
