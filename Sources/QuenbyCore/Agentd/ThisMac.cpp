/*
 * Turns what is known about this computer (its login item, the daemon's answer, the account's
 * device list, a few counts) into one ThisMacStatus. The status function tests conditions in a
 * fixed order and returns at the first that applies, so later tests rely on earlier ones having
 * passed. Fixed texts and actions come from thisMacOutcomeRows through thisMacOutline, with
 * figures filled in afterwards; thisMacPreparing covers an image that isn't ready. No state is
 * kept between calls: the present time comes with the inputs. Separately, agentsHere and hostOf
 * tell which agents belong to a device.
 */
#include "ThisMac.h"

#include "Cloud/CloudWords.h"
#include "Support/HostFacts.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ThisMac {
namespace {

using ThisMacPhase = ThisMacStatus::Phase;
using ThisMacAction = ThisMacStatus::Action;
using ThisMacLook = ThisMacStatus::Look;
using ThisMacStep = ThisMacStatus::Step;
using ThisMacImageState = AgentdStatus::Image::State;
using ThisMacPairingState = AgentdStatus::Pairing::State;

const QString thisMacJoiner = u" · "_s;

// The outcomes whose fields are fixed, or fixed but for a few the procedure fills in.
enum class ThisMacOutcome {
    movedAside,
    needsApproval,
    notSetUp,
    starting,
    notAnswering,
    tooOld,
    unsupported,
    // Shares the notSetUp phase with the outcome of that name, but here the login item is enabled
    // and the daemon has answered; only the account connection is lacking.
    notConnected,
    otherAccount,
    reconnecting,
    diskLow,
    connecting,
    offline,
    imageMissing,
    baseDiskBuilding,
    spaceLow,
    setupUnfinished,
    ready,
};

// The fixed part of one outcome. thisMacOutline finds the row by its outcome and dereferences the
// result without checking for a miss, so a new ThisMacOutcome needs a row too. The order of the
// rows doesn't matter.
struct ThisMacOutcomeRow
{
    ThisMacOutcome outcome;
    ThisMacPhase phase;
    // A sentence of its own, or the code whose shared sentence it shows.
    QStringView headline;
    // Takes precedence over the headline when it isn't empty. Both are empty for spaceLow and
    // ready, whose headlines hold figures that status writes.
    QStringView headlineCode;
    // Unused places hold noAction, which thisMacOutline drops: tooOld has two places here but ends
    // with a list of one action.
    std::array<ThisMacAction, 2> actions;
    // Empty for baseDiskBuilding, spaceLow and ready, where status builds the summary from
    // figures.
    QStringView summary;
    bool needsPerson;
    // Tells apart outcomes that share a phase: connecting has the same phase as offline, and
    // spaceLow the same as ready.
    std::optional<ThisMacLook> look;
    QStringView actionNote;
    // Once the daemon is known to be paired, the outcome names the device.
    bool carriesDevice;
};

constexpr ThisMacAction noAction = ThisMacAction::none;

// clang-format off
constexpr ThisMacOutcomeRow thisMacOutcomeRows[] = {
    {ThisMacOutcome::movedAside, ThisMacPhase::moveToApplications, {}, u"app_translocated", {noAction, noAction}, u"Needs moving to Applications", true, {}, {}, false},
    {ThisMacOutcome::needsApproval, ThisMacPhase::requiresApproval, {}, u"login_item_requires_approval", {ThisMacAction::openLoginItems, noAction}, u"Needs your approval", true, {}, {}, false},
    {ThisMacOutcome::notSetUp, ThisMacPhase::notSetUp, introduction, {}, {ThisMacAction::setUp, noAction}, u"Not set up", false, {}, setupTime, false},
    {ThisMacOutcome::starting, ThisMacPhase::starting, gettingReady, {}, {noAction, noAction}, u"Starting…", false, {}, {}, false},
    {ThisMacOutcome::notAnswering, ThisMacPhase::notAnswering, {}, u"agentd_not_answering", {ThisMacAction::restartService, ThisMacAction::whatHappened}, u"Not answering", true, {}, {}, false},
    {ThisMacOutcome::tooOld, ThisMacPhase::tooOld, {}, u"agentd_too_old", {ThisMacAction::restartService, noAction}, u"Needs a restart", true, {}, {}, false},
    {ThisMacOutcome::unsupported, ThisMacPhase::unsupported, {}, u"image_unsupported", {noAction, noAction}, u"Can't run agents", false, {}, {}, false},
    {ThisMacOutcome::notConnected, ThisMacPhase::notSetUp, u"This computer isn't connected to your account yet.", {}, {ThisMacAction::setUp, noAction}, u"Not connected", false, {}, {}, false},
    {ThisMacOutcome::otherAccount, ThisMacPhase::otherAccount, u"This computer is connected to another Larkwell account, or was removed from yours.", {}, {ThisMacAction::connectHere, noAction}, u"Connected to another account", true, {}, {}, false},
    {ThisMacOutcome::reconnecting, ThisMacPhase::refused, u"Reconnecting this computer to your account…", {}, {ThisMacAction::tryAgain, noAction}, u"Reconnecting", false, {}, {}, true},
    {ThisMacOutcome::diskLow, ThisMacPhase::diskLow, {}, u"disk_low", {ThisMacAction::seeStorage, ThisMacAction::moveToCloud}, u"Out of space", true, {}, {}, true},
    {ThisMacOutcome::connecting, ThisMacPhase::offline, u"Connecting to Larkwell…", {}, {noAction, noAction}, u"Connecting…", false, ThisMacLook::connecting, {}, true},
    {ThisMacOutcome::offline, ThisMacPhase::offline, u"This computer can't reach Larkwell right now. Agents here keep working and reconnect by themselves.", {}, {noAction, noAction}, u"Offline", false, {}, {}, true},
    {ThisMacOutcome::imageMissing, ThisMacPhase::preparing, gettingReady, {}, {noAction, noAction}, u"Getting ready", false, {}, {}, true},
    {ThisMacOutcome::baseDiskBuilding, ThisMacPhase::preparing, gettingReady, {}, {noAction, noAction}, {}, false, {}, {}, true},
    {ThisMacOutcome::spaceLow, ThisMacPhase::ready, {}, {}, {ThisMacAction::seeStorage, noAction}, {}, false, ThisMacLook::spaceLow, {}, true},
    {ThisMacOutcome::setupUnfinished, ThisMacPhase::ready, setupUnfinished, {}, {ThisMacAction::tryAgain, noAction}, u"Ready · setup didn’t finish", false, {}, {}, true},
    {ThisMacOutcome::ready, ThisMacPhase::ready, {}, {}, {ThisMacAction::open, noAction}, {}, false, {}, {}, true},
};
// clang-format on

std::optional<QString> thisMacText(QStringView text)
{
    // Empty text becomes none, so a row without a note, or a base disk without a step name, yields
    // an absent value rather than a blank one.
    return text.isEmpty() ? std::nullopt : std::optional(text.toString());
}

// The outline of an outcome; the procedure fills in what the row leaves open.
ThisMacStatus::Outline thisMacOutline(ThisMacOutcome outcome, const std::optional<QString> &device)
{
    const auto row = std::find_if(std::begin(thisMacOutcomeRows), std::end(thisMacOutcomeRows),
        [outcome](const ThisMacOutcomeRow &candidate) { return candidate.outcome == outcome; });
    // Collects the real actions in row order, so the first one in the row stays first.
    QList<ThisMacAction> actions;
    for (ThisMacAction action : row->actions) {
        if (action != noAction)
            actions.append(action);
    }
    return ThisMacStatus::Outline {
        .phase = row->phase,
        .headline
        = row->headlineCode.isEmpty() ? row->headline.toString() : CloudWords::sentence(row->headlineCode.toString()),
        .actions = actions,
        .summary = row->summary.toString(),
        .needsPerson = row->needsPerson,
        .device = row->carriesDevice ? device : std::nullopt,
        .look = row->look,
        .actionNote = thisMacText(row->actionNote),
    };
}

ThisMacStatus thisMacOutcome(ThisMacOutcome outcome, const std::optional<QString> &device)
{
    return ThisMacStatus(thisMacOutline(outcome, device));
}

// Seconds with their fraction. The result is negative when `since` lies after `now`, for instance
// after the clock was set back; status then takes a silent daemon as just starting, and ago prints
// "0 s ago".
double thisMacElapsed(const QDateTime &since, const QDateTime &now)
{
    return static_cast<double>(since.msecsTo(now)) / 1000.0;
}

double thisMacSeconds(std::chrono::seconds span)
{
    return static_cast<double>(span.count());
}

// Half away from zero, as the page's figures are read.
qint64 thisMacRounded(double value)
{
    return std::llround(value);
}

// Decimal gigabytes, rounded to whole ones: 12,499,999,999 bytes read as "12" and 12,500,000,000
// as "13".
QString thisMacGigabytes(qint64 bytes)
{
    return QString::number(thisMacRounded(static_cast<double>(bytes) / 1e9));
}

// Only exactly 1 takes the singular, so none reads as "0 agents".
QString thisMacCount(qint64 count, const QString &one, const QString &many)
{
    if (count == 1)
        return u"1 "_s + one;
    return QString::number(count) + u' ' + many;
}

// Free space at most `warnAbove` over the floor. The daemon's figures are read as sent, so
// the difference is taken without overflowing for any pair of them.
bool thisMacSpaceLow(qint64 freeBytes, qint64 floorBytes)
{
    qint64 over = 0;
    // The subtraction can overflow only when the two figures differ in sign. A positive floor then
    // means free space lies far below it, which is low; a negative floor means free space lies far
    // above it, which is not.
    if (__builtin_sub_overflow(freeBytes, floorBytes, &over))
        return floorBytes > 0;
    return over <= warnAbove;
}

ThisMacStatus thisMacPreparing(const std::optional<AgentdStatus::Image> &image, const std::optional<QString> &runtimes,
    const std::optional<QString> &device)
{
    // No state reads as an unknown one: neither matches a case below.
    const auto state = image && image->state ? image->state->value() : ThisMacImageState::unknown;
    // The answer for a state without a branch below, and for a download without usable figures:
    // step 1 is current, with no detail and no progress. The branches change only what differs
    // from this. A state other than unknown also proves that `image` holds a value, so they
    // dereference it freely.
    ThisMacStatus::Outline outline {
        .phase = ThisMacPhase::preparing,
        .headline = gettingReady.toString(),
        .summary = u"Getting ready"_s,
        .device = device,
        .steps = setup(1, runtimes, std::nullopt, std::nullopt),
    };

    if (state == ThisMacImageState::waiting) {
        // A waiting image that gives no code is taken as waiting for disk space.
        const QString code = image->code.value_or(u"image_disk_low"_s);
        outline.detail = CloudWords::sentence(code);
        if (code == u"image_disk_low" && image->needBytes) {
            // One decimal here, unlike the whole gigabytes elsewhere: a need of 2,500,000,000
            // bytes reads as "needs 2.5 GB".
            outline.notes.append(u"Paused: needs "_s
                + QString::number(static_cast<double>(*image->needBytes) / 1e9, 'f', 1) + u" GB"_s
                + u" more free space."_s);
        }
        outline.summary = u"Getting ready · paused"_s;
        outline.needsPerson = true;
        outline.steps = setup(1, runtimes, u"paused"_s, std::nullopt);
    } else if (state == ThisMacImageState::downloading && image->bytes && image->total && *image->total >= 1) {
        // The branch requires a total of at least 1, which keeps the division below from dividing
        // by zero.
        const qint64 bytes = *image->bytes;
        const qint64 total = *image->total;
        // The part done is cut down to whole megabytes while the total is rounded: 1,999,999 of
        // 2,600,000 bytes reads as "1 of 3 MB". The progress uses the exact bytes, about 0.77
        // here, and is capped at 1 in case more arrives than was announced.
        const QString size = QString::number(bytes / 1'000'000) + u" of "_s
            + QString::number(thisMacRounded(static_cast<double>(total) / 1e6)) + u" MB"_s;
        outline.summary = u"Getting ready · "_s + size;
        outline.steps
            = setup(1, runtimes, size, std::min(static_cast<double>(bytes) / static_cast<double>(total), 1.0));
    } else if (state == ThisMacImageState::verifying) {
        outline.steps = setup(1, runtimes, u"checking the download"_s, std::nullopt);
    } else if (state == ThisMacImageState::expanding) {
        outline.steps = setup(1, runtimes, u"unpacking"_s, std::nullopt);
    } else if (state == ThisMacImageState::absent || state == ThisMacImageState::ready) {
        // Neither state tells of work under way, so the person gets a way to start it again while
        // the rest stays as when getting ready.
        outline.action = ThisMacAction::tryAgain;
    } else if (state == ThisMacImageState::failed) {
        // A failure leaves the preparing phase altogether: it gets a headline from its code, or
        // from the general download failure without one, and the list of steps is dropped.
        outline.phase = ThisMacPhase::imageFailed;
        outline.headline = CloudWords::sentence(image->code.value_or(u"image_download_failed"_s));
        outline.action = ThisMacAction::tryAgain;
        outline.summary = u"Couldn't get ready"_s;
        outline.needsPerson = true;
        outline.steps.clear();
    }
    return ThisMacStatus(std::move(outline));
}

// A dotted version as its numbers; none unless every piece is a run of ASCII digits that
// fits a signed 64-bit number.
std::optional<QList<qint64>> thisMacVersionNumbers(const QString &text)
{
    QList<qint64> numbers;
    for (QStringView piece : QStringView(text).split(u'.')) {
        // Rejects texts such as "1..2" or "1.2.", where a piece between or after the dots is
        // empty.
        if (piece.isEmpty())
            return std::nullopt;
        qint64 number = 0;
        for (QChar c : piece) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            // Both steps are checked, since either can pass the limit: for 9223372036854775808 the
            // last multiplication still fits and adding the 8 does not.
            if (__builtin_mul_overflow(number, 10, &number)
                || __builtin_add_overflow(number, c.unicode() - u'0', &number))
                return std::nullopt;
        }
        numbers.append(number);
    }
    return numbers;
}

} // namespace

