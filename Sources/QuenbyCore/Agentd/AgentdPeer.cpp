#include "AgentdPeer.h"

#include "Agentd/AgentdLocation.h"
#include "Agentd/AgentdPeerFacts.h"

#include <sys/stat.h>

namespace quenby::AgentdPeer {

namespace {

#if !defined(NDEBUG)
constexpr bool peerDebugBuild = true;
#else
constexpr bool peerDebugBuild = false;
#endif

// The link the system shows for a process whose executable file was removed or replaced
// since it started: it no longer runs what is at the path.
constexpr QByteArrayView peerDeletedMark = " (deleted)";

using PeerCondition = bool (*)(const AgentdPeerFacts &);

// Every condition a peer must meet under a requirement, in the order they are read.
constexpr PeerCondition peerConditions[] = {
    // The same user: another user's process could otherwise serve our requests.
    [](const AgentdPeerFacts &f) { return f.peerUid && *f.peerUid == f.ownUid; },
    // A folder only we can enter, so nobody else can have bound the socket there.
    [](const AgentdPeerFacts &f) { return f.folder && S_ISDIR(f.folder->mode); },
    [](const AgentdPeerFacts &f) { return f.folder && f.folder->owner == f.ownUid; },
    [](const AgentdPeerFacts &f) { return f.folder && (f.folder->mode & 0777) == 0700; },
    // The daemon's own executable.
    [](const AgentdPeerFacts &f) { return f.peerPid > 0 && f.pinned; },
    [](const AgentdPeerFacts &f) { return f.executable && !f.executable->endsWith(peerDeletedMark); },
    [](const AgentdPeerFacts &f) { return f.expectedExecutable && f.executable == f.expectedExecutable; },
    // Still the process that was pinned, so the executable read was its own.
    [](const AgentdPeerFacts &f) { return f.aliveAfter; },
};

// The same facts with the executable's link read as the path the file had when the process
// started, before the system marked it removed.
AgentdPeerFacts peerAsStarted(const AgentdPeerFacts &facts)
{
    AgentdPeerFacts started = facts;
    if (started.executable && started.executable->endsWith(peerDeletedMark))
        started.executable->chop(peerDeletedMark.size());
    return started;
}

bool peerMeetsAll(const AgentdPeerFacts &facts)
{
    for (PeerCondition condition : peerConditions) {
        if (!condition(facts))
            return false;
    }
    return true;
}

} // namespace

bool debugBuild()
{
    return peerDebugBuild;
}

bool honoursEnvironment(bool debugBuild)
{
    return debugBuild;
}

Rule rule(const std::optional<QString> &daemonExecutable, bool debugBuild)
{
    if (debugBuild)
        return Rule::anyPeer();
    if (!daemonExecutable || !daemonExecutable->startsWith(u'/'))
        return Rule::refuse();
    return Rule::requirement(*daemonExecutable);
}

Rule forApp(const QString &prefix)
{
    return rule(AgentdLocation::daemonExecutable(prefix), debugBuild());
}

const Rule &app()
{
    static const Rule forThisApp = forApp(AgentdLocation::installedPrefix());
    return forThisApp;
}

Verdict judge(const Rule &rule, const AgentdPeerFacts &facts)
{
    switch (rule.kind) {
    case Rule::Kind::anyPeer:
        return Verdict::accepted;
    case Rule::Kind::refuse:
        return Verdict::refused;
    case Rule::Kind::requirement:
        if (peerMeetsAll(facts))
            return Verdict::accepted;
        // Only a process that passes everything else, the same user in our own folder
        // running what was at the daemon's path, is called replaced; any other removed
        // file is just a stranger.
        if (facts.executable && facts.executable->endsWith(peerDeletedMark) && peerMeetsAll(peerAsStarted(facts)))
            return Verdict::replaced;
        return Verdict::refused;
    }
    return Verdict::refused;
}

bool decide(const Rule &rule, const AgentdPeerFacts &facts)
{
    return judge(rule, facts) == Verdict::accepted;
}

Verdict check(int descriptor, const QString &socketPath, const Rule &rule)
{
    if (rule.kind != Rule::Kind::requirement)
        return judge(rule, {});
    return judge(rule, AgentdPeerFacts::gather(descriptor, socketPath, rule.text));
}

bool verify(int descriptor, const QString &socketPath, const Rule &rule)
{
    return check(descriptor, socketPath, rule) == Verdict::accepted;
}

} // namespace quenby::AgentdPeer
