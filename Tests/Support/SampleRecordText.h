/*
 * Turns model records into JSONValue trees and then into labelled lines of bytes that can be
 * compared as text. The small helpers at the top settle how an absent value, a time, a number or a
 * path is written; the record writers build on them and on each other, so a writer has to be
 * declared above the ones that call it. The platform and thisMac writers gather a whole model from
 * these pieces. The last four functions turn finished values into lines. Nothing is kept between
 * calls but two constant tables of enum names, whose order must follow their enums.
 */
#pragma once

#include "Agentd/AgentdCredentialItem.h"
#include "Agentd/AgentdStatus.h"
#include "Agentd/FolderGrant.h"
#include "Agentd/HostAccess.h"
#include "Agentd/PlatformDevice.h"
#include "Agentd/ThisMacStatus.h"
#include "Board/BoardLayout.h"
#include "Board/CanvasRect.h"
#include "Board/PlatformBoard.h"
#include "Credentials/CloudKey.h"
#include "Files/FilesChangedList.h"
#include "Files/FilesDiff.h"
#include "Files/FilesListing.h"
#include "Files/FilesMatch.h"
#include "Files/FilesPreview.h"
#include "Files/FilesSearchResult.h"
#include "Files/FilesVersionList.h"
#include "Files/PlatformGitHubStatus.h"
#include "Files/PlatformWorkspaceRepository.h"
#include "Library/DirectorySkill.h"
#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogField.h"
#include "Library/McpCatalogServer.h"
#include "Library/McpSignInState.h"
#include "Library/McpToolList.h"
#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"
#include "Placement/MoveCapability.h"
#include "Placement/MoveRefusal.h"
#include "Placement/PlatformAgentMove.h"
#include "Placement/PlatformConflictSides.h"
#include "Placement/PlatformCopy.h"
#include "Placement/PlatformMerge.h"
#include "Placement/PlatformMove.h"
#include "Placement/PlatformNotice.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformAgentSettings.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformEnvironmentIssue.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformRuntime.h"
#include "Platform/PlatformSupport.h"
#include "Presentation/PaneTabs.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <variant>

