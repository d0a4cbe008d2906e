#include "Shell/Models/ApprovalAlertsStore.h"

#include "Presentation/ApprovalAlerts.h"
#include "Shell/Models/ConversationStore.h"

#include "Quenby/Shell/ConversationStoreFixture.h"
#include "Support/MemoryDefaultsStore.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::test {
namespace {

// One thing that happens to the application, the agent or its approval.
enum class Step {
    background, // the application goes to the background
    front, // the application comes to the front, no agent's page in front
    frontAgent, // the application comes to the front with the agent's page in front
    draw, // the agent's store draws its conversation, waiting on the approval
    probe, // the platform model probes: the approval watch's first pass
    watch, // the approval watch's next pass, 30 s later
    answered, // the approval is answered elsewhere: the agent's record no longer waits
};

struct Case
{
    const char *name;
    QList<Step> steps;
    qsizetype posted;
    QString title; // of the one posted alert
    QStringList withdrawn;
    bool shows = true;
    // Whether the approval ends up in the record.
    bool claimed = true;
};

void PrintTo(const Case &item, std::ostream *out)
{
    *out << item.name;
}

const QString fromStream = u"Builder (stream) needs your OK"_s;
const QString fromPlatform = u"Builder needs your OK"_s;

// Both announcing paths over one record: each conversation store at its draws and the
// platform model's approval watch at its passes.
class ApprovalAlertsStoreTest : public ConversationStoreFixture, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        QJsonObject agent = agents.addAgent(agentID(), u"running"_s, u"Builder"_s);
        agent.insert(
            u"waiting"_s, QJsonObject { { u"approvalId"_s, u"apv-1"_s }, { u"title"_s, u"Run the tests?"_s } });
        agents.putAgent(agent);
        make(storeServices());
        store = ConversationStore::store(agentID(), *model);
    }

    void play(Step step)
    {
        switch (step) {
        case Step::background:
            activity->setActive(false);
            break;
        case Step::front:
            activity->setActive(true);
            model->setInFront(std::nullopt);
            break;
        case Step::frontAgent:
            activity->setActive(true);
            model->setInFront(agentID());
            break;
        case Step::draw:
            store->inject(text(stateLine(state(u"idle"_s, {}, u"apv-1"_s))));
            break;
        case Step::probe:
            runTask(model->probe());
            ASSERT_TRUE(spinFor([this] { return model->watchingApprovals() && sleeps.sleeping() == 1; }));
            break;
        case Step::watch: {
            const qsizetype before = fake.requestCount();
            ASSERT_TRUE(
                advance(30s, [this, before] { return fake.requestCount() > before && sleeps.sleeping() == 1; }));
            break;
        }
        case Step::answered:
            agents.putAgent(
                QJsonObject { { u"id"_s, agentID() }, { u"state"_s, u"running"_s }, { u"name"_s, u"Builder"_s } });
            break;
        }
    }
};

TEST_P(ApprovalAlertsStoreTest, EachApprovalIsAnnouncedOnceBetweenTheStoreAndTheWatch)
{
    const Case &item = GetParam();
    notifier->shows = item.shows;
    for (const Step step : item.steps)
        ASSERT_NO_FATAL_FAILURE(play(step));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    ASSERT_EQ(notifier->posted().size(), item.posted);
    if (item.posted == 1) {
        const Notifier::Notification &posted = notifier->posted().constFirst();
        EXPECT_EQ(posted.identifier, u"approval-apv-1"_s);
        EXPECT_EQ(posted.title, item.title);
        EXPECT_EQ(posted.body, u"Run the tests?"_s);
        EXPECT_EQ(posted.userInfo, (QMap<QString, QString> { { u"agent"_s, agentID() } }));
    }
    EXPECT_EQ(notifier->withdrawn(), item.withdrawn);
    // Whichever path claimed it, the claim is saved under the agent, also when nothing showed.
    const QList<ApprovalAlerts::Entry> claimed { { u"apv-1"_s, agentID() } };
    EXPECT_EQ(ApprovalAlerts::load(*defaults).entries, item.claimed ? claimed : QList<ApprovalAlerts::Entry>());
}

using enum Step;

INSTANTIATE_TEST_SUITE_P(Paths, ApprovalAlertsStoreTest,
    ::testing::Values(Case { "the store first, then the watch", { background, draw, probe, watch }, 1, fromStream },
        Case { "the watch first, then the store", { background, probe, draw, draw }, 1, fromPlatform },
        Case { "two draws of one approval", { background, draw, draw }, 1, fromStream },
        Case { "seen in front: never announced", { frontAgent, probe, draw, background, draw, watch }, 0, {} },
        Case { "active with another page in front, then the store in the background",
            { front, probe, draw, background, draw, watch }, 1, fromPlatform },
        Case { "active with another page in front, then the watch in the background",
            { front, probe, background, watch, draw }, 1, fromPlatform },
        Case { "answered elsewhere: taken back at the next pass", { background, draw, probe, answered, watch }, 1,
            fromStream, { u"approval-apv-1"_s } },
        Case { "no notification server: the claim stays", { background, draw, draw, probe, watch }, 1, fromStream, {},
            false },
        Case { "active: the store neither claims nor announces", { front, draw, draw }, 0, {}, {}, true, false }));

TEST(ApprovalAlertsStoreRecordTest, TheRecordIsReadOnceAndWrittenBack)
{
    auto defaults = std::make_shared<MemoryDefaultsStore>();
    ApprovalAlerts earlier;
    earlier.claim(u"apv-0"_s, u"agt-000000000001"_s);
    ASSERT_TRUE(earlier.save(*defaults));

    ApprovalAlertsStore record(defaults);
    EXPECT_FALSE(record.alerts().claim(u"apv-0"_s, std::nullopt));
    EXPECT_TRUE(record.alerts().claim(u"apv-1"_s, u"agt-000000000002"_s));
    EXPECT_TRUE(record.save());
    EXPECT_EQ(ApprovalAlerts::load(*defaults), record.alerts());

    ApprovalAlertsStore memory(nullptr);
    EXPECT_TRUE(memory.alerts().claim(u"apv-0"_s, std::nullopt));
    EXPECT_FALSE(memory.save());
}

} // namespace
} // namespace quenby::test
