#pragma once

#include "Agentd/PlatformDevice.h"
#include "Credentials/CloudKey.h"
#include "Files/PlatformGitHubStatus.h"
#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"
#include "Placement/MoveCapability.h"
#include "Placement/MoveRefusal.h"
#include "Placement/PlatformConflictSides.h"
#include "Placement/PlatformMerge.h"
#include "Placement/PlatformMove.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformRuntime.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

namespace quenby {

class PlatformMergeModel;
class PlatformModel;

// The fixed sample data of the platform pages, and builders of seeded platform models over
// it: renders and self-checks draw the agents, merge, move, presync, settings, window and This
// Computer pages from here instead of the platform service, so every run shows the same thing.
//
// Fixtures are built once, on first read (thread-safe), and never change. Builders run on the
// main thread and make a new model on every call; the caller owns it. A seeded model calls no
// service and reads or writes no remembered value.
namespace PlatformSamples {

// The sample person every sample set shows: the account's first name and e-mail address, this
// computer's name on the platform and the name the computer gives itself.
inline constexpr QStringView personName = u"Ensel";
inline constexpr QStringView personEmail = u"ensel@example.com";
inline constexpr QStringView personMacName = u"Ensel\u2019s Mac";
// What the person's computer says of itself, as HostFacts reads a Linux computer: the kernel
// release and the processor's name (an arm64 one, as the samples' device records say).
inline constexpr QStringView personSystemVersion = u"6.1.0";
inline constexpr QStringView personProcessor = u"Snapdragon X Elite";
inline constexpr QStringView personMacBookName = u"Ensel's MacBook Pro";

// The sample clock, 2026-10-10 00:00:00 UTC: every fixture time is counted back from it, and
// the other sample sets take it as their own clock.
[[nodiscard]] const QDateTime &now();

// Seven agents: the merge pages read the first, the agent and needs-you renders the second,
// the title bar render the third.
[[nodiscard]] const QList<PlatformAgent> &agents();
[[nodiscard]] const QList<PlatformDocument> &profiles();
[[nodiscard]] const QList<PlatformCredential> &credentials();
// A fork of the first agent, and its merge back.
[[nodiscard]] const PlatformAgent &fork();
[[nodiscard]] const PlatformMerge &merge();
[[nodiscard]] const PlatformConflictSides &mergeSides();
// The merge a move of the first agent into a folder left behind.
[[nodiscard]] const PlatformMerge &moveMerge();
[[nodiscard]] const PlatformConflictSides &moveMergeSides();
// The computer with one shared folder that the move merge and the presync samples use.
[[nodiscard]] const PlatformDevice &folderDevice();
// An agent on this computer whose presync copy is ready in the cloud, the same agent after its
// move to the cloud, and that move.
[[nodiscard]] const PlatformAgent &presyncAgent();
[[nodiscard]] const PlatformAgent &presyncMovedAgent();
[[nodiscard]] const PlatformMove &presyncMove();
// The runtimes every seeded model offers.
[[nodiscard]] const QList<PlatformRuntime> &runtimes();
// The names of the sample vault keys, in order.
[[nodiscard]] const QStringList &keyNames();

// A vault key as the platform would list it (no projects, not rotating, revision 1, updated
// 2026-10-09 10:00 UTC), read back through SampleKey; none when the text it makes does not
// decode.
[[nodiscard]] std::optional<CloudKey> key(const QString &name, const QString &kind = QStringLiteral("value"));
// The keys of `names`, in order; a name whose key does not decode is left out.
[[nodiscard]] QList<CloudKey> keys(const QStringList &names);
// One summary per document in order, numbered by position from 1 whatever the documents say.
[[nodiscard]] QList<PlatformProfileSummary> summaries(const QList<PlatformDocument> &documents);

// What a seeded platform model publishes. The builders of every sample set fill one and hand
// it to seed(); fields left alone stay empty.
struct Seed
{
    QList<PlatformDevice> devices;
    std::optional<MoveCapability> moves;
    QMap<QString, PlatformMove> following;
    QMap<QString, MoveRefusal> moveRefusals;
    QList<PlatformRuntime> runtimes = PlatformSamples::runtimes();
    QList<PlatformAgent> agents;
    QList<PlatformCredential> credentials;
    QList<CloudKey> keys;
    std::optional<PlatformGitHubStatus> github;
    QList<PlatformSkill> skills;
    // Per skill id, the text of each file by its path.
    QMap<QString, QMap<QString, QString>> skillFiles;
    QList<PlatformMcp> mcps;
    // Per agent id, the agent's own settings document.
    QMap<QString, PlatformDocument> ownSettings;
    QList<PlatformDocument> profileDocuments;
};

// A new seeded platform model (no services, nothing remembered) publishing `seed` in the order
// of its fields, its agents through the model's own list change handling, then no teams and the
// summaries of its profile documents.
[[nodiscard]] std::unique_ptr<PlatformModel> seed(Seed seed);
// Publishes `seed` as seed() does on a seeded model the caller made (the plain constructor's).
void publish(PlatformModel &model, Seed seed);
// What the general samples publish: seven agents, three credentials, three keys, the profiles,
// no devices and no move capability; `github` as given.
[[nodiscard]] Seed general(std::optional<PlatformGitHubStatus> github);

// A new seeded model of the general samples.
[[nodiscard]] std::unique_ptr<PlatformModel> model(std::optional<PlatformGitHubStatus> github);

struct MergeModels
{
    std::unique_ptr<PlatformModel> platform;
    // Also registered under its merge id, so the merge page finds it.
    std::shared_ptr<PlatformMergeModel> merge;
};

// The first agent, idle, with its fork merge (`move` false: the fork listed second) or with
// the merge its move into the sample computer's folder left (`move` true: the finished move
// and the computer published too), and the seeded merge model on the first open conflict.
[[nodiscard]] MergeModels mergeModel(bool move);

// The presync agent before its move (`moved` false) or after it, with the move followed.
[[nodiscard]] std::unique_ptr<PlatformModel> presyncModel(bool moved);

} // namespace PlatformSamples
} // namespace quenby
