#pragma once

#include <QString>
#include <QStringView>

namespace quenby::test {

class FakePlatform;

// A small, believable account on the fake platform, for a person to look at the application
// without a real one (the program "fake_platform") and for tests of that program: a signed-in
// person with this computer as a device, agents in the states a person meets (running in the
// cloud, waiting for the person, idle, ended, on no board), two boards holding them with lines
// between agents, profiles, a credential, a skill, a connection, a saved team and an agent
// whose conversation answers every prompt and whose workspace has files and changes to read,
// the MCP server catalog of FakeWorldCatalog and the skill catalog of FakeWorldSkillCatalog.
namespace FakePlatformWorld {

// This computer as the account's device; the stand-in daemon reports itself paired with it.
inline constexpr QStringView deviceID = u"dev-00000000c0de";

// The person the account signs in as: their id ("sub") and name.
inline constexpr QStringView personID = u"try-it-person";
inline constexpr QStringView personName = u"Sam Example";

// The agents, in the order they are listed.
inline constexpr QStringView conversingAgent = u"agt-0123456789ab"; // running in the cloud, "Launch" board
inline constexpr QStringView waitingAgent = u"agt-00000000a002"; // waiting for the person, here, "Launch"
// What the waiting agent asks while it sleeps, as its record and, once woken, its conversation
// say, and its conversation's first message.
inline constexpr QStringView waitingApproval = u"apr-1";
inline constexpr QStringView waitingTitle = u"Publish the notes to the wiki?";
inline constexpr QStringView waitingOpening = u"The release notes are drafted from the merged changes.";
inline constexpr QStringView idleAgent = u"agt-00000000a003"; // idle, here, "Upkeep" board
inline constexpr QStringView endedAgent = u"agt-00000000a004"; // ended, in the cloud, "Upkeep"
inline constexpr QStringView looseAgent = u"agt-00000000a005"; // idle in the cloud, on no board

// Another computer of the account, with the folder "site" granted writable. The loose agent
// started in that folder: moving it back there merges its work into the folder, and the merge
// leaves one conflict (README.md) to resolve.
inline constexpr QStringView studioID = u"dev-00000000c0d2";
inline constexpr QStringView studioFolder = u"fld-00000000c0f1";
inline constexpr QStringView movedConflict = u"README.md";
inline constexpr QStringView launchBoard = u"brd-000000000b01";
inline constexpr QStringView upkeepBoard = u"brd-000000000b02";
// The saved team "Reviewers" started on "Launch": the conversing agent leads the waiting one.
inline constexpr QStringView reviewersTeam = u"reviewers";
inline constexpr QStringView reviewersRun = u"trn-00000000a0b1";

// Added by seedAsking(): an agent in the cloud, on no board, whose live conversation waits for
// the person's answer to one approval.
inline constexpr QStringView askingAgent = u"agt-00000000a006";
inline constexpr QStringView askingApproval = u"ap-00000000a006";
inline constexpr QStringView askingTitle = u"Deploy the preview to staging?";

// The first words of every answer of the conversing agent.
inline constexpr QStringView replyOpening = u"Stand-in agent here. You said: ";
// The last message of the idle agent and of the loose one, each in a conversation of its own.
inline constexpr QStringView idleOpening = u"The test suite runs in half the time now. Tell me what to tidy next.";
inline constexpr QStringView looseOpening
    = u"I read the docs from the top and noted what was unclear. Ask me about any page.";
// The first message of an agent started in the stand-in's world.
inline constexpr QStringView startedOpening = u"Stand-in agent here, up and ready. Tell me what to work on.";

// Seeds `fake` (whose areas must not have been made yet) with the account above and turns
// on its sign-in page. Like the platform, it then answers only requests that carry an access
// token its sign-in issued, but for the sign-in itself and the billing status.
void seed(FakePlatform &fake);

// Adds the asking agent to an account seed() made. Not part of seed(): pages and tests of the
// seeded account count its agents as they are.
void seedAsking(FakePlatform &fake);

// Every agent of the seeded account that has come up (at work, idle or asleep) gets a real
// shell on its terminal stream, as one started in the run does, each in a folder of its own
// (named after the agent) made inside `folder` and holding the files its workspace shows in
// the Files tab as it came up (what the shell writes there later does not show in that tab).
// An ended agent's stream is refused with its state until it is started again. False when one
// of those folders cannot be made; an agent that comes up later and whose folder cannot be
// made has its stream refused as having no terminal.
// Each agent's shells run on a machine of its own (FakeAgentMachine): this computer with a
// network of the agent's own, where its servers take any port and its port streams reach
// them, and which its ports route lists. Where the system makes no such network, or
// `networks` asks for none, they all share this computer's network, where a stream reaches
// only a server that a process below this one holds (a warning says so once).
enum class ShellNetworks { own, thisComputer };
[[nodiscard]] bool openShells(FakePlatform &fake, const QString &folder, ShellNetworks networks = ShellNetworks::own);

} // namespace FakePlatformWorld
} // namespace quenby::test
