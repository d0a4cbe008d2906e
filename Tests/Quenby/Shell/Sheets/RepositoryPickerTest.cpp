/*
 * Checks the repository list widget on its own, fed with plain values, and then the whole picker
 * over a platform model that gets its repositories from a fake server. In the first half the
 * fixture plays the owner: it holds the search text and records choices, retries and opened links,
 * so a test draws a state, acts on it and reads the record. In the second half the model holds the
 * fetched list and outlives each picker, which lets a reopened picker show it without a new
 * request. Replies and some redraws arrive through the event loop, so those tests wait with
 * spinFor or process events before they check. The last test renders the main states side by side.
 */
#include "Shell/Sheets/RepositoryPicker.h"
#include "Shell/Sheets/RepositoryPickerList.h"

#include "Files/PlatformGitHubStatus.h"
#include "Files/StartRepository.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Models/PlatformModel.h"

#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// The default of 10 KB is far below the size limit, so a row made from a name alone can be chosen
// unless a test passes a size.
PlatformGitHubRepo pickerRepo(QString name, qint64 sizeKB = 10, bool isPrivate = false)
{
    return PlatformGitHubRepo(std::move(name), isPrivate, std::nullopt, sizeKB);
}

const QUrl kPickerManage(u"https://github.com/apps/larkwell/installations/new"_s);

// The list drawn from values, its search text and choices kept here.
class RepositoryPickerListTest : public ::testing::Test
{
protected:
    // Builds a fresh list and drops the one before, so row and button pointers taken from an
    // earlier draw are dead afterwards. The search text lives in the fixture and carries over to
    // the next draw in the same test.
    RepositoryPickerList &draw(std::optional<PlatformGitHubRepoList> list, std::optional<QString> failure = std::nullopt,
        std::optional<QString> chosen = std::nullopt, std::optional<QUrl> manage = std::nullopt)
    {
        // The parameter chosen hides the member of the same name, so the callback has to write
        // this->chosen to reach the record. A click is only recorded: nothing feeds it back, and
        // the selected row changes only when a test draws again with another value.
        picker = std::make_unique<RepositoryPickerList>(RepositoryPickerList::Props {
            .list = std::move(list),
            .failure = std::move(failure),
            .chosen = std::move(chosen),
            .manage = std::move(manage),
            .typed = { .get = [this] { return typed; }, .set = [this](const QString &text) { typed = text; } },
            .choose = [this](const std::optional<QString> &name) { this->chosen.append(name); },
            .again = [this] { ++agains; },
            .opener = opener });
        layOut(*picker, 328);
        return *picker;
    }

    // Replaces the whole text: insert overwrites what selectAll marked, so a second call does not
    // append to the first. The events are processed so that rows rebuilt later in the event loop
    // are in place when the test reads them.
    void type(const QString &text)
    {
        QLineEdit *editor = picker->search()->editor();
        editor->selectAll();
        editor->insert(text);
        QApplication::processEvents();
    }

    // Row ids from top to bottom. The "No repository" row has an empty id, so it shows up here as
    // QString().
    [[nodiscard]] QStringList ids() const
    {
        QStringList made;
        for (const auto &[id, row] : picker->rows())
            made.append(id);
        return made;
    }

    QString typed;
    QList<std::optional<QString>> chosen;
    // GoogleTest builds a new fixture object for each test, so this count and the lists above
    // start afresh every time.
    int agains = 0;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    // Declared last so that it is destroyed first: its callbacks capture the fixture and use the
    // members above.
    std::unique_ptr<RepositoryPickerList> picker;
};

