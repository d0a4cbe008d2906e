/*
 * Tests the sheet that forks an agent, from its default name to the request and the page it lands
 * on. The sheet hangs in a host over a real page; its done function counts the call and hides the
 * host, as a presenter would. Success calls done and opens the new agent through the shell, while
 * a refusal keeps the sheet open with a sentence under the name. Several tests hold the request
 * and close, reopen or destroy the sheet before the reply arrives.
 */
#include "Shell/Agent/ForkSheet.h"

#include "Cloud/CloudFailure.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitFieldNote.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/SheetHead.h"

#include "Quenby/Shell/Agent/AgentInspectorFixture.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kForkSource = u"agt-00000000f001"_s;
const QString kForkPath = u"POST /v1/platform/agents/agt-00000000f001/fork"_s;

// A page showing the fork sheet in its overlay, as the agents page does: its fork state is the
// agent shown, and the sheet's `done` clears it.
class ForkSheetTest : public AgentInspectorFixture
{
protected:
    // The window must be active, because the tests send real keys to a focused field. The host
    // starts hidden and builds a sheet each time it is shown, so withShell is read then and can
    // still be changed between SetUp and open().
    void SetUp() override
    {
        addAgent(kForkSource, u"idle"_s, u"api"_s);
        liveShell();
        page.resize(1000, 700);
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        host = AgentsSheetHost::agentsSheet(page, false, 30, false, [this]() -> QWidget * {
            return new ForkSheet({ model.get(), withShell ? shell.get() : nullptr, *listedAgent(kForkSource), [this] {
                                      ++dones;
                                      host->setShown(false);
                                  } });
        });
    }

    // Showing alone may not be enough, so pending events run before the sheet is fetched. EXPECT
    // is used because ASSERT can't stand in a function that returns a value; the caller has to
    // deal with a null sheet.
    ForkSheet *open()
    {
        host->setShown(true);
        QCoreApplication::processEvents();
        auto *sheet = qobject_cast<ForkSheet *>(host->sheet());
        EXPECT_NE(sheet, nullptr);
        return sheet;
    }

    // Inserting replaces the selection, so an empty name clears the field.
    static void type(ForkSheet &sheet, const QString &name)
    {
        QLineEdit *editor = sheet.nameField()->editor();
        editor->selectAll();
        editor->insert(name);
    }

    // The field is focused first, so the key goes through the editor as it would for someone
    // typing a name.
    static void press(ForkSheet &sheet, Qt::Key key)
    {
        QLineEdit *editor = sheet.nameField()->editor();
        editor->setFocus();
        QTest::keyClick(editor, key);
    }

    QWidget page;
    AgentsSheetHost *host = nullptr;
    bool withShell = true;
    // Counts calls of done; more than one shows that a second answer came in.
    int dones = 0;
};

} // namespace

TEST_F(ForkSheetTest, NamesTheSourceAndStartsFromItsNameAndFork)
{
    ForkSheet *sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->head()->props().title, u"Fork api"_s);
    EXPECT_EQ(sheet->explanation()->text(),
        u"A new agent from the same profile, starting with api’s files as last saved. Its own conversation starts "
        u"fresh. Nothing is copied until it changes something."_s);
    EXPECT_EQ(sheet->nameField()->props().label, u"Name"_s);
    EXPECT_EQ(sheet->nameField()->editor()->text(), u"api (fork)"_s);
    EXPECT_EQ(sheet->forkButton()->props().title, u"Fork"_s);
    EXPECT_TRUE(sheet->forkButton()->isEnabled());
    // Hangs 30 points from the page's top, across its middle, at the sheet's width.
    const QRect card = KitOutsetItem::frame(*sheet);
    EXPECT_EQ(card.top(), 30);
    EXPECT_EQ(card.width(), 460);
    // QRect::center() rounds down: a card of 460 on a page of 1000 covers x 270 to 729, whose
    // middle is 499, or 1000 / 2 - 1.
    EXPECT_EQ(card.center().x(), page.width() / 2 - 1);
}

