#include "EntryChecks.h"

#include "Agentd/LoginItemError.h"
#include "Desktop/LoginRegistration.h"
#include "Dictation/LidState.h"
#include "Dictation/Capture/CaptureError.h"
#include "Support/ExecutableTrust.h"
#include "Support/JSONValue.h"
#include "Support/Pause.h"
#include "Support/UnsafeExecutableError.h"

#include "Support/CapturedStream.h"
#include "Support/LarkwellRun.h"
#include "Support/FakeLoginItems.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/PulseAudioServer.h"
#include "Support/RunTask.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"
#include "Support/XvfbProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include "Support/JsonText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {


std::exception_ptr checkRefusal(const QString &detail)
{
    return std::make_exception_ptr(LoginItemError(detail));
}

// A login item whose registration succeeds but never shows as on (as when the desktop
// ignores what was registered).
class UnseenLoginItems final : public LoginItems
{
public:
    QCoro::Task<LoginItemStatus> status() override { co_return LoginItemStatus::notFound; }
    QCoro::Task<void> registerItem() override { co_return; }
    QCoro::Task<void> reregister() override { co_return; }
    QCoro::Task<void> unregister() override { co_return; }
    [[nodiscard]] bool translocated() const override { return false; }
};

// A lid whose state the test sets.
class PermissionLid final : public LidState
{
public:
    explicit PermissionLid(bool closed)
        : m_closed(closed)
    { }
    [[nodiscard]] bool closed() const override { return m_closed; }

private:
    bool m_closed;
};

TEST(EntryChecksTest, AReportOnStandardOutputIsSortedAndEndsWithOneLineFeed)
{
    // No X server: nothing reads or posts keys.
    ScopedEnvironment environment;
    environment.unset("DISPLAY");
    TempDir dir;
    auto item = std::make_shared<FakeLoginItems>();
    item->state = LoginItemStatus::enabled;
    CapturedStream out;
    CapturedStream err;
    const PermissionLid lid(true);

    // No sound server at that address: no input, yet recording is still permitted.
    const int status = runTask(EntryChecks::checkPermissions(
        item, std::nullopt, { u"unix:"_s + dir.filePath(u"no-server"_s), &lid }, out.file(), err.file()));

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(err.text().isEmpty());
    const QByteArray text = out.text();
    EXPECT_TRUE(text.endsWith("}\n")) << text.toStdString();
    EXPECT_FALSE(text.endsWith("\n\n"));
    EXPECT_EQ(test::keysInOrder(text),
        (QStringList { u"accessibility"_s, u"blocked_by_lid"_s, u"event_posting"_s, u"input_device"_s,
            u"login_item_status"_s, u"microphone_authorized"_s }));
    const JSONValue::Object report = JSONValue::fromJSON(text).object().value_or(JSONValue::Object {});
    EXPECT_EQ(report.value(u"input_device"_s), JSONValue(u"No input device"_s));
    EXPECT_EQ(report.value(u"microphone_authorized"_s), JSONValue(true));
    EXPECT_EQ(report.value(u"login_item_status"_s), JSONValue(1));
    EXPECT_EQ(report.value(u"accessibility"_s), JSONValue(false));
    EXPECT_EQ(report.value(u"event_posting"_s), JSONValue(false));
    EXPECT_EQ(report.value(u"blocked_by_lid"_s), JSONValue(false));
}

