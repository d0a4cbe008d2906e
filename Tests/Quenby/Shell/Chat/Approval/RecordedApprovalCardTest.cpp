/*
 * Checks the card that stands for a recorded approval: its words and wake button, its measures and
 * colours per style, and sheets drawn of it. Each test seeds the fixture's store first and only
 * then calls props(), which passes on whatever `store` points to at that moment. A click on the
 * wake button is followed through that store, into `sent` when the fixture's hook is on and into
 * sendFailure() when it is off.
 */
#include "Shell/Chat/Approval/RecordedApprovalCard.h"

#include "Quenby/Shell/Chat/ApprovalFixture.h"
#include "Shell/Chat/Approval/ApprovalCard.h"
#include "Shell/Chat/Markdown/ChatStyledText.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

struct RecordedApprovalCardTest : ApprovalFixture
{
    // A member, so the pin is in place before a test body builds a card and is released only after
    // that card is destroyed.
    const KitMotion::Pin still { false };

    // Call seed() first, since `store` is null until then. The waiting approval comes from here
    // alone: these tests seed no state line that would carry one.
    RecordedApprovalCard::Props props(ConversationStyle style)
    {
        return { .store = store, .waiting = { u"ap-9"_s, u"Push to origin/main"_s }, .style = style };
    }
};

} // namespace

TEST_F(RecordedApprovalCardTest, SaysWhatWaitsAndWakesTheAgentToAnswer)
{
    seed({});
    RecordedApprovalCard card(props(ConversationStyle::page()));
    layOut(card, 480);
    EXPECT_EQ(card.objectName(), u"chat-recorded-approval"_s);
    EXPECT_EQ(card.headline()->text(), u"Needs your OK · Push to origin/main"_s);
    EXPECT_EQ(card.note()->text(), u"Asleep while it waits. Wake it to see what it asks and answer."_s);
    EXPECT_EQ(card.note()->props().runs[0].color, WorkspaceTheme::Token::secondary);
    EXPECT_EQ(card.wakeButton()->props().title, u"Wake to answer"_s);
    EXPECT_EQ(card.wakeButton()->props().style, KitButton::Style::ink);
    // At its natural size, not stretched over the card.
    EXPECT_EQ(card.wakeButton()->width(), card.wakeButton()->sizeHint().width());

    card.wakeButton()->click();
    // Comparing the whole list proves that one click sends one message, and that it is a hold, not
    // an answer to `ap-9`.
    EXPECT_EQ(sent, (QList<ConversationOutgoing> { ConversationOutgoing::hold(u"chat"_s) }));
}

TEST_F(RecordedApprovalCardTest, AWakeWithoutALinkIsReportedByTheStore)
{
    seed({}, false);
    RecordedApprovalCard card(props(ConversationStyle::card(1)));
    card.wakeButton()->click();
    EXPECT_EQ(store->sendFailure(), ConversationStore::notSent());
}

TEST_F(RecordedApprovalCardTest, FormsAndTheCoralBorder)
{
    seed({});
    RecordedApprovalCard page(props(ConversationStyle::page()));
    EXPECT_EQ(page.padding(), 18);
    EXPECT_EQ(page.partSpacing(), 10);
    EXPECT_EQ(page.radius(), 20);
    RecordedApprovalCard card(props(ConversationStyle::card(1)));
    EXPECT_EQ(card.padding(), 10);
    EXPECT_EQ(card.partSpacing(), 8);
    EXPECT_EQ(card.radius(), 12);

    layOut(card, 300);
    const QImage image = picture(card, WorkspaceTheme::background());
    // Built up from the bottom: background, tint over it, then the faded coral on top.
    const QColor edge = over(KitColor::faded(WorkspaceTheme::coral(), ApprovalCard::borderOpacity),
        over(WorkspaceTheme::accentTint(), WorkspaceTheme::background()));
    // Halfway along the bottom row, clear of the rounded corners. The next sample, at x 4, lies
    // within the padding of 10, left of the content.
    EXPECT_TRUE(sameColor(image.pixelColor(card.width() / 2, card.height() - 1), edge, 3));
    EXPECT_TRUE(sameColor(
        image.pixelColor(4, card.height() / 2), over(WorkspaceTheme::accentTint(), WorkspaceTheme::background()), 3));
}

TEST_F(RecordedApprovalCardTest, RendersForPeopleToLookAt)
{
    seed({});
    for (const auto &[name, width] : { std::pair { u"narrow"_s, 220 }, std::pair { u"wide"_s, 560 } }) {
        RenderSheet sheet(u"chat-recorded-approval-"_s + name);
        for (const auto &[caption, style] : { std::pair { u"page"_s, ConversationStyle::page() },
                 std::pair { u"card at 1"_s, ConversationStyle::card(1) },
                 std::pair { u"render style"_s, ConversationStyle::render() } }) {
            auto *card = new RecordedApprovalCard(props(style));
            card->setFixedWidth(width);
            sheet.add(caption, card);
        }
        EXPECT_GT(sheet.renderAll().width(), width);
    }
}
