/*
 * Checks how the conversation state, its approval and commands, and plan entries are read from
 * JSON and written back. Reading is lenient: a value that is not an object gives nothing, but
 * inside an object a bad field falls back to its default without spoiling the others. Writing uses
 * a fixed key order and leaves out optional values that are not set. The tests tie the two
 * together by reading written JSON again and comparing the results.
 */
#include "Conversation/ConversationState.h"

#include "Conversation/ConversationPlanEntry.h"
#include "Support/JSONValue.h"
#include "Support/LenientArray.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Parses the text and then reads the state from it. An empty result means that the value was no
// state at all, not that a field was bad.
std::optional<ConversationState> stateOf(const char *json)
{
    return ConversationState::fromJSON(JSONValue::fromJSON(QByteArray(json)));
}

TEST(ConversationStateTest, EmptyObjectTakesEveryDefault)
{
    const std::optional<ConversationState> state = stateOf("{}");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->agent.id, QString());
    EXPECT_EQ(state->agent.name, u"The agent"_s);
    EXPECT_EQ(state->holder, u"chat"_s);
    EXPECT_EQ(state->turn, u"idle"_s);
    EXPECT_FALSE(state->approval);
    EXPECT_TRUE(state->commands.isEmpty());
    EXPECT_EQ(state->last, 0);
    EXPECT_FALSE(state->terminalResume);
    EXPECT_TRUE(state->accepts.isEmpty());
    // last reads 0 here, but no number was reported. The two fields keep that apart from a real
    // report of 0.
    EXPECT_FALSE(state->reportedLast);
    // Ties the reader's defaults to those of a default-constructed state, so a change to one has
    // to be made in the other.
    EXPECT_EQ(*state, ConversationState());
}

TEST(ConversationStateTest, OnlyAnObjectReads)
{
    // These are all valid JSON, so they test the demand for an object and not the parser.
    for (const char *json : { "[]", "null", "\"state\"", "3" }) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(stateOf(json));
    }
    // A missing value can be passed straight in and gives nothing, so callers need not check
    // first.
    EXPECT_FALSE(ConversationState::fromJSON(std::nullopt));
}

TEST(ConversationStateTest, ReadsEveryFieldOfAFullState)
{
    const std::optional<ConversationState> state = stateOf(R"({
        "protocol": 1,
        "agent": {"id": "agt-1", "name": "Ada"},
        "holder": "terminal", "turn": "running",
        "approval": {"id": "ap-1", "title": "Run rm?", "detail": "rm -rf build",
                     "options": [{"id": "once", "label": "Allow once", "kind": "allow_once"}]},
        "commands": [{"name": "compact", "description": "Shrink", "hint": "[focus]"}],
        "last": 57, "terminalResume": true, "accepts": ["steer"]
    })");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->agent, (ConversationState::Agent { u"agt-1"_s, u"Ada"_s }));
    EXPECT_EQ(state->holder, u"terminal"_s);
    EXPECT_EQ(state->turn, u"running"_s);
    ASSERT_TRUE(state->approval);
    EXPECT_EQ(state->approval->detail, u"rm -rf build"_s);
    EXPECT_EQ(state->commands, (QList<ConversationCommand> { { u"compact"_s, u"Shrink"_s, u"[focus]"_s } }));
    EXPECT_EQ(state->last, 57);
    // One "last" key fills both fields.
    EXPECT_EQ(state->reportedLast, 57);
    EXPECT_TRUE(state->terminalResume);
    EXPECT_EQ(state->accepts, QStringList { u"steer"_s });
}

