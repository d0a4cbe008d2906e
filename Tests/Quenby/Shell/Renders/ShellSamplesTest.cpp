#include "Shell/Renders/ShellSamples.h"

#include "Conversation/ConversationLine.h"
#include "Conversation/ConversationModel.h"
#include "Conversation/ConversationWire.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Decodes the lines and applies them in order to an empty model, passing over those that do not
// decode. The store tests use the result as their reference, so this must stay a plain fold with
// no repair of its own.
ConversationModel foldedSample(const QList<QByteArray> &lines)
{
    ConversationModel model;
    for (const QByteArray &line : lines) {
        if (const std::optional<ConversationLine> read = ConversationWire::decode(line))
            model.apply(*read);
    }
    return model;
}

class ShellSamplesTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT has left the test early, so links and stores from one test do not
    // carry over into the next.
    ~ShellSamplesTest() override { ConversationStore::disconnectAll(); }
};

} // namespace

TEST_F(ShellSamplesTest, EveryLineIsOneCompactObjectThatDecodes)
{
    const QList<QByteArray> &lines = ShellSamples::conversation();
    // Stops on a wrong count, since the expected types below and the fixed indexes in other tests
    // rest on eleven lines.
    ASSERT_EQ(lines.size(), 11);
    QStringList types;
    for (const QByteArray &line : lines) {
        SCOPED_TRACE(line.toStdString());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError);
        ASSERT_TRUE(document.isObject());
        // Compact: the document written back compactly is no shorter (keys in their own order).
        EXPECT_EQ(document.toJson(QJsonDocument::Compact).size(), line.size());
        EXPECT_FALSE(line.contains('\n'));
        // Key order has to be checked on the bytes: QJsonObject sorts its keys, so once parsed
        // "event" would come before "type".
        EXPECT_TRUE(line.startsWith("{\"type\":"));
        types.append(document.object().value(u"type"_s).toString());
        EXPECT_TRUE(ConversationWire::decode(line).has_value());
    }
    EXPECT_EQ(types,
        QStringList({ u"state"_s, u"event"_s, u"event"_s, u"event"_s, u"event"_s, u"event"_s, u"event"_s, u"event"_s,
            u"event"_s, u"models"_s, u"usage"_s }));
    EXPECT_EQ(&lines, &ShellSamples::conversation()) << "one list for the process";
}

TEST_F(ShellSamplesTest, CharactersOutsideASCIIAreWrittenAsUTF8)
{
    struct Case
    {
        int line;
        QByteArray written;
        QByteArray notWritten;
    };
    const QList<Case> cases {
        { 4, "src/checkout/\xe2\x80\xa6", "\\u2026" },
        { 5, "\\n\xe2\x9c\x93 312 passed\\n\xe2\x9c\x97 applies the coupon after tax", "\\u2713" },
        { 6,
            "+48 \xe2\x88\x92"
            "12",
            "+48 -12" },
        { 7, "\\n```ts\\nconst total = round(applyCoupon(subtotal + tax, coupon))\\n```\\n", "\\u0060" },
        { 7, "**before**", "\\u002a" },
    };
    for (const Case &each : cases) {
        const QByteArray &line = ShellSamples::conversation().at(each.line);
        SCOPED_TRACE(line.toStdString());
        EXPECT_TRUE(line.contains(each.written));
        EXPECT_FALSE(line.contains(each.notWritten));
    }
    // The approval is the same text in the state line and in the last event.
    const QByteArray approval = "\"approval\":{\"id\":\"t4\",\"title\":\"Install a browser for testing\"";
    EXPECT_TRUE(ShellSamples::conversation().at(0).contains(approval));
    EXPECT_TRUE(ShellSamples::conversation().at(8).contains(approval));
}

TEST_F(ShellSamplesTest, TheEventsAreNumberedInOrderWithOneTimeStamp)
{
    qint64 expected = 0;
    // Starts after the state line and takes eight, which stops short of the models and usage
    // lines.
    for (const QByteArray &line : ShellSamples::conversation().mid(1, 8)) {
        const std::optional<ConversationLine> read = ConversationWire::decode(line);
        ASSERT_TRUE(read.has_value());
        const auto *event = std::get_if<ConversationEvent>(&read->payload);
        ASSERT_NE(event, nullptr) << line.toStdString();
        // Counting up before comparing makes the first event number 1; a gap, a repeat or a swap
        // fails at the line where it occurs.
        EXPECT_EQ(event->number(), ++expected);
        const QJsonObject object = QJsonDocument::fromJson(line).object().value(u"event"_s).toObject();
        EXPECT_EQ(object.value(u"at"_s).toString(), u"2026-10-05T12:00:00.000Z"_s);
        // Checked on the bytes as well, which fixes the order of the keys: n, then at, then kind.
        const QByteArray head = "{\"type\":\"event\",\"event\":{\"n\":" + QByteArray::number(expected)
            + ",\"at\":\"2026-10-05T12:00:00.000Z\",\"kind\":";
        EXPECT_TRUE(line.startsWith(head));
    }
    // Confirms that eight events were seen, as an empty slice would have skipped the loop and
    // passed.
    EXPECT_EQ(expected, 8);
}

