/*
 * Exercises the object that keeps an ssh key pair in a folder and turns a grant plus a session id
 * into ssh argument lists and shell lines. Most tests start from goodGrant() and either compare
 * the result word for word with expectedBlock(), or spoil one input and compare the failure.
 * Building a command also writes the session's known-hosts file, so its presence shows whether a
 * refused call got as far as writing. The prepare() tests deal with the key pair itself, and the
 * last test runs the built commands against a loopback server.
 */
#include "Pods/CloudSSHIdentity.h"

#include "Agentd/NativeCommand.h"
#include "Cloud/CloudFailure.h"
#include "Fakes/Pods/LoopbackSshd.h"
#include "Pods/CloudSSHGrant.h"
#include "Pods/CloudTerminal.h"
#include "Pods/InvalidCloudTerminal.h"
#include "Support/Failure.h"
#include "Support/PosixError.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The text of this id reappears in the expected alias, HostKeyAlias option and known-hosts file
// name below, so changing it means changing those strings too.
const QUuid session = QUuid(u"6f1c2a8e-3b4d-4e5f-9a0b-1c2d3e4f5a6b"_s);

// An ed25519 key line for a key whose 32 bytes are all `fill`, with `blobSize` bytes in all.
QString keyLine(char fill = '\x07', qsizetype blobSize = 51)
{
    // The header is a four-byte length of 11, the 11-character type name and a four-byte length of
    // 32, which makes 19 bytes; with the 32 key bytes the blob has 51. The explicit 19 is needed
    // because the literal starts with a zero byte, where a plain C string would end.
    QByteArray blob = QByteArray("\x00\x00\x00\x0bssh-ed25519\x00\x00\x00\x20", 19) + QByteArray(32, fill);
    // At the default size this changes nothing. Size 50 cuts off the last key byte and 52 appends
    // one, while the header goes on declaring 32, which gives the tests keys that are wrong in
    // length alone.
    blob.resize(blobSize, fill);
    return u"ssh-ed25519 "_s + QString::fromLatin1(blob.toBase64());
}

CloudSSHGrant goodGrant()
{
    CloudSSHGrant grant;
    grant.host = u"pod-7.gw.example.net"_s;
    grant.port = 2222;
    grant.hostKey = keyLine();
    grant.user = u"3f2504e0-4f89-11d3-9a0c-0305e82c3301"_s;
    grant.expiresAt = u"2026-01-01T13:00:00Z"_s;
    return grant;
}

int modeOf(const QString &path)
{
    // The struct keyword is required here, because stat is also the name of the function called
    // below.
    struct stat status
    {
    };
    // The mask drops the file type bits and keeps the permission bits, so results compare directly
    // with 0600 or 0700. A path that cannot be examined gives -1, which matches no real mode.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Turns the outcome into a text, so a table can list accepted inputs, coded "none", beside refused
// ones. Only Failure is caught; an exception of an unrelated type passes through and fails the
// test.
QString failureCode(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Failure &failure) {
        return failure.code();
    }
    return u"none"_s;
}

// The identity folder with the pinned file names it makes.
struct IdentityFolder
{
    // Must stay declared before identity, whose initializer asks temp for a path: members are
    // initialized in declaration order.
    TempDir temp;
    CloudSSHIdentity identity { temp.filePath(u"Cloud SSH"_s) };

    // The command builders do not create the folder themselves, so it has to exist before one of
    // them writes the known-hosts file.
    IdentityFolder() { QDir().mkpath(identity.directory); }
};

