/*
 * Pins how a profile's credential list, merged with its parents' lists, gives one GitHub choice,
 * and how a pick is written back into the profile's own list. The helpers build a child over two
 * parents, and a fixed set of credentials decides which ids count as GitHub tokens. Merging
 * defines what reading sees, and writing is checked by reading the result back. A child only adds
 * to or takes from what it inherits, so a write may need removals such as "-tok-a" beside the
 * picked name.
 */
#include "Credentials/ProfileGitHub.h"

#include "Credentials/GitHubChoice.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformCredentialKind.h"
#include "Platform/PlatformDocument.h"
#include "Profiles/ProfileDraft.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// Failures show the four fields instead of the bytes.
void PrintTo(const GitHubChoice &choice, std::ostream *out)
{
    // A present value is quoted and an absent one is not, so a present but empty text still
    // differs from an absent field.
    const auto field = [](const std::optional<QString> &value) {
        return value ? "\"" + value->toStdString() + "\"" : std::string("none");
    };
    *out << "{own " << field(choice.own) << ", inherited " << field(choice.inherited) << ", from " << field(choice.from)
         << ", shown " << field(choice.shown) << "}";
}

namespace {

// Two GitHub tokens, an API key of GitHub (not a token) and another provider's key.
QList<PlatformCredential> githubTestCredentials()
{
    // The order counts: a later test takes index 2 for tok-b.
    return {
        PlatformCredential(u"tok-a"_s, u"Work"_s, std::nullopt, PlatformCredentialKind::token, u"github"_s),
        PlatformCredential(u"openai-key"_s, std::nullopt, std::nullopt, PlatformCredentialKind::apiKey, u"openai"_s),
        PlatformCredential(u"tok-b"_s, std::nullopt, std::nullopt, PlatformCredentialKind::token, u"github"_s),
        PlatformCredential(u"gh-api"_s, std::nullopt, std::nullopt, PlatformCredentialKind::apiKey, u"github"_s),
    };
}

// The upper-cased id differs from the id itself, so an expected "from" of "P1" shows which of the
// two is reported.
PlatformDocument githubProfile(const QString &id, const QStringList &credentials, const std::optional<QString> &extends)
{
    PlatformDocument document = PlatformDocument::profile(id, id.toUpper());
    // Without a parent the key stays out altogether, which is how p2 ends the chain.
    if (extends)
        document.set({ u"extends"_s }, JSONValue(*extends));
    document.setCredentials(credentials);
    return document;
}

// A draft "child" whose parents are "p1" (nearest) and "p2", each with its own list.
ProfileDraft githubDraft(const QStringList &own, const QStringList &parent = {}, const QStringList &grandparent = {})
{
    // Built from the far end: p2 extends nothing, p1 extends p2 and the child extends p1. The
    // draft takes the parents nearest first.
    const PlatformDocument p2 = githubProfile(u"p2"_s, grandparent, std::nullopt);
    const PlatformDocument p1 = githubProfile(u"p1"_s, parent, u"p2"_s);
    return ProfileDraft::editing(githubProfile(u"child"_s, own, u"p1"_s), { p1, p2 });
}

TEST(ProfileGitHubTest, MergingCredentialLists)
{
    struct Case
    {
        const char *name;
        QStringList base;
        QStringList entries;
        QStringList merged;
    };
    // Entries apply from left to right, and a leading "-" takes a name out. In the first row the
    // base is b, c: "a" is appended, the second "a" is already held, "-b" removes b, and c, a
    // remain. Order is part of the result because the last GitHub entry is the one that counts.
    const QList<Case> cases {
        { "appends in order, each once", { u"b"_s, u"c"_s }, { u"a"_s, u"a"_s, u"-b"_s }, { u"c"_s, u"a"_s } },
        { "a held name keeps its place", { u"a"_s, u"b"_s }, { u"a"_s, u"c"_s }, { u"a"_s, u"b"_s, u"c"_s } },
        { "removing a name not held changes nothing", { u"a"_s }, { u"-x"_s }, { u"a"_s } },
        { "a removal never enters the list", {}, { u"-a"_s }, {} },
        { "removed, then given again, goes to the end", { u"a"_s, u"b"_s }, { u"-a"_s, u"a"_s }, { u"b"_s, u"a"_s } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProfileGitHub::mergedCredentials(c.base, c.entries), c.merged) << c.name;
}

TEST(ProfileGitHubTest, ReadingTheChoiceAlongTheChain)
{
    const std::optional<QString> absent;
    struct Case
    {
        const char *name;
        QStringList own;
        QStringList parent;
        QStringList grandparent;
        GitHubChoice choice;
    };
    // The inherited choice is the last GitHub entry after merging the parents, farthest first; the
    // shown one is the last after the child's entries too. With tok-a, tok-b in p2 and tok-a in
    // p1, the repeated tok-a does not move, so tok-b stays last and comes from "P2". Empty braces
    // leave all four fields absent: the connected account.
    const QList<Case> cases {
        { "nothing anywhere is the connected account", { u"openai-key"_s }, { u"gh-api"_s }, {}, {} },
        { "own token", { u"tok-a"_s }, {}, {}, { u"tok-a"_s, absent, absent, u"tok-a"_s } },
        { "inherited token taken back", { u"-tok-a"_s }, { u"tok-a"_s }, {}, { absent, u"tok-a"_s, u"P1"_s, absent } },
        { "the nearer parent's choice comes last", {}, { u"tok-b"_s }, { u"tok-a"_s },
            { absent, u"tok-b"_s, u"P1"_s, u"tok-b"_s } },
        { "a parent takes the farther one's back", {}, { u"-tok-a"_s }, { u"tok-a"_s }, {} },
        { "both parents write it: the nearer one gives it", {}, { u"tok-a"_s }, { u"tok-a"_s },
            { absent, u"tok-a"_s, u"P1"_s, u"tok-a"_s } },
        { "a name the list already holds keeps its place", {}, { u"tok-a"_s }, { u"tok-a"_s, u"tok-b"_s },
            { absent, u"tok-b"_s, u"P2"_s, u"tok-b"_s } },
        { "own off over an inherited token", { u"openai-key"_s, u"github.off"_s }, {}, { u"tok-a"_s },
            { u"github.off"_s, u"tok-a"_s, u"P2"_s, u"github.off"_s } },
        { "the connection name and other credentials are no choice", { u"github.connection"_s, u"gh-api"_s },
            { u"openai-key"_s }, {}, {} },
        { "a removal of a name nothing gives changes nothing", { u"-tok-b"_s }, { u"tok-a"_s }, {},
            { absent, u"tok-a"_s, u"P1"_s, u"tok-a"_s } },
    };
    for (const Case &c : cases) {
        const ProfileDraft draft = githubDraft(c.own, c.parent, c.grandparent);
        EXPECT_EQ(ProfileGitHub::githubChoice(draft, githubTestCredentials()), c.choice) << c.name;
    }
}

TEST(ProfileGitHubTest, AnIdNoLongerAGitHubTokenIsNoChoice)
{
    const ProfileDraft draft = githubDraft({ u"tok-b"_s }, { u"tok-a"_s });
    // Only tok-b is still a known credential, so the parent's tok-a is skipped on reading although
    // its entry is still in the list.
    const QList<PlatformCredential> onlyB { githubTestCredentials()[2] };
    const GitHubChoice choice = ProfileGitHub::githubChoice(draft, onlyB);
    EXPECT_EQ(choice.inherited, std::nullopt);
    EXPECT_EQ(choice.shown, u"tok-b"_s);
}

TEST(ProfileGitHubTest, WritingTheChoice)
{
    struct Case
    {
        const char *name;
        QStringList own;
        QStringList parent;
        QStringList grandparent;
        std::optional<QString> pick;
        QStringList written;
    };
    // Old GitHub entries go and the others stay in order; then come removals of inherited GitHub
    // entries, in merged order, and last the pick. In the last row the parents merge to tok-a,
    // tok-b, github.off: the child removes the last two, and its tok-a keeps the place it already
    // holds. A pick that the parents already show needs no entry, as in the first row.
    const QList<Case> cases {
        { "picking the inherited token leaves no GitHub entry", { u"x"_s, u"-tok-a"_s, u"github.off"_s },
            { u"tok-a"_s }, {}, u"tok-a"_s, { u"x"_s } },
        { "off under an inherited token", {}, { u"tok-a"_s }, {}, u"github.off"_s, { u"-tok-a"_s, u"github.off"_s } },
        { "the account under an inherited token: only its removal", { u"tok-b"_s }, { u"tok-a"_s }, {}, std::nullopt,
            { u"-tok-a"_s } },
        { "another token under an inherited one", {}, { u"tok-a"_s }, {}, u"tok-b"_s, { u"-tok-a"_s, u"tok-b"_s } },
        { "the account with nothing inherited keeps the rest in order",
            { u"a"_s, u"tok-a"_s, u"b"_s, u"-tok-b"_s, u"github.off"_s, u"c"_s }, {}, {}, std::nullopt,
            { u"a"_s, u"b"_s, u"c"_s } },
        { "a token with nothing inherited", { u"a"_s, u"github.off"_s }, {}, {}, u"tok-b"_s, { u"a"_s, u"tok-b"_s } },
        { "other entries and the connection name stay as written",
            { u"-openai-key"_s, u"github.connection"_s, u"gh-api"_s }, { u"openai-key"_s }, {}, u"github.off"_s,
            { u"-openai-key"_s, u"github.connection"_s, u"gh-api"_s, u"github.off"_s } },
        // Taking back only the parent's token would bring the grandparent's into effect.
        { "the account under two inherited tokens takes both back", {}, { u"tok-b"_s }, { u"tok-a"_s }, std::nullopt,
            { u"-tok-a"_s, u"-tok-b"_s } },
        { "an older inherited token picked again", {}, { u"github.off"_s }, { u"tok-a"_s, u"tok-b"_s }, u"tok-a"_s,
            { u"-tok-b"_s, u"-github.off"_s, u"tok-a"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh draft, because setGitHubToken rewrites it in place.
        ProfileDraft draft = githubDraft(c.own, c.parent, c.grandparent);
        EXPECT_TRUE(ProfileGitHub::setGitHubToken(draft, c.pick, githubTestCredentials()));
        EXPECT_EQ(draft.document.credentials(), c.written);
        const GitHubChoice read = ProfileGitHub::githubChoice(draft, githubTestCredentials());
        EXPECT_EQ(read.shown, c.pick);
        // Writing the same choice again changes nothing.
        const PlatformDocument once = draft.document;
        // The result is true here too: it tells that the pick was accepted, not that the document
        // changed.
        EXPECT_TRUE(ProfileGitHub::setGitHubToken(draft, c.pick, githubTestCredentials()));
        EXPECT_EQ(draft.document, once);
    }
}

TEST(ProfileGitHubTest, WritingKeepsTheRestOfTheDocumentAndDropsAnEmptyList)
{
    // With no parents, dropping tok-a needs no removal entry and empties the list. The
    // "credentials" key must then vanish, while "access" stays because it still holds "network".
    ProfileDraft draft(test::platformDocument(
        R"({"id":"child","name":"Child","access":{"credentials":["tok-a"],"network":"open"},"model":{"id":"m"}})"));
    EXPECT_TRUE(ProfileGitHub::setGitHubToken(draft, std::nullopt, githubTestCredentials()));
    EXPECT_EQ(draft.document.jsonValue().toJSON(),
        test::canonicalJSON(R"({"id":"child","name":"Child","access":{"network":"open"},"model":{"id":"m"}})"));
}

TEST(ProfileGitHubTest, APickThatIsNoGitHubChoiceChangesNothing)
{
    const QList<std::optional<QString>> picks {
        u"openai-key"_s, // another credential: the picker never offers it
        u"gh-api"_s, // a GitHub API key is no token
        u"tok-gone"_s, // a token deleted since the picker was drawn
        u"github.connection"_s,
        u"-tok-a"_s,
        QString(),
    };
    for (const std::optional<QString> &pick : picks) {
        // Each row holds a value, so reading through pick is valid. An absent pick does not belong
        // in this table: it means the connected account and is accepted.
        SCOPED_TRACE(pick->toStdString());
        // The own tok-b makes a wrongly accepted pick visible, since writing one would drop that
        // entry.
        ProfileDraft draft = githubDraft({ u"x"_s, u"tok-b"_s }, { u"tok-a"_s });
        const PlatformDocument before = draft.document;
        EXPECT_FALSE(ProfileGitHub::setGitHubToken(draft, pick, githubTestCredentials()));
        EXPECT_EQ(draft.document, before);
    }
}

} // namespace
} // namespace quenby
