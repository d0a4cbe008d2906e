/*
 * Decodes JSON lines into ConversationLine values and encodes ConversationOutgoing messages into
 * exact bytes. The earlier tests go through decode and pick out one payload with payloadOf or
 * eventOf. The later ones compare decodeScanned, which may decline a line, with decodeDocument,
 * which serves as the reference, and with decode, which must agree with the reference in either
 * case. Three tables of lines feed them, and the mutation test uses all three as seeds, so a row's
 * table, and in places its position, matters.
 */
#include "Conversation/ConversationWire.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <iterator>
#include <random>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The QByteArray is built from a C string and so ends at the first NUL byte. Lines with a raw NUL
// have to be made as a QByteArray and given to ConversationWire::decode directly.
std::optional<ConversationLine> decode(const char *json)
{
    return ConversationWire::decode(QByteArray(json));
}

// Gives nothing both when the line did not decode and when it holds another kind of payload, so a
// comparison with an expected value fails in either case. The payload is copied out because
// callers pass temporaries, into which a returned pointer would dangle.
template<typename T> std::optional<T> payloadOf(const std::optional<ConversationLine> &line)
{
    if (!line)
        return std::nullopt;
    if (const T *payload = std::get_if<T>(&line->payload))
        return *payload;
    return std::nullopt;
}

// Unwraps two variants: the line must hold an event, and the event must hold a T. The event's
// number is lost on the way, so tests that check n use payloadOf<ConversationEvent> and compare
// the whole event.
template<typename T> std::optional<T> eventOf(const char *json)
{
    const std::optional<ConversationEvent> event = payloadOf<ConversationEvent>(decode(json));
    if (!event)
        return std::nullopt;
    if (const T *payload = std::get_if<T>(&event->payload))
        return *payload;
    return std::nullopt;
}

// These rows fix which members a line cannot do without, such as the kind of a delta or a whole
// number n in an event. Type names are matched by case, so "Progress" is refused, and so is
// "hello", which is only sent. A task line without its task member gives nothing, while one with a
// null task decodes and clears the task.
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
        // This is the only check here that tells a refused line from one of an unexpected kind,
        // since it looks at the optional that decode returns and not at a payload.
        EXPECT_FALSE(decode(json));
    }
}

TEST(ConversationWireTest, StateLineCarriesTheState)
{
    const auto state = payloadOf<ConversationState>(decode(R"({"type":"state","state":{"turn":"running","last":4}})"));
    // ASSERT ends the test here on failure; going on would dereference an empty optional.
    ASSERT_TRUE(state);
    EXPECT_EQ(state->turn, u"running"_s);
    // The JSON member "last" arrives as reportedLast.
    EXPECT_EQ(state->reportedLast, 4);
}

// Optional members that are missing or of the wrong type read as empty, and unknown members are
// passed over: "thought":7 gives the same value as no thought at all. QString compares null and
// empty as equal, so these checks do not tell the two apart.
TEST(ConversationWireTest, SmallLinesTakeTheirDefaults)
{
    // The parentheses around the expected value keep the preprocessor from taking the comma inside
    // the braces as one between macro arguments.
    EXPECT_EQ(payloadOf<ConversationLine::Delta>(decode(R"({"type":"delta","kind":"message"})")),
        (ConversationLine::Delta { u"message"_s, QString() }));
    EXPECT_EQ(payloadOf<ConversationLine::Delta>(decode(R"({"type":"delta","kind":"thought","text":"hm","extra":1})")),
        (ConversationLine::Delta { u"thought"_s, u"hm"_s }));
    EXPECT_EQ(payloadOf<ConversationLine::Progress>(decode(R"({"type":"progress"})")), ConversationLine::Progress {});
    EXPECT_EQ(payloadOf<ConversationLine::Progress>(decode(R"({"type":"progress","message":"Reading","thought":7})")),
        (ConversationLine::Progress { u"Reading"_s, QString() }));
}

// Whether a refusal is final depends on code and reason together. "failed" is final with
// agent_unavailable but not with protocol_unsupported, and agent_unavailable alone, or with
// "starting", is not final either.
TEST(ConversationWireTest, RefusalsAndWhetherTheyAreFinal)
{
    const auto refusal = payloadOf<ConversationRefusal>(
        decode(R"({"type":"refused","code":"agent_unavailable","reason":"failed","where":"cloud","credential":"c1"})"));
    ASSERT_TRUE(refusal);
    // The members stand in the order code, reason, credential, where, which is not the order of
    // the JSON line. All are strings, so a swapped pair would still compile.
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
        // value_or is needed because some rows have no reason; they show as the code followed by a
        // space.
        SCOPED_TRACE(c.code.toStdString() + " " + c.reason.value_or(QString()).toStdString());
        EXPECT_EQ((ConversationRefusal { c.code, c.reason, {}, {} }).isFinal(), c.final);
    }
}

