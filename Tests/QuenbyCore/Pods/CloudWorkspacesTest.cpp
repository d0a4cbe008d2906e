#include "Pods/CloudWorkspaces.h"

#include "Agentd/NativeCommand.h"
#include "Cloud/CloudFailure.h"
#include "Support/Failure.h"
#include "Support/PosixError.h"

#include "Support/RunTask.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <stop_token>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using test::runTask;

TEST(CloudWorkspacesTest, AddressesMustBeHttpsSshOrScpStyleWithoutACredential)
{
    const QString owner = u"https://github.com/owner/"_s;
    const struct
    {
        QString url;
        bool supported;
        bool credential;
    } cases[] = {
        { u"https://github.com/owner/repo.git"_s, true, false },
        { u"git@github.com:owner/repo.git"_s, true, false },
        { u"ssh://git@github.com/owner/repo.git"_s, true, false },
        { u"ssh://git@github.com:22/owner/repo.git"_s, true, false },
        { u"ssh://git:secret@github.com/owner/repo.git"_s, false, true },
        { u"https://user@github.com/owner/repo.git"_s, false, true },
        { u"https://user:token@github.com/owner/repo.git"_s, false, true },
        { u"https://@github.com/owner/repo.git"_s, false, true },
        { u"ssh://@github.com/owner/repo.git"_s, false, true },
        // An "@" after the host is part of the path, not a user part.
        { u"https://github.com/owner/repo@v1.git"_s, true, false },
        { u"https://github.com?x=a@b"_s, true, false },
        // The last "@" of the host part ends the user part, which may hold more.
        { u"https://a@b:c@github.com/o/r"_s, false, true },
        { u"http://github.com/owner/repo.git"_s, false, false },
        { u"file:///srv/repo.git"_s, false, false },
        { u"/srv/repo.git"_s, false, false },
        { u"HTTPS://github.com/owner/repo.git"_s, false, false },
        { u"https://github.com/owner/my repo.git"_s, false, false },
        { u"https://github.com/owner/repo.git\n"_s, false, false },
        { u"https://github.com/owner/\u007frepo.git"_s, false, false },
        { QString(), false, false },
        { owner + QString(2048 - owner.size(), u'a'), true, false },
        { owner + QString(2049 - owner.size(), u'a'), false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.left(80).toStdString());
        EXPECT_EQ(CloudWorkspaces::supportedURL(c.url), c.supported);
        EXPECT_EQ(CloudWorkspaces::carriesCredential(c.url), c.credential);
    }
}

TEST(CloudWorkspacesTest, RefsFollowGitsNamingRules)
{
    const struct
    {
        QString ref;
        bool supported;
    } cases[] = {
        { u"main"_s, true },
        { u"release/1.2"_s, true },
        { u"v1.2.3"_s, true },
        { u"refs/heads/main"_s, true },
        { QString(255, u'r'), true },
        { QString(256, u'r'), false },
        { QString(), false },
        { u"-main"_s, false },
        { u"a..b"_s, false },
        { u"a:b"_s, false },
        { u"a*"_s, false },
        { u"my branch"_s, false },
        { u"a\tb"_s, false },
        { u"a\nb"_s, false },
        { u"a~1"_s, false },
        { u"a^"_s, false },
        { u"a?"_s, false },
        { u"a[b"_s, false },
        { u"a\\b"_s, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ref.left(40).toStdString());
        EXPECT_EQ(CloudWorkspaces::supportedRef(c.ref), c.supported);
    }
}

TEST(CloudWorkspacesTest, TheSuggestedNameIsTheRepositorysLastPiece)
{
    const std::pair<QString, QString> cases[] = {
        { u"git@github.com:owner/repo.git"_s, u"repo"_s },
        { u"https://github.com/owner/repo/"_s, u"repo"_s },
        { u"https://github.com/owner/repo.GIT"_s, u"repo.GIT"_s },
        { u"https://github.com/owner/my repo!.git"_s, u"myrepo"_s },
        { u"https://github.com/owner/caf\u00e9-app_2.git"_s, u"caf\u00e9-app_2"_s },
        { u"https://github.com/owner/.git"_s, u"workspace"_s },
        { u"https://github.com/owner/!!!"_s, u"workspace"_s },
        { u"https://github.com/owner/.hidden"_s, u"workspace"_s },
        { u"/"_s, u"workspace"_s },
        { QString(), u"workspace"_s },
        { u"plain"_s, u"plain"_s },
    };
    for (const auto &[url, name] : cases) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(CloudWorkspaces::suggestedName(url), name);
    }
}

