/*
 * Builds the fixed data behind the credentials renders and seeds two models with it. The lists are
 * tied together by plain string ids: a credential names its vault key, its keyring item and the
 * agents that used it, an agent names its profile, and a profile names credentials. platform()
 * gathers keys, credentials, agents and profiles into one PlatformSamples seed, while thisMac()
 * supplies the device and the keyring items that the same ids point at. An id changed in one list
 * has to change in the others, or the page shows a credential whose user or stored value cannot be
 * matched.
 */
#include "CredentialsSamples.h"

#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgentState.h"
#include "Platform/PlatformCredentialUse.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/ThisMac/Renders/ThisMacSamples.h"
#include "Support/JSONValue.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::CredentialsSamples {

namespace {

// A positive count lies in the past: 120 gives two minutes before now(). Going through now()
// instead of the system clock keeps relative times the same in each run.
QDateTime credentialsSampleBefore(qint64 seconds)
{
    return now().addSecs(-seconds);
}

// `profile` is a profile's id, not its display name, and has to match one in profiles(). Runtime,
// version, state and update time are the same for each sample agent, so the agents differ only in
// what is passed here.
PlatformAgent credentialsSampleAgent(QString id, QString name, QString profile, PlatformPlacement placement)
{
    return PlatformAgent {
        .id = std::move(id),
        .name = std::move(name),
        .profileID = std::move(profile),
        .runtimeType = u"claude-code"_s,
        .runtimeVersion = u"2.1.286"_s,
        .state = PlatformAgentState::idle,
        .updatedAt = now(),
        .placement = std::move(placement),
    };
}

// `agent` is the agent's id and `ago` is in seconds before now().
PlatformCredentialUse credentialsSampleUse(const QString &agent, qint64 ago)
{
    return PlatformCredentialUse { .agent = agent, .at = credentialsSampleBefore(ago) };
}

// The vault keys, each a name and the kind the vault keeps it as.
const QList<std::pair<QString, QString>> &credentialsSampleKeys()
{
    // Each name is repeated as the vault key of one credential in credentials(): GITHUB_TOKEN for
    // "github-work", CODEX_AUTH for "chatgpt-sub", and so on. The other three credentials,
    // "postgres-dev-url", "aws-dev-profile" and "stripe-test", name no vault key, so they have no
    // entry here.
    static const QList<std::pair<QString, QString>> list {
        { u"GITHUB_TOKEN"_s, u"value"_s },
        { u"CLAUDE_CODE_OAUTH_TOKEN"_s, u"value"_s },
        { u"CODEX_AUTH"_s, u"file"_s },
        { u"JIRA_API_TOKEN"_s, u"value"_s },
        { u"OPENAI_API_KEY"_s, u"value"_s },
    };
    return list;
}

} // namespace

const QDateTime &now()
{
    return PlatformSamples::now();
}

PlatformDocument profile(
    const QString &id, const QString &name, const QString &description, const QStringList &credentials)
{
    // An empty `credentials` still yields an `access.credentials` array, just one with nothing in
    // it.
    JSONValue::Array names;
    for (const QString &credential : credentials)
        names.append(JSONValue(credential));
    return PlatformDocument(JSONValue::Object {
        { u"schema"_s, JSONValue(1) },
        { u"id"_s, JSONValue(id) },
        { u"name"_s, JSONValue(name) },
        { u"description"_s, JSONValue(description) },
        { u"runtime"_s,
            JSONValue(JSONValue::Object {
                { u"type"_s, JSONValue(u"claude-code"_s) },
                { u"version"_s, JSONValue(u"latest"_s) },
            }) },
        { u"access"_s, JSONValue(JSONValue::Object { { u"credentials"_s, JSONValue(std::move(names)) } }) },
    });
}

const QList<PlatformDocument> &profiles()
{
    static const QList<PlatformDocument> list {
        profile(u"backend-developer"_s, u"Backend Developer"_s, u"Builds and fixes services"_s,
            { u"github-work"_s, u"jira-work"_s, u"claude-sub"_s }),
        profile(u"reviewer"_s, u"Reviewer"_s, u"Reviews pull requests"_s, { u"github-work"_s, u"claude-sub"_s }),
        profile(u"frontend-developer"_s, u"Frontend Developer"_s, u"Builds the web UI"_s,
            { u"chatgpt-sub"_s, u"claude-sub"_s }),
        profile(u"data-analyst"_s, u"Data analyst"_s, u"Analyzes data and reports"_s,
            { u"chatgpt-sub"_s, u"claude-sub"_s }),
        profile(u"data-migration"_s, u"Data migration"_s, u"Moves data between databases"_s, { u"postgres-dev-url"_s }),
        profile(u"docs-writer"_s, u"Docs writer"_s, u"Writes the docs"_s, { u"aws-dev-profile"_s }),
    };
    return list;
}