// The line's current id is looked up among its models to fill in name and description. An id that
// matches no entry, or a models member that is not an array, still gives the id alone; without a
// current id the result stays empty even if models are listed.
TEST(ConversationWireTest, ModelsLineFindsTheCurrentModel)
{
    struct Case
    {
        const char *json;
        ConversationRunningModel expected;
    };
    // The second row lists the id b twice. Its expected description comes from the second entry,
    // and the name stays empty because neither 5 nor null is a string.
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

// Fractions are cut, not rounded: 1.9 gives 1 and 200000.7 gives 200000. Both numbers are capped
// at 1'000'000'000'000, also when the input is as large as 1e300, which no qint64 could hold.
TEST(ConversationWireTest, UsageIsCappedAndTruncated)
{
    struct Case
    {
        const char *json;
        ConversationContext expected;
    };
    // A size of 0 is refused in UnreadableMessagesGiveNothing, yet 0.5 is accepted here and
    // becomes 0. A decoded context can therefore have size 0, and percent has to cope with that.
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

// 1 of 200 is 0.5 percent and rounds up to 1, while 1 of 1000 is 0.1 and rounds to 0. 300 of 200
// would be 150 and is held at 100, a negative use gives 0, and a size of 0 gives 0 instead of a
// division by zero.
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

// Name and summary are trimmed, and a task needs both as strings and a name that is not blank.
// When that fails, the line still decodes, but to a Task without content, which clears the task.
TEST(ConversationWireTest, TaskLineSetsOrClearsTheTask)
{
    using Task = ConversationLine::Task;
    EXPECT_EQ(payloadOf<Task>(decode(R"({"type":"task","task":{"name":" Fix CI \n","summary":"\tRed build "}})")),
        (Task { ConversationTask { u"Fix CI"_s, u"Red build"_s } }));
    for (const char *json : { R"({"type":"task","task":null})", R"({"type":"task","task":"x"})",
             R"({"type":"task","task":{"name":"  \n","summary":"s"}})", R"({"type":"task","task":{"name":"n"}})",
             R"({"type":"task","task":{"name":"n","summary":3}})" }) {
        SCOPED_TRACE(json);
        // Comparing with Task {} also proves that the line decoded: an empty optional would not
        // equal it.
        EXPECT_EQ(payloadOf<Task>(decode(json)), Task {});
    }

    // Cut by characters as people see them: "e" with a combining accent is one character.
    const QString accented = u"e\u0301"_s;
    // The two leading spaces test the order of the steps. Trimming first and cutting to 80
    // afterwards leaves 80 accented letters; cutting first would leave 78. Each letter is two
    // UTF-16 units, so a cut at 80 units would leave only 40.
    const QString longName = u"  "_s + accented.repeated(100);
    const QString longSummary = QString(250, u'x');
    const QByteArray json
        = u"{\"type\":\"task\",\"task\":{\"name\":\"%1\",\"summary\":\"%2\"}}"_s.arg(longName, longSummary).toUtf8();
    const auto task = payloadOf<Task>(ConversationWire::decode(json));
    // Both levels are checked before use: the line must be a task line, and it must hold a task.
    ASSERT_TRUE(task && task->task);
    EXPECT_EQ(task->task->name, accented.repeated(80));
    // The summary has its own limit: 250 letters go in and 200 are kept.
    EXPECT_EQ(task->task->summary, QString(200, u'x'));
}

// Missing or mistyped members fall back to a default for their kind, and a kind that cannot be
// read becomes Unknown instead of failing the line. That way the event's number still gets
// through.
TEST(ConversationWireTest, EventKindsAndTheirDefaults)
{
    EXPECT_EQ(payloadOf<ConversationEvent>(decode(R"({"type":"event","event":{"n":3,"kind":"user","text":"hi"}})")),
        (ConversationEvent { 3, ConversationEvent::User { u"hi"_s } }));
    // The sender has no handle, which is not enough for a delivered message, so this stays an
    // ordinary user event with empty text.
    EXPECT_EQ(eventOf<ConversationEvent::User>(R"({"type":"event","event":{"n":3,"kind":"user",
        "from":{"agent":"a","name":"Ada"}}})"),
        ConversationEvent::User {});
    EXPECT_EQ(eventOf<ConversationEvent::Message>(R"({"type":"event","event":{"n":4,"kind":"message","text":"ok"}})"),
        ConversationEvent::Message { u"ok"_s });
    EXPECT_EQ(eventOf<ConversationEvent::Thought>(R"({"type":"event","event":{"n":4,"kind":"thought","text":1}})"),
        ConversationEvent::Thought {});
    // A bare tool event gets the tool "other", the status "running" and the title "Used a tool".
    // The title fills two members of Tool, the third and the fifth, as the next check shows with
    // "Read a.txt".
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
    // The second entry has a status but no text and is dropped; the first is kept, and the line
    // still decodes.
    EXPECT_EQ(eventOf<ConversationEvent::Plan>(R"({"type":"event","event":{"n":7,"kind":"plan",
        "entries":[{"text":"a","status":"done"},{"status":"x"}]}})"),
        (ConversationEvent::Plan { { { u"a"_s, u"done"_s } } }));
    EXPECT_EQ(eventOf<ConversationEvent::Approval>(R"({"type":"event","event":{"n":8,"kind":"approval",
        "approval":{"id":"ap"}}})"),
        (ConversationEvent::Approval { ConversationApproval { u"ap"_s } }));
    // An approval without an id is not read as an Approval. It becomes Unknown under the name of
    // its kind.
    EXPECT_EQ(eventOf<ConversationEvent::Unknown>(R"({"type":"event","event":{"n":8,"kind":"approval",
        "approval":{"title":"no id"}}})"),
        ConversationEvent::Unknown { u"approval"_s });
    EXPECT_EQ(eventOf<ConversationEvent::Answered>(R"({"type":"event","event":{"n":9,"kind":"answered","id":"ap"}})"),
        (ConversationEvent::Answered { u"ap"_s, QString() }));
    EXPECT_EQ(eventOf<ConversationEvent::Cleared>(R"({"type":"event","event":{"n":10,"kind":"cleared"}})"),
        ConversationEvent::Cleared { false });
    // Only a JSON true is shown to set the flag; the check before it covers the missing member,
    // which gives false.
    EXPECT_EQ(eventOf<ConversationEvent::Cleared>(R"({"type":"event","event":{"n":10,"kind":"cleared","fresh":true}})"),
        ConversationEvent::Cleared { true });
    EXPECT_EQ(eventOf<ConversationEvent::Held>(R"({"type":"event","event":{"n":11,"kind":"held"}})"),
        ConversationEvent::Held { u"chat"_s });
    EXPECT_EQ(eventOf<ConversationEvent::Held>(R"({"type":"event","event":{"n":11,"kind":"held","by":"terminal"}})"),
        ConversationEvent::Held { u"terminal"_s });
    // This one code turns a notice into a kind of its own that also carries the runtime. The next
    // check has no code and gives a plain Notice with an empty one.
    EXPECT_EQ(eventOf<ConversationEvent::NotSignedIn>(R"({"type":"event","event":{"n":12,"kind":"notice",
        "code":"runtime_not_signed_in","runtime":"codex","text":"Sign in"}})"),
        (ConversationEvent::NotSignedIn { u"codex"_s, u"Sign in"_s }));
    EXPECT_EQ(eventOf<ConversationEvent::Notice>(R"({"type":"event","event":{"n":12,"kind":"notice","text":"t"}})"),
        (ConversationEvent::Notice { QString(), u"t"_s }));
    // The unknown kind keeps its spelling, capitals included, and the whole event is compared so
    // that the number 13 is checked as well.
    EXPECT_EQ(payloadOf<ConversationEvent>(decode(R"({"type":"event","event":{"n":13,"kind":"Tool.Later"}})")),
        (ConversationEvent { 13, ConversationEvent::Unknown { u"Tool.Later"_s } }));
}

