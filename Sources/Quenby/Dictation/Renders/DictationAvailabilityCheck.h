#pragma once

#include "Support/JSONValue.h"
#include "Support/Pause.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace quenby {

class DefaultsStore;

// "--check-dictation-availability": drives the real dictation state owner through the rules
// that decide when the global shortcut is bound (switching dictation on and off, the routes
// that could start a recording while it is off, editing the shortcut, a refused shortcut, a
// retry, the renderers' state and a shutdown while the audio thread is blocked) against a hot
// key that binds nothing, over preferences in a private store of its own, so neither a real
// shortcut nor the person's dictation settings are touched.
namespace DictationAvailabilityCheck {

struct Options
{
    // The standard store, where the first-launch record says whether the shortcut may be
    // bound; null: the person's own (JsonFileDefaultsStore::standardPath()).
    std::shared_ptr<DefaultsStore> standard;
    // Where the private store's fresh folder is made; empty: the system's temporary folder.
    QString scratch;
    // The 20 ms waits that let the hot key's queued callbacks run; null: pauseFor.
    Sleep pause;
};

// The 18 cases in their fixed order, by name.
[[nodiscard]] const QStringList &caseNames();

// One pass: {"passed" (every case held), "checks" (case name to Boolean), "count" (18)}.
// Never throws.
QCoro::Task<JSONValue::Object> run(Options options = {});

// The entry's job: writes run()'s report to `reportPath` atomically; 0 when "passed" is true,
// 1 otherwise, and 1 with "Dictation availability check failed: " and the reason on `err`
// when the report cannot be written.
QCoro::Task<int> runToReport(QString reportPath, Options options = {}, std::FILE *err = stderr);

} // namespace DictationAvailabilityCheck
} // namespace quenby