TEST_F(RepositoryPickerListTest, ReadingThenFailureWithTryAgain)
{
    draw(std::nullopt);
    EXPECT_EQ(picker->notes(), QStringList { u"Reading your repositories…"_s });
    EXPECT_EQ(picker->menu(), nullptr);
    EXPECT_EQ(picker->search()->objectName(), u"repository-search"_s);
    EXPECT_EQ(picker->search()->props().placeholder, u"Search your repositories"_s);

    // With no list, the failure text is what separates a failed read from one still under way.
    draw(std::nullopt, u"GitHub did not answer."_s);
    ASSERT_NE(picker->failureLine(), nullptr);
    EXPECT_EQ(picker->failureLine()->text(), u"GitHub did not answer."_s);
    EXPECT_TRUE(sameColor(picker->failureLine()->palette().color(QPalette::WindowText), WorkspaceTheme::bad()));
    ASSERT_NE(picker->againButton(), nullptr);
    EXPECT_EQ(picker->againButton()->props().title, u"Try again"_s);
    picker->againButton()->click();
    EXPECT_EQ(agains, 1);

    // A held list wins over a failure text.
    draw(PlatformGitHubRepoList { { pickerRepo(u"acme/api"_s) }, false }, u"GitHub did not answer."_s);
    EXPECT_EQ(picker->failureLine(), nullptr);
    EXPECT_EQ(ids(), (QStringList { QString(), u"acme/api"_s }));
}

TEST_F(RepositoryPickerListTest, TheSearchKeepsRepositoriesHoldingEveryWordInAnyOrderAndCase)
{
    const PlatformGitHubRepoList list { { pickerRepo(u"acme/api"_s), pickerRepo(u"acme/web"_s),
                                            pickerRepo(u"API-tools/ACME-cli"_s), pickerRepo(u"zeta/app"_s) },
        false };
    draw(list);
    EXPECT_EQ(ids(), (QStringList { QString(), u"acme/api"_s, u"acme/web"_s, u"API-tools/ACME-cli"_s, u"zeta/app"_s }));
    // Blanks hold no words, so nothing is filtered and "No repository" stays on top: four
    // repositories and that row make five.
    type(u"   "_s);
    EXPECT_EQ(ids().size(), 5);
    EXPECT_EQ(ids().first(), QString());
    // The two blanks and the mixed case are deliberate. The words are "api" and "ACME": "acme/web"
    // lacks the first, "zeta/app" lacks both, and the other two names hold both in either order.
    // The stored text keeps its double blank, and "No repository" drops out once there is a word
    // to match.
    type(u"api  ACME"_s);
    EXPECT_EQ(typed, u"api  ACME"_s);
    EXPECT_EQ(ids(), (QStringList { u"acme/api"_s, u"API-tools/ACME-cli"_s }));
    EXPECT_TRUE(picker->notes().isEmpty());
    type(u"nothing-like-it"_s);
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_EQ(picker->notes(), QStringList { u"No repository matches."_s });
    // The field keeps the focus and the text while the rows change under it.
    EXPECT_EQ(picker->search()->editor()->text(), u"nothing-like-it"_s);
}

TEST_F(RepositoryPickerListTest, ChoosingHandsBackTheNameOrNone)
{
    draw(PlatformGitHubRepoList { { pickerRepo(u"acme/api"_s), pickerRepo(u"acme/web"_s) }, false });
    // These pointers are used across both clicks below, so a click must not rebuild the rows. They
    // are not used after the next draw, which is why the rows are fetched anew there.
    const QList<std::pair<QString, MenuRow *>> rows = picker->rows();
    EXPECT_TRUE(rows.at(0).second->props().selected);
    EXPECT_FALSE(rows.at(1).second->props().selected);
    EXPECT_EQ(rows.at(0).second->props().title, u"No repository"_s);
    rows.at(2).second->click();
    rows.at(0).second->click();
    // "No repository" comes back as nullopt, not as an empty name, so the owner can tell "none"
    // from a name.
    EXPECT_EQ(chosen, (QList<std::optional<QString>> { u"acme/web"_s, std::nullopt }));

    draw(PlatformGitHubRepoList { { pickerRepo(u"acme/api"_s), pickerRepo(u"acme/web"_s) }, false }, std::nullopt,
        u"acme/web"_s);
    QList<bool> selected;
    for (const auto &[id, row] : picker->rows())
        selected.append(row->props().selected);
    EXPECT_EQ(selected, (QList<bool> { false, false, true }));
}

