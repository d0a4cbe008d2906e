/*
 * Writes the agents fixtures as lines of "name: JSON" and compares the result with a kept text of
 * their own. The helpers at the top turn optional values, places and documents into JSON, with
 * null for what is absent; the record helpers build on them, and the model helpers on those.
 * Everything is appended to one byte array, so the order of calls in the test is the order of the
 * text. Several fields are reduced on purpose to a count, a flag or an id, and a change behind
 * such a field does not show here.
 */
#include "Shell/AgentsSamples.h"

#include "Agentd/ThisMacStatus.h"
#include "Placement/MoveCapability.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformSupport.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/JSONValue.h"

#include "Support/ApprovedText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using AgentsObject = JSONValue::Object;

// Local calendar fields with milliseconds, the same text in every zone.
JSONValue agentsWhen(const std::optional<QDateTime> &at)
{
    // For example, half past nine on 4 March 2027 becomes 2027-03-04T09:30:00.000, with no offset
    // written. No time gives null, while an optional that holds an invalid QDateTime gives an
    // empty string.
    return at ? JSONValue(at->toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s)) : JSONValue(nullptr);
}

// Keeps "absent" apart from "empty": no value gives null, an empty string gives "". T is deduced,
// so the argument has to be a std::optional already, and JSONValue must be constructible from what
// it holds.
template<typename T> JSONValue agentsMaybe(const std::optional<T> &value)
{
    return value ? JSONValue(*value) : JSONValue(nullptr);
}

// Null has two sources here: there is no placement, or there is one whose json() yields nothing.
// The text does not tell the two apart.
JSONValue agentsPlace(const std::optional<PlatformPlacement> &place)
{
    return place ? place->json().value_or(JSONValue(nullptr)) : JSONValue(nullptr);
}

// Separate from agentsMaybe() because a document is turned into JSON by its own jsonValue(), not
// by a JSONValue constructor.
JSONValue agentsDocument(const std::optional<PlatformDocument> &document)
{
    return document ? document->jsonValue() : JSONValue(nullptr);
}

// Lists the fields by hand, so a field added to PlatformAgent stays out of the text until it is
// added here. What an agent is waiting for is reduced to whether there is something, and its
// notices to their number.
JSONValue agentsAgentJSON(const PlatformAgent &agent)
{
    // Issues keep the order in which the agent holds them, and an agent without issues gets an
    // empty array, not null.
    JSONValue::Array issues;
    for (const PlatformEnvironmentIssue &issue : agent.environmentIssues) {
        issues.append(JSONValue(AgentsObject {
            { u"manager"_s, JSONValue(issue.manager) },
            { u"package"_s, agentsMaybe(issue.package) },
            { u"code"_s, JSONValue(issue.code) },
            { u"exitCode"_s, agentsMaybe(issue.exitCode) },
            { u"output"_s, agentsMaybe(issue.output) },
            { u"command"_s, agentsMaybe(issue.command) },
            { u"seconds"_s, agentsMaybe(issue.seconds) },
        }));
    }
    // Starts as null and is replaced only if the agent has a move, so the key is present in either
    // case. State and step are optional inside the move too and get their own null.
    JSONValue move(nullptr);
    if (agent.move) {
        move = JSONValue(AgentsObject {
            { u"id"_s, JSONValue(agent.move->id) },
            { u"to"_s, agentsPlace(agent.move->to) },
            { u"state"_s, agent.move->state ? JSONValue(agent.move->state->raw()) : JSONValue(nullptr) },
            { u"step"_s, agent.move->step ? JSONValue(agent.move->step->raw()) : JSONValue(nullptr) },
        });
    }
    return JSONValue(AgentsObject {
        { u"id"_s, JSONValue(agent.id) },
        { u"name"_s, JSONValue(agent.name) },
        { u"profileID"_s, JSONValue(agent.profileID) },
        { u"runtimeType"_s, JSONValue(agent.runtimeType) },
        { u"runtimeVersion"_s, JSONValue(agent.runtimeVersion) },
        { u"state"_s, JSONValue(agent.state.raw()) },
        { u"updatedAt"_s, agentsWhen(agent.updatedAt) },
        { u"placement"_s, agentsPlace(agent.placement) },
        { u"board"_s, agentsMaybe(agent.board) },
        { u"lostAt"_s, agentsWhen(agent.lostAt) },
        { u"createdAt"_s, agentsWhen(agent.createdAt) },
        { u"hasOwnSettings"_s, JSONValue(agent.hasOwnSettings) },
        { u"restartToApply"_s, JSONValue(agent.restartToApply) },
        { u"waiting"_s, JSONValue(agent.waiting.has_value()) },
        { u"notices"_s, JSONValue(qint64(agent.notices.size())) },
        { u"move"_s, move },
        { u"environmentIssues"_s, JSONValue(issues) },
    });
}

