#include "EntryChecks.h"

#include "Agentd/LoginItemStatus.h"
#include "Agentd/LoginItems.h"
#include "Design/AppIconArtwork.h"
#include "Desktop/LoginRegistration.h"
#include "Dictation/AppState.h"
#include "Dictation/DisplayAccess.h"
#include "Dictation/Capture/AudioCapture.h"
#include "Support/AtomicFile.h"
#include "Support/DefaultsStore.h"
#include "Support/Failure.h"
#include "Support/JsonBytes.h"
#include "Support/PosixError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <exception>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::EntryChecks {

namespace {

JSONValue checkStatusValue(LoginItemStatus status)
{
    // The login-item services' own numbers: 0 not registered, 1 enabled, 2 waiting for
    // approval, 3 not found.
    return JSONValue(static_cast<int>(status));
}

bool checkStatusRegistered(LoginItemStatus status)
{
    return status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval;
}

QCoro::Task<void> checkDrive(QCoro::Task<int> job, std::optional<int> *status)
{
    int code = 1;
    try {
        code = co_await std::move(job);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", Failure::sentenceOf(error).toUtf8().constData());
    }
    *status = code;
    // Ends the loop when the job finished inside it; before the loop runs this does nothing,
    // and runJob() answers at once.
    QCoreApplication::exit(code);
}

} // namespace

QByteArray reportBytes(const JSONValue::Object &report)
{
    // QJsonObject keeps its keys sorted, so the indented text is already in key order.
    QByteArray bytes
        = JsonBytes::write(QJsonDocument(JSONValue(report).toQJsonValue().toObject()), QJsonDocument::Indented);
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    return bytes;
}

std::optional<QString> writeReport(const JSONValue::Object &report, const std::optional<QString> &path, std::FILE *out)
{
    const QByteArray bytes = reportBytes(report);
    if (!path) {
        if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out)
                != static_cast<size_t>(bytes.size())
            || std::fflush(out) != 0)
            return u"The report could not be written to standard output."_s;
        return std::nullopt;
    }
    try {
        AtomicFile::writeOutput(*path, bytes);
    } catch (const PosixError &error) {
        return *path + u": "_s + error.userText();
    }
    return std::nullopt;
}

QCoro::Task<JSONValue::Object> permissionReport(
    std::shared_ptr<LoginItems> appItem, MicrophoneStatus::Source sound, DisplayReader display)
{
    const MicrophoneStatus input = MicrophoneStatus::current(QString(), sound);
    const LoginItemStatus login = co_await appItem->status();
    // Linux asks for no grant: Accessibility is what the display offers (XTEST, XInput 2 and
    // the accessibility bus), read and judged as the Permissions page does, so the two agree.
    const DisplayAccess access = display ? display() : DisplayAccess::read();
    const AppState::PermissionAnswers answers = AppState::answersOf(access);
    co_return JSONValue::Object {
        { u"accessibility"_s, JSONValue(answers.accessibility) },
        { u"event_posting"_s, JSONValue(access.keyPosting) },
        // Linux asks no consent before a program records: access is always granted, whether
        // or not an input is present ("input_device" says that).
        { u"microphone_authorized"_s, JSONValue(true) },
        { u"input_device"_s, JSONValue(input.name) },
        { u"blocked_by_lid"_s, JSONValue(input.blockedByLid) },
        { u"login_item_status"_s, checkStatusValue(login) },
    };
}

QCoro::Task<int> checkPermissions(std::shared_ptr<LoginItems> appItem, std::optional<QString> reportPath,
    MicrophoneStatus::Source sound, std::FILE *out, std::FILE *err)
{
    const JSONValue::Object report = co_await permissionReport(std::move(appItem), std::move(sound));
    if (const std::optional<QString> failure = writeReport(report, reportPath, out)) {
        std::fprintf(err, "%s\n", failure->toUtf8().constData());
        co_return 1;
    }
    co_return 0;
}

namespace {

// A job's failure: its report carries "error"; when even that cannot be written the exit
// status alone says so.
int checkFailed(const JSONValue::Object &report, const QString &path)
{
    (void)writeReport(report, path);
    return 1;
}

} // namespace