// The options shared by every ssh call, in their exact order. knownHosts is the finished option
// value, passed in because its quoting depends on the path, and the alias is fixed to the session
// constant above, so the block fits no other id.
QStringList expectedBlock(const CloudSSHIdentity &identity, const CloudSSHGrant &grant, const QString &knownHosts)
{
    // Reading /dev/null as the configuration keeps the user's own ssh settings out, and
    // IdentitiesOnly with IdentityAgent=none limits ssh to the key given by -i. HostKeyAlias makes
    // ssh look the host key up under the session's name instead of the gateway's address.
    // IgnoreUnknown has to come before WarnWeakCrypto, or an ssh that lacks that option would stop
    // with an error.
    return { u"-F"_s, u"/dev/null"_s, u"-i"_s, identity.privateKey(), u"-p"_s, QString::number(grant.port), u"-l"_s,
        grant.user, u"-o"_s, u"BatchMode=yes"_s, u"-o"_s, u"IdentitiesOnly=yes"_s, u"-o"_s, u"IdentityAgent=none"_s,
        u"-o"_s, u"EscapeChar=none"_s, u"-o"_s, u"ControlMaster=no"_s, u"-o"_s, u"StrictHostKeyChecking=yes"_s, u"-o"_s,
        u"CheckHostIP=no"_s, u"-o"_s, u"HostKeyAlias=larkwell-6f1c2a8e-3b4d-4e5f-9a0b-1c2d3e4f5a6b"_s, u"-o"_s,
        knownHosts, u"-o"_s, u"GlobalKnownHostsFile=/dev/null"_s, u"-o"_s, u"ServerAliveInterval=10"_s, u"-o"_s,
        u"ServerAliveCountMax=3"_s, u"-o"_s, u"IgnoreUnknown=WarnWeakCrypto"_s, u"-o"_s, u"WarnWeakCrypto=no"_s,
        u"-o"_s, u"LogLevel=ERROR"_s };
}

} // namespace

TEST(CloudSSHIdentityTest, LivesInTheLarkwellDataFolder)
{
    const CloudSSHIdentity identity = CloudSSHIdentity::inDataFolder(u"/home/ada/.local/share"_s);
    EXPECT_EQ(identity.directory, u"/home/ada/.local/share/Larkwell/Cloud SSH"_s);
    EXPECT_EQ(identity.privateKey(), u"/home/ada/.local/share/Larkwell/Cloud SSH/identity"_s);
    EXPECT_EQ(identity.publicKey(), u"/home/ada/.local/share/Larkwell/Cloud SSH/identity.pub"_s);
    // A trailing slash on the data folder must not produce a double slash in the result.
    EXPECT_EQ(CloudSSHIdentity::inDataFolder(u"/data/"_s).directory, u"/data/Larkwell/Cloud SSH"_s);
    EXPECT_EQ(CloudSSHIdentity::alias(session), u"larkwell-6f1c2a8e-3b4d-4e5f-9a0b-1c2d3e4f5a6b"_s);
}

TEST(CloudSSHIdentityTest, ValidKeyIsExactlyAnEd25519LineWithoutComment)
{
    // Everything after the type name: 51 bytes encode to exactly 68 base64 characters, so dropping
    // one leaves 67, which is no whole number of four-character groups.
    const QString blob = keyLine().section(u' ', 1);
    const struct
    {
        // Extra spaces around and between the two fields are tolerated, but a tab does not
        // separate them and a third field is refused.
        QString line;
        bool valid;
    } cases[] = {
        { keyLine(), true },
        { u"  ssh-ed25519   "_s + blob + u' ', true },
        { keyLine() + u" ada@laptop"_s, false },
        { u"ssh-rsa "_s + blob, false },
        { u"ssh-ed25519"_s, false },
        { keyLine('\x07', 50), false },
        { keyLine('\x07', 52), false },
        { u"ssh-ed25519 "_s + blob.chopped(1), false }, // padding missing
        { u"ssh-ed25519 "_s + blob.left(20) + u'\n' + blob.mid(20), false },
        { u"ssh-ed25519 "_s + QString(blob).replace(0, 1, u'*'), false },
        { u"ssh-ed25519 "_s + QString::fromLatin1(QByteArray(51, '\x07').toBase64()), false }, // wrong type header
        { u"ssh-ed25519\t"_s + blob, false },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(qPrintable(entry.line));
        EXPECT_EQ(CloudSSHIdentity::validKey(entry.line), entry.valid);
    }
}