// Folders are written with their id, name and read-only mark, in the order the device holds them,
// so reordering them counts as a change.
JSONValue agentsDeviceJSON(const PlatformDevice &device)
{
    JSONValue::Array folders;
    for (const PlatformDevice::Folder &folder : device.folders) {
        folders.append(JSONValue(AgentsObject { { u"id"_s, JSONValue(folder.id) },
            { u"name"_s, JSONValue(folder.name) }, { u"readOnlyOnly"_s, JSONValue(folder.readOnlyOnly) } }));
    }
    return JSONValue(AgentsObject {
        { u"id"_s, JSONValue(device.id) },
        { u"name"_s, JSONValue(device.name) },
        { u"arch"_s, agentsMaybe(device.arch) },
        { u"online"_s, JSONValue(device.online) },
        { u"lastSeen"_s, agentsWhen(device.lastSeen) },
        { u"imageDigest"_s, agentsMaybe(device.imageDigest) },
        { u"folders"_s, JSONValue(folders) },
        { u"diskLow"_s, JSONValue(device.diskLow) },
    });
}

// Writes the full record of a move, which is more than the four fields shown inside an agent. A
// move that is still under way can have null for its outcome and its end time.
JSONValue agentsMoveJSON(const PlatformMove &move)
{
    // Each step passed through is recorded with its own time, so this list shows the path of the
    // move, while the single "step" field below shows one position.
    JSONValue::Array steps;
    for (const PlatformMove::StepRecord &step : move.steps) {
        steps.append(JSONValue(AgentsObject {
            { u"step"_s, JSONValue(step.step.raw()) },
            { u"at"_s, agentsWhen(step.at) },
            { u"unit"_s, agentsMaybe(step.unit) },
            { u"changed"_s, agentsMaybe(step.changed) },
            { u"skipped"_s, JSONValue(step.skipped) },
        }));
    }
    // The error is nested and has two levels of absence: no error gives null for the whole field,
    // and an error without a step gives an object with its code and a null step.
    return JSONValue(AgentsObject {
        { u"id"_s, JSONValue(move.id) },
        { u"agent"_s, agentsMaybe(move.agent) },
        { u"from"_s, agentsPlace(move.from) },
        { u"to"_s, agentsPlace(move.to) },
        { u"state"_s, move.state ? JSONValue(move.state->raw()) : JSONValue(nullptr) },
        { u"step"_s, move.step ? JSONValue(move.step->raw()) : JSONValue(nullptr) },
        { u"steps"_s, JSONValue(steps) },
        { u"error"_s,
            move.error ? JSONValue(AgentsObject { { u"code"_s, JSONValue(move.error->code) },
                { u"step"_s, move.error->step ? JSONValue(move.error->step->raw()) : JSONValue(nullptr) } })
                       : JSONValue(nullptr) },
        { u"outcome"_s, move.outcome ? JSONValue(move.outcome->raw()) : JSONValue(nullptr) },
        { u"createdAt"_s, agentsWhen(move.createdAt) },
        { u"endedAt"_s, agentsWhen(move.endedAt) },
    });
}

// The chain is written document by document in its own order. The installed and effective
// documents may be missing and then read as null, and the unsupported entries are given only as a
// number, so swapping one for another does not show.
JSONValue agentsSettingsJSON(const PlatformAgentSettings &settings)
{
    JSONValue::Array chain;
    for (const PlatformDocument &document : settings.chain)
        chain.append(document.jsonValue());
    return JSONValue(AgentsObject {
        { u"overrides"_s, settings.overrides.jsonValue() },
        { u"revision"_s, JSONValue(settings.revision) },
        { u"chain"_s, JSONValue(chain) },
        { u"installed"_s, agentsDocument(settings.installed) },
        { u"effective"_s, agentsDocument(settings.effective) },
        { u"problem"_s, agentsMaybe(settings.problem) },
        { u"unsupported"_s, JSONValue(qint64(settings.unsupported.size())) },
        { u"restartToApply"_s, JSONValue(settings.restartToApply) },
    });
}

