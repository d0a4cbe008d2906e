/*
 * Pins down the wire form and the fixed tables of the small pod records: enumerations, ports,
 * logins, build status, grants, operations and the pod list. Most tests walk a table of rows, each
 * decoding a JSON value and comparing what comes out, or checking which key a failure names. Two
 * rules run through them: unknown text is tolerated where a type has an unknown case, and a value
 * of the wrong JSON type is an error. A pod list differs in that it drops and counts a bad entry
 * instead of failing as a whole.
 */
#include "Pods/CloudBuildStatus.h"
#include "Pods/CloudLifecycle.h"
#include "Pods/CloudListeningPort.h"
#include "Pods/CloudLoginOffer.h"
#include "Pods/CloudLoginRequest.h"
#include "Pods/CloudLoginResult.h"
#include "Pods/CloudMachine.h"
#include "Pods/CloudOperation.h"
#include "Pods/CloudPhase.h"
#include "Pods/CloudPodList.h"
#include "Pods/CloudProgress.h"
#include "Pods/CloudSSHGrant.h"

#include "Support/DecodingError.h"
#include "Support/JsonRead.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Compact output has no spaces, and QJsonObject keeps its keys sorted, so the same object always
// gives the same bytes and can be compared with a literal.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TEST(CloudPodRecordsTest, EnumerationsListTheirCasesInOrderAndReadTheirRawValues)
{
    // The order is part of the check, since the names gathered from allCases are compared as a
    // list. Inserting or moving a phase means changing this list too.
    const QStringList phases { u"preparing"_s, u"ready"_s, u"starting"_s, u"cloud"_s, u"stopping"_s, u"returning"_s,
        u"local"_s, u"failed"_s, u"unknown"_s };
    QStringList raws;
    for (const CloudPhase phase : CloudPhase::allCases()) {
        raws.append(phase.raw());
        // Each case has to survive both ways back from its text: the strict lookup by raw value
        // and the JSON decoding.
        EXPECT_EQ(CloudPhase::fromRaw(phase.raw()), phase);
        EXPECT_EQ(CloudPhase::decode(phase.encode()), phase);
    }
    EXPECT_EQ(raws, phases);

    // The same list is reused for each enumeration, so it has to be emptied first or the earlier
    // names would still be in it.
    raws.clear();
    for (const CloudLifecycle lifecycle : CloudLifecycle::allCases()) {
        raws.append(lifecycle.raw());
        EXPECT_EQ(CloudLifecycle::fromRaw(lifecycle.raw()), lifecycle);
        EXPECT_EQ(CloudLifecycle::decode(lifecycle.encode()), lifecycle);
    }
    EXPECT_EQ(raws, (QStringList { u"active"_s, u"suspended"_s, u"archived"_s, u"unknown"_s }));

    raws.clear();
    for (const CloudMachine machine : CloudMachine::allCases()) {
        raws.append(machine.raw());
        EXPECT_EQ(CloudMachine::fromRaw(machine.raw()), machine);
        EXPECT_EQ(CloudMachine::decode(machine.encode()), machine);
    }
    // Machines have no unknown case, unlike phases and lifecycles. That is why decoding an
    // unfamiliar size fails in the next test.
    EXPECT_EQ(raws, (QStringList { u"standard"_s, u"large"_s, u"xl"_s }));

    // A set drops equal entries, so nine left over means that no two of the nine phases compare
    // equal.
    EXPECT_EQ((QSet<CloudPhase>(CloudPhase::allCases().begin(), CloudPhase::allCases().end())).size(), 9);
}