TEST(CloudWorkspacesTest, TheCommitIsAPeeledTagsOrElseTheFirstLines)
{
    const QString a = QString(40, u'a');
    const QString b = QString(40, u'b');
    const QString c = u"0123456789abcdef0123456789abcdef01234567"_s;
    const struct
    {
        const char *name;
        QString output;
        std::optional<QString> commit;
    } cases[] = {
        { "one branch", a + u"\trefs/heads/main\n"_s, a },
        { "tag then its peeled line", a + u"\trefs/tags/v1\n"_s + b + u"\trefs/tags/v1^{}\n"_s, b },
        { "branch then tag, neither peeled", a + u"\trefs/heads/v1\n"_s + b + u"\trefs/tags/v1\n"_s, a },
        { "a peeled line wins over an earlier valid one",
            a + u"\trefs/heads/x\n"_s + b + u"\trefs/tags/x\n"_s + c + u"\trefs/tags/x^{}\n"_s, c },
        { "leading tabs and empty lines", u"\n\t\t"_s + a + u"\tHEAD\n\n"_s, a },
        { "a ref name with a tab in it", a + u"\tref\twith tab"_s, a },
        { "upper-case hash", a.toUpper() + u"\tHEAD\n"_s, std::nullopt },
        { "39 digits", QString(39, u'a') + u"\tHEAD\n"_s, std::nullopt },
        { "41 digits", QString(41, u'a') + u"\tHEAD\n"_s, std::nullopt },
        { "no tab", a + u" HEAD\n"_s, std::nullopt },
        { "no ref name", a + u"\t\n"_s, std::nullopt },
        { "not hexadecimal", QString(40, u'g') + u"\tHEAD\n"_s, std::nullopt },
        { "bad lines before a good one", a.toUpper() + u"\tHEAD\n"_s + c + u"\tHEAD\n"_s, c },
        { "nothing", QString(), std::nullopt },
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(CloudWorkspaces::commit(test.output), test.commit);
    }
}

// The failure code of a resolve that must fail with a CloudFailure without a detail.
QString resolveFailure(QString url, QString ref, QString git)
{
    try {
        (void)runTask(CloudWorkspaces::resolve(std::move(url), std::move(ref), std::move(git), 30));
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.detail(), std::nullopt);
        return failure.code();
    }
    ADD_FAILURE() << "expected a CloudFailure";
    return QString();
}

TEST(CloudWorkspacesTest, UnsupportedAddressesAndRefsFailBeforeGitRuns)
{
    // No program lives there: a run would fail with the system's error instead.
    const QString missing = u"/nonexistent/git"_s;
    const std::pair<QString, QString> unsupportedURLs[] = {
        { u"file:///srv/repo.git"_s, u"main"_s },
        { u"http://example.com/repo.git"_s, u"main"_s },
        { u"https://token@example.com/repo.git"_s, u"-bad"_s },
    };
    for (const auto &[url, ref] : unsupportedURLs)
        EXPECT_EQ(resolveFailure(url, ref, missing), u"repository_url_unsupported"_s) << url.toStdString();
    EXPECT_EQ(resolveFailure(u"https://example.com/repo.git"_s, u"a..b"_s, missing), u"repository_ref_unsupported"_s);
    EXPECT_EQ(resolveFailure(u"https://example.com/repo.git"_s, QString(), missing), u"repository_ref_unsupported"_s);
}

