/*
 * Tests moving work between this computer and a pod with git and tar over ssh, in two layers. The
 * plain tests compare the commands, environments and error texts that are built, and need no
 * server. The fixture tests start a loopback ssh server, let the identity's key in, and run the
 * real transfers against repositories or receiving scripts placed there. Listing heads reports
 * trouble in its returned value, while fetch and send throw CloudTransferFailure; a refused grant
 * throws CloudFailure from all three.
 */
#include "Pods/CloudGitTransport.h"

#include "Agentd/NativeCommand.h"
#include "Cloud/CloudFailure.h"
#include "Fakes/Pods/LoopbackSshd.h"
#include "Pods/CloudSSHGrant.h"
#include "Pods/CloudSSHIdentity.h"
#include "Pods/CloudTransferFailure.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QUuid podSession = QUuid(u"0b7e4a52-9d1c-4f3e-8a6b-5c4d3e2f1a09"_s);

CloudSSHGrant transportGrant()
{
    // The length 19 is given because the text starts with a zero byte; without it QByteArray would
    // stop there and be empty. It is 4 + 11 + 4: two four-byte lengths around the eleven letters
    // of the key type.
    QByteArray blob = QByteArray("\x00\x00\x00\x0bssh-ed25519\x00\x00\x00\x20", 19) + QByteArray(32, '\x11');
    CloudSSHGrant grant;
    grant.host = u"pod-3.example.net"_s;
    grant.port = 2200;
    grant.hostKey = u"ssh-ed25519 "_s + QString::fromLatin1(blob.toBase64());
    // The user has the form of an id; the test of refused grants swaps in a plain name to have the
    // grant rejected.
    grant.user = u"3f2504e0-4f89-11d3-9a0c-0305e82c3301"_s;
    return grant;
}

// git with a fixed name and no configuration of the machine's.
NativeCommand::Result git(const QString &folder, QStringList arguments)
{
    // Prepended in reverse, so the command reads -C, the folder, then the arguments.
    arguments.prepend(folder);
    arguments.prepend(u"-C"_s);
    // This map stands in for the caller's environment. With HOME set to the folder git does not
    // find the user's own settings, so the name and address have to be given here or a commit
    // would fail.
    const QMap<QString, QString> environment { { u"PATH"_s, u"/usr/bin:/bin"_s }, { u"HOME"_s, folder },
        { u"GIT_CONFIG_NOSYSTEM"_s, u"1"_s }, { u"GIT_AUTHOR_NAME"_s, u"Ada"_s },
        { u"GIT_AUTHOR_EMAIL"_s, u"ada@example.net"_s }, { u"GIT_COMMITTER_NAME"_s, u"Ada"_s },
        { u"GIT_COMMITTER_EMAIL"_s, u"ada@example.net"_s } };
    return NativeCommand::runBlocking(u"/usr/bin/git"_s, arguments, environment, 60, true);
}

QString gitOutput(const QString &folder, const QStringList &arguments)
{
    const NativeCommand::Result result = git(folder, arguments);
    // An EXPECT, since gtest's ASSERT cannot be used in a function that returns a value; after a
    // failure the test goes on with whatever was printed.
    EXPECT_EQ(result.status, 0) << result.output.constData();
    return QString::fromUtf8(result.output).trimmed();
}

} // namespace

TEST(CloudGitTransportTest, PodFolderAndAddress)
{
    EXPECT_EQ(CloudGitTransport::podDirectory(u"atlas"_s), u"~/Projects/atlas"_s);
    // The path keeps its "~" after the host, leaving it to the pod to expand to the home of its
    // login.
    EXPECT_EQ(CloudGitTransport::url(u"h"_s, u"p"_s), u"ssh://h/~/Projects/p"_s);
}

TEST(CloudGitTransportTest, SendScriptArchivesTheMembersIntoTheReceivingCommand)
{
    TempDir temp;
    const CloudSSHIdentity identity(temp.path());
    const CloudSSHGrant grant = transportGrant();
    const QString ssh = identity.gitCommand(grant, podSession);

    // Two levels of quoting meet here. The folder is quoted for the pod's shell, and the whole
    // remote command is quoted again for the local one, which is where the '\'' sequences around
    // ~/Projects/atlas come from. The "--" keeps a member whose name starts with a dash from being
    // read as an option.
    EXPECT_EQ(CloudGitTransport::sendScript(u"/home/ada/Bob's work"_s, { u"src/main.cpp"_s, u"it's.txt"_s }, u"atlas"_s,
                  identity, grant, podSession),
        u"COPYFILE_DISABLE=1 /usr/bin/tar czf - --no-xattrs -C '/home/ada/Bob'\\''s work' -- 'src/main.cpp' "
        u"'it'\\''s.txt' | "_s
            + ssh + u" 'pod-3.example.net' 'larkwell-receive '\\''~/Projects/atlas'\\'''"_s);
    // An empty list still builds a script, with two spaces where the members would be; send itself
    // returns before it gets that far.
    EXPECT_TRUE(CloudGitTransport::sendScript(u"/w"_s, {}, u"atlas"_s, identity, grant, podSession)
                    .startsWith(u"COPYFILE_DISABLE=1 /usr/bin/tar czf - --no-xattrs -C '/w' --  | "_s));
}

