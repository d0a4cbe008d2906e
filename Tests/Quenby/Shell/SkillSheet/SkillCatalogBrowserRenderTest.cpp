/*
 * Draws the catalog browser widget in each listed state and saves the pictures, checking that one
 * named part is visible and that the picture has the asked width. A state is drawn four times, at
 * the minimum and ideal sheet widths in light and in dark, each time with a new browser over one
 * shared loader. The loader gives fixed answers and time is virtual, so nothing here depends on a
 * network or a real clock.
 */
#include "Shell/SkillSheet/SkillCatalogBrowser.h"

#include "Cloud/CloudFailure.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Library/PlatformSkill.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/JSONValue.h"

#include "Fakes/Marketplace/HeldSkillCatalogLoader.h"
#include "Support/RenderSheet.h"
#include "Support/VirtualSleep.h"
#include "Support/WidgetProbe.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// The commit is the same one that the lookup in render answers with, so the skills agree with the
// lookup that lists them.
CatalogSkill renderCatalogSkill(const QString &repo, const QString &path, const QString &name,
    const QString &description, bool runsCode = false, std::optional<QString> problem = std::nullopt)
{
    return CatalogSkill(repo, u"9fceb02d0ae598e95dc970b74767f19372d61af8"_s, path, name, description, u"MIT"_s,
        runsCode, 4, 18'400, std::nullopt, std::move(problem));
}

// The order matters to render, which takes the skill at index 1, docx, as the one already in the
// library. The five entries also match the shelf count it starts with.
QList<CatalogSkill> renderShelf()
{
    return {
        renderCatalogSkill(u"anthropics/skills"_s, u"document-skills/pdf"_s, u"pdf"_s,
            u"Extract text and tables from PDF files, fill forms, merge and split documents."_s, true),
        renderCatalogSkill(u"anthropics/skills"_s, u"document-skills/docx"_s, u"docx"_s,
            u"Create and edit Word documents with tracked changes, comments and formatting kept."_s),
        renderCatalogSkill(u"vercel-labs/agent-skills"_s, u"skills/release-notes"_s, u"release-notes"_s,
            u"Write release notes from the merged pull requests since the last tag."_s),
        renderCatalogSkill(u"anthropics/skills"_s, u"webapp-testing"_s, u"webapp-testing"_s,
            u"Test local web applications with a headless browser: screenshots, console logs and clicks."_s, true),
        renderCatalogSkill(u"anthropics/skills"_s, u"brand-guidelines"_s, u"brand-guidelines"_s,
            u"Apply the brand's colours and type to anything you make."_s),
    };
}

// Takes over the repository, path and commit unchanged, so the browser meets a skill that is in
// its library at the very commit on the shelf. The name serves as the id.
PlatformSkill renderLibrarySkill(const CatalogSkill &skill)
{
    const QJsonObject document { { u"schema"_s, 1 }, { u"id"_s, skill.name }, { u"name"_s, skill.name },
        { u"description"_s, skill.description }, { u"runsCode"_s, skill.runsCode }, { u"files"_s, QJsonArray() },
        { u"source"_s,
            QJsonObject { { u"kind"_s, u"github"_s }, { u"repo"_s, skill.repo }, { u"path"_s, skill.path },
                { u"commit"_s, skill.commit } } } };
    return *PlatformSkill::fromJSON(
        *JSONValue::fromJSON(QJsonDocument(document).toJson(QJsonDocument::Compact)).object());
}

struct BrowserRenderState
{
    // Goes into the picture's file name, so two states with the same name would write to the same
    // file.
    const char *name;
    AddSkillSheetMode mode = AddSkillSheetMode::recommended;
    QString search;
    // Keeps the loader's answers back, so the picture shows the browser while it is still loading.
    bool hold = false;
    // Has an effect only when something is looked up, so a state that sets it also needs an
    // address or a directory row to resolve.
    bool failLookup = false;
    bool failFiles = false;
    // A file shown in place of SKILL.md.
    std::optional<QString> showFile;
    // An identifier the state must show.
    QString shows;
};

class SkillCatalogBrowserRender : public ::testing::Test
{
public:
    // Runs a fixed number of turns and doesn't wait for a condition, because a held state never
    // finishes loading. The count leaves room for chains such as a lookup, the file read after it
    // and the layout that follows.
    static void settle()
    {
        for (int turn = 0; turn < 200; ++turn)
            QCoreApplication::processEvents();
    }

    void render(const BrowserRenderState &state)
    {
        SCOPED_TRACE(state.name);
        // Stays in force until render returns, so it covers every grab made below.
        const KitMotion::Pin still(false);
        HeldSkillCatalogLoader held;
        held.recommended() = [] { return renderShelf(); };
        held.search() = [](QString words) {
            QList<DirectorySkill> found;
            const QStringList names { u"git-commit"_s, u"git-review"_s, u"gitlab-ci"_s, u"git-bisect"_s };
            // The number comes from the position in the full list, giving 12400, 6200, 4133 and
            // 3100, so a name keeps its value however the words filter the list. The text git
            // matches all four.
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (names[i].contains(words))
                    found.append(DirectorySkill(u"acme/git-skills"_s, names[i], 12'400 / (i + 1)));
            }
            return found;
        };
        held.lookUp() = [fail = state.failLookup](QString repo, std::optional<QString> ref) {
            if (fail)
                throw CloudFailure(u"catalog_skill_repo_not_found"_s, std::nullopt);
            SkillLookup found;
            found.repo = repo;
            found.ref = ref.value_or(u"main"_s);
            found.commit = u"9fceb02d0ae598e95dc970b74767f19372d61af8"_s;
            // This repository is the one the search rows point to. It has to contain git-commit,
            // the first row for git, so that the row chosen by default resolves to a skill with
            // details.
            if (repo == u"acme/git-skills"_s) {
                found.skills = { renderCatalogSkill(repo, u"git-commit"_s, u"git-commit"_s,
                    u"Write commit messages that say why, from the staged diff."_s) };
                return found;
            }
            found.skills = renderShelf();
            // Adds a sixth skill with a problem, so the lookup picture also has a row that can't
            // be ticked.
            found.skills.append(renderCatalogSkill(repo, u"huge"_s, u"huge-dataset"_s,
                u"A skill that carries its whole training set."_s, false, u"too_large"_s));
            return found;
        };
        held.files() = [fail = state.failFiles](CatalogSkill skill) {
            if (fail)
                throw std::runtime_error("The catalog could not read the files.");
            // The files cover the different views: readable text, a script, one marked as too long
            // with no text, and one that has no text without being too long.
            return QList<CatalogSkillFile> {
                CatalogSkillFile(u"SKILL.md"_s, 1'240,
                    u"---\nname: "_s + skill.name + u"\ndescription: "_s + skill.description + u"\n---\n\n# "_s
                        + skill.name
                        + u"\n\nUse this skill when the person hands you a document.\n\n## Steps\n\n1. Read the "
                          u"file.\n2. "
                          u"Extract the text with `scripts/extract.py`.\n3. Check the result.\n"_s,
                    false),
                CatalogSkillFile(
                    u"scripts/extract.py"_s, 3'912, u"import sys\n\ndef main():\n    print(sys.argv)\n"_s, false),
                CatalogSkillFile(u"LICENSE"_s, 1'070, u"MIT License\n\nCopyright (c) 2026 Acme\n"_s, false),
                CatalogSkillFile(u"reference/forms.md"_s, 2'400'000, std::nullopt, true),
                CatalogSkillFile(u"assets/logo.png"_s, 18'020, std::nullopt, false),
            };
        };
        held.setHold(state.hold);
        PlatformModel platform { PlatformModel::Services { .seeded = true } };
        PlatformModel::Context(platform).setSkills({ renderLibrarySkill(renderShelf().at(1)) });
        for (const int width : { SkillCatalogBrowser::minimumSheet.width(), SkillCatalogBrowser::idealSheet.width() }) {
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                const ScopedAppearance pinned(appearance);
                // This clock is never moved. Each search comes in through the seed, which loads
                // without a pause, so no state needs a wait to end.
                VirtualSleep sleeps;
                // The count and the mode are captured by reference below, so they are declared
                // before the browser and outlive it.
                std::optional<qsizetype> count = 5;
                AddSkillSheetMode mode = state.mode;
                SkillCatalogBrowser browser({ .platform = &platform,
                    .loader = held.loader(),
                    .mode = { [&mode] { return mode; }, [&mode](const AddSkillSheetMode &next) { mode = next; } },
                    .shelfCount
                    = { [&count] { return count; }, [&count](const std::optional<qsizetype> &next) { count = next; } },
                    .done = {},
                    .seed = { state.search, std::nullopt },
                    .sleep = sleeps.sleep() });
                // Lets the widget be shown and laid out, as the visibility check needs, without a
                // window appearing on the screen.
                browser.setAttribute(Qt::WA_DontShowOnScreen);
                browser.resize(width, SkillCatalogBrowser::idealSheet.height());
                browser.show();
                // The first picture of the content must be in place before a file is chosen, since
                // show picks from the files of the skill that is already loaded.
                settle();
                if (state.showFile)
                    browser.model().show(*state.showFile);
                // Brings the layout up to date after the change of file, and the turns that follow
                // let any remaining updates run before the visibility check and the grab.
                browser.layout()->activate();
                settle();
                EXPECT_TRUE(shownIn(browser, byIdentifier(browser, state.shows))) << state.shows.toStdString();
                const QImage image = RenderSheet::grab(browser, 1);
                EXPECT_EQ(image.width(), width);
                // The state shelf in light gives skill-browser-shelf-, then the width, then
                // -light, so the four pictures of a state don't overwrite each other.
                RenderSheet::save(image,
                    u"skill-browser-%1-%2-%3"_s.arg(QString::fromLatin1(state.name))
                        .arg(width)
                        .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
                // Held calls are let go while the browser stands, so none waits past the test.
                held.setHold(false);
                held.releaseAll();
                settle();
                // Puts the hold back for the next width or appearance. Without this, a loading
                // state would be held only in its first picture.
                held.setHold(state.hold);
            }
        }
    }
};

TEST_F(SkillCatalogBrowserRender, EveryState)
{
    // Fonts have to be registered before the first browser is built, because text is measured and
    // laid out with them.
    WorkspaceFont::registerUnbundled();
    const QList<BrowserRenderState> states {
        { .name = "shelf", .shows = u"skill-catalog-lead"_s },
        { .name = "shelf-search", .search = u"doc"_s, .shows = u"skill-catalog-count"_s },
        { .name = "shelf-script", .showFile = u"scripts/extract.py"_s, .shows = u"skill-catalog-file-text"_s },
        { .name = "shelf-too-long", .showFile = u"reference/forms.md"_s, .shows = u"skill-catalog-file-text"_s },
        { .name = "shelf-files-failure", .failFiles = true, .shows = u"skill-catalog-files-failure"_s },
        { .name = "shelf-loading", .hold = true, .shows = u"skill-catalog-progress"_s },
        { .name = "shelf-no-match", .search = u"  xyz "_s, .shows = u"skill-catalog-empty"_s },
        { .name = "all-blank", .mode = AddSkillSheetMode::all, .shows = u"skill-catalog-lead"_s },
        { .name = "all-one-letter",
            .mode = AddSkillSheetMode::all,
            .search = u"g"_s,
            .shows = u"skill-catalog-empty"_s },
        { .name = "all-words", .mode = AddSkillSheetMode::all, .search = u"git"_s, .shows = u"skill-catalog-count"_s },
        { .name = "lookup",
            .mode = AddSkillSheetMode::all,
            .search = u"anthropics/skills"_s,
            .shows = u"skill-catalog-count"_s },
        { .name = "lookup-failure",
            .mode = AddSkillSheetMode::all,
            .search = u"acme/missing"_s,
            .failLookup = true,
            .shows = u"skill-catalog-retry"_s },
    };
    for (const BrowserRenderState &state : states)
        render(state);
}

} // namespace
} // namespace quenby::test