// A bare repository in a temporary folder reached through an https address: the home that
// git is given maps the address onto the folder, as a person's own git settings may.
class CloudWorkspacesGitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(home());
        environment.set("HOME", home().toUtf8());
        const QString bare = dir.filePath(u"remote.git"_s);
        QDir().mkpath(bare);
        git(bare, { u"init"_s, u"--quiet"_s, u"--bare"_s, u"--initial-branch=main"_s });
        work = dir.filePath(u"work"_s);
        QDir().mkpath(work);
        git(work, { u"init"_s, u"--quiet"_s, u"--initial-branch=main"_s });
        first = commit(u"one"_s);
        git(work, { u"tag"_s, u"--annotate"_s, u"--message=release"_s, u"v1.0"_s });
        git(work, { u"tag"_s, u"light"_s });
        git(work, { u"checkout"_s, u"--quiet"_s, u"-b"_s, u"feature/x"_s });
        second = commit(u"two"_s);
        git(work, { u"push"_s, u"--quiet"_s, bare, u"main"_s, u"feature/x"_s, u"v1.0"_s, u"light"_s });
        dir.write(u"home/.gitconfig"_s,
            "[url \"file://" + bare.toUtf8() + "\"]\n\tinsteadOf = " + address.toUtf8() + "\n[url \"file://"
                + dir.filePath(u"nowhere.git"_s).toUtf8() + "\"]\n\tinsteadOf = " + missingAddress.toUtf8() + "\n");
    }

    QString home() const { return dir.filePath(u"home"_s); }

    QString git(const QString &folder, QStringList arguments)
    {
        arguments.prepend(folder);
        arguments.prepend(u"-C"_s);
        const QMap<QString, QString> env { { u"PATH"_s, u"/usr/bin:/bin"_s }, { u"HOME"_s, home() },
            { u"GIT_CONFIG_NOSYSTEM"_s, u"1"_s }, { u"GIT_AUTHOR_NAME"_s, u"Test Person"_s },
            { u"GIT_AUTHOR_EMAIL"_s, u"person@example.invalid"_s }, { u"GIT_COMMITTER_NAME"_s, u"Test Person"_s },
            { u"GIT_COMMITTER_EMAIL"_s, u"person@example.invalid"_s } };
        const auto result = NativeCommand::runBlocking(u"/usr/bin/git"_s, arguments, env, 60, true);
        EXPECT_EQ(result.status, 0) << arguments.join(u' ').toStdString() << ": " << result.output.toStdString();
        return QString::fromUtf8(result.output).trimmed();
    }

    QString commit(const QString &name)
    {
        dir.write(u"work/"_s + name, name.toUtf8());
        git(work, { u"add"_s, u"--all"_s });
        git(work, { u"commit"_s, u"--quiet"_s, u"--message="_s + name });
        return git(work, { u"rev-parse"_s, u"HEAD"_s });
    }

    test::TempDir dir;
    test::ScopedEnvironment environment;
    QString work;
    QString first;
    QString second;
    const QString address = u"https://repo.example.invalid/owner/app.git"_s;
    const QString missingAddress = u"https://repo.example.invalid/owner/gone.git"_s;
};

TEST_F(CloudWorkspacesGitTest, ResolvePinsBranchesAndTagsToTheirCommits)
{
    const std::pair<QString, QString> refs[] = {
        { u"main"_s, first },
        { u"feature/x"_s, second },
        { u"refs/heads/feature/x"_s, second },
        // An annotated tag names the commit it points to, not the tag object.
        { u"v1.0"_s, first },
        { u"light"_s, first },
    };
    for (const auto &[ref, commit] : refs) {
        SCOPED_TRACE(ref.toStdString());
        const CloudRepository repository = runTask(CloudWorkspaces::resolve(address, ref, u"/usr/bin/git"_s, 60));
        EXPECT_EQ(repository.url, address);
        EXPECT_EQ(repository.ref.toStdString(), ref.toStdString());
        EXPECT_EQ(repository.commit.toStdString(), commit.toStdString());
    }
    // The tag object itself is another hash: the one git names when the peeled line is not asked for.
    EXPECT_NE(git(work, { u"rev-parse"_s, u"v1.0"_s }), first);
}

TEST_F(CloudWorkspacesGitTest, AMissingRefOrRepositoryIsUnreachable)
{
    EXPECT_EQ(resolveFailure(address, u"no-such-branch"_s, u"/usr/bin/git"_s), u"repository_unreachable"_s);
    EXPECT_EQ(resolveFailure(missingAddress, u"main"_s, u"/usr/bin/git"_s), u"repository_unreachable"_s);
}

TEST_F(CloudWorkspacesGitTest, ACancelledResolveFailsWithTheRunnersCancellation)
{
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW((void)runTask(CloudWorkspaces::resolve(address, u"main"_s, u"/usr/bin/git"_s, 60, stop.get_token())),
        CancelledError);
}

TEST(CloudWorkspacesResolveTest, AProgramThatCannotStartFailsWithTheSystemsError)
{
    test::TempDir dir;
    const QString notAProgram = dir.write(u"git"_s, "not executable");
    EXPECT_THROW((void)runTask(CloudWorkspaces::resolve(u"https://example.com/r.git"_s, u"main"_s, notAProgram, 60)),
        PosixError);
}

