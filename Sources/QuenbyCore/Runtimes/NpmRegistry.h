#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace quenby {

struct AgentAdapter;

// The npm registry's side of the runtime tool store: which version the registry tags as
// latest for a runtime's package. Members of the `Toolchain` namespace, kept in their own
// file because they are the store's only network code.
namespace Toolchain {

// Gives the bytes of the answer at a location, or throws. Callers pass their own to stand in
// for the network; `networkFetch` is the one that goes to it.
using Fetch = std::function<QCoro::Task<QByteArray>(QUrl)>;

// How long the registry may stay silent before the fetch gives up, and how long the whole
// answer may take: a large package's document on a slow link takes longer than one silence.
inline constexpr std::chrono::milliseconds registryDataWait = std::chrono::seconds(15);
inline constexpr std::chrono::milliseconds registryWholeExchange = std::chrono::minutes(2);
// The abbreviated documents of the catalogue's packages are a few megabytes at most.
inline constexpr qint64 registryMaximumBytes = 32 * 1024 * 1024;

// How long a fetch may wait on a silent registry and on the whole answer.
struct FetchLimits
{
    std::chrono::milliseconds dataWait = registryDataWait;
    std::chrono::milliseconds wholeExchange = registryWholeExchange;
};

// Which form of a package's document a fetch asks for: npm's abbreviated packument, or the
// document as the registry serves it by default (a version's manifest has only that form).
enum class DocumentForm { abbreviated, asServed };

// The public npm registry, "https://registry.npmjs.org/".
[[nodiscard]] QUrl npmRegistry();

// The name rule of registryURL: a name npm could publish, one plain part or "@scope/name",
// each part of ASCII letters, digits, "-", ".", "_" and "~" and neither "." nor "..".
[[nodiscard]] bool isPackageName(const QString &name);

// `registry` (which ends in "/") followed by the runtime's package name with every "/" written
// as "%2f", so @scope/tool is asked for as @scope%2ftool. An invalid address when the package
// name is empty or holds a character npm never allows in one (anything but ASCII letters,
// digits, "-", ".", "_", "~", a leading "@" and the scope's "/"), or is "." or "..", and
// when `registry` does not end in "/".
[[nodiscard]] QUrl registryURL(const AgentAdapter &adapter, const QUrl &registry = npmRegistry());

// One GET of npm's package document at `location` (abbreviated unless asked otherwise; no
// other header is sent), with no redirect followed and no cookie or cache used. A 200 answer
// gives its body; any other status, or an answer that is not HTTP or too large, fails with
// CloudFailure "toolchain_latest_unavailable"; a transport failure (no network, the time
// limits) throws TransportError.
[[nodiscard]] QCoro::Task<QByteArray> networkFetch(
    QUrl location, FetchLimits limits = {}, DocumentForm form = DocumentForm::abbreviated);

// The version the registry at `registry` tags "latest" for the runtime's package, asked anew
// on every call. Fails with CloudFailure "toolchain_latest_unavailable" when the fetch fails
// in any way or the answer holds no such tag; also when the tag is anything but a strict
// semantic version (ToolVersion::isStrict), since the text goes on to name a folder and an
// npm install.
[[nodiscard]] QCoro::Task<QString> latest(AgentAdapter adapter, Fetch fetch, QUrl registry = npmRegistry());

} // namespace Toolchain
} // namespace quenby
