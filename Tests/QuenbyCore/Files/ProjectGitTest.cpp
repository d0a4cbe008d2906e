/*
 * Runs ProjectGit on real repositories under a temporary folder and checks both its answers and
 * what it leaves on disk. The fixture calls git directly to build the repositories and to read
 * back ids and branches, so expected values don't come from the code being tested. Most ProjectGit
 * calls are tasks, which runTask carries through to a result or an exception. A folder that is no
 * repository shows up as ProjectGitFailure, a name or path that stage refuses as PosixError, while
 * questions about commits answer false or 0.
 */
#include "Files/ProjectGit.h"

#include "Agentd/NativeCommand.h"
#include "Files/ProjectGitFailure.h"
#include "Files/ProjectGitState.h"
#include "Support/PosixError.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <stop_token>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using test::runTask;
using test::TempDir;

// Real repositories in a temporary folder, with an identity of their own so nothing reads or
// writes the user's settings for it.
class ProjectGitTest : public ::testing::Test
{
protected:
    // Runs git in the folder and returns its output without the closing newlines, so that an id or
    // a branch name can be compared directly. A failed command is reported but doesn't end the
    // test, and whatever it printed is still returned.
    QString git(const QString &folder, const QStringList &arguments)
    {
        QStringList words { u"-C"_s, folder };
        words += arguments;
        const auto result = NativeCommand::runBlocking(u"/usr/bin/git"_s, words, std::nullopt, 60, true);
        EXPECT_EQ(result.status, 0) << arguments.join(u' ').toStdString() << ": " << result.output.toStdString();
        QString text = QString::fromUtf8(result.output);
        while (text.endsWith(u'\n'))
            text.chop(1);
        return text;
    }

    QString makeRepository(const QString &name)
    {
        const QString folder = dir.filePath(name);
        QDir().mkpath(folder);
        // Names the first branch outright, because git's own default depends on its version and
        // settings, and the tests expect main.
        git(folder, { u"init"_s, u"--quiet"_s, u"--initial-branch=main"_s });
        git(folder, { u"config"_s, u"user.name"_s, u"Test Person"_s });
        git(folder, { u"config"_s, u"user.email"_s, u"person@example.invalid"_s });
        return folder;
    }

    // Commits whatever is pending in the folder, not just the named file, because of add --all.
    // Returns the id of the new commit.
    QString commitFile(const QString &folder, const QString &name, const QByteArray &contents)
    {
        // TempDir takes paths relative to its own root, so the folder must lie inside dir.
        dir.write(QDir(dir.path()).relativeFilePath(folder) + u'/' + name, contents);
        git(folder, { u"add"_s, u"--all"_s });
        git(folder, { u"commit"_s, u"--quiet"_s, u"--message=change "_s + name });
        return git(folder, { u"rev-parse"_s, u"HEAD"_s });
    }

    // A repository with one commit pushed to a bare origin, tracking it.
    QString makePublished(const QString &name)
    {
        const QString origin = dir.filePath(name + u".git"_s);
        QDir().mkpath(origin);
        // The bare side starts on main as well, so its HEAD names the branch that is pushed below.
        git(origin, { u"init"_s, u"--quiet"_s, u"--bare"_s, u"--initial-branch=main"_s });
        const QString folder = makeRepository(name);
        // The commit has to come before the push: until it exists there is no main to send.
        commitFile(folder, u"README"_s, "first\n");
        git(folder, { u"remote"_s, u"add"_s, u"origin"_s, origin });
        git(folder, { u"push"_s, u"--quiet"_s, u"--set-upstream"_s, u"origin"_s, u"main"_s });
        return folder;
    }

    // Googletest makes a new fixture for each test, so repository names need to differ only within
    // one test.
    TempDir dir;
};

