/*
 * Checks how a cloud session record is read from JSON, written back and built in code. Nearly all
 * cases start from one small valid object, change a key or two through minimalWith and decode the
 * outcome, so a failure points at the changed key. Two kinds of key are told apart: a bad value
 * under a strict key throws a DecodingError that carries the key's path, while a bad value under a
 * lenient key just leaves its field absent. Round trips and null cases compare whole records, so
 * they rely on the record's own equality.
 */
#include "Pods/CloudSessionRecord.h"

#include "Runtimes/AgentAdapter.h"
#include "Support/DecodingError.h"
#include "Support/JsonRead.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The ids stand in lower case here, while the writing test expects the same ids in capitals. They
// are therefore compared as QUuid values wherever a decoded record is checked.
const QString kRecordId = u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s;
const QString kSessionDevice = u"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f"_s;
const QString kSessionWorkspace = u"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"_s;

// The smallest record the platform may send.
QJsonObject minimal()
{
    // The device goes in as capitals and is later compared with the lower-case constant, which
    // shows that reading a UUID ignores case. The revision is 7 rather than 0, so a field left at
    // zero can't pass for one that was read.
    return QJsonObject { { u"id"_s, kRecordId }, { u"device"_s, kSessionDevice.toUpper() }, { u"agent"_s, u"claude"_s },
        { u"project"_s, u"app"_s }, { u"machine"_s, u"large"_s }, { u"phase"_s, u"cloud"_s }, { u"revision"_s, 7 } };
}

// Returns a changed copy of the minimal object. The changes are applied in order, so a later entry
// for the same key wins.
QJsonObject minimalWith(std::initializer_list<std::pair<QString, QJsonValue>> changes)
{
    QJsonObject object = minimal();
    for (const auto &[key, value] : changes) {
        // Undefined stands for "take this key out", which is how the cases make a key missing.
        // Null is something else: it is inserted as a real JSON null, so both forms of absence can
        // be tested.
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
    }
    return object;
}