// Phase and actions are written as the numbers of their enumerators, not as names. Inserting an
// enumerator before others shifts those numbers: a value of 2 would read as 3, and the kept text
// would change though the status means the same.
JSONValue agentsStatusJSON(const ThisMacStatus &status)
{
    JSONValue::Array actions;
    // The order of the actions is kept, so showing the same actions in another order counts as a
    // change.
    for (const ThisMacStatus::Action action : status.actions)
        actions.append(JSONValue(int(action)));
    return JSONValue(AgentsObject {
        { u"phase"_s, JSONValue(int(status.phase)) },
        { u"headline"_s, JSONValue(status.headline) },
        { u"summary"_s, JSONValue(status.summary) },
        { u"actions"_s, JSONValue(actions) },
        { u"showsInSidebar"_s, JSONValue(status.showsInSidebar) },
        { u"needsPerson"_s, JSONValue(status.needsPerson) },
        { u"device"_s, agentsMaybe(status.device) },
    });
}

// The one place that sets the line format for named values: a name, a colon and a space, the JSON,
// then a newline. The other helpers append through it, so changing it here changes nearly the
// whole kept text.
void agentsLine(QByteArray &text, const QString &name, const JSONValue &value)
{
    text += name.toUtf8() + ": " + value.toJSON() + '\n';
}

// Repeats the same name on each line and writes no index, so the order of the lines is the only
// sign of an agent's position. An empty list adds nothing to the text.
void agentsList(QByteArray &text, const QString &name, const QList<PlatformAgent> &agents)
{
    for (const PlatformAgent &agent : agents)
        agentsLine(text, name, agentsAgentJSON(agent));
}

// Sums up a whole model on one line. Runtimes and profiles are written out, agents only by id, and
// devices, credentials and profile documents only by number, because their full records are
// written elsewhere or are not compared here.
void agentsPlatformValues(QByteArray &text, const QString &name, const PlatformModel &model)
{
    JSONValue::Array runtimes;
    for (const PlatformRuntime &runtime : model.support().runtimes()) {
        runtimes.append(JSONValue(AgentsObject {
            { u"type"_s, JSONValue(runtime.type) },
            { u"name"_s, JSONValue(runtime.name) },
            { u"defaultVersion"_s, agentsMaybe(runtime.defaultVersion) },
            { u"latestVersion"_s, agentsMaybe(runtime.latestVersion) },
            { u"autoReview"_s, JSONValue(runtime.autoReview) },
            { u"sandboxReview"_s, JSONValue(runtime.sandboxReview) },
        }));
    }
    JSONValue::Array profiles;
    for (const PlatformProfileSummary &profile : model.profiles()) {
        profiles.append(
            JSONValue(AgentsObject { { u"id"_s, JSONValue(profile.id) }, { u"name"_s, JSONValue(profile.name) },
                { u"extends"_s, agentsMaybe(profile.extends) }, { u"version"_s, JSONValue(profile.version) } }));
    }
    JSONValue::Array supports;
    // The arrow needs moves() to hold a value, so a platform passed to this function must have its
    // move capability set, the empty one included.
    for (const MoveCapability::Support &support : model.moves()->supports)
        supports.append(JSONValue(support.raw()));
    // The ids are joined with commas in the model's order, so two agents read as "first,second"
    // and a model without agents gives an empty string.
    QStringList agents;
    for (const PlatformAgent &agent : model.agents())
        agents.append(agent.id);
    // The GitHub entry says only whether a status is set. Its login is not written on this line,
    // so a different login would leave this field as it is.
    agentsLine(text, name,
        JSONValue(AgentsObject {
            { u"seeded"_s, JSONValue(model.seeded()) },
            { u"runtimes"_s, JSONValue(runtimes) },
            { u"profiles"_s, JSONValue(profiles) },
            { u"profileDocuments"_s, JSONValue(qint64(model.profileDocuments().size())) },
            { u"moveSupports"_s, JSONValue(supports) },
            { u"following"_s, JSONValue(model.following().keys().join(u',')) },
            { u"agents"_s, JSONValue(agents.join(u',')) },
            { u"devices"_s, JSONValue(qint64(model.devices().size())) },
            { u"credentials"_s, JSONValue(qint64(model.credentials().size())) },
            { u"github"_s, JSONValue(model.github().has_value()) },
        }));
}