TEST(EntryChecksTest, ThePermissionReportNamesTheDefaultInputAndWhetherTheLidSilencesIt)
{
    if (const QString why = PulseAudioServer::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    PulseAudioServer server;
    ASSERT_NO_FATAL_FAILURE(server.start());
    auto item = std::make_shared<FakeLoginItems>();
    item->state = LoginItemStatus::notFound;

    struct Case
    {
        QString defaultSource;
        bool lidClosed;
        QString inputDevice;
        bool blocked;
    };
    const QList<Case> cases {
        { PulseAudioServer::sine().name, true, PulseAudioServer::sine().description, false },
        { PulseAudioServer::builtIn().name, false, PulseAudioServer::builtIn().description, false },
        { PulseAudioServer::builtIn().name, true, PulseAudioServer::builtIn().description, true },
        { PulseAudioServer::headset().name, true, PulseAudioServer::headset().description, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.defaultSource.toStdString() + (c.lidClosed ? " lid closed" : " lid open"));
        ASSERT_TRUE(server.setDefaultSource(c.defaultSource));
        const PermissionLid lid(c.lidClosed);
        const JSONValue::Object report = runTask(EntryChecks::permissionReport(item, { server.address(), &lid }));
        EXPECT_EQ(report.size(), 6);
        EXPECT_EQ(report.value(u"input_device"_s), JSONValue(c.inputDevice));
        EXPECT_EQ(report.value(u"blocked_by_lid"_s), JSONValue(c.blocked));
        EXPECT_EQ(report.value(u"microphone_authorized"_s), JSONValue(true));
        EXPECT_EQ(report.value(u"login_item_status"_s), JSONValue(3));
    }
}

// The executable itself, its sound server found through PULSE_SERVER as a desktop session's is.
TEST(EntryChecksTest, TheExecutablesPermissionCheckNamesTheServersDefaultSource)
{
    if (const QString why = PulseAudioServer::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    PulseAudioServer server;
    ASSERT_NO_FATAL_FAILURE(server.start());
    TempDir dir;
    QProcessEnvironment environment = server.clientEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
    const QString path = dir.filePath(u"permissions.json"_s);

    const LarkwellRun::Outcome run = LarkwellRun::run({ u"--check-permissions"_s, path }, environment);
    EXPECT_EQ(run.exit, 0) << run.story();

    const JSONValue::Object report = test::jsonFileObject(path);
    EXPECT_EQ(report.value(u"input_device"_s), JSONValue(PulseAudioServer::sine().description));
    EXPECT_EQ(report.value(u"microphone_authorized"_s), JSONValue(true));
    EXPECT_EQ(report.value(u"blocked_by_lid"_s), JSONValue(false));
}

TEST(EntryChecksTest, AReportKeepsTextThatStartsWithU_FEFFForAnyReader)
{
    const JSONValue::Object report { { u"\uFEFFkey"_s, JSONValue(1) },
        { u"input_device"_s, JSONValue(u"\uFEFFBlue Yeti"_s) } };

    const QByteArray text = EntryChecks::reportBytes(report);

    EXPECT_EQ(JSONValue::fromJSON(text).object(), report);
    // Qt's own reader takes a raw U+FEFF at the start of a string for a byte order mark.
    EXPECT_EQ(JSONValue::fromQJsonValue(QJsonDocument::fromJson(text).object()).object(), report);
    EXPECT_EQ(test::keysInOrder(text), (QStringList { u"input_device"_s, u"\\ufeffkey"_s }));
}

TEST(EntryChecksTest, AReportFileIsReplacedWholeOrNotAtAll)
{
    TempDir dir;
    const QString path = dir.write(u"report.json"_s, "an earlier, longer report that must not show through");
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);

    const JSONValue::Object report { { u"b"_s, JSONValue(2) }, { u"a"_s, JSONValue(u"x"_s) } };
    EXPECT_EQ(EntryChecks::writeReport(report, path), std::nullopt);
    const QByteArray text = dir.read(u"report.json"_s);
    EXPECT_EQ(text, EntryChecks::reportBytes(report));
    EXPECT_EQ(test::keysInOrder(text), (QStringList { u"a"_s, u"b"_s }));
    // Written beside and moved into place: a new file, and nothing left beside it.
    struct stat after = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"report.json"_s });

    // A folder that is not there: a failure that names the path, and nothing written.
    const QString nowhere = dir.filePath(u"missing/report.json"_s);
    const std::optional<QString> failure = EntryChecks::writeReport(report, nowhere);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->startsWith(nowhere));
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

