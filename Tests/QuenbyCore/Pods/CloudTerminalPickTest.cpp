/*
 * Checks how a tab is matched to a terminal and how that choice travels between two sides. A
 * request goes out as a small map of UUIDs, and the reply comes back as text in a file named after
 * the request: first an acknowledgement, then an answer with the choice. The text builders and
 * readPick are tested as a pair on exact wording. awaitPick then polls that text through two
 * functions handed to it, which PickScript replaces with a list of prepared texts and counters, so
 * the tests need neither files nor real waiting.
 */
#include "Pods/CloudTerminalPick.h"

#include "Support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using CloudTerminals::PickRequest;
using CloudTerminals::PickState;

namespace {

// Given in capitals on purpose: the texts are compared with the lower-case line below, so a
// missing conversion shows.
const QUuid pickTestRequest = QUuid::fromString(u"0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9"_s);
const QString pickTestRequestLine = u"0a1b2c3d-4e5f-4061-8273-94a5b6c7d8e9"_s;

CloudTerminalChoice choiceOf(const QString &name, const QString &from = u"agent"_s)
{
    // value() throws when make refuses the names, so a mistyped name in a table fails the test
    // instead of giving an empty choice.
    return CloudTerminalChoice::make(name, from).value();
}

TEST(CloudTerminalPickTest, ChoicesTakeTheAgentOrValidIdentifiers)
{
    // Both names follow the same rule: either the exact word agent or a valid identifier. "Agent"
    // fails on its capital, and "abc" is too short. Unlike CloudTerminal::make, this accepts agent
    // as the name itself.
    const struct
    {
        QString name;
        QString from;
        bool made;
    } cases[] = {
        { u"agent"_s, u"agent"_s, true },
        { u"abcd1234"_s, u"agent"_s, true },
        { u"agent"_s, u"abcd1234"_s, true },
        { u"Agent"_s, u"agent"_s, false },
        { u"abcd1234"_s, u"ABCD1234"_s, false },
        { u"abc"_s, u"agent"_s, false },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(QString(each.name + u'/' + each.from).toStdString());
        EXPECT_EQ(CloudTerminalChoice::make(each.name, each.from).has_value(), each.made);
    }
    EXPECT_EQ(CloudTerminalChoice::first(), choiceOf(u"agent"_s));
    // The agent's choice has no CloudTerminal behind it, so callers must handle an absent value
    // here. Other choices give a terminal with the same two names.
    EXPECT_EQ(CloudTerminalChoice::first().terminal(), std::nullopt);
    EXPECT_EQ(choiceOf(u"abcd1234"_s, u"efgh5678"_s).terminal(), CloudTerminal::make(u"abcd1234"_s, u"efgh5678"_s));
}

TEST(CloudTerminalPickTest, PickFollowsTheChoiceRule)
{
    const QString fresh = u"newterm01"_s;
    // The cases fix an order of preference: the returned terminal if it can still be used, then
    // the first live one that is valid and not held, then the agent, then a new terminal. With
    // BAD, abcd1234 and efgh5678 live and abcd1234 held, BAD is skipped as invalid and efgh5678 is
    // chosen. The agent needn't be in the live list to come back. When everything is held and the
    // new name isn't valid, the agent is given even though it is held.
    const struct
    {
        const char *label;
        std::optional<QString> returnedFrom;
        QStringList live;
        QSet<QString> held;
        QString newID;
        CloudTerminalChoice choice;
    } cases[] = {
        { "the agent's terminal comes back first", u"agent"_s, { u"abcd1234"_s }, {}, fresh,
            CloudTerminalChoice::first() },
        { "a returned live terminal comes back", u"efgh5678"_s, { u"abcd1234"_s, u"efgh5678"_s }, {}, fresh,
            choiceOf(u"efgh5678"_s) },
        { "a returned terminal that is gone falls through", u"zzzz9999"_s, { u"abcd1234"_s }, {}, fresh,
            choiceOf(u"abcd1234"_s) },
        { "a returned terminal held by another tab falls through", u"abcd1234"_s, { u"abcd1234"_s, u"efgh5678"_s },
            { u"abcd1234"_s }, fresh, choiceOf(u"efgh5678"_s) },
        { "the first free live terminal, skipping invalid ones", std::nullopt,
            { u"BAD"_s, u"abcd1234"_s, u"efgh5678"_s }, { u"abcd1234"_s }, fresh, choiceOf(u"efgh5678"_s) },
        { "nothing live and the agent free", std::nullopt, {}, {}, fresh, CloudTerminalChoice::first() },
        { "everything held opens a new terminal", u"agent"_s, { u"abcd1234"_s }, { u"agent"_s, u"abcd1234"_s }, fresh,
            choiceOf(fresh) },
        { "everything held and no valid new name", std::nullopt, {}, { u"agent"_s }, u"NOPE"_s,
            CloudTerminalChoice::first() },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.label);
        EXPECT_EQ(CloudTerminals::pick(each.returnedFrom, each.live, each.held, each.newID), each.choice);
    }
}