// Shows the status in full but the model's own device by id alone, with null when it has none.
// Devices and grants are given as counts, so replacing one with another is not seen in this line.
void agentsThisMacValues(QByteArray &text, const QString &name, const ThisMacModel &model)
{
    agentsLine(text, name,
        JSONValue(AgentsObject {
            { u"seeded"_s, JSONValue(model.seeded()) },
            { u"status"_s, agentsStatusJSON(model.status()) },
            { u"device"_s, model.device() ? JSONValue(model.device()->id) : JSONValue(nullptr) },
            { u"devices"_s, JSONValue(qint64(model.devices().size())) },
            { u"grants"_s, JSONValue(qint64(model.grants().size())) },
            { u"macName"_s, JSONValue(model.macName()) },
            { u"macOS"_s, JSONValue(model.macOS()) },
            { u"chip"_s, agentsMaybe(model.chip()) },
        }));
}

// Runs from the single fixtures to the lists and then to the builders. Lists written in a loop
// repeat one name per entry, so an added entry shows as one more line.
TEST(AgentsSamplesApprovalTest, EveryAgentsFixtureAndBuilderMatchesTheKeptText)
{
    QByteArray text;
    agentsLine(text, u"now"_s, agentsWhen(AgentsSamples::now()));
    for (const PlatformDocument &profile : AgentsSamples::profiles())
        agentsLine(text, u"profile"_s, profile.jsonValue());
    // The layout is reduced to its number of cards and its version. A card that moves without a
    // change of version does not alter this line.
    for (const PlatformBoard &board : AgentsSamples::boardList()) {
        agentsLine(text, u"board"_s,
            JSONValue(AgentsObject { { u"id"_s, JSONValue(board.id) }, { u"name"_s, JSONValue(board.name) },
                { u"position"_s, JSONValue(board.position) },
                { u"cards"_s, JSONValue(qint64(board.layout.cards.size())) },
                { u"layoutVersion"_s, JSONValue(board.layoutVersion) } }));
    }
    for (const PlatformDevice &device : AgentsSamples::macs())
        agentsLine(text, u"mac"_s, agentsDeviceJSON(device));
    for (const PlatformDevice &device : AgentsSamples::macsDown())
        agentsLine(text, u"macDown"_s, agentsDeviceJSON(device));
    // Only the last two parts of the path are kept, so /home/someone/Projects/site becomes
    // Projects/site and the folders above it stay out of the text. A grant without a path gives an
    // empty string.
    for (const FolderGrant &grant : AgentsSamples::grants()) {
        agentsLine(text, u"grant"_s,
            JSONValue(AgentsObject { { u"id"_s, JSONValue(grant.id) }, { u"name"_s, JSONValue(grant.name) },
                { u"pathTail"_s, JSONValue(grant.path.value_or(QString()).section(u'/', -2)) },
                { u"readOnlyOnly"_s, JSONValue(grant.readOnlyOnly) } }));
    }
    for (const PlatformWorkspaceRepository &repository : AgentsSamples::workspaceRepositories())
        agentsLine(text, u"repository"_s, JSONValue(repository.savedJSON()));
    for (const PlatformCredential &credential : AgentsSamples::connected())
        agentsLine(text, u"credential"_s, credential.json());
    // The pairs refer to the agents and do not copy them, so each accessor has to return a
    // reference that stays valid until the loop below has finished.
    const std::pair<const char *, const PlatformAgent &> named[] = {
        { "lead", AgentsSamples::lead() },
        { "mover", AgentsSamples::mover() },
        { "needsYou", AgentsSamples::needsYou() },
        { "frontendAgent", AgentsSamples::frontendAgent() },
        { "writer", AgentsSamples::writer() },
        { "restarted", AgentsSamples::restarted() },
        { "migration", AgentsSamples::migration() },
        { "unreachable", AgentsSamples::unreachable() },
        { "pageAgent", AgentsSamples::pageAgent() },
        { "settingsAgent", AgentsSamples::settingsAgent() },
        { "turning", AgentsSamples::turning() },
        { "prototype", AgentsSamples::prototype() },
        { "endedOnMac", AgentsSamples::endedOnMac() },
    };
    for (const auto &[name, agent] : named)
        agentsLine(text, QString::fromLatin1(name), agentsAgentJSON(agent));
    agentsList(text, u"fleet"_s, AgentsSamples::fleet());
    agentsList(text, u"detailFleet"_s, AgentsSamples::detailFleet());
    agentsList(text, u"ended"_s, AgentsSamples::ended());
    agentsList(text, u"studioAgents"_s, AgentsSamples::studioAgents());
    agentsLine(text, u"midMove"_s, agentsMoveJSON(AgentsSamples::midMove()));
    agentsLine(text, u"failedMove"_s, agentsMoveJSON(AgentsSamples::failedMove()));
    // A copy's version and state are both optional and read as null when they are missing, while
    // its place goes through agentsPlace() and can be null for either of the reasons given there.
    for (const PlatformCopy &copy : AgentsSamples::keptOnStudio()) {
        agentsLine(text, u"keptOnStudio"_s,
            JSONValue(AgentsObject { { u"id"_s, JSONValue(copy.id) }, { u"at"_s, agentsPlace(copy.at) },
                { u"version"_s, agentsMaybe(copy.version) },
                { u"state"_s, copy.state ? JSONValue(copy.state->raw()) : JSONValue(nullptr) } }));
    }
    agentsLine(text, u"ownSettings"_s, agentsSettingsJSON(AgentsSamples::ownSettings()));
    agentsLine(text, u"readyStatus"_s, agentsStatusJSON(AgentsSamples::readyStatus()));
    agentsLine(text, u"notSetUpStatus"_s, agentsStatusJSON(AgentsSamples::notSetUpStatus()));

    // The move is keyed by the id of the agent it belongs to. This filled platform and the empty
    // one after it go through the same helper, so their lines have the same keys and can be
    // compared field by field.
    agentsPlatformValues(text, u"platform(fleet)"_s,
        *AgentsSamples::platform(AgentsSamples::fleet(), AgentsSamples::macs(),
            { { u"agt-000000000002"_s, AgentsSamples::midMove() } },
            PlatformGitHubStatus(true, u"ostwyn"_s, std::nullopt), AgentsSamples::connected()));
    agentsPlatformValues(text, u"platform(empty)"_s, *AgentsSamples::platform({}, {}));
    agentsThisMacValues(text, u"thisMac(macs)"_s, *AgentsSamples::thisMac(AgentsSamples::macs()));
    agentsThisMacValues(text, u"unsetMac"_s, *AgentsSamples::unsetMac());
    // The ids A, B and C stay the same for each word, so the lines differ only by what the word
    // selects.
    for (const QString &word : { u"three"_s, u"split"_s, u"split3"_s, u"other"_s })
        agentsLine(text, u"panes("_s + word + u')', AgentsSamples::panes(word, { u"A"_s, u"B"_s, u"C"_s }).toJSON());
    // Terminal lines are written as raw text after a "terminal| " mark instead of as JSON, so
    // quotes and backslashes appear unescaped.
    for (const QString &line : AgentsSamples::terminal(u"Backend Developer"_s, u"agt-000000000002"_s))
        text += "terminal| " + line.toUtf8() + '\n';
    // Both builders are read for each flag value, which places the agent and its settings next to
    // each other in the text, first for the start that worked and then for the one that failed.
    for (const bool failed : { false, true }) {
        const QString flag = failed ? u"(failed)"_s : u"(ok)"_s;
        agentsLine(text, u"startupAgent"_s + flag, agentsAgentJSON(AgentsSamples::startupAgent(failed)));
        agentsLine(text, u"startupSettings"_s + flag, agentsSettingsJSON(AgentsSamples::startupSettings(failed)));
    }
    // The only check in the test, made once the whole text is built. The kept text has its own
    // path, so it is compared apart from the samples.txt used for the combined sets.
    EXPECT_TRUE(ApprovedText::matches(text, u"Quenby/Shell/Samples/agents.txt"_s));
}

} // namespace