TEST_F(ProjectGitTest, StateOfAFolderInsideARepositoryDescribesTheWholeRepository)
{
    const QString folder = makePublished(u"work"_s);
    // Remembers the first of two commits; the next one moves HEAD on, which the check that the ids
    // differ relies on.
    const QString head = commitFile(folder, u"src/a.txt"_s, "one\n");
    commitFile(folder, u"old name.txt"_s, "moved\n");
    dir.write(u"work/src/a.txt"_s, "two\n");
    git(folder, { u"mv"_s, u"old name.txt"_s, u"new \"name\".txt"_s });
    dir.write(u"work/src/deep/fresh.txt"_s, "new\n");
    // The ignore file works without being committed, so it is itself listed as untracked while
    // build/ is ignored.
    dir.write(u"work/.gitignore"_s, "build/\n");
    dir.write(u"work/build/out.o"_s, "binary");

    // Asked from the subfolder src, yet the names below are relative to the repository's root and
    // include files outside src.
    const ProjectGitState state = runTask(ProjectGit::state(folder + u"/src"_s));

    // Git reports the resolved path, which can differ from the temporary folder's name if a link
    // lies on the way.
    EXPECT_EQ(state.root, QFileInfo(folder).canonicalFilePath());
    EXPECT_EQ(state.branch, u"main"_s);
    EXPECT_EQ(state.head, git(folder, { u"rev-parse"_s, u"HEAD"_s }));
    EXPECT_NE(state.head, head);
    EXPECT_EQ(state.remote, dir.filePath(u"work.git"_s));
    // Names come as they are, never quoted, and a rename names both sides.
    EXPECT_EQ(state.modified, (QStringList { u"new \"name\".txt"_s, u"old name.txt"_s, u"src/a.txt"_s }));
    // Untracked files are listed one by one even inside a new folder, whereas an ignored folder
    // appears once, with a closing slash.
    EXPECT_EQ(state.untracked, (QStringList { u".gitignore"_s, u"src/deep/fresh.txt"_s }));
    EXPECT_EQ(state.ignored, QStringList { u"build/"_s });
    EXPECT_FALSE(state.isClean());
}

// The two cases are opposites: an unborn branch has a name but no commit, and a detached HEAD has
// a commit but no branch name. Each missing half must be empty instead of a failure.
TEST_F(ProjectGitTest, StateOfAnUnbornBranchAndOfADetachedHead)
{
    const QString unborn = makeRepository(u"unborn"_s);
    dir.write(u"unborn/loose.txt"_s, "x");
    const ProjectGitState fresh = runTask(ProjectGit::state(unborn));
    EXPECT_EQ(fresh.branch, u"main"_s);
    EXPECT_EQ(fresh.head, std::nullopt);
    EXPECT_EQ(fresh.remote, std::nullopt) << "no origin to fall back on";
    EXPECT_EQ(fresh.untracked, QStringList { u"loose.txt"_s });
    EXPECT_TRUE(fresh.isClean()) << "untracked files leave it clean";

    const QString detached = makeRepository(u"detached"_s);
    const QString first = commitFile(detached, u"a"_s, "1");
    commitFile(detached, u"b"_s, "2");
    git(detached, { u"checkout"_s, u"--quiet"_s, u"--detach"_s, first });
    const ProjectGitState loose = runTask(ProjectGit::state(detached));
    EXPECT_EQ(loose.branch, std::nullopt);
    EXPECT_EQ(loose.head, first);
    EXPECT_TRUE(loose.isClean());
}

// Git also searches the parent folders, so this holds as long as the temporary folder isn't itself
// inside a repository.
TEST_F(ProjectGitTest, StateOfAPlainFolderIsNotARepository)
{
    const QString plain = dir.filePath(u"plain"_s);
    QDir().mkpath(plain);
    // Caught by hand because EXPECT_THROW checks the type alone, and here the kind, code and user
    // text matter too.
    try {
        (void)runTask(ProjectGit::state(plain));
        FAIL() << "a plain folder has no state";
    } catch (const ProjectGitFailure &failure) {
        EXPECT_EQ(failure.kind(), ProjectGitFailure::Kind::NotARepository);
        EXPECT_EQ(failure.code(), u"not_a_repository"_s);
        EXPECT_EQ(failure.userText(),
            plain + u" is not a git repository. Larkwell moves code with git, so run `git init` here first."_s);
    }
}

TEST_F(ProjectGitTest, ACancelledStateReadsAsNoRepository)
{
    const QString folder = makeRepository(u"cancelled"_s);
    std::stop_source stop;
    // Stopped before the task starts. The folder is a real repository, so the failure can come
    // only from the stop.
    stop.request_stop();
    EXPECT_THROW((void)runTask(ProjectGit::state(folder, stop.get_token())), ProjectGitFailure);
}

