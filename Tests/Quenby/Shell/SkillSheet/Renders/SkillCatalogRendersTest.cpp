/*
 * Checks the canned skill catalog and the scenes drawn from it, so that renders always show the
 * same data. The loader's answers are tasks, run to their end one at a time, and are compared with
 * fixed lists, commits and file texts. The scene test then builds a real sheet for each scene and
 * confirms that its browser, fed by the same catalog, reaches the expected search, pick and number
 * of rows. The last test covers a render name that has no scene, which ends the process.
 */
#include "Shell/SkillSheet/Renders/SkillCatalogRenders.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Library/Renders/LibrarySamples.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/SkillSheet/AddSkillSheet.h"
#include "Shell/SkillSheet/SkillCatalogBrowser.h"

#include "Support/RunTask.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// The full expected text of the first shelf skill's SKILL.md. It ends without a line break, and
// its length is checked too, so an edit here must also change the 364 in the test.
constexpr QStringView catalogFrontendDesign
    = u"---\nname: frontend-design\ndescription: Create distinctive, production-grade frontend interfaces with "
      u"high design quality.\nlicense: Complete terms in LICENSE.txt\n---\n\nThis skill guides creation of "
      u"distinctive interfaces that avoid generic looks.\n\n## Design thinking\n\nBefore coding, understand the "
      u"context and commit to a clear direction: purpose, tone, constraints.";

// Keeps the order of the list, so comparing the names also checks the order in which the catalog
// gives its skills.
QStringList catalogNames(const QList<CatalogSkill> &skills)
{
    QStringList names;
    for (const CatalogSkill &skill : skills)
        names.append(skill.name);
    return names;
}

} // namespace

TEST(SkillCatalogRendersTest, TheCannedCatalogAnswersEachQuestionFromItsFixedLists)
{
    const SkillCatalogLoader loader = SkillCatalogRenders::loader();
    EXPECT_EQ(catalogNames(runTask(loader.recommended())),
        (QStringList { u"frontend-design"_s, u"webapp-testing"_s, u"skill-creator"_s, u"vercel-react-best-practices"_s,
            u"web-design-guidelines"_s }));
    // The directory answers its three entries whatever the words.
    for (const QString &words : { u"react"_s, QString(), u"nothing like it"_s }) {
        SCOPED_TRACE(words.toStdString());
        const QList<DirectorySkill> found = runTask(loader.search(words));
        ASSERT_EQ(found.size(), 3);
        EXPECT_EQ(found.first().id(), u"vercel-labs/agent-skills/vercel-react-best-practices"_s);
        EXPECT_EQ(found.first().installs, 839034);
    }

    // The repository is echoed back as asked, while the ref is answered as "main" even for "v2" or
    // "develop". The match is exact about case: "ACME/agent-skills" falls through to the answer
    // for other repositories.
    const struct
    {
        QString repo;
        std::optional<QString> ref;
        QString commit;
        QStringList skills;
    } lookups[] = {
        { u"acme/agent-skills"_s, std::nullopt, u"a41c09e7d1b2c3f4a5b6c7d8e9f0a1b2c3d4e5f6"_s,
            { u"release-notes"_s, u"brand-kit"_s } },
        { u"acme/agent-skills"_s, u"v2"_s, u"a41c09e7d1b2c3f4a5b6c7d8e9f0a1b2c3d4e5f6"_s,
            { u"release-notes"_s, u"brand-kit"_s } },
        // Any other repository, at a ref of its own, answers the shelf's last two.
        { u"someone/else"_s, u"develop"_s, u"063bee94c3f4df8453406c830b0a7df0f2860278"_s,
            { u"vercel-react-best-practices"_s, u"web-design-guidelines"_s } },
        { u"ACME/agent-skills"_s, std::nullopt, u"063bee94c3f4df8453406c830b0a7df0f2860278"_s,
            { u"vercel-react-best-practices"_s, u"web-design-guidelines"_s } },
    };
    for (const auto &each : lookups) {
        SCOPED_TRACE(each.repo.toStdString());
        const SkillLookup lookup = runTask(loader.lookUp(each.repo, each.ref));
        EXPECT_EQ(lookup.repo, each.repo);
        EXPECT_EQ(lookup.ref, std::optional<QString>(u"main"_s));
        EXPECT_EQ(lookup.commit, each.commit);
        EXPECT_EQ(catalogNames(lookup.skills), each.skills);
    }

    const CatalogSkill &brandKit = SkillCatalogRenders::acme().last();
    EXPECT_EQ(brandKit.problem, std::optional<QString>(u"it\u2019s over 2 MB or 200 files"_s));
    // The canned add answers with the skill's name and nothing more. It does so even for a skill
    // that carries a problem, and with or without a version.
    EXPECT_EQ(runTask(loader.add(brandKit, std::nullopt)), u"brand-kit"_s);
    EXPECT_EQ(runTask(loader.add(SkillCatalogRenders::shelf().first(), 4)), u"frontend-design"_s);
}

