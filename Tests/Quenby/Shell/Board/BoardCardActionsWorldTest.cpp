#include "Shell/Board/BoardCardActions.h"

#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/AgentSettings/AgentSettingsSheet.h"
#include "Shell/Agent/AgentConfirmDialog.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/AgentSettings/AgentSettingsSheet.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitMenuWindow.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Board/AgentCard.h"
#include "Shell/Board/BoardCanvasPage.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/ConversationStore.h"

#include "Fakes/Platform/FakeAuthArea.h"
#include "Fakes/Platform/FakePlatformWorld.h"
#include "Quenby/Shell/Agent/AgentInspectorFixture.h"

#include <QAction>
#include <memory>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The account a person meets in the stand-in world, with the board page of its "Launch" board
// over it, as the application shows it once signed in.
class BoardCardActionsWorldTest : public AgentInspectorFixture
{
protected:
    ~BoardCardActionsWorldTest() override
    {
        page.reset();
        BoardModel::resetCache();
        ConversationStore::disconnectAll();
    }

    BoardCanvasPage &showLaunch()
    {
        FakePlatformWorld::seed(fake);
        // The world answers only tokens its sign-in issued: the model's is planted as one.
        fake.area<FakeAuthArea>().plantAccessToken(u"test-token"_s);
        platformBoards = true;
        liveShell();
        runTask(platformBoardsModel->read(model->client()));
        page = std::make_unique<BoardCanvasPage>(FakePlatformWorld::launchBoard.toString(), *shell);
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1280, 800);
        page->show();
        QCoreApplication::processEvents();
        return *page;
    }

    [[nodiscard]] AgentCard *cardOf(const QString &agent) const
    {
        for (QWidget *widget : page->surface().cardWidgets()) {
            auto *card = qobject_cast<AgentCard *>(widget);
            if (card && card->props().card.agent == agent)
                return card;
        }
        return nullptr;
    }

    // Picks the entry of the card's menu titled `title`, as a click in it would; false when the
    // menu has no such entry.
    bool pick(AgentCard &card, const QString &title)
    {
        const std::unique_ptr<KitMenuWindow> menu(card.makeMenu());
        for (MenuRow *row : menu->rows()) {
            if (row->props().title == title && row->isEnabled()) {
                row->click();
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<BoardCanvasPage> page;
};

} // namespace

TEST_F(BoardCardActionsWorldTest, OnTheLaunchBoardAnAgentEndsFromItsCardMenuAndStartsAgain)
{
    const KitMotion::Pin still(false);
    BoardCanvasPage &shown = showLaunch();
    const QString id = FakePlatformWorld::conversingAgent.toString();
    AgentCard *card = cardOf(id);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->props().content.has_value());
    BoardCardActions &actions = *shown.cardActions();

    ASSERT_TRUE(pick(*card, u"End…"_s));
    ASSERT_NE(actions.endDialog(), nullptr);
    EXPECT_TRUE(shown.board()->covered());
    actions.endDialog()->dialog()->confirmButton()->click();
    ASSERT_TRUE(spinFor([&] { return !actions.ending().has_value(); }));
    EXPECT_FALSE(shown.board()->failure().has_value()) << shown.board()->failure().value_or(QString()).toStdString();
    ASSERT_TRUE(spinFor([&] { return listedAgent(id) && listedAgent(id)->state.isEnded(); }));
    EXPECT_FALSE(shown.board()->covered());
    EXPECT_FALSE(shown.board()->failure().has_value());
    EXPECT_EQ(sentCount(u"DELETE /v1/platform/agents/"_s + id), 1);

    // The ended agent's card offers to start it again, and the start brings it back.
    ASSERT_TRUE(spinFor([&] { return card->props().content && card->props().content->agent.state.isEnded(); }));
    ASSERT_TRUE(pick(*card, u"Start"_s));
    ASSERT_TRUE(spinFor([&] { return listedAgent(id) && !listedAgent(id)->state.isEnded(); }));
    EXPECT_FALSE(actions.startRefused().has_value());
    EXPECT_EQ(sentCount(u"POST /v1/platform/agents/"_s + id + u"/start"_s), 1);
}