TEST(CloudPodRecordsTest, UnrecognisedTextFallsBackOnlyWhenDecoding)
{
    EXPECT_EQ(CloudPhase::fromRaw(u"hibernating"_s), std::nullopt);
    // The lookup respects letter case: "cloud" is a phase and "Cloud" is not.
    EXPECT_EQ(CloudPhase::fromRaw(u"Cloud"_s), std::nullopt);
    // Decoding turns text it does not recognise into the unknown phase, so a record with a newer
    // phase can still be read. The strict lookup above gives nothing for the same text.
    EXPECT_EQ(CloudPhase::decode(u"hibernating"_s), CloudPhase::unknown);
    EXPECT_EQ(CloudPhase::decode(u"unknown"_s), CloudPhase::unknown);
    EXPECT_EQ(CloudLifecycle::fromRaw(u"frozen"_s), std::nullopt);
    EXPECT_EQ(CloudLifecycle::decode(u"frozen"_s), CloudLifecycle::unknown);
    EXPECT_EQ(CloudMachine::fromRaw(u"huge"_s), std::nullopt);
    // With no unknown case to fall back on, the machine throws where the two other types would
    // not. The cast to void discards the result on purpose.
    EXPECT_THROW((void)CloudMachine::decode(u"huge"_s), DecodingError);

    // The fallback covers unfamiliar text and nothing else. A number, a boolean, an object or null
    // throws even for the types that have an unknown case.
    const QJsonValue notText[] = { QJsonValue(1), QJsonValue(true), QJsonValue(QJsonObject()), QJsonValue::Null };
    for (const QJsonValue &value : notText) {
        EXPECT_THROW((void)CloudPhase::decode(value), DecodingError);
        EXPECT_THROW((void)CloudLifecycle::decode(value), DecodingError);
        EXPECT_THROW((void)CloudMachine::decode(value), DecodingError);
    }
}

TEST(CloudPodRecordsTest, EachPhaseHasItsPresentationAndAnswers)
{
    const QString moving = u"Moving to cloud\u2026"_s;
    const QString returning = u"Returning to this computer\u2026"_s;
    // One row for each phase. Preparing and ready look and behave the same, as do stopping and
    // returning. Failed is shown exactly as local, since the session is then taken to be running
    // here. Local execution is permitted in preparing, ready, local and failed, and refused in the
    // unknown phase, where it is not certain who runs the session.
    const struct
    {
        CloudPhase phase;
        QString label;
        QString symbol;
        bool inTransit;
        // Just the opening words, enough to tell the hints apart. The complete sentences are
        // compared in the next test.
        QString hintStart;
        bool permitsLocalExecution;
        bool serverIsEnding;
        bool acceptsTerminalInput;
        bool cancellable;
    } rows[] = {
        { CloudPhase::preparing, moving, u"cloud"_s, true, u"Stopping the session here"_s, true, false, false, true },
        { CloudPhase::ready, moving, u"cloud"_s, true, u"Stopping the session here"_s, true, false, false, true },
        { CloudPhase::starting, u"Starting in cloud\u2026"_s, u"cloud"_s, true, u"Resuming the conversation"_s, false,
            false, false, false },
        { CloudPhase::cloud, u"Cloud"_s, u"cloud"_s, false, u"This session is running on a pod"_s, false, false, true,
            false },
        { CloudPhase::stopping, returning, u"laptopcomputer"_s, true, u"Stopping the cloud session"_s, false, true,
            false, false },
        { CloudPhase::returning, returning, u"laptopcomputer"_s, true, u"Stopping the cloud session"_s, false, true,
            false, false },
        { CloudPhase::local, u"Local"_s, u"laptopcomputer"_s, false, u"This session is running on this computer."_s,
            true, false, true, false },
        { CloudPhase::failed, u"Local"_s, u"laptopcomputer"_s, false, u"This session is running on this computer."_s,
            true, false, true, false },
        { CloudPhase::unknown, u"Cloud \u00b7 unknown"_s, u"cloud"_s, false, u"This session is in a state"_s, false,
            false, true, false },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.phase.raw().toStdString());
        const CloudPhasePresentation shown = r.phase.presentation();
        EXPECT_EQ(shown.label, r.label);
        EXPECT_EQ(shown.symbol, r.symbol);
        EXPECT_EQ(shown.inTransit, r.inTransit);
        EXPECT_TRUE(shown.hint.startsWith(r.hintStart));
        EXPECT_EQ(r.phase.permitsLocalExecution(), r.permitsLocalExecution);
        EXPECT_EQ(r.phase.serverIsEnding(), r.serverIsEnding);
        EXPECT_EQ(r.phase.acceptsTerminalInput(), r.acceptsTerminalInput);
        // Asked of the presentation and not of the phase. Starting is in transit and has the cloud
        // symbol just as ready does, yet cannot be cancelled, so those two fields alone do not
        // decide it.
        EXPECT_EQ(shown.cancellable(), r.cancellable);
    }
}