TEST_F(ShellSamplesTest, FoldedTheConversationWaitsForTheBrowserInstall)
{
    const ConversationModel model = foldedSample(ShellSamples::conversation());
    ASSERT_TRUE(model.state.has_value());
    EXPECT_EQ(model.state->agent.name, u"Codex"_s);
    EXPECT_EQ(model.state->holder, u"chat"_s);
    EXPECT_EQ(model.state->turn, u"running"_s);
    EXPECT_TRUE(model.state->terminalResume);
    ASSERT_TRUE(model.state->approval.has_value());
    EXPECT_EQ(model.state->approval->id, u"t4"_s);
    EXPECT_EQ(model.state->approval->options.size(), 3);
    EXPECT_EQ(model.state->commands.size(), 3);
    ASSERT_TRUE(model.runningModel.has_value());
    EXPECT_EQ(model.runningModel->name, u"GPT-5.5"_s);
    EXPECT_EQ(model.runningModel->id, u"gpt-5.5"_s);
    ASSERT_TRUE(model.context.has_value());
    // 93500 of 275000 is exactly 34 per cent.
    EXPECT_EQ(model.context->used, 93500);
    EXPECT_EQ(model.context->size, 275000);
    // The turn is still running, yet the pending approval decides the status.
    EXPECT_TRUE(std::holds_alternative<ConversationModel::NeedsOK>(model.status()));

    // The state's last (9) lies above every event, so all eight stay applied.
    QStringList tools;
    bool user = false;
    bool approval = false;
    qint64 highest = 0;
    for (const ConversationItem &item : model.items) {
        highest = std::max(highest, item.id);
        if (const auto *asked = std::get_if<ConversationItem::User>(&item.kind))
            user = asked->text.startsWith(u"Run the full test suite"_s);
        // Gathers the ids across groups, so the test fixes the order of the tools but not how they
        // are grouped.
        if (const auto *group = std::get_if<ConversationItem::Tools>(&item.kind)) {
            for (const ConversationTool &tool : group->tools)
                tools.append(tool.id);
        }
        if (const auto *asked = std::get_if<ConversationItem::Approval>(&item.kind))
            approval = asked->approval.id == u"t4"_s;
    }
    EXPECT_TRUE(user);
    EXPECT_TRUE(approval);
    // The call awaiting approval, t4, is not among the tools; it appears as an approval item
    // instead.
    EXPECT_EQ(tools, QStringList({ u"t1"_s, u"t2"_s, u"t3"_s }));
    // The highest item id equals the number of the last event, so that event was applied.
    EXPECT_EQ(highest, 8);
}

TEST_F(ShellSamplesTest, ALineThatDoesNotDecodeIsSkipped)
{
    // A copy: the inserts below detach it and leave the shared sample as it was.
    QList<QByteArray> lines = ShellSamples::conversation();
    lines.insert(3, "{\"type\":\"event\",\"event\":");
    lines.insert(6, "not a line at all");
    lines.append(QByteArray());
    EXPECT_FALSE(ConversationWire::decode(lines.at(3)).has_value());
    EXPECT_EQ(foldedSample(lines), foldedSample(ShellSamples::conversation()));

    PlatformModel platform;
    const std::shared_ptr<ConversationStore> store
        = ConversationStore::seeded(ConversationStore::platformSource(u"agt-000000000002"_s, platform), lines);
    // Seeding must skip the same lines as the plain fold, or the two models would differ.
    EXPECT_EQ(store->model(), foldedSample(ShellSamples::conversation()));
}

TEST_F(ShellSamplesTest, ASeededStoreStaysOfflineAndTheLastSeedWins)
{
    PlatformModel platform;
    const QString agent = u"agt-000000000002"_s;
    const std::shared_ptr<ConversationStore> first
        = ConversationStore::seeded(ConversationStore::platformSource(agent, platform), ShellSamples::conversation());
    EXPECT_TRUE(first->isSeeded());
    // Follows a running and an idle agent and asks for a connection outright after each, so
    // neither path may open a link on a seeded store.
    for (const PlatformAgentState state : { PlatformAgentState::running, PlatformAgentState::idle }) {
        first->follow(state);
        first->connect();
        EXPECT_FALSE(first->hasLink());
    }
    EXPECT_FALSE(first->connected());
    // The key is "agent:" followed by the agent's id, here "agent:agt-000000000002".
    EXPECT_EQ(ConversationStore::registered(u"agent:"_s + agent), first);

    // Seeds the same key again. The first store stays alive because this test still holds it, so
    // the two addresses can be compared.
    const std::shared_ptr<ConversationStore> second
        = ConversationStore::seeded(ConversationStore::platformSource(agent, platform), ShellSamples::conversation());
    EXPECT_EQ(ConversationStore::registered(u"agent:"_s + agent), second);
    EXPECT_NE(first, second);
    // A separate object with equal contents, since both were folded from the same lines.
    EXPECT_EQ(second->model(), first->model());
}

} // namespace quenby::test
