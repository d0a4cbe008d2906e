#pragma once

#include "Support/JSONValue.h"
#include "Support/Pause.h"

#include <QCoroTask>
#include <QString>

#include <cstdio>
#include <optional>

namespace quenby {

// "--check-cloud-dictation audio address report": plays a recorded sound file into the
// dictation service as the microphone path does (16 kHz mono, 100 ms frames, real-time pace),
// adds 3 s of silence, finishes, and tells whether final text came back while audio was still
// streaming. The access token comes from LARKWELL_ACCESS_TOKEN and reaches only the
// Authorization header: never a log, standard error or the report.
namespace DictationCheck {

struct Options
{
    // The access token; none reads LARKWELL_ACCESS_TOKEN.
    std::optional<QString> token;
    // The feeding loop's and the sender's pacing; null: pauseFor.
    Sleep pause;
};

// The report: "text", "final_segments", "final_seconds", "input_finished_seconds", "seconds",
// "live_before_stop", "passed". Throws the failure that ended the run.
QCoro::Task<JSONValue::Object> run(QString audio, QString address, Options options = {});

// The entry's job: run() and its report written to `reportPath` atomically; 0 when "passed" is
// the Boolean true, else 1. When the run throws or the report cannot be written, "Dictation
// check failed: " and the reason on `err`, no report (an earlier one stays), and 1.
QCoro::Task<int> runToReport(
    QString audio, QString address, QString reportPath, Options options = {}, std::FILE *err = stderr);

} // namespace DictationCheck
} // namespace quenby