TEST(CloudPodRecordsTest, HintsAreTheFullSentences)
{
    // These four phases have the longer hints that the table above matches by their beginning
    // only.
    EXPECT_EQ(CloudPhase(CloudPhase::ready).presentation().hint,
        u"Stopping the session here and syncing files. Typing resumes once it is running in the cloud."_s);
    EXPECT_EQ(CloudPhase(CloudPhase::starting).presentation().hint,
        u"Resuming the conversation in the cloud. Typing resumes once it is running."_s);
    EXPECT_EQ(CloudPhase(CloudPhase::returning).presentation().hint,
        u"Stopping the cloud session and syncing files back. Typing resumes once it is running here."_s);
    EXPECT_EQ(CloudPhase(CloudPhase::unknown).presentation().hint,
        u"This session is in a state this copy of Larkwell does not recognise. Update Larkwell to manage it."_s);
}

TEST(CloudPodRecordsTest, TheCloudPhaseDependsOnTheRuntimeAndTheConnection)
{
    // The first argument of presentation says whether the provider is running and the second
    // whether the connection was lost, as the loop further down names them.
    const CloudPhasePresentation disconnected { u"Cloud \u00b7 disconnected"_s, u"cloud"_s, false,
        u"This computer lost its connection. The session is still running in the cloud."_s };
    const CloudPhasePresentation shell { u"Cloud \u00b7 shell"_s, u"cloud"_s, false,
        u"The provider exited in the cloud and left a shell running in the same folder."_s };
    const CloudPhase cloud = CloudPhase::cloud;

    EXPECT_EQ(cloud.presentation(true, true), disconnected);
    // A lost connection outranks an exited provider: with both true of the pod, the text is still
    // the disconnected one and not the shell one.
    EXPECT_EQ(cloud.presentation(false, true), disconnected);
    // Running and connected is the ordinary state, so it equals the presentation asked for without
    // arguments.
    EXPECT_EQ(cloud.presentation(true, false), cloud.presentation());
    EXPECT_EQ(cloud.presentation(false, false), shell);

    // Outside the cloud phase neither flag may matter, so all four combinations have to give the
    // plain presentation.
    for (const CloudPhase phase : CloudPhase::allCases()) {
        if (phase == CloudPhase::cloud)
            continue;
        SCOPED_TRACE(phase.raw().toStdString());
        for (const bool running : { false, true }) {
            for (const bool lost : { false, true })
                EXPECT_EQ(phase.presentation(running, lost), phase.presentation());
        }
    }
}

TEST(CloudPodRecordsTest, MachineSizesCarryTheirFigures)
{
    // Processors, disk and weight double from one size to the next, but memory does not: standard
    // and large both have 8192 MiB, and only xl has 16384.
    const struct
    {
        CloudMachine machine;
        int cpu;
        int memoryRequestMiB;
        int diskGiB;
        int weight;
    } rows[] = {
        { CloudMachine::standard, 2, 8192, 20, 1 },
        { CloudMachine::large, 4, 8192, 40, 2 },
        { CloudMachine::xl, 8, 16384, 80, 4 },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.machine.raw().toStdString());
        EXPECT_EQ(r.machine.cpu(), r.cpu);
        EXPECT_EQ(r.machine.memoryRequestMiB(), r.memoryRequestMiB);
        // The memory a machine has and the memory it requests are separate methods that agree for
        // each size, so one column serves both.
        EXPECT_EQ(r.machine.memoryMiB(), r.memoryRequestMiB);
        EXPECT_EQ(r.machine.diskGiB(), r.diskGiB);
        EXPECT_EQ(r.machine.weight(), r.weight);
    }
}

TEST(CloudPodRecordsTest, OnlyWildcardAndLoopbackPortsAreReachable)
{
    // Addresses are matched as exact text and not parsed. The long form 0:0:0:0:0:0:0:1 means the
    // same as ::1 but is refused, and so are the bracketed form, the name localhost and an empty
    // address.
    const struct
    {
        QString address;
        bool reachable;
    } rows[] = {
        { u"0.0.0.0"_s, true },
        { u"::"_s, true },
        { u"127.0.0.1"_s, true },
        { u"::1"_s, true },
        { u"10.0.0.5"_s, false },
        { u"192.168.1.2"_s, false },
        { u"localhost"_s, false },
        { u"[::1]"_s, false },
        { u"0:0:0:0:0:0:0:1"_s, false },
        { u""_s, false },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.address.toStdString());
        // The extra parentheses are needed because the preprocessor would take the comma inside
        // the braces as the end of the macro's first argument.
        EXPECT_EQ((CloudListeningPort { 8080, r.address }).isReachable(), r.reachable);
    }
}