// An entry is two status letters, a space and the name, closed by a NUL. A rename or copy is
// followed by a second field with the old name, which has no letters before it and must not be
// read as an entry of its own.
TEST_F(ProjectGitTest, StatusAnswersSeparatedByNulKeepNamesWhole)
{
    struct Case
    {
        QByteArray answer;
        QStringList modified;
        QStringList untracked;
    };
    // Lengths are given because a QByteArray made from a bare C string would end at the first NUL.
    // In the second row the arrow belongs to the file name "b -> c.txt". The fourth row has
    // entries that end before a name begins, and they are skipped.
    const Case cases[] = {
        { QByteArray(" M src/a.txt\0?? new file.txt\0", 29), { u"src/a.txt"_s }, { u"new file.txt"_s } },
        { QByteArray("R  b -> c.txt\0a.txt\0", 20), { u"b -> c.txt"_s, u"a.txt"_s }, {} },
        { QByteArray("C  copy.txt\0orig.txt\0 D gone\0", 29), { u"copy.txt"_s, u"orig.txt"_s, u"gone"_s }, {} },
        { QByteArray("M \0?? \0", 7), {}, {} },
        { QByteArray(), {}, {} },
    };
    for (const Case &row : cases) {
        // A new state for each row, so that no answer depends on what the row before left in the
        // lists.
        ProjectGitState state;
        ProjectGit::readStatus(row.answer, state);
        EXPECT_EQ(state.modified, row.modified) << row.answer.toStdString();
        EXPECT_EQ(state.untracked, row.untracked) << row.answer.toStdString();
    }
}

TEST_F(ProjectGitTest, CommitAllCommitsChangesAndRefusesNothingToCommit)
{
    const QString folder = makeRepository(u"commits"_s);
    dir.write(u"commits/a.txt"_s, "a");
    // The message starts like an option and must still arrive as text. The log is the real proof
    // of the commit, since isClean would also be true if a.txt had stayed untracked.
    runTask(ProjectGit::commitAll(folder, u"-n first"_s));
    EXPECT_EQ(git(folder, { u"log"_s, u"--format=%s"_s }), u"-n first"_s);
    EXPECT_TRUE(runTask(ProjectGit::state(folder)).isClean());

    try {
        runTask(ProjectGit::commitAll(folder, u"again"_s));
        FAIL() << "a clean repository has nothing to commit";
    } catch (const ProjectGitFailure &failure) {
        EXPECT_EQ(failure.kind(), ProjectGitFailure::Kind::NoCommits);
        EXPECT_EQ(failure.userText(), u"This repository has no commits yet. Make one before moving it to the cloud."_s);
    }
    const QString plain = dir.filePath(u"nowhere"_s);
    QDir().mkpath(plain);
    EXPECT_THROW(runTask(ProjectGit::commitAll(plain, u"x"_s)), ProjectGitFailure);
}

// The history is two commits in a line: published, which origin has, and local, which is on main
// here. The branch behind is made between them and stays on published.
TEST_F(ProjectGitTest, QuestionsAboutCommits)
{
    const QString folder = makePublished(u"history"_s);
    const QString published = git(folder, { u"rev-parse"_s, u"HEAD"_s });
    git(folder, { u"branch"_s, u"behind"_s });
    const QString local = commitFile(folder, u"later"_s, "x");

    // contains asks whether the second commit's history includes the first; a commit includes
    // itself, and the reverse order is false.
    EXPECT_TRUE(runTask(ProjectGit::contains(published, local, folder)));
    EXPECT_TRUE(runTask(ProjectGit::contains(local, local, folder)));
    EXPECT_FALSE(runTask(ProjectGit::contains(local, published, folder)));
    EXPECT_EQ(runTask(ProjectGit::distance(published, local, folder)), 1);
    // An unknown name gives 0, the same as equal commits, so a distance of 0 alone doesn't prove
    // that two names match.
    EXPECT_EQ(runTask(ProjectGit::distance(u"no-such-thing"_s, local, folder)), 0);
    EXPECT_TRUE(runTask(ProjectGit::remoteHas(published, folder)));
    EXPECT_FALSE(runTask(ProjectGit::remoteHas(local, folder))) << "only on a local branch";

    git(folder, { u"checkout"_s, u"--quiet"_s, u"behind"_s });
    // behind is now checked out one commit back, so it can move to main without a merge, and HEAD
    // lands on exactly that commit.
    EXPECT_TRUE(runTask(ProjectGit::fastForward(u"main"_s, folder)));
    EXPECT_EQ(git(folder, { u"rev-parse"_s, u"HEAD"_s }), local);

    EXPECT_EQ(runTask(ProjectGit::branches(folder)), (QStringList { u"behind"_s, u"main"_s }));
    // The temporary folder is no repository; the answer is an empty list, not an exception.
    EXPECT_TRUE(runTask(ProjectGit::branches(dir.path())).isEmpty());
}

