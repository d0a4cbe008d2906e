/*
 * Turns platform records into JSON values and labelled lines of text that can be compared with
 * kept copies. Small writers for optional values, times, paths and lists come first; the record
 * writers build objects from them and nest in one another, so a capability holds whole moves and a
 * move holds its steps and placements. The functions keep no state, and the home folder is handed
 * in by the caller. A field added, dropped or renamed in a writer changes the text of each record
 * that contains it.
 */
#pragma once

#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Agentd/ThisMacStatus.h"
#include "Board/BoardLayout.h"
#include "Board/CanvasRect.h"
#include "Board/PlatformBoard.h"
#include "Placement/MoveCapability.h"
#include "Placement/MoveRefusal.h"
#include "Placement/PlatformAgentMove.h"
#include "Placement/PlatformMove.h"
#include "Placement/PlatformNotice.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformRuntime.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace quenby::test {

// Sample records written as JSON with sorted keys, one line each, for the kept texts of the
// sample sets: every field shows, absent ones as null, times as seconds since 1970 (so the
// text does not depend on the zone), enumerations by their number or word. A path under the
// running person's home folder starts with "~", so the text is the same on every computer.
namespace SampleRecordJSON {

using namespace Qt::Literals::StringLiterals;
using Object = JSONValue::Object;

[[nodiscard]] inline JSONValue text(const QString &value)
{
    return JSONValue(value);
}

// The one place where an absent value becomes null. The writer runs only on a present value and
// may return whatever a JSONValue can be made from: a string, a number, a flag, an object or an
// array.
template<typename T, typename F> [[nodiscard]] JSONValue maybe(const std::optional<T> &value, F write)
{
    return value ? JSONValue(write(*value)) : JSONValue(nullptr);
}

[[nodiscard]] inline JSONValue optionalText(const std::optional<QString> &value)
{
    return maybe(value, [](const QString &v) { return v; });
}

// Whole seconds only: 10:00:00.250 and 10:00:00.750 write the same number, so a change below a
// second doesn't show in the text.
[[nodiscard]] inline JSONValue time(const std::optional<QDateTime> &value)
{
    return maybe(value, [](const QDateTime &v) { return v.toSecsSinceEpoch(); });
}

// Keeps none apart from zero: none is null, while 0 is written as 0.
[[nodiscard]] inline JSONValue number(const std::optional<qint64> &value)
{
    return maybe(value, [](qint64 v) { return v; });
}

// Keeps three answers apart: true, false and null for not known.
[[nodiscard]] inline JSONValue flag(const std::optional<bool> &value)
{
    return maybe(value, [](bool v) { return v; });
}

// With the home /Users/ensel, /Users/ensel/work becomes ~/work. The slash in the comparison keeps
// /Users/enselma/work whole, and the home folder itself is also left as it is. The home must come
// without a slash at its end, or the doubled slash would match no ordinary path.
[[nodiscard]] inline JSONValue homePath(const std::optional<QString> &path, const QString &home)
{
    return maybe(path, [&](const QString &v) { return v.startsWith(home + u'/') ? u'~' + v.mid(home.size()) : v; });
}

// Keeps the order of the values, so a reordered list changes the text. An empty list is written as
// [] and not as null, which is left to absent values.
template<typename T, typename F> [[nodiscard]] JSONValue list(const QList<T> &values, F write)
{
    JSONValue::Array out;
    for (const T &value : values)
        out.append(JSONValue(write(value)));
    return JSONValue(out);
}

[[nodiscard]] inline JSONValue strings(const QList<QString> &values)
{
    return list(values, [](const QString &v) { return v; });
}

[[nodiscard]] inline JSONValue placement(const PlatformPlacement &value)
{
    // Indexed by the number of the kind, so the words must stand in the order of the enumeration.
    // A further kind needs its word here, since its number would read past the end of the array.
    const char16_t *kinds[] = { u"local", u"cloud", u"unknown" };
    return JSONValue(Object {
        { u"kind"_s, JSONValue(kinds[int(value.kind())]) },
        { u"device"_s, optionalText(value.device()) },
        { u"target"_s, text(value.target()) },
        { u"folder"_s, maybe(value.folder(), [](const PlatformPlacement::FolderRef &f) {
              return Object { { u"id"_s, text(f.id) }, { u"readOnly"_s, JSONValue(f.readOnly) } };
          }) },
    });
}

// An absent placement is null, which is not the same as a present one of kind "unknown".
[[nodiscard]] inline JSONValue optionalPlacement(const std::optional<PlatformPlacement> &value)
{
    return value ? placement(*value) : JSONValue(nullptr);
}

// Here baseDisk is written as true or null and never as false, so the text tells that there is one
// but nothing about it. The field saveRestore goes through flag unchanged and can show false as
// well.
[[nodiscard]] inline JSONValue device(const PlatformDevice &d)
{
    return JSONValue(Object {
        { u"id"_s, text(d.id) },
        { u"name"_s, text(d.name) },
        { u"arch"_s, optionalText(d.arch) },
        { u"os"_s, optionalText(d.os) },
        { u"osVersion"_s, optionalText(d.osVersion) },
        { u"agentdVersion"_s, optionalText(d.agentdVersion) },
        { u"online"_s, JSONValue(d.online) },
        { u"lastSeen"_s, time(d.lastSeen) },
        { u"createdAt"_s, time(d.createdAt) },
        { u"saveRestore"_s, flag(d.saveRestore) },
        { u"cpus"_s, number(d.cpus) },
        { u"memoryMib"_s, number(d.memoryMib) },
        { u"freeDiskBytes"_s, number(d.freeDiskBytes) },
        { u"imageDigest"_s, optionalText(d.imageDigest) },
        { u"folders"_s, list(d.folders, [](const PlatformDevice::Folder &f) {
              return Object { { u"id"_s, text(f.id) }, { u"name"_s, text(f.name) },
                  { u"readOnlyOnly"_s, JSONValue(f.readOnlyOnly) } };
          }) },
        { u"templates"_s, strings(d.templates) },
        { u"diskLow"_s, JSONValue(d.diskLow) },
        { u"baseDisk"_s, flag(d.baseDisk ? std::optional<bool>(true) : std::nullopt) },
    });
}

// Only the path depends on the home folder, which has to be that of the person the grants were
// made for. The agents keep two cases apart: null when the list is absent, [] when it is there but
// empty.
[[nodiscard]] inline JSONValue grant(const FolderGrant &g, const QString &home)
{
    return JSONValue(Object {
        { u"id"_s, text(g.id) },
        { u"name"_s, text(g.name) },
        { u"path"_s, homePath(g.path, home) },
        { u"readOnlyOnly"_s, JSONValue(g.readOnlyOnly) },
        { u"state"_s, maybe(g.state, [](const FolderGrant::State &s) { return s.raw(); }) },
        { u"agents"_s, maybe(g.agents, [](const QList<QString> &a) { return *strings(a).array(); }) },
        { u"bytes"_s, number(g.bytes) },
    });
}

[[nodiscard]] inline JSONValue notice(const PlatformNotice &n)
{
    return JSONValue(Object {
        { u"code"_s, text(n.code) },
        { u"path"_s, optionalText(n.path) },
        { u"to"_s, optionalText(n.to) },
        { u"at"_s, time(n.at) },
    });
}

// The short form of a move that an agent carries: no origin, step records, error or outcome, which
// move() writes for a PlatformMove.
[[nodiscard]] inline JSONValue agentMove(const PlatformAgentMove &m)
{
    return JSONValue(Object {
        { u"id"_s, text(m.id) },
        { u"to"_s, optionalPlacement(m.to) },
        { u"state"_s, maybe(m.state, [](const PlatformMove::State &s) { return s.raw(); }) },
        { u"step"_s, maybe(m.step, [](const PlatformMove::Step &s) { return s.raw(); }) },
    });
}

// The fields waiting, localBase and presync are written as true or null, while presyncOffered,
// hasOwnSettings and restartToApply show false too. Environment issues appear only as a count, so
// one issue replaced by another leaves the text as it was. The notices and the move are taken out
// of their JSONValue with a dereference, which holds because their writers build an object every
// time.
[[nodiscard]] inline JSONValue agent(const PlatformAgent &a)
{
    return JSONValue(Object {
        { u"id"_s, text(a.id) },
        { u"name"_s, text(a.name) },
        { u"profileID"_s, text(a.profileID) },
        { u"runtimeType"_s, text(a.runtimeType) },
        { u"runtimeVersion"_s, text(a.runtimeVersion) },
        { u"state"_s, text(a.state.raw()) },
        { u"reason"_s, optionalText(a.reason) },
        { u"updatedAt"_s, time(a.updatedAt) },
        { u"waiting"_s, flag(a.waiting ? std::optional<bool>(true) : std::nullopt) },
        { u"forkOf"_s, optionalText(a.forkOf) },
        { u"unresolvedMerge"_s, optionalText(a.unresolvedMerge) },
        { u"placement"_s, placement(a.placement) },
        { u"notices"_s, list(a.notices, [](const PlatformNotice &n) { return *notice(n).object(); }) },
        { u"move"_s, maybe(a.move, [](const PlatformAgentMove &m) { return *agentMove(m).object(); }) },
        { u"localBase"_s, flag(a.localBase ? std::optional<bool>(true) : std::nullopt) },
        { u"presync"_s, flag(a.presync ? std::optional<bool>(true) : std::nullopt) },
        { u"presyncOffered"_s, JSONValue(a.presyncOffered) },
        { u"board"_s, optionalText(a.board) },
        { u"lostAt"_s, time(a.lostAt) },
        { u"createdAt"_s, time(a.createdAt) },
        { u"hasOwnSettings"_s, JSONValue(a.hasOwnSettings) },
        { u"restartToApply"_s, JSONValue(a.restartToApply) },
        { u"environmentIssues"_s, JSONValue(qint64(a.environmentIssues.size())) },
        { u"teamRun"_s, optionalText(a.teamRun) },
    });
}

// The phase and the actions are written as enumeration numbers, so inserting an enumerator before
// others shifts the numbers and changes kept texts although no sample changed. The steps appear
// only as a count, while notes and whatHappened are written in full.
[[nodiscard]] inline JSONValue status(const ThisMacStatus &s)
{
    return JSONValue(Object {
        { u"phase"_s, JSONValue(int(s.phase)) },
        { u"headline"_s, text(s.headline) },
        { u"detail"_s, optionalText(s.detail) },
        { u"action"_s, JSONValue(int(s.action)) },
        { u"actions"_s, list(s.actions, [](ThisMacStatus::Action a) { return int(a); }) },
        { u"notes"_s, strings(s.notes) },
        { u"summary"_s, text(s.summary) },
        { u"showsInSidebar"_s, JSONValue(s.showsInSidebar) },
        { u"needsPerson"_s, JSONValue(s.needsPerson) },
        { u"device"_s, optionalText(s.device) },
        { u"badge"_s, text(s.badge) },
        { u"title"_s, text(s.title) },
        { u"actionNote"_s, optionalText(s.actionNote) },
        { u"steps"_s, JSONValue(qint64(s.steps.size())) },
        { u"whatHappened"_s, strings(s.whatHappened) },
    });
}

// Counts that a step didn't report stay null and differ from a reported 0: a merge with no
// conflicts writes 0, a step that never counted them writes null.
[[nodiscard]] inline JSONValue stepRecord(const PlatformMove::StepRecord &r)
{
    return JSONValue(Object {
        { u"step"_s, text(r.step.raw()) },
        { u"at"_s, time(r.at) },
        { u"unit"_s, optionalText(r.unit) },
        { u"version"_s, number(r.version) },
        { u"versions"_s, number(r.versions) },
        { u"bytes"_s, number(r.bytes) },
        { u"waitedMs"_s, number(r.waitedMs) },
        { u"skipped"_s, JSONValue(r.skipped) },
        { u"merge"_s, optionalText(r.merge) },
        { u"changed"_s, number(r.changed) },
        { u"conflicts"_s, number(r.conflicts) },
    });
}

// Both ends may be null, and the steps keep their recorded order. The field fromVersion goes
// through flag, so it reads as true, false or null and not as a version number.
[[nodiscard]] inline JSONValue move(const PlatformMove &m)
{
    return JSONValue(Object {
        { u"id"_s, text(m.id) },
        { u"agent"_s, optionalText(m.agent) },
        { u"from"_s, optionalPlacement(m.from) },
        { u"to"_s, optionalPlacement(m.to) },
        { u"state"_s, maybe(m.state, [](const PlatformMove::State &s) { return s.raw(); }) },
        { u"step"_s, maybe(m.step, [](const PlatformMove::Step &s) { return s.raw(); }) },
        { u"steps"_s, list(m.steps, [](const PlatformMove::StepRecord &r) { return *stepRecord(r).object(); }) },
        { u"force"_s, flag(m.force) },
        { u"fromVersion"_s, flag(m.fromVersion) },
        { u"error"_s, maybe(m.error, [](const PlatformMove::Failure &f) {
              // The step inside an error may itself be null, for a failure that names no step; a
              // move without a failure has null for the whole error.
              return Object { { u"code"_s, text(f.code) },
                  { u"step"_s, maybe(f.step, [](const PlatformMove::Step &s) { return s.raw(); }) } };
          }) },
        { u"outcome"_s, maybe(m.outcome, [](const PlatformMove::Outcome &o) { return o.raw(); }) },
        { u"createdAt"_s, time(m.createdAt) },
        { u"endedAt"_s, time(m.endedAt) },
    });
}

// Nests each move in full, so any change to move() or stepRecord() also changes the text of a
// capability.
[[nodiscard]] inline JSONValue capability(const MoveCapability &c)
{
    return JSONValue(Object {
        { u"supports"_s, list(c.supports, [](const MoveCapability::Support &s) { return s.raw(); }) },
        { u"moves"_s, list(c.moves, [](const PlatformMove &m) { return *move(m).object(); }) },
    });
}

[[nodiscard]] inline JSONValue refusal(const MoveRefusal &r)
{
    return JSONValue(Object { { u"code"_s, text(r.code) }, { u"to"_s, optionalPlacement(r.to) } });
}

[[nodiscard]] inline JSONValue runtime(const PlatformRuntime &r)
{
    return JSONValue(Object {
        { u"type"_s, text(r.type) },
        { u"name"_s, text(r.name) },
        { u"defaultVersion"_s, optionalText(r.defaultVersion) },
        { u"latestVersion"_s, optionalText(r.latestVersion) },
        { u"autoReview"_s, JSONValue(r.autoReview) },
        { u"sandboxReview"_s, JSONValue(r.sandboxReview) },
    });
}

[[nodiscard]] inline JSONValue summary(const PlatformProfileSummary &s)
{
    return JSONValue(Object {
        { u"id"_s, text(s.id) },
        { u"name"_s, text(s.name) },
        { u"extends"_s, optionalText(s.extends) },
        { u"version"_s, JSONValue(s.version) },
    });
}

// Four bare numbers without keys, so their order x, y, w, h is the only thing that tells them
// apart.
[[nodiscard]] inline JSONValue rect(const CanvasRect &r)
{
    return JSONValue(JSONValue::Array { JSONValue(r.x), JSONValue(r.y), JSONValue(r.w), JSONValue(r.h) });
}

// The layout writes itself through its own json(), so its form in the text is decided there. Edges
// and runs are given only as counts; an edge that is moved to another place shows at most through
// edgesVersion.
[[nodiscard]] inline JSONValue board(const PlatformBoard &b)
{
    return JSONValue(Object {
        { u"id"_s, text(b.id) },
        { u"name"_s, text(b.name) },
        { u"position"_s, JSONValue(b.position) },
        { u"layout"_s, b.layout.json() },
        { u"layoutVersion"_s, JSONValue(b.layoutVersion) },
        { u"edges"_s, JSONValue(qint64(b.edges.size())) },
        { u"edgesVersion"_s, JSONValue(b.edgesVersion) },
        { u"runs"_s, JSONValue(qint64(b.runs.size())) },
    });
}

// A labelled line of the kept text.
[[nodiscard]] inline QByteArray line(const QByteArray &label, const JSONValue &value)
{
    // Label, one space, the JSON and a line end: the label "agent" gives agent {...} on a line of
    // its own.
    return label + ' ' + value.toJSON() + '\n';
}

// Numbers the values from 0, so two moves under the label "move" give move[0] {...} and move[1]
// {...}. An empty list adds no line at all, unlike list(), which writes []. The writer must return
// a JSONValue here, because toJSON is called on its result directly.
template<typename T, typename F>
[[nodiscard]] QByteArray lines(const QByteArray &label, const QList<T> &values, F write)
{
    QByteArray out;
    for (qsizetype i = 0; i < values.size(); ++i)
        out += label + '[' + QByteArray::number(i) + "] " + write(values.at(i)).toJSON() + '\n';
    return out;
}

} // namespace SampleRecordJSON
} // namespace quenby::test