TEST(ConversationStateTest, EachBadFieldFallsBackAlone)
{
    struct Case
    {
        const char *json;
        qint64 last;
        std::optional<qint64> reportedLast;
    };
    // Only a whole number in range counts as reported. 12.0 is whole and reads as 12, while the
    // string "12", 1.5 and 1e300, which is far beyond 64 bits, leave last at 0 with nothing
    // reported. A plain 0 is a real report.
    const Case cases[] = {
        { R"({"last": 0})", 0, 0 },
        { R"({"last": 12})", 12, 12 },
        { R"({"last": 12.0})", 12, 12 },
        { R"({})", 0, std::nullopt },
        { R"({"last": null})", 0, std::nullopt },
        { R"({"last": "12"})", 0, std::nullopt },
        { R"({"last": 1.5})", 0, std::nullopt },
        { R"({"last": 1e300})", 0, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const std::optional<ConversationState> state = stateOf(c.json);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->last, c.last);
        EXPECT_EQ(state->reportedLast, c.reportedLast);
    }

    // Each field here is wrong in its own way, and the result equals the default state. An agent
    // without a name loses its id too, an approval needs an id, and a single number among the
    // accepts drops that whole list.
    const std::optional<ConversationState> wrong = stateOf(R"({
        "agent": {"id": "agt-1"}, "holder": 3, "turn": null, "approval": {"title": "no id"},
        "commands": {"name": "compact"}, "terminalResume": "yes", "accepts": ["steer", 1]
    })");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(*wrong, ConversationState());
}

TEST(ConversationStateTest, CommandsSkipUnreadableElements)
{
    // Unlike the accepts, commands are judged one by one: 7 and the nameless object are skipped
    // and their neighbours stay. For "c" only the bad description and hint fall back.
    const std::optional<ConversationState> state = stateOf(R"({
        "commands": [{"name": "a"}, 7, {"description": "no name"}, {"name": "b", "hint": "h"},
                     {"name": "c", "description": 5, "hint": 6}],
        "turn": "running"
    })");
    ASSERT_TRUE(state);
    const QList<ConversationCommand> expected = {
        { u"a"_s, QString(), std::nullopt },
        { u"b"_s, QString(), u"h"_s },
        { u"c"_s, QString(), std::nullopt },
    };
    EXPECT_EQ(state->commands, expected);
    EXPECT_EQ(state->turn, u"running"_s);
}

TEST(ConversationStateTest, ApprovalDefaultsAndQuickAllow)
{
    // An id is enough for an approval; the title then gets its default text.
    const std::optional<ConversationApproval> bare
        = ConversationApproval::fromJSON(JSONValue::fromJSON(R"({"id": "ap"})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->title, u"The agent wants to continue"_s);
    EXPECT_FALSE(bare->detail);
    EXPECT_TRUE(bare->options.isEmpty());
    EXPECT_FALSE(bare->quickAllow());

    const std::optional<ConversationApproval> approval = ConversationApproval::fromJSON(JSONValue::fromJSON(R"({
        "id": "ap", "options": [
            {"id": "other"},
            {"id": "once", "label": "Allow once", "kind": "allow_once"},
            {"label": "no id", "kind": "allow_once"},
            {"id": "always", "label": "Always allow", "kind": "allow_always"},
            {"id": "deny", "label": "Deny", "kind": "reject_once"},
            {"id": "twice", "kind": "allow_once"}
        ]})"));
    ASSERT_TRUE(approval);
    // Six options go in and the one without an id is dropped, so "twice" moves up to index 4.
    ASSERT_EQ(approval->options.size(), 5);
    EXPECT_EQ(approval->options[0], (ConversationApprovalOption { u"other"_s, u"other"_s, u"other"_s }));
    // Picks "once" at index 1, ahead of "always" and "twice", which also allow.
    EXPECT_EQ(approval->quickAllow(), approval->options[1]);
    // Without a label, the option shows its id.
    EXPECT_EQ(approval->options[4].label, u"twice"_s);

    const std::pair<const char *, bool> allows[] = {
        { "other", false },
        { "once", true },
        { "always", true },
        { "deny", false },
        { "twice", true },
    };
    // The check for exactly five options above keeps this index inside the five-row table.
    for (qsizetype i = 0; i < approval->options.size(); ++i) {
        SCOPED_TRACE(allows[i].first);
        EXPECT_EQ(approval->options[i].id, QString::fromUtf8(allows[i].first));
        EXPECT_EQ(approval->options[i].allows(), allows[i].second);
    }
    // The kind must match exactly; "Allow" is not one of the allowing kinds.
    EXPECT_FALSE((ConversationApprovalOption { u"x"_s, u"x"_s, u"Allow"_s }).allows());
}

TEST(ConversationStateTest, PlanEntriesReadLeniently)
{
    // An entry needs a text that is a string. A missing status becomes "pending", while the entry
    // with only a status, the null and the numeric text are skipped.
    const JSONValue object = JSONValue::fromJSON(R"({"entries": [{"text": "a"}, {"status": "done"},
        {"text": "b", "status": "done"}, null, {"text": 3}]})");
    const QList<ConversationPlanEntry> expected = { { u"a"_s, u"pending"_s }, { u"b"_s, u"done"_s } };
    EXPECT_EQ(lenientArray<ConversationPlanEntry>(object, u"entries"_s), expected);
    EXPECT_TRUE(lenientArray<ConversationPlanEntry>(object, u"missing"_s).isEmpty());
    // An object in place of the list gives an empty list, just like a missing key.
    EXPECT_TRUE(lenientArray<ConversationPlanEntry>(JSONValue::fromJSON(R"({"entries": {"text": "a"}})"), u"entries"_s)
                    .isEmpty());
}

