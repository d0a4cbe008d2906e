/*
 * Turns a state name into a picture of the add-skill sheet filled from constants. write() asks
 * scene() for a mode and a browser seed, sheet() builds the widget over a sample platform model,
 * and the loader it hands in answers from the lists and texts made here. The seeds, the lookups
 * and the file lists draw on the same shelf(), acme() and catalogDirectory(), so ids and names
 * have to keep agreeing across them: a scene picks its row by id, and catalogFiles() picks its
 * text by skill name.
 */
#include "Shell/SkillSheet/Renders/SkillCatalogRenders.h"

#include "Design/ScopedAppearance.h"
#include "Library/CatalogSkillFile.h"
#include "Library/DirectorySkill.h"
#include "Library/SkillLookup.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Library/Renders/LibraryRenders.h"
#include "Shell/Library/Renders/LibrarySamples.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/ShellGround.h"
#include "Shell/SkillSheet/AddSkillSheet.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SkillCatalogRenders {
namespace {

// The acme and vercel commits stand both in the skills and in the lookup that returns them, so a
// looked-up skill names the same commit as its lookup.
constexpr QStringView catalogAnthropicCommit = u"dbd4588f9e1033efb41dad4bef2f7947c8993d44";
constexpr QStringView catalogVercelCommit = u"063bee94c3f4df8453406c830b0a7df0f2860278";
constexpr QStringView catalogAcmeCommit = u"a41c09e7d1b2c3f4a5b6c7d8e9f0a1b2c3d4e5f6";
// Compared whole and case-sensitively in catalogLookUp(), and used as the search of the add-github
// scene.
constexpr QStringView catalogAcmeRepo = u"acme/agent-skills";
// Whatever ref is asked for, the lookup reports the repository's default branch.
constexpr QStringView catalogRef = u"main";

// Takes views so the lists can be written with plain literals, and copies each into a QString. The
// tools come before the problem, so a skill with a problem but no tools has to pass nullopt for
// the tools.
CatalogSkill catalogSkill(QStringView repo, QStringView commit, QStringView path, QStringView name,
    QStringView description, std::optional<QString> license, bool runsCode, qint64 fileCount, qint64 size,
    std::optional<QString> allowedTools = std::nullopt, std::optional<QString> problem = std::nullopt)
{
    return CatalogSkill(repo.toString(), commit.toString(), path.toString(), name.toString(), description.toString(),
        std::move(license), runsCode, fileCount, size, std::move(allowedTools), std::move(problem));
}

// The add-all scene opens the first entry. Its repository and skill name match the fourth shelf
// skill, which catalogLookUp() returns for that repository, so a change to either name is needed
// in both places.
const QList<DirectorySkill> &catalogDirectory()
{
    static const QList<DirectorySkill> made {
        DirectorySkill(u"vercel-labs/agent-skills"_s, u"vercel-react-best-practices"_s, 839034),
        DirectorySkill(u"vercel-labs/agent-skills"_s, u"vercel-react-native-skills"_s, 254982),
        DirectorySkill(u"acme/react-kit"_s, u"react-testing"_s, 1240),
    };
    return made;
}

QString catalogReleaseNotesText()
{
    // The empty strings become blank lines, and join puts breaks only between lines, so the
    // closing one is added by hand. Name, description, license and tools repeat the first acme()
    // entry, which keeps the file in step with its row.
    return QStringList { u"---"_s, u"name: release-notes"_s,
        u"description: Write release notes from the merged pull requests since the last tag."_s, u"license: MIT"_s,
        u"allowed-tools: Bash(git log:*)"_s, u"---"_s, QString(), u"# Release notes"_s, QString(),
        u"Run `scripts/collect.sh`, then group the changes."_s }
               .join(u'\n')
        + u'\n';
}

QString catalogFrontendDesignText()
{
    return QStringList { u"---"_s, u"name: frontend-design"_s,
        u"description: Create distinctive, production-grade frontend interfaces with high design quality."_s,
        u"license: Complete terms in LICENSE.txt"_s, u"---"_s, QString(),
        u"This skill guides creation of distinctive interfaces that avoid generic looks."_s, QString(),
        u"## Design thinking"_s, QString(),
        u"Before coding, understand the context and commit to a clear direction: purpose, tone, constraints."_s }
        .join(u'\n');
}

// Builds a short SKILL.md from the catalog entry itself, so the name and description in the file
// match the row. For webapp-testing the heading after the front matter is "# webapp-testing".
QString catalogGeneratedText(const CatalogSkill &skill)
{
    return u"---\nname: "_s + skill.name + u"\ndescription: "_s + skill.description + u"\n---\n\n# "_s + skill.name
        + u'\n';
}

QList<CatalogSkillFile> catalogFiles(const CatalogSkill &skill)
{
    if (skill.name == u"release-notes") {
        // The sizes are given numbers, not the lengths of the texts beside them. 2100 + 3300 + 800
        // = 6200 in three files, which is the size and count acme() states for release-notes.
        return { CatalogSkillFile(u"SKILL.md"_s, 2100, catalogReleaseNotesText(), false),
            CatalogSkillFile(u"references/style.md"_s, 3300, u"Short sentences."_s, false),
            CatalogSkillFile(u"scripts/collect.sh"_s, 800, u"#!/bin/sh\ngit log --merges"_s, false) };
    }
    const QString text = skill.name == u"frontend-design" ? catalogFrontendDesignText() : catalogGeneratedText(skill);
    // 11357 + 8207 = 19564 in two files, as shelf() states for frontend-design. Other skills that
    // reach this line get the same two sizes and differ only in the SKILL.md text.
    return { CatalogSkillFile(u"LICENSE.txt"_s, 11357, u"Apache License"_s, false),
        CatalogSkillFile(u"SKILL.md"_s, 8207, text, false) };
}

// Has an answer for every name, so a lookup here cannot fail. The repository is echoed back as it
// was asked for, even when the skills are the shelf's.
SkillLookup catalogLookUp(const QString &repo)
{
    SkillLookup lookup;
    lookup.repo = repo;
    lookup.ref = catalogRef.toString();
    if (repo == catalogAcmeRepo) {
        lookup.commit = catalogAcmeCommit.toString();
        lookup.skills = acme();
    } else {
        lookup.commit = catalogVercelCommit.toString();
        // With five skills on the shelf this is mid(3): vercel-react-best-practices and
        // web-design-guidelines, the ones made with the commit set above. The size test keeps the
        // start index from falling below zero on a shorter shelf.
        lookup.skills = shelf().size() > 2 ? shelf().mid(shelf().size() - 2) : shelf();
    }
    return lookup;
}

} // namespace