TEST(CloudSSHIdentityTest, GrantsThatFailTheChecksAreRefusedBeforeAnyFileIsWritten)
{
    IdentityFolder folder;
    // Rows come in pairs at the limits: "a" plus 252 characters makes 253 and passes, one more is
    // refused, and port 65535 passes where 65536 does not. A host with a leading hyphen has to be
    // refused because ssh would read it as an option. The line feed row catches a pattern whose
    // end anchor also matches before a final line feed.
    const struct
    {
        const char *name;
        std::function<void(CloudSSHGrant &)> change;
        QString code;
    } cases[] = {
        { "253-character host", [](CloudSSHGrant &g) { g.host = u"a"_s + QString(252, u'b'); }, u"none"_s },
        { "254-character host", [](CloudSSHGrant &g) { g.host = u"a"_s + QString(253, u'b'); }, u"invalid_gateway"_s },
        { "leading hyphen", [](CloudSSHGrant &g) { g.host = u"-oProxyCommand=x"_s; }, u"invalid_gateway"_s },
        { "leading dot", [](CloudSSHGrant &g) { g.host = u".example"_s; }, u"invalid_gateway"_s },
        { "space", [](CloudSSHGrant &g) { g.host = u"pod 7"_s; }, u"invalid_gateway"_s },
        { "slash", [](CloudSSHGrant &g) { g.host = u"pod/7"_s; }, u"invalid_gateway"_s },
        { "underscore", [](CloudSSHGrant &g) { g.host = u"pod_7"_s; }, u"invalid_gateway"_s },
        { "line feed after host", [](CloudSSHGrant &g) { g.host = u"pod7\n"_s; }, u"invalid_gateway"_s },
        { "port 0", [](CloudSSHGrant &g) { g.port = 0; }, u"invalid_gateway"_s },
        { "port 65536", [](CloudSSHGrant &g) { g.port = 65536; }, u"invalid_gateway"_s },
        { "port 65535", [](CloudSSHGrant &g) { g.port = 65535; }, u"none"_s },
        { "login name", [](CloudSSHGrant &g) { g.user = u"larkwell"_s; }, u"invalid_gateway"_s },
        { "braced UUID", [](CloudSSHGrant &g) { g.user = u"{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"_s; },
            u"invalid_gateway"_s },
        { "upper-case UUID", [](CloudSSHGrant &g) { g.user = g.user.toUpper(); }, u"none"_s },
        { "host key comment", [](CloudSSHGrant &g) { g.hostKey += u" pod"_s; }, u"invalid_gateway"_s },
        { "host key type", [](CloudSSHGrant &g) { g.hostKey.replace(u"ssh-ed25519"_s, u"ssh-rsa"_s); },
            u"invalid_gateway"_s },
        { "host key of 52 bytes", [](CloudSSHGrant &g) { g.hostKey = keyLine('\x07', 52); }, u"invalid_gateway"_s },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        // An accepted row leaves its known-hosts file behind; unless it is removed, the next
        // refused row would find it and fail the existence check.
        QFile::remove(folder.identity.knownHosts(session));
        // Each row starts from a fresh good grant, so its one change is the only possible cause of
        // a refusal.
        CloudSSHGrant grant = goodGrant();
        entry.change(grant);
        EXPECT_EQ(failureCode([&] { (void)folder.identity.gitCommand(grant, session); }), entry.code);
        // The file exists exactly when the grant was accepted, which shows that the checks run
        // before the write.
        EXPECT_EQ(QFileInfo::exists(folder.identity.knownHosts(session)), entry.code == u"none");
    }
}

