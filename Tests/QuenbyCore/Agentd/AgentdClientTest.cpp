/*
 * Runs AgentdClient against a FakeAgentd on a local socket and checks both directions: the exact
 * JSON line sent and the value or error code read back. A test starts the fake, builds a client
 * with clientOf, drives the returned task to its end with runTask, then compares what the fake
 * recorded. The fake either keeps state between requests, so that later answers depend on earlier
 * calls, or returns a canned line. Arguments and read-only use are checked before a connection is
 * made, and failures surface as an AgentdError whose code the tests compare.
 */
#include "Agentd/AgentdClient.h"
#include "Agentd/AgentdError.h"
#include "Agentd/AgentdPeer.h"

#include "Fakes/Agentd/FakeAgentd.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Ids are a prefix and twelve lower-case hex digits. The prefix matters as much as the digits:
// these two differ in nothing else, and each is refused where the other kind is expected.
const QString clientDevice = u"dev-0123456789ab"_s;
const QString clientAgent = u"agt-0123456789ab"_s;

// Both limits are in seconds. The peer rule demands the program the fake runs as, so these tests
// pass through the peer check as well instead of switching it off.
AgentdClient clientOf(const FakeAgentd &fake, bool readOnly = false, double timeout = 10, double askTimeout = 10)
{
    return AgentdClient(
        fake.socketPath(), timeout, askTimeout, readOnly, AgentdPeer::Rule::requirement(FakeAgentd::program()));
}

// The code an operation failed with, "ok" when it did not fail, and "not an AgentdError" for
// any other failure.
template<typename T> std::string clientOutcome(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
        return "ok";
    } catch (const AgentdError &error) {
        return error.code().toStdString();
    } catch (...) {
        return "not an AgentdError";
    }
}

// Hands back the whole error, so that a test can look at needBytes as well as the code. An
// exception of another type is not caught here and ends the test. If the task succeeds, a failure
// is recorded and an error with an empty code is returned, which lets the caller go on to its own
// comparisons.
template<typename T> AgentdError clientFailure(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const AgentdError &error) {
        return error;
    }
    ADD_FAILURE() << "the operation did not fail with an AgentdError";
    return AgentdError(QString());
}

// A fake whose every request is answered with `reply` (one answer line, line feed added).
QJsonObject clientAnswering(const QByteArray &reply)
{
    // The line feed is part of the protocol, as each answer is one line. The bytes are carried as
    // a JSON string inside the fake's script, so the reply must be valid UTF-8.
    return QJsonObject { { u"default"_s, QJsonObject { { u"reply"_s, QString::fromUtf8(reply + '\n') } } } };
}

// Takes the request lines of a fake one connection at a time, in the order they were made.
class ClientLines
{
public:
    // Keeps a reference, so the fake must outlive this object.
    explicit ClientLines(FakeAgentd &fake)
        : m_fake(fake)
    { }

    // The bytes of the next connection; waits until it has ended.
    QByteArray next()
    {
        // The count goes up before the wait, so the first call waits for connection 1, the second
        // for connection 2, and so on. Call this exactly once after each request, including one
        // that was refused by the daemon: a skipped call leaves the count behind, and the next
        // call then finds more connections than it expects. Mismatches come back as plain text,
        // which makes the caller's comparison fail with a readable reason.
        ++m_seen;
        if (!m_fake.waitForConnections(m_seen))
            return "no connection";
        const QList<FakeAgentdConnection> seen = m_fake.connections();
        return seen.size() == m_seen ? seen.last().received : "more connections than requests";
    }

private:
    FakeAgentd &m_fake;
    qsizetype m_seen = 0;
};