// The order matters: the add scene opens the first skill, and catalogLookUp() gives out the last
// two under the vercel commit, so a skill appended here would change what that lookup returns.
const QList<CatalogSkill> &shelf()
{
    static const QList<CatalogSkill> made {
        catalogSkill(u"anthropics/skills", catalogAnthropicCommit, u"skills/frontend-design", u"frontend-design",
            u"Create distinctive, production-grade frontend interfaces with high design quality. Use when building "
            u"web components, pages or applications.",
            u"Apache-2.0"_s, false, 2, 19564),
        catalogSkill(u"anthropics/skills", catalogAnthropicCommit, u"skills/webapp-testing", u"webapp-testing",
            u"Test local web applications with Playwright: check behaviour, capture screenshots and read browser "
            u"logs.",
            u"Apache-2.0"_s, true, 6, 22394),
        catalogSkill(u"anthropics/skills", catalogAnthropicCommit, u"skills/skill-creator", u"skill-creator",
            u"Guide for writing a skill that extends what an agent can do with special knowledge, workflows or "
            u"tools.",
            u"Apache-2.0"_s, true, 18, 224992),
        catalogSkill(u"vercel-labs/agent-skills", catalogVercelCommit, u"skills/react-best-practices",
            u"vercel-react-best-practices",
            u"React and Next.js performance guidelines. Use when writing, reviewing or refactoring React code.",
            u"MIT"_s, false, 76, 230383),
        catalogSkill(u"vercel-labs/agent-skills", catalogVercelCommit, u"skills/web-design-guidelines",
            u"web-design-guidelines", u"Review UI code for accessibility and the web interface guidelines.", u"MIT"_s,
            false, 1, 1231),
    };
    return made;
}