TEST(CloudSSHIdentityTest, ForwardPortsOutOfRangeAreRefusedAndWriteNothing)
{
    IdentityFolder folder;
    // Zero is refused on either side, and 65536 is tried as the local port.
    for (const auto &[local, remote] : { std::pair { 0, 3000 }, std::pair { 3000, 0 }, std::pair { 65536, 3000 } }) {
        SCOPED_TRACE(local);
        EXPECT_EQ(failureCode([&] { (void)folder.identity.forwardArguments(goodGrant(), session, local, remote); }),
            u"invalid_port"_s);
    }
    // The ports are tested before the grant.
    CloudSSHGrant broken = goodGrant();
    // This host alone would give invalid_gateway, so the invalid_port answer below proves which
    // check comes first.
    broken.host = u"-x"_s;
    EXPECT_EQ(failureCode([&] { (void)folder.identity.forwardArguments(broken, session, 0, 1); }), u"invalid_port"_s);
    EXPECT_FALSE(QFileInfo::exists(folder.identity.knownHosts(session)));
}

TEST(CloudSSHIdentityTest, ArgumentListsFollowTheCommonBlockInOrder)
{
    IdentityFolder folder;
    const CloudSSHGrant grant = goodGrant();
    // The folder name has a space, so the known-hosts value is double-quoted.
    const QString knownHosts = u"UserKnownHostsFile=\""_s + folder.identity.knownHosts(session) + u'"';
    const QStringList block = expectedBlock(folder.identity, grant, knownHosts);
    // Four plain option pairs and fifteen -o pairs make 38 words. The count guards the helper
    // itself, since the comparisons below are only as good as the list it returns.
    ASSERT_EQ(block.size(), 38);

    // -N asks for no remote command, as only the tunnel is wanted. This list leaves out
    // ClearAllForwardings, which the others carry, because it would cancel the -L forwarding as
    // well. ExitOnForwardFailure makes ssh end when it cannot set up the forwarding, instead of
    // staying connected without it.
    const QStringList forward = QStringList { u"-N"_s } + block
        + QStringList { u"-o"_s, u"ForwardAgent=no"_s, u"-o"_s, u"ExitOnForwardFailure=yes"_s, u"-L"_s,
              u"127.0.0.1:8080:127.0.0.1:3000"_s, grant.host };
    EXPECT_EQ(folder.identity.forwardArguments(grant, session, 8080, 3000), forward);
    // With -s, ssh takes the word after the host as a subsystem name; the acp list has no -s, so
    // there the last word is an ordinary remote command.
    const QStringList sftp = block
        + QStringList { u"-o"_s, u"ForwardAgent=no"_s, u"-o"_s, u"ClearAllForwardings=yes"_s, u"-s"_s, grant.host,
              u"sftp"_s };
    EXPECT_EQ(folder.identity.sftpArguments(grant, session), sftp);
    const QStringList acp = block
        + QStringList { u"-o"_s, u"ForwardAgent=no"_s, u"-o"_s, u"ClearAllForwardings=yes"_s, grant.host, u"acp"_s };
    EXPECT_EQ(folder.identity.acpArguments(grant, session), acp);
}