// A user event becomes Delivered when its sender has agent, name and handle. The same line without
// the handle is read as a plain User in the test above.
TEST(ConversationWireTest, UserLineWithSenderIsDelivered)
{
    const auto delivered = eventOf<ConversationEvent::Delivered>(R"({"type":"event","event":{"n":3,"kind":"user",
        "text":"Message from Ada:\nHello","task":"t-1","from":{"agent":"a","name":"Ada","handle":"ada"}}})");
    ASSERT_TRUE(delivered);
    EXPECT_EQ(
        delivered->turn, DeliveredTurn::of(u"Message from Ada:\nHello"_s, { u"a"_s, u"Ada"_s, u"ada"_s }, u"t-1"_s));
    // Compared with a literal because the check above builds its expected turn through
    // DeliveredTurn::of. If that function made a wrong body, both sides there could share the
    // mistake. The heading line "Message from Ada:" is not part of the body.
    EXPECT_EQ(delivered->turn.body, u"Hello"_s);
    EXPECT_EQ(delivered->turn.task, u"t-1"_s);
}

// An event with an unreadable time is still an event; only its time stays unset. A space between
// date and time, instead of the T, counts as unreadable, and a turn without a state reads as not
// started.
TEST(ConversationWireTest, TurnEventsReadTheirTime)
{
    const QDateTime at(QDate(2026, 3, 1), QTime(12, 30, 5, 250), Qt::UTC);
    struct Case
    {
        const char *json;
        ConversationEvent::Turn expected;
    };
    // The second row is 14:30:05 at two hours ahead of UTC, thus 12:30:05 UTC without
    // milliseconds. The expected value therefore takes the 250 milliseconds off the shared time.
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

// Compares bytes and not parsed JSON, so the order of members, the missing white space and the
// choice of escapes are all fixed. A slash stays as it is, U+0001 becomes an escape, and
// characters beyond ASCII go out as UTF-8. The since number is passed on unchanged, even when it
// is 0 or negative.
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

// Lines of every kind the service sends, as compact programs write them, with keys sorted as
// Qt writes them (the fake platform), spread over lines with white space, with escapes,
// characters beyond ASCII, surrogate pairs, members of the wrong kind and unknown types. The
// scanning reader reads each of them itself.
const QList<QByteArray> &scannedLines()
{
    // The lambda runs once, on the first call, and later calls return the same list. The two lines
    // appended after the literal rows must stay the last two, because the mutation test drops
    // exactly two from the end of its copy. A new row belongs among the literals.
    static const QList<QByteArray> lines = [] {
        QList<QByteArray> list = {
            R"({"type":"state","state":{"agent":{"id":"agt-0123456789ab","name":"Ada"},"holder":"terminal","turn":"running","approval":{"id":"ap1","title":"Run it?","detail":"make","options":[{"id":"once","label":"Allow once","kind":"allow_once"},{"id":"no","kind":"reject_once"},{"label":"no id"}]},"commands":[{"name":"review","description":"Review","hint":"<file>"},{"description":"no name"}],"last":123456789012345,"terminalResume":true,"accepts":["steer","x"]}})",
            R"({"state":{"last":0},"type":"state"})",
            R"({"type":"state","state":{"accepts":["steer",1],"last":-3,"agent":{"id":"a"}}})",
            R"({"type":"state","state":[]})",
            R"({"type":"delta","kind":"message","text":"word 3"})",
            R"({"type":"delta","kind":"message","text":"Looking at \"main\":\n\n- one\\two\t\/x\n\n"})",
            "{\"type\":\"delta\",\"kind\":\"thought\",\"text\":\"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x99\x82 "
            "\\ud83d\\ude42 \\u00e9\"}",
            R"({"type":"delta","kind":"message"})",
            R"({"type":"delta","text":"x"})",
            R"({"type":"delta","kind":3,"text":"x"})",
            R"({"kind":"message","text":"sorted keys","type":"delta"})",
            " {\r\n  \"type\" : \"delta\" ,\n\t\"kind\" : \"message\" , \"text\" : \"spaced\"\n} \n",
            R"({"type":"progress","message":"","phase":"writing"})",
            R"({"type":"progress","message":"Reading","thought":7})",
            R"({"type":"refused","code":"agent_unavailable","reason":"failed","where":"cloud","credential":"c1"})",
            R"({"type":"refused","reason":"x"})",
            R"({"type":"models","current":"b","models":[{"id":"a","name":"A"},{"name":"no id"},{"id":"b","name":"B","description":"Big"}]})",
            R"({"type":"models","current":"b","models":[{"id":"b","name":5},{"id":"b","name":null,"description":"x"}]})",
            R"({"type":"models","current":"a","models":{"id":"a"}})",
            R"({"type":"models"})",
            R"({"type":"usage","context":{"used":12345,"size":200000}})",
            R"({"type":"usage","context":{"used":0,"size":0}})",
            R"({"type":"usage","context":{"used":-1,"size":10}})",
            R"({"type":"usage","context":{"used":"1","size":10}})",
            R"({"type":"usage","context":{"used":999999999999999,"size":1}})",
            R"({"type":"usage","context":[]})",
            R"({"type":"task","task":{"name":" Fix CI \n","summary":"\tRed build "}})",
            R"({"type":"task","task":null})",
            R"({"type":"task","task":{"name":"  ","summary":"s"}})",
            R"({"type":"task"})",
            R"({"type":"event","event":{"n":1,"kind":"user","text":"Please look at the failing build."}})",
            R"({"type":"event","event":{"n":2,"kind":"user","text":"Message from Ada:\nHello","task":"t-1","from":{"agent":"a","name":"Ada","handle":"ada"}}})",
            R"({"type":"event","event":{"n":2,"kind":"user","text":"x","from":{"agent":"a","name":"Ada"}}})",
            "{\"type\":\"event\",\"event\":{\"n\":3,\"kind\":\"message\",\"text\":\"Fixed: \\\"Z\\\" reads as UTC "
            "\xe2\x80\x94 "
            "\xf0\x9f\x99\x82\\n\\n```cpp\\nauto at = parse(u\\\"2026\\\");\\n```\\n\"}}",
            R"({"type":"event","event":{"n":4,"kind":"thought","text":"The log says \u201cZ\u201d fails."}})",
            R"({"type":"event","event":{"n":4,"kind":"thought","text":1}})",
            R"({"event":{"detail":"src/Dates.cpp","id":"call_1","kind":"tool","n":5,"status":"running","title":"Read src/Dates.cpp","tool":"read"},"type":"event"})",
            R"({"type":"event","event":{"n":5,"kind":"tool"}})",
            R"({"type":"event","event":{"n":5,"kind":"tool","title":"Team: send","detail":"{\"to\":\"bo\"}"}})",
            R"({"type":"event","event":{"n":6,"kind":"tool.update","id":"call_1","status":"completed","summary":"Read 120 lines"}})",
            R"({"type":"event","event":{"n":6,"kind":"tool.update","status":"failed","summary":9}})",
            R"({"type":"event","event":{"n":7,"kind":"plan","entries":[{"text":"Read","status":"completed"},{"text":"Fix"},{"status":"x"},"no"]}})",
            R"({"type":"event","event":{"n":7,"kind":"plan","entries":{}}})",
            R"({"type":"event","event":{"n":8,"kind":"approval","approval":{"id":"ap","title":"Run tests?","options":[{"id":"once","label":"Allow once","kind":"allow_once"}]}}})",
            R"({"type":"event","event":{"n":8,"kind":"approval","approval":{"title":"no id"}}})",
            R"({"type":"event","event":{"n":9,"kind":"answered","id":"ap","option":"once"}})",
            R"({"type":"event","event":{"n":10,"kind":"turn","state":"started","at":"2026-03-01T12:30:05.250Z"}})",
            R"({"type":"event","event":{"n":11,"kind":"turn","state":"ended","reason":"end_turn","at":"2026-03-01T14:30:05+02:00"}})",
            R"({"type":"event","event":{"n":11,"kind":"turn","at":"yesterday"}})",
            R"({"type":"event","event":{"n":12,"kind":"cleared","fresh":true}})",
            R"({"type":"event","event":{"n":12,"kind":"cleared","fresh":"yes"}})",
            R"({"type":"event","event":{"n":13,"kind":"held","by":"terminal"}})",
            R"({"type":"event","event":{"n":13,"kind":"held","by":null}})",
            R"({"type":"event","event":{"n":14,"kind":"notice","code":"runtime_not_signed_in","runtime":"codex","text":"Sign in"}})",
            R"({"type":"event","event":{"n":14,"kind":"notice","code":"continued_in_terminal","text":"t"}})",
            R"({"type":"event","event":{"n":15,"kind":"Tool.Later","text":"?"}})",
            R"({"type":"event","event":{"n":-7,"kind":"message","text":""}})",
            R"({"type":"event","event":{"n":999999999999999,"kind":"message","text":"big"}})",
            R"({"type":"event","event":{"n":"1","kind":"message"}})",
            R"({"type":"event","event":{"n":1}})",
            R"({"type":"event","event":[1]})",
            R"({"type":"event"})",
            R"({"type":"hello","protocol":1,"since":0})",
            R"({"type":"Delta","kind":"message"})",
            R"({"type":7})",
            R"({"type":null})",
            R"({"type":["delta"]})",
            R"({})",
            "{\"type\":\"delta\",\"kind\":\"message\",\"text\":\"\xef\xbb\xbfleading mark\"}",
            R"({"type":"delta","kind":"message","text":"\ufeffescaped mark \u0000 nul"})",
        };
        // A long reply, and an event of many members, most unknown.
        list.append("{\"type\":\"delta\",\"kind\":\"message\",\"text\":\""
            + QByteArray("Line with \\\"quotes\\\", caf\xc3\xa9, \\ud83d\\ude42 and \xf0\x9f\x99\x82.\\n")
                  .repeated(20'000)
            + "\"}");
        // Left open on purpose: the loop adds members to the event, and the braces appended at the
        // end close the event and then the line.
        QByteArray wide = R"({"type":"event","event":{"n":20,"kind":"message","text":"wide")";
        // Adds sixty unknown members that have to be skipped, the first being "x0":[0,{"y":null}].
        // Each nests an object in an array, so skipping has to follow the nesting and not stop at
        // the first closing bracket.
        for (int i = 0; i < 60; ++i)
            wide += ",\"x" + QByteArray::number(i) + "\":[" + QByteArray::number(i) + ",{\"y\":null}]";
        list.append(wide + "}}");
        return list;
    }();
    return lines;
}