TEST_F(ProjectGitTest, PushPublishesABranchAndSetsItsUpstream)
{
    const QString folder = makePublished(u"pushing"_s);
    git(folder, { u"checkout"_s, u"--quiet"_s, u"-b"_s, u"feature/x"_s });
    const QString tip = commitFile(folder, u"f"_s, "f");
    EXPECT_TRUE(runTask(ProjectGit::push(folder, u"feature/x"_s)));
    // Reads the tip in the bare origin itself, which shows that the commit arrived and not just
    // that the local record of the remote changed.
    EXPECT_EQ(git(dir.filePath(u"pushing.git"_s), { u"rev-parse"_s, u"feature/x"_s }), tip);
    EXPECT_EQ(runTask(ProjectGit::state(folder)).remote, dir.filePath(u"pushing.git"_s));
    // A branch that doesn't exist is a false answer, not an exception.
    EXPECT_FALSE(runTask(ProjectGit::push(folder, u"missing"_s)));
}

// A name that starts with "-" would be an option to git, and some options run commands.
TEST_F(ProjectGitTest, NamesThatLookLikeOptionsAreNeverReadAsOptions)
{
    const QString folder = makePublished(u"guarded"_s);
    const QString head = git(folder, { u"rev-parse"_s, u"HEAD"_s });
    const QString marker = dir.filePath(u"ran"_s);
    // Were this read as an option, the push would run the touch and then the usual program, and
    // could look normal. The marker file would give it away.
    const QString command = u"--receive-pack=touch "_s + marker + u"; git-receive-pack"_s;
    const QString upload = u"--upload-pack=touch "_s + marker + u"; git-upload-pack"_s;

    EXPECT_FALSE(runTask(ProjectGit::push(folder, command)));
    EXPECT_FALSE(runTask(ProjectGit::push(folder, u"--exec=touch "_s + marker)));
    EXPECT_FALSE(runTask(ProjectGit::fastForward(u"--no-ff"_s, folder)));
    EXPECT_FALSE(runTask(ProjectGit::contains(u"--all"_s, head, folder)));
    EXPECT_FALSE(runTask(ProjectGit::contains(head, upload, folder)));
    EXPECT_EQ(runTask(ProjectGit::distance(u"--all"_s, head, folder)), 0);
    EXPECT_FALSE(runTask(ProjectGit::remoteHas(u"--all"_s, folder)));
    // Checked after all the calls above, so one look covers them together; the unmoved HEAD shows
    // that the fast-forward did nothing either.
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(git(folder, { u"rev-parse"_s, u"HEAD"_s }), head);

    EXPECT_TRUE(runTask(ProjectGit::isBranchName(u"feature/x"_s, folder)));
    // Besides a leading dash, this covers what git gives a meaning of its own: @{-1} is the branch
    // checked out before, two dots make a range and .lock is a reserved ending. HEAD would be
    // confused with the current commit.
    for (const QString &name : { u"-b"_s, u"@{-1}"_s, u"two..dots"_s, u"ends.lock"_s, u""_s, u"HEAD"_s })
        EXPECT_FALSE(runTask(ProjectGit::isBranchName(name, folder))) << name.toStdString();

    try {
        runTask(ProjectGit::stage(folder, u"--orphan"_s, {}, dir.filePath(u"never"_s)));
        FAIL() << "an option is no branch";
    } catch (const PosixError &error) {
        EXPECT_EQ(error.errorNumber(), EINVAL);
    }
    // The branch name is checked before the copy begins, so a refusal leaves no half-made folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"never"_s)));
}

