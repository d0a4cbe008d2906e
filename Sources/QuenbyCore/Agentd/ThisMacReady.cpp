/*
 * Turns the daemon's last status, the page state and a few optional facts into ready-made words
 * and one disk fraction for a panel to show. ThisMacReady::of builds the value piece by piece:
 * each helper first settles for an "unknown" wording, then replaces it as far as the figures
 * present allow. countAgents is a second, optional pass over a finished value that replaces the
 * agents count and line, so it must run after of. Nothing here reads the clock; elapsed times come
 * from the `now` passed in.
 */
#include "ThisMacReady.h"

#include "Agentd/AgentdStatus.h"
#include "Agentd/ThisMac.h"
#include "Agentd/ThisMacStatus.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformRuntime.h"
#include "Platform/PlatformSupport.h"
#include "Presentation/AgentGroups.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The panel's words.
namespace ReadyWords {
const QString unknownCount = u"—"_s;
const QString notKnown = u"Not known yet"_s;
const QString noneYet = u"None yet"_s;
// The state words begin with a space so that a count can be put straight in front: 3 gives "3
// running".
const QString running = u" running"_s;
const QString asleep = u" asleep"_s;
const QString paused = u" paused"_s;
const QString joiner = u" · "_s;
const QString system = u"Linux "_s;
const QString checked = u"checked"_s;
// Built from `checked` during initialization, which runs from top to bottom within a source file,
// so `checked` must stay above this and the next constant.
const QString checkedJustNow = checked + u" just now"_s;
const QString checkedAgo = checked + u' ';
const QString pauseBelow = u"Agents pause below "_s;
const QString gigabytes = u" GB"_s;
const QString free = u" free"_s;
const QString signedIn = u"Signed in with your subscriptions"_s;
} // namespace ReadyWords

// Credential kinds that mean the person signed in to a runtime with a subscription.
const QString readySubscriptionToken = u"subscription-token"_s;
const QString readyLoginFile = u"login-file"_s;

// Below this a check reads as just now.
constexpr double readyJustNowSeconds = 2;

// The text starts in lower case because it may stand in the middle of the header; callers
// capitalize it where it opens a line.
std::optional<QString> readyChecked(const std::optional<QDateTime> &at, const QDateTime &now)
{
    if (!at)
        return std::nullopt;
    // Positive when the check lies in the past. A check later than `now`, as after the clock was
    // set back, gives a negative number and so reads as just now.
    const double elapsed = static_cast<double>(at->msecsTo(now)) / 1000.0;
    if (elapsed < readyJustNowSeconds)
        return ReadyWords::checkedJustNow;
    return ReadyWords::checkedAgo + ThisMac::ago(elapsed);
}

// Decimal gigabytes, not binary ones: the default floor of 5,368,709,120 bytes reads "5 GB", and
// 2,500,000,000 reads "3 GB".
QString readyGigabytes(qint64 bytes)
{
    // Half away from zero.
    return QString::number(std::llround(static_cast<double>(bytes) / 1e9)) + ReadyWords::gigabytes;
}

QString readyHeader(const std::optional<QString> &macOS, const std::optional<QString> &chip,
    const std::optional<QDateTime> &checkedAt, const QDateTime &now)
{
    QStringList parts;
    if (macOS) {
        const QStringList pieces = macOS->split(u'.', Qt::SkipEmptyParts);
        // An empty text or one of dots alone leaves no pieces, and constFirst needs at least one.
        if (!pieces.isEmpty())
            parts.append(ReadyWords::system + pieces.constFirst());
    }
    if (chip && !chip->isEmpty())
        parts.append(*chip);
    if (const auto checked = readyChecked(checkedAt, now))
        parts.append(*checked);
    if (parts.isEmpty())
        return ThisMacReady::introduction.toString();
    // Only a check that opens the line starts with a capital.
    if (parts.constFirst().startsWith(ReadyWords::checked))
        parts.first()[0] = u'C';
    return ThisMacReady::introduction + u' ' + parts.join(ReadyWords::joiner);
}

// Without a total both texts stay unknown, even if the daemon sent some of the state counts. With
// total 4, running 2, saved 0 and paused 1 the box reads "4" and "2 running · 1 paused"; the total
// is shown as sent, not summed from the parts.
void readyAgents(const std::optional<AgentdStatus> &agentd, ThisMacReady &ready)
{
    ready.agents = ReadyWords::unknownCount;
    ready.agentsLine = ReadyWords::notKnown;
    if (!agentd || !agentd->units || !agentd->units->total)
        return;
    const AgentdStatus::Units &units = *agentd->units;
    QStringList parts;
    if (units.running && *units.running >= 1)
        parts.append(QString::number(*units.running) + ReadyWords::running);
    if (units.saved && *units.saved >= 1)
        parts.append(QString::number(*units.saved) + ReadyWords::asleep);
    if (units.paused && *units.paused > 0)
        parts.append(QString::number(*units.paused) + ReadyWords::paused);
    ready.agents = QString::number(*units.total);
    ready.agentsLine = parts.isEmpty() ? ReadyWords::noneYet : parts.join(ReadyWords::joiner);
}

