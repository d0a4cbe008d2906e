/*
 * Checks how a new agent gets its repository, and the stored records of clones that are still to
 * run. The first half gives a GitHub status, a profile and its parents to StartRepository, which
 * decides whether GitHub can be used and words the picker; usingAccount edits a profile, and
 * access is then asked again to prove that the edit worked. The second half takes RepositoryClone
 * records through encode, decode, save and load against an in-memory store, then checks the line
 * shown for a phase and agent state and the rules for error codes.
 */
#include "Files/StartRepository.h"

#include "Cloud/CloudWords.h"
#include "Files/PlatformGitHubRepo.h"
#include "Files/PlatformGitHubStatus.h"
#include "Files/RepositoryClone.h"
#include "Files/RepositoryClones.h"
#include "Platform/PlatformAgentState.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformCredentialKind.h"
#include "Platform/PlatformDocument.h"
#include "Support/JSONValue.h"

#include "Support/JsonText.h"
#include "Support/MemoryDefaultsStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace StartRepository {

// Failures show the case and payload instead of the bytes.
void PrintTo(const Access &access, std::ostream *out)
{
    // Indexed by the numeric value of access.kind, so the strings must stay in the order in which
    // Kind declares its cases, and a new case needs a new string. Otherwise a failure prints the
    // wrong name or the index runs past the array.
    static const char *const kinds[] = { "profileOff", "ready", "unavailable", "notConnected" };
    const auto field = [](const std::optional<QString> &value) {
        return value ? "\"" + value->toStdString() + "\"" : std::string("none");
    };
    *out << kinds[int(access.kind)] << "(login " << field(access.login) << ", token " << field(access.token) << ")";
}

} // namespace StartRepository

// Stands outside the unnamed namespace so that GoogleTest can find it by argument-dependent lookup
// when it prints a clone. An absent operation or code shows as a missing key in the JSON.
void PrintTo(const RepositoryClone &clone, std::ostream *out)
{
    *out << clone.json().toJSON().toStdString();
}

