/*
 * Builds the fixed data behind the This Computer page and assembles it into seeded models, picking
 * a scenario by looking for tokens in a text. A table row says which login item state, daemon
 * answer, devices and grants belong together; the model builder turns that row into a Seed, and
 * the seeding function copies the Seed into a new ThisMacModel through its setters. The fixtures
 * lean on one another: device ids, folder ids, keyring ids and the image digest are repeated
 * across lists so that they describe one computer. Most fixtures are function-local statics, so
 * each is built when something first asks for it, and they must not come to depend on each other
 * in a circle. Scenario statuses take their time from the clock passed in, while many fixture
 * times come from the platform samples' clock.
 */
#include "ThisMacSamples.h"

#include "Agentd/HostAccess.h"
#include "Placement/PlatformPlacement.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/Renders/SamplesHome.h"
#include "Support/Clock.h"

#include <QDir>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ThisMacSamples {

namespace {

// Sets the fields every sample computer shares; callers add system version, hardware and folders
// to the returned value afterwards.
PlatformDevice thisMacSampleDevice(QString id, QString name, QString arch, bool online, QDateTime lastSeen)
{
    PlatformDevice made;
    made.id = std::move(id);
    made.name = std::move(name);
    made.arch = std::move(arch);
    made.online = online;
    made.lastSeen = std::move(lastSeen);
    made.diskLow = false;
    return made;
}

// The path is plain concatenation, so `underHome` must begin with a slash: a home of "/home/x" and
// "/Projects/quillet" give "/home/x/Projects/quillet". An absent `bytes` stays distinct from a
// size of 0.
FolderGrant thisMacSampleGrant(QString id, QString name, const QString &underHome, bool readOnlyOnly,
    const QString &state, QList<QString> agents, std::optional<qint64> bytes)
{
    return FolderGrant {
        .id = std::move(id),
        .name = std::move(name),
        .path = QDir::homePath() + underHome,
        .readOnlyOnly = readOnlyOnly,
        .state = FolderGrant::State(state),
        .agents = std::move(agents),
        .bytes = bytes,
    };
}

// How each scenario of the page is made. The rows are tried in order; the first whose token
// the text holds wins, and the last row (no tokens) catches everything else.
enum class ThisMacAnswer { noAnswerNow, noAnswerLongAgo, downloading, spaceLow, outOfSpace, ready };
// How the status is computed: `inputs` uses the row's own values, `otherAccount` does too but
// leaves this computer out of the account's devices, and `ready` takes readyAt() and ignores the
// row's login item and folder count.
enum class ThisMacStatusRule { inputs, otherAccount, ready };
// `fleetWhenAsked` is the one choice that looks at the text again: the fleet if it holds
// "-devices", else this computer alone.
enum class ThisMacDevices { otherMacs, all, thisOnly, fleetWhenAsked };
// `first` is a list of just the first entry of grants(); `troubled` is the separate
// troubledGrants() list.
enum class ThisMacGrants { none, all, first, troubled };

// One row of the table. The fields are independent and nothing checks them against each other, so
// a new row has to keep its status inputs, device list, grants and daemon consistent by itself.
struct ThisMacScenario
{
    // Matched as a case-sensitive substring anywhere in the text, leading hyphen included.
    // scenarioWords() lists this token but not the second one.
    QStringView token;
    // A second token that selects the same scenario; empty when there is none.
    QStringView otherToken;
    // Decides which of the next three fields reach the status calculation.
    ThisMacStatusRule rule;
    LoginItemStatus loginItem;
    ThisMacAnswer answer;
    // Read only under the `inputs` rule. No value and 0 are different inputs: the rows without a
    // daemon answer pass none, while the downloading row passes 0.
    std::optional<qint64> folders;
    // Whether the model gets thisDevice() as its own device; this is separate from whether the
    // device list contains it.
    bool device;
    ThisMacDevices devices;
    ThisMacGrants grants;
    // Whether the raw daemon status is published beside the computed page status. It is false in
    // each row whose answer is one of the two `noAnswer` values.
    bool agentd;
    // Whether a last-checked time is set, 20 seconds before the scenario's clock.
    bool checked;
    bool hostCommands;
};

// Order decides the result. A text holding "-launch-mac-space-low" contains both "-space-low" and
// "-launch-mac-", and gets the space-low row because that one comes first; moving "-launch-mac-"
// up would hide the rows below it from lane flags. The catch-all must stay last. Keep the array
// size equal to the number of rows: a larger size compiles, but fills the end with zeroed rows,
// and back() would then return one of those.
constexpr std::array<ThisMacScenario, 10> thisMacScenarios { {
    { u"-not-set-up", u"-setup", ThisMacStatusRule::inputs, LoginItemStatus::notRegistered, ThisMacAnswer::noAnswerNow,
        std::nullopt, false, ThisMacDevices::otherMacs, ThisMacGrants::none, false, false, false },
    { u"-needs-approval", u"-approval", ThisMacStatusRule::inputs, LoginItemStatus::requiresApproval,
        ThisMacAnswer::noAnswerNow, std::nullopt, false, ThisMacDevices::otherMacs, ThisMacGrants::none, false, false,
        false },
    { u"-not-answering", {}, ThisMacStatusRule::inputs, LoginItemStatus::enabled, ThisMacAnswer::noAnswerLongAgo,
        std::nullopt, true, ThisMacDevices::all, ThisMacGrants::none, false, true, false },
    { u"-getting-ready", u"-downloading", ThisMacStatusRule::inputs, LoginItemStatus::enabled,
        ThisMacAnswer::downloading, 0, true, ThisMacDevices::thisOnly, ThisMacGrants::none, true, true, false },
    { u"-space-low", {}, ThisMacStatusRule::inputs, LoginItemStatus::enabled, ThisMacAnswer::spaceLow, 3, true,
        ThisMacDevices::thisOnly, ThisMacGrants::all, true, true, false },
    { u"-out-of-space", u"-disk-low", ThisMacStatusRule::inputs, LoginItemStatus::enabled, ThisMacAnswer::outOfSpace, 3,
        true, ThisMacDevices::thisOnly, ThisMacGrants::all, true, true, false },
    { u"-other-account", {}, ThisMacStatusRule::otherAccount, LoginItemStatus::enabled, ThisMacAnswer::ready,
        std::nullopt, false, ThisMacDevices::otherMacs, ThisMacGrants::none, true, false, false },
    { u"-commands", u"-devices", ThisMacStatusRule::ready, LoginItemStatus::enabled, ThisMacAnswer::ready, 3, true,
        ThisMacDevices::fleetWhenAsked, ThisMacGrants::first, true, true, true },
    { u"-launch-mac-", {}, ThisMacStatusRule::ready, LoginItemStatus::enabled, ThisMacAnswer::ready, 3, true,
        ThisMacDevices::thisOnly, ThisMacGrants::all, true, true, false },
    { {}, {}, ThisMacStatusRule::ready, LoginItemStatus::enabled, ThisMacAnswer::ready, 3, true, ThisMacDevices::all,
        ThisMacGrants::troubled, true, true, false },
} };

// The reference points into the constant table, so it stays valid for the whole run.
const ThisMacScenario &thisMacScenarioFor(const QString &text)
{
    for (const ThisMacScenario &scenario : thisMacScenarios) {
        for (QStringView token : { scenario.token, scenario.otherToken }) {
            // The empty check is essential: a QString contains the empty string, so without it the
            // first row lacking a second token, "-not-answering", would catch every text that got
            // that far.
            if (!token.isEmpty() && text.contains(token, Qt::CaseSensitive))
                return scenario;
        }
    }
    return thisMacScenarios.back();
}

// The two `noAnswer` values fall through to the ready daemon only to make the function total;
// thisMacAnswerAt() handles them before calling here, and their rows do not publish a daemon. With
// no default label, a compiler can warn when a new enumerator is left out.
const AgentdStatus &thisMacDaemonOf(ThisMacAnswer answer)
{
    switch (answer) {
    case ThisMacAnswer::downloading:
        return downloadingDaemon();
    case ThisMacAnswer::spaceLow:
        return spaceLowDaemon();
    case ThisMacAnswer::outOfSpace:
        return outOfSpaceDaemon();
    case ThisMacAnswer::noAnswerNow:
    case ThisMacAnswer::noAnswerLongAgo:
    case ThisMacAnswer::ready:
        break;
    }
    return readyDaemon();
}

// The silent cases differ only in the time handed to noAnswer(): the clock itself, or 240 seconds
// (four minutes) earlier. The remaining values wrap the matching daemon fixture.
ThisMac::AgentdAnswer thisMacAnswerAt(ThisMacAnswer answer, const QDateTime &clock)
{
    switch (answer) {
    case ThisMacAnswer::noAnswerNow:
        return ThisMac::AgentdAnswer::noAnswer(clock);
    case ThisMacAnswer::noAnswerLongAgo:
        return ThisMac::AgentdAnswer::noAnswer(clock.addSecs(-240));
    case ThisMacAnswer::downloading:
    case ThisMacAnswer::spaceLow:
    case ThisMacAnswer::outOfSpace:
    case ThisMacAnswer::ready:
        break;
    }
    return ThisMac::AgentdAnswer::answer(thisMacDaemonOf(answer));
}

// Holds everything the scenarios do not vary, so two statuses can differ only through the five
// parameters. `now` must be the same clock reading used to build `agentd`, or the age of an
// unanswered call would shift.
ThisMac::Inputs thisMacInputs(LoginItemStatus loginItem, ThisMac::AgentdAnswer agentd,
    QList<PlatformDevice> accountDevices, std::optional<qint64> folders, const QDateTime &clock)
{
    return ThisMac::Inputs {
        .hardware = ThisMac::Hardware::appleSilicon,
        .serverHasLocal = true,
        .loginItem = loginItem,
        .translocated = false,
        .agentd = std::move(agentd),
        .devices = std::move(accountDevices),
        .account = account.toString(),
        .bundledVersion = u"0.1.0"_s,
        .folders = folders,
        .runtimes = runtimeNames(),
        .now = clock,
    };
}

// Copies the ready daemon and replaces only its disk. `low` is taken as given, not worked out from
// the floor of 5,368,709,120 bytes, so callers must pass a flag that agrees with `freeBytes`.
AgentdStatus thisMacDaemonWithDisk(qint64 freeBytes, bool low)
{
    AgentdStatus status = readyDaemon();
    status.disk = AgentdStatus::Disk {
        .freeBytes = freeBytes, .totalBytes = 460'000'000'000, .floorBytes = 5'368'709'120, .low = low
    };
    return status;
}

} // namespace