// The answer rests on supportedHost alone: any host it accepts gives appleSilicon and any other
// gives intel, for which status hides everything.
Hardware hardware(const HostFacts &facts)
{
    return facts.supportedHost() ? Hardware::appleSilicon : Hardware::intel;
}

// Builds the list of setup steps around the zero-based step `now`: those before it are done, those
// after it come later. The runtimes are named on step 2 whatever its state, while `doing` and
// `progress` go to the current step only. With now 2, runtimes "A, B" and doing "copying", steps 0
// and 1 are done and step 2 reads "A, B · copying".
QList<ThisMacStatus::Step> setup(int now, const std::optional<QString> &runtimes, const std::optional<QString> &doing,
    std::optional<double> progress)
{
    QList<ThisMacStatus::Step> steps;
    for (int i = 0; i < int(setupSteps.size()); ++i) {
        QStringList details;
        if (i == 2 && runtimes)
            details.append(*runtimes);
        // Step 0 shows neither detail nor progress even while it is the current one.
        const bool current = i == now && i != 0;
        if (current && doing)
            details.append(*doing);
        steps.append(ThisMacStep {
            .title = setupSteps[i].toString(),
            .detail = details.isEmpty() ? std::nullopt : std::optional(details.join(thisMacJoiner)),
            .state = i < now ? ThisMacStep::State::done
                : i == now   ? ThisMacStep::State::now
                             : ThisMacStep::State::later,
            .progress = current ? progress : std::nullopt,
        });
    }
    return steps;
}