TEST(CloudPodRecordsTest, RecordsReadTheirKeysAndWriteOnlyPresentOptionalOnes)
{
    // Each row decodes one text and encodes it again. Unknown keys such as x disappear, and an
    // optional key that was null or absent is left out, never written as null. A known value of
    // false is present, so it is written. The expected keys are in alphabetical order because that
    // is how QJsonObject stores them.
    const struct
    {
        const char *name;
        QByteArray read;
        QByteArray written;
        // Hiding decode and encode behind one function type lets records of unrelated classes
        // share this table.
        std::function<QJsonObject(const QJsonObject &)> roundTrip;
    } rows[] = {
        { "port", R"({"port":3000,"address":"::","x":1})", R"({"address":"::","port":3000})",
            [](const QJsonObject &o) { return CloudListeningPort::decode(o).encode(); } },
        { "progress", R"({"stage":null})", R"({})",
            [](const QJsonObject &o) { return CloudProgress::decode(o).encode(); } },
        { "progress with stage", R"({"stage":"host_starting"})", R"({"stage":"host_starting"})",
            [](const QJsonObject &o) { return CloudProgress::decode(o).encode(); } },
        { "build", R"({"status":"ready","failedStep":null})", R"({"status":"ready"})",
            [](const QJsonObject &o) { return CloudBuildStatus::decode(o).encode(); } },
        { "build failed", R"({"status":"failed","failedStep":"npm","failure":"exit 1"})",
            R"({"failedStep":"npm","failure":"exit 1","status":"failed"})",
            [](const QJsonObject &o) { return CloudBuildStatus::decode(o).encode(); } },
        { "offer", R"({"path":"/p","key":"K"})", R"({"key":"K","path":"/p"})",
            [](const QJsonObject &o) { return CloudLoginOffer::decode(o).encode(); } },
        { "offer full", R"({"path":"/p","key":"K","bytes":12,"known":false})",
            R"({"bytes":12,"key":"K","known":false,"path":"/p"})",
            [](const QJsonObject &o) { return CloudLoginOffer::decode(o).encode(); } },
        { "request", R"({"path":"/p","action":"save","key":"K"})", R"({"action":"save","key":"K","path":"/p"})",
            [](const QJsonObject &o) { return CloudLoginRequest::decode(o).encode(); } },
        { "result", R"({"path":"/p","action":"save","outcome":"saved"})",
            R"({"action":"save","outcome":"saved","path":"/p"})",
            [](const QJsonObject &o) { return CloudLoginResult::decode(o).encode(); } },
        { "grant", R"({"host":"h","port":22,"hostKey":"ssh-ed25519 AAAA","user":"u","expiresAt":"t"})",
            R"({"expiresAt":"t","host":"h","hostKey":"ssh-ed25519 AAAA","port":22,"user":"u"})",
            [](const QJsonObject &o) { return CloudSSHGrant::decode(o).encode(); } },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(compact(r.roundTrip(JsonRead::object(r.read))), r.written);
    }
    // Ties the constant to the text that pods send, which the "progress with stage" row uses as
    // well.
    EXPECT_EQ(CloudProgress::hostStarting, u"host_starting"_s);
}

TEST(CloudPodRecordsTest, RequiredKeysFailTheirRecordNamingTheKey)
{
    // Each row leaves out or spoils one key and expects the error to name it. A null counts as a
    // failure for a required key, as the grant's port shows, and an optional key still fails when
    // its type is wrong, as the offer's bytes show.
    const struct
    {
        const char *name;
        QByteArray json;
        QString key;
        std::function<void(const QJsonObject &)> decode;
    } rows[] = {
        { "port without address", R"({"port":1})", u"address"_s,
            [](const QJsonObject &o) { (void)CloudListeningPort::decode(o); } },
        { "port as text", R"({"port":"1","address":"::"})", u"port"_s,
            [](const QJsonObject &o) { (void)CloudListeningPort::decode(o); } },
        { "build without status", R"({"failure":"x"})", u"status"_s,
            [](const QJsonObject &o) { (void)CloudBuildStatus::decode(o); } },
        { "offer without key", R"({"path":"/p"})", u"key"_s,
            [](const QJsonObject &o) { (void)CloudLoginOffer::decode(o); } },
        { "offer bytes as text", R"({"path":"/p","key":"K","bytes":"1"})", u"bytes"_s,
            [](const QJsonObject &o) { (void)CloudLoginOffer::decode(o); } },
        { "request without action", R"({"path":"/p"})", u"action"_s,
            [](const QJsonObject &o) { (void)CloudLoginRequest::decode(o); } },
        { "result without outcome", R"({"path":"/p","action":"a"})", u"outcome"_s,
            [](const QJsonObject &o) { (void)CloudLoginResult::decode(o); } },
        { "grant without hostKey", R"({"host":"h","port":22,"user":"u","expiresAt":"t"})", u"hostKey"_s,
            [](const QJsonObject &o) { (void)CloudSSHGrant::decode(o); } },
        { "grant port null", R"({"host":"h","port":null,"hostKey":"k","user":"u","expiresAt":"t"})", u"port"_s,
            [](const QJsonObject &o) { (void)CloudSSHGrant::decode(o); } },
        { "operation without revision",
            R"({"operation":"11111111-1111-4111-8111-111111111111","device":"22222222-2222-4222-8222-222222222222"})",
            u"revision"_s, [](const QJsonObject &o) { (void)CloudOperation::decode(o); } },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // A plain try is used in place of EXPECT_THROW because the path inside the error has to be
        // examined.
        try {
            r.decode(JsonRead::object(r.json));
            // Reached when decoding succeeded. ADD_FAILURE marks the test as failed but does not
            // leave it, so the remaining rows are still tried.
            ADD_FAILURE() << "expected a DecodingError";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.path(), r.key);
        }
    }
}

