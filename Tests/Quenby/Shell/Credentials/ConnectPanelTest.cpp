#include "Shell/Credentials/ConnectPanel.h"

#include "Credentials/ConnectWords.h"
#include "Design/ScopedAppearance.h"
#include "Presentation/RowAction.h"
#include "Shell/Credentials/ConnectRuntimeCard.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Library/LibraryState.h"

#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

PlatformCredential anthropicKey(std::optional<bool> isDefault)
{
    return PlatformCredential(u"anthropic-key"_s, u"Anthropic key"_s, std::nullopt, PlatformCredential::Kind::apiKey,
        u"anthropic"_s, u"ANTHROPIC_API_KEY"_s, std::nullopt, std::nullopt, std::nullopt, isDefault);
}

TEST(ConnectPanelTest, WithoutCredentialsEveryCardOffersConnectAndSaysWhichRuntime)
{
    QList<ConnectRuntime> asked;
    ConnectPanel panel({ .credentials = {}, .connect = [&](ConnectRuntime runtime) { asked.append(runtime); } });
    test::layOut(panel, 900);
    for (const QString &id : { u"claude-code"_s, u"codex"_s, u"opencode"_s }) {
        SCOPED_TRACE(id.toStdString());
        auto *button = test::byIdentifier<KitButton>(panel, u"connect-"_s + id);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(test::shownIn(panel, button));
        button->click();
    }
    EXPECT_EQ(asked, (QList<ConnectRuntime> { ConnectRuntime::claude, ConnectRuntime::codex, ConnectRuntime::opencode }));
    EXPECT_EQ(test::byIdentifier<KitButton>(panel, u"connect-opencode"_s)->accessibleName(), u"Connect OpenCode"_s);
    EXPECT_EQ(panel.objectName(), u"connect-panel"_s);
}

TEST(ConnectPanelTest, OnlyADefaultCredentialConnectsItsRuntime)
{
    QList<ConnectRuntime> asked;
    ConnectPanel panel({ .credentials = { anthropicKey(std::nullopt) }, .connect = [&](ConnectRuntime r) { asked.append(r); } });
    test::layOut(panel, 900);
    EXPECT_FALSE(panel.card(ConnectRuntime::claude)->props().connected);
    ASSERT_NE(test::byIdentifier(panel, u"connect-claude-code"_s), nullptr);

    panel.setProps({ .credentials = { anthropicKey(true) }, .connect = [&](ConnectRuntime r) { asked.append(r); } });
    ConnectRuntimeCard *claude = panel.card(ConnectRuntime::claude);
    EXPECT_TRUE(claude->props().connected);
    EXPECT_EQ(test::byIdentifier(panel, u"connect-claude-code"_s), nullptr);
    ASSERT_NE(claude->menuButton(), nullptr);
    EXPECT_EQ(claude->menuButton()->props().label, u"More for Claude"_s);
    EXPECT_EQ(claude->menuButton()->props().actions,
        QList<RowAction> { RowAction::customTitled(ConnectWords::connectAgain.toString() + u"\u2026"_s) });
    claude->menuButton()->props().run(claude->menuButton()->props().actions.first());
    EXPECT_EQ(asked, QList<ConnectRuntime> { ConnectRuntime::claude });
    // The other two are still to connect.
    EXPECT_NE(test::byIdentifier(panel, u"connect-codex"_s), nullptr);
}

TEST(ConnectPanelTest, NarrowingGoesFromFullCardsToCompactCardsToAStack)
{
    ConnectPanel panel({ .credentials = { anthropicKey(true) }, .connect = {} });
    struct Width
    {
        int width;
        ConnectPanel::Form form;
    };
    for (const Width &c : { Width { 1250, ConnectPanel::Form::row }, Width { 760, ConnectPanel::Form::compactRow },
             Width { 380, ConnectPanel::Form::stacked } }) {
        SCOPED_TRACE(c.width);
        test::layOut(panel, c.width);
        EXPECT_EQ(panel.form(), c.form);
        ConnectRuntimeCard *claude = panel.card(ConnectRuntime::claude);
        ConnectRuntimeCard *codex = panel.card(ConnectRuntime::codex);
        const bool compact = c.form == ConnectPanel::Form::compactRow;
        EXPECT_EQ(claude->props().compact, compact);
        // Compact: the state chip sits under the name, no chip beside the menu.
        ASSERT_EQ(claude->stateChip() != nullptr, compact);
        if (compact) {
            EXPECT_EQ(claude->stateChip()->text(), u"Connected"_s);
        }
        const QRect a = test::frameIn(panel, *claude);
        const QRect b = test::frameIn(panel, *codex);
        if (c.form == ConnectPanel::Form::stacked) {
            EXPECT_EQ(b.top(), a.bottom() + 1 + ConnectPanel::stackSpacing);
        } else {
            EXPECT_EQ(a.top(), b.top());
            EXPECT_EQ(b.left(), a.right() + 1 + ConnectPanel::rowSpacing);
        }
        EXPECT_LE(test::frameIn(panel, *panel.card(ConnectRuntime::opencode)).right(), c.width);
    }
}

// At the narrow window's list width the compact row still fits as a whole, but a card with
// "Connect" beside "Not connected" needs more than a third of it: that card keeps its width and
// the connected cards give way, so no button or state is cut.
TEST(ConnectPanelTest, ACardNeedingMoreThanAThirdOfTheRowKeepsItsButtonWhole)
{
    ConnectPanel panel({ .credentials = { anthropicKey(true) }, .connect = {} });
    test::layOut(panel, 760);
    ASSERT_EQ(panel.form(), ConnectPanel::Form::compactRow);
    for (const ConnectRuntime runtime : ConnectRuntime::allCases()) {
        ConnectRuntimeCard *card = panel.card(runtime);
        SCOPED_TRACE(runtime.id().toStdString());
        EXPECT_GE(card->width(), card->naturalWidth(true));
        EXPECT_LE(test::frameIn(panel, *card).right(), 760);
    }
    // The Anthropic key connects Claude and OpenCode; Codex is the one still to connect.
    ConnectRuntimeCard *codex = panel.card(ConnectRuntime::codex);
    ASSERT_FALSE(codex->props().connected);
    auto *button = test::byIdentifier<KitButton>(panel, u"connect-codex"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->width(), button->sizeHint().width());
    ASSERT_NE(codex->stateChip(), nullptr);
    EXPECT_GE(codex->stateChip()->width(), codex->stateChip()->sizeHint().width());
}

TEST(ConnectPanelTest, RendersItsThreeFormsLightAndDark)
{
    QList<int> heights;
    for (const int width : { 1250, 760, 380 }) {
        test::RenderSheet sheet(u"connect-panel-%1"_s.arg(width));
        auto *panel = new ConnectPanel({ .credentials = { anthropicKey(true) }, .connect = {} });
        panel->setFixedWidth(width);
        sheet.add(u"Claude connected, %1 wide"_s.arg(width), panel);
        sheet.renderChecked(width + 40);
        heights.append(panel->height());
    }
    // The runtimes stand in one row, then two, then one above another: the panel grows taller.
    EXPECT_LT(heights.at(0), heights.at(2));
}

} // namespace
} // namespace quenby
