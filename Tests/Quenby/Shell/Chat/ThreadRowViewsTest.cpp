/*
 * Checks which widget each kind of conversation item becomes, on the page and on a card, and what
 * that widget shows. Items go through row(), which takes an old view to reuse or null, while
 * agentMessage() is also called directly to draw a reply that is still being written. The reply
 * tests share the static markdown cache, so they reset it before drawing anything.
 */
#include "Shell/Chat/ThreadRowViews.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Chat/Card/CardToolRow.h"
#include "Shell/Chat/DeliveredBlock.h"
#include "Shell/Chat/Markdown/ChatMarkdownCache.h"
#include "Shell/Chat/Markdown/ChatMarkdownView.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Shell/Chat/NotConnectedCard.h"
#include "Shell/Chat/PlanList.h"
#include "Shell/Chat/PromptBubble.h"
#include "Shell/Chat/ThoughtRow.h"
#include "Shell/Chat/ThreadDivider.h"
#include "Shell/Chat/ThreadPlainButton.h"
#include "Shell/Chat/ToolBox.h"
#include "Shell/Chat/ToolRowPage.h"
#include "Shell/Kit/KitButton.h"
#include "Support/HostileNames.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Every item gets the same id, so two items made here differ in their kind alone.
ConversationItem item(ConversationItem::Kind kind)
{
    return { 7, std::move(kind), std::nullopt };
}

TEST(ThreadRowViewsTest, EachKindGetsItsOwnView)
{
    const ThreadRowViews views { .style = ConversationStyle::page() };
    // Declared before the views so that it is destroyed after them. Were it destroyed first, it
    // would delete its children and the unique pointers would delete them again.
    QWidget host;
    const auto make = [&](ConversationItem::Kind kind) {
        return std::unique_ptr<QWidget>(views.row(item(std::move(kind)), nullptr, &host));
    };
    // The temporary owner lives to the end of the full expression, so the pointer is still valid
    // when the cast looks at it.
    EXPECT_TRUE(qobject_cast<PromptBubble *>(make(ConversationItem::User { u"hi"_s }).get()));
    EXPECT_TRUE(qobject_cast<ThoughtRow *>(make(ConversationItem::Thought { u"hm"_s }).get()));
    EXPECT_TRUE(qobject_cast<PlanList *>(make(ConversationItem::Plan {}).get()));
    EXPECT_TRUE(qobject_cast<NotConnectedCard *>(make(ConversationItem::NotConnected {}).get()));
    EXPECT_TRUE(qobject_cast<ThreadDivider *>(make(ConversationItem::Cleared {}).get()));

    const auto notice = make(ConversationItem::Notice { u"The agent restarted."_s });
    ASSERT_TRUE(qobject_cast<QLabel *>(notice.get()));
    EXPECT_EQ(qobject_cast<QLabel *>(notice.get())->text(), u"The agent restarted."_s);
    // A notice takes the secondary colour, while the line for an unknown kind takes the label
    // colour.
    EXPECT_EQ(qobject_cast<QLabel *>(notice.get())->palette().color(QPalette::WindowText), WorkspaceTheme::secondary());

    const auto cleared = make(ConversationItem::Cleared {});
    EXPECT_EQ(qobject_cast<ThreadDivider *>(cleared.get())->props().text,
        u"Cleared: a new conversation starts here"_s);
}

TEST(ThreadRowViewsTest, AnUnknownKindReadsThatTheAppCannotShowItYet)
{
    const ThreadRowViews views { .style = ConversationStyle::card(1) };
    QWidget host;
    // The kind's own name, "hologram", must not reach the reader: the label shows one fixed
    // sentence.
    const std::unique_ptr<QWidget> row(views.row(item(ConversationItem::Unknown { u"hologram"_s }), nullptr, &host));
    auto *label = qobject_cast<QLabel *>(row.get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), u"Something the app can\u2019t show yet."_s);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), WorkspaceTheme::label());
}

TEST(ThreadRowViewsTest, ADeliveredTurnIsDrawnInsteadOfTheItemsOwnKind)
{
    const ThreadRowViews views { .style = ConversationStyle::page() };
    QWidget host;
    // The kind is still User, which alone would give a PromptBubble; the delivered turn set next
    // has to win over it.
    ConversationItem delivered = item(ConversationItem::User { u"Task from Ada:\nFix it"_s });
    delivered.delivered = DeliveredTurn::of(u"Task from Ada:\nFix it"_s, { u"a"_s, u"Ada"_s, u"ada"_s }, std::nullopt);
    const std::unique_ptr<QWidget> row(views.row(delivered, nullptr, &host));
    auto *block = qobject_cast<DeliveredBlock *>(row.get());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->objectName(), u"chat-delivered"_s);
}

