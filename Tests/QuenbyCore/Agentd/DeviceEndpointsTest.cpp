/*
 * Runs the device calls against a fake platform and checks both sides of each: the request that
 * was sent, and what the caller gets from the answer. The fixture puts one known device into the
 * fake; a test then makes a call through the fixture's client, reads the recorded request and
 * compares the result with the fake's own state. Forced, refused and malformed answers show which
 * failures reach the caller and under which code. Further tests cover the same calls behind the
 * DeviceAPI interface, the default behaviour of its prepare, and the mapping of processor names.
 */
#include "Agentd/DeviceEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"
#include "Support/HostFacts.h"

#include "Fakes/Platform/FakeDevicesArea.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kKnownDevice = u"dev-00000000beef"_s;
const QString kDevicesPath = u"/v1/platform/devices"_s;
const QString kKnownDevicePath = u"/v1/platform/devices/dev-00000000beef"_s;

class DeviceEndpointsTest : public EndpointTest
{
protected:
    DeviceEndpointsTest()
        : devices(fake.area<FakeDevicesArea>())
    {
        // This device is there before each test body runs, so the device counts of 1 and 2 further
        // down include it.
        devices.addDevice(kKnownDevice, u"Studio"_s);
    }

    // The request was sent through the one send path, as the platform expects it.
    static void expectSent(const RecordedRequest &sent, const QByteArray &method, const QString &path)
    {
        EXPECT_EQ(sent.method, method);
        EXPECT_EQ(sent.path, path);
        EXPECT_TRUE(sent.query.isEmpty());
        EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
        EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    }

    // The ids that no device call may put into a path.
    static QList<QString> malformedIDs()
    {
        // Two ids have capitals, one has eleven digits where twelve are needed, two would reach
        // another path through a slash, one ends in a newline, which a pattern closed with a plain
        // $ can let through, and the last is a null string.
        return { u"DEV-00000000BEEF"_s, u"dev-00000000BEEF"_s, u"dev-00000000bee"_s, u"dev-00000000beef/rotate"_s,
            u"../agents/agt-0123456789ab"_s, u"dev-00000000beef\n"_s, QString() };
    }

    // A reference to the fake's own area, so what a test sets here decides how the next request is
    // answered.
    FakeDevicesArea &devices;
};

TEST_F(DeviceEndpointsTest, DevicesListsTheAccountsDevices)
{
    devices.addDevice(u"dev-00000000000a"_s, u"Laptop"_s);
    // Only the laptop is put online, so the flag is seen with both values and on the right device.
    devices.setMember(u"dev-00000000000a"_s, u"online"_s, true);

    const QList<PlatformDevice> listed = runTask(DeviceEndpoints::devices(client()));

    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(0).id, kKnownDevice);
    EXPECT_EQ(listed.at(0).name, u"Studio"_s);
    EXPECT_FALSE(listed.at(0).online);
    EXPECT_EQ(listed.at(1).id, u"dev-00000000000a"_s);
    EXPECT_TRUE(listed.at(1).online);
    const RecordedRequest sent = fake.lastRequest();
    expectSent(sent, "GET", kDevicesPath);
    EXPECT_TRUE(sent.body.isEmpty());
}