const QList<PlatformAgent> &agents()
{
    // Built in a lambda run on the spot, so the two placements are made once and the list itself
    // can stay const.
    static const QList<PlatformAgent> list = [] {
        const PlatformPlacement cloud = PlatformPlacement::cloud();
        // The same device that thisMac() seeds as this computer, which is what makes these agents
        // local to it.
        const PlatformPlacement here = PlatformPlacement::local(ThisMacSamples::thisDevice().id);
        // Two agents share "docs-writer". The last one, "Release notes", appears in no
        // credential's uses, so it stands for an agent that may use a credential but has not.
        return QList<PlatformAgent> {
            credentialsSampleAgent(u"agt-0000000000a1"_s, u"Backend Developer"_s, u"backend-developer"_s, cloud),
            credentialsSampleAgent(u"agt-0000000000a2"_s, u"Reviewer"_s, u"reviewer"_s, cloud),
            credentialsSampleAgent(u"agt-0000000000a3"_s, u"Frontend Developer"_s, u"frontend-developer"_s, cloud),
            credentialsSampleAgent(u"agt-0000000000a4"_s, u"Data analyst"_s, u"data-analyst"_s, cloud),
            credentialsSampleAgent(u"agt-0000000000a5"_s, u"Data migration"_s, u"data-migration"_s, here),
            credentialsSampleAgent(u"agt-0000000000a6"_s, u"Docs writer"_s, u"docs-writer"_s, here),
            credentialsSampleAgent(u"agt-0000000000a7"_s, u"Release notes"_s, u"docs-writer"_s, cloud),
        };
    }();
    return list;
}

const QList<PlatformAgent> &crowd()
{
    static const QList<PlatformAgent> list = [] {
        QList<PlatformAgent> made;
        for (int n = 1; n <= 18; ++n) {
            // The number is padded to two digits, so n = 7 gives "agt-000000000107", which cannot
            // clash with the "a1" to "a7" endings in agents(). Odd numbers take
            // "backend-developer" and even ones "reviewer", nine each; both profiles allow
            // "github-work", the credential platform() makes them users of.
            made.append(credentialsSampleAgent(u"agt-0000000001%1"_s.arg(n, 2, 10, QChar(u'0')), u"Worker %1"_s.arg(n),
                n % 2 == 1 ? u"backend-developer"_s : u"reviewer"_s, PlatformPlacement::cloud()));
        }
        return made;
    }();
    return list;
}

