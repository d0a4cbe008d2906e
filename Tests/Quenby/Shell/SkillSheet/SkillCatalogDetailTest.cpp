/*
 * Tests the detail column on its own, with a real browser model behind it and a fake loader behind
 * that. The fixture connects the model's change signal to the column's refresh, so a loader answer
 * goes to the model first and then to the widgets. Tests alter the skill, the files or the loader
 * before open(), since the callbacks read those members when called. Holding and releasing the
 * loader's answers lets a test stop at a loading state and look at it.
 */
#include "Shell/SkillSheet/SkillCatalogDetail.h"

#include "Cloud/CloudFailure.h"
#include "Library/SkillCatalog.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Marketplace/Kit/FactLink.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Marketplace/Skills/MarketSkillMarkdown.h"
#include "Shell/Marketplace/Skills/SkillCatalogGlyph.h"
#include "Shell/Marketplace/Skills/SkillWarningBanner.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/SkillSheet/SkillCatalogBrowserModel.h"
#include "Shell/SkillSheet/SkillCatalogFileRow.h"

#include "Fakes/Marketplace/HeldSkillCatalogLoader.h"
#include "Support/VirtualSleep.h"
#include "Support/WidgetProbe.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Gives follow-up events posted by earlier ones a turn of their own. It waits on no clock, so an
// answer the loader is holding stays held.
void detailSettle()
{
    for (int turn = 0; turn < 50; ++turn)
        QCoreApplication::processEvents();
}

