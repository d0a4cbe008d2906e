#include "Pods/CloudWorkspaceRestoration.h"

#include "Pods/CloudSessionRecord.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QUuid restorationThisComputer = QUuid::fromString(u"C1D2E3F4-A5B6-4C7D-8E9F-0A1B2C3D4E5F"_s);
const QUuid restorationOtherComputer = QUuid::fromString(u"99999999-A5B6-4C7D-8E9F-0A1B2C3D4E5F"_s);

CloudWorkspaceRecord restorationRecord(const QUuid &id, const QUuid &device = restorationThisComputer)
{
    return CloudWorkspaceRecord(
        id, device, u"claude"_s, u"shop"_s, std::nullopt, QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
}

CloudSessionRecord restorationSession(const QUuid &id, CloudPhase phase, const QUuid &device = restorationThisComputer)
{
    CloudSessionRecord session = CloudSessionRecord::decode(test::jsonObject(
        R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
        R"("agent":"claude","project":"p","machine":"standard","phase":"cloud","revision":1})"));
    session.id = id;
    session.device = device;
    session.phase = phase;
    return session;
}

TEST(CloudWorkspaceRestorationTest, EachPhaseSortsItsRecord)
{
    const struct
    {
        CloudPhase phase;
        const char *list;
    } cases[] = {
        { CloudPhase::preparing, "reconnect" },
        { CloudPhase::ready, "reconnect" },
        { CloudPhase::starting, "reconnect" },
        { CloudPhase::cloud, "reconnect" },
        { CloudPhase::stopping, "wait" },
        { CloudPhase::returning, "wait" },
        { CloudPhase::unknown, "wait" },
        { CloudPhase::local, "forget" },
        { CloudPhase::failed, "forget" },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.phase.raw().toStdString());
        const QUuid id = QUuid::createUuid();
        const auto plan = CloudWorkspaceRestoration::plan(
            { restorationRecord(id) }, { restorationSession(id, each.phase) }, restorationThisComputer);
        const QList<CloudWorkspaceRecord> one { restorationRecord(id) };
        EXPECT_EQ(plan.reconnect, std::string_view(each.list) == "reconnect" ? one : QList<CloudWorkspaceRecord>());
        EXPECT_EQ(plan.wait, std::string_view(each.list) == "wait" ? one : QList<CloudWorkspaceRecord>());
        EXPECT_EQ(plan.forget, std::string_view(each.list) == "forget" ? one : QList<CloudWorkspaceRecord>());
    }
}

TEST(CloudWorkspaceRestorationTest, RecordsAreSortedInTheirOwnOrder)
{
    const QUuid otherDevice = QUuid::createUuid();
    const QUuid noSession = QUuid::createUuid();
    const QUuid sessionElsewhere = QUuid::createUuid();
    const QUuid withFolder = QUuid::createUuid();
    const QUuid running = QUuid::createUuid();
    const QUuid repeated = QUuid::createUuid();
    const QUuid returning = QUuid::createUuid();

    CloudSessionRecord folderSession = restorationSession(withFolder, CloudPhase::cloud);
    folderSession.localPath = u"/home/me/shop"_s;
    const QList<CloudSessionRecord> sessions {
        restorationSession(otherDevice, CloudPhase::cloud),
        restorationSession(sessionElsewhere, CloudPhase::cloud, restorationOtherComputer),
        folderSession,
        restorationSession(running, CloudPhase::cloud),
        // The first session of a repeated id is the one that counts.
        restorationSession(repeated, CloudPhase::stopping),
        restorationSession(repeated, CloudPhase::cloud),
        restorationSession(returning, CloudPhase::returning),
    };
    const QList<CloudWorkspaceRecord> records {
        restorationRecord(repeated),
        restorationRecord(otherDevice, restorationOtherComputer),
        restorationRecord(noSession),
        restorationRecord(running),
        restorationRecord(sessionElsewhere),
        restorationRecord(returning),
        restorationRecord(withFolder),
    };
    const auto plan = CloudWorkspaceRestoration::plan(records, sessions, restorationThisComputer);
    EXPECT_EQ(plan.reconnect, QList<CloudWorkspaceRecord> { restorationRecord(running) });
    EXPECT_EQ(plan.wait, (QList<CloudWorkspaceRecord> { restorationRecord(repeated), restorationRecord(returning) }));
    EXPECT_EQ(plan.forget,
        (QList<CloudWorkspaceRecord> {
            restorationRecord(noSession), restorationRecord(sessionElsewhere), restorationRecord(withFolder) }));
    EXPECT_EQ(
        CloudWorkspaceRestoration::plan({}, sessions, restorationThisComputer), CloudWorkspaceRestoration::Plan());
}

} // namespace
