#include "Conversation/ConversationWire.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

std::optional<ConversationLine> decode(const char *json)
{
    return ConversationWire::decode(QByteArray(json));
}

template<typename T> std::optional<T> payloadOf(const std::optional<ConversationLine> &line)
{
    if (!line)
        return std::nullopt;
    if (const T *payload = std::get_if<T>(&line->payload))
        return *payload;
    return std::nullopt;
}

template<typename T> std::optional<T> eventOf(const char *json)
{
    const std::optional<ConversationEvent> event = payloadOf<ConversationEvent>(decode(json));
    if (!event)
        return std::nullopt;
    if (const T *payload = std::get_if<T>(&event->payload))
        return *payload;
    return std::nullopt;
}

TEST(ConversationWireTest, UnreadableMessagesGiveNothing)
{
    const char *cases[] = {
        "",
        "[]",
        "null",
        "\"state\"",
        "{}",
        R"({"type":7})",
        R"({"type":null})",
        "{\"type\":\"progress\"",
        R"({"type":"Progress"})",
        R"({"type":"hello"})",
        R"({"type":"state"})",
        R"({"type":"state","state":[]})",
        R"({"type":"delta","text":"x"})",
        R"({"type":"delta","kind":3})",
        R"({"type":"refused","reason":"x"})",
        R"({"type":"event"})",
        R"({"type":"event","event":{"n":"1","kind":"message"}})",
        R"({"type":"event","event":{"n":1}})",
        R"({"type":"event","event":{"n":1.5,"kind":"message"}})",
        R"({"type":"event","event":{"n":1,"kind":5}})",
        R"({"type":"usage"})",
        R"({"type":"usage","context":{"used":0,"size":0}})",
        R"({"type":"usage","context":{"used":-1,"size":10}})",
        R"({"type":"usage","context":{"used":"1","size":10}})",
        R"({"type":"usage","context":{"used":1}})",
        R"({"type":"task"})",
    };
    for (const char *json : cases) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(decode(json));
    }
}

TEST(ConversationWireTest, StateLineCarriesTheState)
{
    const auto state = payloadOf<ConversationState>(decode(R"({"type":"state","state":{"turn":"running","last":4}})"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->turn, u"running"_s);
    EXPECT_EQ(state->reportedLast, 4);
}

TEST(ConversationWireTest, SmallLinesTakeTheirDefaults)
{
    EXPECT_EQ(payloadOf<ConversationLine::Delta>(decode(R"({"type":"delta","kind":"message"})")),
        (ConversationLine::Delta { u"message"_s, QString() }));
    EXPECT_EQ(payloadOf<ConversationLine::Delta>(decode(R"({"type":"delta","kind":"thought","text":"hm","extra":1})")),
        (ConversationLine::Delta { u"thought"_s, u"hm"_s }));
    EXPECT_EQ(payloadOf<ConversationLine::Progress>(decode(R"({"type":"progress"})")), ConversationLine::Progress {});
    EXPECT_EQ(payloadOf<ConversationLine::Progress>(decode(R"({"type":"progress","message":"Reading","thought":7})")),
        (ConversationLine::Progress { u"Reading"_s, QString() }));
}

TEST(ConversationWireTest, RefusalsAndWhetherTheyAreFinal)
{
    const auto refusal = payloadOf<ConversationRefusal>(
        decode(R"({"type":"refused","code":"agent_unavailable","reason":"failed","where":"cloud","credential":"c1"})"));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, (ConversationRefusal { u"agent_unavailable"_s, u"failed"_s, u"c1"_s, u"cloud"_s }));
    EXPECT_TRUE(refusal->isFinal());

    struct Case
    {
        QString code;
        std::optional<QString> reason;
        bool final;
    };
    const Case cases[] = {
        { u"agent_unavailable"_s, u"not_started"_s, true },
        { u"agent_unavailable"_s, u"created"_s, true },
        { u"agent_unavailable"_s, u"terminated"_s, true },
        { u"agent_unavailable"_s, u"archived"_s, true },
        { u"agent_unavailable"_s, u"profile_invalid"_s, true },
        { u"agent_unavailable"_s, u"starting"_s, false },
        { u"agent_unavailable"_s, std::nullopt, false },
        { u"protocol_unsupported"_s, u"failed"_s, false },
        { u"credits_exhausted"_s, std::nullopt, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString() + " " + c.reason.value_or(QString()).toStdString());
        EXPECT_EQ((ConversationRefusal { c.code, c.reason, {}, {} }).isFinal(), c.final);
    }
}