// The texts of the labels inside `widget`, in creation order.
QStringList detailTexts(const QWidget &widget)
{
    QStringList texts;
    for (const QLabel *label : widget.findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

class SkillCatalogDetailTest : public ::testing::Test
{
public:
    SkillCatalogDetailTest()
    {
        // Just the files are set up here. The tests that need a shelf set the recommended callback
        // themselves, and the states test relies on it being unset at first.
        held.files() = [this](CatalogSkill) { return files; };
    }

    SkillCatalogDetail &open(AddSkillSheetMode mode, QString search = {})
    {
        // The column was built on a reference to the model, so it has to go before the model is
        // replaced a few lines below.
        detail.reset();
        SkillCatalogBrowserModel::Props props;
        props.platform = &platform;
        props.loader = held.loader();
        props.mode = mode;
        props.seed = { std::move(search), std::nullopt };
        props.sleep = sleeps.sleep();
        model = std::make_unique<SkillCatalogBrowserModel>(std::move(props));
        detail = std::make_unique<SkillCatalogDetail>(*model);
        // Without this the column would not follow the model. It is connected before start(), so
        // the first change is not missed, and Qt drops the connection when either object is
        // destroyed.
        QObject::connect(model.get(), &SkillCatalogBrowserModel::changed, detail.get(), &SkillCatalogDetail::refresh);
        detail->setAttribute(Qt::WA_DontShowOnScreen);
        detail->resize(700, 640);
        detail->show();
        model->start();
        detailSettle();
        return *detail;
    }

    // The text the file box shows.
    [[nodiscard]] QString boxText() const
    {
        QWidget *box = detail->fileText();
        if (!box)
            return u"<no box>"_s;
        if (box->findChild<MarketSkillMarkdown *>())
            return u"<markdown>"_s;
        return detailTexts(*box).join(u'|');
    }

    const KitMotion::Pin still { false };
    // Not const, so a test can give it a problem before open(). Here true is what brings up the
    // code warning, and the Bash text is expected on the page.
    CatalogSkill skill { u"acme/a"_s, u"abcdef1234"_s, u"skills/pdf"_s, u"pdf"_s, u"Reads PDFs"_s, std::nullopt, true,
        4, 100, u"Bash(python3:*)"_s, std::nullopt };
    // The last two files carry no text, and the final flag tells them apart: true leads to the too
    // long sentence, false to the not text one.
    QList<CatalogSkillFile> files { CatalogSkillFile(u"SKILL.md"_s, 40, u"---\nname: pdf\n---\n# PDF"_s, false),
        CatalogSkillFile(u"scripts/run.py"_s, 12, u"print(1)"_s, false),
        CatalogSkillFile(u"big.md"_s, 3'000'000, std::nullopt, true),
        CatalogSkillFile(u"logo.png"_s, 900, std::nullopt, false) };
    HeldSkillCatalogLoader held;
    PlatformModel platform { PlatformModel::Services { .seeded = true } };
    VirtualSleep sleeps;
    // Declared before the column, so the column is destroyed first and its reference to the model
    // holds to the end.
    std::unique_ptr<SkillCatalogBrowserModel> model;
    std::unique_ptr<SkillCatalogDetail> detail;
};

TEST_F(SkillCatalogDetailTest, EachFileShowsAsWhatItIs)
{
    held.recommended() = [this] { return QList<CatalogSkill> { skill }; };
    SkillCatalogDetail &shown = open(AddSkillSheetMode::recommended);
    const QList<SkillCatalogFileRow *> rows = shown.fileRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[0]->props().shown);
    EXPECT_FALSE(rows[0]->marksCode());
    EXPECT_TRUE(rows[1]->marksCode()) << "a file under scripts/ carries no runs-code mark";
    EXPECT_TRUE(detailTexts(*shown.page()).contains(u"Bash(python3:*)"_s));

    struct Case
    {
        QString path;
        QString text;
    };
    // SKILL.md comes again at the end to show that the rendered box returns after plain text and
    // the two sentences.
    const Case cases[] = {
        { u"SKILL.md"_s, u"<markdown>"_s },
        { u"scripts/run.py"_s, u"print(1)"_s },
        { u"big.md"_s, u"Too long to show here. It\u2019s added whole."_s },
        { u"logo.png"_s, u"Not text, so it can\u2019t be shown."_s },
        { u"SKILL.md"_s, u"<markdown>"_s },
    };
    for (const Case &one : cases) {
        SCOPED_TRACE(one.path.toStdString());
        // Finds the row by path and clicks it as a person would.
        for (SkillCatalogFileRow *row : shown.fileRows()) {
            if (row->props().file.path == one.path)
                row->click();
        }
        detailSettle();
        EXPECT_EQ(boxText(), one.text);
        // Compares widget addresses, so rebuilt rows with the same contents would fail.
        EXPECT_EQ(shown.fileRows(), rows) << "the file list was made again for another file";
        for (SkillCatalogFileRow *row : shown.fileRows())
            EXPECT_EQ(row->props().shown, row->props().file.path == one.path);
    }
    // Five switches between files, one read: the texts come with the first answer and are not
    // asked for again.
    EXPECT_EQ(held.made(u"files"_s).size(), 1);
}

TEST_F(SkillCatalogDetailTest, TheSourceLinkIsASmallMonoButtonToTheSkillsAddress)
{
    held.recommended() = [this] { return QList<CatalogSkill> { skill }; };
    SkillCatalogDetail &shown = open(AddSkillSheetMode::recommended);
    // Checked first, because two missing addresses would compare as equal further down.
    ASSERT_TRUE(skill.sourceURL());
    auto *link = byIdentifier<FactLink>(shown, u"skill-catalog-source"_s);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), u"Source \u2197"_s);
    EXPECT_EQ(link->props().given, skill.sourceURL());
    // Family, size and weight are compared one by one, so other font attributes are free to
    // differ.
    const QFont mono = WorkspaceFont::mono(11);
    EXPECT_EQ(link->font().family(), mono.family());
    EXPECT_EQ(link->font().pointSizeF(), mono.pointSizeF());
    EXPECT_EQ(link->font().weight(), mono.weight());
    EXPECT_FALSE(link->props().hoverTint) << "a plain button keeps its accent under the pointer";
}