TEST(ConversationStateTest, WritesBackWhatItRead)
{
    const std::optional<ConversationState> state = stateOf(R"({
        "agent": {"id": "agt-1", "name": "Ada"}, "holder": "terminal", "turn": "running",
        "approval": {"id": "ap", "title": "T", "detail": "D", "options": [{"id": "o", "label": "L", "kind": "k"}]},
        "commands": [{"name": "a", "description": "d"}, {"name": "b", "description": "", "hint": "h"}],
        "last": 9, "terminalResume": true, "accepts": ["steer"]
    })");
    ASSERT_TRUE(state);
    const JSONValue written = state->json();
    // The reported number has no key of its own and is worked out again from "last" on reading.
    // The comparison below holds because this state did report one, 9.
    EXPECT_FALSE(written.member(u"reportedLast"_s));
    EXPECT_EQ(ConversationState::fromJSON(written), state);

    // Unset values must leave their keys out altogether, and reading the result must give the same
    // unset values back.
    ConversationState noApproval = *state;
    noApproval.approval.reset();
    noApproval.commands[1].hint.reset();
    const JSONValue plain = noApproval.json();
    EXPECT_FALSE(plain.member(u"approval"_s));
    EXPECT_FALSE(plain.member(u"commands"_s)->array()->at(1).member(u"hint"_s));
    EXPECT_EQ(ConversationState::fromJSON(plain), noApproval);
}

TEST(ConversationStateTest, WritesTextWithKeysInFixedOrder)
{
    const std::optional<ConversationState> state = stateOf(R"({
        "agent": {"id": "agt-1", "name": "Ada"}, "holder": "terminal", "turn": "running",
        "approval": {"id": "ap", "title": "T", "detail": "D", "options": [{"id": "o", "label": "L", "kind": "k"}]},
        "commands": [{"name": "a", "description": "d"}, {"name": "b", "description": "", "hint": "h"}],
        "last": 9, "terminalResume": true, "accepts": ["steer", "a\"b"]
    })");
    ASSERT_TRUE(state);
    // The pieces join into one literal and are compared byte for byte, so key order, missing
    // spaces and the escaped quote all count.
    const QByteArray full
        = R"({"agent":{"id":"agt-1","name":"Ada"},"holder":"terminal","turn":"running",)"
          R"("approval":{"id":"ap","title":"T","detail":"D","options":[{"id":"o","label":"L","kind":"k"}]},)"
          R"("commands":[{"name":"a","description":"d"},{"name":"b","description":"","hint":"h"}],)"
          R"("last":9,"terminalResume":true,"accepts":["steer","a\"b"]})";
    EXPECT_EQ(state->jsonText(), full);
    EXPECT_EQ(JSONValue::fromJSON(state->jsonText()), state->json());

    // With no approval its key is absent, but empty lists, false and 0 are still written out.
    EXPECT_EQ(ConversationState().jsonText(),
        QByteArray(R"({"agent":{"id":"","name":"The agent"},"holder":"chat","turn":"idle","commands":[],)"
                   R"("last":0,"terminalResume":false,"accepts":[]})"));
    EXPECT_EQ(ConversationApproval { u"ap"_s }.jsonText(),
        QByteArray(R"({"id":"ap","title":"The agent wants to continue","options":[]})"));
    // The text holds a real line break, while the raw string expects a backslash followed by n.
    // The slash is written without an escape.
    EXPECT_EQ((ConversationPlanEntry { u"a/b\n"_s, u"done"_s }).jsonText(),
        QByteArray(R"({"text":"a/b\n","status":"done"})"));
}

} // namespace