TEST_F(ProjectGitTest, StageCopiesBranchesAndCarriesChanges)
{
    const QString root = makePublished(u"source"_s);
    commitFile(root, u"keep.txt"_s, "kept\n");
    commitFile(root, u"doomed.txt"_s, "bye\n");
    commitFile(root, u"from.txt"_s, "moving\n");
    // A plain clone makes a local branch just for the one it checks out, so main and side must be
    // created in the stage separately.
    git(root, { u"branch"_s, u"side"_s });
    git(root, { u"checkout"_s, u"--quiet"_s, u"-b"_s, u"work"_s });
    // From here on nothing is committed: an edit, a deletion, a staged rename and two untracked
    // files. Tracked changes are carried unasked, untracked files only when listed.
    dir.write(u"source/keep.txt"_s, "edited\n");
    QFile::remove(dir.filePath(u"source/doomed.txt"_s));
    git(root, { u"mv"_s, u"from.txt"_s, u"to.txt"_s });
    dir.write(u"source/notes/extra.md"_s, "carried\n");
    dir.write(u"source/left.txt"_s, "not carried\n");

    const QString into = dir.filePath(u"stage"_s);
    // notes is a folder and is carried whole. absent.txt doesn't exist in the source and is passed
    // over without a failure.
    runTask(ProjectGit::stage(root, u"work"_s, { u"notes"_s, u"absent.txt"_s }, into));

    EXPECT_EQ(git(into, { u"symbolic-ref"_s, u"--short"_s, u"HEAD"_s }), u"work"_s);
    EXPECT_EQ(runTask(ProjectGit::branches(into)), (QStringList { u"main"_s, u"side"_s, u"work"_s }));
    // A clone would normally keep its source as origin; the stage must not point back to it.
    EXPECT_EQ(git(into, { u"remote"_s }), QString());
    // Git refuses a push to the checked-out branch of an ordinary repository by default. With
    // updateInstead it accepts one and updates the files as well, if they have no changes.
    EXPECT_EQ(git(into, { u"config"_s, u"receive.denyCurrentBranch"_s }), u"updateInstead"_s);
    EXPECT_EQ(dir.read(u"stage/keep.txt"_s), "edited\n");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"stage/doomed.txt"_s)));
    EXPECT_EQ(dir.read(u"stage/to.txt"_s), "moving\n");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"stage/from.txt"_s))) << "a rename's old name goes";
    EXPECT_EQ(dir.read(u"stage/notes/extra.md"_s), "carried\n");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"stage/left.txt"_s)));
}

TEST_F(ProjectGitTest, StageWithoutABranchKeepsTheDefaultCheckout)
{
    const QString root = makePublished(u"plainsource"_s);
    git(root, { u"branch"_s, u"other"_s });
    commitFile(root, u"gone.txt"_s, "x");
    const QString into = dir.filePath(u"plainstage"_s);
    // The file is committed and then deleted, so it is both a tracked change and a listed path.
    // The deletion must win over the copy that the clone checks out.
    QFile::remove(dir.filePath(u"plainsource/gone.txt"_s));
    // The target has a closing slash, which must not change where the stage is made.
    runTask(ProjectGit::stage(root, std::nullopt, { u"gone.txt"_s }, into + u"/"_s));
    EXPECT_FALSE(QFileInfo::exists(into + u"/gone.txt"_s));
    EXPECT_EQ(git(into, { u"symbolic-ref"_s, u"--short"_s, u"HEAD"_s }), u"main"_s);
    EXPECT_EQ(runTask(ProjectGit::branches(into)), (QStringList { u"main"_s, u"other"_s }));
}