// Turns a piece of JSON text into a value. A Qt JSON document has an array or object at its top,
// so a bare 4 is parsed as [4] and the first element taken. The text must be valid: a failed parse
// gives an empty array, whose element 0 is undefined, and minimalWith would read that as a
// removal.
QJsonValue jsonValue(const QByteArray &text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

// The key path of the failure the object ends in; fails the test when it decodes.
QString failurePath(const QJsonObject &object)
{
    // Only a DecodingError counts as the expected failure. An exception of another type leaves
    // this function and fails the test through the framework.
    try {
        (void)CloudSessionRecord::decode(object);
    } catch (const DecodingError &error) {
        return error.path();
    }
    // ADD_FAILURE notes the failure and carries on, which is needed because the fatal ASSERT
    // macros can't be used in a function that returns a value. The empty path returned afterwards
    // won't match the expected key either.
    ADD_FAILURE() << "expected a DecodingError";
    return {};
}

TEST(CloudSessionRecordTest, MinimalRecordFillsDefaultsAndLeavesTheRestAbsent)
{
    const CloudSessionRecord record = CloudSessionRecord::decode(minimal());

    EXPECT_EQ(record.id, QUuid::fromString(kRecordId));
    EXPECT_EQ(record.device, QUuid::fromString(kSessionDevice));
    EXPECT_EQ(record.agentID, u"claude"_s);
    EXPECT_EQ(record.agentVersion, QString());
    EXPECT_EQ(record.project, u"app"_s);
    EXPECT_EQ(record.machine, CloudMachine::large);
    // No maxMachine was given, so it takes the value of machine, here large, and not a fixed size
    // of its own.
    EXPECT_EQ(record.maxMachine, CloudMachine::large);
    EXPECT_EQ(record.phase, CloudPhase::cloud);
    EXPECT_EQ(record.generation, 0);
    EXPECT_EQ(record.revision, 7);
    // Each operand is asked whether it holds a value, not what the value is. An agentRunning that
    // had been filled in with false would therefore still fail this check.
    EXPECT_FALSE(record.resumeID || record.folder || record.homePath || record.localPath || record.driveRevision
        || record.profileRevision || record.repository || record.lifecycle || record.idleSince || record.error
        || record.returnDriveRevision || record.returnProfileRevision || record.ports || record.agentRunning
        || record.launch || record.activatedAt || record.createdAt || record.lifecycleAt || record.archivesAt
        || record.expiresAt || record.progress || record.unsaved || record.suspendReason || record.definition
        || record.buildHash || record.build || record.keyWarnings || record.logins || record.loginRequests
        || record.loginResult || record.sharedLogins || record.behind || record.workspace || record.launchedAt
        || record.updatedAt);

    // Nulls read like missing keys.
    const QJsonObject nulls = minimalWith({ { u"agentVersion"_s, QJsonValue::Null },
        { u"maxMachine"_s, QJsonValue::Null }, { u"generation"_s, QJsonValue::Null },
        { u"lifecycle"_s, QJsonValue::Null }, { u"ports"_s, QJsonValue::Null }, { u"resumeID"_s, QJsonValue::Null } });
    // Equality with the plain record covers both kinds of null: agentVersion, maxMachine and
    // generation go back to the empty text, large and 0, while lifecycle, ports and resumeID stay
    // absent.
    EXPECT_EQ(CloudSessionRecord::decode(nulls), record);
}

TEST(CloudSessionRecordTest, ReadsEveryField)
{
    // The values differ from the defaults, so a field that was skipped shows up: maxMachine is xl
    // while machine is standard, and generation is 3 rather than 0. The last key, unknownKey, must
    // be passed over without failing the record.
    const CloudSessionRecord record = CloudSessionRecord::decode(JsonRead::object(R"({
        "id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",
        "agent":"codex","agentVersion":"1.2","resumeID":"11111111-2222-4333-8444-555555555555",
        "project":"app","folder":"src","homePath":"/home/pod","localPath":"/Users/me/app",
        "driveRevision":"d1","profileRevision":"p1",
        "repository":{"url":"https://git.example/a.git","ref":"main","commit":"abc"},
        "lifecycle":"suspended","idleSince":"2025-03-01T09:30:00Z","machine":"standard","maxMachine":"xl",
        "phase":"stopping","generation":3,"revision":12,"error":"boom",
        "returnDriveRevision":"d2","returnProfileRevision":"p2",
        "ports":[{"port":3000,"address":"0.0.0.0"}],"agentRunning":false,"launch":"shell",
        "activatedAt":"a1","createdAt":"c1","lifecycleAt":"l1","archivesAt":"ar1","expiresAt":"e1",
        "progress":{"stage":"host_starting"},"unsaved":{"looseFiles":2},"suspendReason":"idle",
        "definition":"web","buildHash":"h","build":{"status":"failed","failedStep":"npm"},
        "keyWarnings":["one"],"logins":[{"path":"/p","key":"K","bytes":10,"known":true}],
        "loginRequests":[{"path":"/p","action":"save"}],
        "loginResult":{"path":"/p","action":"save","outcome":"ok","at":"t"},
        "sharedLogins":["K"],"behind":true,"workspace":"9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D",
        "launchedAt":"la","updatedAt":"u1","unknownKey":{"a":1}})"));

    EXPECT_EQ(record.agentID, u"codex"_s);
    EXPECT_EQ(record.agentVersion, u"1.2"_s);
    EXPECT_EQ(record.resumeID, QUuid::fromString(u"11111111-2222-4333-8444-555555555555"_s));
    EXPECT_EQ(record.folder, u"src"_s);
    EXPECT_EQ(record.homePath, u"/home/pod"_s);
    EXPECT_EQ(record.localPath, u"/Users/me/app"_s);
    EXPECT_EQ(record.repository, (CloudRepository { u"https://git.example/a.git"_s, u"main"_s, u"abc"_s }));
    EXPECT_EQ(record.lifecycle, CloudLifecycle::suspended);
    EXPECT_EQ(record.machine, CloudMachine::standard);
    EXPECT_EQ(record.maxMachine, CloudMachine::xl);
    EXPECT_EQ(record.phase, CloudPhase::stopping);
    EXPECT_EQ(record.generation, 3);
    EXPECT_EQ(record.revision, 12);
    EXPECT_EQ(record.ports, (QList<CloudListeningPort> { { 3000, u"0.0.0.0"_s } }));
    // Comparing with false needs a value that is present and false. An absent value would not be
    // equal, so "not running" and "not reported" stay apart.
    EXPECT_EQ(record.agentRunning, false);
    EXPECT_EQ(record.progress, CloudProgress { u"host_starting"_s });
    // This has to be the fatal form, because the next line reads through the optional.
    ASSERT_TRUE(record.unsaved.has_value());
    EXPECT_EQ(record.unsaved->looseFiles, 2);
    // The third member is absent because the JSON gives just a status and a failedStep.
    EXPECT_EQ(record.build, (CloudBuildStatus { u"failed"_s, u"npm"_s, std::nullopt }));
    EXPECT_EQ(record.keyWarnings, QStringList { u"one"_s });
    // The members are listed in the order of the struct, not of the JSON: path, bytes, known and
    // then key.
    EXPECT_EQ(record.logins, (QList<CloudLoginOffer> { { u"/p"_s, 10, true, u"K"_s } }));
    EXPECT_EQ(record.loginRequests, (QList<CloudLoginRequest> { { u"/p"_s, std::nullopt, u"save"_s } }));
    EXPECT_EQ(record.loginResult, (CloudLoginResult { u"/p"_s, std::nullopt, u"save"_s, u"ok"_s, u"t"_s }));
    EXPECT_EQ(record.sharedLogins, QStringList { u"K"_s });
    EXPECT_EQ(record.behind, true);
    EXPECT_EQ(record.workspace, QUuid::fromString(kSessionWorkspace));
    EXPECT_EQ(record.updatedAt, u"u1"_s);
    EXPECT_EQ(record.launchedAt, u"la"_s);

    // Writing and reading back keeps every field.
    EXPECT_EQ(CloudSessionRecord::decode(record.encode()), record);
}

TEST(CloudSessionRecordTest, NameStandsInForProject)
{
    // The minimal object still holds the project "app", so both keys are present and "name" has to
    // win.
    const CloudSessionRecord both = CloudSessionRecord::decode(minimalWith({ { u"name"_s, u"from-name"_s } }));
    EXPECT_EQ(both.project, u"from-name"_s);

    // With a name, "project" is not read at all, not even for its kind.
    const CloudSessionRecord onlyName
        = CloudSessionRecord::decode(minimalWith({ { u"name"_s, u"n"_s }, { u"project"_s, 5 } }));
    EXPECT_EQ(onlyName.project, u"n"_s);

    // A null name doesn't stand in for the project. Reading goes on to "project", and since that
    // is missing too, the failure names "project" and not "name".
    EXPECT_EQ(failurePath(minimalWith({ { u"name"_s, QJsonValue::Null }, { u"project"_s, QJsonValue::Undefined } })),
        u"project"_s);

    // "name" is accepted on reading but not written: the value moves to "project", so a record
    // read from either key is written in one form.
    const QJsonObject written = onlyName.encode();
    EXPECT_EQ(written.value(u"project"_s), u"n"_s);
    EXPECT_FALSE(written.contains(u"name"_s));
}

TEST(CloudSessionRecordTest, StrictKeysFailTheRecordNamingTheKey)
{
    // Each case spoils one key of an otherwise good object. Machine sizes form a closed set
    // matched exactly, so "huge" and "Standard" both fail. Numbers must be whole and must be
    // numbers: 1.5 is refused for generation and the text "7" for revision. Fields that may be
    // absent, such as folder or resumeID, still fail the record when a value is there but of the
    // wrong kind.
    const struct
    {
        const char *name;
        QString key;
        QJsonValue value;
    } cases[] = {
        { "id missing", u"id"_s, QJsonValue::Undefined },
        { "id not a UUID", u"id"_s, u"pod-1"_s },
        { "device null", u"device"_s, QJsonValue::Null },
        { "agent a number", u"agent"_s, 3 },
        { "agentVersion a number", u"agentVersion"_s, 1 },
        { "resumeID not a UUID", u"resumeID"_s, u"later"_s },
        { "project missing", u"project"_s, QJsonValue::Undefined },
        { "folder a number", u"folder"_s, 1 },
        { "localPath a boolean", u"localPath"_s, true },
        { "lifecycle a number", u"lifecycle"_s, 2 },
        { "machine unknown size", u"machine"_s, u"huge"_s },
        { "machine missing", u"machine"_s, QJsonValue::Undefined },
        { "machine in capitals", u"machine"_s, u"Standard"_s },
        { "maxMachine unknown size", u"maxMachine"_s, u"xxl"_s },
        { "phase missing", u"phase"_s, QJsonValue::Undefined },
        { "phase a number", u"phase"_s, 1 },
        { "generation fractional", u"generation"_s, 1.5 },
        { "revision missing", u"revision"_s, QJsonValue::Undefined },
        { "revision as text", u"revision"_s, u"7"_s },
        { "agentRunning as text", u"agentRunning"_s, u"yes"_s },
        { "launch a number", u"launch"_s, 1 },
        { "expiresAt a number", u"expiresAt"_s, 1 },
        { "buildHash an array", u"buildHash"_s, QJsonArray() },
        { "updatedAt an object", u"updatedAt"_s, QJsonObject() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected path is simply the key, since the spoiled values all sit at the top level
        // of the object.
        EXPECT_EQ(failurePath(minimalWith({ { c.key, c.value } })), c.key);
    }
}

TEST(CloudSessionRecordTest, TheFirstOffendingKeyInReadingOrderIsReported)
{
    // Two keys are wrong at once, so the reported one tells which is read first. These two lines
    // fix that folder is read before revision and id before machine; moving a read in decode can
    // break them. The order of the changes plays no part: machine is listed first in the second
    // line, yet id is reported.
    EXPECT_EQ(failurePath(minimalWith({ { u"folder"_s, 1 }, { u"revision"_s, QJsonValue::Undefined } })), u"folder"_s);
    EXPECT_EQ(failurePath(minimalWith({ { u"machine"_s, u"huge"_s }, { u"id"_s, QJsonValue::Undefined } })), u"id"_s);
}

TEST(CloudSessionRecordTest, UnrecognisedPhaseAndLifecycleReadAsUnknown)
{
    // Phase and lifecycle are open sets, unlike machine sizes: a word that isn't known reads as
    // unknown and the record survives. The value must still be text, as the strict cases for a
    // number under these keys show.
    const CloudSessionRecord record = CloudSessionRecord::decode(
        minimalWith({ { u"phase"_s, u"hibernating"_s }, { u"lifecycle"_s, u"frozen"_s } }));

    EXPECT_EQ(record.phase, CloudPhase::unknown);
    EXPECT_EQ(record.lifecycle, CloudLifecycle::unknown);
}

TEST(CloudSessionRecordTest, LenientKeysThatDoNotReadAreAbsentAndTheRecordStillReads)
{
    // The values are JSON text, so nested shapes can be written out as they would arrive. A list
    // is taken whole or not at all: the first case has a good element for port 3000, but its
    // neighbour gives the port as the text "80", so the entire list is absent. Likewise a
    // repository that lacks its commit is dropped, not kept in part.
    const struct
    {
        const char *name;
        QString key;
        QByteArray value;
    } cases[] = {
        { "ports with one bad element", u"ports"_s, R"([{"port":3000,"address":"::"},{"port":"80","address":"::"}])" },
        { "ports an object", u"ports"_s, R"({"port":1})" },
        { "repository without commit", u"repository"_s, R"({"url":"u","ref":"r"})" },
        { "repository as text", u"repository"_s, R"("https://git.example")" },
        { "progress a number", u"progress"_s, "4" },
        { "progress stage a number", u"progress"_s, R"({"stage":4})" },
        { "unsaved with a bad count", u"unsaved"_s, R"({"looseFiles":"many"})" },
        { "build without status", u"build"_s, R"({"failure":"x"})" },
        { "keyWarnings with a number", u"keyWarnings"_s, R"(["a",1])" },
        { "logins without key", u"logins"_s, R"([{"path":"/p"}])" },
        { "loginRequests without action", u"loginRequests"_s, R"([{"path":"/p"}])" },
        { "loginResult without outcome", u"loginResult"_s, R"({"path":"/p","action":"save"})" },
        { "sharedLogins an object", u"sharedLogins"_s, "{}" },
        { "behind as text", u"behind"_s, R"("true")" },
        { "workspace not a UUID", u"workspace"_s, R"("home")" },
        { "workspace a number", u"workspace"_s, "1" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CloudSessionRecord record = CloudSessionRecord::decode(minimalWith({ { c.key, jsonValue(c.value) } }));
        // Comparing with the plain minimal record proves two things at once: the spoiled field is
        // absent, and no other field was disturbed by it.
        EXPECT_EQ(record, CloudSessionRecord::decode(minimal()));
    }
}

TEST(CloudSessionRecordTest, AgentIsResolvedThroughTheCatalogue)
{
    const CloudSessionRecord known = CloudSessionRecord::decode(minimal());
    ASSERT_TRUE(known.agent().has_value());
    EXPECT_EQ(known.agent()->rawValue(), u"claude"_s);
    EXPECT_EQ(known.agentName(), u"Claude Code"_s);

    // Not const, because the agent id is changed further down.
    CloudSessionRecord unknown = CloudSessionRecord::decode(minimalWith({ { u"agent"_s, u"nope"_s } }));
    EXPECT_EQ(unknown.agent(), std::nullopt);
    // An id that the catalogue doesn't hold is shown as it stands, so the name isn't empty even
    // when agent() gives nothing.
    EXPECT_EQ(unknown.agentName(), u"nope"_s);

    // The derived values follow the stored id.
    unknown.agentID = u"claude"_s;
    EXPECT_EQ(unknown.agentName(), u"Claude Code"_s);
}

TEST(CloudSessionRecordTest, OnlyTheExactWordShellMarksAShellSession)
{
    const struct
    {
        QJsonValue launch;
        bool isShell;
    } cases[] = {
        { u"shell"_s, true },
        { u"Shell"_s, false },
        { u"provider"_s, false },
        { QJsonValue::Undefined, false },
    };
    for (const auto &c : cases) {
        // An undefined launch turns into empty text here, so the case without the key has a blank
        // trace.
        SCOPED_TRACE(c.launch.toString().toStdString());
        EXPECT_EQ(CloudSessionRecord::decode(minimalWith({ { u"launch"_s, c.launch } })).isShell(), c.isShell);
    }
}

TEST(CloudSessionRecordTest, WritingLeavesOutAbsentFieldsAndUnknownKeysAndFillsDefaults)
{
    // The input mixes what must survive with what must not: "name" moves to "project" and "extra"
    // is dropped. resumeID borrows the device's UUID just because it is a valid one.
    const CloudSessionRecord record = CloudSessionRecord::decode(minimalWith(
        { { u"name"_s, u"n"_s }, { u"extra"_s, 1 }, { u"workspace"_s, kSessionWorkspace }, { u"resumeID"_s, kSessionDevice } }));

    const QJsonObject written = record.encode();
    // The whole text can be compared because QJsonObject keeps its keys sorted. It also shows
    // UUIDs written in capitals, and the defaults written out: an empty agentVersion, generation 0
    // and a maxMachine equal to machine.
    EXPECT_EQ(QJsonDocument(written).toJson(QJsonDocument::Compact),
        R"({"agent":"claude","agentVersion":"","device":"C1D2E3F4-A5B6-4C7D-8E9F-0A1B2C3D4E5F",)"
        R"("generation":0,"id":"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A","machine":"large",)"
        R"("maxMachine":"large","phase":"cloud","project":"n",)"
        R"("resumeID":"C1D2E3F4-A5B6-4C7D-8E9F-0A1B2C3D4E5F","revision":7,)"
        R"("workspace":"9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D"})");
}

TEST(CloudSessionRecordTest, ARecordBuiltInCodeStoresTheRuntimeIdAndStartsTheRestAbsent)
{
    const auto claude = CLIProvider::fromRawValue(u"claude"_s);
    // Looking up the provider can give nothing, so the test stops here before the value is used.
    ASSERT_TRUE(claude.has_value());
    // The arguments are told apart by position alone, and many are plain nullopt. A new parameter
    // in the middle could shift them without a compile error, so the checks below pick values from
    // both ends of the list.
    const CloudSessionRecord record(QUuid::fromString(kRecordId), QUuid::fromString(kSessionDevice), *claude, u"2.0"_s, std::nullopt,
        u"app"_s, u"/Users/me/app"_s, std::nullopt, std::nullopt, CloudMachine::standard, CloudMachine::large,
        CloudPhase::local, 1, 9, std::nullopt, std::nullopt, std::nullopt, QList<CloudListeningPort> {}, std::nullopt,
        true, std::nullopt, std::nullopt, CloudLifecycle::active, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, u"src"_s);

    EXPECT_EQ(record.agentID, u"claude"_s);
    EXPECT_EQ(record.maxMachine, CloudMachine::large);
    // A list that is present but empty differs from no list. The round trip below holds only if
    // the empty list is written out, since a left-out key would read back as absent.
    EXPECT_EQ(record.ports, QList<CloudListeningPort> {});
    EXPECT_EQ(record.folder, u"src"_s);
    EXPECT_EQ(record.launch, std::nullopt);
    EXPECT_EQ(record.workspace, std::nullopt);
    EXPECT_EQ(CloudSessionRecord::decode(record.encode()), record);
}

} // namespace
