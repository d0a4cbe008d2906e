/*
 * Checks how TeamToolWords turns the title and detail of a tool call into a short line. The title
 * decides the tool; a summary then adds a recipient or a task id found in the text, or stays bare
 * when there is none. The parsing steps are also tested on their own.
 */
#include "Conversation/TeamToolWords.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(TeamToolWordsTest, NameRecognisesTheTitleForms)
{
    // Spaces and tabs around a name are dropped, but a leading newline is not. More text may
    // follow a prefixed name after a space, while a bracket is accepted after the bare name but
    // not after the mcp__larkwell__ form.
    const std::pair<QString, std::optional<QString>> cases[] = {
        { u"send_message"_s, u"send_message"_s },
        { u" \tsend_message\t "_s, u"send_message"_s },
        { u"larkwell.delegate_task"_s, u"delegate_task"_s },
        { u"mcp__larkwell__cancel_task"_s, u"cancel_task"_s },
        { u"larkwell.return_result to bob"_s, u"return_result"_s },
        { u"mcp__larkwell__get_task_status task-1"_s, u"get_task_status"_s },
        { u"list_available_agents({})"_s, u"list_available_agents"_s },
        { u"\nsend_message"_s, std::nullopt },
        { u"send_messages"_s, std::nullopt },
        { u"Send_message"_s, std::nullopt },
        { u"mcp__larkwell__send_message(x)"_s, std::nullopt },
        { u"larkwell.send_message\tx"_s, std::nullopt },
        { u"read"_s, std::nullopt },
    };
    for (const auto &[title, expected] : cases) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_EQ(TeamToolWords::name(title), expected);
    }
}

TEST(TeamToolWordsTest, SummaryAddsRecipientOrTask)
{
    const QHash<QString, QString> none;
    struct Case
    {
        QString title;
        std::optional<QString> detail;
        std::optional<QString> expected;
    };
    // With no detail, the id may come from the title, as for cancel_task. A tool outside the team
    // set gives nothing, even when its detail names a recipient.
    const Case cases[] = {
        { u"list_available_agents"_s, u"Given to bob. task-0123abcd"_s, u"Look up the team"_s },
        { u"larkwell.send_message"_s, u"Sent to Bob Jones. Done"_s, u"Message · Bob Jones"_s },
        { u"delegate_task"_s, u"{\"to\": \"@reviewer\", \"title\": \"x\"}"_s, u"Give a task · reviewer"_s },
        { u"delegate_task"_s, std::nullopt, u"Give a task"_s },
        { u"get_task_status"_s, u"no id here"_s, u"Check task"_s },
        { u"cancel_task(task-0123abcd)"_s, std::nullopt, u"Cancel task · task-0123abcd"_s },
        { u"return_result"_s, u"task-abcdef0123"_s, u"Return result · task-abcdef01"_s },
        { u"edit"_s, u"Given to bob."_s, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(TeamToolWords::summary(c.title, c.detail, none), c.expected);
    }
}

TEST(TeamToolWordsTest, RecipientFallsThroughThePhrasesToTheToMember)
{
    const QHash<QString, QString> names = { { u"bob"_s, u"Bob"_s } };
    struct Case
    {
        QString text;
        std::optional<QString> expected;
    };
    // A phrase counts up to its full stop; without a stop, or with just blanks before it, the next
    // source is tried. The value of "to" loses its @ and is looked up in names, so @bob gives Bob
    // while the unlisted bob-2 stays as it is. Capitals or more than 48 characters rule it out.
    const Case cases[] = {
        { u"Given to  Ada .Sent to Bob."_s, u"Ada"_s },
        { u"Given to Ada, no stop. Sent to Bob."_s, u"Ada, no stop"_s },
        { u"Given to nobody Sent to Bob"_s, std::nullopt },
        { u"Given to  \t. Sent to Carol."_s, u"Carol"_s },
        { u"Given to x \"to\": \"@eve\""_s, u"eve"_s },
        { u"{\"to\" :\t\"@bob\"}"_s, u"Bob"_s },
        { u"{\"to\":\"bob-2\"}"_s, u"bob-2"_s },
        { u"{\"to\":\"Bob\"}"_s, std::nullopt },
        { u"{\"to\":\""_s + QString(49, u'a') + u"\"}"_s, std::nullopt },
        { u"{\"to\":\""_s + QString(48, u'a') + u"\"}"_s, QString(48, u'a') },
        { u"nothing"_s, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TeamToolWords::recipient(c.text, names), c.expected);
    }
}

TEST(TeamToolWordsTest, TaskFindsTheFirstId)
{
    // Twelve digits are cut to the first eight, and the id may start inside a longer word.
    EXPECT_EQ(TeamToolWords::task(u"see task-0123456789ab and task-ffffffff"_s), u"task-01234567"_s);
    EXPECT_EQ(TeamToolWords::task(u"mytask-deadbeef"_s), u"task-deadbeef"_s);
    EXPECT_FALSE(TeamToolWords::task(u"task-0123abc"_s));
    EXPECT_FALSE(TeamToolWords::task(u"task-0123ABCD"_s));
}

} // namespace
