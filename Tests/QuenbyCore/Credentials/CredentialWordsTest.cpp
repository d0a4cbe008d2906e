/*
 * Checks the short texts of the credentials page: kinds, providers, user lists, ages, the empty
 * page and the card line. The functions take plain values and keep no state, so each test compares
 * literals. One link matters between them: the dash that names() gives for an empty list is what
 * cardUse() recognises as no users.
 */
#include "Credentials/CredentialWords.h"

#include "Platform/PlatformCredentialKind.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(CredentialWordsTest, KindWords)
{
    const struct
    {
        // Three kinds share the word "Sign-in". A kind that is not known is shown by its raw text
        // instead of being hidden.
        PlatformCredentialKind kind;
        QString words;
    } cases[] = {
        { PlatformCredentialKind::apiKey, u"API key"_s },
        { PlatformCredentialKind::subscriptionToken, u"Sign-in"_s },
        { PlatformCredentialKind::loginFile, u"Sign-in"_s },
        { PlatformCredentialKind::oauth, u"Sign-in"_s },
        { PlatformCredentialKind::token, u"Token"_s },
        { PlatformCredentialKind::fromRaw(u"ssh-key"_s), u"ssh-key"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        EXPECT_EQ(CredentialWords::kind(c.kind), c.words);
    }
}

TEST(CredentialWordsTest, ProviderWords)
{
    const struct
    {
        // An empty provider and "other", in either spelling, give no words. Known names match in
        // any case. For the rest only the first character is raised and the remainder kept, so
        // mCP-hub becomes MCP-hub. The last row starts with a character that takes two UTF-16
        // units, so raising just the first QChar would leave it unchanged.
        QString provider;
        std::optional<QString> words;
    } cases[] = {
        { QString(), std::nullopt },
        { u"other"_s, std::nullopt },
        { u"Other"_s, std::nullopt },
        { u"anthropic"_s, u"Anthropic"_s },
        { u"OPENAI"_s, u"OpenAI"_s },
        { u"github"_s, u"GitHub"_s },
        { u"mistral"_s, u"Mistral"_s },
        { u"mCP-hub"_s, u"MCP-hub"_s },
        { u"\u00e9lan"_s, u"\u00c9lan"_s },
        { u"\U00010428x"_s, u"\U00010400x"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.provider.toStdString());
        EXPECT_EQ(CredentialWords::provider(c.provider), c.words);
    }
}

TEST(CredentialWordsTest, NamesFoldIntoACountFromThree)
{
    // Up to two names are written out; from three on the count replaces them, with an "s" added to
    // the noun passed in.
    EXPECT_EQ(CredentialWords::names({}, u"agent"_s), u"\u2014"_s);
    EXPECT_EQ(CredentialWords::names({ u"a"_s }, u"agent"_s), u"a"_s);
    EXPECT_EQ(CredentialWords::names({ u"a"_s, u"b"_s }, u"agent"_s), u"a, b"_s);
    EXPECT_EQ(CredentialWords::names({ u"a"_s, u"b"_s, u"c"_s }, u"agent"_s), u"3 agents"_s);
    EXPECT_EQ(CredentialWords::names({ u"a"_s, u"b"_s, u"c"_s, u"d"_s }, u"profile"_s), u"4 profiles"_s);
}

TEST(CredentialWordsTest, AgoInWholeUnits)
{
    // A fixed UTC moment keeps the results independent of the clock and time zone of the machine.
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());
    const struct
    {
        // Negative means the time lies in the future, which reads "just now". Units are cut, not
        // rounded: 3599 s is 59 whole minutes, 86399 s is 23 whole hours, and 90000 s is one day.
        qint64 secondsBefore;
        QString words;
    } cases[] = {
        { -3600, u"just now"_s },
        { 0, u"just now"_s },
        { 59, u"just now"_s },
        { 61, u"1 min ago"_s },
        { 3599, u"59 min ago"_s },
        { 7200, u"2 h ago"_s },
        { 86399, u"23 h ago"_s },
        { 90000, u"1 d ago"_s },
        { 30 * 86400, u"30 d ago"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.secondsBefore);
        EXPECT_EQ(CredentialWords::ago(now.addSecs(-c.secondsBefore), now), c.words);
    }
}

TEST(CredentialWordsTest, EmptyPageWords)
{
    EXPECT_EQ(CredentialWords::emptyTitle(), u"No credentials yet"_s);
    EXPECT_EQ(CredentialWords::emptyText(),
        u"Add your Claude or ChatGPT sign-in, or an API key, then choose it in a profile. Its value goes to "
        u"Larkwell\u2019s vault, or only to this computer\u2019s keyring."_s);
}

// A line with no one to name reads "Nothing" in the table and "Nothing uses it" on its card,
// whichever section lists it; named users are shown as named.
TEST(CredentialWordsTest, ALineWithNoUsersSaysNothingUsesIt)
{
    EXPECT_EQ(CredentialWords::nobody(), u"Nothing"_s);
    const struct
    {
        // Holds text as names() returns it. The dash must be caught, or the card would read "Used
        // by" followed by a dash.
        QString usedBy;
        QString card;
    } cases[] = {
        { u"\u2014"_s, u"Nothing uses it"_s },
        { u"Reviewer"_s, u"Used by Reviewer"_s },
        { u"Reviewer, Planner"_s, u"Used by Reviewer, Planner"_s },
        { u"3 agents"_s, u"Used by 3 agents"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.usedBy.toStdString());
        EXPECT_EQ(CredentialWords::cardUse(c.usedBy), c.card);
    }
}

} // namespace