namespace quenby::test {

// Sample records written as JSON objects with sorted keys, one labelled line each, so a kept
// copy of every sample set shows any drift of one field as one changed line. Every field a page
// reads is written, absent ones as null; times have milliseconds, fixed instants in UTC and
// local-calendar times as their local fields; the home folder shows as "~": the text is the
// same for everyone, in every zone. One form per record type: every sample test writes its
// records through these.
namespace SampleRecordText {

using namespace Qt::Literals::StringLiterals;
using Object = JSONValue::Object;
using Array = JSONValue::Array;

// Takes an optional so that null and an empty string stay apart: an absent value is written as
// null, a present empty one as a string. A plain QString converts to a present optional, so
// callers can pass either kind. Only a leading home path is replaced; one in the middle of a
// longer text stays as it is.
[[nodiscard]] inline JSONValue text(const std::optional<QString> &value)
{
    // Settled first, because the lines below read through the optional.
    if (!value)
        return JSONValue(nullptr);
    // A copy, since the caller's string is const and the shortening replaces it.
    QString shown = *value;
    const QString home = QDir::homePath();
    // Both guards matter. Every string starts with an empty home, so each would gain a "~", and
    // with a home of "/" an absolute path such as "/etc/hosts" would turn into "~etc/hosts". With
    // home "/home/u", the path "/home/u/notes" becomes "~/notes": mid() drops the seven characters
    // of the home and keeps the slash after them.
    if (!home.isEmpty() && home != u"/" && shown.startsWith(home))
        shown = QStringLiteral("~") + shown.mid(home.size());
    return JSONValue(shown);
}

// A fixture set in the local calendar reads as its calendar fields with no zone, so the text
// is the same whichever zone the tests run in; a fixed instant reads as UTC.
[[nodiscard]] inline JSONValue date(const std::optional<QDateTime> &value)
{
    // No time at all is null. A present but default-built QDateTime goes on to the local branch,
    // since its time spec is local, and comes out as an empty string because it is invalid.
    if (!value)
        return JSONValue(nullptr);
    // The branch looks at how the time was made, not at its zone. Half past nine in local time is
    // written as 09:30:00.000 with no suffix. Converting it to UTC here would give a different
    // text on machines in different zones.
    if (value->timeSpec() == Qt::LocalTime)
        return JSONValue(value->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    // Other time specs name a fixed instant, so UTC is the same everywhere: 09:30 at an offset of
    // +02:00 is written as 07:30:00.000Z.
    return JSONValue(value->toUTC().toString(Qt::ISODateWithMs));
}

// Zero stays 0 and only an absent value is null. The cast to qint64 gives integer types one form
// but drops a fraction, 2.7 becoming 2, so a field whose fraction counts must go to JSONValue
// directly. T is deduced from the optional, so a plain number does not compile here and is wrapped
// in JSONValue by its writer instead.
template<typename T> [[nodiscard]] JSONValue number(const std::optional<T> &value)
{
    return value ? JSONValue(static_cast<qint64>(*value)) : JSONValue(nullptr);
}

// Keeps three answers apart: true, false and not told (null).
[[nodiscard]] inline JSONValue flag(const std::optional<bool> &value)
{
    return value ? JSONValue(*value) : JSONValue(nullptr);
}

// For optional values of the types that carry their wire word in raw(). A field that is not
// optional calls raw() itself, because Word cannot be deduced from a bare value.
template<typename Word> [[nodiscard]] JSONValue word(const std::optional<Word> &value)
{
    return value ? JSONValue(value->raw()) : JSONValue(nullptr);
}

// Applies the given writer to each element in turn, keeping order and duplicates. An empty list is
// written as an empty array, never as null, so a caller with an optional list must handle absence
// itself, as strings() and credential() do.
template<typename T, typename F> [[nodiscard]] JSONValue list(const QList<T> &values, F each)
{
    // Built in full before it is wrapped, so the result is an array value even when the loop adds
    // nothing.
    Array made;
    for (const T &value : values)
        made.append(each(value));
    return JSONValue(made);
}

// The counterpart of list() for maps: the keys are kept as they are, without the home shortening
// of text(), and only the values pass through the writer. An empty map gives an empty object.
template<typename T, typename F> [[nodiscard]] JSONValue keyed(const QMap<QString, T> &values, F each)
{
    Object made;
    // An explicit iterator, since a range-for over a QMap yields the values without their keys.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        made.insert(it.key(), each(it.value()));
    return JSONValue(made);
}

// Whatever is neither present nor absent reads as unknown, so a further case added to the enum
// would take that name too until it gets a branch here.
[[nodiscard]] inline QString supportName(PlatformSupport::Case support)
{
    return support == PlatformSupport::Case::present ? QStringLiteral("present")
        : support == PlatformSupport::Case::absent   ? QStringLiteral("absent")
                                                     : QStringLiteral("unknown");
}

// An absent list is null and an empty one is an empty array. The elements go through text(), so
// paths among them have the home folder shortened as well.
[[nodiscard]] inline JSONValue strings(const std::optional<QStringList> &values)
{
    if (!values)
        return JSONValue(nullptr);
    // The lambda takes a QString and lets it convert to the optional that text() expects.
    return list(*values, [](const QString &value) { return text(value); });
}

// Field by field: the placement's own JSON has no form for a target this build does not know,
// and the sample that carries one must still show it.
[[nodiscard]] inline JSONValue placement(const PlatformPlacement &value)
{
    // Indexed by the number of the kind, so the names must stand in the order of the enumerators:
    // 0 is local, 1 cloud, 2 unknown. A reordered enum would still compile and write wrong names;
    // a fourth kind would make at() throw std::out_of_range rather than read past the end.
    static const std::array<const char16_t *, 3> kinds { u"local", u"cloud", u"unknown" };
    // Stays null for a placement without a folder, so the key is written in both cases.
    JSONValue folder(nullptr);
    // The reference is held in a local for the whole branch, so both of its fields are read from
    // one answer of folder().
    if (const std::optional<PlatformPlacement::FolderRef> ref = value.folder()) {
        folder = JSONValue(Object {
            { QStringLiteral("id"), JSONValue(ref->id) }, { QStringLiteral("readOnly"), JSONValue(ref->readOnly) } });
    }
    // The target is written next to the kind, so a placement whose kind is unknown still shows
    // what it points at.
    return JSONValue(Object {
        { QStringLiteral("device"), text(value.device()) },
        { QStringLiteral("folder"), folder },
        { QStringLiteral("kind"), JSONValue(QString::fromUtf16(kinds.at(static_cast<size_t>(value.kind())))) },
        { QStringLiteral("target"), JSONValue(value.target()) },
    });
}

// Must stay below the overload for a plain placement. The dereferenced value then matches that one
// exactly; were it not yet declared, the value would convert back into an optional and this
// function would call itself without end.
[[nodiscard]] inline JSONValue placement(const std::optional<PlatformPlacement> &value)
{
    return value ? placement(*value) : JSONValue(nullptr);
}

// Passed by name to list() in agent(), which works only while there is a single function of this
// name; with a second overload the compiler could not deduce which one is meant.
[[nodiscard]] inline JSONValue notice(const PlatformNotice &value)
{
    return JSONValue(
        Object { { QStringLiteral("at"), date(value.at) }, { QStringLiteral("code"), JSONValue(value.code) },
            { QStringLiteral("path"), text(value.path) }, { QStringLiteral("to"), text(value.to) } });
}

// The short form of a move that an agent carries, with its state, step and goal. The full record
// with its times and steps is a PlatformMove and is written by move().
[[nodiscard]] inline JSONValue agentMove(const PlatformAgentMove &value)
{
    return JSONValue(
        Object { { QStringLiteral("id"), JSONValue(value.id) }, { QStringLiteral("state"), word(value.state) },
            { QStringLiteral("step"), word(value.step) }, { QStringLiteral("to"), placement(value.to) } });
}

// Exit code and command go through number(), so an exit code of 0 is kept apart from none at all.
// The seconds bypass that helper and reach JSONValue uncast.
[[nodiscard]] inline JSONValue of(const PlatformEnvironmentIssue &value)
{
    return JSONValue(Object {
        { QStringLiteral("code"), JSONValue(value.code) },
        { QStringLiteral("command"), number(value.command) },
        { QStringLiteral("exitCode"), number(value.exitCode) },
        { QStringLiteral("manager"), JSONValue(value.manager) },
        { QStringLiteral("output"), text(value.output) },
        { QStringLiteral("package"), text(value.package) },
        { QStringLiteral("seconds"), value.seconds ? JSONValue(*value.seconds) : JSONValue(nullptr) },
    });
}

// Calls the writers for placements, notices, issues and moves for the nested parts. The local base
// and the waiting value are reduced to whether they are there, so a change inside either of them
// does not change the text.
[[nodiscard]] inline JSONValue agent(const PlatformAgent &value)
{
    // Null unless the agent has a presync, which keeps the key in the text in both cases.
    JSONValue presync(nullptr);
    if (value.presync) {
        // A reference into the agent, valid for as long as the caller's record is; nothing is
        // copied here.
        const PlatformPresync &copy = *value.presync;
        // The month share goes to JSONValue directly, since number() would cut a share such as 0.4
        // down to 0. The state is not optional, hence raw() without word().
        presync = JSONValue(Object {
            { QStringLiteral("at"), placement(copy.at) },
            { QStringLiteral("device"), text(copy.device) },
            { QStringLiteral("monthShare"), copy.monthShare ? JSONValue(*copy.monthShare) : JSONValue(nullptr) },
            { QStringLiteral("reason"), text(copy.reason) },
            { QStringLiteral("state"), JSONValue(copy.state.raw()) },
            { QStringLiteral("updatedAt"), date(copy.updatedAt) },
            { QStringLiteral("version"), number(copy.version) },
        });
    }
    // The lists keep the order the agent holds them in, so the same issues or notices in another
    // order give another text. The issues need a lambda because of() is overloaded and cannot be
    // passed by name, while notice() can.
    return JSONValue(Object {
        { QStringLiteral("board"), text(value.board) },
        { QStringLiteral("createdAt"), date(value.createdAt) },
        { QStringLiteral("environmentIssues"),
            list(value.environmentIssues, [](const PlatformEnvironmentIssue &one) { return of(one); }) },
        { QStringLiteral("forkOf"), text(value.forkOf) },
        { QStringLiteral("hasOwnSettings"), JSONValue(value.hasOwnSettings) },
        { QStringLiteral("id"), JSONValue(value.id) },
        { QStringLiteral("localBase"), JSONValue(value.localBase.has_value()) },
        { QStringLiteral("lostAt"), date(value.lostAt) },
        { QStringLiteral("move"), value.move ? agentMove(*value.move) : JSONValue(nullptr) },
        { QStringLiteral("name"), JSONValue(value.name) },
        { QStringLiteral("notices"), list(value.notices, notice) },
        { QStringLiteral("placement"), placement(value.placement) },
        { QStringLiteral("presync"), presync },
        { QStringLiteral("presyncOffered"), JSONValue(value.presyncOffered) },
        { QStringLiteral("profileID"), JSONValue(value.profileID) },
        { QStringLiteral("reason"), text(value.reason) },
        { QStringLiteral("restartToApply"), JSONValue(value.restartToApply) },
        { QStringLiteral("runtimeType"), JSONValue(value.runtimeType) },
        { QStringLiteral("runtimeVersion"), JSONValue(value.runtimeVersion) },
        { QStringLiteral("state"), JSONValue(value.state.raw()) },
        { QStringLiteral("teamRun"), text(value.teamRun) },
        { QStringLiteral("unresolvedMerge"), text(value.unresolvedMerge) },
        { QStringLiteral("updatedAt"), date(value.updatedAt) },
        { QStringLiteral("waiting"), JSONValue(value.waiting.has_value()) },
    });
}

// The key named default holds isDefault, which may be absent and then reads as null, not as false.
[[nodiscard]] inline JSONValue credential(const PlatformCredential &value)
{
    // Null says that the uses are not known, an empty array that they are known and there are
    // none.
    JSONValue users(nullptr);
    if (value.usedBy) {
        // The optional is opened here because list() takes a plain QList and has no way to write
        // null.
        users = list(*value.usedBy, [](const PlatformCredentialUse &use) {
            return JSONValue(
                Object { { QStringLiteral("agent"), JSONValue(use.agent) }, { QStringLiteral("at"), date(use.at) } });
        });
    }
    // Kind and provider are present in every credential and are written as they are; description,
    // name and the other text() fields may be null.
    return JSONValue(Object {
        { QStringLiteral("default"), flag(value.isDefault) },
        { QStringLiteral("description"), text(value.description) },
        { QStringLiteral("expiresAt"), date(value.expiresAt) },
        { QStringLiteral("id"), JSONValue(value.id) },
        { QStringLiteral("keychainItem"), text(value.keychainItem) },
        { QStringLiteral("key"), text(value.key) },
        { QStringLiteral("kind"), JSONValue(value.kind.raw()) },
        { QStringLiteral("name"), text(value.name) },
        { QStringLiteral("provider"), JSONValue(value.provider) },
        { QStringLiteral("usedBy"), users },
    });
}

// Leaves the choice of fields to the record's own encode() and only converts its result. A field
// added or renamed there shows up in the text without a change here, unlike in the writers that
// list their fields.
[[nodiscard]] inline JSONValue key(const CloudKey &value)
{
    return JSONValue::fromQJsonValue(value.encode());
}

// Of the base disk only its presence is written, so its details can change without touching the
// text. The sizes and counts that pass through number() read as null when a device has not told
// them.
[[nodiscard]] inline JSONValue device(const PlatformDevice &value)
{
    return JSONValue(Object {
        { QStringLiteral("agentdVersion"), text(value.agentdVersion) },
        { QStringLiteral("arch"), text(value.arch) },
        { QStringLiteral("baseDisk"), JSONValue(value.baseDisk.has_value()) },
        { QStringLiteral("cpus"), number(value.cpus) },
        { QStringLiteral("createdAt"), date(value.createdAt) },
        { QStringLiteral("diskLow"), JSONValue(value.diskLow) },
        { QStringLiteral("folders"),
            list(value.folders,
                [](const PlatformDevice::Folder &folder) {
                    // The three fields of a folder as the device lists it; a folder grant is a
                    // different record and is written by grant().
                    return JSONValue(Object { { QStringLiteral("id"), JSONValue(folder.id) },
                        { QStringLiteral("name"), JSONValue(folder.name) },
                        { QStringLiteral("readOnlyOnly"), JSONValue(folder.readOnlyOnly) } });
                }) },
        { QStringLiteral("freeDiskBytes"), number(value.freeDiskBytes) },
        { QStringLiteral("id"), JSONValue(value.id) },
        { QStringLiteral("imageDigest"), text(value.imageDigest) },
        { QStringLiteral("lastSeen"), date(value.lastSeen) },
        { QStringLiteral("memoryMib"), number(value.memoryMib) },
        { QStringLiteral("name"), JSONValue(value.name) },
        { QStringLiteral("online"), JSONValue(value.online) },
        { QStringLiteral("os"), text(value.os) },
        { QStringLiteral("osVersion"), text(value.osVersion) },
        { QStringLiteral("saveRestore"), flag(value.saveRestore) },
        { QStringLiteral("templates"), strings(value.templates) },
    });
}

// The pairs here are not listed in key order, so sorted keys in the text have to come from
// JSONValue and not from the order in this function.
[[nodiscard]] inline JSONValue of(const McpCatalogEntry &entry)
{
    // The ways are enum values, so they are first turned into their raw words; strings() can then
    // write them like any other list of strings. Their order is kept.
    QStringList ways;
    for (const McpDraft::Kind way : entry.ways)
        ways.append(McpDraft::rawValue(way));
    // Stays an empty array when nothing stands in the way of adding the entry; it is not null in
    // that case.
    JSONValue::Array notAddable;
    for (const McpCatalogEntry::NotAddable &reason : entry.notAddable) {
        notAddable.append(JSONValue(
            JSONValue::Object { { u"kind"_s, JSONValue(reason.kind) }, { u"reason"_s, JSONValue(reason.reason) } }));
    }
    // The member is called namespace_ because the bare word is reserved in C++; the written key
    // has no underscore.
    return JSONValue(JSONValue::Object {
        { u"name"_s, JSONValue(entry.name) },
        { u"title"_s, text(entry.title) },
        { u"description"_s, text(entry.description) },
        { u"version"_s, JSONValue(entry.version) },
        { u"status"_s, JSONValue(entry.status) },
        { u"publishedAt"_s, date(entry.publishedAt) },
        { u"namespace"_s, JSONValue(entry.namespace_) },
        { u"verified"_s, JSONValue(entry.verified) },
        { u"repository"_s, text(entry.repository) },
        { u"ways"_s, strings(ways) },
        { u"notAddable"_s, JSONValue(notAddable) },
        { u"categories"_s, strings(entry.categories) },
        { u"signInKind"_s, text(entry.signInKind) },
        { u"known"_s, flag(entry.known) },
    });
}

// Used for the headers of a remote as well as for the environment of a package, so a change of
// form here shows in both places of a catalog server.
[[nodiscard]] inline JSONValue of(const McpCatalogField &field)
{
    // An absent default is null, which keeps it apart from a default that is an empty string.
    return JSONValue(JSONValue::Object {
        { u"kind"_s, JSONValue(McpCatalogField::rawValue(field.kind)) },
        { u"name"_s, JSONValue(field.name) },
        { u"description"_s, text(field.description) },
        { u"required"_s, JSONValue(field.required) },
        { u"secret"_s, JSONValue(field.secret) },
        { u"default"_s, text(field.defaultValue) },
        { u"choices"_s, strings(field.choices) },
    });
}

// Walks two levels: each remote with its headers and each package with its environment fields. The
// inner fields go to the overload for McpCatalogField above, which therefore has to stay declared
// before this one.
[[nodiscard]] inline JSONValue of(const McpCatalogServer &server)
{
    // Remotes keep the order of the server record, and a server without any gives an empty array.
    JSONValue::Array remotes;
    for (const McpCatalogServer::Remote &remote : server.remotes) {
        // Made anew for each remote, so the headers of one do not run on into the next.
        JSONValue::Array headers;
        for (const McpCatalogField &header : remote.headers)
            headers.append(of(header));
        remotes.append(JSONValue(JSONValue::Object { { u"transport"_s, JSONValue(remote.transport) },
            { u"url"_s, JSONValue(remote.url) }, { u"headers"_s, JSONValue(headers) } }));
    }
    // Kept apart from otherPackages, which are plain strings and are written as such at the end.
    JSONValue::Array packages;
    for (const McpCatalogServer::Package &package : server.packages) {
        JSONValue::Array env;
        for (const McpCatalogField &field : package.env)
            env.append(of(field));
        // Only the number of arguments is written: three arguments give 3, and changing the text
        // of one leaves the line as it was. The cast picks one integer type for JSONValue from the
        // container's own size type.
        packages.append(JSONValue(JSONValue::Object { { u"kind"_s, JSONValue(McpDraft::rawValue(package.kind)) },
            { u"identifier"_s, JSONValue(package.identifier) }, { u"version"_s, JSONValue(package.version) },
            { u"env"_s, JSONValue(env) }, { u"arguments"_s, JSONValue(qint64(package.arguments.size())) } }));
    }
    // Puts both finished arrays under the server's name and version.
    return JSONValue(JSONValue::Object { { u"name"_s, JSONValue(server.name) },
        { u"version"_s, JSONValue(server.version) }, { u"remotes"_s, JSONValue(remotes) },
        { u"packages"_s, JSONValue(packages) }, { u"otherPackages"_s, strings(server.otherPackages) } });
}

// An error does not suppress the tools: both are written, so a list that failed can still show the
// tools it holds.
[[nodiscard]] inline JSONValue of(const McpToolList &list)
{
    // Each tool gives its name, its description and whether it has annotations; what the
    // annotations say is left out of the text.
    JSONValue::Array tools;
    for (const McpTool &tool : list.tools) {
        tools.append(JSONValue(
            JSONValue::Object { { u"name"_s, JSONValue(tool.name) }, { u"description"_s, JSONValue(tool.description) },
                { u"annotations"_s, JSONValue(tool.annotations.has_value()) } }));
    }
    // The stamp is the moment of first use, so only whether it is there goes in the text.
    return JSONValue(
        JSONValue::Object { { u"version"_s, JSONValue(list.version) }, { u"stamped"_s, JSONValue(list.at.isValid()) },
            { u"error"_s, text(list.error) }, { u"tools"_s, JSONValue(tools) } });
}

// The weekly figure goes to JSONValue uncast and is null when absent, which a week with no
// installs, 0, is not.
[[nodiscard]] inline JSONValue of(const DirectorySkill &skill)
{
    return JSONValue(JSONValue::Object { { u"repo"_s, JSONValue(skill.repo) }, { u"skill"_s, JSONValue(skill.skill) },
        { u"installs"_s, JSONValue(skill.installs) }, { u"description"_s, text(skill.description) },
        { u"runsCode"_s, flag(skill.runsCode) },
        { u"weekly"_s, skill.weekly ? JSONValue(*skill.weekly) : JSONValue(nullptr) } });
}

// The account goes through text(), so a state without one shows null under who.
[[nodiscard]] inline JSONValue of(const McpSignInState &state)
{
    // The last name is the fallback: a value that is neither signedIn nor pending reads as
    // needsSignIn, and so would a case added later.
    const char16_t *name = state.value == McpSignInState::Case::signedIn ? u"signedIn"
        : state.value == McpSignInState::Case::pending                   ? u"pending"
                                                                         : u"needsSignIn";
    return JSONValue(JSONValue::Object { { u"state"_s, JSONValue(name) }, { u"who"_s, text(state.who) } });
}

// The record's own json() decides the fields. None of the helpers above runs on it, so absent
// fields and paths appear just as that function gives them.
[[nodiscard]] inline JSONValue of(const PlatformMcp &mcp)
{
    return JSONValue(mcp.json());
}

// As for PlatformMcp, the fields come from the record's own form, and a change to that form shows
// here.
[[nodiscard]] inline JSONValue of(const PlatformSkill &skill)
{
    return JSONValue(skill.json());
}

// The two versions pass through text() and may be null; name and type are written as they stand.
[[nodiscard]] inline JSONValue runtime(const PlatformRuntime &value)
{
    return JSONValue(Object {
        { QStringLiteral("autoReview"), JSONValue(value.autoReview) },
        { QStringLiteral("defaultVersion"), text(value.defaultVersion) },
        { QStringLiteral("latestVersion"), text(value.latestVersion) },
        { QStringLiteral("name"), JSONValue(value.name) },
        { QStringLiteral("sandboxReview"), JSONValue(value.sandboxReview) },
        { QStringLiteral("type"), JSONValue(value.type) },
    });
}

// Holds just the link to the parent profile and the identity of this one. The settings themselves
// are written by platform() from the profile documents.
[[nodiscard]] inline JSONValue summary(const PlatformProfileSummary &value)
{
    return JSONValue(Object { { QStringLiteral("extends"), text(value.extends) },
        { QStringLiteral("id"), JSONValue(value.id) }, { QStringLiteral("name"), JSONValue(value.name) },
        { QStringLiteral("version"), JSONValue(value.version) } });
}

// The state is written directly while the kind goes through raw(), because the two members have
// different types.
[[nodiscard]] inline JSONValue merge(const PlatformMerge &value)
{
    return JSONValue(Object {
        { QStringLiteral("branches"),
            list(value.branches,
                [](const PlatformMerge::BranchReport &report) {
                    // One entry per branch report, so a repository with two reported branches
                    // appears twice under the same name.
                    return JSONValue(Object { { QStringLiteral("outcome"), JSONValue(report.outcome.raw()) },
                        { QStringLiteral("ref"), JSONValue(report.ref) },
                        { QStringLiteral("repository"), JSONValue(report.repository) } });
                }) },
        { QStringLiteral("changed"), JSONValue(value.changed) },
        { QStringLiteral("conflicts"),
            list(value.conflicts,
                [](const PlatformConflict &conflict) {
                    // A conflict nobody has settled has null under resolved. The choice is spelled
                    // out here but has the effect of word().
                    return JSONValue(Object { { QStringLiteral("kind"), JSONValue(conflict.kind.raw()) },
                        { QStringLiteral("path"), JSONValue(conflict.path) },
                        { QStringLiteral("resolved"),
                            conflict.resolved ? JSONValue(conflict.resolved->raw()) : JSONValue(nullptr) } });
                }) },
        { QStringLiteral("createdAt"), date(value.createdAt) },
        { QStringLiteral("fromAgent"), text(value.fromAgent) },
        { QStringLiteral("id"), JSONValue(value.id) },
        { QStringLiteral("kind"), JSONValue(value.kind.raw()) },
        { QStringLiteral("state"), JSONValue(value.state) },
    });
}

// The three versions of a conflict and the current one share a single form, made by the lambda
// below.
[[nodiscard]] inline JSONValue sides(const PlatformConflictSides &value)
{
    // Both returns have to be JSONValue, since a lambda without a declared return type takes it
    // from them and they must agree.
    auto side = [](const std::optional<PlatformConflictSides::Side> &one) {
        // A side that does not exist, such as the base of a path added on both sides, is null; a
        // side that exists but is empty is still an object, with its byte count of 0.
        if (!one)
            return JSONValue(nullptr);
        return JSONValue(Object { { QStringLiteral("bytes"), JSONValue(one->bytes) },
            { QStringLiteral("oid"), text(one->oid) }, { QStringLiteral("text"), text(one->text) } });
    };
    // Base, current, ours and theirs are written even when they are null, so the text shows which
    // sides are missing.
    return JSONValue(
        Object { { QStringLiteral("base"), side(value.base) }, { QStringLiteral("current"), side(value.current) },
            { QStringLiteral("kind"), JSONValue(value.kind.raw()) }, { QStringLiteral("ours"), side(value.ours) },
            { QStringLiteral("path"), JSONValue(value.path) }, { QStringLiteral("theirs"), side(value.theirs) } });
}

// The full record of a move, with its times, outcome and steps. It also writes the moves held by a
// MoveCapability and those that the platform model follows.
[[nodiscard]] inline JSONValue move(const PlatformMove &value)
{
    // Null for a move without an error; the key is written either way.
    JSONValue failure(nullptr);
    if (value.error) {
        failure = JSONValue(Object { { QStringLiteral("code"), JSONValue(value.error->code) },
            { QStringLiteral("step"), word(value.error->step) } });
    }
    // End time, outcome, state and step can each be null, so a move still under way differs from a
    // finished one by these values and not by missing keys.
    return JSONValue(Object {
        { QStringLiteral("agent"), text(value.agent) },
        { QStringLiteral("createdAt"), date(value.createdAt) },
        { QStringLiteral("endedAt"), date(value.endedAt) },
        { QStringLiteral("error"), failure },
        { QStringLiteral("force"), flag(value.force) },
        { QStringLiteral("from"), placement(value.from) },
        { QStringLiteral("fromVersion"), flag(value.fromVersion) },
        { QStringLiteral("id"), JSONValue(value.id) },
        { QStringLiteral("outcome"), word(value.outcome) },
        { QStringLiteral("state"), word(value.state) },
        { QStringLiteral("step"), word(value.step) },
        { QStringLiteral("steps"),
            list(value.steps,
                [](const PlatformMove::StepRecord &record) {
                    // The six figures that pass through number() are null when a step did not
                    // report them. A step that moved 0 bytes thus differs from one that has no
                    // byte count.
                    return JSONValue(Object {
                        { QStringLiteral("at"), date(record.at) },
                        { QStringLiteral("bytes"), number(record.bytes) },
                        { QStringLiteral("changed"), number(record.changed) },
                        { QStringLiteral("conflicts"), number(record.conflicts) },
                        { QStringLiteral("merge"), text(record.merge) },
                        { QStringLiteral("skipped"), JSONValue(record.skipped) },
                        { QStringLiteral("step"), JSONValue(record.step.raw()) },
                        { QStringLiteral("unit"), text(record.unit) },
                        { QStringLiteral("version"), number(record.version) },
                        { QStringLiteral("versions"), number(record.versions) },
                        { QStringLiteral("waitedMs"), number(record.waitedMs) },
                    });
                }) },
        { QStringLiteral("to"), placement(value.to) },
    });
}

// Null when there is no capability at all; a capability that supports nothing gives an object with
// two empty arrays.
[[nodiscard]] inline JSONValue capability(const std::optional<MoveCapability> &value)
{
    if (!value)
        return JSONValue(nullptr);
    // The lambda around raw() is there because list() calls its writer with the element as
    // argument, and raw() is a member without one.
    return JSONValue(Object {
        { QStringLiteral("moves"), list(value->moves, [](const PlatformMove &one) { return move(one); }) },
        { QStringLiteral("supports"),
            list(value->supports, [](const MoveCapability::Support &support) { return JSONValue(support.raw()); }) },
    });
}

// Handed to keyed() by name in platform(), so it has to remain the only function called refusal in
// this namespace.
[[nodiscard]] inline JSONValue refusal(const MoveRefusal &value)
{
    return JSONValue(
        Object { { QStringLiteral("code"), JSONValue(value.code) }, { QStringLiteral("to"), placement(value.to) } });
}

// An array and not an object, so position alone tells the values apart: x 10, y 20, w 300 and h
// 200 come out in just that order. Swapping two of them here would change every kept rectangle.
[[nodiscard]] inline JSONValue rect(const CanvasRect &value)
{
    return JSONValue(Array { JSONValue(value.x), JSONValue(value.y), JSONValue(value.w), JSONValue(value.h) });
}

// Edges and runs are written as counts. Replacing one edge by another leaves the count alone, and
// only edgesVersion can then show the change. The layout is written in full by its own json().
[[nodiscard]] inline JSONValue board(const PlatformBoard &value)
{
    return JSONValue(Object {
        { QStringLiteral("edges"), JSONValue(static_cast<qint64>(value.edges.size())) },
        { QStringLiteral("edgesVersion"), JSONValue(value.edgesVersion) },
        { QStringLiteral("id"), JSONValue(value.id) },
        { QStringLiteral("layout"), value.layout.json() },
        { QStringLiteral("layoutVersion"), JSONValue(value.layoutVersion) },
        { QStringLiteral("name"), JSONValue(value.name) },
        { QStringLiteral("position"), JSONValue(value.position) },
        { QStringLiteral("runs"), JSONValue(static_cast<qint64>(value.runs.size())) },
    });
}

// The path is where the home folder is most likely to appear; text() turns it into "~" so that the
// line does not depend on who runs the test.
[[nodiscard]] inline JSONValue grant(const FolderGrant &value)
{
    return JSONValue(Object {
        { QStringLiteral("agents"), strings(value.agents) },
        { QStringLiteral("bytes"), number(value.bytes) },
        { QStringLiteral("id"), JSONValue(value.id) },
        { QStringLiteral("name"), JSONValue(value.name) },
        { QStringLiteral("path"), text(value.path) },
        { QStringLiteral("readOnlyOnly"), JSONValue(value.readOnlyOnly) },
        { QStringLiteral("state"), word(value.state) },
    });
}

// Entry, item, kind and label are written directly, without null and without the shortening of
// text(); only the time goes through a helper.
[[nodiscard]] inline JSONValue item(const AgentdCredentialItem &value)
{
    return JSONValue(Object { { QStringLiteral("entry"), JSONValue(value.entry) },
        { QStringLiteral("item"), JSONValue(value.item) }, { QStringLiteral("kind"), JSONValue(value.kind) },
        { QStringLiteral("label"), JSONValue(value.label) }, { QStringLiteral("readable"), JSONValue(value.readable) },
        { QStringLiteral("updatedAt"), date(value.updatedAt) } });
}

// One agent's access to the host. The state is optional and reads as null when it is not told.
[[nodiscard]] inline JSONValue access(const HostAccess &value)
{
    return JSONValue(Object { { QStringLiteral("agent"), JSONValue(value.agent) },
        { QStringLiteral("since"), date(value.since) }, { QStringLiteral("state"), word(value.state) } });
}

// Parts the daemon did not report are left out of the object altogether, where most writers here
// put null. A status with only a disk part gives the keys disk, hostAsks and store and no others.
[[nodiscard]] inline JSONValue daemon(const std::optional<AgentdStatus> &value)
{
    if (!value)
        return JSONValue(nullptr);
    // Names the opened optional once, so the blocks below need only check their own part.
    const AgentdStatus &status = *value;
    // Filled step by step instead of from a list of pairs, because that is what allows a key to be
    // left out.
    Object made;
    // This and the following blocks have one pattern: the part decides whether its key exists, and
    // within a part that exists an absent field is null.
    if (status.agentd) {
        made.insert(QStringLiteral("agentd"),
            JSONValue(Object { { QStringLiteral("build"), text(status.agentd->build) },
                { QStringLiteral("version"), text(status.agentd->version) } }));
    }
    // The guest's version goes through number() and is an integer, unlike the daemon's own version
    // above, which is text.
    if (status.guest) {
        made.insert(QStringLiteral("guest"),
            JSONValue(Object { { QStringLiteral("initrd"), text(status.guest->initrd) },
                { QStringLiteral("version"), number(status.guest->version) } }));
    }
    // The two flags can be null, so hardware that cannot do a thing stays apart from hardware that
    // was not asked.
    if (status.hardware) {
        made.insert(QStringLiteral("hardware"),
            JSONValue(Object { { QStringLiteral("arch"), text(status.hardware->arch) },
                { QStringLiteral("saveRestore"), flag(status.hardware->saveRestore) },
                { QStringLiteral("virtualization"), flag(status.hardware->virtualization) } }));
    }
    // Both the state and the refusal are optional words, so a pairing that was not refused shows
    // null under refused.
    if (status.pairing) {
        made.insert(QStringLiteral("pairing"),
            JSONValue(Object { { QStringLiteral("device"), text(status.pairing->device) },
                { QStringLiteral("origin"), text(status.pairing->origin) },
                { QStringLiteral("refused"), word(status.pairing->refused) },
                { QStringLiteral("since"), date(status.pairing->since) },
                { QStringLiteral("state"), word(status.pairing->state) } }));
    }
    // Bytes and total are separate figures, written as reported; no share is worked out from them
    // here.
    if (status.image) {
        made.insert(QStringLiteral("image"),
            JSONValue(Object { { QStringLiteral("bytes"), number(status.image->bytes) },
                { QStringLiteral("code"), text(status.image->code) },
                { QStringLiteral("needBytes"), number(status.image->needBytes) },
                { QStringLiteral("ready"), text(status.image->ready) },
                { QStringLiteral("state"), word(status.image->state) },
                { QStringLiteral("total"), number(status.image->total) },
                { QStringLiteral("want"), text(status.image->want) } }));
    }
    // Whether the disk is low is the daemon's own answer. It is not derived from floorBytes and
    // freeBytes, so a sample in which they disagree shows it.
    if (status.disk) {
        made.insert(QStringLiteral("disk"),
            JSONValue(Object { { QStringLiteral("floorBytes"), number(status.disk->floorBytes) },
                { QStringLiteral("freeBytes"), number(status.disk->freeBytes) },
                { QStringLiteral("low"), flag(status.disk->low) },
                { QStringLiteral("totalBytes"), number(status.disk->totalBytes) } }));
    }
    // The total is the reported one and not the sum of the three counts beside it.
    if (status.units) {
        made.insert(QStringLiteral("units"),
            JSONValue(Object { { QStringLiteral("paused"), number(status.units->paused) },
                { QStringLiteral("running"), number(status.units->running) },
                { QStringLiteral("saved"), number(status.units->saved) },
                { QStringLiteral("total"), number(status.units->total) } }));
    }
    // These last two are written without a check around them: an absent value gives null and the
    // key is there in any case.
    made.insert(QStringLiteral("store"), word(status.store));
    made.insert(QStringLiteral("hostAsks"), number(status.hostAsks));
    return JSONValue(made);
}

// Gives the phase as a word, so a kept text stays readable and does not hang on the enum's
// numbers.
[[nodiscard]] inline QString phaseName(ThisMacStatus::Phase phase)
{
    // Fourteen names in the order of the enumerators, from 0 for unsupported to 13 for ready. A
    // phase inserted in the middle needs its name at the same place, or the names after it shift
    // by one. A number of 14 or more makes at() throw.
    static const std::array<const char16_t *, 14> names { u"unsupported", u"notSetUp", u"moveToApplications",
        u"requiresApproval", u"starting", u"notAnswering", u"tooOld", u"otherAccount", u"refused", u"preparing",
        u"imageFailed", u"diskLow", u"offline", u"ready" };
    return QString::fromUtf16(names.at(static_cast<size_t>(phase)));
}

// Unlike the phase, the actions are written as the numbers of their enumerators, so inserting or
// reordering actions changes kept texts even where the behaviour is the same.
[[nodiscard]] inline JSONValue status(const ThisMacStatus &value)
{
    // The steps are only counted, so a reworded step does not show here, while the headline,
    // summary, notes and whatHappened are written in full.
    return JSONValue(Object {
        { QStringLiteral("action"), JSONValue(static_cast<int>(value.action)) },
        { QStringLiteral("actionNote"), text(value.actionNote) },
        { QStringLiteral("actions"),
            list(value.actions, [](ThisMacStatus::Action action) { return JSONValue(static_cast<int>(action)); }) },
        { QStringLiteral("badge"), JSONValue(value.badge) },
        { QStringLiteral("detail"), text(value.detail) },
        { QStringLiteral("device"), text(value.device) },
        { QStringLiteral("headline"), JSONValue(value.headline) },
        { QStringLiteral("needsPerson"), JSONValue(value.needsPerson) },
        { QStringLiteral("notes"), strings(value.notes) },
        { QStringLiteral("phase"), JSONValue(phaseName(value.phase)) },
        { QStringLiteral("showsInSidebar"), JSONValue(value.showsInSidebar) },
        { QStringLiteral("spaceLow"), JSONValue(value.spaceLow) },
        { QStringLiteral("steps"), JSONValue(static_cast<qint64>(value.steps.size())) },
        { QStringLiteral("summary"), JSONValue(value.summary) },
        { QStringLiteral("title"), JSONValue(value.title) },
        { QStringLiteral("whatHappened"), strings(value.whatHappened) },
    });
}

// Lets a caller pass an optional document without checking it first. A present one is written in
// the document's own form.
[[nodiscard]] inline JSONValue of(const std::optional<PlatformDocument> &value)
{
    return value ? value->jsonValue() : JSONValue(nullptr);
}

// The chain keeps its order. The overrides are a document that is always there, whereas effective
// and installed go through the overload above and may be null.
[[nodiscard]] inline JSONValue of(const PlatformAgentSettings &value)
{
    return JSONValue(Object {
        { QStringLiteral("chain"), list(value.chain, [](const PlatformDocument &one) { return one.jsonValue(); }) },
        { QStringLiteral("effective"), of(value.effective) },
        { QStringLiteral("installed"), of(value.installed) },
        { QStringLiteral("overrides"), value.overrides.jsonValue() },
        { QStringLiteral("problem"), text(value.problem) },
        { QStringLiteral("restartToApply"), JSONValue(value.restartToApply) },
        { QStringLiteral("revision"), JSONValue(value.revision) },
        { QStringLiteral("unsupported"),
            list(value.unsupported,
                [](const PlatformUnsupportedSetting &one) {
                    // Pairs the field that cannot be applied with the reason given for it.
                    return JSONValue(Object { { QStringLiteral("field"), JSONValue(one.field) },
                        { QStringLiteral("reason"), JSONValue(one.reason) } });
                }) },
    });
}

// The state and the version are optional here and go through word() and number(), so either can be
// null.
[[nodiscard]] inline JSONValue of(const PlatformCopy &value)
{
    return JSONValue(Object {
        { QStringLiteral("at"), placement(value.at) },
        { QStringLiteral("createdAt"), date(value.createdAt) },
        { QStringLiteral("id"), JSONValue(value.id) },
        { QStringLiteral("keptUntil"), date(value.keptUntil) },
        { QStringLiteral("state"), word(value.state) },
        { QStringLiteral("version"), number(value.version) },
    });
}

// Ahead and behind keep 0 apart from null: 0 means level with the other side, null that there is
// no count.
[[nodiscard]] inline JSONValue of(const PlatformWorkspaceRepository &value)
{
    return JSONValue(Object {
        { QStringLiteral("ahead"), number(value.ahead) },
        { QStringLiteral("behind"), number(value.behind) },
        { QStringLiteral("branch"), text(value.branch) },
        { QStringLiteral("dirty"), JSONValue(value.dirty) },
        { QStringLiteral("github"), text(value.github) },
        { QStringLiteral("origin"), text(value.origin) },
        { QStringLiteral("path"), text(value.path) },
    });
}

// The tabs build their own value, so their form is set there. This toJSON() gives a value, unlike
// the one on JSONValue, whose result line() joins as bytes.
[[nodiscard]] inline JSONValue of(const PaneTabs &value)
{
    return value.toJSON();
}

// There is no overload for a bare FilesVersion; a caller that has one wraps it in an optional or
// lets it convert.
[[nodiscard]] inline JSONValue of(const std::optional<FilesVersion> &value)
{
    if (!value)
        return JSONValue(nullptr);
    // The reason is written directly, so it has no null form, and the saved time follows the rules
    // of date().
    return JSONValue(Object { { QStringLiteral("id"), JSONValue(value->id) },
        { QStringLiteral("reason"), JSONValue(value->reason) }, { QStringLiteral("savedAt"), date(value->savedAt) } });
}

// Part of nearly every files record below, so a change to this form changes all of their lines at
// once.
[[nodiscard]] inline JSONValue of(const FilesSource &value)
{
    return JSONValue(Object {
        { QStringLiteral("kind"), JSONValue(value.kind.raw()) }, { QStringLiteral("version"), of(value.version) } });
}

// Has only a name, because the folder it belongs to is the path of the listing around it.
[[nodiscard]] inline JSONValue of(const FilesEntry &value)
{
    return JSONValue(Object { { QStringLiteral("kind"), JSONValue(value.kind.raw()) },
        { QStringLiteral("modified"), date(value.modified) }, { QStringLiteral("name"), JSONValue(value.name) },
        { QStringLiteral("size"), number(value.size) } });
}

// Has a path where an entry has a name: the matches of a search have no common folder written
// beside them.
[[nodiscard]] inline JSONValue of(const FilesMatch &value)
{
    return JSONValue(Object { { QStringLiteral("kind"), JSONValue(value.kind.raw()) },
        { QStringLiteral("modified"), date(value.modified) }, { QStringLiteral("path"), JSONValue(value.path) },
        { QStringLiteral("size"), number(value.size) } });
}

// The total is the listing's own figure and need not equal the number of entries written, and next
// is null when there is no further page.
[[nodiscard]] inline JSONValue of(const FilesListing &value)
{
    return JSONValue(Object {
        { QStringLiteral("entries"), list(value.entries, [](const FilesEntry &one) { return of(one); }) },
        { QStringLiteral("next"), text(value.next) },
        { QStringLiteral("path"), JSONValue(value.path) },
        { QStringLiteral("source"), of(value.source) },
        { QStringLiteral("total"), JSONValue(value.total) },
    });
}

// Added and removed can be null, which is different from a change that added 0 lines.
[[nodiscard]] inline JSONValue of(const FilesChange &value)
{
    return JSONValue(Object { { QStringLiteral("added"), number(value.added) },
        { QStringLiteral("binary"), JSONValue(value.binary) }, { QStringLiteral("path"), JSONValue(value.path) },
        { QStringLiteral("removed"), number(value.removed) },
        { QStringLiteral("status"), JSONValue(value.status.raw()) } });
}

// Total and truncated are taken from the record and not worked out from the changes, so a cut list
// shows both its own length and the figure it claims.
[[nodiscard]] inline JSONValue of(const FilesChangedList &value)
{
    return JSONValue(Object {
        { QStringLiteral("base"), of(value.base) },
        { QStringLiteral("changes"), list(value.changes, [](const FilesChange &one) { return of(one); }) },
        { QStringLiteral("source"), of(value.source) },
        { QStringLiteral("total"), JSONValue(value.total) },
        { QStringLiteral("truncated"), JSONValue(value.truncated) },
    });
}

// The kind is always written, and the other keys depend on which alternative the variant holds. A
// content that matches none of the three branches gives an object with the kind alone.
[[nodiscard]] inline JSONValue of(const FilesPreview::Content &value)
{
    Object made { { QStringLiteral("kind"), JSONValue(value.kind()) } };
    // get_if returns null when another alternative is held, so the branches exclude each other and
    // none of them can throw.
    if (const auto *shown = std::get_if<FilesPreview::Content::Text>(&value.value)) {
        made.insert(QStringLiteral("contentType"), JSONValue(shown->contentType));
        // Written as it is and not through text(), so file contents that begin with the home path
        // keep it.
        made.insert(QStringLiteral("text"), JSONValue(shown->text));
    } else if (const auto *image = std::get_if<FilesPreview::Content::Image>(&value.value)) {
        // Width and height below are optional and null when the image does not carry them.
        made.insert(QStringLiteral("contentType"), JSONValue(image->contentType));
        made.insert(QStringLiteral("width"), number(image->width));
        made.insert(QStringLiteral("height"), number(image->height));
        // The drawn bytes depend on the painter and its encoder: only whether there are any.
        made.insert(QStringLiteral("hasData"), JSONValue(image->data.has_value() && !image->data->isEmpty()));
    } else if (const auto *none = std::get_if<FilesPreview::Content::None>(&value.value)) {
        // Both are optional here, while a text or an image always has a content type.
        made.insert(QStringLiteral("contentType"), text(none->contentType));
        made.insert(QStringLiteral("why"), text(none->why));
    }
    return JSONValue(made);
}

// The content has an overload of its own above; this one adds the file's path, size, time and
// source around it.
[[nodiscard]] inline JSONValue of(const FilesPreview &value)
{
    return JSONValue(Object { { QStringLiteral("content"), of(value.content) },
        { QStringLiteral("modified"), date(value.modified) }, { QStringLiteral("path"), JSONValue(value.path) },
        { QStringLiteral("size"), number(value.size) }, { QStringLiteral("source"), of(value.source) } });
}

// Partial and total are the search's own answers, so an unfinished search with few matches reads
// differently from a finished one with the same matches.
[[nodiscard]] inline JSONValue of(const FilesSearchResult &value)
{
    return JSONValue(Object {
        { QStringLiteral("matches"), list(value.matches, [](const FilesMatch &one) { return of(one); }) },
        { QStringLiteral("next"), text(value.next) },
        { QStringLiteral("partial"), JSONValue(value.partial) },
        { QStringLiteral("query"), JSONValue(value.query) },
        { QStringLiteral("source"), of(value.source) },
        { QStringLiteral("total"), JSONValue(value.total) },
    });
}

// Each version is wrapped in an optional by hand, which names the overload that is meant, since
// of() has no form for a bare version.
[[nodiscard]] inline JSONValue of(const FilesVersionList &value)
{
    return JSONValue(Object { { QStringLiteral("more"), JSONValue(value.more) },
        { QStringLiteral("versions"),
            list(value.versions, [](const FilesVersion &one) { return of(std::optional<FilesVersion>(one)); }) } });
}

// Line counts, sizes, status and the diff itself may be null, so a file that is binary or too
// large shows which of them were left out.
[[nodiscard]] inline JSONValue of(const FilesDiff &value)
{
    return JSONValue(Object {
        { QStringLiteral("added"), number(value.added) },
        { QStringLiteral("base"), of(value.base) },
        { QStringLiteral("baseSize"), number(value.baseSize) },
        { QStringLiteral("binary"), JSONValue(value.binary) },
        { QStringLiteral("diff"), text(value.diff) },
        { QStringLiteral("nowSize"), number(value.nowSize) },
        { QStringLiteral("path"), JSONValue(value.path) },
        { QStringLiteral("removed"), number(value.removed) },
        { QStringLiteral("source"), of(value.source) },
        { QStringLiteral("status"), word(value.status) },
        { QStringLiteral("tooLarge"), JSONValue(value.tooLarge) },
    });
}

// The published values of a seeded platform model that the samples fill.
[[nodiscard]] inline JSONValue platform(const PlatformModel &model)
{
    // Kept in a local so that cbegin() and cend() belong to the same map; two calls of following()
    // could give iterators into two different copies.
    QMap<QString, PlatformMove> following = model.following();
    Object followed;
    for (auto it = following.cbegin(); it != following.cend(); ++it)
        followed.insert(it.key(), move(it.value()));
    // Teams are only counted, while the other collections are written record by record. Documents
    // use their own jsonValue(), and support is split into its name and the list of runtimes it
    // carries.
    return JSONValue(Object {
        { QStringLiteral("agents"), list(model.agents(), [](const PlatformAgent &one) { return agent(one); }) },
        { QStringLiteral("credentials"),
            list(model.credentials(), [](const PlatformCredential &one) { return credential(one); }) },
        { QStringLiteral("devices"), list(model.devices(), [](const PlatformDevice &one) { return device(one); }) },
        { QStringLiteral("following"), JSONValue(followed) },
        { QStringLiteral("github"),
            model.github() ? JSONValue(Object { { QStringLiteral("connected"), JSONValue(model.github()->connected) },
                { QStringLiteral("login"), text(model.github()->login) } })
                           : JSONValue(nullptr) },
        { QStringLiteral("keys"), list(model.keys(), [](const CloudKey &one) { return key(one); }) },
        { QStringLiteral("mcps"), list(model.mcps(), [](const PlatformMcp &one) { return of(one); }) },
        { QStringLiteral("moveRefusals"), keyed(model.moveRefusals(), refusal) },
        { QStringLiteral("moves"), capability(model.moves()) },
        { QStringLiteral("ownSettings"),
            keyed(model.ownSettings(), [](const PlatformDocument &one) { return one.jsonValue(); }) },
        { QStringLiteral("profileDocuments"),
            list(model.profileDocuments(), [](const PlatformDocument &one) { return one.jsonValue(); }) },
        { QStringLiteral("profiles"),
            list(model.profiles(), [](const PlatformProfileSummary &one) { return summary(one); }) },
        { QStringLiteral("seeded"), JSONValue(model.seeded()) },
        { QStringLiteral("seededSkillFiles"),
            keyed(model.seededSkillFiles(),
                [](const QMap<QString, QString> &files) {
                    // A map within a map: the outer key leads to a set of files, the inner key to
                    // the text of one. The texts are written as they are, without home shortening.
                    return keyed(files, [](const QString &file) { return JSONValue(file); });
                }) },
        { QStringLiteral("signInStates"),
            keyed(model.signInStates(), [](const McpSignInState &one) { return of(one); }) },
        { QStringLiteral("skills"), list(model.skills(), [](const PlatformSkill &one) { return of(one); }) },
        { QStringLiteral("support"), JSONValue(supportName(model.support().value())) },
        { QStringLiteral("runtimes"),
            list(model.support().runtimes(), [](const PlatformRuntime &one) { return runtime(one); }) },
        { QStringLiteral("teams"), JSONValue(static_cast<qint64>(model.teams().size())) },
    });
}

// The published values of a seeded This Computer model.
[[nodiscard]] inline JSONValue thisMac(const ThisMacModel &model)
{
    // The device of this computer is written on its own as well as in the list of devices if it is
    // there too, so one changed field can show in two places.
    return JSONValue(Object {
        { QStringLiteral("adoptOffered"), JSONValue(model.adoptOffered()) },
        { QStringLiteral("agentd"), daemon(model.agentd()) },
        { QStringLiteral("checkedAt"), date(model.checkedAt()) },
        { QStringLiteral("chip"), text(model.chip()) },
        { QStringLiteral("confirmingDisconnect"), JSONValue(model.confirmingDisconnect()) },
        { QStringLiteral("device"), model.device() ? device(*model.device()) : JSONValue(nullptr) },
        { QStringLiteral("devices"), list(model.devices(), [](const PlatformDevice &one) { return device(one); }) },
        { QStringLiteral("grants"), list(model.grants(), [](const FolderGrant &one) { return grant(one); }) },
        { QStringLiteral("hostAccess"), list(model.hostAccess(), [](const HostAccess &one) { return access(one); }) },
        { QStringLiteral("localItems"),
            list(model.localItems(), [](const AgentdCredentialItem &one) { return item(one); }) },
        { QStringLiteral("macName"), JSONValue(model.macName()) },
        { QStringLiteral("macOS"), JSONValue(model.macOS()) },
        { QStringLiteral("seeded"), JSONValue(model.seeded()) },
        { QStringLiteral("status"), status(model.status()) },
    });
}

// One labelled line: "label json".
[[nodiscard]] inline QByteArray line(const QByteArray &label, const JSONValue &value)
{
    // The closing newline lets callers join results by plain appending. One record stays on one
    // line only as long as toJSON() writes no line breaks.
    return label + ' ' + value.toJSON() + '\n';
}

// A list as labelled lines, numbered by position: "label[0] json".
template<typename T, typename F>
[[nodiscard]] QByteArray lines(const QByteArray &label, const QList<T> &values, F write)
{
    // An empty list gives no bytes at all, not even the label. With the label grant, two records
    // give lines starting grant[0] and grant[1]; a record inserted at the front renumbers, and so
    // changes, all lines after it.
    QByteArray out;
    for (qsizetype index = 0; index < values.size(); ++index)
        out += line(label + '[' + QByteArray::number(index) + ']', JSONValue(write(values.at(index))));
    return out;
}

// A map as labelled lines in key order, whatever order the map keeps: "label[key] json".
template<typename Map, typename F> [[nodiscard]] QByteArray entries(const QByteArray &label, const Map &values, F write)
{
    // Sorted here because the map may be a QHash, whose order can differ between runs. The sort is
    // case-sensitive, so "B" comes before "a".
    QStringList keys = values.keys();
    keys.sort();
    QByteArray out;
    // Going through as_const keeps the loop from detaching the list. Each value is then looked up
    // by its key, since the sorted keys no longer follow the map's own order.
    for (const QString &key : std::as_const(keys))
        out += line(label + '[' + key.toUtf8() + ']', JSONValue(write(values.value(key))));
    return out;
}

// A record written as its members, one line each, lists numbered: a published model reads as
// many short lines, so a kept text's diff points at the one value that moved.
[[nodiscard]] inline QByteArray members(const QByteArray &label, const JSONValue &value)
{
    // Opens one level only. With the label platform, an object with two agents and a seeded flag
    // gives platform.agents[0], platform.agents[1] and platform.seeded; an object nested inside
    // stays whole on its line.
    QByteArray out;
    // A named local, so the iterators of the loop below point into an object that outlives them.
    const std::optional<Object> object = value.object();
    // A value that is not an object, null included, still gives a line under its label and is not
    // dropped.
    if (!object)
        return line(label, value);
    for (auto it = object->cbegin(); it != object->cend(); ++it) {
        const QByteArray name = label + '.' + it.key().toUtf8();
        // Arrays are handed to lines() with a writer that returns the element unchanged, since the
        // elements are finished values already. An empty array therefore adds no line.
        if (const std::optional<Array> array = it.value().array())
            out += lines(name, *array, [](const JSONValue &one) { return one; });
        else
            out += line(name, it.value());
    }
    return out;
}

} // namespace SampleRecordText
} // namespace quenby::test