QCoro::Task<int> checkLoginItem(std::shared_ptr<LoginItems> appItem, QString reportPath)
{
    const LoginItemStatus before = co_await appItem->status();
    LoginItemStatus registered = before;
    std::optional<QString> failure;
    // An item that is on, or waiting for the person, is left as it is.
    if (!checkStatusRegistered(before)) {
        try {
            co_await appItem->registerItem();
        } catch (const std::exception &error) {
            failure = Failure::sentenceOf(error);
        }
        bool removed = true;
        if (!failure) {
            registered = co_await appItem->status();
            try {
                co_await appItem->unregister();
            } catch (const std::exception &error) {
                failure = Failure::sentenceOf(error);
                removed = false;
            }
        }
        if (!removed) {
            // One more try to leave the item as it was found, whatever that gives.
            try {
                co_await appItem->unregister();
            } catch (const std::exception &) { }
        }
    }
    // Statuses are awaited before the reports are built: GCC cannot await inside an
    // initializer list.
    if (!failure) {
        const LoginItemStatus restored = co_await appItem->status();
        const JSONValue::Object report {
            { u"before"_s, checkStatusValue(before) },
            { u"registered"_s, checkStatusValue(registered) },
            { u"restored"_s, checkStatusValue(restored) },
        };
        failure = writeReport(report, reportPath);
        if (!failure)
            co_return checkStatusRegistered(registered) ? 0 : 2;
    }
    const LoginItemStatus restored = co_await appItem->status();
    const JSONValue::Object report {
        { u"before"_s, checkStatusValue(before) },
        { u"error"_s, JSONValue(*failure) },
        { u"restored"_s, checkStatusValue(restored) },
    };
    co_return checkFailed(report, reportPath);
}

QCoro::Task<int> refreshLoginItem(std::shared_ptr<LoginItems> appItem, std::shared_ptr<DefaultsStore> defaults,
    QString currentPath, QString reportPath, Sleep pause)
{
    const LoginItemStatus before = co_await appItem->status();
    std::optional<QString> failure;
    try {
        co_await LoginRegistration::refreshIfNeeded(appItem, std::move(defaults), currentPath, std::move(pause));
    } catch (const std::exception &error) {
        failure = Failure::sentenceOf(error);
    }
    if (!failure) {
        const LoginItemStatus after = co_await appItem->status();
        const JSONValue::Object report {
            { u"after"_s, checkStatusValue(after) },
            { u"before"_s, checkStatusValue(before) },
            { u"bundle"_s, JSONValue(currentPath) },
        };
        failure = writeReport(report, reportPath);
        if (!failure)
            co_return 0;
    }
    const LoginItemStatus after = co_await appItem->status();
    const JSONValue::Object report {
        { u"after"_s, checkStatusValue(after) },
        { u"before"_s, checkStatusValue(before) },
        { u"error"_s, JSONValue(*failure) },
    };
    co_return checkFailed(report, reportPath);
}

int generateIcons(const QString &folder, std::FILE *err)
{
    try {
        AppIconArtwork::generateIcons(folder);
    } catch (const std::exception &error) {
        std::fprintf(err, "Icon generation failed: %s\n", Failure::sentenceOf(error).toUtf8().constData());
        return 1;
    }
    return 0;
}

QCoro::Task<int> checkCaptureStart(QString reportPath, MicrophoneStatus::Source sound, Sleep pause)
{
    if (!pause)
        pause = pauseFor;
    // Access to the microphone is always granted on Linux: there is no permission to ask.
    std::optional<QString> failure;
    double startSeconds = 0;
    CaptureStatistics statistics;
    {
        AudioCapture::Dependencies dependencies;
        dependencies.source = sound;
        AudioCapture capture(std::move(dependencies));
        AudioCapture::Callbacks callbacks;
        callbacks.samples = [](const QList<float> &) {};
        QElapsedTimer started;
        started.start();
        try {
            QCoro::Task<void> start = capture.start(QString(), std::move(callbacks));
            co_await std::move(start);
            startSeconds = double(started.nsecsElapsed()) / 1e9;
            QCoro::Task<void> wait = pause(std::chrono::milliseconds(300), {});
            co_await std::move(wait);
            QCoro::Task<CaptureStatistics> stop = capture.stop();
            statistics = co_await std::move(stop);
        } catch (const std::exception &error) {
            failure = Failure::sentenceOf(error);
        }
        capture.shutdown();
    }
    if (!failure) {
        const JSONValue::Object report {
            { u"microphone_start_seconds"_s, JSONValue(startSeconds) },
            { u"captured_seconds"_s, JSONValue(double(statistics.sampleCount) / 16000) },
            { u"input_device"_s, JSONValue(MicrophoneStatus::current(QString(), sound).name) },
        };
        failure = writeReport(report, reportPath);
        if (!failure)
            co_return 0;
    }
    co_return checkFailed({ { u"error"_s, JSONValue(*failure) } }, reportPath);
}

int runJob(QCoro::Task<int> job)
{
    std::optional<int> status;
    QCoro::Task<void> driver = checkDrive(std::move(job), &status);
    if (status)
        return *status;
    return QCoreApplication::exec();
}

} // namespace quenby::EntryChecks