TEST(CloudTerminalPickTest, RequestTravelsAsThreeLowerCaseUuids)
{
    const PickRequest request { QUuid::createUuid(), QUuid::createUuid(), pickTestRequest };
    const auto info = request.userInfo();
    EXPECT_EQ(info.keys(), (QStringList { u"request"_s, u"session"_s, u"tab"_s }));
    // Just the request id is known in advance, the other two being random. They are checked by the
    // round trip on the next line.
    EXPECT_EQ(info.value(u"request"_s), pickTestRequestLine);
    EXPECT_EQ(PickRequest::fromUserInfo(info), request);
    EXPECT_EQ(PickRequest::name, u"com.ostwyn.quenby.cloud-pick");
}

TEST(CloudTerminalPickTest, RequestPayloadMustHoldExactlyThreeUuids)
{
    const PickRequest request { QUuid::createUuid(), QUuid::createUuid(), pickTestRequest };
    // Capitals are accepted on reading although they are not written, so the map has one written
    // form but two readable ones.
    auto upper = request.userInfo();
    upper[u"request"_s] = pickTestRequestLine.toUpper();
    EXPECT_EQ(PickRequest::fromUserInfo(upper), request);

    auto fourth = request.userInfo();
    fourth.insert(u"extra"_s, u"x"_s);
    auto renamed = request.userInfo();
    // The count stays at three here, so a check of the size alone would let this through; the key
    // names must match exactly, case included.
    renamed.insert(u"Tab"_s, renamed.take(u"tab"_s));
    auto braced = request.userInfo();
    // QUuid::fromString accepts braces by itself, so refusing them takes a check of the text
    // beyond parsing it.
    braced[u"session"_s] = u'{' + braced[u"session"_s] + u'}';
    // The underscore is needed because short is a keyword.
    auto short_ = request.userInfo();
    short_.remove(u"session"_s);
    for (const auto &bad : { fourth, renamed, braced, short_ }) {
        SCOPED_TRACE(QStringList(bad.keys()).join(u',').toStdString());
        EXPECT_EQ(PickRequest::fromUserInfo(bad), std::nullopt);
    }
    EXPECT_EQ(PickRequest::fromUserInfo(std::nullopt), std::nullopt);
}

TEST(CloudTerminalPickTest, PickFileTextsAreLinesEndedByLineFeeds)
{
    EXPECT_EQ(CloudTerminals::pickFile(u"/run/picks"_s, pickTestRequest), u"/run/picks/"_s + pickTestRequestLine);
    EXPECT_EQ(CloudTerminals::pickAcknowledgement(pickTestRequest), pickTestRequestLine + u'\n');
    // The answer starts with the very text of the acknowledgement and adds two lines, the chosen
    // name and where it came from. Changing one text means changing the other and readPick too.
    EXPECT_EQ(CloudTerminals::pickAnswer(pickTestRequest, choiceOf(u"abcd1234"_s)),
        pickTestRequestLine + u"\nabcd1234\nagent\n"_s);
}

TEST(CloudTerminalPickTest, ReadPickAcceptsOnlyTheExactForms)
{
    const QString line = pickTestRequestLine;
    // A text counts only when it is complete to its last line feed, so a file read while half
    // written isn't taken for a reply. A line ended by CR LF, an extra line or capitals are
    // refused as well. Every refused text gives the same state as no file, which lets a polling
    // caller simply read again.
    const struct
    {
        const char *label;
        std::optional<QString> text;
        PickState state;
    } cases[] = {
        { "no file", std::nullopt, PickState::missing() },
        { "empty file", QString(), PickState::missing() },
        { "acknowledgement", line + u'\n', PickState::acknowledged() },
        { "acknowledgement without its line feed", line, PickState::missing() },
        { "acknowledgement with CR LF", line + u"\r\n"_s, PickState::missing() },
        { "another request", QUuid::createUuid().toString(QUuid::WithoutBraces) + u'\n', PickState::missing() },
        { "request in upper case", line.toUpper() + u'\n', PickState::missing() },
        { "answer", line + u"\nabcd1234\nagent\n"_s, PickState::answered(choiceOf(u"abcd1234"_s)) },
        { "answer naming the agent", line + u"\nagent\nagent\n"_s, PickState::answered(CloudTerminalChoice::first()) },
        { "answer in upper case", line + u"\nABCD1234\nagent\n"_s, PickState::missing() },
        { "answer with text after it", line + u"\nabcd1234\nagent\nmore"_s, PickState::missing() },
        { "answer with a further line", line + u"\nabcd1234\nagent\n\n"_s, PickState::missing() },
        { "half an answer", line + u"\nabcd1234\n"_s, PickState::missing() },
        { "answer without its last line feed", line + u"\nabcd1234\nagent"_s, PickState::missing() },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.label);
        EXPECT_EQ(CloudTerminals::readPick(each.text, pickTestRequest), each.state);
    }
}