std::unique_ptr<ThisMacModel> seed(Seed seed)
{
    // The plain constructor is the seeded model: it never polls, never reaches the daemon.
    auto model = std::make_unique<ThisMacModel>();
    // Host access starts empty for every seeded model; a scenario that wants entries has to set
    // them after this function returns, as model() does.
    model->setHostAccess({});
    model->setStatus(std::move(seed.status));
    model->setDevice(std::move(seed.device));
    model->setDevices(std::move(seed.devices));
    model->setGrants(std::move(seed.grants));
    model->setAgentd(std::move(seed.agentd));
    model->setMacName(std::move(seed.macName));
    model->setLocalItems(std::move(seed.localItems));
    model->setAdoptOffered(seed.adoptOffered);
    model->setCheckedAt(std::move(seed.checkedAt));
    model->setMacOS(PlatformSamples::personSystemVersion.toString());
    model->setChip(PlatformSamples::personProcessor.toString());
    model->setConfirmingDisconnect(false);
    return model;
}

const QDateTime &now()
{
    return PlatformSamples::now();
}

// The prefix is followed by 64 hexadecimal digits, the length of a SHA-256 digest. The device's
// image, the daemon's ready image and the image being downloaded all use this one value.
const QString &digest()
{
    static const QString text = u"sha256:"_s + u"5e"_s.repeated(32);
    return text;
}