TEST(CloudSSHIdentityTest, ShellCommandsQuoteEveryWord)
{
    TempDir temp;
    // A folder whose name holds a single quote and a space.
    CloudSSHIdentity identity(temp.filePath(u"Ada's Cloud SSH"_s));
    QDir().mkpath(identity.directory);
    const CloudSSHGrant grant = goodGrant();
    // ssh splits this option's value at spaces into several file names, so the double quotes are
    // part of the value and have to survive inside the shell's single quotes.
    const QString knownHosts = u"UserKnownHostsFile=\""_s + identity.knownHosts(session) + u'"';
    QStringList words { u"/usr/bin/ssh"_s };
    words += expectedBlock(identity, grant, knownHosts);
    words += { u"-o"_s, u"ForwardAgent=no"_s, u"-o"_s, u"ClearAllForwardings=yes"_s };

    const QString git = identity.gitCommand(grant, session);
    // Comparing with shellLine shows that the words are right but not that the quoting is, so the
    // checks after it look at literal pieces of the text.
    EXPECT_EQ(git, CloudSSHIdentity::shellLine(words));
    EXPECT_TRUE(git.startsWith(u"'/usr/bin/ssh' '-F' '/dev/null' '-i' '"_s)) << qPrintable(git);
    // A single quote cannot be escaped inside single quotes, so the quoted part is closed, an
    // escaped quote added and a new part opened: Ada's becomes 'Ada'\''s'.
    EXPECT_TRUE(git.contains(u"Ada'\\''s Cloud SSH/identity'"_s)) << qPrintable(git);
    EXPECT_TRUE(git.contains(u"'UserKnownHostsFile=\""_s)) << qPrintable(git);
    EXPECT_TRUE(git.endsWith(u"'-o' 'ForwardAgent=no' '-o' 'ClearAllForwardings=yes'"_s));

    // gitCommand stops before the host, which leaves the caller to append the host and the remote
    // command, as the listing does here.
    EXPECT_EQ(
        identity.listTerminalsCommand(grant, session), git + u" 'pod-7.gw.example.net' 'larkwell-list-terminals'"_s);
}

TEST(CloudSSHIdentityTest, TerminalCommandsCarryTheTerminalAndTheAgentChoice)
{
    IdentityFolder folder;
    const CloudSSHGrant grant = goodGrant();
    const QString knownHosts = u"UserKnownHostsFile=\""_s + folder.identity.knownHosts(session) + u'"';
    // -tt forces a terminal on the remote side even when the local input is not one, and it stands
    // ahead of the shared block.
    QStringList plain { u"/usr/bin/ssh"_s, u"-tt"_s };
    plain += expectedBlock(folder.identity, grant, knownHosts);
    // The copy has to be taken here, after the shared block and before plain gets its own ending,
    // because the two lists differ from this point on.
    QStringList forwarding = plain;
    plain += { u"-o"_s, u"ForwardAgent=no"_s, u"-o"_s, u"ClearAllForwardings=yes"_s, grant.host };
    // Both assignments travel in a single SetEnv word. The agent socket variable in the same list
    // stays unexpanded by the shell, since every word is single-quoted; ssh resolves the name
    // itself.
    forwarding += { u"-o"_s, u"ForwardAgent=$SSH_AUTH_SOCK"_s, u"-o"_s, u"ClearAllForwardings=yes"_s, u"-o"_s,
        u"SetEnv=LARKWELL_TERMINAL=k3x9q2m7ab LARKWELL_TERMINAL_FROM=agent"_s, grant.host };

    // Without a terminal the command has no SetEnv option at all, and a false agent choice becomes
    // ForwardAgent=no.
    const QString bare = folder.identity.command(grant, session, false, std::nullopt);
    EXPECT_EQ(bare, CloudSSHIdentity::shellLine(plain));
    EXPECT_TRUE(bare.endsWith(u"'-o' 'ClearAllForwardings=yes' 'pod-7.gw.example.net'"_s));
    EXPECT_EQ(folder.identity.command(grant, session, true, CloudTerminal::make(u"k3x9q2m7ab"_s, u"agent"_s)),
        CloudSSHIdentity::shellLine(forwarding));
}