// Lines the scanning reader leaves to the document reader: fractions and exponents, numbers
// beyond its range, repeated and escaped keys, a byte-order mark, raw control characters,
// unpaired surrogates, bytes that are not UTF-8, text after the object, and broken lines.
const QList<QByteArray> &documentLines()
{
    // Being here means that decodeScanned must decline the line, not that the line is broken: rows
    // with repeated keys or a fraction can still decode. If the scanning reader learns to read one
    // of them, the row has to move to another table. The NUL is appended to a QByteArray because a
    // C string would end before it. A byte-order mark belongs here only in front of the line;
    // inside a text, the scanning reader takes it.
    static const QList<QByteArray> lines = {
        R"({"type":"usage","context":{"used":1.9,"size":200000.7}})",
        R"({"type":"usage","context":{"used":5e15,"size":1e300}})",
        R"({"type":"usage","context":{"used":9223372036854775807,"size":10}})",
        R"({"type":"event","event":{"n":1.0,"kind":"message","text":"one"}})",
        R"({"type":"event","event":{"n":1.5,"kind":"message"}})",
        R"({"type":"event","event":{"n":1e2,"kind":"message"}})",
        R"({"type":"event","event":{"n":9223372036854775807,"kind":"message"}})",
        R"({"type":"event","event":{"n":9223372036854775808,"kind":"message"}})",
        R"({"type":"state","state":{"last":4.0}})",
        R"({"type":"state","state":{"last":1e20}})",
        R"({"type":"state","type":"delta","kind":"message","text":"last type wins"})",
        R"({"type":"delta","kind":"thought","kind":"message","text":"a","text":"b"})",
        R"({"type":"event","event":{"n":1,"kind":"message","n":2}})",
        R"({"ty\u0070e":"delta","kind":"message"})",
        R"({"type":"delta","\u006bind":"message"})",
        "\xef\xbb\xbf{\"type\":\"delta\",\"kind\":\"message\"}",
        "{\"type\":\"delta\",\"kind\":\"message\",\"text\":\"tab\traw\"}",
        "{\"type\":\"delta\",\"kind\":\"message\",\"text\":\"bell\x07\"}",
        R"({"type":"delta","kind":"message","text":"\ud800 alone"})",
        R"({"type":"delta","kind":"message","text":"\udc00 alone"})",
        R"({"type":"delta","kind":"message","text":"\ufffe"})",
        R"({"type":"delta","kind":"message","text":"\q unknown escape"})",
        "{\"type\":\"delta\",\"kind\":\"message\",\"text\":\"\xc0\xaf\"}",
        "{\"type\":\"delta\",\"kind\":\"message\",\"text\":\"\xed\xa0\x80\"}",
        "{\"type\":\"delta\",\"kind\":\"message\",\"text\":\"\xff\"}",
        R"({"type":"delta","kind":"message"} )"
        "x",
        R"({"type":"delta","kind":"message"}{"type":"delta","kind":"message"})",
        R"({"type":"delta","kind":"message"},{})",
        QByteArray(R"({"type":"delta","kind":"message"})") + '\0',
        R"({"type":"delta","kind":"message",})",
        R"({"type":"delta","kind":"message")",
        R"({"type":"delta","kind":"mess)",
        R"({"type":"delta" "kind":"message"})",
        R"({"type":"event","event":{"n":01,"kind":"message"}})",
        R"({"type":"progress","message":1.})",
        R"({"type":"event","event":{"n":8,"kind":"approval","approval":{"id":"ap","options":[{"id":"once","label":"Allow)",
        R"({"type":"event","event":{"n":8,"kind":"approval","approval":{"id":"ap","options":[{"id":"once"})",
        R"({"type":"event","event":{"n":7,"kind":"plan","entries":[{"text":"Read","status":"comp)",
        R"({"type":"state","state":{"commands":[{"name":"review"},)",
        R"({"type":"state","state":{"agent":{"id":"a","name":"\ud83d)",
        R"({"type":"state","state":{"agent":{"id":"a","name":"\ud83d"}}})",
        R"({"type":"event","event":{"n":2,"kind":"user","from":{"agent":"a","name":"Ada","handle":"ad\u00)",
        R"({"type":"models","current":"m1","models":[{"id":"m1","name":"A"})",
        "",
        "not json",
        "[]",
        "null",
        "\"state\"",
        "{\"type\":\"delta\",\"kind\":\"message\",\"x\":" + QByteArray(70, '[') + QByteArray(70, ']') + "}",
    };
    return lines;
}