// Returned by value because platform() edits the uses of one entry; a shared list would carry the
// crowd into later renders.
QList<PlatformCredential> credentials()
{
    using Kind = PlatformCredentialKind;
    const QString a1 = u"agt-0000000000a1"_s;
    const QString a2 = u"agt-0000000000a2"_s;
    const QString a3 = u"agt-0000000000a3"_s;
    const QString a4 = u"agt-0000000000a4"_s;
    // A list of nobody is an empty list, never a missing one: the page tells the two apart.
    const QList<PlatformCredentialUse> nobody;
    // The vault key comes right after the service name, and the keyring item id after that.
    // "github-work" has both, "claude-sub" only a vault key and "stripe-test" only a keyring item.
    // Each agent listed as a user has a profile that allows the credential. The date on
    // "jira-work" is the only one ahead of the clock: 259,500 s is three days and five minutes.
    return {
        PlatformCredential(u"github-work"_s, u"github-work"_s, u"GitHub, work account"_s, Kind::token, u"github"_s,
            u"GITHUB_TOKEN"_s, u"kc-3f9a0c1d2e4b5a60"_s, std::nullopt,
            QList { credentialsSampleUse(a1, 120), credentialsSampleUse(a2, 3'600) }),
        PlatformCredential(u"claude-sub"_s, u"Claude subscription"_s, std::nullopt, Kind::subscriptionToken,
            u"anthropic"_s, u"CLAUDE_CODE_OAUTH_TOKEN"_s, std::nullopt, std::nullopt,
            QList { credentialsSampleUse(a1, 1'800), credentialsSampleUse(a2, 1'800), credentialsSampleUse(a3, 1'800),
                credentialsSampleUse(a4, 1'800) },
            true),
        PlatformCredential(u"chatgpt-sub"_s, u"ChatGPT subscription"_s, std::nullopt, Kind::loginFile, u"openai"_s,
            u"CODEX_AUTH"_s, std::nullopt, std::nullopt,
            QList { credentialsSampleUse(a3, 720), credentialsSampleUse(a4, 14'400) }, true),
        PlatformCredential(u"jira-work"_s, u"jira-work"_s, std::nullopt, Kind::apiKey, u"jira"_s, u"JIRA_API_TOKEN"_s,
            std::nullopt, now().addSecs(259'500), QList { credentialsSampleUse(a1, 120) }),
        PlatformCredential(u"postgres-dev-url"_s, u"postgres-dev-url"_s, std::nullopt, Kind::token, u"postgres"_s,
            std::nullopt, u"kc-77aa0b1c2d3e4f50"_s, std::nullopt,
            QList { credentialsSampleUse(u"agt-0000000000a5"_s, 540) }),
        PlatformCredential(u"aws-dev-profile"_s, u"aws-dev-profile"_s, std::nullopt, Kind::token, u"aws"_s,
            std::nullopt, u"kc-0b1c2d3e4f5a6b7c"_s, std::nullopt,
            QList { credentialsSampleUse(u"agt-0000000000a6"_s, 4'500) }),
        PlatformCredential(u"old-openai-key"_s, u"old-openai-key"_s, std::nullopt, Kind::apiKey, u"openai"_s,
            u"OPENAI_API_KEY"_s, std::nullopt, std::nullopt, nobody),
        PlatformCredential(u"stripe-test"_s, u"stripe-test"_s, std::nullopt, Kind::apiKey, u"stripe"_s, std::nullopt,
            u"kc-5e6f708192a3b4c5"_s, std::nullopt, nobody),
    };
}

QList<AgentdCredentialItem> localItems()
{
    QList<AgentdCredentialItem> made;
    // The ids are those of the keyring items in credentials(), and the pairing has to stay the
    // same in both places.
    const QList<std::pair<QString, QString>> rows {
        { u"kc-3f9a0c1d2e4b5a60"_s, u"github-work"_s },
        { u"kc-77aa0b1c2d3e4f50"_s, u"postgres-dev-url"_s },
        { u"kc-0b1c2d3e4f5a6b7c"_s, u"aws-dev-profile"_s },
        { u"kc-5e6f708192a3b4c5"_s, u"stripe-test"_s },
    };
    for (const auto &[item, entry] : rows)
        made.append(AgentdCredentialItem { item, entry, u"token"_s, entry, now(), true });
    return made;
}

// The header calls the second parameter `crowd`; here that name would hide the crowd() function
// called below.
std::unique_ptr<PlatformModel> platform(bool empty, bool withCrowd)
{
    PlatformSamples::Seed filled;
    if (!empty) {
        for (const auto &[name, kind] : credentialsSampleKeys()) {
            // A key the samples cannot make is left out rather than seeded as a blank one.
            if (std::optional<CloudKey> key = PlatformSamples::key(name, kind))
                filled.keys.append(std::move(*key));
        }
        filled.credentials = credentials();
    }
    // Agents and profiles are seeded even when `empty` is set, so the page then has possible users
    // but nothing to use.
    filled.agents = agents();
    if (withCrowd) {
        filled.agents.append(crowd());
        // With `empty` also set this loop has nothing to visit, though the crowd agents are still
        // listed.
        for (PlatformCredential &credential : filled.credentials) {
            if (credential.id != u"github-work"_s)
                continue;
            // The uses are optional, so a credential without a list starts from an empty one.
            QList<PlatformCredentialUse> users = credential.usedBy.value_or(QList<PlatformCredentialUse> {});
            // Uses are five minutes apart, from 300 s ago for the first worker to 5,400 s (90
            // minutes) for the eighteenth. They follow the two existing uses, 120 s and 3,600 s
            // ago, making twenty in all, so the list is not in time order.
            for (qsizetype index = 0; index < crowd().size(); ++index)
                users.append(credentialsSampleUse(crowd().at(index).id, 300 * (index + 1)));
            credential.usedBy = users;
        }
    }
    filled.profileDocuments = profiles();
    return PlatformSamples::seed(std::move(filled));
}

// `empty` changes only the keyring items; the computer stays ready, with the same devices and
// grants.
std::unique_ptr<ThisMacModel> thisMac(bool empty)
{
    return ThisMacSamples::seed(ThisMacSamples::Seed {
        .status = ThisMacSamples::ready(),
        .device = ThisMacSamples::thisDevice(),
        .devices = ThisMacSamples::devices(),
        .grants = ThisMacSamples::grants(),
        .agentd = ThisMacSamples::readyDaemon(),
        .localItems = empty ? QList<AgentdCredentialItem> {} : localItems(),
    });
}

} // namespace quenby::CredentialsSamples