TEST_F(ProjectGitTest, StageRefusesPathsOutsideTheFolders)
{
    const QString root = makePublished(u"escape"_s);
    // The third path starts inside and climbs out halfway: a/../../b ends up beside the root. An
    // empty path names no file at all.
    for (const QString &path : { u"../outside.txt"_s, u"/etc/passwd"_s, u"a/../../b"_s, u""_s }) {
        // The same target serves every round, which works because a refusal leaves nothing there.
        const QString into = dir.filePath(u"escaped"_s);
        try {
            runTask(ProjectGit::stage(root, std::nullopt, { path }, into));
            FAIL() << path.toStdString();
        } catch (const PosixError &error) {
            EXPECT_EQ(error.errorNumber(), EINVAL) << path.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(into)) << "refused before anything is made";
    }
}

// A link on the way to a carried file must not take the copy, or the removal before it, to
// some folder outside the two repositories.
TEST_F(ProjectGitTest, StageFollowsNoLinks)
{
    const QString outside = dir.filePath(u"outside"_s);
    dir.write(u"outside/precious.txt"_s, "mine\n");

    const QString root = makePublished(u"linked"_s);
    // Both links are committed, so a clone gets them as links to the outside folder. shelf changes
    // afterwards and exit stays as it is.
    QFile::link(outside, dir.filePath(u"linked/shelf"_s));
    QFile::link(outside, dir.filePath(u"linked/exit"_s));
    git(root, { u"add"_s, u"shelf"_s, u"exit"_s });
    git(root, { u"commit"_s, u"--quiet"_s, u"--message=links"_s });
    // In the source the link became a real folder; the clone still has the link.
    QFile::remove(dir.filePath(u"linked/shelf"_s));
    dir.write(u"linked/shelf/precious.txt"_s, "replaced\n");

    const QString into = dir.filePath(u"linkedstage"_s);
    // Nothing is listed, but shelf counts as a changed path and is carried as the folder it now
    // is. Its link in the stage has to go first, or the copy would land in outside.
    runTask(ProjectGit::stage(root, std::nullopt, {}, into));
    EXPECT_EQ(dir.read(u"outside/precious.txt"_s), "mine\n");
    // Needed beside the read below, which would also follow a link.
    EXPECT_FALSE(QFileInfo(dir.filePath(u"linkedstage/shelf"_s)).isSymLink());
    EXPECT_EQ(dir.read(u"linkedstage/shelf/precious.txt"_s), "replaced\n");
    EXPECT_TRUE(QFileInfo(dir.filePath(u"linkedstage/exit"_s)).isSymLink());

    // Reading through a link in the source would copy a file from outside.
    const QString second = dir.filePath(u"linkedstage2"_s);
    try {
        runTask(ProjectGit::stage(root, std::nullopt, { u"exit/precious.txt"_s }, second));
        FAIL() << "carried through a link";
    } catch (const PosixError &error) {
        // Not EINVAL: the path's text stays inside the repository, and the link shows only when
        // the path is walked.
        EXPECT_EQ(error.errorNumber(), ELOOP);
    }
    // Unlike a refused name, this failure comes after the clone, so the stage folder exists and
    // still holds its link.
    EXPECT_TRUE(QFileInfo(second + u"/exit"_s).isSymLink());
    EXPECT_EQ(dir.read(u"outside/precious.txt"_s), "mine\n");
}

TEST_F(ProjectGitTest, EnvironmentIsFixedAndHidesTheCallersRepository)
{
    const auto entries = ProjectGit::environment(u"/anywhere"_s);
    EXPECT_EQ(entries.value(u"PATH"_s), u"/usr/bin:/bin"_s);
    // With prompts off, git fails instead of waiting for a password nobody can type. With optional
    // locks off, a status query doesn't take the index lock and get in the way of the user's own
    // git.
    EXPECT_EQ(entries.value(u"GIT_TERMINAL_PROMPT"_s), u"0"_s);
    EXPECT_EQ(entries.value(u"GIT_OPTIONAL_LOCKS"_s), u"0"_s);
    // Either variable would point git at another repository than the folder it is given.
    EXPECT_FALSE(entries.contains(u"GIT_DIR"_s));
    EXPECT_FALSE(entries.contains(u"GIT_WORK_TREE"_s));
    EXPECT_EQ(ProjectGit::git(), u"/usr/bin/git"_s);
}

} // namespace
} // namespace quenby