// Lines whose payloads (approvals and their options, plans, senders, states, models) the
// scanning reader reads member by member from the tape instead of from a tree: escapes and
// surrogate pairs inside them, words spelled with escapes or nearly spelled, members of the
// wrong kind, keys that only a nested object holds, unknown members at every depth, and
// numbers at the edges of the tape's part.
const QList<QByteArray> &payloadLines()
{
    // One test reads the first row and the row at index 13 by position and checks their contents,
    // so new rows are best added at the end.
    static const QList<QByteArray> lines = {
        R"({"type":"event","event":{"n":8,"kind":"approval","approval":{"id":"ap\"1\"","title":"Run \ud83d\ude42 tests\u2014now?","detail":"ctest\n--output","options":[{"id":"once","label":"Allow \u201conce\u201d","kind":"allow\u005fonce"},{"id":"no","label":null,"kind":7},{"id":5},["once"],{"id":"x","extra":{"id":"deep","kind":"allow_once"}}]}}})",
        R"({"type":"event","event":{"n":8,"kind":"approval","approval":{"id":"ap","options":{"id":"once"}}}})",
        R"({"type":"event","event":{"n":8,"kind":"approval","approval":{"id":"ap","options":{"first":{"id":"once"}}}}})",
        R"({"type":"event","event":{"n":7,"kind":"plan","entries":{"one":{"text":"Read"}}}})",
        R"({"type":"state","state":{"commands":{"c":{"name":"review"}},"accepts":{"a":"steer"}}})",
        R"({"type":"event","event":{"n":8,"kind":"approval","approval":{"id":3,"title":"no id"}}})",
        R"({"type":"event","event":{"n":8,"kind":"approval","approval":"ap"}})",
        R"({"type":"event","event":{"n":8,"kind":"approval","x":{"approval":{"id":"nested"}}}})",
        R"({"type":"event","event":{"n":7,"kind":"plan","entries":[{"text":"Read \"a\"","status":"c\u006fmpleted","more":[{"text":"inner"}]},{"text":"caf\u00e9","status":null},{"text":""},{"status":"pending"},[],null,7,{"text":"\ud834\udd1e","status":"in_progress "}]}})",
        R"({"type":"event","event":{"n":7,"kind":"plan","x":{"entries":[{"text":"no"}]}}})",
        R"({"type":"event","event":{"n":2,"kind":"user","text":"Hi \u00e0 toi","from":{"agent":"agt-\u0031","name":"Ad\u00e0","handle":"ada","x":{"agent":"no"}},"task":"t\/1"}})",
        R"({"type":"event","event":{"n":2,"kind":"user","text":"x","from":{"agent":"a","name":"Ada","handle":7}}})",
        R"({"type":"event","event":{"n":2,"kind":"user","text":"x","from":["a","Ada","ada"]}})",
        R"({"type":"state","state":{"agent":{"id":"agt-1","name":"\ud83d\ude42 Ad\u00e0","team":{"id":"t"}},"holder":"t\u0065rminal","turn":"running","approval":{"id":"ap","options":[{"id":"once","kind":"allow_once"}]},"commands":[{"name":"re\u0076iew","description":"Review \"it\"","hint":"<file>","args":[{"name":"x"}]},{"name":7},"review"],"last":-0,"terminalResume":false,"accepts":["ste\u0065r","x"]}})",
        R"({"type":"state","state":{"accepts":["steer",["x"]],"commands":{"name":"review"},"approval":[],"agent":{"id":"a","name":null},"last":999999999999999,"terminalResume":1}})",
        R"({"type":"state","state":{"x":{"turn":"running","last":4},"accepts":[]}})",
        R"({"type":"models","current":"m\u0031","models":[{"id":"m1","name":"Model \ud83d\ude42","description":null},{"id":"m1","name":"second"}]})",
        R"({"type":"models","current":"m1","models":[{"id":"m1","name":"A","description":["long"]},{"id":"m1","name":"B"},[{"id":"m1"}]]})",
        R"({"type":"event","event":{"n":6,"kind":"tool.update","id":"call_1","status":"Completed","title":"complete","summary":"completed "}})",
        R"({"type":"event","event":{"n":5,"kind":"t\u006fol","tool":"rea\u0064","status":"runnin","title":"idl"}})",
        R"({"type":"event","event":{"n":5,"kind":"tool.updat","status":"done"}})",
        R"({"type":"event","event":{"n":-0,"kind":"turn","state":"st\u0061rted","at":"2026-03-01T09:00:05.250Z"}})",
        R"({"type":"event","event":{"n":0,"kind":"cleared","fresh":false,"x":[true,null,{"fresh":true}]}})",
        R"({"type":"usage","context":{"used":-0,"size":123456789012345,"x":{"used":1}}})",
        R"({"x":[{"type":"event"}],"type":"delta","y":{"kind":"thought"},"kind":"message","text":"t","z":null})",
    };
    return lines;
}

