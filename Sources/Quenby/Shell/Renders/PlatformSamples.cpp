/*
 * Sample agents, profiles, credentials, merges, moves and keys are built here as function-local
 * constants and copied into seeded platform models. Fixtures call one another for shared ids: the
 * fork merge reads the fork, which reads the agent list, and the presync samples start from the
 * location samples. These calls must never form a circle, because a static that is re-entered
 * during its own initialisation is undefined behaviour. The builders fill a Seed, seed() makes the
 * model, and publish() moves the Seed's fields into it one after another.
 */
#include "PlatformSamples.h"

#include "Placement/PlatformConflict.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgentState.h"
#include "Platform/PlatformDecision.h"
#include "Platform/PlatformPresync.h"
#include "Platform/PlatformSupport.h"
#include "Platform/PlatformTool.h"
#include "Shell/Models/PlatformMergeModel.h"
#include "Shell/Renders/LocationSamples.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Renders/SampleKey.h"
#include "Support/JSONValue.h"



using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformSamples {

namespace {

// Counts back from the sample clock, so a positive argument lies in the past: 120 gives 2026-10-09
// 23:58:00 UTC. The real time is not read, which keeps ages the same from run to run.
QDateTime platformSampleBefore(qint64 seconds)
{
    return now().addSecs(-seconds);
}

// One row of the sample agent table; the rest is what every sample agent shares.
struct PlatformSampleAgentRow
{
    QString id;
    QString name;
    QString runtime;
    QString state;
    qint64 ago;
    std::optional<QString> reason;
};

// Expands a row into a full agent in the cloud. The profile follows from the runtime: "codex"
// gives the frontend profile and anything else, "opencode" included, the backend one. Both ids
// must exist in profiles().
PlatformAgent platformSampleAgent(const PlatformSampleAgentRow &row)
{
    return PlatformAgent {
        .id = row.id,
        .name = row.name,
        .profileID = row.runtime == u"codex"_s ? u"frontend-developer"_s : u"backend-developer"_s,
        .runtimeType = row.runtime,
        .runtimeVersion = u"latest"_s,
        .state = PlatformAgentState::fromRaw(row.state),
        .reason = row.reason,
        .updatedAt = platformSampleBefore(row.ago),
        .placement = PlatformPlacement::cloud(),
    };
}

// The size and the text are taken as given and not checked against each other. No side made here
// carries an object id.
PlatformConflictSides::Side platformSampleSide(qint64 bytes, const QString &text)
{
    return PlatformConflictSides::Side { .bytes = bytes, .text = text, .oid = std::nullopt };
}

// An empty `resolved` means the conflict is still open; a value records which side was chosen.
PlatformConflict platformSampleConflict(
    const QString &path, const QString &kind, std::optional<PlatformResolution> resolved)
{
    return PlatformConflict { .path = path, .kind = PlatformConflict::Kind(kind), .resolved = resolved };
}

// The lead of the merge pages: the first agent, idle, waiting on `merge`.
PlatformAgent platformSampleLead(const QString &merge)
{
    // Changes a copy, so the shared list still shows the first agent running with no merge
    // waiting.
    PlatformAgent lead = agents().constFirst();
    lead.state = PlatformAgentState::idle;
    lead.unresolvedMerge = merge;
    return lead;
}

} // namespace

const QDateTime &now()
{
    static const QDateTime instant = QDateTime::fromSecsSinceEpoch(1'791'590'400, Qt::UTC);
    return instant;
}

const QList<PlatformAgent> &agents()
{
    static const QList<PlatformAgent> list = [] {
        // Positions matter as much as ids. The first row is the source of the fork and the lead of
        // the merge pages, and other renders pick agents by index, so add new rows at the end.
        // Only the failed agent has a reason.
        const QList<PlatformSampleAgentRow> rows {
            { u"agt-000000000001"_s, u"Lead"_s, u"claude-code"_s, u"running"_s, 5, std::nullopt },
            { u"agt-000000000002"_s, u"Reviewer"_s, u"opencode"_s, u"waiting-user"_s, 40, std::nullopt },
            { u"agt-000000000003"_s, u"Backend Developer"_s, u"claude-code"_s, u"idle"_s, 180, std::nullopt },
            { u"agt-000000000004"_s, u"Frontend Developer"_s, u"codex"_s, u"suspended"_s, 7'200, std::nullopt },
            { u"agt-000000000005"_s, u"Data analyst"_s, u"codex"_s, u"starting"_s, 12, std::nullopt },
            { u"agt-000000000006"_s, u"Docs writer"_s, u"claude-code"_s, u"failed"_s, 360, u"provision_unhealthy"_s },
            { u"agt-000000000007"_s, u"Researcher"_s, u"codex"_s, u"created"_s, 86'400, std::nullopt },
        };
        QList<PlatformAgent> made;
        for (const PlatformSampleAgentRow &row : rows)
            made.append(platformSampleAgent(row));
        return made;
    }();
    return list;
}

const QList<PlatformDocument> &profiles()
{
    // The order decides the version numbers that summaries() hands out: backend 1, frontend 2,
    // house rules 3.
    static const QList<PlatformDocument> list = [] {
        PlatformDocument backend = PlatformDocument::profile(u"backend-developer"_s, u"Backend Developer"_s);
        backend.setDescription(u"Builds and tests the API services."_s);
        backend.setRuntimeType(u"claude-code"_s);
        backend.setInstructions(u"You are a senior backend developer. Write tests first, keep endpoints small, "
                                u"and explain any schema change before you make it."_s);
        backend.setTool(PlatformTool::shell, PlatformDecision::ask);
        backend.setTool(PlatformTool::web, PlatformDecision::deny);
        // Must be an id from credentials(), as must the frontend profile's "codex-login"; renaming
        // a credential there means renaming it here.
        backend.setCredentials({ u"claude-sub"_s });

        PlatformDocument frontend = PlatformDocument::profile(u"frontend-developer"_s, u"Frontend Developer"_s);
        // Names the third document by its id, so the frontend profile has a parent that is present
        // in the same list.
        frontend.set({ u"extends"_s }, JSONValue(u"house-rules"_s));
        frontend.setRuntimeType(u"codex"_s);
        frontend.setCredentials({ u"codex-login"_s });

        PlatformDocument house = PlatformDocument::profile(u"house-rules"_s, u"House rules"_s);
        house.set({ u"instructions"_s },
            JSONValue(JSONValue::Object { { u"system"_s, JSONValue(u"Be kind. Keep changes small."_s) } }));
        return QList<PlatformDocument> { backend, frontend, house };
    }();
    return list;
}

const QList<PlatformCredential> &credentials()
{
    // These entries hold the names of environment variables, not secret values. The first two
    // names also appear in keyNames(); GITHUB_TOKEN does not, and LINEAR_TOKEN there has no
    // credential here.
    static const QList<PlatformCredential> list {
        PlatformCredential(u"claude-sub"_s, u"Claude subscription"_s, std::nullopt,
            PlatformCredentialKind::subscriptionToken, u"anthropic"_s, u"CLAUDE_CODE_OAUTH_TOKEN"_s, std::nullopt,
            std::nullopt, std::nullopt, true),
        PlatformCredential(u"codex-login"_s, u"ChatGPT sign-in"_s, std::nullopt, PlatformCredentialKind::loginFile,
            u"openai"_s, u"CODEX_AUTH"_s, std::nullopt, std::nullopt, std::nullopt, true),
        PlatformCredential(u"github-work"_s, u"github-work"_s, u"GitHub, work account"_s, PlatformCredentialKind::token,
            u"github"_s, u"GITHUB_TOKEN"_s),
    };
    return list;
}

const PlatformAgent &fork()
{
    static const PlatformAgent agent = [] {
        // Goes through the same row helper as the listed agents, so it gets the backend profile
        // and a cloud placement, last updated 600 seconds before the clock. It stays out of
        // agents(); a builder that wants it appends it.
        PlatformAgent made = platformSampleAgent(
            { u"agt-000000000008"_s, u"Lead (fork)"_s, u"claude-code"_s, u"idle"_s, 600, std::nullopt });
        made.forkOf = agents().constFirst().id;
        return made;
    }();
    return agent;
}

const PlatformMerge &merge()
{
    // Two conflicts are open and one is already resolved, so a page shows both cases at once. The
    // first open one, billing.ts, is the one mergeSides() gives the texts for, and the two paths
    // must stay equal.
    static const PlatformMerge made {
        .id = u"mg-00000000000a"_s,
        .state = u"conflicts"_s,
        .changed = 6,
        .conflicts = {
            platformSampleConflict(u"api/src/routes/billing.ts"_s, u"text"_s, std::nullopt),
            platformSampleConflict(u"docs/pricing-table.pdf"_s, u"binary"_s, std::nullopt),
            platformSampleConflict(u"CLAUDE.md"_s, u"instructions"_s, PlatformResolution::ours),
        },
        .fromAgent = fork().id,
        .createdAt = platformSampleBefore(120),
        .kind = PlatformMerge::Kind(u"fork"_s),
        .branches = {},
    };
    return made;
}

const PlatformConflictSides &mergeSides()
{
    // `current` is the file with conflict markers: our changed lines stand above the ======= line
    // and theirs below it, while the lines all sides share stay outside. The closing marker spells
    // out the fork's id, so it has to follow any change of that id.
    static const PlatformConflictSides sides {
        .path = u"api/src/routes/billing.ts"_s,
        .kind = PlatformConflict::Kind(u"text"_s),
        .base = platformSampleSide(
            160, u"export function price(plan: Plan) {\n  const monthly = plan.base;\n  return monthly;\n}\n"_s),
        .ours = platformSampleSide(190,
            u"export function price(plan: Plan) {\n  const monthly = plan.base * plan.seats;\n  return monthly;\n}\n"_s),
        .theirs = platformSampleSide(210,
            u"export function price(plan: Plan) {\n  const monthly = plan.base + plan.credits.price;\n"
            u"  return roundToCents(monthly);\n}\n"_s),
        .current = platformSampleSide(320,
            u"export function price(plan: Plan) {\n<<<<<<< this-workspace\n  const monthly = plan.base * plan.seats;\n"
            u"  return monthly;\n=======\n  const monthly = plan.base + plan.credits.price;\n"
            u"  return roundToCents(monthly);\n>>>>>>> agt-000000000008\n}\n"_s),
    };
    return sides;
}

const PlatformMerge &moveMerge()
{
    // The first agent is itself the source here, since a move brings back its own work. The
    // "shared" branch shows up twice, as a conflict path and as a branch report with the outcome
    // "conflict"; keep the two in step.
    static const PlatformMerge made = [] {
        using Report = PlatformMerge::BranchReport;
        auto report = [](const QString &ref, const QString &outcome) {
            return Report { .repository = u"site"_s, .ref = ref, .outcome = Report::Outcome(outcome) };
        };
        return PlatformMerge {
            .id = u"mg-00000000000b"_s,
            .state = u"conflicts"_s,
            .changed = 2,
            .conflicts = {
                platformSampleConflict(u"c.txt"_s, u"text"_s, std::nullopt),
                platformSampleConflict(u"site/.git:refs/heads/shared"_s, u"branch"_s, std::nullopt),
                platformSampleConflict(u"Docs/A.txt"_s, u"other"_s, PlatformResolution::ours),
            },
            .fromAgent = agents().constFirst().id,
            .createdAt = platformSampleBefore(90),
            .kind = PlatformMerge::Kind(u"move"_s),
            .branches = {
                report(u"refs/heads/agent/fixer"_s, u"created"_s),
                report(u"refs/heads/main"_s, u"beside"_s),
                report(u"refs/heads/shared"_s, u"conflict"_s),
            },
        };
    }();
    return made;
}

const PlatformConflictSides &moveMergeSides()
{
    // The byte counts are sample values, not the texts' lengths.
    static const PlatformConflictSides sides {
        .path = u"c.txt"_s,
        .kind = PlatformConflict::Kind(u"text"_s),
        .base = platformSampleSide(18, u"title: Larkwell\nlayout: wide\n"_s),
        .ours = platformSampleSide(22, u"title: Larkwell, mine\nlayout: wide\n"_s),
        .theirs = platformSampleSide(26, u"title: Larkwell by the agent\nlayout: wide\n"_s),
        .current = platformSampleSide(110,
            u"<<<<<<< your-folder\ntitle: Larkwell, mine\n=======\ntitle: Larkwell by the agent\n"
            u">>>>>>> agt-000000000001\nlayout: wide\n"_s),
    };
    return sides;
}

const PlatformDevice &folderDevice()
{
    // Shares its id with this computer in the location samples, which lets agents placed there
    // match this record. mergeModel() names the folder id again by hand.
    static const PlatformDevice device = [] {
        PlatformDevice made;
        made.id = u"dev-0123456789ab"_s;
        made.name = u"Home Mac"_s;
        made.arch = u"arm64"_s;
        made.online = true;
        made.lastSeen = now();
        // Has the shape of a SHA-256 digest, the prefix and 64 hexadecimal digits, but belongs to
        // no real image.
        made.imageDigest = u"sha256:"_s + QString(64, u'a');
        made.folders = { PlatformDevice::Folder { u"fld-00000000000a"_s, u"site"_s, false } };
        made.diskLow = false;
        return made;
    }();
    return device;
}

const PlatformAgent &presyncAgent()
{
    static const PlatformAgent agent = [] {
        // The location samples' third agent: an idle OpenCode "Reviewer" on the sample computer.
        PlatformAgent made = LocationSamples::agents().at(2);
        // `made` is a copy taken by position, so reordering the location samples' agents would put
        // the presync on a different one.
        made.presyncOffered = true;
        made.presync = PlatformPresync {
            .device = folderDevice().id,
            .state = PlatformPresync::State::ready,
            .at = PlatformPlacement::cloud(),
            .version = 12,
            .updatedAt = platformSampleBefore(240),
            .reason = std::nullopt,
            .monthShare = 0.021,
        };
        return made;
    }();
    return agent;
}

const PlatformAgent &presyncMovedAgent()
{
    static const PlatformAgent agent = [] {
        PlatformAgent made = presyncAgent();
        made.placement = PlatformPlacement::cloud();
        // Once the agent runs in the cloud there is no copy waiting for it. The offer flag is left
        // as it was, still true.
        made.presync.reset();
        return made;
    }();
    return agent;
}

const PlatformMove &presyncMove()
{
    static const PlatformMove move = [] {
        PlatformMove made;
        made.id = u"mv-0123456789c4"_s;
        made.agent = presyncAgent().id;
        // Names the computer without a folder, unlike the folder placement in mergeModel().
        made.from = PlatformPlacement::local(folderDevice().id);
        made.to = PlatformPlacement::cloud();
        made.state = PlatformMove::State(u"done"_s);
        made.step = PlatformMove::Step(u"released"_s);
        made.outcome = PlatformMove::Outcome(u"moved"_s);
        made.createdAt = platformSampleBefore(9);
        made.endedAt = now();
        // A move to the cloud merges nothing back, so it never passes the merge step.
        for (const PlatformMove::Step &step : PlatformMove::Step::known()) {
            if (step == PlatformMove::Step::merged)
                continue;
            // The records share one time, the clock itself, which is also the move's end. The move
            // therefore lasts nine seconds, from its creation to now, and the steps do not show
            // how that time was spent.
            made.steps.append(PlatformMove::StepRecord { .step = step, .at = now() });
        }
        return made;
    }();
    return move;
}

const QList<PlatformRuntime> &runtimes()
{
    // The ids must cover the runtime names used in the agent rows and the profiles. Seed takes
    // this list as its default, so builders need not set it.
    static const QList<PlatformRuntime> list {
        { u"claude-code"_s, u"Claude Code"_s, u"2.1.286"_s, std::nullopt, true, false },
        { u"codex"_s, u"Codex"_s, u"0.162.0"_s, std::nullopt, false, true },
        { u"opencode"_s, u"OpenCode"_s, u"1.14.2"_s, std::nullopt, false, false },
    };
    return list;
}

const QStringList &keyNames()
{
    static const QStringList names { u"CLAUDE_CODE_OAUTH_TOKEN"_s, u"CODEX_AUTH"_s, u"LINEAR_TOKEN"_s };
    return names;
}

std::optional<CloudKey> key(const QString &name, const QString &kind)
{
    // Written as the platform lists a key and read back through the key's decoder, so the
    // samples hold exactly what a real list would. The name and kind go in as JSON strings:
    // no name can end the text early.
    const QByteArray text = "{\"name\":" + JSONValue(name).toJSON() + ",\"kind\":" + JSONValue(kind).toJSON()
        + ",\"projects\":null,\"rotating\":false,\"origin\":null,\"revision\":1,"
          "\"updatedAt\":\"2026-10-09T10:00:00.000Z\"}";
    return SampleKey::read(text);
}

QList<CloudKey> keys(const QStringList &names)
{
    QList<CloudKey> made;
    for (const QString &name : names) {
        // A dropped name makes the result shorter than `names`, so do not pair the two lists by
        // index.
        if (std::optional<CloudKey> decoded = key(name))
            made.append(std::move(*decoded));
    }
    return made;
}

QList<PlatformProfileSummary> summaries(const QList<PlatformDocument> &documents)
{
    QList<PlatformProfileSummary> made;
    for (qsizetype index = 0; index < documents.size(); ++index) {
        const PlatformDocument &document = documents.at(index);
        // Position 0 becomes version 1, so reordering the documents changes the versions shown.
        made.append(PlatformProfileSummary {
            .id = document.id(),
            .name = document.name(),
            .extends = document.extends(),
            .version = index + 1,
        });
    }
    return made;
}

std::unique_ptr<PlatformModel> seed(Seed seed)
{
    // The plain constructor makes a seeded model with no services: no platform client can be
    // made and no defaults store is there to read or write.
    auto model = std::make_unique<PlatformModel>();
    // The seed is filled in before the caller receives the model. Inside this body `seed` means
    // the parameter, which hides the function of that name.
    publish(*model, std::move(seed));
    return model;
}

void publish(PlatformModel &model, Seed seed)
{
    // Devices, moves, followed moves and refusals go in before the agents, so they are already in
    // place when publishAgents() runs the model's list handling. Keep that order when adding a
    // field.
    const PlatformModel::Context context(model);
    context.setDevices(std::move(seed.devices));
    context.setMoves(std::move(seed.moves));
    context.setFollowing(std::move(seed.following));
    context.setMoveRefusals(std::move(seed.moveRefusals));
    context.setSupport(PlatformSupport::present(std::move(seed.runtimes)));
    context.publishAgents(std::move(seed.agents));
    context.setCredentials(std::move(seed.credentials));
    context.setKeys(std::move(seed.keys));
    context.setGithub(std::move(seed.github));
    context.setSkills(std::move(seed.skills));
    model.setSeededSkillFiles(std::move(seed.skillFiles));
    context.setMcps(std::move(seed.mcps));
    context.setOwnSettings(std::move(seed.ownSettings));
    // Has to be taken before the next line moves the documents away; afterwards the list could be
    // empty and the summaries with it.
    const QList<PlatformProfileSummary> profileSummaries = summaries(seed.profileDocuments);
    context.setProfileDocuments(std::move(seed.profileDocuments));
    context.setTeams({});
    context.setProfiles(profileSummaries);
}

Seed general(std::optional<PlatformGitHubStatus> github)
{
    // Fields not named here keep their defaults: the runtimes are the sample ones, while devices,
    // moves, skills and the rest stay empty.
    return Seed {
        .agents = agents(),
        .credentials = credentials(),
        .keys = keys(keyNames()),
        .github = std::move(github),
        .profileDocuments = profiles(),
    };
}

std::unique_ptr<PlatformModel> model(std::optional<PlatformGitHubStatus> github)
{
    return seed(general(std::move(github)));
}

MergeModels mergeModel(bool move)
{
    const PlatformMerge &merged = move ? moveMerge() : merge();
    // Carries the id of the chosen merge as unresolved, which ties the agent to the merge model
    // made at the end.
    PlatformAgent lead = platformSampleLead(merged.id);
    QList<PlatformAgent> list { lead };
    Seed filled { .credentials = credentials(), .profileDocuments = profiles() };
    if (move) {
        const PlatformPlacement folder = PlatformPlacement::local(
            folderDevice().id, PlatformPlacement::FolderRef { u"fld-00000000000a"_s, false });
        // Only the copy in the list moves into the folder; `lead` keeps its cloud placement and is
        // read afterwards just for its id.
        list.first().placement = folder;
        PlatformMove finished;
        finished.id = u"mv-00000000000c"_s;
        finished.agent = lead.id;
        finished.from = PlatformPlacement::cloud();
        finished.to = folder;
        finished.state = PlatformMove::State(u"done"_s);
        finished.step = PlatformMove::Step(u"released"_s);
        finished.outcome = PlatformMove::Outcome(u"moved"_s);
        // Equals the creation time of moveMerge(), 90 seconds before the clock, so the move ends
        // as its merge appears.
        finished.endedAt = platformSampleBefore(90);
        // Just the merge step is recorded, as it links the move to the merge. The counts 2 and 3
        // repeat moveMerge()'s changed files and its three conflicts, and must be updated with
        // them.
        finished.steps = { PlatformMove::StepRecord {
            .step = PlatformMove::Step(u"merged"_s),
            .merge = merged.id,
            .changed = 2,
            .conflicts = 3,
        } };
        filled.devices = { folderDevice() };
        filled.moves = MoveCapability {
            .supports = { MoveCapability::Support(u"managed"_s), MoveCapability::Support(u"folder"_s) },
            .moves = { finished },
        };
    } else {
        // Puts the fork straight after the lead, giving eight agents in this case against seven
        // for the move.
        list.append(fork());
    }
    // Skips the first sample agent, because the changed lead already stands in its place;
    // appending the whole list would show the same id twice.
    list.append(agents().mid(1));
    // Copied rather than moved, since the lead's id is still read from `list` below.
    filled.agents = list;

    MergeModels made;
    made.platform = seed(std::move(filled));
    // Needs the platform model to exist already, so the order of these two steps is fixed. The
    // single set of sides passed must belong to the merge chosen above.
    made.merge = PlatformMergeModel::seeded(
        list.constFirst().id, merged, { move ? moveMergeSides() : mergeSides() }, *made.platform);
    return made;
}

std::unique_ptr<PlatformModel> presyncModel(bool moved)
{
    // Publishes one agent and no vault keys. The devices come from the location samples and
    // include the computer the presync names. The capability lists no moves of its own, so the
    // finished move reaches the model only through `following`.
    Seed filled {
        .devices = LocationSamples::devices(),
        .moves = MoveCapability { .supports = { MoveCapability::Support(u"managed"_s) }, .moves = {} },
        .agents = { moved ? presyncMovedAgent() : presyncAgent() },
        .credentials = credentials(),
        .profileDocuments = profiles(),
    };
    // Keyed by agent id, which is the same before and after the move because the moved agent is a
    // copy of the first.
    if (moved)
        filled.following.insert(presyncAgent().id, presyncMove());
    return seed(std::move(filled));
}

} // namespace quenby::PlatformSamples
