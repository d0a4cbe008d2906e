#pragma once

#include "Dictation/Capture/MicrophoneStatus.h"
#include "Support/JSONValue.h"
#include "Support/Pause.h"

#include <QCoroTask>
#include <QString>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class DefaultsStore;
class LoginItems;
struct DisplayAccess;

// The self-checks and jobs the program entry runs itself, so a build can be verified from a
// script: each writes a machine-readable report and gives the process's exit status. The
// entry builds the services (the application's own login item, the defaults) and passes them
// in; the asynchronous ones run under runJob().
namespace EntryChecks {

// `report` as JSON, indented, its keys in ascending order, ending with one line feed.
[[nodiscard]] QByteArray reportBytes(const JSONValue::Object &report);

// Writes reportBytes() of `report` to `path`, replacing any file there atomically (a link
// planted at `path` is refused, never followed), or to `out` (standard output) when there is
// no path. Gives the failure's description, or none.
[[nodiscard]] std::optional<QString> writeReport(
    const JSONValue::Object &report, const std::optional<QString> &path, std::FILE *out = stdout);

// How the permission report reads the display; null: DisplayAccess::read().
using DisplayReader = std::function<DisplayAccess()>;

// The permission report: "accessibility" (what the display offers, judged as the Permissions
// page judges it), "event_posting", "microphone_authorized",
// "input_device", "blocked_by_lid" (the default input as `sound` finds it) and
// "login_item_status" (the application's own item).
QCoro::Task<JSONValue::Object> permissionReport(
    std::shared_ptr<LoginItems> appItem, MicrophoneStatus::Source sound = {}, DisplayReader display = {});

// "--check-permissions [report]": writes the permission report to `reportPath`, or to `out`
// without one. 0; 1 when it cannot be written, with the reason and a line feed on `err`.
QCoro::Task<int> checkPermissions(std::shared_ptr<LoginItems> appItem, std::optional<QString> reportPath,
    MicrophoneStatus::Source sound = {}, std::FILE *out = stdout, std::FILE *err = stderr);

// "--check-login-item report": registers the application's item and takes it away again,
// unless it is already enabled or waiting for approval, and reports "before", "registered"
// and "restored" (or "error" in place of "registered"). 0 when registering gave an enabled or
// waiting item; 2 when it gave another state; 1 on a failure, which the report carries as far
// as it can be written. So for the two jobs below.
QCoro::Task<int> checkLoginItem(std::shared_ptr<LoginItems> appItem, QString reportPath);

// "--refresh-login-item report": LoginRegistration::refreshIfNeeded() for `currentPath`,
// reporting "before", "after" and "bundle" (the path), or "error" in place of "bundle". 0 on
// success; 1 when the refresh fails or the report cannot be written.
QCoro::Task<int> refreshLoginItem(std::shared_ptr<LoginItems> appItem, std::shared_ptr<DefaultsStore> defaults,
    QString currentPath, QString reportPath, Sleep pause = {});

// "--generate-icons folder": AppIconArtwork::generateIcons(). 0; 1 with "Icon generation
// failed: " and the reason on `err`.
[[nodiscard]] int generateIcons(const QString &folder, std::FILE *err = stderr);

// "--check-capture-start report": starts the default input, waits 0.3 s after the start, stops
// and shuts the capture down, and reports "microphone_start_seconds" (from just before the
// start was asked until it had started), "captured_seconds" (16 kHz samples / 16,000) and
// "input_device" (the default input's name); after a failure only "error". 0; 1 on a
// failure, also when the report cannot be written. `sound` is where the inputs are asked.
QCoro::Task<int> checkCaptureStart(
    QString reportPath, MicrophoneStatus::Source sound = {}, Sleep pause = {});

// Runs `job` to its end under the application object's event loop, which must exist and not
// be running yet, and gives its exit status. A job that throws ends with 1, its reason on
// standard error.
[[nodiscard]] int runJob(QCoro::Task<int> job);

} // namespace EntryChecks
} // namespace quenby
