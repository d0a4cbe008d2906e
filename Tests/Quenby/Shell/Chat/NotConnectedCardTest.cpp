/*
 * Checks the card shown when an agent's runtime isn't connected: which runtime it names, which
 * buttons it offers, what they call and how it is painted. The runtime is worked out by a static
 * function from the item's name and the connect flow. The card then takes that result, a style and
 * optional actions, and shows its buttons according to which of these are present.
 */
#include "Shell/Chat/NotConnectedCard.h"

#include "Shell/Kit/KitButton.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Records what the card's buttons call, so a test can check both the number of calls and the
// runtime passed.
struct Calls
{
    QList<ConnectRuntime> connected;
    int retries = 0;

    // Both callbacks hold `this`, so the object has to stay in place and outlive every card given
    // its actions.
    ConnectActions actions(std::optional<ConnectRuntime> runtime = std::nullopt)
    {
        return { [this](ConnectRuntime r) { connected.append(r); }, [this] { ++retries; }, runtime };
    }
};

TEST(NotConnectedCardTest, RuntimeComesFromTheItemThenFromTheConnectFlow)
{
    Calls calls;
    struct Case
    {
        std::optional<QString> named;
        std::optional<ConnectActions> actions;
        std::optional<ConnectRuntime> runtime;
    };
    // A name that is recognised wins over the flow: "claude-code" gives claude although the flow
    // says opencode. An unknown name such as "gemini" counts as no name and falls back to the
    // flow's runtime, and if that is missing too the result is empty.
    const Case cases[] = {
        { u"codex"_s, std::nullopt, ConnectRuntime::codex },
        { u"claude-code"_s, calls.actions(ConnectRuntime::opencode), ConnectRuntime::claude },
        { u"claude"_s, std::nullopt, ConnectRuntime::claude },
        { u"gemini"_s, calls.actions(ConnectRuntime::opencode), ConnectRuntime::opencode },
        { std::nullopt, calls.actions(ConnectRuntime::codex), ConnectRuntime::codex },
        { u"gemini"_s, std::nullopt, std::nullopt },
        { std::nullopt, calls.actions(), std::nullopt },
        { std::nullopt, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.named.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(NotConnectedCard::runtime(c.named, c.actions), c.runtime);
    }
}

TEST(NotConnectedCardTest, CodexWithConnectActionsOffersConnectAndTryAgain)
{
    Calls calls;
    // The actions carry no runtime of their own here, so the one passed to connect must come from
    // the card's props.
    NotConnectedCard card({ ConnectRuntime::codex, ConversationStyle::page(), calls.actions() });
    layOut(card, 600);
    EXPECT_EQ(card.objectName(), u"chat-not-connected"_s);
    EXPECT_EQ(card.heading()->text(), u"Codex isn\u2019t connected"_s);
    ASSERT_TRUE(shownIn(card, card.connectButton()));
    ASSERT_TRUE(shownIn(card, card.tryAgainButton()));
    EXPECT_EQ(card.connectButton()->props().title, u"Connect Codex"_s);
    EXPECT_EQ(card.connectButton()->props().style, KitButton::Style::ink);
    EXPECT_EQ(card.tryAgainButton()->props().title, u"Try again"_s);
    EXPECT_EQ(card.tryAgainButton()->props().style, KitButton::Style::outline);

    card.connectButton()->click();
    card.tryAgainButton()->click();
    // One entry also shows that Try again did not start a connection.
    EXPECT_EQ(calls.connected, QList<ConnectRuntime> { ConnectRuntime::codex });
    EXPECT_EQ(calls.retries, 1);
}

TEST(NotConnectedCardTest, WithoutRuntimeOnlyTryAgainAndWithoutActionsNoButtonAtAll)
{
    Calls calls;
    // Without a runtime there is nothing to name or connect, so the heading turns general and
    // Connect is left out. Trying again needs no runtime and stays.
    NotConnectedCard card({ std::nullopt, ConversationStyle::card(1), calls.actions() });
    layOut(card, 400);
    EXPECT_EQ(card.heading()->text(), u"The agent\u2019s runtime isn\u2019t connected"_s);
    EXPECT_FALSE(shownIn(card, card.connectButton()));
    EXPECT_TRUE(shownIn(card, card.tryAgainButton()));

    // The same card is reused, so Try again, visible until now, must be taken away. The heading
    // needs no actions and names the runtime again.
    card.setProps({ ConnectRuntime::codex, ConversationStyle::card(1), std::nullopt });
    EXPECT_EQ(card.heading()->text(), u"Codex isn\u2019t connected"_s);
    EXPECT_FALSE(shownIn(card, card.connectButton()));
    EXPECT_FALSE(shownIn(card, card.tryAgainButton()));
}

TEST(NotConnectedCardTest, PaintsTheWarningWashInsideItsBorder)
{
    // No actions means no buttons, so none can lie under the point sampled near the bottom edge.
    NotConnectedCard card({ ConnectRuntime::claude, ConversationStyle::page(), std::nullopt });
    layOut(card, 500);
    const QImage image = picture(card);
    EXPECT_TRUE(sameColor(image.pixelColor(card.width() / 2, card.height() - 4), WorkspaceTheme::warnBG()));
    // The top row of pixels is the border, sampled halfway along and so away from the corners. Its
    // colour is expected as the line colour laid over the wash, with a small tolerance for
    // blending.
    EXPECT_TRUE(sameColor(image.pixelColor(card.width() / 2, 0), over(WorkspaceTheme::warnLine(), WorkspaceTheme::warnBG()), 8));
}

} // namespace