TEST_F(DeviceEndpointsTest, DevicesFailsOnlyWhenTheSendFailsOrTheAnswerIsNotJSON)
{
    // These bodies are valid JSON of the wrong shape: an array at the top, an object where the
    // list belongs, no list, and an entry whose id is too short. They give an empty list, not a
    // failure.
    for (const QByteArray &body : { QByteArray("[]"), QByteArray(R"({"devices":{}})"), QByteArray("{}"),
             QByteArray(R"({"devices":[{"id":"dev-1"}]})") }) {
        SCOPED_TRACE(body.toStdString());
        devices.malform(FakeDevicesArea::Route::list, body);
        EXPECT_TRUE(runTask(DeviceEndpoints::devices(client())).isEmpty());
    }

    devices.malform(FakeDevicesArea::Route::list, "devices: none");
    EXPECT_THROW(runTask(DeviceEndpoints::devices(client())), DecodingError);

    // When the error answer carries a code and a text, both come through. Without them the status
    // decides: an empty 404 becomes not_deployed and an HTML page with 502 becomes unavailable.
    devices.force(FakeDevicesArea::Route::list, FakeResponse::error(401, u"sign_in_required"_s, u"expired"_s));
    EXPECT_EQ(failureCode(DeviceEndpoints::devices(client())), u"sign_in_required"_s);
    EXPECT_EQ(lastDetail, u"expired"_s);
    devices.force(FakeDevicesArea::Route::list, FakeResponse::empty(404));
    EXPECT_EQ(failureCode(DeviceEndpoints::devices(client())), u"not_deployed"_s);
    devices.force(FakeDevicesArea::Route::list, FakeResponse::html(502, "<html>down</html>"));
    EXPECT_EQ(failureCode(DeviceEndpoints::devices(client())), u"unavailable"_s);
}

TEST_F(DeviceEndpointsTest, RegisterPostsTheFittedFactsAndReadsTheNewDeviceAndToken)
{
    // The name loses its outer blanks and also the tab inside, which is dropped and not turned
    // into a space, giving "MyLab". The version is only seen to lose its outer white space.
    const DeviceAPI::Registration made
        = runTask(DeviceEndpoints::registerDevice(client(), u"  My\tLab\n  "_s, u"\t6.1.0-18-amd64 \n"_s));

    const RecordedRequest sent = fake.lastRequest();
    expectSent(sent, "POST", kDevicesPath);
    // The whole body is compared, so an additional member would fail too. The processor goes
    // through the same mapping as in the call, which lets the test pass whatever computer it runs
    // on.
    const QJsonObject expected {
        { u"name"_s, u"MyLab"_s },
        { u"arch"_s, DeviceEndpoints::registeredArch(QSysInfo::currentCpuArchitecture()) },
        { u"os"_s, u"linux"_s },
        { u"osVersion"_s, u"6.1.0-18-amd64"_s },
    };
    EXPECT_EQ(bodyOf(sent), expected);

    ASSERT_TRUE(devices.device(made.device.id));
    EXPECT_EQ(made.device.name, u"MyLab"_s);
    EXPECT_EQ(made.device.osVersion, u"6.1.0-18-amd64"_s);
    EXPECT_FALSE(made.device.online);
    EXPECT_EQ(made.device.lastSeen, std::nullopt);
    // The token is compared with the one the fake holds for the new id, so a token made up on the
    // way or taken from another device would be noticed.
    EXPECT_EQ(made.token, devices.token(made.device.id));
    EXPECT_FALSE(made.token.isEmpty());
}