TEST(CloudGitTransportTest, ARefusedGrantIsRaisedBeforeAnythingRuns)
{
    TempDir temp;
    const CloudSSHIdentity identity(temp.path());
    CloudSSHGrant grant = transportGrant();
    grant.user = u"ada"_s;
    // Turns a thrown CloudFailure into its code and a normal return into "none", so both outcomes
    // can be compared. Any other exception passes through and fails the test.
    const auto code = [](auto &&call) {
        try {
            call();
        } catch (const CloudFailure &failure) {
            return failure.code();
        }
        return u"none"_s;
    };
    EXPECT_EQ(code([&] {
        runTask(CloudGitTransport::send(temp.path(), { u"a"_s }, u"p"_s, identity, grant, podSession, 5));
    }),
        u"invalid_gateway"_s);
    EXPECT_EQ(code([&] { runTask(CloudGitTransport::remoteHeads(u"p"_s, identity, grant, podSession, 5)); }),
        u"invalid_gateway"_s);
    EXPECT_EQ(code([&] { runTask(CloudGitTransport::fetch(temp.path(), u"p"_s, identity, grant, podSession, 5)); }),
        u"invalid_gateway"_s);
    // With nothing to send nothing is built, so not even the grant is looked at.
    EXPECT_EQ(code([&] { runTask(CloudGitTransport::send(temp.path(), {}, u"p"_s, identity, grant, podSession, 5)); }),
        u"none"_s);
}

TEST(CloudGitTransportTest, FailureDetailIsTheTailOfTheDistinctLines)
{
    QStringList many;
    for (int line = 1; line <= 25; ++line)
        many.append(u"line %1"_s.arg(line));
    // Lines are trimmed before they are compared, so "  b" with its tab and a later "b" are one
    // line, and blank ones are dropped, a no-break space included. If nothing is left, the detail
    // falls back to a sentence with the exit status.
    const struct
    {
        const char *name;
        QString output;
        qint32 status;
        QString detail;
    } cases[] = {
        { "last 20 of 25", many.join(u'\n'), 1, many.mid(5).join(u'\n') },
        { "repeats kept at first place", u"fatal: a\n  b\t\nfatal: a\n\nb\nfatal: a\n"_s, 128, u"fatal: a\nb"_s },
        { "only blank lines", u"\n \t\n\u00A0\n"_s, 128, u"It exited 128 without saying why."_s },
        { "nothing", QString(), 255, u"It exited 255 without saying why."_s },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const CloudTransferFailure failure(entry.output, entry.status);
        EXPECT_EQ(failure.detail(), entry.detail);
        EXPECT_EQ(failure.status(), entry.status);
        EXPECT_EQ(failure.userText(), u"The transfer to the pod failed.\n"_s + entry.detail);
    }
}

TEST(CloudGitTransportTest, EnvironmentsAreFixedAndInheritNothingElse)
{
    const QString home = QDir::homePath();
    // Whole maps are compared, so an additional variable taken over from the caller would fail the
    // test as well.
    EXPECT_EQ(CloudGitTransport::pipelineEnvironment(),
        (QMap<QString, QString> { { u"PATH"_s, u"/usr/bin:/bin"_s }, { u"HOME"_s, home } }));
    // The ssh command is passed on unchanged. GIT_TERMINAL_PROMPT at 0 makes git fail instead of
    // waiting for an answer that nobody can type.
    EXPECT_EQ(CloudGitTransport::podGitEnvironment(u"'/usr/bin/ssh' '-F' '/dev/null'"_s),
        (QMap<QString, QString> { { u"PATH"_s, u"/usr/bin:/bin"_s }, { u"HOME"_s, home },
            { u"GIT_TERMINAL_PROMPT"_s, u"0"_s }, { u"GIT_SSH_COMMAND"_s, u"'/usr/bin/ssh' '-F' '/dev/null'"_s } }));
}