// The add-github scene opens the first skill. The second shows a skill with a problem: its size of
// 3400000 is past 2 MB, while its 41 files stay under 200. The problem is stored text, and nothing
// here works it out from the numbers.
const QList<CatalogSkill> &acme()
{
    static const QList<CatalogSkill> made {
        catalogSkill(catalogAcmeRepo, catalogAcmeCommit, u"skills/release-notes", u"release-notes",
            u"Write release notes from the merged pull requests since the last tag.", u"MIT"_s, true, 3, 6200,
            u"Bash(git log:*)"_s),
        catalogSkill(catalogAcmeRepo, catalogAcmeCommit, u"skills/brand-kit", u"brand-kit",
            u"Our logos and fonts for slides.", std::nullopt, false, 41, 3400000, std::nullopt,
            u"it\u2019s over 2 MB or 200 files"_s),
    };
    return made;
}

// The lambdas capture nothing and take their arguments by value, so each coroutine keeps what it
// needs in its own frame and does not depend on the lambda object staying alive. The directory's
// words, the lookup's ref and the add's optional number are ignored.
SkillCatalogLoader loader()
{
    // Each answer is made when asked, on the caller's (the main) thread, and never waits.
    return SkillCatalogLoader([]() -> QCoro::Task<QList<CatalogSkill>> { co_return QList<CatalogSkill>(shelf()); },
        [](QString) -> QCoro::Task<QList<DirectorySkill>> { co_return QList<DirectorySkill>(catalogDirectory()); },
        [](QString repo, std::optional<QString>) -> QCoro::Task<SkillLookup> { co_return catalogLookUp(repo); },
        [](CatalogSkill skill) -> QCoro::Task<QList<CatalogSkillFile>> { co_return catalogFiles(skill); },
        [](CatalogSkill skill, std::optional<qint64>) -> QCoro::Task<QString> { co_return QString(skill.name); });
}

// Each seed is the search text followed by the id of the picked row. Names are matched exactly, so
// "Add" or an empty state gives none.
std::optional<Scene> scene(const QString &state)
{
    if (state == u"add")
        return Scene { AddSkillSheetMode::recommended, { QString(), shelf().constFirst().id() } };
    if (state == u"add-all") {
        const DirectorySkill &first = catalogDirectory().constFirst();
        // For the first directory entry the id comes out as
        // "dir:vercel-labs/agent-skills/vercel-react-best-practices".
        return Scene { AddSkillSheetMode::all, { u"react"_s, u"dir:"_s + first.repo + u'/' + first.skill } };
    }
    if (state == u"add-github")
        return Scene { AddSkillSheetMode::all, { catalogAcmeRepo.toString(), acme().constFirst().id() } };
    return std::nullopt;
}

// The sheet keeps the address of `platform`, so the model has to outlive the returned widget.
std::unique_ptr<QWidget> sheet(const Scene &scene, PlatformModel &platform)
{
    auto ground = std::make_unique<ShellGround>();
    auto *made = new AddSkillSheet({ .platform = &platform,
        .editing = std::nullopt,
        .done = [](std::optional<QString>) {},
        .catalog = loader(),
        .seed = scene.seed,
        .mode = scene.mode,
        .browser = AddSkillSheet::catalogBrowser(),
        .chooser = {} });
    auto *column = new QVBoxLayout(ground.get());
    column->setContentsMargins(0, 0, 0, 0);
    // The layout belongs to the ground, so this makes the ground the sheet's parent, and the
    // returned pointer then owns both.
    column->addWidget(made);
    return ground;
}

bool write(const LaunchRender::Request &request)
{
    // Declared before the view so that it is destroyed after it, since locals go in reverse order
    // and the view still points at the model.
    const std::unique_ptr<PlatformModel> platform = LibrarySamples::platform();
    const std::optional<Scene> chosen = scene(request.state);
    if (!chosen)
        LibraryRenders::unknown(request);
    // Pieces that choose their colours or start their motion as they are made are made in the
    // look they are drawn in, and still.
    const ScopedAppearance appearance(request.dark ? Appearance::dark : Appearance::light);
    const KitMotion::Pin still(false);
    // A scene is certain here, because unknown() ends the process. The view comes after the
    // appearance and the motion pin, so both also hold while it is destroyed.
    const std::unique_ptr<QWidget> view = sheet(*chosen, *platform);
    return LaunchRender::write(*view, request, sheetSize, LaunchRender::windowSettle);
}

} // namespace quenby::SkillCatalogRenders
