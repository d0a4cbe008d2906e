/*
 * These tests pin how CardTask::of chooses the one-line task of a card. A task declared on the
 * model wins; otherwise the items are judged from the newest back to the last cleared marker for a
 * usable user prompt. That prompt is flattened to one line and then cut to 300 characters as a
 * reader counts them.
 */
#include "Conversation/CardTask.h"

#include "Conversation/ConversationModel.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Item = ConversationItem;

Item user(qint64 id, const QString &text)
{
    return Item { id, Item::User { text }, std::nullopt };
}

Item message(qint64 id, const QString &text)
{
    return Item { id, Item::Message { text }, std::nullopt };
}

// No task is declared on this model, so the result depends on the items alone unless a test sets
// model.task afterwards.
ConversationModel modelWith(QList<Item> items)
{
    ConversationModel model;
    model.items = std::move(items);
    return model;
}

TEST(CardTaskTest, TheDeclaredTaskComesFirst)
{
    ConversationModel model = modelWith({ user(1, u"Fix the login page"_s) });
    model.task = ConversationTask { u"Login"_s, u"Make sign-in work again"_s };
    EXPECT_EQ(CardTask::of(model), (CardTask { u"Login"_s, u"Make sign-in work again"_s }));

    // An empty declared task still beats the prompt "Fix the login page". Being declared is what
    // counts, not having words in it, and the title is then present but empty.
    model.task = ConversationTask {};
    EXPECT_EQ(CardTask::of(model), (CardTask { QString(), QString() }));
}

// A task taken from a prompt has no title, which sets it apart from a declared task.
TEST(CardTaskTest, FallsBackToTheLastRealPrompt)
{
    struct Case
    {
        const char *name;
        QList<Item> items;
        std::optional<QString> expected;
    };
    // Runs of blanks shrink to one space, including no-break spaces, U+2028 and U+0085, and the
    // ends are trimmed. "/compact" is passed over because nothing follows the command, while
    // "/review\nsrc" is accepted as "/review src". A cleared marker ends the search, so no older
    // prompt is brought back from before it.
    const QList<Case> cases = {
        { "no items", {}, std::nullopt },
        { "only replies", { message(1, u"Hello"_s) }, std::nullopt },
        { "newest prompt", { user(1, u"first"_s), message(2, u"ok"_s), user(3, u"second"_s), message(4, u"ok"_s) },
            u"second"_s },
        { "lines collapse to one", { user(1, u"  fix\u00a0\n\n\tthe bug  \r\nnow\u2028please\u0085 "_s) },
            u"fix the bug now please"_s },
        { "a bare slash command is passed over", { user(1, u"Refactor the parser"_s), user(2, u"  /compact\n"_s) },
            u"Refactor the parser"_s },
        { "a slash command with arguments is accepted", { user(1, u"old"_s), user(2, u"/review src/main.cpp"_s) },
            u"/review src/main.cpp"_s },
        { "a slash command whose argument is on the next line is accepted",
            { user(1, u"old"_s), user(2, u"/review\nsrc"_s) }, u"/review src"_s },
        { "empty prompts are passed over", { user(1, u"real"_s), user(2, u" \n\t\n"_s), user(3, QString()) },
            u"real"_s },
        { "only slash commands", { user(1, u"/clear"_s), user(2, u"/help"_s) }, std::nullopt },
        { "prompts before the last cleared marker are gone",
            { user(1, u"before"_s), Item { 2, Item::Cleared {}, std::nullopt }, message(3, u"hi"_s) }, std::nullopt },
        { "prompts after the marker count",
            { user(1, u"before"_s), Item { 2, Item::Cleared {}, std::nullopt }, user(3, u"after"_s) }, u"after"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CardTask> task = CardTask::of(modelWith(c.items));
        // A case without an expected text must stop here, because the last check dereferences it.
        if (!c.expected) {
            EXPECT_EQ(task, std::nullopt);
            continue;
        }
        EXPECT_EQ(task, (CardTask { std::nullopt, *c.expected }));
    }
}

// The limit counts visible characters, not UTF-16 units, so a cut never splits a letter from its
// accent or a joined emoji into parts.
TEST(CardTaskTest, CutsAfterThreeHundredCharactersAsSeen)
{
    struct Case
    {
        const char *name;
        QString prompt;
        QString expected;
    };
    // This is two code units but one character: 299 letters plus this make 301 units and still fit
    // the limit.
    const QString accent = u"e\u0301"_s;
    const QString thumb = u"👍"_s;
    // Three emoji joined by two zero-width joiners take 8 code units and count as one character.
    const QString family = u"👨\u200d👩\u200d👧"_s;
    // The blank case fixes the order of the steps. Collapsing first gives 150 letters, one space
    // and 149 letters; cutting first would spend two of the 300 on line feeds and leave 148
    // letters in the second run.
    const QList<Case> cases = {
        { "plain letters", QString(1000, u'a'), QString(300, u'a') },
        { "exactly three hundred", QString(300, u'b'), QString(300, u'b') },
        { "line breaks become spaces before the cut", QString(QString(150, u'x') + u"\n\n"_s).repeated(4),
            QString(150, u'x') + u' ' + QString(149, u'x') },
        { "a combining mark stays with its letter", QString(299, u'a') + accent + u"zzz"_s,
            QString(299, u'a') + accent },
        { "surrogate pairs are one character", thumb.repeated(400), thumb.repeated(300) },
        { "a joined emoji is one character", QString(299, u'a') + family + family, QString(299, u'a') + family },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CardTask> task = CardTask::of(modelWith({ user(1, c.prompt) }));
        // The next line dereferences the task, so a missing one has to end the test here.
        ASSERT_TRUE(task);
        EXPECT_EQ(task->text, c.expected);
    }
}

} // namespace
