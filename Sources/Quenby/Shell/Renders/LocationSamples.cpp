/*
 * Supplies one connected set of sample records, from devices and folder grants to agents and their
 * moves, and seeds the two models from it. Records refer to each other by ids written out as
 * literals, so an id changed in one place must be changed wherever it appears, here and in the
 * scenes that draw them. Times are offsets from one instant, `now`, shared with the platform
 * samples. The record sets are handed out by const reference, so a caller who wants a variant
 * edits a copy, while `platform` and `thisMac` make a new model at each call.
 */
#include "LocationSamples.h"

#include "Placement/MoveCapability.h"
#include "Placement/PlatformAgentMove.h"
#include "Placement/PlatformPlacement.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/Renders/SamplesHome.h"
#include "Shell/ThisMac/Renders/ThisMacSamples.h"

#include <QDir>
#include <QStringList>

#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace quenby::LocationSamples {

namespace {

using Step = PlatformMove::Step;


// Negative values lie in the past: -120 is two minutes before the samples' instant, 30 is half a
// minute after it.
QDateTime locationAt(qint64 secondsFromNow)
{
    return now().addSecs(secondsFromNow);
}

// The id is that of the first entry in `devices`, the one `thisMac` shows as this computer; no
// folder is named, unlike in `siteFolder`.
PlatformPlacement thisComputer()
{
    return PlatformPlacement::local(u"dev-0123456789ab"_s);
}

PlatformPlacement siteFolder()
{
    return PlatformPlacement::local(
        u"dev-0123456789ab"_s, PlatformPlacement::FolderRef { .id = u"fld-00000000000a"_s, .readOnly = false });
}

PlatformDevice locationDevice(QString id, QString name, bool online, QDateTime lastSeen)
{
    PlatformDevice device;
    device.id = std::move(id);
    device.name = std::move(name);
    device.arch = u"arm64"_s;
    device.online = online;
    device.lastSeen = std::move(lastSeen);
    return device;
}

PlatformDevice::Folder locationFolder(QString id, QString name, bool readOnlyOnly)
{
    return PlatformDevice::Folder { .id = std::move(id), .name = std::move(name), .readOnlyOnly = readOnlyOnly };
}

FolderGrant locationGrant(
    QString id, QString name, QString path, bool readOnlyOnly, FolderGrant::State state, std::optional<QStringList> agents)
{
    return FolderGrant { .id = std::move(id),
        .name = std::move(name),
        .path = std::move(path),
        .readOnlyOnly = readOnlyOnly,
        .state = std::move(state),
        .agents = std::move(agents),
        .bytes = std::nullopt };
}

// Every sample agent shares the runtime version and one profile rule: Codex agents are
// frontend developers, the others backend developers.
PlatformAgent locationAgent(QString id, QString name, QString runtimeType, PlatformAgentState state,
    qint64 updatedAgo, PlatformPlacement placement)
{
    PlatformAgent agent;
    agent.id = std::move(id);
    agent.name = std::move(name);
    // `runtimeType` has to be read before the next line moves it away; in the other order the
    // comparison would see a moved-from string, and a "codex" agent could get the backend profile.
    agent.profileID = runtimeType == u"codex"_s ? u"frontend-developer"_s : u"backend-developer"_s;
    agent.runtimeType = std::move(runtimeType);
    agent.runtimeVersion = u"latest"_s;
    agent.state = state;
    agent.updatedAt = locationAt(-updatedAgo);
    agent.placement = std::move(placement);
    return agent;
}

ThisMacStatus locationStatus(ThisMacStatus::Phase phase, QString headline, ThisMacStatus::Action action,
    QString summary, bool needsPerson)
{
    ThisMacStatus::Outline outline;
    outline.phase = phase;
    outline.headline = std::move(headline);
    outline.action = action;
    outline.summary = std::move(summary);
    outline.showsInSidebar = true;
    outline.needsPerson = needsPerson;
    return ThisMacStatus(std::move(outline));
}

// What every sample move shares: created two minutes before the clock, steps timed from then.
PlatformMove locationMove(QString id, QString agent, PlatformPlacement from, PlatformPlacement to,
    PlatformMove::State state, Step step, const QList<Step> &taken)
{
    PlatformMove move;
    move.id = std::move(id);
    move.agent = std::move(agent);
    move.from = std::move(from);
    move.to = std::move(to);
    move.state = std::move(state);
    move.step = std::move(step);
    // The step times start 120 seconds back, the same instant as `createdAt` below, so the first
    // step coincides with the move's creation; change both offsets together.
    move.steps = steps(taken);
    move.createdAt = locationAt(-120);
    return move;
}

PlatformMove::State moveState(const char16_t *word)
{
    // No length is passed, so Qt reads up to the terminating zero; `word` must be null-terminated,
    // as a literal is.
    return PlatformMove::State(QString::fromUtf16(word));
}

Step moveStep(const char16_t *word)
{
    return Step(QString::fromUtf16(word));
}

QList<Step> moveSteps(std::initializer_list<const char16_t *> words)
{
    QList<Step> made;
    for (const char16_t *word : words)
        made.append(moveStep(word));
    return made;
}

const QList<Step> &mergingSteps()
{
    // Shared by both folder moves and altered by neither: `locationMove` turns it into new
    // records, and the finished move appends to those.
    static const QList<Step> taken
        = moveSteps({ u"checked", u"prepared", u"paused", u"saved", u"fenced", u"restored", u"resumed" });
    return taken;
}

} // namespace

