#pragma once

#include "Support/JSONValue.h"
#include "Support/Pause.h"

#include <QCoroTask>
#include <QString>
#include <QStringView>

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

// What a failed case that needed a binding adds where this computer's first-launch record
// keeps the owner from binding the shortcut (no record yet, or the sheet declined).
inline constexpr QStringView notPermittedReason
    = u"No first-launch record here permits the shortcut, so the owner binds none until the first-run sheet is answered.";

// One pass: {"passed", "checks" (case name to Boolean), "count", "reasons" (each failed
// case's name to why it failed), "shortcut_permitted" (whether this computer's first-launch
// record lets the owner bind the shortcut)}. Never throws.
QCoro::Task<JSONValue::Object> run(Options options = {});

// The entry's job: writes run()'s report to `reportPath` atomically; 0 when "passed" is true,
// 1 otherwise, and 1 with "Dictation availability check failed: " and the reason on `err`
// when the report cannot be written.
QCoro::Task<int> runToReport(QString reportPath, Options options = {}, std::FILE *err = stderr);

} // namespace DictationAvailabilityCheck
} // namespace quenby