TEST(EntryChecksTest, APermissionReportThatCannotBeWrittenSaysWhyOnStandardError)
{
    TempDir dir;
    auto item = std::make_shared<FakeLoginItems>();
    CapturedStream out;
    CapturedStream err;
    const QString nowhere = dir.filePath(u"missing/permissions.json"_s);

    EXPECT_EQ(runTask(EntryChecks::checkPermissions(item, nowhere, {}, out.file(), err.file())), 1);
    EXPECT_TRUE(out.text().isEmpty());
    EXPECT_TRUE(err.text().startsWith(QFile::encodeName(nowhere)));
    EXPECT_TRUE(err.text().endsWith('\n'));
}

TEST(EntryChecksTest, TheLoginItemCheckRegistersAndRestoresOnlyAnItemThatIsOff)
{
    struct Case
    {
        const char *name;
        LoginItemStatus state;
        std::exception_ptr refusal;
        std::exception_ptr unregisterRefusal;
        int exit;
        QStringList calls;
        JSONValue::Object report;
    };
    const QList<Case> cases {
        { "off", LoginItemStatus::notRegistered, nullptr, nullptr, 0,
            { u"status"_s, u"register"_s, u"status"_s, u"unregister"_s, u"status"_s },
            { { u"before"_s, JSONValue(0) }, { u"registered"_s, JSONValue(1) }, { u"restored"_s, JSONValue(0) } } },
        { "on", LoginItemStatus::enabled, nullptr, nullptr, 0, { u"status"_s, u"status"_s },
            { { u"before"_s, JSONValue(1) }, { u"registered"_s, JSONValue(1) }, { u"restored"_s, JSONValue(1) } } },
        { "waiting for approval", LoginItemStatus::requiresApproval, nullptr, nullptr, 0, { u"status"_s, u"status"_s },
            { { u"before"_s, JSONValue(2) }, { u"registered"_s, JSONValue(2) }, { u"restored"_s, JSONValue(2) } } },
        { "registering fails", LoginItemStatus::notRegistered, checkRefusal(u"refused"_s), nullptr, 1,
            { u"status"_s, u"register"_s, u"status"_s },
            { { u"before"_s, JSONValue(0) }, { u"error"_s, JSONValue(LoginItemError(u"refused"_s).userText()) },
                { u"restored"_s, JSONValue(0) } } },
        { "taking it away fails", LoginItemStatus::notRegistered, nullptr, checkRefusal(u"stuck"_s), 1,
            { u"status"_s, u"register"_s, u"status"_s, u"unregister"_s, u"unregister"_s, u"status"_s },
            { { u"before"_s, JSONValue(0) }, { u"error"_s, JSONValue(LoginItemError(u"stuck"_s).userText()) },
                { u"restored"_s, JSONValue(1) } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.filePath(u"login.json"_s);
        auto item = std::make_shared<FakeLoginItems>();
        item->state = c.state;
        item->refusal = c.refusal;
        item->unregisterRefusal = c.unregisterRefusal;

        EXPECT_EQ(runTask(EntryChecks::checkLoginItem(item, path)), c.exit);
        EXPECT_EQ(item->calls(), c.calls);
        EXPECT_EQ(test::jsonFileObject(path), c.report);
    }
}

TEST(EntryChecksTest, TheLoginItemCheckFailsWithTwoWhenRegisteringLeavesTheItemOff)
{
    TempDir dir;
    const QString path = dir.filePath(u"login.json"_s);
    EXPECT_EQ(runTask(EntryChecks::checkLoginItem(std::make_shared<UnseenLoginItems>(), path)), 2);
    EXPECT_EQ(test::jsonFileObject(path),
        (JSONValue::Object {
            { u"before"_s, JSONValue(3) }, { u"registered"_s, JSONValue(3) }, { u"restored"_s, JSONValue(3) } }));

    // A report that cannot be written is a failure whatever the item did.
    EXPECT_EQ(
        runTask(EntryChecks::checkLoginItem(std::make_shared<FakeLoginItems>(), dir.filePath(u"no/login.json"_s))), 1);
}

// A job whose report cannot be written fails: the exit status says so, and nothing else is
// printed, beside any failure of its own.
TEST(EntryChecksTest, AJobWhoseReportCannotBeWrittenFailsWithoutALine)
{
    TempDir dir;
    const QString nowhere = dir.filePath(u"missing/report.json"_s);
    const auto noPause = [](std::chrono::milliseconds, std::stop_token) -> QCoro::Task<void> { co_return; };
    const MicrophoneStatus::Source noServer { u"unix:"_s + dir.filePath(u"no-such-server"_s) };
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<int>()> job;
    };
    const QList<Case> cases {
        { "login item check",
            [&] { return EntryChecks::checkLoginItem(std::make_shared<FakeLoginItems>(), nowhere); } },
        { "login item check, registering refused",
            [&] {
                auto item = std::make_shared<FakeLoginItems>();
                item->refusal = checkRefusal(u"refused"_s);
                return EntryChecks::checkLoginItem(item, nowhere);
            } },
        { "login item refresh",
            [&] {
                auto item = std::make_shared<FakeLoginItems>();
                item->state = LoginItemStatus::enabled;
                return EntryChecks::refreshLoginItem(
                    item, std::make_shared<MemoryDefaultsStore>(), u"/opt/larkwell/bin/larkwell"_s, nowhere, noPause);
            } },
        { "microphone start without a sound server",
            [&] { return EntryChecks::checkCaptureStart(nowhere, noServer, noPause); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runTask(c.job()), 1);
        EXPECT_FALSE(QFileInfo::exists(nowhere));
    }

    // The executable, asked for a report it cannot write, ends with 1 and says nothing.
    QProcessEnvironment environment = LarkwellRun::offscreen();
    environment.insert(u"PULSE_SERVER"_s, noServer.server);
    const LarkwellRun::Outcome run = LarkwellRun::run({ u"--check-capture-start"_s, nowhere }, environment);
    EXPECT_EQ(run.exit, 1) << run.story();
    EXPECT_TRUE(run.err.isEmpty()) << run.story();
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

TEST(EntryChecksTest, TheRefreshReportsTheBundleOrWhyItFailed)
{
    const QString here = u"/opt/larkwell/bin/larkwell"_s;
    const auto noPause = [](std::chrono::milliseconds, std::stop_token) -> QCoro::Task<void> { co_return; };
    struct Case
    {
        const char *name;
        std::exception_ptr refusal;
        std::exception_ptr unsafe;
        int exit;
        JSONValue::Object report;
        bool stored;
    };
    const UnsafeExecutableError unsafe(here, ExecutableTrust::Refusal { u"program_missing"_s, here });
    const QList<Case> cases {
        { "moved", nullptr, nullptr, 0,
            { { u"after"_s, JSONValue(1) }, { u"before"_s, JSONValue(1) }, { u"bundle"_s, JSONValue(here) } }, true },
        { "registering fails twice", checkRefusal(u"refused"_s), nullptr, 1,
            { { u"after"_s, JSONValue(0) }, { u"before"_s, JSONValue(1) },
                { u"error"_s, JSONValue(LoginItemError(u"refused"_s).userText()) } },
            false },
        { "this copy may not be registered", nullptr, std::make_exception_ptr(unsafe), 1,
            { { u"after"_s, JSONValue(1) }, { u"before"_s, JSONValue(1) },
                { u"error"_s, JSONValue(unsafe.userText()) } },
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.filePath(u"refresh.json"_s);
        auto item = std::make_shared<FakeLoginItems>();
        auto defaults = std::make_shared<MemoryDefaultsStore>();
        item->state = LoginItemStatus::enabled;
        item->refusal = c.refusal;
        item->unsafe = c.unsafe;

        EXPECT_EQ(runTask(EntryChecks::refreshLoginItem(item, defaults, here, path, noPause)), c.exit);
        EXPECT_EQ(test::jsonFileObject(path), c.report);
        EXPECT_EQ(defaults->string(LoginRegistration::pathKey.toString()).has_value(), c.stored);
        if (c.exit != 0) {
            EXPECT_EQ(test::keysInOrder(dir.read(u"refresh.json"_s)), (QStringList { u"after"_s, u"before"_s, u"error"_s }));
        }
    }
}

// The executable writes the icon set from the light picture it carries into a folder it makes
// with its parents: the ten files of the set, 16 to 1,024 pixels wide, each the light tile.
TEST(EntryChecksTest, TheExecutableWritesTheTenIconsIntoANewFolder)
{
    TempDir dir;
    const QString folder = dir.filePath(u"not/there/yet/Larkwell.iconset"_s);
    const LarkwellRun::Outcome run = LarkwellRun::run({ u"--generate-icons"_s, folder });
    ASSERT_TRUE(run.exited) << run.story();
    EXPECT_EQ(run.exit, 0) << run.story();
    EXPECT_FALSE(run.err.contains(u"Icon generation failed"_s)) << run.story();

    const struct
    {
        QString name;
        int pixels;
    } files[] = {
        { u"icon_16x16.png"_s, 16 },
        { u"icon_16x16@2x.png"_s, 32 },
        { u"icon_32x32.png"_s, 32 },
        { u"icon_32x32@2x.png"_s, 64 },
        { u"icon_128x128.png"_s, 128 },
        { u"icon_128x128@2x.png"_s, 256 },
        { u"icon_256x256.png"_s, 256 },
        { u"icon_256x256@2x.png"_s, 512 },
        { u"icon_512x512.png"_s, 512 },
        { u"icon_512x512@2x.png"_s, 1024 },
    };
    QStringList names;
    for (const auto &file : files)
        names.append(file.name);
    names.sort();
    QStringList written = QDir(folder).entryList(QDir::Files);
    written.sort();
    EXPECT_EQ(written, names);
    for (const auto &file : files) {
        SCOPED_TRACE(file.name.toStdString());
        const QImage icon(QDir(folder).filePath(file.name), "PNG");
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(file.pixels, file.pixels));
        // The pale tile with its corners clear: a picture, not an empty square.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        const QColor top = icon.pixelColor(file.pixels / 2, file.pixels * 15 / 100);
        EXPECT_EQ(top.alpha(), 255);
        EXPECT_GT(qGray(top.rgb()), 200) << top.name().toStdString();
    }
}

TEST(EntryChecksTest, IconGenerationThatFailsSaysSoOnStandardError)
{
    TempDir dir;
    dir.write(u"blocked"_s, "a file where the folder should be");
    CapturedStream err;
    EXPECT_EQ(EntryChecks::generateIcons(dir.filePath(u"blocked/icons"_s), err.file()), 1);
    EXPECT_TRUE(err.text().startsWith("Icon generation failed: ")) << err.text().toStdString();
    EXPECT_TRUE(err.text().endsWith('\n'));
}

QCoro::Task<int> checkAfterAPause(int status)
{
    co_await pauseFor(0ms, {});
    co_return status;
}

QCoro::Task<int> checkAtOnce(int status)
{
    co_return status;
}

QCoro::Task<int> checkThatThrows()
{
    co_await pauseFor(0ms, {});
    throw LoginItemError(u"thrown"_s);
}

TEST(EntryChecksTest, AJobEndsWithTheStatusItGives)
{
    EXPECT_EQ(EntryChecks::runJob(checkAtOnce(2)), 2);
    EXPECT_EQ(EntryChecks::runJob(checkAfterAPause(3)), 3);
    EXPECT_EQ(EntryChecks::runJob(checkThatThrows()), 1);
}

// The microphone start check, in this process and as the executable itself, against a sound
// server of the test's own and against none.
struct CaptureStartRun
{
    int exit = -1;
    JSONValue::Object report;
};

CaptureStartRun runCaptureStartCheck(bool inProcess, const QString &server, const QProcessEnvironment &environment,
                                     const QString &reportPath)
{
    if (inProcess) {
        MicrophoneStatus::Source sound;
        sound.server = server;
        const int exit = runTask(EntryChecks::checkCaptureStart(reportPath, sound));
        return { exit, test::jsonFileObject(reportPath) };
    }
    const LarkwellRun::Outcome run = LarkwellRun::run({ u"--check-capture-start"_s, reportPath }, environment);
    return { run.exit, test::jsonFileObject(reportPath) };
}

TEST(EntryChecksTest, TheCaptureStartCheckReportsTheDefaultInputOrOnlyTheError)
{
    if (const QString why = PulseAudioServer::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    PulseAudioServer server;
    ASSERT_NO_FATAL_FAILURE(server.start());
    TempDir dir;
    QProcessEnvironment nowhere = server.clientEnvironment();
    const QString missing = u"unix:"_s + dir.filePath(u"no-server"_s);
    nowhere.insert(u"PULSE_SERVER"_s, missing);

    for (const bool inProcess : { true, false }) {
        SCOPED_TRACE(inProcess ? "in this process" : "the executable");
        const QString path = dir.filePath(inProcess ? u"inside.json"_s : u"outside.json"_s);
        const CaptureStartRun run = runCaptureStartCheck(inProcess, server.address(), server.clientEnvironment(), path);
        EXPECT_EQ(run.exit, 0);
        EXPECT_EQ(run.report.size(), 3);
        EXPECT_EQ(run.report.value(u"input_device"_s), JSONValue(PulseAudioServer::sine().description));
        const std::optional<double> start = run.report.value(u"microphone_start_seconds"_s).number();
        ASSERT_TRUE(start);
        EXPECT_GT(*start, 0);
        EXPECT_LT(*start, 5);
        const std::optional<double> captured = run.report.value(u"captured_seconds"_s).number();
        ASSERT_TRUE(captured);
        // At most the 0.3 s wait and the stop's 0.2 s for the audio up to its moment.
        EXPECT_GE(*captured, 0);
        EXPECT_LE(*captured, 0.6);

        const QString failedPath = dir.filePath(inProcess ? u"inside-failed.json"_s : u"outside-failed.json"_s);
        const CaptureStartRun failed = runCaptureStartCheck(inProcess, missing, nowhere, failedPath);
        EXPECT_EQ(failed.exit, 1);
        EXPECT_EQ(failed.report, (JSONValue::Object { { u"error"_s, JSONValue(CaptureError::noMicrophoneSentence()) } }));
    }
}

} // namespace

// ---- Key reading and posting from the X server ---------------------------------------------

TEST(EntryChecksTest, ThePermissionReportReadsKeysAndPostingFromTheXServer)
{
    if (!XvfbProgram::available())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it)";
    XvfbProgram x;
    ASSERT_NO_FATAL_FAILURE(x.startServer());
    ScopedEnvironment environment;
    environment.set("DISPLAY", x.display().toLocal8Bit());
    auto item = std::make_shared<FakeLoginItems>();

    const JSONValue::Object report = runTask(EntryChecks::permissionReport(item));

    // Xvfb offers XTEST, which posts the paste key; Accessibility also needs XInput 2 and the
    // accessibility bus, which this session may lack, so it is true only beside posting.
    EXPECT_EQ(report.value(u"event_posting"_s), JSONValue(true));
    const std::optional<bool> accessibility = report.value(u"accessibility"_s).boolean();
    ASSERT_TRUE(accessibility);
}