// The transport against a real ssh server whose login's home holds the pod's projects.
class CloudGitTransportPodTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server has to be up before its home and its list of keys are used. Where none can be
        // started, the skip leaves SetUp and the test body does not run.
        if (!sshd.start())
            GTEST_SKIP() << "no loopback sshd: " << qPrintable(sshd.unavailable());
        // Preparing the identity yields what the server must accept; without this step every login
        // below would be refused.
        sshd.authorize(runTask(identity.prepare()));
        projects = QDir(sshd.home()).filePath(u"Projects"_s);
        QDir().mkpath(projects);
    }

    // A repository on the pod with the branches main and feature/x, answering main's commit.
    QString makePodRepository(const QString &project)
    {
        // The work folder lies in the local temporary directory; only the bare clone is placed
        // under the pod's projects.
        const QString work = local.filePath(u"work-"_s + project);
        QDir().mkpath(work);
        gitOutput(work, { u"init"_s, u"-q"_s, u"-b"_s, u"main"_s });
        local.write(u"work-"_s + project + u"/README"_s, "hello\n");
        gitOutput(work, { u"add"_s, u"README"_s });
        gitOutput(work, { u"commit"_s, u"-q"_s, u"-m"_s, u"first"_s });
        // The tag is there for the fetch test, which has to show that it is not brought along.
        gitOutput(work, { u"tag"_s, u"v1"_s });
        gitOutput(work, { u"branch"_s, u"feature/x"_s });
        // A bare clone carries both branches and the tag, and has no checked-out files.
        gitOutput(work, { u"clone"_s, u"-q"_s, u"--bare"_s, work, QDir(projects).filePath(project) });
        // feature/x was created from the same commit, so this one id is right for both branches.
        return gitOutput(work, { u"rev-parse"_s, u"main"_s });
    }

    LoopbackSshd sshd;
    TempDir local;
    // Must be declared after local: members are initialised in order of declaration, and this one
    // asks local for its path.
    CloudSSHIdentity identity { local.filePath(u"Cloud SSH"_s) };
    QString projects;
};

TEST_F(CloudGitTransportPodTest, ListsTheBranchesOfThePodRepository)
{
    makePodRepository(u"atlas"_s);
    const CloudCLIRemoteHeads heads
        = runTask(CloudGitTransport::remoteHeads(u"atlas"_s, identity, sshd.grant(), podSession, 60));
    // Only branch names are expected, without refs/heads/ and without the tag v1. The server's log
    // is printed when the lists differ.
    EXPECT_EQ(heads, (CloudCLIRemoteHeads { CloudCLIRemoteHeads::Branches { { u"feature/x"_s, u"main"_s } } }))
        << qPrintable(sshd.log());
}

TEST_F(CloudGitTransportPodTest, AFolderWithoutARepositoryIsSaidSo)
{
    // The folder exists but git finds no repository in it, which has an answer of its own,
    // distinct from a failed connection.
    QDir().mkpath(QDir(projects).filePath(u"plain"_s));
    const CloudCLIRemoteHeads heads
        = runTask(CloudGitTransport::remoteHeads(u"plain"_s, identity, sshd.grant(), podSession, 60));
    EXPECT_EQ(heads, CloudCLIRemoteHeads { CloudCLIRemoteHeads::NoRepository {} });
}

TEST_F(CloudGitTransportPodTest, AnotherHostKeyIsRefusedBySsh)
{
    makePodRepository(u"atlas"_s);
    CloudSSHGrant impostor = sshd.grant();
    // Address, port and user remain those of the running server, so the host key is the only thing
    // that can make ssh refuse.
    impostor.hostKey = transportGrant().hostKey;
    const CloudCLIRemoteHeads heads
        = runTask(CloudGitTransport::remoteHeads(u"atlas"_s, identity, impostor, podSession, 60));
    // An ASSERT, because std::get on the next line would throw if the value held another
    // alternative.
    ASSERT_TRUE(std::holds_alternative<CloudCLIRemoteHeads::Failed>(heads.value));
    EXPECT_TRUE(std::get<CloudCLIRemoteHeads::Failed>(heads.value).output.contains(u"Host key verification failed"_s));
}

TEST_F(CloudGitTransportPodTest, FetchesEveryBranchUnderItsOwnNamespaceWithoutTags)
{
    const QString commit = makePodRepository(u"atlas"_s);
    const QString into = local.filePath(u"mine"_s);
    QDir().mkpath(into);
    // The fresh repository has no commit and so no refs of its own; whatever is listed after the
    // fetch came from the pod.
    gitOutput(into, { u"init"_s, u"-q"_s, u"-b"_s, u"trunk"_s });

    runTask(CloudGitTransport::fetch(into, u"atlas"_s, identity, sshd.grant(), podSession, 60));

    // Lists every ref in the repository. Both branches sit under refs/larkwell/atlas/, away from
    // the user's own, and v1 is absent although git by default also fetches tags that point at
    // fetched commits.
    EXPECT_EQ(gitOutput(into, { u"for-each-ref"_s, u"--format=%(refname) %(objectname)"_s }),
        u"refs/larkwell/atlas/feature/x "_s + commit + u"\nrefs/larkwell/atlas/main "_s + commit);
}

