/*
 * Checks how ThisMac turns a snapshot of facts about the computer into one ThisMacStatus. The main
 * test starts from inputs that describe a ready computer, lets each case change a few of them, and
 * compares the result with a status built by hand from an Outline. Since many conditions can hold
 * at once, several cases exist to fix which one wins. The remaining tests cover the helpers behind
 * that decision: processor support, set-up steps, version comparison, elapsed times and the agents
 * placed on a device. Time comes in as an input, so no result depends on the real clock.
 */
#include "Agentd/ThisMac.h"

#include "Agentd/LoginItemError.h"
#include "Cloud/CloudWords.h"

#include "Support/FakeLoginItems.h"
#include "Support/FixedHostFacts.h"
#include "Support/RunTask.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using MacStep = ThisMacStatus::Step;
using MacStepState = ThisMacStatus::Step::State;
using MacAction = ThisMacStatus::Action;
using MacPhase = ThisMacStatus::Phase;

// Used both in the daemon's pairing record and in the account's device list. The two must agree,
// or the status becomes otherAccount.
const QString thisMacDevice = u"dev-0123456789ab"_s;
// The fixed present moment. Cases place their events at offsets from it, so limits such as 20 s
// and 30 s are hit exactly.
const QDateTime thisMacNow = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// Every field, one per line, so a failing case shows exactly what differs.
std::string thisMacDump(const ThisMacStatus &status)
{
    // Quotes a value that is present, so an empty string prints differently from a missing one.
    const auto text = [](const std::optional<QString> &value) { return value ? u'"' + *value + u'"' : u"none"_s; };
    QStringList actions;
    for (MacAction action : status.actions)
        actions.append(QString::number(int(action)));
    QStringList steps;
    for (const MacStep &step : status.steps) {
        // Seventeen significant digits are enough to tell any two different doubles apart, so a
        // tiny difference in progress shows in the dump.
        steps.append(step.title + u" / "_s + text(step.detail) + u" / "_s + QString::number(int(step.state)) + u" / "_s
            + (step.progress ? QString::number(*step.progress, 'g', 17) : u"none"_s));
    }
    // A field added to ThisMacStatus needs a line here too. Otherwise a case that differs in that
    // field alone fails the equality check while both dumps look the same.
    const QStringList lines {
        u"phase "_s + QString::number(int(status.phase)),
        u"headline "_s + status.headline,
        u"detail "_s + text(status.detail),
        u"action "_s + QString::number(int(status.action)),
        u"actions "_s + actions.join(u','),
        u"notes "_s + status.notes.join(u" | "_s),
        u"summary "_s + status.summary,
        u"sidebar "_s + QString::number(status.showsInSidebar),
        u"needsPerson "_s + QString::number(status.needsPerson),
        u"device "_s + text(status.device),
        u"badge "_s + status.badge + u" / "_s + QString::number(int(status.badgeTone)),
        u"title "_s + status.title + u" / "_s + QString::number(int(status.tone)),
        u"actionNote "_s + text(status.actionNote),
        u"steps "_s + steps.join(u" | "_s),
        u"whatHappened "_s + status.whatHappened.join(u" | "_s),
        u"spaceLow "_s + QString::number(status.spaceLow) + u" showsPanel "_s + QString::number(status.showsPanel),
    };
    return lines.join(u'\n').toStdString();
}

// Fetches the expected sentence from the same word list by its code. The cases then check which
// code is chosen, and rewording a sentence doesn't break them.
QString vocabulary(const char16_t *code)
{
    // No length is passed, so the code must end in a null character, as string literals do.
    return CloudWords::sentence(QString::fromUtf16(code));
}