TEST(CloudSSHIdentityTest, ClosingATerminalTakesAnIdentifierOrTheAgentsOwn)
{
    IdentityFolder folder;
    // Serves as the expected prefix below, since a closing command is this line plus the host and
    // one quoted remote command.
    const QString git = folder.identity.gitCommand(goodGrant(), session);
    EXPECT_EQ(folder.identity.closeTerminalCommand(goodGrant(), session, u"agent"_s),
        git + u" 'pod-7.gw.example.net' 'larkwell-close-terminal agent'"_s);
    EXPECT_EQ(folder.identity.closeTerminalCommand(goodGrant(), session, u"k3x9q2m7"_s),
        git + u" 'pod-7.gw.example.net' 'larkwell-close-terminal k3x9q2m7'"_s);

    // The successful calls above have written this file, so it must go before the last check can
    // show that the refused ones wrote nothing.
    QFile::remove(folder.identity.knownHosts(session));
    CloudSSHGrant refused = goodGrant();
    refused.host = u"-x"_s;
    // The rows cover capitals, seven characters where the accepted k3x9q2m7 has eight, a semicolon
    // that the remote shell would read as the start of a second command, and an empty name.
    for (const QString &terminal : { u"K3X9Q2M7"_s, u"k3x9q2m"_s, u"agent; reboot"_s, QString() }) {
        SCOPED_TRACE(qPrintable(terminal));
        // The name is refused before the grant is looked at, and nothing is written.
        EXPECT_THROW((void)folder.identity.closeTerminalCommand(refused, session, terminal), InvalidCloudTerminal);
    }
    EXPECT_FALSE(QFileInfo::exists(folder.identity.knownHosts(session)));
}

TEST(CloudSSHIdentityTest, EveryBuilderPinsTheGrantsHostKeyForTheSession)
{
    TempDir temp;
    CloudSSHIdentity identity(temp.filePath(u"ssh"_s));
    QDir().mkpath(identity.directory);
    CloudSSHGrant grant = goodGrant();
    const QStringList arguments = identity.sftpArguments(grant, session);
    // Without a space in the path the value stands bare.
    EXPECT_TRUE(arguments.contains(u"UserKnownHostsFile="_s + identity.knownHosts(session)));
    EXPECT_EQ(
        QFileInfo(identity.knownHosts(session)).fileName(), u"known_hosts-6f1c2a8e-3b4d-4e5f-9a0b-1c2d3e4f5a6b"_s);

    // The same session is pinned again with another key. The exact comparison below shows that the
    // file is replaced, not appended to, because the line for the first key is gone.
    grant.hostKey = keyLine('\x09');
    (void)identity.gitCommand(grant, session);
    QFile pinned(identity.knownHosts(session));
    ASSERT_TRUE(pinned.open(QIODevice::ReadOnly));
    // The entry is filed under the alias that HostKeyAlias names, not under the host, so ssh finds
    // it whatever address and port the grant gives.
    EXPECT_EQ(QString::fromUtf8(pinned.readAll()),
        u"larkwell-6f1c2a8e-3b4d-4e5f-9a0b-1c2d3e4f5a6b "_s + grant.hostKey + u'\n');
    EXPECT_EQ(modeOf(pinned.fileName()), 0600);
}

TEST(CloudSSHIdentityTest, AMissingFolderIsTheFileSystemsError)
{
    TempDir temp;
    const CloudSSHIdentity identity(temp.filePath(u"never made"_s));
    // The grant is valid, so the call passes its checks and fails at writing the known-hosts file
    // into a folder that no builder creates.
    EXPECT_THROW((void)identity.gitCommand(goodGrant(), session), PosixError);
}

TEST(CloudSSHIdentityTest, PrepareMakesAPrivateFolderAndAKeyPairAndAnswersTheLine)
{
    TempDir temp;
    // Neither level of this path exists yet, so prepare() has to make the parent as well as the
    // folder itself.
    const CloudSSHIdentity identity(temp.filePath(u"Larkwell/Cloud SSH"_s));

    const QString line = runTask(identity.prepare());

    EXPECT_TRUE(CloudSSHIdentity::validKey(line)) << qPrintable(line);
    EXPECT_EQ(modeOf(identity.directory), 0700);
    EXPECT_TRUE(QFileInfo::exists(identity.privateKey()));
    QFile publicHalf(identity.publicKey());
    ASSERT_TRUE(publicHalf.open(QIODevice::ReadOnly));
    // Only the start is compared, because the file may go on with a comment and a line feed that
    // the answered line leaves out.
    EXPECT_TRUE(QString::fromUtf8(publicHalf.readAll()).startsWith(line));
    // Made once: the next call answers the same line from the same pair.
    EXPECT_EQ(runTask(identity.prepare()), line);
}

