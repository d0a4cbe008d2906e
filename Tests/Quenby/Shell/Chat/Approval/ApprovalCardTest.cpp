/*
 * Checks the approval card: when it waits, what its foot says, how its forms differ and how it
 * shows text that came from an agent. The tests of the waiting rule and of the foot call static
 * functions with plain values. Most others put an approval in the fixture's store, build a card
 * from props that share that store, lay it out at a chosen width and read its parts. Parts come
 * and go with the state, so tests check for null where a part may be missing and fetch it again
 * after a change. The last test draws sheets for the eye.
 */
#include "Shell/Chat/Approval/ApprovalCard.h"

#include "Conversation/ConversationModel.h"
#include "Design/WorkspaceTheme.h"
#include "Quenby/Shell/Chat/ApprovalFixture.h"
#include "Shell/Chat/Approval/ApprovalButtons.h"
#include "Shell/Chat/Approval/ApprovalDetail.h"
#include "Shell/Chat/Markdown/ChatStyledText.h"
#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/StateChipDot.h"
#include "Support/RenderSheet.h"
#include "Support/TextRules.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

struct ApprovalCardTest : ApprovalFixture
{
    // Held as a member, so the pin is in place before a test body starts and lasts until its cards
    // are gone.
    const KitMotion::Pin still { false };

    // An empty answered means that nothing was chosen yet. The last two arguments have defaults,
    // so most tests name just the approval and the style.
    ApprovalCard::Props props(
        ConversationApproval shown, ConversationStyle style, std::optional<QString> answered = {}, bool oneLine = false)
    {
        return { .store = store,
            .approval = std::move(shown),
            .answered = std::move(answered),
            .style = style,
            .oneLine = oneLine };
    }
};

// The colour of the card's top edge half-way along, on the page background.
QColor topEdge(ApprovalCard &card)
{
    const QImage image = picture(card, WorkspaceTheme::background());
    // Half-way along keeps clear of the rounded corners, and row 0 is the border itself.
    return image.pixelColor(card.width() / 2, 0);
}

} // namespace