TEST(CloudPodRecordsTest, AnOperationQuotesTheRecordWithAFreshId)
{
    // Revision 7 is what the operation has to quote, and the device here differs from the one
    // given below, so a mix-up of the two would show.
    const CloudSessionRecord record = CloudSessionRecord::decode(JsonRead::object(
        R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
        R"("agent":"claude","project":"p","machine":"standard","phase":"local","revision":7})"));
    // Parsed from lower-case text, while the encoded form is expected in capitals further down.
    const QUuid device = QUuid::fromString(u"ab12cd34-ef56-4a78-9b0c-d1e2f3a4b5c6"_s);

    const CloudOperation first(record, device);
    // Built from the same record and device as the first, so the operation id is the one thing
    // that may differ between them.
    const CloudOperation second(record, device);

    EXPECT_EQ(first.revision, 7);
    EXPECT_EQ(first.device, device);
    EXPECT_FALSE(first.operation.isNull());
    EXPECT_NE(first.operation, second.operation);

    const QJsonObject written = first.encode();
    // Ids are written in upper case without braces. QUuid prints lower case by default, hence the
    // conversion on the expected side.
    EXPECT_EQ(written.value(u"operation"_s).toString(), first.operation.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(written.value(u"device"_s).toString(), u"AB12CD34-EF56-4A78-9B0C-D1E2F3A4B5C6"_s);
    EXPECT_EQ(written.value(u"revision"_s).toInteger(), 7);
    // The decoded operation has to equal the original, which shows that decoding keeps the id it
    // reads and does not make a fresh one.
    EXPECT_EQ(CloudOperation::decode(written), first);
}

TEST(CloudPodRecordsTest, APodListSkipsAndCountsEntriesThatDoNotRead)
{
    const QByteArray pod
        = R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
          R"("agent":"claude","project":"p","machine":"standard","phase":"local","revision":1})";
    // The same entry with its revision left out, a required key, and with another project name.
    const QByteArray noRevision
        = R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
          R"("agent":"claude","project":"q","machine":"standard","phase":"local"})";

    // Four entries go in: a good one, one without a revision, the bare number 7, and the good one
    // again. Two are kept and two counted as skipped. The repeated entry has the same id as the
    // first and is still kept, so the list does not remove duplicates.
    const CloudPodList list
        = CloudPodList::decode(JsonRead::object("{\"pods\":[" + pod + "," + noRevision + ",7," + pod + "]}"));
    EXPECT_EQ(list.pods.size(), 2);
    EXPECT_EQ(list.skipped, 2);

    // An empty list is a valid answer with nothing skipped, unlike the broken forms below.
    const CloudPodList empty = CloudPodList::decode(JsonRead::object(R"({"pods":[]})"));
    EXPECT_TRUE(empty.pods.isEmpty());
    EXPECT_EQ(empty.skipped, 0);

    // Leniency stops at the entries. When pods is missing, null or an object there is no list to
    // go through, and decoding the whole answer throws.
    const QByteArray broken[] = { R"({})", R"({"pods":null})", R"({"pods":{}})" };
    for (const QByteArray &json : broken) {
        SCOPED_TRACE(json.constData());
        EXPECT_THROW((void)CloudPodList::decode(JsonRead::object(json)), DecodingError);
    }
}

} // namespace