// Each early return keeps what was already filled in: the floor needs only a disk record, the free
// space needs the free bytes, and the bar also needs a total.
void readyDisk(const std::optional<AgentdStatus> &agentd, ThisMacReady &ready)
{
    ready.diskLeft.clear();
    ready.diskRight = ReadyWords::notKnown;
    ready.diskFraction = 0;
    if (!agentd || !agentd->disk)
        return;
    const AgentdStatus::Disk &disk = *agentd->disk;
    ready.diskLeft = ReadyWords::pauseBelow + readyGigabytes(disk.floorBytes.value_or(ThisMac::floor));
    if (!disk.freeBytes)
        return;
    ready.diskRight = readyGigabytes(*disk.freeBytes) + ReadyWords::free;
    // A total of zero would divide by zero below; the bar then stays empty while both texts
    // remain.
    if (!disk.totalBytes || *disk.totalBytes < 1)
        return;
    // The daemon's figures are taken as sent; working in floating point keeps any pair of
    // them, however far apart, from overflowing before the share is bounded.
    const double total = static_cast<double>(*disk.totalBytes);
    // With 500 GB in total and 125 GB free this is 0.75. More free than total comes out negative,
    // and the clamp makes it 0.
    const double used = (total - static_cast<double>(*disk.freeBytes)) / total;
    ready.diskFraction = std::clamp(used, 0.0, 1.0);
}

// The colour follows the page state rather than the byte counts, so it agrees with the rest of the
// page. The phase is tested first because running out outranks merely being low.
ThisMacReady::Fill readyFill(const ThisMacStatus &status)
{
    if (status.phase == ThisMacStatus::Phase::diskLow)
        return ThisMacReady::Fill::out;
    if (status.spaceLow)
        return ThisMacReady::Fill::low;
    return ThisMacReady::Fill::plenty;
}

ThisMacReady::Runtime readyRuntime(const PlatformRuntime &runtime)
{
    const std::optional<QString> version = runtime.version();
    return { runtime.type, version ? runtime.name + u' ' + *version : runtime.name };
}

} // namespace

ThisMacReady ThisMacReady::of(const std::optional<AgentdStatus> &agentd, const ThisMacStatus &status,
    const std::optional<QString> &macOS, const std::optional<QString> &chip, const std::optional<QDateTime> &checkedAt,
    const QList<PlatformRuntime> &runtimes, bool signedIn, const QDateTime &now)
{
    ThisMacReady ready;
    ready.header = readyHeader(macOS, chip, checkedAt, now);
    readyAgents(agentd, ready);
    for (const PlatformRuntime &runtime : runtimes)
        ready.runtimes.append(readyRuntime(runtime));
    if (signedIn)
        ready.runtimesNote = ReadyWords::signedIn;
    readyDisk(agentd, ready);
    ready.diskFill = readyFill(status);
    return ready;
}

// `here` must already be narrowed to this computer, since only agents that are not live are
// dropped. The order of the tests decides the group: moving is ruled out before either pause test,
// and an agent that passes both of those counts as paused, not asleep. Five live agents, two
// running, two asleep and one moving, give "5" and "2 running · 2 asleep".
void ThisMacReady::countAgents(const QList<PlatformAgent> &here, const std::function<bool(const QString &)> &macOnline)
{
    int running = 0;
    int asleep = 0;
    int paused = 0;
    for (const PlatformAgent &agent : here) {
        if (!AgentGroups::live(agent))
            continue;
        // The box reads like the daemon's units: running, asleep, paused. An agent on its way
        // elsewhere, or one that failed, is counted in the total and in none of them, as a unit
        // the daemon counts in no state is.
        if (AgentGroups::running(agent, macOnline))
            ++running;
        else if (AgentGroups::moving(agent))
            continue;
        else if (AgentGroups::pausedOffline(agent, macOnline))
            ++paused;
        else if (AgentGroups::paused(agent, macOnline))
            ++asleep;
    }
    QStringList parts;
    // Holds pointers to the namespace constants, which outlive the call, so no text is copied; the
    // array order is the order in the line.
    const std::array<std::pair<int, const QString *>, 3> groups { { { running, &ReadyWords::running },
        { asleep, &ReadyWords::asleep }, { paused, &ReadyWords::paused } } };
    for (const auto &[count, words] : groups) {
        if (count > 0)
            parts.append(QString::number(count) + *words);
    }
    // Counted separately with the same live test as the loop, because the three groups need not
    // add up to the total.
    agents = QString::number(std::ranges::count_if(here, &AgentGroups::live));
    agentsLine = parts.isEmpty() ? ReadyWords::noneYet : parts.join(ReadyWords::joiner);
}

// Every case other than present gives an empty list, and the runtimes are not asked for.
QList<PlatformRuntime> ThisMacReady::catalog(const PlatformSupport &support)
{
    if (support.value() != PlatformSupport::Case::present)
        return {};
    return support.runtimes();
}

// One matching credential is enough, and an empty list gives false. The raw kind must match
// exactly, including case.
bool ThisMacReady::signedIn(const QList<PlatformCredential> &credentials)
{
    return std::any_of(credentials.cbegin(), credentials.cend(), [](const PlatformCredential &credential) {
        const QString &kind = credential.kind.raw();
        return kind == readySubscriptionToken || kind == readyLoginFile;
    });
}

std::optional<QString> ThisMacReady::checked(const std::optional<QDateTime> &at, const QDateTime &now)
{
    std::optional<QString> text = readyChecked(at, now);
    // The text begins with "checked" whenever it exists, so there is a first letter to replace.
    if (text)
        (*text)[0] = u'C';
    return text;
}

} // namespace quenby