TEST(CloudSSHIdentityTest, AnExistingPairIsReadAsItIsWithoutRunningSshKeygen)
{
    IdentityFolder folder;
    // Not a pair ssh-keygen would make: a run over it would stop at its overwrite question.
    QFile::copy(QStringLiteral("/dev/null"), folder.identity.privateKey());
    // The fill byte 5 marks this key as the planted one, so getting its line back shows that the
    // pair was kept. The comment and the line feed written here must be missing from the answer.
    folder.temp.write(u"Cloud SSH/identity.pub"_s, (keyLine('\x05') + u" ada@laptop\n"_s).toUtf8());

    EXPECT_EQ(runTask(folder.identity.prepare()), keyLine('\x05'));
}

TEST(CloudSSHIdentityTest, PrepareRefusesALinkedFolderAndAPublicKeyOfAnotherKind)
{
    TempDir temp;
    QDir().mkpath(temp.filePath(u"elsewhere"_s));
    // The link points to a real folder, so a check that follows links would accept it.
    QFile::link(temp.filePath(u"elsewhere"_s), temp.filePath(u"linked"_s));
    EXPECT_EQ(
        failureCode([&] { runTask(CloudSSHIdentity(temp.filePath(u"linked"_s)).prepare()); }), u"invalid_identity"_s);
    // Nothing may have been created through the link in the folder it points to.
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(u"elsewhere/identity"_s)));

    // The first line has another key type, the second the right type but no key after it.
    for (const QByteArray &publicHalf : { QByteArray("ssh-rsa AAAAB3NzaC1yc2E= ada\n"), QByteArray("ssh-ed25519\n") }) {
        SCOPED_TRACE(publicHalf.constData());
        // A new folder for each row is needed because QFile::copy does not overwrite the private
        // key left by the row before.
        IdentityFolder folder;
        QFile::copy(QStringLiteral("/dev/null"), folder.identity.privateKey());
        folder.temp.write(u"Cloud SSH/identity.pub"_s, publicHalf);
        EXPECT_EQ(failureCode([&] { runTask(folder.identity.prepare()); }), u"invalid_identity"_s);
    }
}

TEST(CloudSSHIdentityTest, OverlappingFirstPreparationsShareOneKeyPair)
{
    TempDir temp;
    const CloudSSHIdentity identity(temp.filePath(u"Cloud SSH"_s));
    // The same folder spelled differently: the two must still share one key pair, so comparing the
    // raw path texts would not be enough.
    const CloudSSHIdentity sameFolder(temp.filePath(u"./Cloud SSH/"_s));
    const CloudSSHIdentity otherFolder(temp.filePath(u"Other SSH"_s));

    // Both tasks start before either is awaited, as two callers would.
    const auto overlapping
        = [](CloudSSHIdentity first, CloudSSHIdentity second, CloudSSHIdentity third) -> QCoro::Task<QStringList> {
        // A QCoro task runs up to its first suspension as soon as it is called, so all three are
        // under way before the first co_await. Awaiting each one directly would run them in turn
        // and never overlap them. The identities are taken by value, so they live in this
        // coroutine's frame while the tasks are pending.
        QCoro::Task<QString> a = first.prepare();
        QCoro::Task<QString> b = second.prepare();
        QCoro::Task<QString> c = third.prepare();
        QStringList lines;
        lines.append(co_await std::move(a));
        lines.append(co_await std::move(b));
        lines.append(co_await std::move(c));
        co_return lines;
    };
    const QStringList lines = runTask(overlapping(identity, sameFolder, otherFolder));

    EXPECT_EQ(lines[0], lines[1]);
    // Sharing is per folder: a third preparation running at the same time still makes a pair of
    // its own.
    EXPECT_NE(lines[0], lines[2]);
    EXPECT_TRUE(CloudSSHIdentity::validKey(lines[0]));
    EXPECT_TRUE(CloudSSHIdentity::validKey(lines[2]));
}

