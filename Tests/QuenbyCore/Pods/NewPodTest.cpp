#include "Pods/NewPod.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QString kBadName = u"Use letters, numbers, dashes and underscores."_s;
const QString kBadBranch = u"That isn't a branch name."_s;

NewPod::Project repositoryProject(QString url, QString branch)
{
    return { NewPod::Project::Repository { std::move(url), std::move(branch) } };
}

} // namespace

TEST(NewPodTest, NamesAreTrimmedThenCheckedForLengthAndCharacters)
{
    const QString sixty = QString(60, u'a');
    const std::pair<QString, std::optional<QString>> cases[] = {
        { u"my-pod_2"_s, std::nullopt },
        { u"pod.beta"_s, std::nullopt },
        { u"\u043f\u043e\u0434"_s, std::nullopt },
        { u"\u30dd\u30c3\u30c9"_s, std::nullopt },
        { u"cafe\u0301"_s, std::nullopt },
        { u"\t  pod  \u00a0"_s, std::nullopt },
        { u"  "_s + sixty + u"  "_s, std::nullopt },
        { sixty + u'a', u"Use a shorter name, 60 characters at most."_s },
        { QString(), u"Give it a name."_s },
        { u"   "_s, u"Give it a name."_s },
        { u"\t\u2003"_s, u"Give it a name."_s },
        { u".hidden"_s, kBadName },
        { u"my pod"_s, kBadName },
        { u"pod/1"_s, kBadName },
        { u"pod!"_s, kBadName },
        { u"pod\n"_s, kBadName },
    };
    for (const auto &[name, problem] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(NewPod::nameProblem(name), problem);
    }
}

TEST(NewPodTest, ProjectsAreCheckedAddressFirstThenCredentialThenFormThenBranch)
{
    const QString credential = u"Leave the password or token out of the address. Larkwell uses this computer's git "
                               u"sign-in to read it."_s;
    const struct
    {
        const char *name;
        NewPod::Project project;
        std::optional<QString> problem;
    } cases[] = {
        { "empty", { NewPod::Project::Empty {} }, std::nullopt },
        { "folder without a path", { NewPod::Project::Folder { QString() } }, u"Choose a folder."_s },
        { "folder of one space", { NewPod::Project::Folder { u" "_s } }, std::nullopt },
        { "address of spaces", repositoryProject(u"  \t "_s, u"main"_s), u"Paste the repository's address."_s },
        { "https with user and password", repositoryProject(u"https://me:tok@github.com/o/r.git"_s, u"main"_s),
            credential },
        { "https with a token and a bad branch", repositoryProject(u"https://tok@github.com/o/r.git"_s, u""_s),
            credential },
        { "http", repositoryProject(u"http://github.com/o/r.git"_s, u"main"_s), u"Use an https:// or git@ address."_s },
        { "valid", repositoryProject(u"https://github.com/o/r.git"_s, u"main"_s), std::nullopt },
        { "valid with blanks around", repositoryProject(u" git@github.com:o/r.git\t"_s, u" main "_s), std::nullopt },
        { "ssh with a user name", repositoryProject(u"ssh://git@github.com/o/r.git"_s, u"main"_s), std::nullopt },
        { "empty branch", repositoryProject(u"https://github.com/o/r.git"_s, QString()), kBadBranch },
        { "branch with two dots", repositoryProject(u"https://github.com/o/r.git"_s, u"a..b"_s), kBadBranch },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewPod::projectProblem(c.project), c.problem);
    }
}

TEST(NewPodTest, TheRequestCarriesOnlyWhatItsProjectNeeds)
{
    const QUuid workspace = QUuid::fromString(u"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"_s);
    const CloudRepository resolved { u"https://github.com/o/r.git"_s, u"main"_s, QString(40, u'a') };

    const NewPod::Request fromRepository = NewPod::request(
        u"claude"_s, workspace, u"pod"_s, repositoryProject(u"https://typed.example/o/r.git"_s, u"typed"_s), resolved);
    EXPECT_EQ(fromRepository, (NewPod::Request { u"claude"_s, u"pod"_s, workspace, resolved, std::nullopt }));

    const NewPod::Request fromFolder
        = NewPod::request(u"codex"_s, std::nullopt, u"p"_s, { NewPod::Project::Folder { u"/home/a/app"_s } }, resolved);
    EXPECT_EQ(fromFolder, (NewPod::Request { u"codex"_s, u"p"_s, std::nullopt, std::nullopt, u"/home/a/app"_s }));

    const NewPod::Request empty
        = NewPod::request(u"codex"_s, workspace, u"p"_s, { NewPod::Project::Empty {} }, resolved);
    EXPECT_EQ(empty.repository, std::nullopt);
    EXPECT_EQ(empty.folder, std::nullopt);
    EXPECT_EQ(empty.workspace, workspace);
}

TEST(NewPodTest, DefaultNameAndFolderCommandWriteTheIdInLowerCase)
{
    const QUuid id = QUuid::fromString(u"3F9AB2C1-0000-4000-8000-00000000ABCD"_s);
    EXPECT_EQ(NewPod::name(u"a"_s, id), u"a-3f9a"_s);
    EXPECT_EQ(NewPod::folderCommand(id),
        u"larkwell push 3f9ab2c1-0000-4000-8000-00000000abcd && larkwell start 3f9ab2c1-0000-4000-8000-00000000abcd"_s);
    EXPECT_EQ(NewPod::notARepository, u"That folder isn't a git repository with a commit yet."_s);
}

TEST(NewPodTest, OnlyTheThreeStartingPhasesAreStillStarting)
{
    for (const CloudPhase &phase : CloudPhase::allCases()) {
        SCOPED_TRACE(phase.raw().toStdString());
        const bool starting
            = phase == CloudPhase::preparing || phase == CloudPhase::ready || phase == CloudPhase::starting;
        EXPECT_EQ(NewPod::stillStarting(phase), starting);
    }
}