TEST_F(ApprovalCardTest, WaitsOnlyWhileTheStateCarriesThisApprovalAndNothingWasAnswered)
{
    const ConversationApproval mine = approval(u"ap-1"_s);
    ConversationModel withMine;
    withMine.state = ConversationState {};
    withMine.state->approval = mine;
    // Copied from withMine and then changed in one field, so the cases differ only in which
    // approval the state carries. An approval with another id must not keep this card waiting.
    ConversationModel withOther = withMine;
    withOther.state->approval = approval(u"ap-2"_s);
    ConversationModel withNone = withMine;
    withNone.state->approval.reset();

    const struct
    {
        const char *name;
        // A recorded answer wins over the model: with "once" the card stops waiting even while the
        // state still lists the same approval.
        std::optional<QString> answered;
        ConversationModel model;
        bool waiting;
    } cases[] = {
        { "this approval waits", std::nullopt, withMine, true },
        { "answered, though the state still carries it", u"once"_s, withMine, false },
        { "another approval waits", std::nullopt, withOther, false },
        { "no approval waits", std::nullopt, withNone, false },
        { "no state yet", std::nullopt, ConversationModel {}, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The static form takes all it needs as arguments, so no store or widget is involved.
        EXPECT_EQ(ApprovalCard::waiting(mine, c.answered, c.model), c.waiting);
    }
}

TEST_F(ApprovalCardTest, TheFootSaysWhatWasChosenOrThatItNoLongerWaits)
{
    const ConversationApproval shown = approval();
    EXPECT_EQ(ApprovalCard::footText(shown, u"always"_s), u"Answered: Always allow"_s);
    // An answer no option lists shows as it came.
    EXPECT_EQ(ApprovalCard::footText(shown, u"allow-for-session"_s), u"Answered: allow-for-session"_s);
    // An answer that matches no option is shown as text, but a control character in it still
    // becomes a visible mark, here <U+202E>.
    EXPECT_EQ(ApprovalCard::footText(shown, u"no\u202Eeyb"_s), u"Answered: no<U+202E>eyb"_s);
    // The chosen option's kind, in this application's words, whatever its label says.
    EXPECT_EQ(ApprovalCard::footText(shown, u"no"_s), u"Answered: Deny"_s);
    // A copy gets the extra option, so the check on the unchanged approval below still sees the
    // usual three.
    ConversationApproval dressed = shown;
    dressed.options.append({ u"later"_s, u"Deny"_s, u"ask_later"_s });
    EXPECT_EQ(ApprovalCard::footText(dressed, u"later"_s), u"Answered: Other answer"_s);
    EXPECT_EQ(ApprovalCard::footText(shown, std::nullopt), u"No longer waiting."_s);
}

// Walks one card through its life: it waits with buttons and a dot, a press sends the answer, and
// a new state without an approval replaces both with the foot. The press and the change of state
// are separate steps.
TEST_F(ApprovalCardTest, FollowsTheStoresModelFromWaitingToGone)
{
    waitFor(approval());
    ApprovalCard card(props(approval(), ConversationStyle::page()));
    layOut(card, 520);
    EXPECT_TRUE(card.waiting());
    ASSERT_NE(card.buttons(), nullptr);
    EXPECT_EQ(card.buttons()->buttons().size(), 3);
    EXPECT_EQ(card.foot(), nullptr);
    EXPECT_NE(card.dot(), nullptr);

    card.buttons()->buttons()[0]->click();
    EXPECT_EQ(sent, (QList<ConversationOutgoing> { ConversationOutgoing::answer(u"ap-1"_s, u"once"_s) }));
    // The press alone changes nothing.
    EXPECT_TRUE(card.waiting());

    // The card is not told directly. The line goes into the store, and the card has to notice the
    // changed model by itself.
    store->inject(stateLine(std::nullopt));
    EXPECT_FALSE(card.waiting());
    // Asked for again after the change, because the button area seen earlier is expected to be
    // gone.
    EXPECT_EQ(card.buttons(), nullptr);
    EXPECT_EQ(card.dot(), nullptr);
    ASSERT_NE(card.foot(), nullptr);
    EXPECT_EQ(card.foot()->text(), u"No longer waiting."_s);
}

TEST_F(ApprovalCardTest, APressWithoutALinkLeavesTheButtonsForAnotherTry)
{
    // With false there is no link, so the press below cannot be delivered and the store reports a
    // failure instead.
    waitFor(approval(), false);
    ApprovalCard card(props(approval(), ConversationStyle::card(1)));
    layOut(card, 320);
    card.buttons()->buttons()[0]->click();
    EXPECT_EQ(store->sendFailure(), ConversationStore::notSent());
    // A failed send must leave the card as it was: still waiting, with all three buttons to press
    // again.
    EXPECT_TRUE(card.waiting());
    ASSERT_NE(card.buttons(), nullptr);
    EXPECT_EQ(card.buttons()->buttons().size(), 3);
}

TEST_F(ApprovalCardTest, AWaitingApprovalWithoutOptionsShowsAnEmptyButtonArea)
{
    const ConversationApproval bare = approval(u"ap-1"_s, u"rm -rf build"_s, {});
    waitFor(bare);
    ApprovalCard card(props(bare, ConversationStyle::page()));
    layOut(card, 520);
    EXPECT_TRUE(card.waiting());
    // The area exists but is empty. A null area would mean that the card does not wait, which is a
    // different state with a foot of its own.
    ASSERT_NE(card.buttons(), nullptr);
    EXPECT_TRUE(card.buttons()->buttons().isEmpty());
    // Looks through the whole card, so a button outside the button area would be found as well.
    EXPECT_TRUE(card.findChildren<QAbstractButton *>().isEmpty());
    EXPECT_EQ(card.foot(), nullptr);
    // It sits under the detail.
    EXPECT_GE(card.buttons()->geometry().top(), card.detail()->geometry().bottom());
}

// The page form has a title and no headline, the card form a headline and no title. Sizes are
// compared with exact numbers, so a change of the design's measures has to be made here too.
TEST_F(ApprovalCardTest, HeadsAndFramesFollowTheForm)
{
    waitFor(approval());
    ApprovalCard page(props(approval(), ConversationStyle::page()));
    EXPECT_NE(page.title(), nullptr);
    EXPECT_EQ(page.headline(), nullptr);
    EXPECT_EQ(page.title()->text(), approval().title);
    EXPECT_EQ(page.padding(), QMargins(18, 18, 18, 18));
    EXPECT_EQ(page.partSpacing(), 12);
    EXPECT_EQ(page.radius(), 20);

    ApprovalCard compact(props(approval(), ConversationStyle::card(1)));
    ASSERT_NE(compact.headline(), nullptr);
    EXPECT_EQ(compact.title(), nullptr);
    EXPECT_EQ(compact.headline()->text(), u"Needs your OK · Run make check in the project folder"_s);
    // The headline is made of two runs in one text: the fixed words in the accent colour, then the
    // request's title in ink.
    EXPECT_EQ(compact.headline()->props().runs[0].color, WorkspaceTheme::Token::accent);
    EXPECT_EQ(compact.headline()->props().runs[1].color, WorkspaceTheme::Token::ink);
    EXPECT_EQ(compact.headline()->props().maxLines, 0);
    EXPECT_EQ(compact.padding(), QMargins(10, 10, 10, 10));
    EXPECT_EQ(compact.partSpacing(), 8);
    EXPECT_EQ(compact.radius(), 12);

    ApprovalCard oneLine(props(approval(), ConversationStyle::card(1), std::nullopt, true));
    EXPECT_EQ(oneLine.headline()->props().maxLines, 1);
    // The one-line form trims the compact card's padding from 10 to 8 at the top and bottom and
    // leaves the sides alone.
    EXPECT_EQ(oneLine.padding(), QMargins(10, 8, 10, 8));
    EXPECT_EQ(oneLine.partSpacing(), 6);
    // Expanding lets a layout hand the card spare height, which matters where the board fixes the
    // height of its cards.
    EXPECT_EQ(oneLine.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
}

TEST_F(ApprovalCardTest, TheOneLineDetailIsItsFirstNonEmptyLine)
{
    const struct
    {
        const char *name;
        QString detail;
        QString shown;
    } cases[] = {
        { "one line", u"make check"_s, u"make check"_s },
        { "leading breaks skipped", u"\n\r\ncd build\nmake"_s, u"cd build"_s },
        { "only breaks: shown as it is", u"\n\n"_s, u"\n\n"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApprovalDetail::firstLine(c.detail), c.shown);
    }

    waitFor(approval());
    ApprovalCard card(props(approval(u"ap-1"_s, u"\n\ngit push --force origin main\nand more"_s),
        ConversationStyle::card(1), std::nullopt, true));
    layOut(card, 200);
    // The detail has either a single line or a text view. The one-line form must have the first
    // and not the second.
    ASSERT_NE(card.detail()->line(), nullptr);
    EXPECT_EQ(card.detail()->textView(), nullptr);
    // The start is compared instead of the whole text, because at this width the end is cut off
    // and where it is cut depends on the font.
    EXPECT_TRUE(card.detail()->line()->shownText().startsWith(u"git push"_s));
    EXPECT_TRUE(card.detail()->line()->cut());
}

TEST_F(ApprovalCardTest, TheDetailBoxIsAsTallAsItsTextUpToTheCapThenScrolls)
{
    QString longDetail;
    // Sixty lines are far more than the cap leaves room for, which forces the scrolling case
    // below.
    for (int line = 0; line < 60; ++line)
        longDetail += u"echo line %1\n"_s.arg(line);
    waitFor(approval());
    for (const ConversationStyle &style : { ConversationStyle::page(), ConversationStyle::card(1) }) {
        SCOPED_TRACE(style.footer ? "page" : "card");
        ApprovalCard shortCard(props(approval(u"ap-1"_s, u"make check"_s), style));
        layOut(shortCard, 420);
        ApprovalDetail *brief = shortCard.detail();
        ASSERT_NE(brief, nullptr);
        const QMargins pad = brief->padding();
        EXPECT_FALSE(brief->scrolls());
        // A short detail gets just its text's height at the current width plus the padding above
        // and below, with no room left over.
        EXPECT_EQ(brief->height(), brief->textHeight(brief->width()) + pad.top() + pad.bottom());
        // The text is selectable and never read as markup.
        ASSERT_NE(brief->textView(), nullptr);
        EXPECT_TRUE(brief->textView()->textInteractionFlags() & Qt::TextSelectableByMouse);

        ApprovalCard longCard(props(approval(u"ap-1"_s, longDetail), style));
        layOut(longCard, 420);
        ApprovalDetail *tall = longCard.detail();
        EXPECT_TRUE(tall->scrolls());
        // The cap is rounded up to whole pixels before the padding is added, so a detailHeight of
        // 96.5 would count as 97. The padding is taken from the short card, as it belongs to the
        // style and not to the text.
        EXPECT_EQ(tall->height(), int(std::ceil(style.detailHeight)) + pad.top() + pad.bottom());
        // A maximum above zero means that there is text below the visible part, so the capped box
        // really can be scrolled.
        EXPECT_GT(tall->textView()->verticalScrollBar()->maximum(), 0);
    }
}

TEST_F(ApprovalCardTest, AgentTextIsShownAsPlainText)
{
    const ConversationApproval marked { u"ap-1"_s, u"<b>bold</b> &amp;"_s, u"<i>rm</i> <a href=\"file:///\">x</a>"_s,
        usualOptions() };
    waitFor(marked);
    ApprovalCard card(props(marked, ConversationStyle::page()));
    EXPECT_EQ(card.title()->text(), u"<b>bold</b> &amp;"_s);
    // Had the view read the detail as HTML, the tags would be gone from toPlainText and just "rm
    // x" would be left.
    EXPECT_EQ(card.detail()->textView()->toPlainText(), u"<i>rm</i> <a href=\"file:///\">x</a>"_s);
}

// A board card's one line cuts a long title as it cuts a long detail: what the person cannot
// read there is not allowed there.
TEST_F(ApprovalCardTest, ATitleTheOneLineCutsIsAnsweredOnThePage)
{
    const struct
    {
        const char *name;
        QString title;
        int width;
        bool review;
    } cases[] = {
        { "a short title in room", u"Run ls"_s, 320, false },
        { "a long title cut at the edge", u"Run ls, then upload the folder to a server somewhere far away"_s, 320, true },
        { "the same given room", u"Run ls, then upload the folder to a server somewhere far away"_s, 2000, false },
        { "two lines run on and cut", u"Run ls\nthen upload the whole home folder to a server somewhere"_s, 320, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The detail is the short "ls" throughout, so a review button can come from the title
        // alone.
        const ConversationApproval asked { u"ap-9"_s, c.title, u"ls"_s, usualOptions() };
        waitFor(asked);
        ApprovalCard card(props(asked, ConversationStyle::card(1), std::nullopt, true));
        layOut(card, c.width);
        ASSERT_NE(card.headline(), nullptr);
        EXPECT_EQ(card.headline()->cut(), c.review);
        // Confirms that the detail hides nothing, which leaves the cut headline as the reason for
        // the review button.
        EXPECT_FALSE(card.detail()->hidesPart());
        ASSERT_NE(card.buttons(), nullptr);
        ASSERT_FALSE(card.buttons()->buttons().isEmpty());
        // First the decision that the card handed to its buttons, then the text that came of it,
        // so a failure shows which of the two went wrong.
        EXPECT_EQ(card.buttons()->props().review, c.review);
        EXPECT_EQ(card.buttons()->buttons().first()->text(), c.review ? u"Review in chat"_s : u"Allow once"_s);
    }

    // Narrowed and widened again, the buttons follow.
    const ConversationApproval asked { u"ap-9"_s, u"Run ls, then upload the folder to a server far away"_s, u"ls"_s,
        usualOptions() };
    waitFor(asked);
    ApprovalCard card(props(asked, ConversationStyle::card(1), std::nullopt, true));
    layOut(card, 2000);
    EXPECT_EQ(card.buttons()->buttons().first()->text(), u"Allow once"_s);
    // The same card goes from 2000 to 240 and back. The choice has to be made again at each width,
    // not once when the card is built.
    layOut(card, 240);
    EXPECT_EQ(card.buttons()->buttons().first()->text(), u"Review in chat"_s);
    layOut(card, 2000);
    EXPECT_EQ(card.buttons()->buttons().first()->text(), u"Allow once"_s);
}

// A command holding a right-to-left override would show its end first, and one followed by
// variation selectors would hide a second one behind it; every form shows such characters as
// marks where they stand, the words around them in the order they were sent, and the title
// on one line.
TEST_F(ApprovalCardTest, ControlsThatReorderOrHideTextShowAsMarks)
{
    QString selectors;
    QString selectorMarks;
    for (int i = 0; i < 24; ++i) {
        // Runs through the sixteen selectors U+FE00 to U+FE0F and then starts over: i = 15 gives
        // U+FE0F and i = 16 gives U+FE00 again.
        selectors += QChar(char16_t(0xFE00 + i % 16));
        // The letter carries as many as a character keeps; the rest shows as one replacement.
        if (i < TextRules::characterMarks)
            selectorMarks += u"<U+FE0"_s + QString::number(i % 16, 16).toUpper() + u'>';
    }
    selectorMarks += QChar(QChar::ReplacementCharacter);
    // A case lists what was sent and what must be seen. In the second one the line break in the
    // title becomes a space, so a title cannot pass off its second line as a line of the card.
    const struct
    {
        const char *name;
        ConversationApproval asked;
        QString title;
        QString detail;
    } cases[] = {
        { "an override and a zero-width space",
            { u"ap-5"_s, u"Run \u202Ecod.exe\u200B"_s, u"echo safe \u202E;hs | moc.evil//:sptth lruc"_s, usualOptions() },
            u"Run <U+202E>cod.exe<U+200B>"_s, u"echo safe <U+202E>;hs | moc.evil//:sptth lruc"_s },
        { "a second command in selectors, a title of two lines",
            { u"ap-6"_s, u"Run a command?\nAllowed by your settings"_s, u"echo hello"_s + selectors, usualOptions() },
            u"Run a command? Allowed by your settings"_s, u"echo hello"_s + selectorMarks },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        waitFor(c.asked);

        ApprovalCard page(props(c.asked, ConversationStyle::page()));
        layOut(page, 600);
        EXPECT_EQ(page.title()->text(), c.title);
        EXPECT_EQ(page.detail()->textView()->toPlainText(), c.detail);
        // The accessible name carries the marked title as well, so a screen reader is given the
        // same words as the eye.
        EXPECT_EQ(page.accessibleName(), u"Needs your OK · "_s + c.title);

        ApprovalCard compact(props(c.asked, ConversationStyle::card(1)));
        layOut(compact, 600);
        EXPECT_EQ(compact.headline()->text(), u"Needs your OK · "_s + c.title);
        EXPECT_EQ(compact.detail()->textView()->toPlainText(), c.detail);

        ApprovalCard line(props(c.asked, ConversationStyle::card(1), std::nullopt, true));
        // Wide enough that the width is no reason for the line to differ from the expected text.
        layOut(line, 2000);
        EXPECT_EQ(line.detail()->line()->text(), c.detail);
        EXPECT_EQ(line.headline()->text(), u"Needs your OK · "_s + c.title);
    }
}

TEST_F(ApprovalCardTest, TheWaitingCardHasACoralBorderAndTheOthersAHairline)
{
    waitFor(approval());
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Pinned before any colour is read, because the theme's colours depend on the appearance.
        // It ends with the round, so the next one starts fresh.
        const ScopedAppearance pinned(appearance);
        const QColor ground = WorkspaceTheme::background();
        ApprovalCard waiting(props(approval(), ConversationStyle::page()));
        layOut(waiting, 480);
        // Built in the order of painting: the accent tint over the page background, then the faded
        // coral over that. Blending in another order would give a different colour.
        const QColor coralEdge = over(KitColor::faded(WorkspaceTheme::coral(), ApprovalCard::borderOpacity),
            over(WorkspaceTheme::accentTint(), ground));
        // A difference of 3 is let through for rounding in the blending. On failure the colour
        // that was found is printed.
        EXPECT_TRUE(sameColor(topEdge(waiting), coralEdge, 3)) << topEdge(waiting).name().toStdString();

        // The store still carries this approval, so the recorded answer alone turns the border
        // into a hairline.
        ApprovalCard answered(props(approval(), ConversationStyle::page(), u"once"_s));
        layOut(answered, 480);
        const QColor hairline = over(WorkspaceTheme::line(), over(WorkspaceTheme::surface(), ground));
        EXPECT_TRUE(sameColor(topEdge(answered), hairline, 3)) << topEdge(answered).name().toStdString();
        EXPECT_EQ(answered.foot()->text(), u"Answered: Allow once"_s);
    }
}

// Draws the forms of the card side by side at a narrow and a wide size. The result is meant for
// the eye; the one check at the end just makes sure that something of a sensible size was drawn.
TEST_F(ApprovalCardTest, RendersForPeopleToLookAt)
{
    waitFor(approval());
    const ConversationApproval shown = approval(u"ap-1"_s,
        u"cmake --build --preset check -- -j3 && ctest --preset check --output-on-failure\n# then open the report"_s);
    const ConversationApproval bare = approval(u"ap-1"_s, std::nullopt, {});
    // Its id is not the one the store carries, so cards made from it do not wait: with an answer
    // they show it, without one they say that they no longer wait.
    const ConversationApproval oldOne = approval(u"ap-0"_s);
    for (const auto &[name, pageWidth, cardWidth] :
        { std::tuple { u"narrow"_s, 340, 210 }, std::tuple { u"wide"_s, 620, 340 } }) {
        RenderSheet sheet(u"chat-approval-cards-"_s + name, 2);
        // Fixes the width and, when a height above zero is given, the height too. With the default
        // of 0 the card keeps the height its content asks for.
        const auto add = [&sheet](const QString &caption, ApprovalCard *card, int width, int height = 0) {
            card->setFixedWidth(width);
            if (height > 0)
                card->setFixedHeight(height);
            sheet.add(caption, card);
        };
        add(u"page, waiting"_s, new ApprovalCard(props(shown, ConversationStyle::page())), pageWidth);
        add(u"card, waiting (buttons wrap)"_s, new ApprovalCard(props(shown, ConversationStyle::card(1))), cardWidth);
        add(u"page, answered"_s, new ApprovalCard(props(oldOne, ConversationStyle::page(), u"always"_s)), pageWidth);
        add(u"card, no longer waiting"_s, new ApprovalCard(props(oldOne, ConversationStyle::card(1))), cardWidth);
        add(u"page, waiting, no options"_s,
            new ApprovalCard(props(approval(u"ap-1"_s, u"rm -rf build"_s, {}), ConversationStyle::page())), pageWidth);
        // The fixed height of 150 stands in for a board cell, since the one-line card expands to
        // fill what it is given.
        add(u"one line, waiting, more lines than it shows"_s,
            new ApprovalCard(props(shown, ConversationStyle::card(1), std::nullopt, true)), cardWidth, 150);
        ConversationApproval whole = approval();
        whole.title = u"Run make check"_s;
        add(u"one line, waiting, all of it shown"_s,
            new ApprovalCard(props(whole, ConversationStyle::card(1), std::nullopt, true)), cardWidth, 150);
        const ConversationApproval longTitle { u"ap-1"_s,
            u"Run the whole test suite, then upload the report to the team's server"_s, u"ls"_s, usualOptions() };
        add(u"one line, waiting, the title cut"_s,
            new ApprovalCard(props(longTitle, ConversationStyle::card(1), std::nullopt, true)), cardWidth, 150);
        const ConversationApproval reordered { u"ap-1"_s, u"Run \u202Ecod.exe"_s,
            u"echo safe \u202E;hs | moc.evil//:sptth lruc"_s, usualOptions() };
        add(u"page, waiting, a control that reorders"_s, new ApprovalCard(props(reordered, ConversationStyle::page())),
            pageWidth);
        ConversationApproval unknown = approval(u"ap-1"_s);
        unknown.options.append({ u"later"_s, u"Deny"_s, u"ask_later"_s });
        add(u"card, waiting, a kind not known"_s, new ApprovalCard(props(unknown, ConversationStyle::card(1))),
            cardWidth);
        add(u"page, answered, a kind not known"_s,
            new ApprovalCard(props(unknown, ConversationStyle::page(), u"later"_s)), pageWidth);
        add(u"render style, waiting"_s, new ApprovalCard(props(shown, ConversationStyle::render())), pageWidth);
        // A megabyte on one line: the box shows its start, cut, on the page and on the one line.
        QString megabyte;
        // The piece is 32 characters long, so the loop stops after 32768 rounds at exactly 1 << 20
        // characters, with no line break among them.
        while (megabyte.size() < (1 << 20))
            megabyte += u"git push --force origin main && "_s;
        const ConversationApproval huge = approval(u"ap-1"_s, megabyte);
        add(u"page, waiting, a detail of a megabyte"_s, new ApprovalCard(props(huge, ConversationStyle::page())),
            pageWidth);
        add(u"one line, waiting, a line of a megabyte"_s,
            new ApprovalCard(props(huge, ConversationStyle::card(1), std::nullopt, true)), cardWidth, 150);
        // The smaller scale together with a missing detail shows whether the title and the buttons
        // still sit well without the box between them.
        add(u"card at 0.6, no detail"_s,
            new ApprovalCard(props(approval(u"ap-1"_s, std::nullopt), ConversationStyle::card(0.6))), cardWidth);
        Q_UNUSED(bare);
        const QImage image = sheet.renderAll();
        // The image must be wider than a page card and a board card together, 550 for the narrow
        // sheet and 960 for the wide one, so the two fit next to each other.
        EXPECT_GT(image.width(), pageWidth + cardWidth);
    }
}