TEST(CloudSSHIdentityTest, ACancelledCallerStopsWaitingWithoutSpoilingTheKey)
{
    TempDir temp;
    const CloudSSHIdentity identity(temp.filePath(u"Cloud SSH"_s));
    std::stop_source stop;
    stop.request_stop();
    // The stop is requested before the call, so prepare() has to give up before its first step,
    // and not even the folder appears.
    EXPECT_THROW(runTask(identity.prepare(stop.get_token())), CancelledError);
    EXPECT_FALSE(QFileInfo::exists(identity.directory));
}

TEST(CloudSSHIdentityTest, TheLoopbackServerIsReachedOnlyWithThePinnedHostKey)
{
    LoopbackSshd sshd;
    LARKWELL_REQUIRE_SSHD(sshd);
    TempDir temp;
    const CloudSSHIdentity identity(temp.filePath(u"Cloud SSH"_s));
    // prepare() comes first because its answer is the public key line the server has to accept
    // before a command can log in.
    sshd.authorize(runTask(identity.prepare()));
    const QUuid pod = QUuid::createUuid();
    // Completes the git line with the host and a remote command, each quoted once for the local
    // shell. The quoting keeps $HOME unexpanded on this side: the local HOME is the temporary
    // folder, yet the expected output names the server's home.
    const auto run = [&](const CloudSSHGrant &grant) {
        const QString line = identity.gitCommand(grant, pod) + u' ' + NativeCommand::quote(grant.host) + u' '
            + NativeCommand::quote(u"echo reached $HOME"_s);
        return NativeCommand::runBlocking(u"/bin/sh"_s, { u"-c"_s, line },
            QMap<QString, QString> { { u"PATH"_s, u"/usr/bin:/bin"_s }, { u"HOME"_s, temp.path() } }, 60, true);
    };

    const NativeCommand::Result pinned = run(sshd.grant());
    EXPECT_EQ(pinned.status, 0) << pinned.output.constData() << qPrintable(sshd.log());
    EXPECT_EQ(QString::fromUtf8(pinned.output), u"reached "_s + sshd.home() + u'\n');

    // The terminal listing and close reach the pod's own commands with their argument whole.
    sshd.addCommand(u"larkwell-list-terminals"_s, "#!/bin/sh\nprintf 'k3x9q2m7ab\\nzz01yy02\\n'\n");
    // The script prints its argument count, so "closing 1 zz01yy02" shows that the one quoted word
    // was split on the server into a command and a single argument.
    sshd.addCommand(u"larkwell-close-terminal"_s, "#!/bin/sh\necho \"closing $# $1\"\n");
    const auto shell = [&](const QString &line) {
        return NativeCommand::runBlocking(u"/bin/sh"_s, { u"-c"_s, line },
            QMap<QString, QString> { { u"PATH"_s, u"/usr/bin:/bin"_s }, { u"HOME"_s, temp.path() } }, 60, true);
    };
    EXPECT_EQ(shell(identity.listTerminalsCommand(sshd.grant(), pod)).output, "k3x9q2m7ab\nzz01yy02\n");
    EXPECT_EQ(shell(identity.closeTerminalCommand(sshd.grant(), pod, u"zz01yy02"_s)).output, "closing 1 zz01yy02\n");

    // Only the host key differs from the working grant. Running with it pins the wrong key for the
    // same pod, replacing the good entry.
    CloudSSHGrant impostor = sshd.grant();
    impostor.hostKey = keyLine('\x42');
    const NativeCommand::Result refused = run(impostor);
    // 255 is the status ssh uses for its own errors, so the connection ended before the remote
    // command ran.
    EXPECT_EQ(refused.status, 255);
    EXPECT_TRUE(refused.output.contains("Host key verification failed")) << refused.output.constData();
}