TEST_F(ForkSheetTest, AForkWithANameLandsOnTheNewAgentsPage)
{
    ForkSheet *sheet = open();
    // A space and a no-break space in front and a tab behind; the request must carry "Try it"
    // without them.
    type(*sheet, u" \u00a0Try it\t"_s);
    press(*sheet, Qt::Key_Return);
    ASSERT_TRUE(spinFor([&] { return dones == 1; }));

    ASSERT_EQ(sentCount(kForkPath), 1);
    EXPECT_EQ(QJsonDocument::fromJson(fake.lastRequest().body).object().value(u"name"_s).toString(), u"Try it"_s);
    // The new agent is first in the model's list, which later tests rely on too.
    const PlatformAgent made = model->agents().first();
    EXPECT_EQ(made.forkOf, kForkSource);
    EXPECT_EQ(shell->section(), AppSection::agent(made.id));
    EXPECT_TRUE(shell->chosen());
    // done hid the host, and a hidden host has no sheet.
    EXPECT_EQ(host->sheet(), nullptr);
}

TEST_F(ForkSheetTest, ABlankNameCannotBeSent)
{
    ForkSheet *sheet = open();
    // Nothing at all, plain spaces, and then a no-break space, a tab and an em space: each counts
    // as blank.
    for (const QString &name : { QString(), u"   "_s, u"\u00a0\t\u2003"_s }) {
        SCOPED_TRACE(name.toStdString());
        type(*sheet, name);
        EXPECT_FALSE(sheet->canFork());
        EXPECT_FALSE(sheet->forkButton()->isEnabled());
        // Both ways to send are tried, and events run afterwards, so a request that slipped
        // through would be counted below.
        press(*sheet, Qt::Key_Return);
        sheet->forkButton()->click();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(sentCount(kForkPath), 0);
    EXPECT_EQ(dones, 0);
    type(*sheet, u"a b"_s);
    EXPECT_TRUE(sheet->forkButton()->isEnabled());
    // Only the ends are trimmed; the two spaces inside the name stay.
    EXPECT_EQ(ForkSheet::sentName(u"\t a  b \u00a0"_s), u"a  b"_s);
}

TEST_F(ForkSheetTest, ARefusedForkKeepsTheSheetOpenWithTheSentence)
{
    // The refusal is set up first and the hold later, so the request waits and is then answered
    // with the 409.
    merges.force(FakeMergesArea::Route::fork, FakeResponse::error(409, u"agent_busy"_s));
    ForkSheet *sheet = open();
    type(*sheet, u"Second try"_s);
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", u"/v1/platform/agents/"_s + kForkSource + u"/fork"_s);
    sheet->forkButton()->click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_TRUE(sheet->state().working);
    EXPECT_EQ(sheet->forkButton()->props().title, u"Forking…"_s);
    EXPECT_FALSE(sheet->forkButton()->isEnabled());
    // Cancel has to stay usable while the request is under way, or a slow platform would trap the
    // person in the sheet.
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
    // The disabled button is the guard against a second request.
    press(*sheet, Qt::Key_Return);

    held->release();
    const QString sentence = CloudFailure(u"agent_busy"_s, std::nullopt).userText();
    ASSERT_TRUE(spinFor([&] { return !sheet->state().working; }));
    EXPECT_EQ(sentCount(kForkPath), 1);
    EXPECT_EQ(sheet->nameField()->props().error, sentence);
    // What was typed is kept, so a second try doesn't mean typing it again.
    EXPECT_EQ(sheet->nameField()->editor()->text(), u"Second try"_s);
    EXPECT_EQ(sheet->forkButton()->props().title, u"Fork"_s);
    EXPECT_TRUE(sheet->forkButton()->isEnabled());
    EXPECT_EQ(dones, 0);
    EXPECT_EQ(host->sheet(), sheet);
    // The sheet grows to hold the sentence: nothing of it scrolls out of sight.
    ASSERT_TRUE(spinFor([&] { return sheet->nameField()->note()->isVisible(); }));
    const FitOrScroll *body = sheet->frame()->body();
    // The new height may take a few turns of the event loop, so the check is repeated until the
    // body has all the height its content asks for and doesn't scroll.
    EXPECT_TRUE(spinFor([&] { return body->height() >= body->naturalHeight(body->width()) && !body->scrolls(); }));

    // The sentence stays while the name is edited.
    type(*sheet, u"Third"_s);
    EXPECT_EQ(sheet->nameField()->props().error, sentence);

    // Shown again, the sheet starts afresh.
    host->setShown(false);
    // The host builds a new sheet, so neither the sentence nor the typed name carries over.
    ForkSheet *again = open();
    EXPECT_EQ(again->nameField()->props().error, std::nullopt);
    EXPECT_EQ(again->nameField()->editor()->text(), u"api (fork)"_s);
}

TEST_F(ForkSheetTest, EscapeCancelAndTheCloseButtonSendNothing)
{
    for (const int way : { 0, 1, 2 }) {
        SCOPED_TRACE(way);
        ForkSheet *sheet = open();
        if (way == 0)
            press(*sheet, Qt::Key_Escape);
        else if (way == 1)
            sheet->cancelButton()->click();
        else
            sheet->head()->closeButton()->click();
        // Each way out calls done exactly once, so the count is 1, 2 and 3 over the passes.
        EXPECT_EQ(dones, way + 1);
        EXPECT_EQ(host->sheet(), nullptr);
    }
    EXPECT_EQ(sentCount(kForkPath), 0);
}

TEST_F(ForkSheetTest, ALateSuccessClosesTheSheetOpenedMeanwhileAndStillLands)
{
    ForkSheet *sheet = open();
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", u"/v1/platform/agents/"_s + kForkSource + u"/fork"_s);
    sheet->forkButton()->click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    sheet->cancelButton()->click();
    // Makes sure a sheet let go with deleteLater is really destroyed before its request is
    // answered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(dones, 1);
    // A second sheet is now open while the first one's fork is still waiting.
    ForkSheet *second = open();
    ASSERT_NE(second, nullptr);

    held->release();
    // The late success calls done again, and done hides whatever the host is showing, here the
    // second sheet. The shell still goes to the new agent.
    ASSERT_TRUE(spinFor([&] { return dones == 2; }));
    EXPECT_EQ(host->sheet(), nullptr);
    EXPECT_EQ(shell->section(), AppSection::agent(model->agents().first().id));
}

TEST_F(ForkSheetTest, WithoutAShellASuccessOnlyCloses)
{
    // Must come before open(), as the sheet is given its shell when it is built.
    withShell = false;
    const AppSection before = shell->section();
    ForkSheet *sheet = open();
    sheet->forkButton()->click();
    ASSERT_TRUE(spinFor([&] { return dones == 1; }));
    EXPECT_EQ(shell->section(), before);
    // The fork itself was made; just the move to its page is left out.
    EXPECT_EQ(model->agents().first().forkOf, kForkSource);
}

TEST_F(ForkSheetTest, APresenterGoneMidCallIsNotCalled)
{
    ForkSheet *sheet = open();
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", u"/v1/platform/agents/"_s + kForkSource + u"/fork"_s);
    sheet->forkButton()->click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    // Takes away the host with its sheet while the request waits. The pointer is cleared because
    // done would use it.
    delete host;
    host = nullptr;

    held->release();
    // The fork in the model's list shows that the reply has been handled; the events after it
    // leave room for a late call of done.
    ASSERT_TRUE(spinFor([&] { return model->agents().first().forkOf == kForkSource; }));
    QCoreApplication::processEvents();
    // Unlike a cancelled sheet, whose host lives on, a presenter that is gone must not be called
    // back. The shell doesn't belong to it, so the new agent's page still opens.
    EXPECT_EQ(dones, 0);
    EXPECT_TRUE(shell->section().is(AppSection::Page::platformAgent));
}