// A computer that is ready, with every record present: the cases change what they test.
ThisMac::Inputs readyComputer()
{
    AgentdStatus status;
    // The same version as bundledVersion below, so the daemon doesn't count as out of date. A case
    // that tests versions changes one side or both.
    status.agentd = AgentdStatus::Agentd { u"2.4.9"_s, {} };
    status.hardware = AgentdStatus::Hardware { u"x86_64"_s, true, true };
    // The since time is left unset, which makes no difference while online. A case that switches
    // to connecting without setting it gets offline at once.
    status.pairing
        = AgentdStatus::Pairing { .state = AgentdStatus::Pairing::State(u"online"_s), .device = thisMacDevice };
    // The state alone is not enough: if the ready version is missing, the status goes back to
    // preparing and offers to try again.
    status.image = AgentdStatus::Image { .state = AgentdStatus::Image::State(u"ready"_s), .ready = u"img-7"_s };
    // Sizes are read in decimal units, so this shows as "50 GB free". With floorBytes unset, the
    // default floor of 5 GB applies.
    status.disk = AgentdStatus::Disk { .freeBytes = 50'000'000'000, .low = false };
    // Counts as the number of agents while Inputs::agents is unset; once that is set, as in the
    // case with 3, it replaces this total.
    status.units = AgentdStatus::Units { .total = 2 };

    PlatformDevice device;
    device.id = thisMacDevice;
    device.name = u"Workstation"_s;
    // The image digest and a finished base disk are both needed for ready. Without the digest, or
    // with the disk still building, the third set-up step is under way.
    device.imageDigest = u"sha256:00"_s;
    device.baseDisk = PlatformDevice::BaseDisk::ready();

    // The runtimes appear in the set-up steps joined as "Claude, Codex", a text that steps()
    // repeats literally, so the two must change together.
    return ThisMac::Inputs {
        .hardware = ThisMac::Hardware::appleSilicon,
        .serverHasLocal = true,
        .loginItem = LoginItemStatus::enabled,
        .agentd = ThisMac::AgentdAnswer::answer(status),
        .devices = QList { device },
        .account = u"ada@example.com"_s,
        .bundledVersion = u"2.4.9"_s,
        .folders = 3,
        .runtimes = QStringList { u"Claude"_s, u"Codex"_s },
        .now = thisMacNow,
    };
}

// Returns a reference into the inputs, so edits through it reach ThisMac::status. It works only
// while agentd holds an answer: after a case has set noAnswer or tooOld, std::get throws.
AgentdStatus &answerOf(ThisMac::Inputs &inputs)
{
    return std::get<AgentdStatus>(inputs.agentd.value);
}

// Takes the title from ThisMac::setupSteps, so these tests check state, detail and progress but
// not the wording of the titles. The index must be that of an existing step.
MacStep step(int index, MacStepState state, std::optional<QString> detail = {}, std::optional<double> progress = {})
{
    return MacStep { ThisMac::setupSteps[index].toString(), std::move(detail), state, progress };
}

// The set-up steps with `now` under way and the runtimes on the last step.
QList<MacStep> steps(int now, std::optional<QString> doing = {}, std::optional<double> progress = {})
{
    QList<MacStep> list;
    for (int i = 0; i < 3; ++i) {
        QStringList details;
        // The last step names the runtimes whether it is done, under way or still to come.
        if (i == 2)
            details.append(u"Claude, Codex"_s);
        // The first step takes neither a doing text nor progress, even when it is the one under
        // way.
        if (i == now && i != 0 && doing)
            details.append(*doing);
        const MacStepState state = i < now ? MacStepState::done : i == now ? MacStepState::now : MacStepState::later;
        // With nothing to say, the detail is missing rather than an empty string, and the
        // comparison tells those two apart.
        list.append(step(i, state, details.isEmpty() ? std::nullopt : std::optional(details.join(u" · "_s)),
            i == now && i != 0 ? progress : std::nullopt));
    }
    return list;
}

// Returns an Outline and not a finished status, because the constructor derives further fields.
// Cases must make their edits before that happens.
ThisMacStatus::Outline gettingReadyOutline(std::optional<QString> device = thisMacDevice)
{
    return ThisMacStatus::Outline { .phase = MacPhase::preparing,
        .headline = ThisMac::gettingReady.toString(),
        .summary = u"Getting ready"_s,
        .device = std::move(device),
        .steps = steps(1) };
}

// Sets the state and nothing else. Byte counts, code and ready version stay empty unless the case
// fills them in.
AgentdStatus::Image imageIn(const QString &state)
{
    return AgentdStatus::Image { .state = AgentdStatus::Image::State(state) };
}

// The cases also fix precedence where several conditions hold. An unsupported processor or a
// server without local agents hides everything; a login item awaiting approval beats whatever the
// daemon says; an outdated daemon beats missing virtualization; full disk beats a slow connection;
// low space beats a base disk that failed. Reordering the checks in ThisMac::status breaks these
// cases first.
TEST(ThisMacTest, TheStatusFollowsItsDecisionTable)
{
    using Change = std::function<void(ThisMac::Inputs &)>;
    struct Case
    {
        const char *name;
        // Runs on a fresh ready computer, so it lists just the differences and cannot affect other
        // cases.
        Change change;
        ThisMacStatus expected;
    };
    // Dereferences the optional record without a check, so it may be used only while the inputs
    // hold an answer with a pairing.
    const auto pairing = [](ThisMac::Inputs &inputs) -> AgentdStatus::Pairing & { return *answerOf(inputs).pairing; };
    // Places the start of connecting this many seconds before now. The limits include their own
    // second: 29 s still counts as ready, 30 s up to 119 s shows connecting, and 120 s is offline.
    const auto connectingFor = [pairing](qint64 seconds) {
        return [pairing, seconds](ThisMac::Inputs &inputs) {
            pairing(inputs).state = AgentdStatus::Pairing::State(u"connecting"_s);
            pairing(inputs).since = thisMacNow.addSecs(-seconds);
        };
    };
    // Takes milliseconds so that a case can sit just under the limit: 19'900 is still starting,
    // while 20'000 is notAnswering. The elapsed time also appears in whatHappened, where 125'000
    // reads "2 min ago".
    const auto silentFor = [](qint64 milliseconds) {
        return [milliseconds](ThisMac::Inputs &inputs) {
            inputs.agentd = ThisMac::AgentdAnswer::noAnswer(thisMacNow.addMSecs(-milliseconds));
        };
    };
    // The download cases built with this check rounding and capping. 12'345'678 of 845'000'000
    // bytes reads "12 of 845 MB" while progress keeps the exact fraction. 3'000'000 of 2'500'000
    // reads "3 of 3 MB" because 2.5 rounds up, and progress stops at 1.0. For the base disk, 0.456
    // reads 46 % and 0.125 reads 13 %.
    const auto withPreparing
        = [](ThisMacStatus::Outline outline, const std::function<void(ThisMacStatus::Outline &)> &edit) {
              // The outline was passed by value, so this edit leaves the caller's copy alone.
              edit(outline);
              return ThisMacStatus(outline);
          };

    // Expected both for a login item that is not registered and for one that is not found; the
    // status doesn't tell them apart.
    const ThisMacStatus notSetUp(ThisMacStatus::Outline { .phase = MacPhase::notSetUp,
        .headline
        = u"Run agents on this computer, in folders you choose. Each one is sandboxed; it sees only its folder."_s,
        .action = MacAction::setUp,
        .summary = u"Not set up"_s,
        .actionNote = u"A few minutes"_s });
    // Reached in two ways: the daemon refused as too old, or the bundled version is newer than the
    // one it reports. Numbers are compared, so a bundled 2.4.10 is newer than a running 2.4.9.
    const ThisMacStatus tooOld(ThisMacStatus::Outline { .phase = MacPhase::tooOld,
        .headline = vocabulary(u"agentd_too_old"),
        .action = MacAction::restartService,
        .summary = u"Needs a restart"_s,
        .needsPerson = true });
    // Shares the notSetUp phase and the setUp action with the status above, but here the login
    // item is enabled and the pairing is what's missing. It covers the unpaired state, and online
    // or an unknown state without a device.
    const ThisMacStatus notConnected(ThisMacStatus::Outline { .phase = MacPhase::notSetUp,
        .headline = u"This computer isn't connected to your account yet."_s,
        .action = MacAction::setUp,
        .summary = u"Not connected"_s });
    // Connecting is a look of the offline phase, not a phase of its own. The device is a parameter
    // because this status also appears when no pairing record or device is known, and an unknown
    // pairing state with a device ends here too.
    const auto connecting = [](std::optional<QString> device) {
        return ThisMacStatus(ThisMacStatus::Outline { .phase = MacPhase::offline,
            .headline = u"Connecting to Larkwell…"_s,
            .summary = u"Connecting…"_s,
            .device = std::move(device),
            .look = ThisMacStatus::Look::connecting });
    };
    // The same phase as connecting but without a look, which gives it the offline badge. It
    // carries no action, as its headline says that agents reconnect by themselves.
    const ThisMacStatus offline(ThisMacStatus::Outline { .phase = MacPhase::offline,
        .headline
        = u"This computer can't reach Larkwell right now. Agents here keep working and reconnect by themselves."_s,
        .summary = u"Offline"_s,
        .device = thisMacDevice });
    // Covers ready statuses whose action is open. Low space and a failed base disk are ready as
    // well but offer other actions, so they are built separately.
    const auto ready = [](const QString &headline, const QString &summary) {
        return ThisMacStatus(ThisMacStatus::Outline { .phase = MacPhase::ready,
            .headline = headline,
            .action = MacAction::open,
            .summary = summary,
            .device = thisMacDevice });
    };
    // The counts come from readyComputer: 2 units, 3 folders and 50'000'000'000 free bytes. A
    // count that is missing drops out of the text, whereas zero stays as "0 agents".
    const ThisMacStatus readyAsBuilt
        = ready(u"Local agents run here. 2 agents · 3 folders."_s, u"Ready · 2 agents · 50 GB free"_s);
    // 7'900'000'000 free bytes round to "8 GB", and the headline names the floor, not the free
    // space. The warning starts above the floor, and a floor from the daemon moves it: 12 GB free
    // warns when the floor is 10 GB. Another case pairs the largest free space with the smallest
    // floor, whose difference doesn't fit in a qint64, so a plain subtraction would overflow.
    const ThisMacStatus spaceLow(ThisMacStatus::Outline { .phase = MacPhase::ready,
        .headline = u"Space is getting low. Below 5 GB free, local agents pause."_s,
        .action = MacAction::seeStorage,
        .summary = u"Ready · 2 agents · 8 GB free"_s,
        .device = thisMacDevice,
        .look = ThisMacStatus::Look::spaceLow });

    // clang-format off
    const Case cases[] = {
        {"a processor agents cannot run on", [](auto &in) { in.hardware = ThisMac::Hardware::intel; }, ThisMacStatus::hidden()},
        {"a platform without agents on computers", [](auto &in) { in.serverHasLocal = false; in.loginItem = LoginItemStatus::requiresApproval; }, ThisMacStatus::hidden()},

        {"login item waits for approval, whatever the daemon says", [](auto &in) { in.loginItem = LoginItemStatus::requiresApproval; in.agentd = ThisMac::AgentdAnswer::tooOld(); },
            ThisMacStatus(ThisMacStatus::Outline { .phase = MacPhase::requiresApproval, .headline = u"Linux needs you to allow Larkwell Agents in Startup Applications before agents can run here."_s,
                .action = MacAction::openLoginItems, .summary = u"Needs your approval"_s, .needsPerson = true })},
        {"login item not registered", [](auto &in) { in.loginItem = LoginItemStatus::notRegistered; }, notSetUp},
        {"login item not found", [](auto &in) { in.loginItem = LoginItemStatus::notFound; }, notSetUp},

        {"silent for 19.9 s", silentFor(19'900),
            ThisMacStatus(ThisMacStatus::Outline { .phase = MacPhase::starting, .headline = u"You can keep working; agents can start here when it’s done."_s,
                .summary = u"Starting…"_s, .steps = steps(0) })},
        {"silent for 20 s", silentFor(20'000),
            ThisMacStatus(ThisMacStatus::Outline { .phase = MacPhase::notAnswering, .headline = vocabulary(u"agentd_not_answering"),
                .actions = QList { MacAction::restartService, MacAction::whatHappened }, .summary = u"Not answering"_s, .needsPerson = true,
                .whatHappened = { u"It stopped answering 20 s ago."_s, u"Larkwell Agents is allowed in Startup Applications."_s } })},
        {"silent for 125 s", silentFor(125'000),
            ThisMacStatus(ThisMacStatus::Outline { .phase = MacPhase::notAnswering, .headline = vocabulary(u"agentd_not_answering"),
                .actions = QList { MacAction::restartService, MacAction::whatHappened }, .summary = u"Not answering"_s, .needsPerson = true,
                .whatHappened = { u"It stopped answering 2 min ago."_s, u"Larkwell Agents is allowed in Startup Applications."_s } })},
        {"the daemon refused as too old", [](auto &in) { in.agentd = ThisMac::AgentdAnswer::tooOld(); }, tooOld},
        {"the shipped daemon is newer", [](auto &in) { in.bundledVersion = u"2.4.10"_s; }, tooOld},
        {"before a missing virtualization", [](auto &in) { in.bundledVersion = u"2.5"_s; answerOf(in).hardware->virtualization = false; }, tooOld},
        {"a shipped 2.4 is not newer than 2.4.0", [](auto &in) { in.bundledVersion = u"2.4"_s; answerOf(in).agentd->version = u"2.4.0"_s; }, readyAsBuilt},
        {"no virtualization", [](auto &in) { answerOf(in).hardware->virtualization = false; },
            ThisMacStatus(ThisMacStatus::Outline { .phase = MacPhase::unsupported, .headline = vocabulary(u"image_unsupported"), .summary = u"Can't run agents"_s })},
        {"no hardware record lets the computer through", [](auto &in) { answerOf(in).hardware.reset(); }, readyAsBuilt},

        {"unpaired", [pairing](auto &in) { pairing(in).state = AgentdStatus::Pairing::State(u"unpaired"_s); }, notConnected},
        {"online without a device", [pairing](auto &in) { pairing(in).device.reset(); }, notConnected},
        {"an unknown state without a device", [pairing](auto &in) { pairing(in).state = AgentdStatus::Pairing::State(u"sleeping"_s); pairing(in).device.reset(); }, notConnected},
        {"no state and no device goes on", [pairing](auto &in) { pairing(in).state.reset(); pairing(in).device.reset(); }, connecting(std::nullopt)},
        {"a device the account does not list", [](auto &in) { in.devices->first().id = u"dev-ffffffffffff"_s; },
            ThisMacStatus(ThisMacStatus::Outline { .phase = MacPhase::otherAccount, .headline = u"This computer is connected to another Larkwell account, or was removed from yours."_s,
                .action = MacAction::connectHere, .summary = u"Connected to another account"_s, .needsPerson = true })},
        {"the same device while the devices are not loaded", [](auto &in) { in.devices.reset(); }, readyAsBuilt},
        {"refused", [pairing](auto &in) { pairing(in).state = AgentdStatus::Pairing::State(u"refused"_s); },
            ThisMacStatus(ThisMacStatus::Outline { .phase = MacPhase::refused, .headline = u"Reconnecting this computer to your account…"_s,
                .action = MacAction::tryAgain, .summary = u"Reconnecting"_s, .device = thisMacDevice })},

        {"no image record", [](auto &in) { answerOf(in).image.reset(); }, ThisMacStatus(gettingReadyOutline())},
        {"an image state this copy does not know", [](auto &in) { answerOf(in).image = imageIn(u"thawing"_s); }, ThisMacStatus(gettingReadyOutline())},
        {"downloading without a total", [](auto &in) { auto image = imageIn(u"downloading"_s); image.bytes = 5; answerOf(in).image = image; }, ThisMacStatus(gettingReadyOutline())},
        {"downloading a total of 0", [](auto &in) { auto image = imageIn(u"downloading"_s); image.bytes = 0; image.total = 0; answerOf(in).image = image; }, ThisMacStatus(gettingReadyOutline())},
        {"waiting for space", [](auto &in) { auto image = imageIn(u"waiting"_s); image.needBytes = 2'500'000'000; answerOf(in).image = image; },
            withPreparing(gettingReadyOutline(), [](auto &o) { o.detail = vocabulary(u"image_disk_low"); o.notes = { u"Paused: needs 2.5 GB more free space."_s };
                // Waiting without a code is taken as waiting for space: the disk sentence appears,
                // and needBytes of 2'500'000'000 becomes the note "2.5 GB". The pause shows both
                // in the summary and on the step, and needsPerson is set.
                o.summary = u"Getting ready · paused"_s; o.needsPerson = true; o.steps = steps(1, u"paused"_s); })},
        {"waiting for another reason", [](auto &in) { auto image = imageIn(u"waiting"_s); image.code = u"image_unavailable"_s; image.needBytes = 1; answerOf(in).image = image; },
            withPreparing(gettingReadyOutline(), [](auto &o) { o.detail = vocabulary(u"image_unavailable");
                // The code picks the sentence here and the note is gone, although needBytes is
                // set, because the wait is not about space.
                o.summary = u"Getting ready · paused"_s; o.needsPerson = true; o.steps = steps(1, u"paused"_s); })},
        {"downloading", [](auto &in) { auto image = imageIn(u"downloading"_s); image.bytes = 12'345'678; image.total = 845'000'000; answerOf(in).image = image; },
            withPreparing(gettingReadyOutline(), [](auto &o) { o.summary = u"Getting ready · 12 of 845 MB"_s; o.steps = steps(1, u"12 of 845 MB"_s, 12'345'678.0 / 845'000'000.0); })},
        {"more bytes than the total", [](auto &in) { auto image = imageIn(u"downloading"_s); image.bytes = 3'000'000; image.total = 2'500'000; answerOf(in).image = image; },
            withPreparing(gettingReadyOutline(), [](auto &o) { o.summary = u"Getting ready · 3 of 3 MB"_s; o.steps = steps(1, u"3 of 3 MB"_s, 1.0); })},
        {"verifying", [](auto &in) { answerOf(in).image = imageIn(u"verifying"_s); },
            withPreparing(gettingReadyOutline(), [](auto &o) { o.steps = steps(1, u"checking the download"_s); })},
        {"expanding", [](auto &in) { answerOf(in).image = imageIn(u"expanding"_s); },
            withPreparing(gettingReadyOutline(), [](auto &o) { o.steps = steps(1, u"unpacking"_s); })},
        {"absent", [](auto &in) { answerOf(in).image = imageIn(u"absent"_s); },
            withPreparing(gettingReadyOutline(), [](auto &o) { o.action = MacAction::tryAgain; })},
        {"ready without a ready version", [](auto &in) { answerOf(in).image->ready.reset(); },
            withPreparing(gettingReadyOutline(), [](auto &o) { o.action = MacAction::tryAgain; })},
        {"failed", [](auto &in) { answerOf(in).image = imageIn(u"failed"_s); },
            ThisMacStatus(ThisMacStatus::Outline { .phase = MacPhase::imageFailed, .headline = vocabulary(u"image_download_failed"), .action = MacAction::tryAgain,
                .summary = u"Couldn't get ready"_s, .needsPerson = true, .device = thisMacDevice })},
        {"failed with a code", [](auto &in) { auto image = imageIn(u"failed"_s); image.code = u"image_corrupt"_s; answerOf(in).image = image; },
            ThisMacStatus(ThisMacStatus::Outline { .phase = MacPhase::imageFailed, .headline = vocabulary(u"image_corrupt"), .action = MacAction::tryAgain,
                .summary = u"Couldn't get ready"_s, .needsPerson = true, .device = thisMacDevice })},

        {"out of space before any connection test", [connectingFor](auto &in) { connectingFor(500)(in); answerOf(in).disk->low = true; },
            ThisMacStatus(ThisMacStatus::Outline { .phase = MacPhase::diskLow, .headline = vocabulary(u"disk_low"),
                .actions = QList { MacAction::seeStorage, MacAction::moveToCloud }, .summary = u"Out of space"_s, .needsPerson = true, .device = thisMacDevice })},
        {"no pairing record", [](auto &in) { answerOf(in).pairing.reset(); in.devices.reset(); }, connecting(std::nullopt)},
        {"no pairing state", [pairing](auto &in) { pairing(in).state.reset(); }, connecting(thisMacDevice)},
        {"a pairing state this copy does not know", [pairing](auto &in) { pairing(in).state = AgentdStatus::Pairing::State(u"sleeping"_s); }, connecting(thisMacDevice)},
        {"connecting for 29 s still counts as ready", connectingFor(29), readyAsBuilt},
        {"connecting for 30 s", connectingFor(30), connecting(thisMacDevice)},
        {"connecting for 119 s", connectingFor(119), connecting(thisMacDevice)},
        {"connecting for 120 s", connectingFor(120), offline},
        {"connecting since an unknown time", [pairing](auto &in) { pairing(in).state = AgentdStatus::Pairing::State(u"connecting"_s); }, offline},

        {"the account's device has no image", [](auto &in) { in.devices->first().imageDigest.reset(); },
            withPreparing(gettingReadyOutline(), [](auto &o) { o.steps = steps(2); })},
        {"the base disk is building", [](auto &in) { in.devices->first().baseDisk = PlatformDevice::BaseDisk::building(u"Copying tools"_s, 0.456); },
            withPreparing(gettingReadyOutline(), [](auto &o) { o.summary = u"Getting ready · 46 %"_s; o.steps = steps(2, u"Copying tools"_s, 0.456); })},
        {"a building step without a name", [](auto &in) { in.devices->first().baseDisk = PlatformDevice::BaseDisk::building(QString(), 0.125); },
            withPreparing(gettingReadyOutline(), [](auto &o) { o.summary = u"Getting ready · 13 %"_s; o.steps = steps(2, std::nullopt, 0.125); })},
        {"space getting low under the default floor", [](auto &in) { answerOf(in).disk->freeBytes = 7'900'000'000; }, spaceLow},
        {"before an unfinished set-up", [](auto &in) { answerOf(in).disk->freeBytes = 7'900'000'000; in.devices->first().baseDisk = PlatformDevice::BaseDisk::failed(); }, spaceLow},
        {"under the daemon's own floor", [](auto &in) { answerOf(in).disk->freeBytes = 12'000'000'000; answerOf(in).disk->floorBytes = 10'000'000'000; },
            ThisMacStatus(ThisMacStatus::Outline { .phase = MacPhase::ready, .headline = u"Space is getting low. Below 10 GB free, local agents pause."_s, .action = MacAction::seeStorage,
                .summary = u"Ready · 2 agents · 12 GB free"_s, .device = thisMacDevice, .look = ThisMacStatus::Look::spaceLow })},
        {"just over the warning line", [](auto &in) { answerOf(in).disk->freeBytes = ThisMac::floor + ThisMac::warnAbove + 1; },
            ready(u"Local agents run here. 2 agents · 3 folders."_s, u"Ready · 2 agents · 8 GB free"_s)},
        {"a floor far below any free space", [](auto &in) { answerOf(in).disk->freeBytes = std::numeric_limits<qint64>::max(); answerOf(in).disk->floorBytes = std::numeric_limits<qint64>::min(); },
            ready(u"Local agents run here. 2 agents · 3 folders."_s, u"Ready · 2 agents · 9223372037 GB free"_s)},
        {"set-up did not finish", [](auto &in) { in.devices->first().baseDisk = PlatformDevice::BaseDisk::failed(); },
            ThisMacStatus(ThisMacStatus::Outline { .phase = MacPhase::ready, .headline = u"Setting up didn’t finish, so agents here take a few minutes to start. Try again to finish it."_s,
                .action = MacAction::tryAgain, .summary = u"Ready · setup didn’t finish"_s, .device = thisMacDevice })},
        {"ready", [](auto &) {}, readyAsBuilt},
        {"one agent, three folders, no disk record", [](auto &in) { answerOf(in).units->total = 1; answerOf(in).disk.reset(); },
            ready(u"Local agents run here. 1 agent · 3 folders."_s, u"Ready · 1 agent"_s)},
        {"nothing counted", [](auto &in) { answerOf(in).units.reset(); answerOf(in).disk.reset(); in.folders.reset(); }, ready(u"Local agents run here."_s, u"Ready"_s)},
        {"zero agents and one folder", [](auto &in) { answerOf(in).units->total = 0; in.folders = 1; answerOf(in).disk->freeBytes = 49'500'000'000; },
            ready(u"Local agents run here. 0 agents · 1 folder."_s, u"Ready · 0 agents · 50 GB free"_s)},
        // The account's agents here, counted by the agent groups, stand in for the daemon's units.
        {"the account's agents here counted", [](auto &in) { in.agents = 3; },
            ready(u"Local agents run here. 3 agents · 3 folders."_s, u"Ready · 3 agents · 50 GB free"_s)},
        {"the account's agents here without the daemon's units", [](auto &in) { answerOf(in).units.reset(); in.agents = 1; },
            ready(u"Local agents run here. 1 agent · 3 folders."_s, u"Ready · 1 agent · 50 GB free"_s)},
    };
    // clang-format on

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since the change edits it in place.
        ThisMac::Inputs inputs = readyComputer();
        c.change(inputs);
        const ThisMacStatus actual = ThisMac::status(inputs);
        // Compares the dumps first, because a mismatch in them shows the differing line by name.
        EXPECT_EQ(thisMacDump(actual), thisMacDump(c.expected));
        // The comparison that counts, since it uses the type's own equality and would notice a
        // field the dump leaves out.
        EXPECT_TRUE(actual == c.expected);
    }
}

// Nothing on Linux runs an application from a moved-aside copy, so this never shows here;
// where a platform reports it, it comes before anything the login item says.
TEST(ThisMacTest, AMovedAsideApplicationComesBeforeTheLoginItem)
{
    ThisMac::Inputs inputs = readyComputer();
    inputs.translocated = true;
    // Sets a competing condition that gives requiresApproval by itself, so the phase below proves
    // which check comes first.
    inputs.loginItem = LoginItemStatus::requiresApproval;
    const ThisMacStatus status = ThisMac::status(inputs);
    EXPECT_EQ(status.phase, MacPhase::moveToApplications);
    EXPECT_EQ(status.summary, u"Needs moving to Applications"_s);
    EXPECT_TRUE(status.needsPerson);
    EXPECT_TRUE(status.actions.isEmpty());
    // The daemon's answer does name a device, but this status is decided before the pairing is
    // used and so carries none.
    EXPECT_FALSE(status.device.has_value());

    // The processor check comes earlier still: the application remains moved aside, yet nothing is
    // shown.
    inputs.hardware = ThisMac::Hardware::intel;
    EXPECT_EQ(ThisMac::status(inputs), ThisMacStatus::hidden());
}

// The two Hardware values work as supported and unsupported here: the default facts and arm64 both
// give appleSilicon, and i386 gives intel.
TEST(ThisMacTest, OnlyASupportedProcessorCountsAsOneAgentsRunOn)
{
    FixedHostFacts facts;
    EXPECT_EQ(ThisMac::hardware(facts), ThisMac::Hardware::appleSilicon);
    facts.cpuArchitecture = u"arm64"_s;
    EXPECT_EQ(ThisMac::hardware(facts), ThisMac::Hardware::appleSilicon);
    facts.cpuArchitecture = u"i386"_s;
    EXPECT_EQ(ThisMac::hardware(facts), ThisMac::Hardware::intel);
}

TEST(ThisMacTest, TheLoginItemDecidesWhetherThisComputerIsSetUp)
{
    FakeLoginItems items;
    // The daemon has been silent for 5 s, below the 20 s limit, so an enabled login item leads to
    // starting and not to notAnswering. The login item is then the one input that the steps below
    // change.
    ThisMac::Inputs inputs { .serverHasLocal = true,
        .agentd = ThisMac::AgentdAnswer::noAnswer(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)),
        .now = QDateTime(QDate(2026, 3, 1), QTime(9, 0, 5), Qt::UTC) };

    inputs.loginItem = runTask(items.status());
    inputs.translocated = items.translocated();
    // A login item that was never registered outranks the daemon's silence, so the phase is
    // notSetUp and not starting.
    EXPECT_EQ(ThisMac::status(inputs).phase, ThisMacStatus::Phase::notSetUp);

    runTask(items.registerItem());
    // The inputs hold a copy of the login item's status, so it must be read again after each
    // change.
    inputs.loginItem = runTask(items.status());
    EXPECT_EQ(ThisMac::status(inputs).phase, ThisMacStatus::Phase::starting);

    runTask(items.unregister());
    // Set by hand after unregistering, to act out a system that withholds approval. The next
    // registration then throws, and the status read afterwards still says requiresApproval.
    items.state = LoginItemStatus::requiresApproval;
    EXPECT_THROW(runTask(items.registerItem()), LoginItemError);
    inputs.loginItem = runTask(items.status());
    EXPECT_EQ(ThisMac::status(inputs).phase, ThisMacStatus::Phase::requiresApproval);
    // A registration that throws is recorded as well, which is why "register" appears twice.
    // Setting the state directly and asking about translocation leave no entry.
    EXPECT_EQ(items.calls(),
        (QStringList { u"status"_s, u"register"_s, u"status"_s, u"unregister"_s, u"register"_s, u"status"_s }));
}

// The arguments of setup are the index of the step under way, the runtimes, what is being done and
// the progress.
TEST(ThisMacTest, SetUpStepsMarkTheStepUnderWay)
{
    // The first step ignores both the doing text and the 0.5, while the runtimes already stand on
    // the last step, which is still to come.
    const QList<MacStep> first = ThisMac::setup(0, u"Claude"_s, u"ignored at the first step"_s, 0.5);
    EXPECT_EQ(first,
        (QList {
            step(0, MacStepState::now), step(1, MacStepState::later), step(2, MacStepState::later, u"Claude"_s) }));

    // Without runtimes the last step has no detail at all.
    const QList<MacStep> second = ThisMac::setup(1, std::nullopt, u"unpacking"_s, 0.25);
    EXPECT_EQ(second,
        (QList { step(0, MacStepState::done), step(1, MacStepState::now, u"unpacking"_s, 0.25),
            step(2, MacStepState::later) }));

    // When the last step is under way, its detail joins the runtimes and the doing text in that
    // order, and missing progress stays missing.
    const QList<MacStep> last = ThisMac::setup(2, u"Claude"_s, u"copying"_s, std::nullopt);
    EXPECT_EQ(last,
        (QList { step(0, MacStepState::done), step(1, MacStepState::done),
            step(2, MacStepState::now, u"Claude · copying"_s) }));
}

// A version that cannot be read on either side gives false, so through this check odd version text
// never makes a daemon look too old.
TEST(ThisMacTest, VersionsCompareNumberByNumber)
{
    struct Case
    {
        QString a;
        QString b;
        bool newer;
    };
    // Missing parts count as zero, so 1.2 and 1.2.0 are equal and neither is newer. A part must be
    // plain ASCII digits: an empty part, a sign, a suffix or other scripts' digits make the
    // version unreadable. Leading zeros are fine, as 010 is 10 and beats 9. The largest part is
    // 9223372036854775807, the top of a signed 64-bit integer; one more no longer fits and gives
    // false.
    const Case cases[] = {
        { u"1.10"_s, u"1.9"_s, true },
        { u"1.9"_s, u"1.10"_s, false },
        { u"2.4.10"_s, u"2.4.9"_s, true },
        { u"1.2"_s, u"1.2.0"_s, false },
        { u"1.2.0"_s, u"1.2"_s, false },
        { u"1.2.1"_s, u"1.2"_s, true },
        { u"1.2"_s, u"1.2"_s, false },
        { u"1.3-beta"_s, u"1.2"_s, false },
        { u"1.3"_s, u"1.2-beta"_s, false },
        { u"1..3"_s, u"1.2"_s, false },
        { u""_s, u"1"_s, false },
        { u"+2"_s, u"1"_s, false },
        { u"١.٢"_s, u"1"_s, false },
        { u"9223372036854775807"_s, u"9223372036854775806"_s, true },
        { u"9223372036854775808"_s, u"1"_s, false },
        { u"010"_s, u"9"_s, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.a + u" against "_s + c.b).toStdString());
        EXPECT_EQ(ThisMac::isNewer(c.a, c.b), c.newer);
    }
}

// Units change at exactly 60 s and 3'600 s, and the value is cut off, not rounded: 59.99 reads 59
// s, 125 reads 2 min and 7'300 reads 2 h.
TEST(ThisMacTest, ElapsedTimesReadShort)
{
    struct Case
    {
        double seconds;
        QString text;
    };
    // Negative times, as when a clock was set back, read as 0 s, and so does NaN. Infinity is
    // capped at the largest signed 64-bit number of seconds, which divided by 3'600 gives
    // 2562047788015215 h. Both need handling before the conversion, because turning such a double
    // into an integer is undefined in C++.
    const Case cases[] = {
        { 0.9, u"0 s ago"_s },
        { -5, u"0 s ago"_s },
        { 1, u"1 s ago"_s },
        { 45, u"45 s ago"_s },
        { 59.99, u"59 s ago"_s },
        { 60, u"1 min ago"_s },
        { 125, u"2 min ago"_s },
        { 3'599, u"59 min ago"_s },
        { 3'600, u"1 h ago"_s },
        { 7'300, u"2 h ago"_s },
        { std::numeric_limits<double>::quiet_NaN(), u"0 s ago"_s },
        { std::numeric_limits<double>::infinity(), u"2562047788015215 h ago"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(ThisMac::ago(c.seconds), c.text);
    }
}

// Uses the id as the name too, since the test looks at ids alone. The state defaults to running,
// so a call names a state only where it matters.
PlatformAgent agent(
    const QString &id, PlatformPlacement placement, PlatformAgentState state = PlatformAgentState::running)
{
    return PlatformAgent { .id = id, .name = id, .state = state, .placement = std::move(placement) };
}

TEST(ThisMacTest, AgentsHereAreTheLiveOnesPlacedOnThatDeviceInInputOrder)
{
    const QString mac = u"dev-00000000000a"_s;
    // One agent for each reason to be kept or dropped. Dropped are the cloud one, the terminated
    // one, the one on another device and the one whose placement is of an unknown kind, even
    // though that names this device. Kept are the running one, the suspended one and the one in an
    // unrecognised state, because a state counts as live unless it is known to have ended.
    const QList<PlatformAgent> agents {
        agent(u"b"_s, PlatformPlacement::local(mac, PlatformPlacement::FolderRef { u"fld-1"_s, true })),
        agent(u"cloud"_s, PlatformPlacement::cloud()),
        agent(u"ended"_s, PlatformPlacement::local(mac), PlatformAgentState::terminated),
        agent(u"other"_s, PlatformPlacement::local(u"dev-00000000000b"_s)),
        agent(u"odd"_s, PlatformPlacement::unknown(mac)),
        agent(u"a"_s, PlatformPlacement::local(mac), PlatformAgentState::fromRaw(u"needs_review"_s)),
        agent(u"asleep"_s, PlatformPlacement::local(mac), PlatformAgentState::suspended),
    };

    QStringList ids;
    for (const PlatformAgent &here : ThisMac::agentsHere(agents, mac))
        ids.append(here.id);
    // The ids are out of alphabetical order on purpose: "b" before "a" shows that the input order
    // is kept and nothing is sorted.
    EXPECT_EQ(ids, (QStringList { u"b"_s, u"a"_s, u"asleep"_s }));

    // With no device known, nothing matches, not even agents that have no device of their own,
    // such as the cloud one.
    EXPECT_TRUE(ThisMac::agentsHere(agents, std::nullopt).isEmpty());
    // Device ids are compared with regard to case, so the same id in capitals is a different
    // device.
    EXPECT_TRUE(ThisMac::agentsHere(agents, u"DEV-00000000000A"_s).isEmpty());
    EXPECT_TRUE(ThisMac::agentsHere({}, mac).isEmpty());
}

} // namespace