// A stand-in git that writes down what it was given and answers as told.
class CloudWorkspacesRunTest : public ::testing::Test
{
protected:
    QString fakeGit(const QByteArray &answer, int status)
    {
        const QString path = dir.write(u"git"_s,
            "#!/bin/sh\n"
            "tr '\\0' '\\n' < /proc/$$/environ > '"
                + dir.filePath(u"environment"_s).toUtf8()
                + "'\n"
                  "printf '%s\\n' \"$@\" > '"
                + dir.filePath(u"arguments"_s).toUtf8() + "'\nprintf '" + answer + "'\nexit "
                + QByteArray::number(status) + "\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QStringList written(const QString &name) const
    {
        QStringList lines = QString::fromUtf8(dir.read(name)).split(u'\n', Qt::SkipEmptyParts);
        lines.sort();
        return lines;
    }

    test::TempDir dir;
    test::ScopedEnvironment environment;
    const QByteArray hash = "0123456789abcdef0123456789abcdef01234567";
};

TEST_F(CloudWorkspacesRunTest, GitGetsTheFixedEnvironmentWithThePersonsSignInAndNothingElse)
{
    environment.set("HOME", "/home/person");
    environment.set("SSH_AUTH_SOCK", "/run/user/1000/ssh-agent.socket");
    environment.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
    environment.set("XDG_RUNTIME_DIR", "/run/user/1000");
    environment.set("GIT_SSH_COMMAND", "ssh -i /tmp/stolen");
    environment.set("GIT_DIR", "/elsewhere");
    environment.set("LD_PRELOAD", "/tmp/evil.so");
    const QString git = fakeGit(hash + "\\tHEAD\\n", 0);

    const CloudRepository repository
        = runTask(CloudWorkspaces::resolve(u"git@github.com:o/r.git"_s, u"main"_s, git, 30));

    EXPECT_EQ(repository.commit, QString::fromLatin1(hash));
    EXPECT_EQ(written(u"environment"_s),
        (QStringList { u"DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus"_s, u"GIT_TERMINAL_PROMPT=0"_s,
            u"HOME=/home/person"_s, u"PATH=/usr/bin:/bin"_s, u"SSH_AUTH_SOCK=/run/user/1000/ssh-agent.socket"_s,
            u"XDG_RUNTIME_DIR=/run/user/1000"_s }));
    const QStringList arguments = QString::fromUtf8(dir.read(u"arguments"_s)).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(arguments,
        (QStringList {
            u"ls-remote"_s, u"--exit-code"_s, u"--"_s, u"git@github.com:o/r.git"_s, u"main"_s, u"main^{}"_s }));
}

TEST_F(CloudWorkspacesRunTest, SignInVariablesThatAreNotSetAreNotPassed)
{
    environment.set("HOME", "/home/person");
    environment.unset("SSH_AUTH_SOCK");
    environment.set("DBUS_SESSION_BUS_ADDRESS", "");
    environment.unset("XDG_RUNTIME_DIR");
    const QString git = fakeGit(hash + "\\tHEAD\\n", 0);

    (void)runTask(CloudWorkspaces::resolve(u"https://example.com/r.git"_s, u"main"_s, git, 30));

    EXPECT_EQ(written(u"environment"_s),
        (QStringList { u"GIT_TERMINAL_PROMPT=0"_s, u"HOME=/home/person"_s, u"PATH=/usr/bin:/bin"_s }));
    EXPECT_EQ(CloudWorkspaces::gitEnvironment(), CloudWorkspaces::resolveEnvironment());
}

TEST_F(CloudWorkspacesRunTest, StatusAndAnswerDecideTheOutcome)
{
    const struct
    {
        const char *name;
        QByteArray answer;
        int status;
        std::optional<QString> code;
    } cases[] = {
        { "a commit", hash + "\\tHEAD\\n", 0, std::nullopt },
        { "no matching ref", "", 2, u"repository_unreachable"_s },
        { "a commit but a failure", hash + "\\tHEAD\\n", 128, u"repository_unreachable"_s },
        { "only unusable lines", "ABCDEF0123456789ABCDEF0123456789ABCDEF01\\tHEAD\\nabc\\n", 0,
            u"repository_ref_not_found"_s },
        { "nothing", "", 0, u"repository_ref_not_found"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString git = fakeGit(c.answer, c.status);
        if (c.code)
            EXPECT_EQ(resolveFailure(u"https://example.com/r.git"_s, u"main"_s, git), *c.code);
        else
            EXPECT_EQ(runTask(CloudWorkspaces::resolve(u"https://example.com/r.git"_s, u"main"_s, git, 30)).commit,
                QString::fromLatin1(hash));
    }
}

} // namespace
} // namespace quenby