TEST_F(RepositoryPickerListTest, ARepositoryOver2GBIsDimmedAndCannotBeChosen)
{
    // The limit itself is still allowed and one KB more is not, so the first two sizes pin both
    // sides of the edge. The others cover the size text: 512 stays in KB, while 1536 / 1024 gives
    // 1.5 MB.
    draw(PlatformGitHubRepoList { { pickerRepo(u"acme/limit"_s, StartRepository::largestKB),
                                      pickerRepo(u"acme/huge"_s, StartRepository::largestKB + 1),
                                      pickerRepo(u"acme/small"_s, 512, true), pickerRepo(u"acme/mid"_s, 1536) },
        false });
    // Index 0 is "No repository", so the repositories above sit at 1 to 4.
    const QList<std::pair<QString, MenuRow *>> rows = picker->rows();
    ASSERT_EQ(rows.size(), 5);
    // A row with no opacity effect counts as fully opaque, so the check does not depend on whether
    // a normal row carries an effect at 1.0 or none at all.
    const auto opacity = [](const MenuRow *row) {
        const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(row->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };
    EXPECT_TRUE(rows.at(1).second->isEnabled());
    EXPECT_EQ(opacity(rows.at(1).second), 1.0);
    EXPECT_EQ(rows.at(1).second->props().shortcut, u"2.0 GB"_s);
    EXPECT_FALSE(rows.at(2).second->isEnabled());
    EXPECT_EQ(opacity(rows.at(2).second), 0.5);
    EXPECT_EQ(rows.at(2).second->props().shortcut, u"Over 2 GB"_s);
    EXPECT_EQ(rows.at(3).second->props().shortcut, u"Private · 512 KB"_s);
    EXPECT_EQ(rows.at(4).second->props().shortcut, u"1.5 MB"_s);
    // The dimmed look is not enough: a click on the row must not reach the choose callback either.
    rows.at(2).second->click();
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(RepositoryPickerListTest, AnEmptyAccountSaysWhyAndOffersTheAccessPageWhenKnown)
{
    // Without an access page there is nothing to link to, so only the note is shown. With the
    // address, the same empty list gets another note and the row of buttons.
    draw(PlatformGitHubRepoList { {}, false });
    EXPECT_EQ(picker->notes(), QStringList { StartRepository::noRepositories() });
    EXPECT_EQ(picker->manageRow(), nullptr);

    draw(PlatformGitHubRepoList { {}, false }, std::nullopt, std::nullopt, kPickerManage);
    EXPECT_EQ(picker->notes(), QStringList { StartRepository::noneChosen() });
    ASSERT_NE(picker->manageRow(), nullptr);
    EXPECT_EQ(picker->manageRow()->objectName(), u"repository-manage"_s);
    const QList<KitButton *> buttons = picker->manageRow()->findChildren<KitButton *>();
    // Must stop the test on failure, since the lines below index both buttons. Their order matters
    // too: the first opens the page, the second asks for the list again.
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons.at(0)->props().title, u"Choose repositories on GitHub"_s);
    EXPECT_EQ(buttons.at(1)->props().title, u"Refresh"_s);
    buttons.at(0)->click();
    EXPECT_EQ(opener->opened(), QList<QUrl> { kPickerManage });
    buttons.at(1)->click();
    EXPECT_EQ(agains, 1);
}

TEST_F(RepositoryPickerListTest, APartialListCountsEveryRepositoryHeldWhateverTheSearch)
{
    QList<PlatformGitHubRepo> repos;
    for (int index = 0; index < 100; ++index)
        repos.append(pickerRepo(u"acme/repo-%1"_s.arg(index)));
    // The true marks the list as partial, which is what brings up the note.
    draw(PlatformGitHubRepoList { repos, true });
    // Matches eleven names, repo-7 and repo-70 to repo-79, yet the note must still say 100: it
    // counts the repositories held, not the rows shown.
    type(u"repo-7"_s);
    EXPECT_EQ(picker->notes(), QStringList { u"Only your 100 most recently pushed repositories are listed."_s });
}

TEST_F(RepositoryPickerListTest, ALongListOpensWithTheChosenRowInTheMiddle)
{
    QList<PlatformGitHubRepo> repos;
    // Padded to two digits, so the names run from repo-00 to repo-39 and repo-30 is the entry at
    // index 30, or row 31 once "No repository" is counted.
    for (int index = 0; index < 40; ++index)
        repos.append(pickerRepo(u"acme/repo-%1"_s.arg(index, 2, 10, QLatin1Char('0'))));
    draw(PlatformGitHubRepoList { repos, false }, std::nullopt, u"acme/repo-30"_s);
    ASSERT_NE(picker->menu(), nullptr);
    // The list becomes scrollable only after layout has settled, and before that the offset says
    // nothing. One more round of events lets the opening scroll take effect.
    ASSERT_TRUE(spinFor([this] { return picker->menu()->scrolls(); }));
    QApplication::processEvents();
    // Row 31 of 41 (after "No repository"): its middle is at the middle of the 318-point view.
    const int middle = 31 * MenuRow::rowHeight + MenuRow::rowHeight / 2;
    // The offset is the row's middle less half the view height. The tolerance of 2 absorbs
    // rounding.
    EXPECT_NEAR(picker->menu()->scrollOffset(), middle - int(RepositoryPickerList::tallest) / 2, 2);
}

// The picker over a platform model of the fake platform, GitHub connected.
class RepositoryPickerTest : public PlatformModelFixture
{
protected:
    RepositoryPickerTest()
    {
        make();
        // The connected status carries the access page, which is why the manage row is there in
        // the tests below.
        PlatformModel::Context(*model).setGithub(PlatformGitHubStatus(true, u"ann"_s, kPickerManage));
        // Answers with a single repository, so a loaded picker has two rows: "No repository" and
        // acme/api. The flag is looked at on each request, so a test can switch between success
        // and failure midway.
        fake.on("GET", u"/v1/platform/github/repos"_s, [this](const RecordedRequest &) {
            ++answered;
            if (failing)
                return FakeResponse::error(503, u"unavailable"_s);
            return FakeResponse::ok(QJsonDocument(QJsonObject { { u"repos"_s,
                                                      QJsonArray { QJsonObject { { u"fullName"_s, u"acme/api"_s },
                                                          { u"private"_s, false }, { u"sizeKB"_s, 10 } } } } })
                                        .toJson(QJsonDocument::Compact));
        });
    }

    ~RepositoryPickerTest() override
    {
        // The picker holds a bare pointer to the model, so it has to go first. Events still queued
        // are then run while the base fixture is alive.
        picker.reset();
        model.reset();
        QApplication::processEvents();
    }

    // Replaces the picker but keeps the model, which is the same as closing and reopening it.
    RepositoryPicker &show(std::optional<QString> chosen = std::nullopt)
    {
        picker = std::make_unique<RepositoryPicker>(RepositoryPicker::Props {
            .model = model.get(), .chosen = std::move(chosen), .choose = [this](const std::optional<QString> &name) {
                this->chosen.append(name);
            } });
        layOut(*picker, RepositoryPicker::width);
        return *picker;
    }

    // Counts requests sent, failed ones included, so it can rise before the reply has reached the
    // model.
    [[nodiscard]] qsizetype reads() const { return sentCount(u"GET /v1/platform/github/repos"_s); }

    std::atomic<int> answered = 0;
    std::atomic<bool> failing = false;
    QList<std::optional<QString>> chosen;
    std::unique_ptr<RepositoryPicker> picker;
};

TEST_F(RepositoryPickerTest, ShownItReadsTheListOnceAndAHeldListShowsAtOnceNextTime)
{
    show();
    EXPECT_EQ(picker->list()->notes(), QStringList { StartRepository::loading() });
    EXPECT_EQ(picker->card()->props().width, RepositoryPicker::width);
    ASSERT_TRUE(spinFor([this] { return picker->list()->rows().size() == 2; }));
    EXPECT_EQ(reads(), 1);
    EXPECT_NE(picker->list()->manageRow(), nullptr);
    // Reopened: a new picker, an empty search, the held list at once and no second read.
    show();
    EXPECT_EQ(picker->typed(), QString());
    EXPECT_EQ(picker->list()->rows().size(), 2);
    // Gives a second read, had one been queued, the chance to go out before the count is checked.
    QApplication::processEvents();
    EXPECT_EQ(reads(), 1);
}

TEST_F(RepositoryPickerTest, AFailedReadOffersTryAgainWhichReadsAgain)
{
    failing = true;
    show();
    ASSERT_TRUE(spinFor([this] { return picker->list()->againButton() != nullptr; }));
    EXPECT_EQ(picker->list()->failureLine()->text(), model->githubReposFailure().value_or(QString()));
    // Switched before the click, so the retry is the request that succeeds. The failed read counts
    // as well, which makes two.
    failing = false;
    picker->list()->againButton()->click();
    ASSERT_TRUE(spinFor([this] { return picker->list()->rows().size() == 2; }));
    EXPECT_EQ(reads(), 2);
    // A failed refresh keeps the held list.
    failing = true;
    QApplication::processEvents();
    const QList<KitButton *> buttons = picker->list()->manageRow()->findChildren<KitButton *>();
    buttons.at(1)->click();
    // The request count alone would be met as soon as the request is sent. Waiting for the failure
    // too makes sure the reply has landed before the rows are checked.
    ASSERT_TRUE(spinFor([this] { return reads() == 3 && model->githubReposFailure().has_value(); }));
    EXPECT_EQ(picker->list()->rows().size(), 2);
    EXPECT_EQ(picker->list()->failureLine(), nullptr);
}

TEST_F(RepositoryPickerTest, RendersEachState)
{
    RenderSheet sheet(u"repository-picker"_s, 3);
    // Builds one cell: a list inside the popover card, at the picker's own width and padding. The
    // choose, again and opener props are left out, as nothing is clicked here.
    const auto list = [](std::optional<PlatformGitHubRepoList> repos, std::optional<QString> failure,
                          std::optional<QString> chosen, std::optional<QUrl> manage, QString typed) {
        // Shared by both callbacks, because they are called after this lambda has returned and a
        // local string would be gone by then.
        auto text = std::make_shared<QString>(std::move(typed));
        auto *made = new RepositoryPickerList({ .list = std::move(repos),
            .failure = std::move(failure),
            .chosen = std::move(chosen),
            .manage = std::move(manage),
            .typed = { .get = [text] { return *text; }, .set = [text](const QString &value) { *text = value; } } });
        return new KitPopover({ .width = RepositoryPicker::width, .padding = RepositoryPicker::padding }, made);
    };
    // One list covers a private repository, two ordinary ones and one just over the limit, and it
    // is marked partial so the note shows too.
    const PlatformGitHubRepoList repos { { pickerRepo(u"acme/api"_s, 512, true), pickerRepo(u"acme/web"_s, 1536),
                                             pickerRepo(u"acme/monorepo"_s, StartRepository::largestKB + 1),
                                             pickerRepo(u"octo/docs"_s, 40000) },
        true };
    sheet.add(u"reading"_s, list(std::nullopt, std::nullopt, std::nullopt, std::nullopt, QString()));
    sheet.add(u"failed"_s, list(std::nullopt, u"GitHub did not answer. Try again in a moment."_s, std::nullopt,
                               std::nullopt, QString()));
    sheet.add(u"list, none chosen"_s, list(repos, std::nullopt, std::nullopt, kPickerManage, QString()));
    sheet.add(u"list, one chosen"_s, list(repos, std::nullopt, u"acme/web"_s, std::nullopt, QString()));
    sheet.add(u"no match"_s, list(repos, std::nullopt, std::nullopt, std::nullopt, u"zzz"_s));
    sheet.add(
        u"none chosen yet"_s, list(PlatformGitHubRepoList {}, std::nullopt, std::nullopt, kPickerManage, QString()));
    const QImage light = sheet.renderChecked();
    // The text checks come after the render and look at the page for the failure text and for the
    // repository too large to choose, which must stay visible.
    EXPECT_TRUE(showsText(sheet.page(), u"GitHub did not answer. Try again in a moment."_s));
    EXPECT_TRUE(showsText(sheet.page(), u"acme/monorepo"_s));
    sheet.expectCellsDiffer(light, u"list, none chosen"_s, u"list, one chosen"_s);
}

} // namespace
} // namespace quenby::test