// Plays a list of pick file texts, one per read, and counts the reads and waits.
struct PickScript
{
    QList<std::optional<QString>> texts;
    int reads = 0;
    int waits = 0;

    // Runs awaitPick to its end and gives its result. Both functions hold a pointer to this
    // script, which stays alive because the call doesn't return before the task has finished.
    std::optional<CloudTerminalChoice> run(qsizetype acknowledging, qsizetype answering)
    {
        return test::runTask(CloudTerminals::awaitPick(
            pickTestRequest, acknowledging, answering,
            [this]() -> std::optional<QString> {
                // The read is counted even past the end of the list, where nothing is returned, as
                // if no file existed.
                const int index = reads++;
                return index < texts.size() ? texts[index] : std::nullopt;
            },
            [this]() -> QCoro::Task<void> {
                ++waits;
                // Ends at once without a real pause. The statement is also what makes this lambda
                // a coroutine, since it awaits nothing.
                co_return;
            }));
    }
};

TEST(CloudTerminalPickTest, AwaitPickGivesUpWithoutAnAcknowledgement)
{
    // The script is empty, so no acknowledgement comes. With 3 and 5, three reads are each
    // followed by a wait, and the fourth gives up without waiting: 4 reads and 3 waits. With 2 and
    // 0, the reads run out at 2 + 0 before that extra read can happen, so both reads have a wait
    // after them.
    const struct
    {
        const char *label;
        qsizetype acknowledging;
        qsizetype answering;
        int reads;
        int waits;
    } cases[] = {
        { "no reads at all", 0, 0, 0, 0 },
        { "one read when no acknowledgement is allowed for", 0, 5, 1, 0 },
        { "the allowance and one more read", 3, 5, 4, 3 },
        { "only acknowledging reads, each followed by a wait", 2, 0, 2, 2 },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.label);
        PickScript script;
        EXPECT_EQ(script.run(each.acknowledging, each.answering), std::nullopt);
        EXPECT_EQ(script.reads, each.reads);
        EXPECT_EQ(script.waits, each.waits);
    }
}

TEST(CloudTerminalPickTest, AwaitPickWaitsForTheAnswerOnceAcknowledged)
{
    const QString acknowledged = CloudTerminals::pickAcknowledgement(pickTestRequest);
    const QString answered = CloudTerminals::pickAnswer(pickTestRequest, choiceOf(u"abcd1234"_s));
    // The acknowledgement arrives on the second read, within the allowance of 2. After that, a
    // missing file or garbage doesn't undo it, and waiting goes on. The answer is the sixth text,
    // so there are 6 reads, with a wait after each but the last.
    PickScript script { { std::nullopt, acknowledged, std::nullopt, u"garbage"_s, std::nullopt, answered } };
    EXPECT_EQ(script.run(2, 10), choiceOf(u"abcd1234"_s));
    EXPECT_EQ(script.reads, 6);
    EXPECT_EQ(script.waits, 5);
}

TEST(CloudTerminalPickTest, AwaitPickTakesAnAnswerAtOnceAndEndsWhenReadsRunOut)
{
    const QString answered = CloudTerminals::pickAnswer(pickTestRequest, CloudTerminalChoice::first());
    PickScript immediate { { answered } };
    // An answer counts even if no acknowledgement was seen before it, and it returns without a
    // wait.
    EXPECT_EQ(immediate.run(0, 1), CloudTerminalChoice::first());
    EXPECT_EQ(immediate.waits, 0);

    const QString acknowledged = CloudTerminals::pickAcknowledgement(pickTestRequest);
    PickScript never { { acknowledged, acknowledged, acknowledged, answered } };
    // The limit is 1 + 2 = 3 reads in all. The answer stands fourth in the list, so it isn't
    // reached, although the request was acknowledged.
    EXPECT_EQ(never.run(1, 2), std::nullopt);
    EXPECT_EQ(never.reads, 3);
    EXPECT_EQ(never.waits, 3);
}

} // namespace