TEST_F(DeviceEndpointsTest, RegisterFitsTheNameAndCutsTheVersionAtSixtyFourCharacters)
{
    // With an emoji of two UTF-16 units and an x behind these 79 letters, the emoji is left out
    // but the x is still taken, so the fitted name has 80 units. Fitting does not stop at the
    // first character that is skipped.
    const QString letters79(79, u'n');
    // 63 characters, then one of two UTF-16 units, then more: the cut counts characters.
    const QString version = QString(63, u'1') + u"\U0001F600"_s + u"tail"_s;
    struct Case
    {
        // Only the label for the trace; the device name handed to the call is name_ below.
        const char *name;
        QString name_;
        QString osVersion;
        QString sentName;
        QString sentVersion;
    };
    // The long version keeps 64 characters, which are 65 UTF-16 units: 63 digits and the emoji's
    // two. A cut at 64 units would leave half of a surrogate pair. A blank name and a blank
    // version both become "Computer", so neither member is sent empty.
    const QList<Case> cases {
        { "blank name", u" \t\n "_s, u"6.1.0"_s, u"Computer"_s, u"6.1.0"_s },
        { "wide character skipped", letters79 + u"\U0001F600x"_s, u"6.1.0"_s, letters79 + u"x"_s, u"6.1.0"_s },
        { "long version", u"Lab"_s, version, u"Lab"_s, QString(63, u'1') + u"\U0001F600"_s },
        { "blank version", u"Lab"_s, QString(), u"Lab"_s, u"Computer"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runTask(DeviceEndpoints::registerDevice(client(), c.name_, c.osVersion));
        const QJsonObject body = bodyOf(fake.lastRequest());
        EXPECT_EQ(body.value(u"name"_s).toString(), c.sentName);
        EXPECT_EQ(body.value(u"osVersion"_s).toString(), c.sentVersion);
        // QJsonObject gives its keys sorted, hence the alphabetical order here. The same four
        // members are sent even when an input was blank.
        EXPECT_EQ(body.keys(), (QStringList { u"arch"_s, u"name"_s, u"os"_s, u"osVersion"_s }));
    }
}

TEST_F(DeviceEndpointsTest, RegisterAndRotateNeedAReadableDeviceAndANonEmptyToken)
{
    // Each body is valid JSON but lacks a usable device or a usable token. Number 42 is not
    // converted to text, and a good token does not make up for a malformed device id.
    const QList<std::pair<const char *, QByteArray>> unusable {
        { "empty token", R"({"device":{"id":"dev-00000000beef"},"token":""})" },
        { "token not text", R"({"device":{"id":"dev-00000000beef"},"token":42})" },
        { "no token", R"({"device":{"id":"dev-00000000beef"}})" },
        { "device id malformed", R"({"device":{"id":"dev-beef"},"token":"t"})" },
        { "device not an object", R"({"device":"dev-00000000beef","token":"t"})" },
        { "no device", R"({"token":"t"})" },
        { "not an object", R"(["t"])" },
    };
    for (const auto &[name, body] : unusable) {
        SCOPED_TRACE(name);
        devices.malform(FakeDevicesArea::Route::registerDevice, body);
        // Rotating returns nothing but the token, yet it is held to the same answer as
        // registering: an unreadable device makes it fail as well.
        devices.malform(FakeDevicesArea::Route::rotate, body);
        EXPECT_EQ(refusedCode(DeviceEndpoints::registerDevice(client(), u"Lab"_s, u"6.1"_s)), u"unavailable"_s);
        EXPECT_EQ(refusedCode(DeviceEndpoints::rotate(client(), kKnownDevice)), u"unavailable"_s);
    }

    // Text that is not JSON, and likewise an empty body, is a DecodingError and not the
    // unavailable refusal used for the wrong shapes above.
    devices.malform(FakeDevicesArea::Route::registerDevice, "device=1");
    EXPECT_THROW(runTask(DeviceEndpoints::registerDevice(client(), u"Lab"_s, u"6.1"_s)), DecodingError);
    devices.malform(FakeDevicesArea::Route::rotate, "");
    EXPECT_THROW(runTask(DeviceEndpoints::rotate(client(), kKnownDevice)), DecodingError);

    // A well-formed answer from a forced route reads as the platform sent it.
    devices.malform(FakeDevicesArea::Route::rotate, R"({"device":{"id":"dev-00000000beef"},"token":"fresh"})");
    EXPECT_EQ(runTask(DeviceEndpoints::rotate(client(), kKnownDevice)), u"fresh"_s);
}

TEST_F(DeviceEndpointsTest, RegisterPassesRefusalsOn)
{
    devices.refuse(FakeDevicesArea::Route::registerDevice, 403, u"device_limit"_s);
    EXPECT_EQ(failureCode(DeviceEndpoints::registerDevice(client(), u"Lab"_s, u"6.1"_s)), u"device_limit"_s);
    devices.force(FakeDevicesArea::Route::registerDevice, FakeResponse::close());
    // A connection closed without an answer has no platform code to compare, so the test asks only
    // that something is thrown.
    EXPECT_ANY_THROW(runTask(DeviceEndpoints::registerDevice(client(), u"Lab"_s, u"6.1"_s)));
    // Still just the fixture's device: neither the refusal nor the closed connection left a new
    // one behind.
    EXPECT_EQ(devices.devices().size(), 1);
}

TEST_F(DeviceEndpointsTest, RotateIssuesANewTokenForTheDevice)
{
    // Read before the call, because rotating replaces the token that the fake holds.
    const std::optional<QString> before = devices.token(kKnownDevice);

    const QString token = runTask(DeviceEndpoints::rotate(client(), kKnownDevice));

    const RecordedRequest sent = fake.lastRequest();
    expectSent(sent, "POST", kKnownDevicePath + u"/rotate"_s);
    // The call has nothing to tell, but its body is still an empty JSON object and not zero bytes.
    EXPECT_EQ(sent.body, QByteArray("{}"));
    EXPECT_EQ(token, devices.token(kKnownDevice));
    EXPECT_NE(token, before);

    // This id is well formed, so it passes the local check and the platform itself answers that
    // there is no such device.
    EXPECT_EQ(failureCode(DeviceEndpoints::rotate(client(), u"dev-00000000000f"_s)), u"device_not_found"_s);
}

TEST_F(DeviceEndpointsTest, PrepareAsksForTheBaseDiskAndARetryOnlyWhenAsked)
{
    // The base disk goes through a fixed course here: the first prepare starts the build, the
    // build is ended as failed, a plain prepare leaves it failed, and only a prepare with retry
    // puts it back to building. The steps depend on each other and cannot be reordered.
    runTask(DeviceEndpoints::prepare(client(), kKnownDevice, false));

    RecordedRequest sent = fake.lastRequest();
    expectSent(sent, "POST", kKnownDevicePath + u"/prepare"_s);
    EXPECT_EQ(sent.body, QByteArray("{}"));
    EXPECT_EQ(devices.device(kKnownDevice)->value(u"baseDisk"_s).toObject().value(u"state"_s), u"building"_s);

    devices.finishBaseDisk(kKnownDevice, false);
    // Succeeds although the disk stays failed: prepare reports whether the request was accepted,
    // not how the build stands.
    runTask(DeviceEndpoints::prepare(client(), kKnownDevice, false));
    EXPECT_EQ(devices.device(kKnownDevice)->value(u"baseDisk"_s).toObject().value(u"state"_s), u"failed"_s);

    runTask(DeviceEndpoints::prepare(client(), kKnownDevice, true));
    sent = fake.lastRequest();
    expectSent(sent, "POST", kKnownDevicePath + u"/prepare"_s);
    // The retry member is sent only when it is true; a plain prepare leaves it out instead of
    // sending false.
    EXPECT_EQ(sent.body, QByteArray(R"({"retry":true})"));
    EXPECT_EQ(sent.body.size(), 14);
    EXPECT_EQ(devices.device(kKnownDevice)->value(u"baseDisk"_s).toObject().value(u"state"_s), u"building"_s);
}

TEST_F(DeviceEndpointsTest, DeleteRemovesTheDevice)
{
    runTask(DeviceEndpoints::deleteDevice(client(), kKnownDevice));

    const RecordedRequest sent = fake.lastRequest();
    expectSent(sent, "DELETE", kKnownDevicePath);
    // Even the DELETE carries the empty object as its body.
    EXPECT_EQ(sent.body, QByteArray("{}"));
    EXPECT_EQ(devices.device(kKnownDevice), std::nullopt);
    EXPECT_TRUE(runTask(DeviceEndpoints::devices(client())).isEmpty());

    // A second deletion is not taken as success at this level; the caller gets device_not_found
    // and has to decide what that means.
    EXPECT_EQ(failureCode(DeviceEndpoints::deleteDevice(client(), kKnownDevice)), u"device_not_found"_s);
}

TEST_F(DeviceEndpointsTest, PrepareAndDeleteTakeAnySuccessAnswer)
{
    // Text that is no JSON, no content at all, and JSON with unknown members all pass, since these
    // two calls return nothing and the success status is enough.
    for (const FakeResponse &reply :
        { FakeResponse::ok("not json"), FakeResponse::empty(204), FakeResponse::ok(R"({"unexpected":[1]})") }) {
        devices.force(FakeDevicesArea::Route::prepare, reply);
        devices.force(FakeDevicesArea::Route::deleteDevice, reply);
        EXPECT_NO_THROW(runTask(DeviceEndpoints::prepare(client(), kKnownDevice, true)));
        EXPECT_NO_THROW(runTask(DeviceEndpoints::deleteDevice(client(), kKnownDevice)));
    }

    // Ignoring the body of a success does not hide refusals: the codes sent with 409 and 500 still
    // reach the caller.
    devices.refuse(FakeDevicesArea::Route::prepare, 409, u"device_not_ready"_s);
    EXPECT_EQ(failureCode(DeviceEndpoints::prepare(client(), kKnownDevice, false)), u"device_not_ready"_s);
    devices.refuse(FakeDevicesArea::Route::deleteDevice, 500, u"internal"_s);
    EXPECT_EQ(failureCode(DeviceEndpoints::deleteDevice(client(), kKnownDevice)), u"internal"_s);
}

TEST_F(DeviceEndpointsTest, AMalformedDeviceIDIsRefusedBeforeAnythingIsSent)
{
    for (const QString &id : malformedIDs()) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(refusedCode(DeviceEndpoints::rotate(client(), id)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(DeviceEndpoints::prepare(client(), id, false)), u"invalid_request"_s);
        // Checked with both values of retry, as each of them builds its own request body.
        EXPECT_EQ(refusedCode(DeviceEndpoints::prepare(client(), id, true)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(DeviceEndpoints::deleteDevice(client(), id)), u"invalid_request"_s);
    }
    // The id is checked before the token is asked for, not merely before the request goes out, so
    // a malformed id costs nothing.
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
    EXPECT_EQ(devices.devices().size(), 1);
}

TEST_F(DeviceEndpointsTest, TheFlowsInterfaceGoesThroughTheSameCalls)
{
    const std::shared_ptr<DeviceAPI> api = DeviceEndpoints::api(client());
    EXPECT_EQ(api->serverOrigin(), fake.origin());

    const DeviceAPI::Registration made = runTask(api->registerDevice(u"Lab"_s, u"6.1.0"_s));
    EXPECT_EQ(made.token, devices.token(made.device.id));
    // The fixture's device and the one registered just above.
    EXPECT_EQ(runTask(api->devices()).size(), 2);

    const QString token = runTask(api->rotate(made.device.id));
    EXPECT_EQ(token, devices.token(made.device.id));
    // Against the token from registering, to show that the rotation through the interface really
    // replaced it.
    EXPECT_NE(token, made.token);

    // The one-argument prepare asks for no retry.
    runTask(api->prepare(made.device.id));
    EXPECT_EQ(fake.lastRequest().body, QByteArray("{}"));
    runTask(api->prepare(made.device.id, true));
    EXPECT_EQ(fake.lastRequest().body, QByteArray(R"({"retry":true})"));

    runTask(api->deleteDevice(made.device.id));
    EXPECT_EQ(devices.device(made.device.id), std::nullopt);
    // The interface keeps the id check too, so a flow holding only a DeviceAPI cannot get round
    // it.
    EXPECT_EQ(refusedCode(api->rotate(u"DEV-00000000BEEF"_s)), u"invalid_request"_s);
}

// A DeviceAPI without a prepare call of its own.
class NoPrepareDeviceAPI final : public DeviceAPI
{
public:
    QUrl serverOrigin() const override { return QUrl(u"https://platform.invalid"_s); }
    // The lone co_return is what makes a function like this a coroutine, so it yields a task that
    // can be awaited although it waits for nothing.
    QCoro::Task<QList<PlatformDevice>> devices() override { co_return QList<PlatformDevice>(); }
    QCoro::Task<Registration> registerDevice(QString, QString) override { co_return Registration(); }
    QCoro::Task<QString> rotate(QString) override { co_return QString(); }
    QCoro::Task<void> deleteDevice(QString) override { co_return; }
};

// One that records what prepare was asked for.
class RecordingPrepareDeviceAPI final : public DeviceAPI
{
public:
    using DeviceAPI::prepare;

    QUrl serverOrigin() const override { return QUrl(); }
    QCoro::Task<QList<PlatformDevice>> devices() override { co_return QList<PlatformDevice>(); }
    QCoro::Task<Registration> registerDevice(QString, QString) override { co_return Registration(); }
    QCoro::Task<QString> rotate(QString) override { co_return QString(); }
    QCoro::Task<void> deleteDevice(QString) override { co_return; }
    // Declaring this overload hides the base's one-argument prepare for calls on this type, so the
    // using declaration above is needed for recording.prepare(kKnownDevice) to compile.
    QCoro::Task<void> prepare(QString device, bool retry) override
    {
        asked.append(std::pair(device, retry));
        co_return;
    }

    // Device and retry flag of each prepare, in the order of the calls.
    QList<std::pair<QString, bool>> asked;
};

TEST(DeviceAPITest, PrepareWithoutRetryGoesToTheTwoArgumentCallWhichDefaultsToNothing)
{
    NoPrepareDeviceAPI quiet;
    // Called through the base type, as code that knows only the interface would do it.
    DeviceAPI &plain = quiet;
    EXPECT_NO_THROW(runTask(plain.prepare(kKnownDevice)));
    EXPECT_NO_THROW(runTask(plain.prepare(kKnownDevice, true)));

    RecordingPrepareDeviceAPI recording;
    runTask(recording.prepare(kKnownDevice));
    runTask(recording.prepare(u"dev-00000000000a"_s, true));
    // The first entry proves that the one-argument call passes through the virtual one with false,
    // so a subclass needs to override only the latter.
    EXPECT_EQ(recording.asked,
        (QList<std::pair<QString, bool>> { { kKnownDevice, false }, { u"dev-00000000000a"_s, true } }));
}

} // namespace

namespace {

TEST(DeviceEndpointsArchTest, ProcessorNamesAreThePlatformsWords)
{
    // Of these names only x86_64 is changed; arm64 already is the platform's word, and a name such
    // as riscv64 passes through as it is.
    EXPECT_EQ(DeviceEndpoints::registeredArch(u"x86_64"_s), u"amd64"_s);
    EXPECT_EQ(DeviceEndpoints::registeredArch(u"arm64"_s), u"arm64"_s);
    EXPECT_EQ(DeviceEndpoints::registeredArch(u"riscv64"_s), u"riscv64"_s);
}

TEST(DeviceEndpointsArchTest, TheImageRunsOnTheProcessorsItIsBuiltForInEitherWord)
{
    struct Case
    {
        std::optional<QString> arch;
        bool supported;
    };
    // A device that states no processor counts as supported, while one that states an empty string
    // does not. The comparison minds case: ARM64 is turned down where arm64 is accepted.
    const Case cases[] = {
        { std::nullopt, true },
        { u"arm64"_s, true },
        // What an x86-64 computer registers, and Qt's own word for the same processor.
        { u"amd64"_s, true },
        { u"x86_64"_s, true },
        { u"riscv64"_s, false },
        { u"i386"_s, false },
        { u"ARM64"_s, false },
        { QString(), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arch.value_or(u"(none)"_s).toStdString());
        PlatformDevice device;
        device.arch = c.arch;
        EXPECT_EQ(DeviceEndpoints::supportedProcessor(device), c.supported);
    }

    // This computer, registered as it registers itself, counts wherever it may run agents.
    PlatformDevice here;
    here.arch = DeviceEndpoints::registeredArch(QSysInfo::currentCpuArchitecture());
    // Compared with HostFacts and not with true, because the tests may run on a processor the
    // image is not built for; the two answers must agree either way.
    EXPECT_EQ(DeviceEndpoints::supportedProcessor(here), HostFacts::isSupported(QSysInfo::currentCpuArchitecture()));
}

} // namespace