TEST_F(SkillCatalogDetailTest, ASkillWithoutSkillMdAndOneThatCantBeAdded)
{
    // README.md does have text, yet it is not shown in place of the absent SKILL.md. The box falls
    // back to the sentence for files without text.
    files = { CatalogSkillFile(u"README.md"_s, 10, u"hello"_s, false) };
    skill.problem = u"too_large"_s;
    held.recommended() = [this] { return QList<CatalogSkill> { skill }; };
    SkillCatalogDetail &shown = open(AddSkillSheetMode::recommended);
    EXPECT_EQ(boxText(), u"Not text, so it can\u2019t be shown."_s);
    auto *problem = byIdentifier<KitBanner>(shown, u"skill-catalog-problem"_s);
    ASSERT_NE(problem, nullptr);
    // The banner adds the full stop to the skill's own words.
    EXPECT_EQ(problem->props().text, *skill.problemWords() + u'.');
    EXPECT_EQ(problem->props().tone, KitTone::info);
    // The catalog's own warning banner, with its glyph, not a plain banner without one.
    auto *warning = byIdentifier<SkillWarningBanner>(shown, u"skill-catalog-warning"_s);
    ASSERT_NE(warning, nullptr) << "the code warning is missing or not the skill warning banner";
    EXPECT_EQ(warning->props().text, SkillCatalog::codeWarning());
    ASSERT_NE(warning->glyph(), nullptr);
    EXPECT_EQ(warning->glyph()->props().shape, SkillCatalogGlyph::Shape::warning);
    EXPECT_EQ(warning->accessibleName(), SkillCatalog::codeWarning());
}

// Walks one test through the states without files: nothing to pick, shelf loading, repository
// being read, read failed, and then the recovery by retry.
TEST_F(SkillCatalogDetailTest, TheColumnsOtherStatesAndTheirRetries)
{
    // Nothing to choose: the prompt.
    SkillCatalogDetail &empty = open(AddSkillSheetMode::recommended);
    auto *pick = byIdentifier<QLabel>(empty, u"skill-catalog-pick"_s);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->text(), u"Pick a skill to see what it holds."_s);

    // While the shelf loads: blank.
    held.setHold(true);
    SkillCatalogDetail &loading = open(AddSkillSheetMode::recommended);
    // Looked up again, because open() destroyed the column that held the earlier label. The label
    // is there while loading but has no words.
    pick = byIdentifier<QLabel>(loading, u"skill-catalog-pick"_s);
    ASSERT_NE(pick, nullptr);
    EXPECT_TRUE(pick->text().isEmpty());
    held.setHold(false);
    held.releaseAll();
    detailSettle();

    // A directory row while its repository is read, then when it fails, then retried.
    held = HeldSkillCatalogLoader();
    held.files() = [this](CatalogSkill) { return files; };
    held.search() = [](QString) { return QList<DirectorySkill> { DirectorySkill(u"acme/a"_s, u"pdf"_s, 3) }; };
    int failures = 1;
    held.lookUp() = [this, &failures](QString repo, std::optional<QString>) {
        // The first lookup throws and takes failures from 1 to 0, and the retry then gets the
        // repository.
        if (failures-- > 0)
            throw CloudFailure(u"catalog_skill_repo_too_large"_s, std::nullopt);
        SkillLookup found;
        found.repo = repo;
        found.commit = skill.commit;
        found.skills = { skill };
        return found;
    };
    held.setHold(true);
    SkillCatalogDetail &resolving = open(AddSkillSheetMode::all, u"pdf"_s);
    // Lets the search answer through while the hold stays on. The lookup that follows for the
    // found row is held in turn, which leaves the column at Reading acme/a.
    held.releaseAll();
    detailSettle();
    auto *reading = byIdentifier<QLabel>(resolving, u"skill-catalog-resolving"_s);
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->text(), u"Reading acme/a\u2026"_s);
    // The second release lets the held lookup run into its failure.
    held.releaseAll();
    detailSettle();
    auto *failed = byIdentifier<KitBanner>(resolving, u"skill-catalog-resolve-failure"_s);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->props().text,
        SkillCatalog::lookupFailure(u"catalog_skill_repo_too_large"_s, u"acme/a"_s, std::nullopt));
    // Lifted before the retry, so the new lookup and the read of the files after it go straight
    // through.
    held.setHold(false);
    // Calls the banner's action directly instead of clicking. The banner may be gone afterwards,
    // so the next check searches by identifier and doesn't use the old pointer.
    failed->props().action();
    detailSettle();
    EXPECT_EQ(byIdentifier(resolving, u"skill-catalog-resolve-failure"_s), nullptr);
    ASSERT_EQ(resolving.fileRows().size(), 4);
    EXPECT_EQ(boxText(), u"<markdown>"_s);
}

} // namespace
} // namespace quenby::test