// Compares the numbers from left to right, so "1.10" is newer than "1.9" although it sorts before
// it as text. If either version can't be read the answer is false, and an odd version string never
// counts as newer.
bool isNewer(const QString &a, const QString &b)
{
    const auto first = thisMacVersionNumbers(a);
    const auto second = thisMacVersionNumbers(b);
    if (!first || !second)
        return false;
    // The shorter version is filled up with zeros, which makes "1.2" and "1.2.0" equal, so neither
    // is newer.
    const qsizetype length = std::max(first->size(), second->size());
    for (qsizetype i = 0; i < length; ++i) {
        const qint64 x = first->value(i, 0);
        const qint64 y = second->value(i, 0);
        if (x != y)
            return x > y;
    }
    return false;
}

QString ago(double seconds)
{
    // Truncated toward zero; a figure that is not a number reads as none elapsed.
    const double whole = std::isnan(seconds) ? 0 : std::trunc(seconds);
    // Covers negative spans as well, so a start time in the future still gives a sensible text.
    if (whole < 1)
        return u"0 s ago"_s;
    // Converting a double beyond the range of qint64 is undefined, so huge values, infinity
    // included, are pinned to the largest one first.
    const qint64 s = whole >= 9.2e18 ? std::numeric_limits<qint64>::max() : qint64(whole);
    // The units are cut down, not rounded: 59 gives "59 s ago", 119 gives "1 min ago", 3,599 gives
    // "59 min ago" and 7,199 gives "1 h ago".
    if (s < 60)
        return QString::number(s) + u" s ago"_s;
    if (s >= 3'600)
        return QString::number(s / 3'600) + u" h ago"_s;
    return QString::number(s / 60) + u" min ago"_s;
}

// Goes from the outermost obstacle inward: host, application folder, login item, daemon, account,
// image, disk space, connection, then the platform's view of the device. Moving a test changes
// which problem is shown when several hold at once.
ThisMacStatus status(const Inputs &inputs)
{
    if (inputs.hardware != Hardware::appleSilicon || !inputs.serverHasLocal)
        return ThisMacStatus::hidden();

    const std::optional<QString> runtimes
        = inputs.runtimes ? std::optional(inputs.runtimes->join(u", "_s)) : std::nullopt;

    // Comes before the login item, so a moved-aside application is asked to move first, whatever
    // state its item is in.
    if (inputs.translocated)
        return thisMacOutcome(ThisMacOutcome::movedAside, std::nullopt);

    switch (inputs.loginItem) {
    case LoginItemStatus::requiresApproval:
        return thisMacOutcome(ThisMacOutcome::needsApproval, std::nullopt);
    case LoginItemStatus::notRegistered:
    case LoginItemStatus::notFound:
        return thisMacOutcome(ThisMacOutcome::notSetUp, std::nullopt);
    case LoginItemStatus::enabled:
        break;
    }

    // Silence is read by its length: below startingFor the daemon counts as still starting, and
    // from then on as not answering.
    if (const auto *silent = std::get_if<AgentdAnswer::NoAnswer>(&inputs.agentd.value)) {
        const double elapsed = thisMacElapsed(silent->since, inputs.now);
        if (elapsed < thisMacSeconds(startingFor)) {
            ThisMacStatus::Outline outline = thisMacOutline(ThisMacOutcome::starting, std::nullopt);
            outline.steps = setup(0, runtimes, std::nullopt, std::nullopt);
            return ThisMacStatus(std::move(outline));
        }
        ThisMacStatus::Outline outline = thisMacOutline(ThisMacOutcome::notAnswering, std::nullopt);
        outline.whatHappened = { u"It stopped answering "_s + ago(elapsed) + u'.',
            u"Larkwell Agents is allowed in Startup Applications."_s };
        return ThisMacStatus(std::move(outline));
    }
    if (std::holds_alternative<AgentdAnswer::TooOld>(inputs.agentd.value))
        return thisMacOutcome(ThisMacOutcome::tooOld, std::nullopt);
    // std::get throws for any other alternative, so the silent and too-old answers must have
    // returned before this line.
    const AgentdStatus &s = std::get<AgentdStatus>(inputs.agentd.value);

    // A daemon that answers but is older than the bundled one also needs a restart. With either
    // version missing or unreadable this test passes over it, as it does for a daemon newer than
    // the bundle.
    if (inputs.bundledVersion && s.agentd && s.agentd->version && isNewer(*inputs.bundledVersion, *s.agentd->version))
        return thisMacOutcome(ThisMacOutcome::tooOld, std::nullopt);

    // A status without hardware facts goes on; only a reported false stops here.
    if (s.hardware && s.hardware->virtualization == false)
        return thisMacOutcome(ThisMacOutcome::unsupported, std::nullopt);

    const std::optional<QString> device = s.pairing ? s.pairing->device : std::nullopt;
    // The platform's entry for the daemon's device. None covers three cases: the daemon names no
    // device, the list isn't at hand, or the list lacks the device. The next line separates the
    // last from the others.
    const auto listed = [&]() -> std::optional<PlatformDevice> {
        if (!device || !inputs.devices)
            return std::nullopt;
        for (const PlatformDevice &candidate : *inputs.devices) {
            if (candidate.id == *device)
                return candidate;
        }
        return std::nullopt;
    }();
    // Without a device list the daemon's word is accepted, so a list that isn't at hand doesn't
    // make the computer look like another account's.
    const bool known = device && (!inputs.devices || listed);
    const auto pairingState = s.pairing && s.pairing->state ? std::optional(s.pairing->state->value()) : std::nullopt;

    // A pairing state without a device id counts as unconnected too, whatever the state says. A
    // status with no pairing state at all goes on and ends as connecting below, unless an earlier
    // test returns.
    if (pairingState == ThisMacPairingState::unpaired || (pairingState && !device))
        return thisMacOutcome(ThisMacOutcome::notConnected, std::nullopt);
    // Must precede the refused test: a refused device that is missing from the account's list
    // belongs elsewhere, while one that is still listed is shown as reconnecting.
    if (device && !known)
        return thisMacOutcome(ThisMacOutcome::otherAccount, std::nullopt);
    if (pairingState == ThisMacPairingState::refused)
        return thisMacOutcome(ThisMacOutcome::reconnecting, device);

    if (!s.image || !s.image->ready)
        return thisMacPreparing(s.image, runtimes, device);

    // Tested before the connection, so a full disk is reported even while the computer is offline.
    if (s.disk && s.disk->low == true)
        return thisMacOutcome(ThisMacOutcome::diskLow, device);

    if (pairingState == ThisMacPairingState::connecting) {
        // A pairing state was found, so `s.pairing` holds a value here.
        const std::optional<QDateTime> since = s.pairing->since;
        const double elapsed = since ? thisMacElapsed(*since, inputs.now) : 0;
        // Without a start time the length of the outage is unknown, and it is shown as offline at
        // once. An outage shorter than reconnectingFor matches neither test and goes on as if
        // online, so a brief drop doesn't change what is shown.
        if (!since || elapsed >= thisMacSeconds(unreachableAfter))
            return thisMacOutcome(ThisMacOutcome::offline, device);
        if (elapsed >= thisMacSeconds(reconnectingFor))
            return thisMacOutcome(ThisMacOutcome::connecting, device);
    } else if (pairingState != ThisMacPairingState::online) {
        // No pairing, no state, or a state this copy does not know.
        return thisMacOutcome(ThisMacOutcome::connecting, device);
    }

    // Remembered rather than returned at once, because low disk space, tested further down, takes
    // precedence over a failed base disk.
    bool unfinished = false;
    if (listed) {
        // These checks need the platform's entry; without a device list they are skipped and the
        // daemon's status alone decides.
        if (!listed->imageDigest) {
            ThisMacStatus::Outline outline = thisMacOutline(ThisMacOutcome::imageMissing, device);
            outline.steps = setup(2, runtimes, std::nullopt, std::nullopt);
            return ThisMacStatus(std::move(outline));
        }
        if (listed->baseDisk && listed->baseDisk->value == PlatformDevice::BaseDisk::Case::building) {
            const PlatformDevice::BaseDisk &disk = *listed->baseDisk;
            ThisMacStatus::Outline outline = thisMacOutline(ThisMacOutcome::baseDiskBuilding, device);
            // The progress is a share from 0 to 1: 0.4 gives "Getting ready · 40 %" and the same
            // 0.4 goes to the step unchanged.
            outline.summary = u"Getting ready · "_s + QString::number(thisMacRounded(disk.progress * 100)) + u" %"_s;
            outline.steps = setup(2, runtimes, thisMacText(disk.step), disk.progress);
            return ThisMacStatus(std::move(outline));
        }
        unfinished = listed->baseDisk && listed->baseDisk->value == PlatformDevice::BaseDisk::Case::failed;
    }

    // The count given in the inputs wins over the daemon's own total. With neither, the texts
    // leave agents out instead of claiming 0.
    const std::optional<qint64> agentCount
        = inputs.agents ? inputs.agents : s.units ? s.units->total : std::optional<qint64>();
    const std::optional<QString> agents
        = agentCount ? std::optional(thisMacCount(*agentCount, u"agent"_s, u"agents"_s)) : std::nullopt;
    // Joined later into a text such as "Ready · 2 agents · 120 GB free", where unknown parts are
    // left out. The spaceLow and ready outcomes share it.
    QStringList summary { u"Ready"_s };
    if (agents)
        summary.append(*agents);
    if (s.disk && s.disk->freeBytes)
        summary.append(thisMacGigabytes(*s.disk->freeBytes) + u" GB free"_s);

    if (s.disk && s.disk->freeBytes) {
        // The daemon's own floor applies when it sends one. The same value goes into the headline,
        // so the figure shown is the one tested. Free space already under the floor counts as low
        // here too, since the difference is then negative.
        const qint64 floorBytes = s.disk->floorBytes.value_or(floor);
        if (thisMacSpaceLow(*s.disk->freeBytes, floorBytes)) {
            ThisMacStatus::Outline outline = thisMacOutline(ThisMacOutcome::spaceLow, device);
            outline.headline = u"Space is getting low. Below "_s + thisMacGigabytes(floorBytes) + u" GB"_s
                + u" free, local agents pause."_s;
            outline.summary = summary.join(thisMacJoiner);
            return ThisMacStatus(std::move(outline));
        }
    }

    if (unfinished)
        return thisMacOutcome(ThisMacOutcome::setupUnfinished, device);

    // The headline counts folders where the summary gives free space: with 2 agents and 1 folder
    // it reads "Local agents run here. 2 agents · 1 folder."
    QStringList counts;
    if (agents)
        counts.append(*agents);
    if (inputs.folders)
        counts.append(thisMacCount(*inputs.folders, u"folder"_s, u"folders"_s));
    ThisMacStatus::Outline outline = thisMacOutline(ThisMacOutcome::ready, device);
    outline.headline = counts.isEmpty() ? u"Local agents run here."_s
                                        : u"Local agents run here. "_s + counts.join(thisMacJoiner) + u'.';
    outline.summary = summary.join(thisMacJoiner);
    return ThisMacStatus(std::move(outline));
}

QList<PlatformAgent> agentsHere(const QList<PlatformAgent> &agents, const std::optional<QString> &device)
{
    QList<PlatformAgent> here;
    // Needed for more than speed: hostOf gives none for agents that aren't local or are
    // terminated, and two absent values compare equal, so without this return they would all be
    // listed as being here.
    if (!device)
        return here;
    for (const PlatformAgent &agent : agents) {
        if (hostOf(agent) == device)
            here.append(agent);
    }
    return here;
}

std::optional<QString> hostOf(const PlatformAgent &agent)
{
    // A terminated agent has no host even if its placement is still local, so agentsHere leaves it
    // out.
    if (!agent.placement.isLocal() || agent.state.value() == PlatformAgentState::terminated)
        return std::nullopt;
    return agent.placement.device();
}

} // namespace quenby::ThisMac