TEST(AgentdClientTest, EveryOperationSendsItsLineAndReadsWhatTheDaemonAnswers)
{
    // The steps below build on one another through the fake's state: the pairing takes its time
    // from "now", the folder added is the one later listed, confirmed and removed, and the image
    // total returns as the size removed. Reordering or dropping a step changes what later ones
    // receive.
    FakeAgentd fake(jsonObject(R"({"mode":"stateful","state":{
        "now":1700000000000,
        "status":{"agentd":{"version":"1.4.0"},"hostAsks":2},
        "image":{"state":"ready","total":5368709120}}})"));
    ASSERT_TRUE(fake.start());
    AgentdClient client = clientOf(fake);
    // The flows reach the daemon through these alone.
    AgentdPairing &pairing = client;
    AgentdDisconnecting &disconnecting = client;
    AgentdFolders &folders = client;
    ClientLines lines(fake);

    const AgentdStatus before = runTask(pairing.status());
    EXPECT_EQ(lines.next(), "{\"op\":\"status\"}\n");
    ASSERT_TRUE(before.agentd && before.pairing && before.pairing->state);
    EXPECT_EQ(before.agentd->version, u"1.4.0"_s);
    EXPECT_EQ(before.hostAsks, 2);
    EXPECT_EQ(*before.pairing->state, AgentdStatus::Pairing::State::unpaired);

    // The origin is reduced before it is sent: scheme and host become lower case, port 8443 stays,
    // and the path, query and fragment go. The slash in the token travels unescaped, and the keys
    // are in alphabetical order, so the line can be compared byte for byte.
    const AgentdStatus::Pairing paired = runTask(
        pairing.pair(QUrl(u"HTTPS://Cloud.Larkwell.example:8443/v1/?q=1#f"_s), clientDevice, u"tok/en"_s, true));
    EXPECT_EQ(lines.next(),
        R"({"device":"dev-0123456789ab","op":"pair","origin":"https://cloud.larkwell.example:8443","replace":true,"token":"tok/en"})"
        "\n");
    EXPECT_EQ(paired.device, clientDevice);
    EXPECT_EQ(paired.origin, u"https://cloud.larkwell.example:8443"_s);
    EXPECT_EQ(paired.since, QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC));
    ASSERT_TRUE(paired.state);
    EXPECT_EQ(*paired.state, AgentdStatus::Pairing::State::connecting);

    // Without `replace` the key is not sent, and the daemon keeps the pairing it has.
    EXPECT_EQ(clientOutcome(pairing.pair(QUrl(u"https://larkwell.example"_s), clientDevice, u"t"_s, false)),
        "already_paired");
    EXPECT_EQ(lines.next(),
        R"({"device":"dev-0123456789ab","op":"pair","origin":"https://larkwell.example","token":"t"})"
        "\n");

    // The flag is called readOnly in the request but readOnlyOnly in the grant. The name "demo" is
    // the last part of the path.
    const FolderGrant added = runTask(folders.folderAdd(u"/home/person/Projects/demo"_s, true));
    EXPECT_EQ(lines.next(),
        R"({"op":"folderAdd","path":"/home/person/Projects/demo","readOnly":true})"
        "\n");
    EXPECT_EQ(added.id, u"fld-000000000001"_s);
    EXPECT_EQ(added.name, u"demo"_s);
    EXPECT_TRUE(added.readOnlyOnly);

    const QList<FolderGrant> listed = runTask(folders.folders());
    EXPECT_EQ(lines.next(), "{\"op\":\"folderList\"}\n");
    EXPECT_EQ(listed, QList<FolderGrant> { added });

    EXPECT_EQ(runTask(folders.folderConfirm(added.id)), added);
    EXPECT_EQ(lines.next(),
        R"({"id":"fld-000000000001","op":"folderConfirm"})"
        "\n");

    runTask(client.folderRemove(added.id));
    EXPECT_EQ(lines.next(),
        R"({"id":"fld-000000000001","op":"folderRemove"})"
        "\n");
    // Removing the same folder twice is an error rather than a silent success. The refused request
    // still used a connection, so its line is taken and dropped to keep the count in step.
    EXPECT_EQ(clientOutcome(client.folderRemove(added.id)), "folder_not_found");
    (void)lines.next();

    const QList<HostAccess> set = runTask(client.hostAccessSet(clientAgent, true));
    EXPECT_EQ(lines.next(),
        R"({"agent":"agt-0123456789ab","allowed":true,"op":"hostAccessSet"})"
        "\n");
    ASSERT_EQ(set.size(), 1);
    EXPECT_EQ(set.at(0).agent, clientAgent);
    EXPECT_TRUE(set.at(0).isAllowed());
    // A change answers with the full list of agents, so reading the list afterwards must give the
    // same value.
    EXPECT_EQ(runTask(client.hostAccess()), set);
    EXPECT_EQ(lines.next(), "{\"op\":\"hostAccessList\"}\n");

    const AgentdStatus::Image image = runTask(client.imageInstall());
    EXPECT_EQ(lines.next(), "{\"op\":\"imageInstall\"}\n");
    ASSERT_TRUE(image.state);
    EXPECT_EQ(*image.state, AgentdStatus::Image::State::ready);
    EXPECT_EQ(image.total, 5368709120);

    // The result is the number of bytes freed, here the 5368709120 (5 × 1024³) given as the image
    // total at the start.
    EXPECT_EQ(runTask(disconnecting.imageRemove()), 5368709120);
    EXPECT_EQ(lines.next(), "{\"op\":\"imageRemove\"}\n");

    runTask(disconnecting.unpair());
    EXPECT_EQ(lines.next(), "{\"op\":\"unpair\"}\n");
    runTask(client.restart());
    EXPECT_EQ(lines.next(), "{\"op\":\"restart\"}\n");

    const AgentdStatus after = runTask(pairing.status());
    (void)lines.next();
    ASSERT_TRUE(after.pairing && after.pairing->state && after.image && after.image->state);
    EXPECT_EQ(*after.pairing->state, AgentdStatus::Pairing::State::unpaired);
    EXPECT_EQ(*after.image->state, AgentdStatus::Image::State::absent);
    // The folder list is empty because the folder was removed above, not because of unpairing: the
    // host access entry made earlier is still there after unpair and restart.
    const QJsonObject kept = fake.state();
    ASSERT_TRUE(kept.value(u"folders"_s).isArray());
    EXPECT_TRUE(kept.value(u"folders"_s).toArray().isEmpty());
    EXPECT_EQ(kept.value(u"hostAccess"_s).toArray().size(), 1);
}