namespace {

using StartRepository::Access;

// Two GitHub tokens (one without a name) and a key of another provider.
QList<PlatformCredential> startRepositoryCredentials()
{
    // The id tok-gone, which a row of the access test uses, is not in this list, and that is what
    // makes it a deleted credential there.
    return {
        PlatformCredential(u"tok-work"_s, u"Work token"_s, std::nullopt, PlatformCredentialKind::token, u"github"_s),
        PlatformCredential(u"tok-bare"_s, std::nullopt, std::nullopt, PlatformCredentialKind::token, u"github"_s),
        PlatformCredential(u"oa-key"_s, u"OpenAI"_s, std::nullopt, PlatformCredentialKind::apiKey, u"openai"_s),
    };
}

// The extends key is written only when a parent is given, so a profile without one has no such key
// rather than an empty value.
PlatformDocument startRepositoryProfile(
    const QString &id, const QStringList &credentials, const std::optional<QString> &extends = std::nullopt)
{
    PlatformDocument document = PlatformDocument::profile(id, id.toUpper());
    if (extends)
        document.set({ u"extends"_s }, JSONValue(*extends));
    document.setCredentials(credentials);
    return document;
}

const PlatformGitHubStatus kConnectedAsAnn(true, u"ann"_s, std::nullopt);

TEST(StartRepositoryTest, AccessFollowsTheStatusAndTheProfilesGitHubChoice)
{
    // "base" turns GitHub off for every profile that extends it.
    const PlatformDocument base = startRepositoryProfile(u"base"_s, { u"oa-key"_s, u"github.off"_s });
    // The list holds the parent alone. The profile under test is passed separately, and its
    // extends value finds base in here by id.
    const QList<PlatformDocument> parents { base };
    struct Case
    {
        const char *name;
        std::optional<PlatformGitHubStatus> status;
        std::optional<PlatformDocument> profile;
        Access expected;
    };
    // The status decides first: an unread one gives unavailable and a disconnected one
    // notConnected, even for a profile with github.off. After that the profile's own entries
    // outrank inherited ones. Against a base that turns GitHub off, an own tok-work wins and its
    // name is shown, -github.off cancels the mark and leaves the account, and an empty list
    // inherits the off. A token id that matches no credential counts as no token, so the account
    // is used.
    const Case cases[] = {
        { "status not read", std::nullopt, startRepositoryProfile(u"p"_s, {}), Access::unavailable() },
        { "not connected, whatever the profile", PlatformGitHubStatus(false, std::nullopt, std::nullopt),
            startRepositoryProfile(u"p"_s, { u"github.off"_s }), Access::notConnected() },
        { "no profile chosen", kConnectedAsAnn, std::nullopt, Access::ready(u"ann"_s, std::nullopt) },
        { "connected without a login", PlatformGitHubStatus(true, std::nullopt, std::nullopt), std::nullopt,
            Access::ready(std::nullopt, std::nullopt) },
        { "no GitHub entry", kConnectedAsAnn, startRepositoryProfile(u"p"_s, { u"oa-key"_s }),
            Access::ready(u"ann"_s, std::nullopt) },
        { "own off", kConnectedAsAnn, startRepositoryProfile(u"p"_s, { u"github.off"_s }),
            Access::profileOff(u"ann"_s) },
        { "off inherited from a parent", kConnectedAsAnn, startRepositoryProfile(u"p"_s, {}, u"base"_s),
            Access::profileOff(u"ann"_s) },
        { "inherited off taken back", kConnectedAsAnn, startRepositoryProfile(u"p"_s, { u"-github.off"_s }, u"base"_s),
            Access::ready(u"ann"_s, std::nullopt) },
        { "a named token", kConnectedAsAnn, startRepositoryProfile(u"p"_s, { u"tok-work"_s }, u"base"_s),
            Access::ready(u"ann"_s, u"Work token"_s) },
        { "a token without a name shows its id", kConnectedAsAnn, startRepositoryProfile(u"p"_s, { u"tok-bare"_s }),
            Access::ready(u"ann"_s, u"tok-bare"_s) },
        { "a deleted credential", kConnectedAsAnn, startRepositoryProfile(u"p"_s, { u"tok-gone"_s }),
            Access::ready(u"ann"_s, std::nullopt) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Access access = StartRepository::access(c.status, c.profile, parents, startRepositoryCredentials());
        EXPECT_EQ(access, c.expected);
        EXPECT_EQ(access.isReady(), c.expected.kind == Access::Kind::ready);
    }
}

TEST(StartRepositoryTest, UsingTheAccountChangesOnlyAProfileWhoseGitHubIsOff)
{
    const QList<PlatformCredential> credentials = startRepositoryCredentials();
    const PlatformDocument base = startRepositoryProfile(u"base"_s, { u"github.off"_s });
    const QList<PlatformDocument> profiles { base };

    struct Case
    {
        const char *name;
        PlatformDocument profile;
        // An absent list means that usingAccount must return nothing, because the profile needs no
        // edit. An empty list would mean something else: an edit that leaves no credentials.
        std::optional<QStringList> credentialsAfter;
    };
    // How the off mark goes depends on where it comes from. An inherited one is not in the child's
    // own list, so -github.off is appended after oa-key to cancel it; an own one is taken out and
    // leaves no removal mark. The tok-work row extends base too, but its token already outranks
    // the inherited off.
    const Case cases[] = {
        { "inherited off gets a removal mark", startRepositoryProfile(u"p"_s, { u"oa-key"_s }, u"base"_s),
            QStringList { u"oa-key"_s, u"-github.off"_s } },
        { "own off is dropped, other credentials stay",
            startRepositoryProfile(u"p"_s, { u"github.off"_s, u"oa-key"_s }), QStringList { u"oa-key"_s } },
        { "a token needs no change", startRepositoryProfile(u"p"_s, { u"tok-work"_s }, u"base"_s), std::nullopt },
        { "the account already", startRepositoryProfile(u"p"_s, { u"oa-key"_s }), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PlatformDocument> changed = StartRepository::usingAccount(c.profile, profiles, credentials);
        // ASSERT leaves the test on a mismatch, because the lines below dereference both
        // optionals. Past it, an empty result means that the row expected none.
        ASSERT_EQ(changed.has_value(), c.credentialsAfter.has_value());
        if (!changed)
            continue;
        EXPECT_EQ(changed->credentials(), *c.credentialsAfter);
        EXPECT_EQ(changed->id(), c.profile.id());
        // Resolved against the same parents, the edited profile must now be ready on the account
        // and without a token, whichever way the off mark was removed.
        EXPECT_EQ(StartRepository::access(kConnectedAsAnn, *changed, profiles, credentials),
            Access::ready(u"ann"_s, std::nullopt));
    }
    EXPECT_EQ(StartRepository::usingAccount(std::nullopt, profiles, credentials), std::nullopt);
}

TEST(StartRepositoryTest, HintNamesTheFolderAndWhoWorksOnGitHub)
{
    const QString optional = u"Optional. Its agent starts with the repository cloned into its workspace."_s;
    struct Case
    {
        const char *name;
        Access access;
        std::optional<QString> chosen;
        std::optional<QString> expected;
    };
    // A chosen repository is worded only while access is ready; otherwise there is no hint, even
    // with owner/tools chosen. The token sentence replaces the login one although ann is known,
    // because pushes then go out with that token. With neither token nor login the account is
    // simply "you".
    const Case cases[] = {
        { "not ready", Access::profileOff(u"ann"_s), u"owner/tools"_s, std::nullopt },
        { "not connected", Access::notConnected(), u"owner/tools"_s, std::nullopt },
        { "nothing chosen", Access::ready(u"ann"_s, std::nullopt), std::nullopt, optional },
        { "as the login", Access::ready(u"ann"_s, std::nullopt), u"owner/tools"_s,
            u"Cloned into tools in its workspace once it has started. It works on GitHub as ann."_s },
        { "without a login", Access::ready(std::nullopt, std::nullopt), u"owner/tools"_s,
            u"Cloned into tools in its workspace once it has started. It works on GitHub as you."_s },
        { "with a token", Access::ready(u"ann"_s, u"Work token"_s), u"acme/app"_s,
            u"Cloned into app in its workspace once it has started. It pushes with its profile’s token, Work token, "
            u"which must reach this repository."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StartRepository::hint(c.access, c.chosen), c.expected);
    }
    EXPECT_EQ(StartRepository::offWords(u"Reviewer"_s),
        u"Reviewer has no GitHub access, so its agent couldn’t pull or push. Use your GitHub account for this "
        u"profile to start in a repository."_s);
}

TEST(StartRepositoryTest, FolderIsTheLastNonEmptyPartOfTheName)
{
    // Empty parts at the end are passed over, so owner/tools/ still gives tools. A name without
    // any non-empty part comes back unchanged: / stays / and an empty name stays empty.
    const std::pair<QString, QString> cases[] = {
        { u"owner/tools"_s, u"tools"_s },
        { u"owner/tools/"_s, u"tools"_s },
        { u"tools"_s, u"tools"_s },
        { u"a/b/c"_s, u"c"_s },
        { u"/"_s, u"/"_s },
        { u""_s, u""_s },
    };
    for (const auto &[name, folder] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(StartRepository::folder(name), folder);
    }
}

TEST(StartRepositoryTest, DetailLineAndTheSizeLimit)
{
    struct Case
    {
        PlatformGitHubRepo repo;
        bool tooLarge;
        QString detail;
    };
    // Sizes are in KB and step up by 1024: 2048 reads 2.0 MB, and the limit of 2'097'152 reads 2.0
    // GB. The limit itself still passes and one KB more does not; from there "Over 2 GB" replaces
    // the figure, while "Private" stays in front. The size 9'000'000'000 does not fit in 32 bits,
    // so that row also guards the width of the type.
    const Case cases[] = {
        { PlatformGitHubRepo(u"a/public"_s, false, std::nullopt, 12), false, u"12 KB"_s },
        { PlatformGitHubRepo(u"a/private"_s, true, u"main"_s, 2048), false, u"Private · 2.0 MB"_s },
        { PlatformGitHubRepo(u"a/limit"_s, false, std::nullopt, StartRepository::largestKB), false, u"2.0 GB"_s },
        { PlatformGitHubRepo(u"a/over"_s, true, std::nullopt, StartRepository::largestKB + 1), true,
            u"Private · Over 2 GB"_s },
        { PlatformGitHubRepo(u"a/huge"_s, false, std::nullopt, 9'000'000'000), true, u"Over 2 GB"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.repo.fullName.toStdString());
        EXPECT_EQ(StartRepository::tooLarge(c.repo), c.tooLarge);
        EXPECT_EQ(StartRepository::detail(c.repo), c.detail);
    }
    // The rows above are built from the constant and would follow a change of it, so its value is
    // pinned here: 2 × 1024 × 1024 KB.
    EXPECT_EQ(StartRepository::largestKB, 2'097'152);
    EXPECT_EQ(StartRepository::tooLarge(), u"Over 2 GB"_s);
}

TEST(StartRepositoryTest, FilterKeepsNamesHoldingEveryWordInOrder)
{
    const auto repo = [](const QString &name) { return PlatformGitHubRepo(name, false, std::nullopt, 1); };
    const QList<PlatformGitHubRepo> repos { repo(u"acme/webapp"_s), repo(u"acme/web"_s), repo(u"acme/app-web"_s),
        repo(u"Other/Tools"_s) };
    struct Case
    {
        QString text;
        QStringList kept;
    };
    // Words may stand anywhere in the name and in any order: "web APP" keeps acme/app-web as well
    // as acme/webapp. What keeps its order is the result, which follows the list. Case is ignored,
    // tabs and line feeds separate words just as spaces do, and a text of spaces alone filters
    // nothing out. One word without a match, as in "acme nothing", is enough to drop a repository.
    const Case cases[] = {
        { u""_s, { u"acme/webapp"_s, u"acme/web"_s, u"acme/app-web"_s, u"Other/Tools"_s } },
        { u"  "_s, { u"acme/webapp"_s, u"acme/web"_s, u"acme/app-web"_s, u"Other/Tools"_s } },
        { u"web APP"_s, { u"acme/webapp"_s, u"acme/app-web"_s } },
        { u"\tAPP\n web "_s, { u"acme/webapp"_s, u"acme/app-web"_s } },
        { u"other/tools"_s, { u"Other/Tools"_s } },
        { u"acme nothing"_s, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QStringList kept;
        for (const PlatformGitHubRepo &found : StartRepository::filter(repos, c.text))
            kept.append(found.fullName);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(StartRepositoryTest, PickerTexts)
{
    // Two texts for an empty list are kept apart: noRepositories speaks of an account on which
    // nothing is visible, noneChosen of a choice still to be made on GitHub.
    const std::pair<QString, QString> texts[] = {
        { StartRepository::label(), u"Repository"_s },
        { StartRepository::none(), u"No repository"_s },
        { StartRepository::search(), u"Search your repositories"_s },
        { StartRepository::noMatch(), u"No repository matches."_s },
        { StartRepository::noRepositories(), u"Larkwell sees no repositories on your GitHub account."_s },
        { StartRepository::noneChosen(),
            u"No repositories chosen yet. Choose which ones Larkwell may use on GitHub, then refresh."_s },
        { StartRepository::manage(), u"Choose repositories on GitHub"_s },
        { StartRepository::refresh(), u"Refresh"_s },
        { StartRepository::loading(), u"Reading your repositories…"_s },
        { StartRepository::connect(), u"Connect GitHub"_s },
        { StartRepository::connectAgain(), u"Open GitHub again"_s },
        { StartRepository::connectWords(),
            u"Connect GitHub to start it in one of your repositories. GitHub opens in your browser."_s },
        { StartRepository::connecting(),
            u"Waiting for GitHub. Finish in your browser and this carries on by itself."_s },
        { StartRepository::useAccount(), u"Use my GitHub account"_s },
        { StartRepository::clear(), u"Start without a repository"_s },
    };
    for (const auto &[text, expected] : texts)
        EXPECT_EQ(text, expected);
}

// ---- Clone records ----

TEST(RepositoryClonesTest, RecordsAreWrittenWithoutAbsentKeysAndReadBack)
{
    const RepositoryClones::Map clones {
        { u"agt-000000000001"_s, RepositoryClone(u"acme/app"_s, RepositoryClone::Phase::waiting) },
        { u"agt-000000000002"_s,
            RepositoryClone(u"acme/web"_s, RepositoryClone::Phase::failed, std::nullopt, u"repo_too_large"_s) },
    };
    const std::optional<QByteArray> bytes = RepositoryClones::encode(clones);
    ASSERT_TRUE(bytes.has_value());
    // Both sides are parsed before they are compared, so key order and spacing don't matter. A key
    // written as null would still fail: the waiting clone has neither operation nor code, and
    // neither may appear.
    EXPECT_EQ(test::json(*bytes),
        test::json(R"({"agt-000000000001":{"repo":"acme/app","phase":"waiting"},)"
                   R"("agt-000000000002":{"repo":"acme/web","phase":"failed","code":"repo_too_large"}})"));
    EXPECT_EQ(RepositoryClones::decode(bytes), clones);
}

TEST(RepositoryClonesTest, DecodingRestartsClonesUnderWayAndSkipsOnlyUnreadableRecords)
{
    // agt-1 was cloning when it was stored; it comes back as waiting, without its operation and
    // code, so that it starts over. agt-3 has failed and keeps both. In agt-2 a null operation
    // reads as absent and the unknown key extra is ignored. The others are dropped one by one: an
    // unknown phase, a phase in the wrong case, a missing repo, a repo or code that is no string,
    // and a record that is no object.
    const QByteArray stored = R"({
        "agt-1": {"repo": "acme/a", "phase": "cloning", "operation": "op-00000000000a", "code": "github_busy"},
        "agt-2": {"repo": "acme/b", "phase": "waiting", "operation": null, "extra": 1},
        "agt-3": {"repo": "acme/c", "phase": "failed", "operation": "op-00000000000c", "code": "push_rejected"},
        "agt-4": {"repo": "acme/d", "phase": "paused"},
        "agt-5": {"repo": "acme/e", "phase": "Waiting"},
        "agt-6": {"phase": "waiting"},
        "agt-7": {"repo": 7, "phase": "waiting"},
        "agt-8": {"repo": "acme/h", "phase": "waiting", "code": 404},
        "agt-9": "acme/i"
    })";
    const RepositoryClones::Map expected {
        { u"agt-1"_s, RepositoryClone(u"acme/a"_s, RepositoryClone::Phase::waiting) },
        { u"agt-2"_s, RepositoryClone(u"acme/b"_s, RepositoryClone::Phase::waiting) },
        { u"agt-3"_s,
            RepositoryClone(u"acme/c"_s, RepositoryClone::Phase::failed, u"op-00000000000c"_s, u"push_rejected"_s) },
    };
    EXPECT_EQ(RepositoryClones::decode(stored), expected);

    // Bytes that are absent, broken or hold something other than an object at the top give an
    // empty map instead of an error.
    const std::pair<const char *, std::optional<QByteArray>> empties[] = {
        { "no bytes", std::nullopt },
        { "not JSON", QByteArray("{\"agt-1\":") },
        { "a list", QByteArray(R"([{"repo":"acme/a","phase":"waiting"}])") },
        { "an empty object", QByteArray("{}") },
    };
    for (const auto &[name, bytes] : empties) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(RepositoryClones::decode(bytes).isEmpty());
    }
}

TEST(RepositoryClonesTest, OneUnknownPhaseDoesNotLoseTheOtherPendingClones)
{
    const JSONValue good = test::json(R"({
        "agt-000000000001": {"repo": "acme/app", "phase": "waiting"},
        "agt-000000000002": {"repo": "acme/web", "phase": "failed", "code": "github_forbidden"}
    })");
    JSONValue::Object withUnknown = *good.object();
    withUnknown.insert(u"agt-000000000003"_s, test::json(R"({"repo":"acme/new","phase":"queued"})"));

    MemoryDefaultsStore defaults;
    // The raw value goes straight into the store, because save takes a map of clones and has no
    // way to write a phase that RepositoryClone does not know.
    defaults.plant(RepositoryClones::key(), JSONValue(withUnknown));
    const RepositoryClones::Map loaded = RepositoryClones::load(defaults);
    EXPECT_EQ(loaded,
        (RepositoryClones::Map {
            { u"agt-000000000001"_s, RepositoryClone(u"acme/app"_s, RepositoryClone::Phase::waiting) },
            { u"agt-000000000002"_s,
                RepositoryClone(u"acme/web"_s, RepositoryClone::Phase::failed, std::nullopt, u"github_forbidden"_s) },
        }));

    // The next save keeps the two readable clones exactly as they were stored.
    EXPECT_TRUE(RepositoryClones::save(defaults, loaded));
    // The reference value lacks agt-000000000003, so this also shows that a record skipped by load
    // is gone from the store after the next save.
    EXPECT_EQ(defaults.value(RepositoryClones::key()), good);
    EXPECT_EQ(RepositoryClones::decode(RepositoryClones::encode(loaded)), loaded);
}

TEST(RepositoryClonesTest, SavingAnEmptyListRemovesTheKey)
{
    MemoryDefaultsStore defaults;
    const RepositoryClones::Map one { { u"agt-1"_s, RepositoryClone(u"acme/a"_s, RepositoryClone::Phase::waiting) } };
    EXPECT_TRUE(RepositoryClones::save(defaults, one));
    // The key is spelled out because stored clones lie under this name: after a rename, load would
    // no longer find them.
    EXPECT_EQ(defaults.keys(), QStringList { u"PlatformRepositoryClones"_s });
    EXPECT_EQ(RepositoryClones::load(defaults), one);
    // An empty map erases the entry instead of storing an empty object, and load must then read
    // the missing key as no clones.
    EXPECT_TRUE(RepositoryClones::save(defaults, {}));
    EXPECT_TRUE(defaults.keys().isEmpty());
    EXPECT_TRUE(RepositoryClones::load(defaults).isEmpty());
}

TEST(RepositoryClonesTest, LinesFollowThePhaseAndTheAgentsState)
{
    const QString transferSentence = CloudWords::sentence(u"github_transfer_failed"_s);
    const QString rejectedSentence = CloudWords::sentence(u"push_rejected"_s);
    // Repeats on the test's side what reason does to a sentence: the first letter becomes lower
    // case, as the text follows a colon.
    const auto lowered = [](const QString &text) -> QString { return text.left(1).toLower() + text.mid(1); };
    struct Case
    {
        RepositoryClone clone;
        PlatformAgentState state;
        QString line;
    };
    const RepositoryClone waiting(u"acme/app"_s, RepositoryClone::Phase::waiting);
    // The phase goes first: a cloning record reads as cloning even for a suspended agent. A
    // waiting one depends on the state: idle already reads as cloning, the three busy states wait
    // for the turn to end, suspended and archived for the next wake, and the rest, an unknown name
    // included, fall back to "once it has started". A failed record without a code borrows the
    // sentence for github_transfer_failed. A code with no sentence is shown itself, its first
    // letter lowered too: Brand_new_code gives brand_new_code.
    const Case cases[] = {
        { RepositoryClone(u"acme/app"_s, RepositoryClone::Phase::cloning, u"op-000000000001"_s),
            PlatformAgentState::suspended, u"Cloning acme/app…"_s },
        { waiting, PlatformAgentState::idle, u"Cloning acme/app…"_s },
        { waiting, PlatformAgentState::running, u"Clones acme/app when its turn ends"_s },
        { waiting, PlatformAgentState::waitingUser, u"Clones acme/app when its turn ends"_s },
        { waiting, PlatformAgentState::waitingAgent, u"Clones acme/app when its turn ends"_s },
        { waiting, PlatformAgentState::suspended, u"Clones acme/app when it next wakes"_s },
        { waiting, PlatformAgentState::archived, u"Clones acme/app when it next wakes"_s },
        { waiting, PlatformAgentState::created, u"Clones acme/app once it has started"_s },
        { waiting, PlatformAgentState::starting, u"Clones acme/app once it has started"_s },
        { waiting, PlatformAgentState::moving, u"Clones acme/app once it has started"_s },
        { waiting, PlatformAgentState::failed, u"Clones acme/app once it has started"_s },
        { waiting, PlatformAgentState::terminated, u"Clones acme/app once it has started"_s },
        { waiting, PlatformAgentState::fromRaw(u"hibernating"_s), u"Clones acme/app once it has started"_s },
        { RepositoryClone(u"acme/app"_s, RepositoryClone::Phase::failed), PlatformAgentState::idle,
            u"Couldn’t clone acme/app: "_s + lowered(transferSentence) },
        { RepositoryClone(u"acme/app"_s, RepositoryClone::Phase::failed, std::nullopt, u"push_rejected"_s),
            PlatformAgentState::running, u"Couldn’t clone acme/app: "_s + lowered(rejectedSentence) },
        { RepositoryClone(u"acme/app"_s, RepositoryClone::Phase::failed, std::nullopt, u"Brand_new_code"_s),
            PlatformAgentState::idle, u"Couldn’t clone acme/app: brand_new_code"_s },
        // A code the vocabulary knows but has no sentence for here is shown itself too.
        { RepositoryClone(u"acme/app"_s, RepositoryClone::Phase::failed, std::nullopt, u"app_translocated"_s),
            PlatformAgentState::idle, u"Couldn’t clone acme/app: app_translocated"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(RepositoryClones::words(c.clone, c.state), c.line);
    }
    // The sentence really comes from the failure vocabulary, with a lower-case start.
    EXPECT_NE(transferSentence, CloudWords::defaultSentence());
    EXPECT_TRUE(RepositoryClones::reason(u"github_transfer_failed"_s).at(0).isLower());
    // An empty code comes back empty: it has no first letter to lower and does not borrow the
    // transfer sentence.
    EXPECT_EQ(RepositoryClones::reason(u""_s), u""_s);
}

TEST(RepositoryClonesTest, DrivingRules)
{
    const QString laterCodes[] = { u"agent_busy"_s, u"agent_not_running"_s, u"workspace_busy"_s, u"github_busy"_s };
    for (const QString &code : laterCodes) {
        EXPECT_TRUE(RepositoryClones::later(code)) << code.toStdString();
        EXPECT_FALSE(RepositoryClones::done(code)) << code.toStdString();
    }
    // Codes match in their exact case, so Agent_busy is not agent_busy. An empty code is no reason
    // to try again later either.
    const QString otherCodes[] = { u"import_exists"_s, u"github_transfer_failed"_s, u"Agent_busy"_s, u""_s };
    for (const QString &code : otherCodes)
        EXPECT_FALSE(RepositoryClones::later(code)) << code.toStdString();
    // Although it arrives as a code, import_exists counts as a finished clone;
    // import_name_reserved, close in name, does not.
    EXPECT_TRUE(RepositoryClones::done(u"import_exists"_s));
    EXPECT_FALSE(RepositoryClones::done(u"import_name_reserved"_s));

    // Walks the enum by number, so created must stay its first case, unknown its last, and the
    // values between them unbroken. Idle alone is ready and terminated alone is dropped; a case
    // added in between is covered at once and expected to be neither.
    for (int state = PlatformAgentState::created; state <= PlatformAgentState::unknown; ++state) {
        SCOPED_TRACE(state);
        EXPECT_EQ(RepositoryClones::ready(PlatformAgentState::Case(state)), state == PlatformAgentState::idle);
        EXPECT_EQ(RepositoryClones::dropped(PlatformAgentState::Case(state)), state == PlatformAgentState::terminated);
    }
}

} // namespace
} // namespace quenby