TEST_F(CloudGitTransportPodTest, AFailedFetchRaisesWhatGitSaid)
{
    const QString into = local.filePath(u"mine"_s);
    QDir().mkpath(into);
    gitOutput(into, { u"init"_s, u"-q"_s });
    try {
        // No repository named "missing" was made. The server is reached and the login works, so
        // the error has to come from git on the far side.
        runTask(CloudGitTransport::fetch(into, u"missing"_s, identity, sshd.grant(), podSession, 60));
        FAIL() << "the fetch succeeded";
    } catch (const CloudTransferFailure &failure) {
        EXPECT_NE(failure.status(), 0);
        EXPECT_TRUE(failure.detail().contains(u"does not appear to be a git repository"_s))
            << qPrintable(failure.detail());
    }
}

TEST_F(CloudGitTransportPodTest, SendsTheMembersToTheReceivingCommandOnThePod)
{
    // The pod's receiving command: expands the "~" it is given and unpacks into that folder.
    sshd.addCommand(u"larkwell-receive"_s,
        "#!/bin/sh\n"
        "case \"$1\" in \"~/\"*) target=\"$HOME/${1#\\~/}\" ;; *) echo \"unexpected $1\"; exit 3 ;; esac\n"
        "mkdir -p \"$target\" && exec tar xzf - -C \"$target\"\n");
    // The name has a folder and a single quote in it, so it only arrives intact if the quoting
    // holds through the real shell.
    local.write(u"project/src/it's.txt"_s, "quoted\n");
    local.write(u"project/left out.txt"_s, "not sent\n");

    // Members are given relative to the project folder, and the same relative path is expected
    // below the pod's project.
    runTask(CloudGitTransport::send(
        local.filePath(u"project"_s), { u"src/it's.txt"_s }, u"atlas"_s, identity, sshd.grant(), podSession, 60));

    QFile arrived(QDir(projects).filePath(u"atlas/src/it's.txt"_s));
    ASSERT_TRUE(arrived.open(QIODevice::ReadOnly)) << qPrintable(sshd.log());
    EXPECT_EQ(arrived.readAll(), "quoted\n");
    // A file that lies beside the members but is not listed must stay behind.
    EXPECT_FALSE(QFile::exists(QDir(projects).filePath(u"atlas/left out.txt"_s)));
}

TEST_F(CloudGitTransportPodTest, AMemberThatCannotBeReadFailsTheSend)
{
    // The receiver takes whatever arrives; only the archiving side fails.
    sshd.addCommand(u"larkwell-receive"_s, "#!/bin/sh\ncat > /dev/null\n");
    local.write(u"project/a.txt"_s, "a\n");
    try {
        // The receiver ends with success, so the failure can only be noticed if the status of tar,
        // the first command of the pipe, is looked at too.
        runTask(CloudGitTransport::send(local.filePath(u"project"_s), { u"a.txt"_s, u"missing.txt"_s }, u"atlas"_s,
            identity, sshd.grant(), podSession, 60));
        FAIL() << "the send succeeded without missing.txt";
    } catch (const CloudTransferFailure &failure) {
        EXPECT_NE(failure.status(), 0);
        // The message from tar has to reach the detail, since it is what tells the user which file
        // was the trouble.
        EXPECT_TRUE(failure.detail().contains(u"missing.txt"_s)) << qPrintable(failure.detail());
    }
}

TEST_F(CloudGitTransportPodTest, AReceiverThatFailsRaisesItsWords)
{
    // The same line is written twice to the error stream: the detail must contain it, and only
    // once, by the rule for repeated lines tested above.
    sshd.addCommand(u"larkwell-receive"_s, "#!/bin/sh\necho 'disk full' >&2\necho 'disk full' >&2\nexit 4\n");
    local.write(u"project/a.txt"_s, "a\n");
    try {
        runTask(CloudGitTransport::send(
            local.filePath(u"project"_s), { u"a.txt"_s }, u"atlas"_s, identity, sshd.grant(), podSession, 60));
        FAIL() << "the send succeeded";
    } catch (const CloudTransferFailure &failure) {
        // The receiver's own exit status comes through ssh and the pipeline unchanged.
        EXPECT_EQ(failure.status(), 4);
        EXPECT_EQ(failure.detail(), u"disk full"_s);
    }
}