TEST(ConversationWireTest, PayloadsReadFromTheTapeAsFromTheDocumentTree)
{
    for (const QByteArray &line : payloadLines()) {
        SCOPED_TRACE(line.toStdString());
        // The two optionals mean different things. An empty outer one says that the scanning
        // reader left the line alone; an empty inner one says that it read the line and found no
        // message in it.
        const std::optional<std::optional<ConversationLine>> scanned = ConversationWire::decodeScanned(line);
        ASSERT_TRUE(scanned) << "the scanning reader left a line of its part to the document reader";
        const std::optional<ConversationLine> document = ConversationWire::decodeDocument(line);
        // The dereference removes only the outer optional, so two readers that both find no
        // message count as equal.
        EXPECT_EQ(*scanned, document);
        EXPECT_EQ(ConversationWire::decode(line), document);
    }
    // Both readers could agree on a wrong reading: two of the lines read as they are meant.
    const std::optional<ConversationEvent::Approval> approval
        = eventOf<ConversationEvent::Approval>(payloadLines().front().constData());
    ASSERT_TRUE(approval);
    EXPECT_EQ(approval->approval.id, u"ap\"1\""_s);
    EXPECT_EQ(approval->approval.title, u"Run \U0001F642 tests\u2014now?"_s);
    EXPECT_EQ(approval->approval.detail, u"ctest\n--output"_s);
    // The escaped underscore in the first kind reads as "allow_once". A label that is null falls
    // back to the id, and a kind that is not a string becomes "other". The entry with a number as
    // id and the entry that is an array are dropped, and the last option takes neither id nor kind
    // from the object nested in it.
    EXPECT_EQ(approval->approval.options,
        (QList<ConversationApprovalOption> {
            { u"once"_s, u"Allow \u201Conce\u201D"_s, u"allow_once"_s },
            { u"no"_s, u"no"_s, u"other"_s },
            { u"x"_s, u"x"_s, u"other"_s },
        }));
    // Index 13 is the state line with the escaped holder and the three commands.
    const std::optional<ConversationState> state = payloadOf<ConversationState>(decode(payloadLines()[13].constData()));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->agent.name, u"\U0001F642 Ad\u00E0"_s);
    EXPECT_EQ(state->holder, u"terminal"_s);
    // Three entries are listed, but one has a number as its name and one is a bare string, so a
    // single command is left.
    EXPECT_EQ(state->commands.size(), 1);
    // The escaped spelling of "steer" is resolved, and a word with no known meaning here, "x", is
    // kept.
    EXPECT_EQ(state->accepts, (QStringList { u"steer"_s, u"x"_s }));
    // The line says -0, which has to come out as plain 0.
    EXPECT_EQ(state->reportedLast, 0);
}