const QStringList &runtimeNames()
{
    static const QStringList names { u"Claude Code"_s, u"Codex"_s, u"OpenCode"_s };
    return names;
}

// The id is also the one readyDaemon() reports as paired and the one agents() places agents on.
// The folder ids are those of grants(), in the same order, so the two views can be matched.
const PlatformDevice &thisDevice()
{
    static const PlatformDevice device = [] {
        PlatformDevice made = thisMacSampleDevice(u"dev-0123456789ab"_s, macName.toString(), u"arm64"_s, true, now());
        made.osVersion = u"27.0.1"_s;
        made.agentdVersion = u"0.1.0"_s;
        made.saveRestore = true;
        made.cpus = 11;
        made.memoryMib = 36'864;
        made.freeDiskBytes = 148'000'000'000;
        made.imageDigest = digest();
        made.folders = {
            { u"fld-0123456789ab"_s, u"quillet"_s, false },
            { u"fld-abcdef012345"_s, u"larkwell-site"_s, false },
            { u"fld-fedcba987654"_s, u"Reports"_s, true },
        };
        return made;
    }();
    return device;
}

// This computer must stay first: model() obtains the other computers by dropping the first entry.
// The Studio Mac is offline and was last seen 10,800 seconds, or three hours, before the sample
// clock.
const QList<PlatformDevice> &devices()
{
    static const QList<PlatformDevice> list {
        thisDevice(),
        thisMacSampleDevice(u"dev-abcdefabcdef"_s, u"Studio Mac"_s, u"arm64"_s, false, now().addSecs(-10'800)),
        thisMacSampleDevice(u"dev-0a1b2c3d4e5f"_s, u"Office Mac mini"_s, u"arm64"_s, true, now()),
    };
    return list;
}

// The positions are relied on by fleetAgents(): index 2 is the Office PC and index 3 the build
// box. `clock` sets the last-seen times of the three added computers; this computer's entry is the
// shared fixture and keeps the sample clock's time.
QList<PlatformDevice> fleetAt(const QDateTime &clock)
{
    PlatformDevice studio
        = thisMacSampleDevice(u"dev-abcdefabcdef"_s, u"Studio Mac"_s, u"arm64"_s, false, clock.addSecs(-10'800));
    studio.osVersion = u"26.4"_s;
    // The same id as the Office Mac mini of devices(): the fleet is another account's view.
    PlatformDevice office = thisMacSampleDevice(u"dev-0a1b2c3d4e5f"_s, u"Office PC"_s, u"x86_64"_s, true, clock);
    office.os = u"windows"_s;
    office.osVersion = u"11"_s;
    PlatformDevice box = thisMacSampleDevice(u"dev-00000000b0c5"_s, u"build-box"_s, u"x86_64"_s, true, clock);
    box.os = u"linux"_s;
    return { thisDevice(), studio, office, box };
}

// Later calls return the same times however much the clock has moved; use fleetAt() when the times
// must follow a particular clock.
const QList<PlatformDevice> &fleet()
{
    static const QList<PlatformDevice> list = fleetAt(Clock::system()->now());
    return list;
}

// Works on its own copy, so the platform samples keep their original placements for
// credentialsModel(). The qMin bound lets a sample list of fewer than three agents through without
// indexing past its end.
const QList<PlatformAgent> &agents()
{
    static const QList<PlatformAgent> list = [] {
        QList<PlatformAgent> made = PlatformSamples::agents();
        for (qsizetype index = 0; index < qMin<qsizetype>(3, made.size()); ++index)
            made[index].placement = PlatformPlacement::local(thisDevice().id);
        return made;
    }();
    return list;
}

// Each pair is an agent index and a device index, both from zero: { 3, 2 } puts the fourth agent
// on the Office PC. The first three agents keep the placement agents() gave them.
const QList<PlatformAgent> &fleetAgents()
{
    static const QList<PlatformAgent> list = [] {
        QList<PlatformAgent> made = agents();
        const QList<PlatformDevice> &where = fleet();
        // Only the agents that are there move: a shorter list moves fewer.
        const std::array<std::pair<qsizetype, qsizetype>, 3> moves { { { 3, 2 }, { 4, 2 }, { 5, 3 } } };
        for (const auto &[agent, device] : moves) {
            if (agent < made.size())
                made[agent].placement = PlatformPlacement::local(where.at(device).id);
        }
        return made;
    }();
    return list;
}

// Needs at least three sample agents, since at() does not accept an index beyond the list. Agents
// are referred to by id, so the grants stay in step with agents(), and the three entries match the
// folder count readyAt() passes.
const QList<FolderGrant> &grants()
{
    return SamplesHome::kept([] {
        const QList<PlatformAgent> &sample = agents();
        return QList<FolderGrant> {
            thisMacSampleGrant(u"fld-0123456789ab"_s, u"quillet"_s, u"/Projects/quillet"_s, false, u"ok"_s,
                { sample.at(0).id, sample.at(1).id }, 1'400'000'000),
            thisMacSampleGrant(u"fld-abcdef012345"_s, u"larkwell-site"_s, u"/Projects/larkwell-site"_s, false, u"ok"_s,
                { sample.at(2).id }, 320'000'000),
            // Read-only only in this computer's folder list; the grant itself is not.
            thisMacSampleGrant(
                u"fld-fedcba987654"_s, u"Reports"_s, u"/Documents/Reports"_s, false, u"ok"_s, {}, 45'000'000),
        };
    });
}

// The last two entries reuse folder ids from grants() under other names and paths, so the lists
// are alternatives and should not be merged. Neither of the two has a size or any agents.
const QList<FolderGrant> &troubledGrants()
{
    return SamplesHome::kept([] {
        return QList<FolderGrant> {
            grants().at(0),
            thisMacSampleGrant(
                u"fld-abcdef012345"_s, u"notes"_s, u"/Projects/notes"_s, true, u"replaced"_s, {}, std::nullopt),
            thisMacSampleGrant(
                u"fld-fedcba987654"_s, u"old-api"_s, u"/Archive/old-api"_s, false, u"missing"_s, {}, std::nullopt),
        };
    });
}

// The keyring ids in the first two entries must equal those in localItems(), which is what ties a
// credential to its item. The second also names OPENAI_API_KEY, which credentialsModel() therefore
// adds to its keys.
const QList<PlatformCredential> &credentials()
{
    static const QList<PlatformCredential> list = [] {
        QList<PlatformCredential> made {
            PlatformCredential(u"anthropic-local"_s, u"Claude API key (this Mac)"_s, std::nullopt,
                PlatformCredentialKind::apiKey, u"anthropic"_s, std::nullopt, u"kc-00000000000000a1"_s),
            PlatformCredential(u"openai-both"_s, u"OpenAI API key"_s, std::nullopt, PlatformCredentialKind::apiKey,
                u"openai"_s, u"OPENAI_API_KEY"_s, u"kc-00000000000000b2"_s),
        };
        made.append(PlatformSamples::credentials());
        return made;
    }();
    return list;
}

// One item for each of the first two entries of credentials(), in the same order, with matching
// keyring id, credential id and label.
const QList<AgentdCredentialItem> &localItems()
{
    // A keyring item's kind is "apiKey"; the platform credential's raw kind is "api-key".
    static const QList<AgentdCredentialItem> list {
        { u"kc-00000000000000a1"_s, u"anthropic-local"_s, u"apiKey"_s, u"Claude API key (this Mac)"_s, now(), false },
        { u"kc-00000000000000b2"_s, u"openai-both"_s, u"apiKey"_s, u"OpenAI API key"_s, now(), true },
    };
    return list;
}

// The base the other three daemon fixtures copy, so a change here reaches them unless they replace
// that part. The parts agree with thisDevice(): same id, digest and free disk space. The unit
// counts add up too: 1 running, 1 paused and 1 saved make the total of 3.
const AgentdStatus &readyDaemon()
{
    static const AgentdStatus status {
        .agentd = AgentdStatus::Agentd { .version = u"0.1.0"_s, .build = u"release"_s },
        .guest = AgentdStatus::Guest { .version = 2, .initrd = std::nullopt },
        .hardware = AgentdStatus::Hardware { .arch = u"arm64"_s, .virtualization = true, .saveRestore = true },
        .pairing = AgentdStatus::Pairing {
            .state = AgentdStatus::Pairing::State(u"online"_s),
            .device = thisDevice().id,
            .origin = origin.toString(),
            .refused = std::nullopt,
            .since = now(),
        },
        .image = AgentdStatus::Image { .state = AgentdStatus::Image::State(u"ready"_s), .ready = digest() },
        .disk = AgentdStatus::Disk {
            .freeBytes = 148'000'000'000, .totalBytes = 494'000'000'000, .floorBytes = 5'368'709'120, .low = false },
        .units = AgentdStatus::Units { .total = 3, .running = 1, .paused = 1, .saved = 1 },
        .store = AgentdStatus::Store(u"data-protection"_s),
        .hostAsks = std::nullopt,
    };
    return status;
}

// Replaces the image and the units and keeps the rest of the ready daemon. There is no ready
// image, only a wanted one, and 40,500,000 of 90,000,000 bytes is 45 percent.
const AgentdStatus &downloadingDaemon()
{
    static const AgentdStatus status = [] {
        AgentdStatus made = readyDaemon();
        made.image = AgentdStatus::Image {
            .state = AgentdStatus::Image::State(u"downloading"_s),
            .ready = std::nullopt,
            .want = digest(),
            .bytes = 40'500'000,
            .total = 90'000'000,
        };
        made.units = AgentdStatus::Units { .total = 0, .running = 0, .paused = 0, .saved = 0 };
        return made;
    }();
    return status;
}

// 7,000,000,000 free bytes are still above the floor of 5,368,709,120, so the daemon's own low
// flag stays false.
const AgentdStatus &spaceLowDaemon()
{
    static const AgentdStatus status = thisMacDaemonWithDisk(7'000'000'000, false);
    return status;
}

// 4,000,000,000 free bytes are under the same floor, so here the flag is true.
const AgentdStatus &outOfSpaceDaemon()
{
    static const AgentdStatus status = thisMacDaemonWithDisk(4'000'000'000, true);
    return status;
}

// Passes the full devices() list, which includes the paired computer. A status for an account
// without this computer cannot come from here; model() calls ThisMac::status directly for that.
ThisMacStatus status(
    LoginItemStatus loginItem, ThisMac::AgentdAnswer agentd, std::optional<qint64> folders, const QDateTime &clock)
{
    return ThisMac::status(thisMacInputs(loginItem, std::move(agentd), devices(), folders, clock));
}

ThisMacStatus readyAt(const QDateTime &clock)
{
    return status(LoginItemStatus::enabled, ThisMac::AgentdAnswer::answer(readyDaemon()), 3, clock);
}

// Uses the system clock, not the sample clock of now(), so the result is built anew on each call
// rather than kept as a fixture.
ThisMacStatus ready()
{
    return readyAt(Clock::system()->now());
}

// Skips the catch-all, whose token is empty, and the lane's own row, leaving eight words;
// "-space-low" becomes "space-low". The lane row is recognised by its literal text, so renaming
// that token in the table means changing it here as well.
QStringList scenarioWords()
{
    QStringList words;
    for (const ThisMacScenario &scenario : thisMacScenarios) {
        if (!scenario.token.isEmpty() && scenario.token != u"-launch-mac-")
            words.append(scenario.token.mid(1).toString());
    }
    return words;
}

std::unique_ptr<ThisMacModel> model(const QString &text)
{
    // The local shared pointer keeps the clock alive while the other overload uses it by
    // reference.
    const std::shared_ptr<Clock> clock = Clock::system();
    return model(text, *clock);
}

// Picks the row, fills a Seed from it field by field, seeds the model and last adds host access.
// Fields no row governs, such as the keyring items and the adopt offer, keep the Seed's defaults.
std::unique_ptr<ThisMacModel> model(const QString &text, const Clock &clock)
{
    // The clock is read once, so every time of the scenario agrees.
    const QDateTime at = clock.now();
    // Everything after the first entry, which is this computer.
    const QList<PlatformDevice> otherMacs = devices().mid(1);
    const ThisMacScenario &scenario = thisMacScenarioFor(text);

    Seed fill;
    switch (scenario.rule) {
    case ThisMacStatusRule::inputs:
        fill.status = status(scenario.loginItem, thisMacAnswerAt(scenario.answer, at), scenario.folders, at);
        break;
    case ThisMacStatusRule::otherAccount:
        // The daemon is paired as this computer, but the account's list lacks it.
        fill.status = ThisMac::status(
            thisMacInputs(scenario.loginItem, thisMacAnswerAt(scenario.answer, at), otherMacs, std::nullopt, at));
        break;
    case ThisMacStatusRule::ready:
        fill.status = readyAt(at);
        break;
    }
    if (scenario.device)
        fill.device = thisDevice();
    switch (scenario.devices) {
    case ThisMacDevices::otherMacs:
        fill.devices = otherMacs;
        break;
    case ThisMacDevices::all:
        fill.devices = devices();
        break;
    case ThisMacDevices::thisOnly:
        fill.devices = { thisDevice() };
        break;
    case ThisMacDevices::fleetWhenAsked:
        // "-commands" and "-devices" select the same row, so the text is searched again to tell
        // them apart. A text with both gets the fleet.
        fill.devices = text.contains(u"-devices"_s) ? fleet() : QList<PlatformDevice> { thisDevice() };
        break;
    }
    switch (scenario.grants) {
    case ThisMacGrants::none:
        break;
    case ThisMacGrants::all:
        fill.grants = grants();
        break;
    case ThisMacGrants::first:
        fill.grants = { grants().constFirst() };
        break;
    case ThisMacGrants::troubled:
        fill.grants = troubledGrants();
        break;
    }
    // The same `answer` value feeds the status above, so the published daemon and the computed
    // status describe the same situation.
    if (scenario.agentd)
        fill.agentd = thisMacDaemonOf(scenario.answer);
    if (scenario.checked)
        fill.checkedAt = at.addSecs(-20);

    std::unique_ptr<ThisMacModel> made = seed(std::move(fill));
    // Has to follow seed(), which clears host access. The first two agents are allowed and the
    // third denied, so at least three sample agents are required.
    if (scenario.hostCommands) {
        const QList<PlatformAgent> &sample = agents();
        auto access = [](const PlatformAgent &agent, const QString &state) {
            return HostAccess { .agent = agent.id, .state = HostAccess::State(state), .since = now() };
        };
        made->setHostAccess({ access(sample.at(0), u"allowed"_s), access(sample.at(1), u"allowed"_s),
            access(sample.at(2), u"denied"_s) });
    }
    return made;
}

// The one builder here that fills the keyring items and offers adoption. The computer's name is
// left out of the initialiser and so takes the Seed's default.
std::unique_ptr<ThisMacModel> credentialsThisMac()
{
    return seed(Seed {
        .status = ready(),
        .device = thisDevice(),
        .devices = devices(),
        .grants = troubledGrants(),
        .agentd = readyDaemon(),
        .localItems = localItems(),
        .adoptOffered = true,
        .checkedAt = std::nullopt,
    });
}

// An absent list and an empty one differ: std::nullopt selects the default, while a QList holding
// nothing is kept and gives a platform with none. A bare {} argument makes an empty optional, so
// it selects the default; callers wanting no agents must pass an explicit empty QList.
std::unique_ptr<PlatformModel> platform(
    std::optional<QList<PlatformAgent>> agentList, std::optional<QList<PlatformDevice>> deviceList)
{
    return PlatformSamples::seed(PlatformSamples::Seed {
        .devices = deviceList.value_or(QList<PlatformDevice> { thisDevice() }),
        .agents = agentList.value_or(agents()),
        .credentials = PlatformSamples::credentials(),
        .keys = PlatformSamples::keys(PlatformSamples::keyNames()),
        .profileDocuments = PlatformSamples::profiles(),
    });
}

// Takes agents from PlatformSamples rather than agents(), which would place the first three on
// this computer. The added OPENAI_API_KEY name backs the second entry of credentials().
std::unique_ptr<PlatformModel> credentialsModel()
{
    return PlatformSamples::seed(PlatformSamples::Seed {
        .agents = PlatformSamples::agents(),
        .credentials = credentials(),
        .keys = PlatformSamples::keys(PlatformSamples::keyNames() + QStringList { u"OPENAI_API_KEY"_s }),
        .profileDocuments = PlatformSamples::profiles(),
    });
}

} // namespace quenby::ThisMacSamples
