/*
 * Checks how a delivered text is sorted into result, task or message by its first line, and how
 * title, state and body are cut out of it. The sender is parsed separately from JSON and handed to
 * `DeliveredTurn::of`, as is the optional task id that a result or task header has to match. A
 * text whose header doesn't fit exactly becomes a message with its text untouched.
 */
#include "Conversation/DeliveredTurn.h"

#include "Support/JSONValue.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const DeliveredSender ada { u"agt-1"_s, u"Ada"_s, u"ada"_s };

// Extra keys such as `x` are ignored, but a missing text, a number in place of a text, or an array
// instead of an object yields no sender at all.
TEST(DeliveredTurnTest, SenderNeedsAllThreeTexts)
{
    EXPECT_EQ(
        DeliveredSender::fromJSON(JSONValue::fromJSON(R"({"agent":"agt-1","name":"Ada","handle":"ada","x":1})")), ada);
    for (const char *json : { R"({"name":"Ada","handle":"ada"})", R"({"agent":"agt-1","handle":"ada"})",
             R"({"agent":"agt-1","name":"Ada"})", R"({"agent":1,"name":"Ada","handle":"ada"})",
             R"(["agt-1","Ada","ada"])" }) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(DeliveredSender::fromJSON(JSONValue::fromJSON(QByteArray(json))));
    }
}

TEST(DeliveredTurnTest, HeadersDecideTheKind)
{
    using Kind = DeliveredTurn::Kind;
    // One text with its task id, and the parts expected from it; an empty `title` or `state` means
    // the part is absent.
    struct Case
    {
        const char *name;
        QString text;
        std::optional<QString> task;
        Kind kind;
        std::optional<QString> title;
        std::optional<QString> state;
        QString body;
    };
    // The indent and the final newline are there to show that the body is trimmed once the header
    // is recognised.
    const QString result = u"Task task-0123abcd from you to Bob is completed:\n  All tests pass.\n"_s;
    // The space after the title must go, and so must the closing instruction, leaving "The build
    // fails on arm." as the body.
    const QString task = u"Task task-0123abcd from Ada (ada): Fix the build \nThe build fails on arm.\n\n"
                         "When you're done, call return_result with task-0123abcd."_s;
    // Near misses sit beside the matches. A state may hold a hyphen but no capital, so `timed-out`
    // passes and `Done` doesn't. The closing sentence is cut at its last occurrence, so an earlier
    // one quoted in the body survives. A message header must end in a colon directly followed by a
    // newline or the end of the text, whereas a task header may have blanks there when it has no
    // title.
    const Case cases[] = {
        { "result", result, u"task-0123abcd"_s, Kind::result, {}, u"completed"_s, u"All tests pass."_s },
        { "result with hyphenated state", u"Task t-1 from you to Bob is timed-out:"_s, u"t-1"_s, Kind::result, {},
            u"timed-out"_s, QString() },
        { "result of another task id", result, u"task-99999999"_s, Kind::message, {}, {}, result },
        { "upper-case state", u"Task t-1 from you to Bob is Done:\nbody"_s, u"t-1"_s, Kind::message, {}, {},
            u"Task t-1 from you to Bob is Done:\nbody"_s },
        { "task", task, u"task-0123abcd"_s, Kind::task, u"Fix the build"_s, {}, u"The build fails on arm."_s },
        { "task without title", u"Task t-1 from Ada (ada):   \t\nDo it."_s, u"t-1"_s, Kind::task, {}, {}, u"Do it."_s },
        { "task cut at the last closing sentence",
            u"Task t-1 from Ada (ada): T\nA When you're done, call return_result B\nWhen you're done, call return_result C"_s,
            u"t-1"_s, Kind::task, u"T"_s, {}, u"A When you're done, call return_result B"_s },
        { "task header without a task id", task, std::nullopt, Kind::message, {}, {}, task },
        { "message", u"Message from Ada (ada):\n\n Hello \n"_s, std::nullopt, Kind::message, {}, {}, u"Hello"_s },
        { "message header alone", u"Message from Ada:"_s, std::nullopt, Kind::message, {}, {}, QString() },
        { "message header with a space after the colon", u"Message from Ada: \nHi"_s, std::nullopt, Kind::message, {},
            {}, u"Message from Ada: \nHi"_s },
        { "carriage return does not end the header", u"Message from Ada:\r\nHi"_s, std::nullopt, Kind::message, {}, {},
            u"Message from Ada:\r\nHi"_s },
        { "plain text", u"just words"_s, u"t-1"_s, Kind::message, {}, {}, u"just words"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DeliveredTurn turn = DeliveredTurn::of(c.text, ada, c.task);
        EXPECT_EQ(turn.kind, c.kind);
        // The sender is the one passed in, not one read from the header: the result header says
        // "from you to Bob", and `from` is still `ada`.
        EXPECT_EQ(turn.from, ada);
        // The task id is kept as given even when the text turns out to be a plain message.
        EXPECT_EQ(turn.task, c.task);
        EXPECT_EQ(turn.title, c.title);
        EXPECT_EQ(turn.state, c.state);
        EXPECT_EQ(turn.body, c.body);
    }
}

// The label is worked out from `kind` and the sender's name on each call, so changing `kind` in
// place is enough to change it.
TEST(DeliveredTurnTest, LabelNamesKindAndSender)
{
    DeliveredTurn turn = DeliveredTurn::of(u"hi"_s, ada, std::nullopt);
    EXPECT_EQ(turn.label(), u"Message from Ada"_s);
    turn.kind = DeliveredTurn::Kind::task;
    EXPECT_EQ(turn.label(), u"Task from Ada"_s);
    turn.kind = DeliveredTurn::Kind::result;
    EXPECT_EQ(turn.label(), u"Result from Ada"_s);
}

} // namespace