TEST(ConversationWireTest, ScanningReaderReadsEveryKindOfLineAsTheDocumentReaderDoes)
{
    // Counts the lines that gave a message. Equality alone would also hold if both readers refused
    // everything, and the minimum at the end rules that out.
    int read = 0;
    for (const QByteArray &line : scannedLines()) {
        // Cut to 300 bytes because one line of the table repeats its text 20'000 times and would
        // flood the output.
        SCOPED_TRACE(line.left(300).toStdString());
        const std::optional<std::optional<ConversationLine>> scanned = ConversationWire::decodeScanned(line);
        ASSERT_TRUE(scanned) << "the scanning reader left a line of its part to the document reader";
        const std::optional<ConversationLine> document = ConversationWire::decodeDocument(line);
        EXPECT_EQ(*scanned, document);
        EXPECT_EQ(ConversationWire::decode(line), document);
        read += document ? 1 : 0;
    }
    // Most of the table are lines that read, each kind at least once.
    EXPECT_GT(read, 50);
}

TEST(ConversationWireTest, LinesOutsideTheScannedPartDecodeThroughTheDocumentReader)
{
    for (const QByteArray &line : documentLines()) {
        // These lines hold control characters and bytes that are not UTF-8, so they are
        // percent-encoded for the trace. JSON punctuation and spaces are left out of the encoding
        // to keep the line readable.
        SCOPED_TRACE(line.toPercentEncoding("{}[]\":, ").toStdString());
        // Tests the outer optional, so it passes only when the scanning reader declines. A line
        // that it read as holding no message would fail here.
        EXPECT_FALSE(ConversationWire::decodeScanned(line));
        // Since the scanning reader declined, this shows that decode falls back to the document
        // reader and does not report the line as unreadable.
        EXPECT_EQ(ConversationWire::decode(line), ConversationWire::decodeDocument(line));
    }
    // Two of today's readings that the document reader keeps: the last of repeated keys
    // counts, and a byte-order mark before the line is passed over.
    EXPECT_EQ(payloadOf<ConversationLine::Delta>(
                  decode(R"({"type":"state","type":"delta","kind":"message","text":"last type wins"})")),
        (ConversationLine::Delta { u"message"_s, u"last type wins"_s }));
    EXPECT_TRUE(payloadOf<ConversationLine::Delta>(decode("\xef\xbb\xbf{\"type\":\"delta\",\"kind\":\"message\"}")));
}