TEST(ConversationWireTest, ModelsLineFindsTheCurrentModel)
{
    struct Case
    {
        const char *json;
        ConversationRunningModel expected;
    };
    const Case cases[] = {
        { R"({"type":"models","current":"b","models":[{"id":"a","name":"A"},{"name":"no id"},
             {"id":"b","name":"B","description":"Big"}]})",
            { u"b"_s, u"B"_s, u"Big"_s } },
        { R"({"type":"models","current":"b","models":[{"id":"b","name":5},{"id":"b","name":null,"description":"x"}]})",
            { u"b"_s, std::nullopt, u"x"_s } },
        { R"({"type":"models","models":[{"id":"a","name":"A"}]})", {} },
        { R"({"type":"models","current":"a","models":{"id":"a","name":"A"}})", { u"a"_s, {}, {} } },
        { R"({"type":"models","current":"a"})", { u"a"_s, {}, {} } },
        { R"({"type":"models","current":"c","models":[{"id":"a","name":"A"}]})", { u"c"_s, {}, {} } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(payloadOf<ConversationLine::Models>(decode(c.json)), ConversationLine::Models { c.expected });
    }
}

TEST(ConversationWireTest, UsageIsCappedAndTruncated)
{
    struct Case
    {
        const char *json;
        ConversationContext expected;
    };
    const Case cases[] = {
        { R"({"type":"usage","context":{"used":1.9,"size":200000.7}})", { 1, 200000 } },
        { R"({"type":"usage","context":{"used":5e15,"size":1e300}})", { 1'000'000'000'000, 1'000'000'000'000 } },
        { R"({"type":"usage","context":{"used":0,"size":0.5}})", { 0, 0 } },
        { R"({"type":"usage","context":{"used":9223372036854775807,"size":10}})", { 1'000'000'000'000, 10 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(payloadOf<ConversationLine::Usage>(decode(c.json)), ConversationLine::Usage { c.expected });
    }
}

TEST(ConversationWireTest, PercentRoundsHalfUpAndClamps)
{
    const std::tuple<qint64, qint64, int> cases[] = {
        { 50, 200, 25 },
        { 10, 0, 0 },
        { 300, 200, 100 },
        { 1, 200, 1 },
        { 0, 200, 0 },
        { 1, 1000, 0 },
        { -5, 10, 0 },
    };
    for (const auto &[used, size, percent] : cases) {
        SCOPED_TRACE(std::to_string(used) + "/" + std::to_string(size));
        EXPECT_EQ((ConversationContext { used, size }).percent(), percent);
    }
}

TEST(ConversationWireTest, TaskLineSetsOrClearsTheTask)
{
    using Task = ConversationLine::Task;
    EXPECT_EQ(payloadOf<Task>(decode(R"({"type":"task","task":{"name":" Fix CI \n","summary":"\tRed build "}})")),
        (Task { ConversationTask { u"Fix CI"_s, u"Red build"_s } }));
    for (const char *json : { R"({"type":"task","task":null})", R"({"type":"task","task":"x"})",
             R"({"type":"task","task":{"name":"  \n","summary":"s"}})", R"({"type":"task","task":{"name":"n"}})",
             R"({"type":"task","task":{"name":"n","summary":3}})" }) {
        SCOPED_TRACE(json);
        EXPECT_EQ(payloadOf<Task>(decode(json)), Task {});
    }

    // Cut by characters as people see them: "e" with a combining accent is one character.
    const QString accented = u"e\u0301"_s;
    const QString longName = u"  "_s + accented.repeated(100);
    const QString longSummary = QString(250, u'x');
    const QByteArray json
        = u"{\"type\":\"task\",\"task\":{\"name\":\"%1\",\"summary\":\"%2\"}}"_s.arg(longName, longSummary).toUtf8();
    const auto task = payloadOf<Task>(ConversationWire::decode(json));
    ASSERT_TRUE(task && task->task);
    EXPECT_EQ(task->task->name, accented.repeated(80));
    EXPECT_EQ(task->task->summary, QString(200, u'x'));
}

TEST(ConversationWireTest, EventKindsAndTheirDefaults)
{
    EXPECT_EQ(payloadOf<ConversationEvent>(decode(R"({"type":"event","event":{"n":3,"kind":"user","text":"hi"}})")),
        (ConversationEvent { 3, ConversationEvent::User { u"hi"_s } }));
    EXPECT_EQ(eventOf<ConversationEvent::User>(R"({"type":"event","event":{"n":3,"kind":"user",
        "from":{"agent":"a","name":"Ada"}}})"),
        ConversationEvent::User {});
    EXPECT_EQ(eventOf<ConversationEvent::Message>(R"({"type":"event","event":{"n":4,"kind":"message","text":"ok"}})"),
        ConversationEvent::Message { u"ok"_s });
    EXPECT_EQ(eventOf<ConversationEvent::Thought>(R"({"type":"event","event":{"n":4,"kind":"thought","text":1}})"),
        ConversationEvent::Thought {});
    EXPECT_EQ(eventOf<ConversationEvent::Tool>(R"({"type":"event","event":{"n":5,"kind":"tool"}})"),
        (ConversationEvent::Tool { QString(), u"other"_s, u"Used a tool"_s, u"running"_s, u"Used a tool"_s, {} }));
    EXPECT_EQ(eventOf<ConversationEvent::Tool>(R"({"type":"event","event":{"n":5,"kind":"tool","id":"c1",
        "tool":"read","title":"Read a.txt","status":"done","detail":"10 lines"}})"),
        (ConversationEvent::Tool { u"c1"_s, u"read"_s, u"Read a.txt"_s, u"done"_s, u"Read a.txt"_s, u"10 lines"_s }));
    EXPECT_EQ(eventOf<ConversationEvent::ToolUpdate>(R"({"type":"event","event":{"n":6,"kind":"tool.update",
        "status":"failed","summary":9}})"),
        (ConversationEvent::ToolUpdate { QString(), u"failed"_s, {}, {}, {} }));
    EXPECT_EQ(eventOf<ConversationEvent::Plan>(R"({"type":"event","event":{"n":7,"kind":"plan"}})"),
        ConversationEvent::Plan {});
    EXPECT_EQ(eventOf<ConversationEvent::Plan>(R"({"type":"event","event":{"n":7,"kind":"plan",
        "entries":[{"text":"a","status":"done"},{"status":"x"}]}})"),
        (ConversationEvent::Plan { { { u"a"_s, u"done"_s } } }));
    EXPECT_EQ(eventOf<ConversationEvent::Approval>(R"({"type":"event","event":{"n":8,"kind":"approval",
        "approval":{"id":"ap"}}})"),
        (ConversationEvent::Approval { ConversationApproval { u"ap"_s } }));
    EXPECT_EQ(eventOf<ConversationEvent::Unknown>(R"({"type":"event","event":{"n":8,"kind":"approval",
        "approval":{"title":"no id"}}})"),
        ConversationEvent::Unknown { u"approval"_s });
    EXPECT_EQ(eventOf<ConversationEvent::Answered>(R"({"type":"event","event":{"n":9,"kind":"answered","id":"ap"}})"),
        (ConversationEvent::Answered { u"ap"_s, QString() }));
    EXPECT_EQ(eventOf<ConversationEvent::Cleared>(R"({"type":"event","event":{"n":10,"kind":"cleared"}})"),
        ConversationEvent::Cleared { false });
    EXPECT_EQ(eventOf<ConversationEvent::Cleared>(R"({"type":"event","event":{"n":10,"kind":"cleared","fresh":true}})"),
        ConversationEvent::Cleared { true });
    EXPECT_EQ(eventOf<ConversationEvent::Held>(R"({"type":"event","event":{"n":11,"kind":"held"}})"),
        ConversationEvent::Held { u"chat"_s });
    EXPECT_EQ(eventOf<ConversationEvent::Held>(R"({"type":"event","event":{"n":11,"kind":"held","by":"terminal"}})"),
        ConversationEvent::Held { u"terminal"_s });
    EXPECT_EQ(eventOf<ConversationEvent::NotSignedIn>(R"({"type":"event","event":{"n":12,"kind":"notice",
        "code":"runtime_not_signed_in","runtime":"codex","text":"Sign in"}})"),
        (ConversationEvent::NotSignedIn { u"codex"_s, u"Sign in"_s }));
    EXPECT_EQ(eventOf<ConversationEvent::Notice>(R"({"type":"event","event":{"n":12,"kind":"notice","text":"t"}})"),
        (ConversationEvent::Notice { QString(), u"t"_s }));
    EXPECT_EQ(payloadOf<ConversationEvent>(decode(R"({"type":"event","event":{"n":13,"kind":"Tool.Later"}})")),
        (ConversationEvent { 13, ConversationEvent::Unknown { u"Tool.Later"_s } }));
}

