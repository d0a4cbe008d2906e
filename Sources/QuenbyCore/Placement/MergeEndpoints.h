#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Placement/PlatformConflictSides.h"
#include "Placement/PlatformMerge.h"
#include "Placement/PlatformResolution.h"
#include "Platform/PlatformAgent.h"

#include <QString>

#include <QCoroTask>

#include <optional>
#include <stop_token>

namespace quenby {

// Forking an agent, merging a fork back, and reading and settling a merge's conflicts, under
// "/v1/platform/agents/<agent>". A merge lives at "/v1/platform/agents/<agent>/merges/<id>".
//
// Agent ids ("agt-" and 12 lower-case hex digits) and merge ids ("mg-" and 12) are held to
// their patterns before the token is asked or anything is sent, the agent of the path first;
// a mismatch fails with CloudFailure "invalid_request" and no detail. An answer without the
// expected object, or one that does not read as the record, fails with "unavailable"; one
// that is not JSON fails with the JSON reader's DecodingError. Failures of the send path
// reach the caller unchanged. Nothing is kept between calls and nothing is retried.
namespace MergeEndpoints {

// Makes a new agent that starts as a copy of `agent` and yields it. "name" is sent only when
// given and not empty, "board" whenever given (also empty).
[[nodiscard]] QCoro::Task<PlatformAgent> forkAgent(
    CloudHTTPClient client, QString agent, std::optional<QString> name, std::optional<QString> board);

// Merges the fork `from` into the agent `into` (the one the fork came from).
[[nodiscard]] QCoro::Task<PlatformMerge> mergeFork(CloudHTTPClient client, QString into, QString from);

// Reads a merge again. A stopped `stop` ends the read with CancelledError.
[[nodiscard]] QCoro::Task<PlatformMerge> merge(
    CloudHTTPClient client, QString agent, QString id, std::stop_token stop = {});

// Both sides of the conflict at `path`, which travels percent-encoded in the query (the
// escapes of ".", "-", "_" and "~" as the bare characters, the same address by RFC 3986).
// A stopped `stop` ends the read with CancelledError.
[[nodiscard]] QCoro::Task<PlatformConflictSides> conflict(
    CloudHTTPClient client, QString agent, QString merge, QString path, std::stop_token stop = {});

// Settles the conflict at `path` and yields the merge as it now stands. `seen` is the object
// id of the current side as last read ("none" when there was none); `content` is sent only
// with `edited`.
[[nodiscard]] QCoro::Task<PlatformMerge> resolve(CloudHTTPClient client, QString agent, QString merge, QString path,
    PlatformResolution take, QString seen, std::optional<QString> content);

// "path=" and the path with every byte of its UTF-8 form that is not an ASCII letter or
// digit written as a percent-escape ("/", ".", "-", "_" and "~" too).
[[nodiscard]] QString conflictQuery(const QString &path);

} // namespace MergeEndpoints
} // namespace quenby