TEST(ThreadRowViewsTest, PromptRowNamesThePersonOnlyOnThePage)
{
    QWidget host;
    const ThreadRowViews page { .style = ConversationStyle::page() };
    const std::unique_ptr<QWidget> onPage(page.row(item(ConversationItem::User { u"<b>hi</b>"_s }), nullptr, &host));
    EXPECT_EQ(onPage->accessibleName(), u"You: <b>hi</b>"_s);
    // Shown as typed, never read as markup.
    EXPECT_EQ(qobject_cast<PromptBubble *>(onPage.get())->words()->text(), u"<b>hi</b>"_s);

    const ThreadRowViews card { .style = ConversationStyle::card(1) };
    const std::unique_ptr<QWidget> onCard(card.row(item(ConversationItem::User { u"hi"_s }), nullptr, &host));
    // The same kind of item on a card leaves the name empty, so the "You: " prefix depends on the
    // style.
    EXPECT_TRUE(onCard->accessibleName().isEmpty());
}

TEST(ThreadRowViewsTest, AViewOfTheSameKindIsBroughtUpToDateInPlace)
{
    const ThreadRowViews views { .style = ConversationStyle::page() };
    QWidget host;
    // Held as a plain pointer because the host, passed as the parent, is the owner, and because
    // the view is handed back for reuse below.
    auto *thought = qobject_cast<ThoughtRow *>(views.row(item(ConversationItem::Thought { u"a"_s }), nullptr, &host));
    ASSERT_TRUE(thought);
    // A new thought starts folded, so finding it open after the update shows that the view was
    // kept and its state with it.
    thought->setOpen(true);
    QWidget *again = views.row(item(ConversationItem::Thought { u"ab"_s }), thought, &host);
    EXPECT_EQ(again, thought);
    EXPECT_TRUE(thought->isOpen());
    EXPECT_EQ(thought->words()->text(), u"ab"_s);

    // A notice view is not reused for an unknown kind, though both are plain lines.
    QWidget *notice = views.row(item(ConversationItem::Notice { u"n"_s }), nullptr, &host);
    // Both views are labels, so the widget's class can't decide reuse here; the kind it was made
    // for must.
    QWidget *unknown = views.row(item(ConversationItem::Unknown { u"x"_s }), notice, &host);
    EXPECT_NE(unknown, notice);
}

TEST(ThreadRowViewsTest, ThoughtIsFoldedUntilItsToggleIsPressed)
{
    ThoughtRow thought({ u"Considering the options"_s, ConversationStyle::page() });
    layOut(thought, 400);
    EXPECT_EQ(thought.toggle()->props().title, u"Thinking"_s);
    // The words' widget exists even while folded, so the check is whether it is shown, not whether
    // it is there.
    EXPECT_FALSE(shownIn(thought, thought.words()));
    thought.toggle()->click();
    EXPECT_TRUE(thought.isOpen());
    EXPECT_TRUE(shownIn(thought, thought.words()));
}

TEST(ThreadRowViewsTest, NotConnectedItemTakesTheConnectFlowsRuntimeAndButtons)
{
    int retries = 0;
    // The runtime in the connect actions wins over the item's own "unheard-of", which is why the
    // card names OpenCode. Only the retry action is pressed here, so the connect action can stay
    // empty.
    const ThreadRowViews views { .style = ConversationStyle::page(),
        .connectActions = ConnectActions { [](ConnectRuntime) { }, [&] { ++retries; }, ConnectRuntime::opencode } };
    QWidget host;
    const std::unique_ptr<QWidget> row(
        views.row(item(ConversationItem::NotConnected { u"unheard-of"_s }), nullptr, &host));
    auto *card = qobject_cast<NotConnectedCard *>(row.get());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->heading()->text(), u"OpenCode isn\u2019t connected"_s);
    EXPECT_EQ(card->connectButton()->props().title, u"Connect OpenCode"_s);
    card->tryAgainButton()->click();
    EXPECT_EQ(retries, 1);
}

TEST(ThreadRowViewsTest, ToolCallsAreRoundedRowsOnThePageAndCompactLinesOnACard)
{
    QWidget host;
    // One item serves both styles, so any difference between the rows comes from the style.
    const ConversationItem tools = item(ConversationItem::Tools {
        { { u"c1"_s, u"read"_s, u"Read a.txt"_s, u"done"_s, u"Read a.txt"_s, u"10 lines"_s } }, {} });
    const ThreadRowViews page { .style = ConversationStyle::page() };
    const std::unique_ptr<QWidget> onPage(page.row(tools, nullptr, &host));
    auto *box = qobject_cast<ToolBox *>(onPage.get());
    ASSERT_TRUE(box);
    ASSERT_EQ(box->rows().size(), 1);
    EXPECT_TRUE(qobject_cast<ToolRowPage *>(box->rows().first()));

    const ThreadRowViews card { .style = ConversationStyle::card(1) };
    const std::unique_ptr<QWidget> onCard(card.row(tools, nullptr, &host));
    // The pointer now refers to the card's box; the page's box still belongs to onPage.
    box = qobject_cast<ToolBox *>(onCard.get());
    ASSERT_TRUE(box);
    EXPECT_TRUE(qobject_cast<CardToolRow *>(box->rows().first()));
    // Searches the whole subtree, so a page row nested deeper than the box's own rows would be
    // caught too.
    EXPECT_TRUE(onCard->findChildren<ToolRowPage *>().isEmpty());
}