TEST(AgentdClientTest, TheAnswerEnvelopeIsReadStrictlyAndRefusalsKeepTheirCode)
{
    // Rows that leave needBytes out expect the error to carry none.
    struct Case
    {
        const char *name;
        QByteArray reply;
        std::string outcome;
        std::optional<qint64> needBytes = std::nullopt;
    };
    // The envelope is strict: "ok" must be a JSON boolean, a success needs a result, and a refusal
    // needs an error object with a non-empty text code. A refusal's code is passed on unchanged
    // except unknown_request, which becomes agentd_too_old. A needBytes that is not a whole
    // number, such as 1.5 or "5", is dropped while the code is kept. For status, a result of the
    // wrong type also means agentd_too_old, where the other operations report
    // agentd_invalid_answer.
    const QList<Case> cases {
        { "an empty result", R"({"ok":true,"result":{}})", "ok" },
        { "no result", R"({"ok":true})", "agentd_invalid_answer" },
        { "ok as text", R"({"ok":"true","result":{}})", "agentd_invalid_answer" },
        { "no ok", R"({"result":{}})", "agentd_invalid_answer" },
        { "an array", R"([{"ok":true,"result":{}}])", "agentd_invalid_answer" },
        { "not JSON", R"(ok)", "agentd_invalid_answer" },
        { "the daemon's refusal", R"({"ok":false,"error":{"code":"not_allowed","message":"no"}})", "not_allowed" },
        { "an older daemon", R"({"ok":false,"error":{"code":"unknown_request"}})", "agentd_too_old" },
        { "space it needs", R"({"ok":false,"error":{"code":"image_disk_low","needBytes":5368709120}})",
            "image_disk_low", 5368709120 },
        { "space as a fraction", R"({"ok":false,"error":{"code":"image_disk_low","needBytes":1.5}})",
            "image_disk_low" },
        { "space as text", R"({"ok":false,"error":{"code":"image_disk_low","needBytes":"5"}})", "image_disk_low" },
        { "an empty code", R"({"ok":false,"error":{"code":""}})", "agentd_invalid_answer" },
        { "a code that is not text", R"({"ok":false,"error":{"code":7}})", "agentd_invalid_answer" },
        { "no error", R"({"ok":false})", "agentd_invalid_answer" },
        { "an error that is not an object", R"({"ok":false,"error":"bad_request"})", "agentd_invalid_answer" },
        { "a result the status cannot read", R"({"ok":true,"result":[]})", "agentd_too_old" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeAgentd fake(clientAnswering(c.reply));
        ASSERT_TRUE(fake.start());
        if (c.outcome == "ok") {
            const AgentdStatus status = runTask(clientOf(fake).status());
            // An empty result is a valid status with nothing filled in, so callers must test the
            // optional parts before using them.
            EXPECT_EQ(status, AgentdStatus());
            continue;
        }
        const AgentdError error = clientFailure(clientOf(fake).status());
        EXPECT_EQ(error.code().toStdString(), c.outcome);
        EXPECT_EQ(error.needBytes(), c.needBytes);
    }
}

TEST(AgentdClientTest, ResultsOfTheWrongShapeAreInvalidAnswers)
{
    using Call = std::function<std::string(AgentdClient &)>;
    // The operations return different types, so each is wrapped to yield just its outcome text and
    // can then sit in one table. The arguments are all valid, which leaves the reply as the sole
    // cause of a failure.
    const Call pair = [](AgentdClient &c) {
        return clientOutcome(c.pair(QUrl(u"https://larkwell.example"_s), clientDevice, u"t"_s, false));
    };
    const Call folderAdd = [](AgentdClient &c) { return clientOutcome(c.folderAdd(u"/srv"_s, false)); };
    const Call folderConfirm = [](AgentdClient &c) { return clientOutcome(c.folderConfirm(u"fld-000000000001"_s)); };
    const Call folders = [](AgentdClient &c) { return clientOutcome(c.folders()); };
    const Call imageInstall = [](AgentdClient &c) { return clientOutcome(c.imageInstall()); };
    const Call imageRemove = [](AgentdClient &c) { return clientOutcome(c.imageRemove()); };
    const Call hostAccess = [](AgentdClient &c) { return clientOutcome(c.hostAccess()); };
    const Call hostAccessSet = [](AgentdClient &c) { return clientOutcome(c.hostAccessSet(clientAgent, false)); };
    const Call unpair = [](AgentdClient &c) { return clientOutcome(c.unpair()); };
    const Call restart = [](AgentdClient &c) { return clientOutcome(c.restart()); };
    const Call folderRemove = [](AgentdClient &c) { return clientOutcome(c.folderRemove(u"fld-000000000001"_s)); };

    struct Case
    {
        const char *name;
        Call call;
        QByteArray result;
        std::string outcome;
    };
    // A wrong container type or a missing key fails, but an empty pairing or image object is
    // accepted because its members are optional. "removed" must be a whole number and may be 0.
    // The id "fld-1" is too short, so that folder is no grant. Unpair, restart and folderRemove
    // look at the success flag and ignore the result, even when it is null.
    const QList<Case> cases {
        { "pairing missing", pair, "{}", "agentd_invalid_answer" },
        { "pairing not an object", pair, R"({"pairing":[]})", "agentd_invalid_answer" },
        { "pairing empty", pair, R"({"pairing":{}})", "ok" },
        { "folder not a grant", folderAdd, R"({"folder":{"id":"fld-1"}})", "agentd_invalid_answer" },
        { "folder missing", folderConfirm, R"({"grant":{"id":"fld-000000000001"}})", "agentd_invalid_answer" },
        { "folder of a confirm", folderConfirm, R"({"folder":{"id":"fld-000000000001"}})", "ok" },
        { "folders an object", folders, R"({"folders":{}})", "agentd_invalid_answer" },
        { "folders empty", folders, R"({"folders":[]})", "ok" },
        { "result not an object", folders, R"([])", "agentd_invalid_answer" },
        { "image text", imageInstall, R"({"image":"ready"})", "agentd_invalid_answer" },
        { "image empty", imageInstall, R"({"image":{}})", "ok" },
        { "removed zero", imageRemove, R"({"removed":0})", "ok" },
        { "removed missing", imageRemove, R"({})", "agentd_invalid_answer" },
        { "removed a fraction", imageRemove, R"({"removed":1.5})", "agentd_invalid_answer" },
        { "removed text", imageRemove, R"({"removed":"5"})", "agentd_invalid_answer" },
        { "agents an object", hostAccess, R"({"agents":{}})", "agentd_invalid_answer" },
        { "agents missing after a change", hostAccessSet, R"({})", "agentd_invalid_answer" },
        { "agents after a change", hostAccessSet, R"({"agents":[]})", "ok" },
        { "ignored by unpair", unpair, R"(null)", "ok" },
        { "ignored by restart", restart, R"("anything")", "ok" },
        { "ignored by folder removal", folderRemove, R"([])", "ok" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The envelope is the same valid one each time, so just the result inside it varies.
        FakeAgentd fake(clientAnswering(R"({"ok":true,"result":)" + c.result + '}'));
        ASSERT_TRUE(fake.start());
        AgentdClient client = clientOf(fake);
        EXPECT_EQ(c.call(client), c.outcome);
    }

    // What reads is handed on as read.
    FakeAgentd fake(clientAnswering(R"({"ok":true,"result":{"folders":[{"id":"fld-00000000000a","path":"/srv/a"},)"
                                    R"({"id":"bad"},{"id":"fld-00000000000b","name":"B","readOnlyOnly":false}]}})"));
    ASSERT_TRUE(fake.start());
    // A list is read more leniently than a single folder: the entry with id "bad" is left out and
    // the other two are kept, instead of the whole answer failing. The first entry has no name and
    // takes "a" from its path "/srv/a".
    const QList<FolderGrant> grants = runTask(clientOf(fake).folders());
    ASSERT_EQ(grants.size(), 2);
    EXPECT_EQ(grants.at(0).name, u"a"_s);
    EXPECT_EQ(grants.at(1).id, u"fld-00000000000b"_s);
    EXPECT_FALSE(grants.at(1).readOnlyOnly);
}

TEST(AgentdClientTest, ArgumentsThatFailTheirChecksAreRefusedBeforeConnecting)
{
    using Call = std::function<QCoro::Task<void>(AgentdClient &)>;
    // The inner lambda is a coroutine that reads its captures from the closure itself, so the
    // closure must live until the task has finished. Here it does, because the table of cases
    // holds it throughout the loop. Capturing by value also keeps the strings alive after this
    // outer lambda returns.
    const auto pairing = [](QString origin, QString device, QString token) -> Call {
        return [=](AgentdClient &c) -> QCoro::Task<void> { (void)co_await c.pair(QUrl(origin), device, token, false); };
    };
    const auto adding = [](QString path) -> Call {
        return [=](AgentdClient &c) -> QCoro::Task<void> { (void)co_await c.folderAdd(path, true); };
    };
    const QString https = u"https://larkwell.example"_s;
    const QString token = u"tok"_s;
    // One half of a UTF-16 surrogate pair has no valid UTF-8 form, so text containing it cannot be
    // sent faithfully.
    const QString loneHalf = QString(QChar(0xD800));
    // Shows that the path limit counts UTF-8 bytes: the slash and 4,093 letters make 4,094 bytes,
    // and "é" adds two for 4,096, though the string has just 4,095 UTF-16 units. With one more
    // letter it has 4,096 units but 4,097 bytes, and is refused.
    QString longestPath = u"/"_s + QString(4093, u'a') + u"é"_s;
    ASSERT_EQ(longestPath.toUtf8().size(), 4096);
    // One visible character made of three code points, or five UTF-16 units. Repeated 512 times it
    // is 2,560 units long and still accepted as a token, so the token limit of 512 counts visible
    // characters and not units.
    const QString emoji = u"👩‍💻"_s;

    struct Case
    {
        const char *name;
        Call call;
        bool refused;
    };
    const QList<Case> cases {
        { "plain http elsewhere", pairing(u"http://10.0.0.2"_s, clientDevice, token), true },
        { "a user name", pairing(u"https://person@larkwell.example"_s, clientDevice, token), true },
        { "a password", pairing(u"https://:secret@larkwell.example"_s, clientDevice, token), true },
        { "no host", pairing(u"https://"_s, clientDevice, token), true },
        { "no scheme", pairing(u"larkwell.example"_s, clientDevice, token), true },
        { "another scheme", pairing(u"ftp://larkwell.example"_s, clientDevice, token), true },
        { "plain http to this computer", pairing(u"http://LOCALHOST:8080"_s, clientDevice, token), false },
        { "plain http to ::1", pairing(u"http://[::1]:8080"_s, clientDevice, token), false },
        { "plain http to 127.0.0.1", pairing(u"http://127.0.0.1"_s, clientDevice, token), false },
        { "an upper-case device", pairing(https, u"dev-0123456789AB"_s, token), true },
        { "an agent for a device", pairing(https, clientAgent, token), true },
        { "an empty token", pairing(https, clientDevice, QString()), true },
        { "a token of 512 characters", pairing(https, clientDevice, emoji.repeated(512)), false },
        { "a token of 513 characters", pairing(https, clientDevice, QString(513, u'a')), true },
        { "a token with a tab", pairing(https, clientDevice, u"a\tb"_s), true },
        { "a token with a line feed", pairing(https, clientDevice, u"a\nb"_s), true },
        { "a token with half a character", pairing(https, clientDevice, u"a"_s + loneHalf), true },
        { "a relative path", adding(u"Projects/demo"_s), true },
        { "a path with NUL", adding(u"/srv/a"_s + QChar(u'\0') + u"b"_s), true },
        { "a path of 4,096 bytes", adding(longestPath), false },
        { "a path of 4,097 bytes", adding(longestPath + u'b'), true },
        { "a path with half a character", adding(u"/srv/"_s + loneHalf), true },
        { "a short folder id", [](AgentdClient &c) -> QCoro::Task<void> { co_await c.folderRemove(u"fld-0123"_s); },
            true },
        { "an upper-case folder id",
            [](AgentdClient &c) -> QCoro::Task<void> { (void)co_await c.folderConfirm(u"FLD-000000000001"_s); }, true },
        { "a device for an agent",
            [](AgentdClient &c) -> QCoro::Task<void> { (void)co_await c.hostAccessSet(clientDevice, true); }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Any answer will do: what counts is whether a connection was made.
        FakeAgentd fake(clientAnswering(R"({"ok":true,"result":{}})"));
        ASSERT_TRUE(fake.start());
        AgentdClient client = clientOf(fake);
        const std::string outcome = clientOutcome(c.call(client));
        if (c.refused) {
            EXPECT_EQ(outcome, "bad_request");
            // A request that is sent after the refused one is the first the fake saw.
            (void)clientOutcome(client.restart());
            ASSERT_TRUE(fake.waitForConnections(1));
            ASSERT_EQ(fake.connections().size(), 1);
            EXPECT_EQ(fake.connections().at(0).op, u"restart"_s);
        } else {
            // The empty result is no valid answer for pair or folderAdd, so these calls still
            // fail, but later and with another code. Expecting "ok" here would be wrong; it is
            // enough that the arguments were not the reason.
            EXPECT_NE(outcome, "bad_request");
            ASSERT_TRUE(fake.waitForConnections(1));
        }
    }
}

TEST(AgentdClientTest, AReadOnlyClientSendsOnlyReads)
{
    FakeAgentd fake(jsonObject(R"({"mode":"stateful"})"));
    ASSERT_TRUE(fake.start());
    AgentdClient client = clientOf(fake, true);
    EXPECT_TRUE(client.readOnly());

    EXPECT_EQ(clientOutcome(client.restart()), "agentd_read_only");
    EXPECT_EQ(clientOutcome(client.unpair()), "agentd_read_only");
    EXPECT_EQ(clientOutcome(client.folderAdd(u"/srv"_s, true)), "agentd_read_only");
    EXPECT_EQ(clientOutcome(client.pair(QUrl(u"https://larkwell.example"_s), clientDevice, u"t"_s, false)),
        "agentd_read_only");
    // Listing host access is refused too, because it is not among the read requests.
    EXPECT_EQ(clientOutcome(client.hostAccess()), "agentd_read_only");
    EXPECT_EQ(clientOutcome(client.folders()), "ok");
    EXPECT_EQ(clientOutcome(client.status()), "ok");

    // Seven calls were made and the five refused ones must not have connected, so exactly two
    // connections are expected.
    ASSERT_TRUE(fake.waitForConnections(2));
    const QList<FakeAgentdConnection> seen = fake.connections();
    ASSERT_EQ(seen.size(), 2);
    // Recorded as each connection ends; two that end close together may come in either order.
    QStringList ops { seen.at(0).op.value_or(QString()), seen.at(1).op.value_or(QString()) };
    ops.sort();
    EXPECT_EQ(ops, (QStringList { u"folderList"_s, u"status"_s }));
}

TEST(AgentdClientTest, RequestsThatMayWaitForThePersonGetTheLongerLimit)
{
    const AgentdPeer::Rule anyone = AgentdPeer::Rule::anyPeer();
    // Asking for a limit makes no connection, so the socket path need not exist.
    const AgentdClient app(
        u"/run/agentd.sock"_s, AgentdClient::defaultTimeout, AgentdClient::defaultAskTimeout, false, anyone);
    EXPECT_EQ(app.timeLimit(u"folderAdd"), 300);
    EXPECT_EQ(app.timeLimit(u"folderConfirm"), 300);
    EXPECT_EQ(app.timeLimit(u"status"), 15);
    EXPECT_EQ(app.timeLimit(u"pair"), 15);
    // The longer of the two limits applies to requests that wait for a person: with an ordinary
    // limit of 400 and an ask limit of 300, folderAdd gets 400. A short ask limit therefore cannot
    // make such a request give up sooner than an ordinary one.
    const AgentdClient patient(u"/run/agentd.sock"_s, 400, 300, false, anyone);
    EXPECT_EQ(patient.timeLimit(u"folderAdd"), 400);
    EXPECT_EQ(patient.timeLimit(u"restart"), 400);

    // The limit is the one the exchange applies: an answer a second late is still taken for
    // a folder, while the same wait fails an ordinary request.
    FakeAgentd fake(jsonObject(R"({"mode":"stateful","ops":{
        "status":{"reply":"{\"ok\":true,\"result\":{}}\n","delayMs":1000},
        "folderAdd":{"reply":"{\"ok\":true,\"result\":{\"folder\":{\"id\":\"fld-000000000001\"}}}\n","delayMs":1000}}})"));
    ASSERT_TRUE(fake.start());
    // Both answers come after 1,000 ms. Status has 0.3 s and times out; folderAdd has 20 s and
    // gets its answer. The wide gap on either side keeps a slow machine from changing the outcome.
    AgentdClient client = clientOf(fake, false, 0.3, 20);
    EXPECT_EQ(clientOutcome(client.status()), "agentd_timeout");
    EXPECT_EQ(runTask(client.folderAdd(u"/srv"_s, true)).id, u"fld-000000000001"_s);
}

TEST(AgentdClientTest, ExchangeFailuresArriveAsAgentdErrors)
{
    // Never started, so nothing listens at its path and connecting fails.
    FakeAgentd notStarted;
    EXPECT_EQ(clientOutcome(clientOf(notStarted).status()), "agentd_unreachable");

    FakeAgentd fake(jsonObject(R"({"mode":"stateful"})"));
    ASSERT_TRUE(fake.start());
    const AgentdClient refusing(fake.socketPath(), 5, 5, false, AgentdPeer::Rule::refuse());
    EXPECT_EQ(clientOutcome(AgentdClient(refusing).status()), "agentd_unverified");
    // The peer is checked after connecting but before the request is written: the fake sees a
    // connection, yet receives no bytes. This order matters because a request can carry a pairing
    // token, which must not reach an unverified peer.
    ASSERT_TRUE(fake.waitForConnections(1));
    EXPECT_TRUE(fake.connections().at(0).received.isEmpty());
}

TEST(AgentdClientTest, ATaskNeedsNoClientOnceStarted)
{
    FakeAgentd fake(jsonObject(
        R"({"mode":"stateful","ops":{"status":{"reply":"{\"ok\":true,\"result\":{\"hostAsks\":3}}\n","delayMs":100}}})"));
    ASSERT_TRUE(fake.start());
    // The client is destroyed when this lambda returns, while the answer is still 100 ms away. The
    // task must therefore own whatever it needs and must not refer back to the client's members.
    QCoro::Task<AgentdStatus> task = [&] {
        AgentdClient client = clientOf(fake);
        return client.status();
    }();
    EXPECT_EQ(runTask(std::move(task)).hostAsks, 3);
}

TEST(AgentdClientTest, OriginsAndTheirText)
{
    struct Case
    {
        QString url;
        bool origin;
        QString text;
    };
    const QList<Case> cases {
        { u"https://larkwell.example/v1/platform?x=1#top"_s, true, u"https://larkwell.example"_s },
        { u"HTTPS://Larkwell.Example:8443"_s, true, u"https://larkwell.example:8443"_s },
        { u"http://localhost:3000/"_s, true, u"http://localhost:3000"_s },
        { u"http://[::1]:3000"_s, true, u"http://[::1]:3000"_s },
        { u"http://127.0.0.2"_s, false, u"http://127.0.0.2"_s },
        { u"http://larkwell.example"_s, false, u"http://larkwell.example"_s },
        { u"wss://larkwell.example"_s, false, u"wss://larkwell.example"_s },
        { u"file:///tmp/x"_s, false, u"file:///tmp/x"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(AgentdClient::isOrigin(QUrl(c.url)), c.origin);
        EXPECT_EQ(AgentdClient::originText(QUrl(c.url)), c.text);
    }
}

TEST(AgentdClientTest, TheRequestLineHasSortedKeysAndTheOperationLast)
{
    EXPECT_EQ(AgentdClient::requestLine(u"status"_s, {}), QByteArray("{\"op\":\"status\"}\n"));
    // Fifteen characters of JSON and the line feed, with no spaces between the parts.
    EXPECT_EQ(AgentdClient::requestLine(u"status"_s, {})->size(), 16);
    // An "op" among the keys is replaced by the operation's name.
    EXPECT_EQ(AgentdClient::requestLine(u"folderRemove"_s,
                  { { u"op"_s, JSONValue(u"restart"_s) }, { u"id"_s, JSONValue(u"fld-000000000001"_s) } }),
        QByteArray(R"({"id":"fld-000000000001","op":"folderRemove"})"
                   "\n"));
    // Half a surrogate pair yields no line at all, rather than a line with a replacement character
    // that would silently alter the token.
    EXPECT_FALSE(
        AgentdClient::requestLine(u"pair"_s, { { u"token"_s, JSONValue(QString(QChar(0xDC00))) } }).has_value());
}

} // namespace