TEST(SkillCatalogRendersTest, EachSkillReadsItsOwnFilesAndOthersGetAGeneratedSkillFile)
{
    const SkillCatalogLoader loader = SkillCatalogRenders::loader();
    const QList<CatalogSkillFile> release = runTask(loader.files(SkillCatalogRenders::acme().first()));
    ASSERT_EQ(release.size(), 3);
    EXPECT_EQ(release.at(0).path, u"SKILL.md"_s);
    ASSERT_TRUE(release.at(0).text.has_value());
    EXPECT_TRUE(release.at(0).text->startsWith(u"---\nname: release-notes\n"_s));
    EXPECT_TRUE(release.at(0).text->contains(u"\nallowed-tools: Bash(git log:*)\n"_s));
    // Counting line breaks fixes the length of the file without repeating its whole text here.
    EXPECT_EQ(release.at(0).text->count(u'\n'), 10);
    EXPECT_EQ(release.at(2).path, u"scripts/collect.sh"_s);
    EXPECT_TRUE(release.at(2).runsCode());
    EXPECT_EQ(release.at(2).text, std::optional<QString>(u"#!/bin/sh\ngit log --merges"_s));

    const QList<CatalogSkillFile> frontend = runTask(loader.files(SkillCatalogRenders::shelf().first()));
    // The skill file is not always first: the files come in path order here, and "LICENSE.txt"
    // sorts before "SKILL.md".
    ASSERT_EQ(frontend.size(), 2);
    EXPECT_EQ(frontend.at(0).path, u"LICENSE.txt"_s);
    EXPECT_EQ(frontend.at(1).path, u"SKILL.md"_s);
    EXPECT_EQ(frontend.at(1).text, std::optional<QString>(catalogFrontendDesign.toString()));
    EXPECT_EQ(catalogFrontendDesign.size(), 364);

    // Neither skill has files of its own, so the second of their two files is made from the name
    // and description, with the name again as the heading.
    for (const CatalogSkill &skill : { SkillCatalogRenders::shelf().at(1), SkillCatalogRenders::acme().last() }) {
        SCOPED_TRACE(skill.name.toStdString());
        const QList<CatalogSkillFile> files = runTask(loader.files(skill));
        ASSERT_EQ(files.size(), 2);
        EXPECT_EQ(files.at(1).text,
            std::optional<QString>(u"---\nname: "_s + skill.name + u"\ndescription: "_s + skill.description
                + u"\n---\n\n# "_s + skill.name + u'\n'));
        // Holds for brand-kit as well, although its problem says that it is over the limits.
        for (const CatalogSkillFile &file : files)
            EXPECT_FALSE(file.leftOut);
    }
}

TEST(SkillCatalogRendersTest, EachSceneOpensItsTabWithItsPickedRowAndOtherNamesHaveNone)
{
    WorkspaceFont::registerUnbundled();
    const struct
    {
        QString state;
        AddSkillSheetMode mode;
        QString search;
        // A skill from a repository is identified as repository@commit/path, and a directory entry
        // as "dir:" and its id. The commit is part of the key, so changing a canned commit also
        // changes the picks expected here.
        QString picked;
        // Matches the canned lists: five on the shelf, three from the directory whatever the
        // search, and two in the repository that is looked up.
        qsizetype rows;
    } cases[] = {
        { u"add"_s, AddSkillSheetMode::recommended, QString(),
            u"anthropics/skills@dbd4588f9e1033efb41dad4bef2f7947c8993d44/skills/frontend-design"_s, 5 },
        { u"add-all"_s, AddSkillSheetMode::all, u"react"_s,
            u"dir:vercel-labs/agent-skills/vercel-react-best-practices"_s, 3 },
        { u"add-github"_s, AddSkillSheetMode::all, u"acme/agent-skills"_s,
            u"acme/agent-skills@a41c09e7d1b2c3f4a5b6c7d8e9f0a1b2c3d4e5f6/skills/release-notes"_s, 2 },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.state.toStdString());
        const std::optional<SkillCatalogRenders::Scene> scene = SkillCatalogRenders::scene(each.state);
        ASSERT_TRUE(scene.has_value());
        EXPECT_EQ(scene->mode, each.mode);
        EXPECT_EQ(scene->seed.search, each.search);
        EXPECT_EQ(scene->seed.picked, std::optional<QString>(each.picked));

        // The sheet's browser starts from the seed and loads through the canned catalog.
        const std::unique_ptr<PlatformModel> platform = LibrarySamples::platform();
        const std::unique_ptr<QWidget> sheet = SkillCatalogRenders::sheet(*scene, *platform);
        // Has to come before the checks on the browser, because its rows are loaded through the
        // catalog's tasks and are not there as soon as the sheet is built.
        LaunchRender::show(*sheet, SkillCatalogRenders::sheetSize, LaunchRender::windowSettle);
        auto *browser = sheet->findChild<SkillCatalogBrowser *>();
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->model().state().search, each.search);
        EXPECT_EQ(browser->model().state().picked, std::optional<QString>(each.picked));
        EXPECT_EQ(browser->model().rows().size(), each.rows);
    }
    // Scene names must match in full and in case, so a bare prefix, a capital letter and an empty
    // name all give no scene.
    for (const QString &state : { u"add-"_s, u"Add"_s, u"page"_s, QString() }) {
        SCOPED_TRACE(state.toStdString());
        EXPECT_FALSE(SkillCatalogRenders::scene(state).has_value());
    }
}

TEST(SkillCatalogRendersTest, ASceneItDoesNotDrawEndsWithTheLibraryLineAndStatusTwo)
{
    // In this style the child process runs the test binary again from the start instead of going
    // on from a fork of the current one, which suits a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const LaunchRender::Request request { .lane = u"skills"_s, .state = u"own-write"_s, .dark = true, .output = {} };
    // The write ends the process, so it runs in a child whose exit status and error output are
    // checked. The name is the lane and the state joined by a hyphen. Other lines may come before
    // the message, but none after it.
    EXPECT_EXIT(SkillCatalogRenders::write(request), testing::ExitedWithCode(2),
        "(^|\n)No library render named skills-own-write\n$");
}

} // namespace quenby::test