TEST(ThreadRowViewsTest, FinishedRepliesAreParsedOnceAndAReplyBeingWrittenHoldsBackBareMarkup)
{
    // The cache is static and outlives a test, so an entry left by another one could satisfy the
    // check for a parsed reply.
    ChatMarkdownCache::reset();
    QWidget host;
    const ThreadRowViews views { .style = ConversationStyle::page() };
    const QString reply = u"# Done\n\nAll **green**."_s;
    const std::unique_ptr<QWidget> finished(views.row(item(ConversationItem::Message { reply }), nullptr, &host));
    auto *markdown = qobject_cast<ChatMarkdownView *>(finished.get());
    ASSERT_TRUE(markdown);
    EXPECT_EQ(markdown->props().blocks, ChatMarkdown::blocks(reply));
    // Finished replies are stored under their full text, so drawing the same text again can find
    // its blocks.
    EXPECT_TRUE(ChatMarkdownCache::parsed().value(reply).has_value());

    const std::unique_ptr<QWidget> writing(views.agentMessage(u"First line\n- "_s, false, nullptr, &host));
    markdown = qobject_cast<ChatMarkdownView *>(writing.get());
    ASSERT_TRUE(markdown);
    // The trailing "- " is a list marker with nothing after it yet, so only "First line\n" is
    // parsed.
    EXPECT_EQ(markdown->props().blocks, ChatMarkdown::blocks(u"First line\n"_s));
    // Text being written is not stored: it differs at each addition, so every step would leave an
    // entry of its own.
    EXPECT_FALSE(ChatMarkdownCache::parsed().value(u"First line\n- "_s).has_value());
}

TEST(ThreadRowViewsTest, AnAgentsReplyAndThoughtKeepEachCharacterWithinTheTextRulesBounds)
{
    ChatMarkdownCache::reset();
    QWidget host;
    const ThreadRowViews views { .style = ConversationStyle::page() };
    // What remains of an overlong run of combining accents: the first eight, then one U+FFFD for
    // all the rest. The count starts afresh at each letter, so "a" and "b" in the first case both
    // keep eight.
    const QString marks = QString(8, QChar(0x0301)) + u"\uFFFD"_s;
    // About 124,000 characters without a combining mark, which must come through whole: the bound
    // is on marks, not on length.
    const QString ordinary = u"Every line of an ordinary long reply stays as it was written. "_s.repeated(2000);
    const struct
    {
        const char *name;
        QString text;
        QString shown;
    } rows[] = {
        { "two letters of 100,000 marks each",
            u"Done: a"_s + QString(100000, QChar(0x0301)) + u"b"_s + QString(100000, QChar(0x0301)) + u" and more."_s,
            u"Done: a"_s + marks + u"b"_s + marks + u" and more."_s },
        { "marks split by zero-width spaces", marksBetween(u'a', u"\u200B", 50000) + u" ok"_s,
            marksBetween(u'a', u"\u200B", 8) + u"\uFFFD ok"_s },
        { "an ordinary long reply", ordinary, ordinary },
    };
    // In the second case zero-width spaces between the marks don't restart the count, so 50,000
    // are cut to eight and one U+FFFD.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Both ways are tried because only finished replies go through the cache, and the bound
        // must hold on either.
        for (const bool finished : { true, false }) {
            SCOPED_TRACE(finished ? "finished" : "being written");
            const std::unique_ptr<QWidget> reply(views.agentMessage(row.text, finished, nullptr, &host));
            auto *markdown = qobject_cast<ChatMarkdownView *>(reply.get());
            ASSERT_TRUE(markdown);
            EXPECT_EQ(markdown->props().blocks, ChatMarkdown::blocks(row.shown));
        }
        // A thought is drawn by another view than a reply, so its text is checked separately
        // against the same expected result.
        const std::unique_ptr<QWidget> thought(views.row(item(ConversationItem::Thought { row.text }), nullptr, &host));
        auto *folded = qobject_cast<ThoughtRow *>(thought.get());
        ASSERT_TRUE(folded);
        EXPECT_EQ(folded->props().text, row.shown);
    }
}

} // namespace