// Mutated lines of both tables: whatever the line, decode gives what the document reader
// gives, and the scanning reader gives that too or leaves the line alone. Undecodable lines
// are skipped as before, and nothing crashes or reads out of bounds.
TEST(ConversationWireTest, MutatedLinesDecodeAsTheDocumentReaderDecodesThem)
{
    // Characters that steer a JSON reader: quotes, brackets, digits and number signs, the letters
    // of true, false and null, white space, control characters, and bytes that begin, continue or
    // break UTF-8 sequences.
    static const char bytes[] = "\"\\{}[]:,0123456789-.etrufalsn \t\n\x00\x01\x7f\x80\xc3\xe2\xed\xef\xf0\xff";
    // The length is given because the array holds a NUL in the middle, where a plain C string
    // would end. One is subtracted for the terminator.
    static const QByteArray alphabet(bytes, sizeof bytes - 1);
    // Whole tokens that changes of single bytes would seldom produce, such as half of a surrogate
    // pair or a second "type" key.
    static const QByteArray pieces[] = { "\\ud83d", "\\ude42", "\\u0000", "\\", "\"", "1.5", "\"type\":\"delta\"",
        "\"kind\":\"message\"", "\"n\":1", "{", "}" };
    QList<QByteArray> seeds = scannedLines();
    // Together with the next call this drops the long reply and the wide event from the copy; the
    // shared table is not changed. Mutating and decoding more than a megabyte in every round would
    // dominate the test's time.
    seeds.removeLast();
    seeds.removeLast();
    seeds += documentLines();
    seeds += payloadLines();
    // The fixed seed gives the same lines in each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(36);
    // Picks a number from 0 to bound - 1. A bound of 0 is raised to 1, since the distribution must
    // not be given an upper limit below its lower one.
    const auto below = [&](qsizetype bound) {
        return std::uniform_int_distribution<qsizetype>(0, std::max<qsizetype>(bound, 1) - 1)(random);
    };
    int readByScanning = 0;
    int decodedCount = 0;
    for (int round = 0; round < 60; ++round) {
        // The line is a copy, so changes do not pile up from round to round. as_const keeps the
        // loop from detaching the list.
        for (QByteArray line : std::as_const(seeds)) {
            // Makes one or two changes, as below(2) gives 0 or 1.
            for (int change = 1 + int(below(2)); change > 0; --change) {
                // The position may equal the size, which lets the insertions append. It also works
                // for a line that an earlier change left empty, where it is always 0.
                const qsizetype at = below(line.size() + 1);
                switch (below(5)) {
                case 0:
                    // Unlike the other changes, overwriting needs an existing byte, so at the end
                    // of the line this one does nothing.
                    if (at < line.size())
                        line[at] = alphabet.at(below(alphabet.size()));
                    break;
                case 1:
                    line.insert(at, alphabet.at(below(alphabet.size())));
                    break;
                case 2:
                    // Removes one to four bytes, or fewer when the line ends sooner.
                    line.remove(at, 1 + below(4));
                    break;
                case 3:
                    line.truncate(at);
                    break;
                default:
                    line.insert(at, pieces[below(std::size(pieces))]);
                    break;
                }
            }
            SCOPED_TRACE(line.toPercentEncoding("{}[]\":, ").toStdString());
            const std::optional<ConversationLine> document = ConversationWire::decodeDocument(line);
            // A line that the scanning reader declines is no failure, because a mutation may move
            // it to either side; decode is compared below in both cases.
            if (const std::optional<std::optional<ConversationLine>> scanned = ConversationWire::decodeScanned(line)) {
                ++readByScanning;
                // ASSERT ends the whole test at the first difference, with that line in the trace,
                // so a common mistake does not repeat for thousands of lines.
                ASSERT_EQ(*scanned, document);
            }
            ASSERT_EQ(ConversationWire::decode(line), document);
            decodedCount += document ? 1 : 0;
        }
    }
    // Guards against a test that proves little: the scanning reader could decline nearly every
    // line, or the mutations could leave nearly nothing that decodes, and all comparisons would
    // still pass.
    EXPECT_GT(readByScanning, 500);
    EXPECT_GT(decodedCount, 500);
}

TEST(ConversationWireTest, HostileLinesEndQuicklyAsTheDocumentReaderEndsThem)
{
    // The flag says whether the line must decode. The arrays nested 200'000 deep are refused even
    // when each one is closed. The million backslashes pair up as escapes, so the text has no
    // closing quote, and the number of 100'000 digits gives no usable n.
    const std::pair<QByteArray, bool> lines[] = {
        { "{\"type\":\"delta\",\"kind\":\"message\",\"x\":" + QByteArray(200'000, '['), false },
        { "{\"type\":\"delta\",\"kind\":\"message\",\"x\":" + QByteArray(200'000, '[') + QByteArray(200'000, ']') + "}",
            false },
        { "{\"type\":\"delta\",\"kind\":\"message\",\"text\":\"" + QByteArray(1'000'000, '\\'), false },
        { "{\"type\":\"event\",\"event\":{\"n\":" + QByteArray(100'000, '9') + ",\"kind\":\"message\"}}", false },
        { QByteArray(1'000'000, '{'), false },
        // Qt's reader takes unpaired surrogates; the scanning reader leaves them to it.
        { "{\"type\":\"delta\",\"kind\":\"message\",\"text\":\"" + QByteArray("\\ud83d").repeated(100'000) + "\"}",
            true },
    };
    for (const auto &[line, reads] : lines) {
        SCOPED_TRACE(line.left(60).toStdString());
        const std::optional<ConversationLine> decoded = ConversationWire::decode(line);
        // Fixes the outcome itself; the comparison after it would also pass if both readers were
        // wrong in the same way.
        EXPECT_EQ(decoded.has_value(), reads);
        EXPECT_EQ(decoded, ConversationWire::decodeDocument(line));
    }
}

} // namespace