const QDateTime &now()
{
    return PlatformSamples::now();
}

QString home()
{
    return QDir::homePath();
}

const QList<PlatformDevice> &devices()
{
    // Order matters: `thisMac` takes the first entry as this computer and the rest as the others.
    static const QList<PlatformDevice> made = [] {
        PlatformDevice own
            = locationDevice(u"dev-0123456789ab"_s, PlatformSamples::personMacName.toString(), true, now());
        own.imageDigest = u"sha256:"_s + QString(64, u'a');
        // The same two ids and read-only marks appear in `grants`, which adds the paths on disk;
        // keep the two lists in step.
        own.folders = { locationFolder(u"fld-00000000000a"_s, u"site"_s, false),
            locationFolder(u"fld-00000000000e"_s, u"papers"_s, true) };
        PlatformDevice studio = locationDevice(u"dev-00000000000c"_s, u"Studio"_s, true, now());
        studio.folders = { locationFolder(u"fld-00000000000b"_s, u"notes"_s, true) };
        PlatformDevice attic = locationDevice(u"dev-00000000000d"_s, u"Attic"_s, false, locationAt(-259'200));
        return QList<PlatformDevice> { own, studio, attic };
    }();
    return made;
}

const QList<FolderGrant> &grants()
{
    // Two of the paths are built from `home`, so this list goes through `SamplesHome::kept` and
    // not a function static, which would hold on to the first home folder it saw. The "replaced"
    // state of "site" belongs with the `replaced` notice on "site-fix", the one agent listed for
    // that grant.
    return SamplesHome::kept([] {
        return QList<FolderGrant> {
            locationGrant(u"fld-00000000000a"_s, u"site"_s, home() + u"/Projects/site"_s, false,
                FolderGrant::State(u"replaced"_s), QStringList { u"agt-000000000012"_s }),
            locationGrant(u"fld-00000000000e"_s, u"papers"_s, u"/Volumes/Work/papers"_s, true,
                FolderGrant::State(u"ok"_s), std::nullopt),
            locationGrant(u"fld-00000000000f"_s, u"blog"_s, home() + u"/Projects/blog"_s, false,
                FolderGrant::State(u"ok"_s), std::nullopt),
        };
    });
}

const PlatformNotice &replaced()
{
    static const PlatformNotice notice { .code = u"folder_replaced_paused"_s,
        .path = u"site"_s,
        .to = std::nullopt,
        .at = locationAt(-300) };
    return notice;
}

const QList<PlatformAgent> &agents()
{
    // Scenes pick agents by position, the second and the third, so a new agent belongs at the end.
    static const QList<PlatformAgent> made = [] {
        using State = PlatformAgentState;
        PlatformAgent siteFix = locationAgent(
            u"agt-000000000012"_s, u"site-fix"_s, u"claude-code"_s, State::suspended, 60, siteFolder());
        // Newest first: five minutes before `now`, then fifteen.
        siteFix.notices = { replaced(),
            PlatformNotice { .code = u"folder_case_rename_ignored"_s,
                .path = u"notes.md"_s,
                .to = u"NOTES.md"_s,
                .at = locationAt(-900) } };
        PlatformAgent researcher = locationAgent(
            u"agt-000000000015"_s, u"Researcher"_s, u"codex"_s, State::running, 20, PlatformPlacement::cloud());
        researcher.move = PlatformAgentMove {
            .id = u"mv-0123456789ac"_s, .to = thisComputer(), .state = moveState(u"running"), .step = moveStep(u"paused")
        };
        // Together the eight cover the kinds of placement: the cloud, a computer with and without
        // a folder, a read-only folder, an unknown place named "orbit", and a computer,
        // "dev-0000000000ff", that `devices` does not list.
        return QList<PlatformAgent> {
            locationAgent(u"agt-000000000011"_s, u"Lead"_s, u"claude-code"_s, State::running, 5,
                PlatformPlacement::cloud()),
            siteFix,
            locationAgent(u"agt-000000000013"_s, u"Reviewer"_s, u"opencode"_s, State::idle, 180, thisComputer()),
            locationAgent(u"agt-000000000014"_s, u"Docs writer"_s, u"codex"_s, State::suspended, 7'200,
                PlatformPlacement::local(u"dev-00000000000c"_s,
                    PlatformPlacement::FolderRef { .id = u"fld-00000000000b"_s, .readOnly = true })),
            researcher,
            locationAgent(u"agt-000000000016"_s, u"Papers reader"_s, u"claude-code"_s, State::idle, 600,
                PlatformPlacement::local(u"dev-0123456789ab"_s,
                    PlatformPlacement::FolderRef { .id = u"fld-00000000000e"_s, .readOnly = true })),
            locationAgent(u"agt-000000000017"_s, u"Night shift"_s, u"claude-code"_s, State::idle, 86'400,
                PlatformPlacement::unknown(u"orbit"_s)),
            locationAgent(u"agt-000000000018"_s, u"Old Mac agent"_s, u"claude-code"_s, State::suspended, 345'600,
                PlatformPlacement::local(u"dev-0000000000ff"_s)),
        };
    }();
    return made;
}

const ThisMacStatus &ready()
{
    // The text is fixed, not counted. Its "3 agents" agrees with `agents`, where "site-fix",
    // "Reviewer" and "Papers reader" are placed on this computer, so a change there needs one
    // here.
    static const ThisMacStatus status = locationStatus(ThisMacStatus::Phase::ready, u"Ready"_s,
        ThisMacStatus::Action::none, u"Ready \u00b7 3 agents \u00b7 41 GB free"_s, false);
    return status;
}

const ThisMacStatus &unset()
{
    static const ThisMacStatus status = locationStatus(
        ThisMacStatus::Phase::notSetUp, u"Not set up yet"_s, ThisMacStatus::Action::setUp, u"Not set up"_s, true);
    return status;
}

const PlatformMove &restored()
{
    // Six steps five seconds apart put "restored" 95 seconds before `now`; with no outcome and no
    // end time set, the move is still under way.
    static const PlatformMove move = locationMove(u"mv-0123456789ac"_s, u"agt-000000000013"_s, thisComputer(),
        PlatformPlacement::cloud(), moveState(u"running"), moveStep(u"restored"),
        moveSteps({ u"checked", u"prepared", u"paused", u"saved", u"fenced", u"restored" }));
    return move;
}

const PlatformMove &waiting()
{
    // Stops after the second step, taken 115 seconds before `now`, with the state still "running".
    static const PlatformMove move = locationMove(u"mv-0123456789ab"_s, u"agt-000000000013"_s, thisComputer(),
        PlatformPlacement::cloud(), moveState(u"running"), moveStep(u"prepared"),
        moveSteps({ u"checked", u"prepared" }));
    return move;
}

const PlatformMove &failed()
{
    static const PlatformMove move = [] {
        // `step` stays at "prepared", the last one reached, while the error below names "paused",
        // the one that failed; that is why "paused" is not in the history.
        PlatformMove made = locationMove(u"mv-0123456789af"_s, u"agt-000000000013"_s, thisComputer(),
            PlatformPlacement::cloud(), moveState(u"failed"), moveStep(u"prepared"),
            moveSteps({ u"checked", u"prepared" }));
        made.error = PlatformMove::Failure { .code = u"move_turn_running"_s, .step = moveStep(u"paused") };
        made.outcome = PlatformMove::Outcome(u"stayed"_s);
        // After the clock, not before it: the failure is shown as just now.
        made.endedAt = locationAt(30);
        return made;
    }();
    return move;
}

const PlatformMove &unknownStep()
{
    // No other sample uses the word "teleported"; it is both the current step and the last in the
    // history, so a view meets it in both places.
    static const PlatformMove move = locationMove(u"mv-0123456789b3"_s, u"agt-000000000013"_s,
        PlatformPlacement::cloud(), thisComputer(), moveState(u"running"), moveStep(u"teleported"),
        moveSteps({ u"checked", u"teleported" }));
    return move;
}

const PlatformMove &merging()
{
    // Shares its id and agent with `mergedWithConflicts`, as two stages of one move; the map given
    // to `platform` is keyed by agent, so it holds one of them at a time.
    static const PlatformMove move = locationMove(u"mv-0123456789c0"_s, u"agt-000000000012"_s,
        PlatformPlacement::cloud(), siteFolder(), moveState(u"running"), moveStep(u"resumed"), mergingSteps());
    return move;
}

const PlatformMove &mergedWithConflicts()
{
    static const PlatformMove move = [] {
        PlatformMove made = locationMove(u"mv-0123456789c0"_s, u"agt-000000000012"_s, PlatformPlacement::cloud(),
            siteFolder(), moveState(u"done"), moveStep(u"released"), mergingSteps());
        // Filled in by hand because `steps` sets only the step and its time. The seven shared
        // steps end 90 seconds before `now`, so records at 80, 79 and 78 seconds back keep the
        // history in order; a ninth shared step would already fall on 80.
        PlatformMove::StepRecord merged { .step = moveStep(u"merged"), .at = locationAt(-80) };
        merged.merge = u"mg-0123456789ab"_s;
        merged.changed = 2;
        merged.conflicts = 1;
        made.steps.append(merged);
        made.steps.append(PlatformMove::StepRecord { .step = moveStep(u"committed"), .at = locationAt(-79) });
        made.steps.append(PlatformMove::StepRecord { .step = moveStep(u"released"), .at = locationAt(-78) });
        made.outcome = PlatformMove::Outcome(u"moved"_s);
        made.endedAt = locationAt(-78);
        return made;
    }();
    return move;
}

QList<PlatformMove::StepRecord> steps(const QList<PlatformMove::Step> &steps)
{
    QList<PlatformMove::StepRecord> records;
    records.reserve(steps.size());
    // Entry `i` lies at -120 + 5 * i seconds: the first at -120, the seventh at -90. The 25th
    // would land on `now` itself and later ones in the future. An empty list gives no records.
    for (qsizetype i = 0; i < steps.size(); ++i)
        records.append(PlatformMove::StepRecord { .step = steps.at(i), .at = locationAt(-120 + 5 * i) });
    return records;
}

// `following` maps an agent's id to the move shown for it and leaves that agent's entry in
// `agents` as it is. The caller owns the model and must keep it alive for as long as a view points
// to it.
std::unique_ptr<PlatformModel> platform(
    const QMap<QString, PlatformMove> &following, const QMap<QString, MoveRefusal> &refusals)
{
    // The platform samples' seeding publishes in the order this set needs: devices and moves
    // before the agents, the credentials and profile documents of the platform samples after.
    return PlatformSamples::seed(PlatformSamples::Seed {
        .devices = devices(),
        .moves = MoveCapability { .supports = { MoveCapability::Support(u"managed"_s) }, .moves = {} },
        .following = following,
        .moveRefusals = refusals,
        .runtimes = PlatformSamples::runtimes(),
        .agents = agents(),
        .credentials = PlatformSamples::credentials(),
        .keys = {},
        .github = std::nullopt,
        .profileDocuments = PlatformSamples::profiles(),
    });
}

std::unique_ptr<ThisMacModel> thisMac(const ThisMacStatus &status)
{
    // Ready shows this computer, all three and the granted folders; otherwise no computer of
    // its own, the two others and no folders.
    const bool isReady = status.phase == ThisMacStatus::Phase::ready;
    // Only the phase is tested, so another status with the ready phase gets the full set too. For
    // the rest, `mid(1)` drops the first device and leaves "Studio" and "Attic".
    return ThisMacSamples::seed(ThisMacSamples::Seed {
        .status = status,
        .device = isReady ? std::optional<PlatformDevice>(devices().constFirst()) : std::nullopt,
        .devices = isReady ? devices() : devices().mid(1),
        .grants = isReady ? grants() : QList<FolderGrant> {},
        .agentd = std::nullopt,
        .macName = PlatformSamples::personMacBookName.toString(),
    });
}

} // namespace quenby::LocationSamples