TEST(ConversationWireTest, UserLineWithSenderIsDelivered)
{
    const auto delivered = eventOf<ConversationEvent::Delivered>(R"({"type":"event","event":{"n":3,"kind":"user",
        "text":"Message from Ada:\nHello","task":"t-1","from":{"agent":"a","name":"Ada","handle":"ada"}}})");
    ASSERT_TRUE(delivered);
    EXPECT_EQ(
        delivered->turn, DeliveredTurn::of(u"Message from Ada:\nHello"_s, { u"a"_s, u"Ada"_s, u"ada"_s }, u"t-1"_s));
    EXPECT_EQ(delivered->turn.body, u"Hello"_s);
    EXPECT_EQ(delivered->turn.task, u"t-1"_s);
}

TEST(ConversationWireTest, TurnEventsReadTheirTime)
{
    const QDateTime at(QDate(2026, 3, 1), QTime(12, 30, 5, 250), Qt::UTC);
    struct Case
    {
        const char *json;
        ConversationEvent::Turn expected;
    };
    const Case cases[] = {
        { R"({"type":"event","event":{"n":1,"kind":"turn","state":"started","at":"2026-03-01T12:30:05.250Z"}})",
            { true, {}, at } },
        { R"({"type":"event","event":{"n":1,"kind":"turn","state":"started","at":"2026-03-01T14:30:05+02:00"}})",
            { true, {}, at.addMSecs(-250) } },
        { R"({"type":"event","event":{"n":1,"kind":"turn","state":"ended","reason":"done","at":"yesterday"}})",
            { false, u"done"_s, {} } },
        { R"({"type":"event","event":{"n":1,"kind":"turn","at":"2026-03-01 12:30:05Z"}})", { false, {}, {} } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(eventOf<ConversationEvent::Turn>(c.json), c.expected);
    }
}

TEST(ConversationWireTest, EncodesEveryOutgoingMessageExactly)
{
    const std::pair<ConversationOutgoing, QByteArray> cases[] = {
        { ConversationOutgoing::hello(42), R"({"type":"hello","protocol":1,"since":42})" },
        { ConversationOutgoing::hello(0), R"({"type":"hello","protocol":1,"since":0})" },
        { ConversationOutgoing::hello(-3), R"({"type":"hello","protocol":1,"since":-3})" },
        { ConversationOutgoing::prompt(u"Say \"hi\" to a/b"_s), R"({"type":"prompt","text":"Say \"hi\" to a/b"})" },
        { ConversationOutgoing::steer(u"tab\tnew\nline\\ \u0001 é 🙂"_s),
            "{\"type\":\"steer\",\"text\":\"tab\\tnew\\nline\\\\ \\u0001 \xc3\xa9 \xf0\x9f\x99\x82\"}" },
        { ConversationOutgoing::answer(u"ap-1"_s, u"once"_s),
            R"({"type":"answer","approval":"ap-1","option":"once"})" },
        { ConversationOutgoing::hold(u"chat"_s), R"({"type":"hold","to":"chat"})" },
        { ConversationOutgoing::cancel(), R"({"type":"cancel"})" },
    };
    for (const auto &[message, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_EQ(ConversationWire::encode(message), expected);
    }
}

} // namespace
