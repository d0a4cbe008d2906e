#include "Library/LibraryWords.h"

#include "Cloud/CloudWords.h"
#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(LibraryWordsTest, WarningsFollowWhereTheCodeRuns)
{
    const auto server = [](PlatformMcp::Run run) {
        return PlatformMcp(u"s"_s, u"S"_s, std::move(run), {}, {}, {}, std::nullopt, std::nullopt);
    };
    EXPECT_EQ(LibraryWords::warning(server(PlatformMcp::Run::npm(u"p"_s, u"1"_s, u"b"_s))), LibraryWords::codeWarning());
    EXPECT_EQ(LibraryWords::warning(server(PlatformMcp::Run::pypi(u"p"_s, u"1"_s, u"b"_s))), LibraryWords::codeWarning());
    EXPECT_EQ(LibraryWords::warning(server(PlatformMcp::Run::remote(u"https://a.dev"_s, u"http"_s))),
        LibraryWords::serviceWarning());

    const PlatformSkill skill(u"a"_s, u"A"_s, u"d"_s, std::nullopt, false, {});
    EXPECT_EQ(LibraryWords::warning(skill, true), std::nullopt);
    EXPECT_EQ(LibraryWords::warning(skill, false), LibraryWords::codeWarning());

    EXPECT_EQ(LibraryWords::codeWarning(),
        u"Larkwell doesn\u2019t review this code. It runs on the agent\u2019s machine with the agent\u2019s access."_s);
    EXPECT_EQ(LibraryWords::serviceWarning(),
        u"Larkwell doesn\u2019t review this service. The agent sends it what its tools ask for, with the access you give it."_s);
    EXPECT_EQ(LibraryWords::hostsHint(),
        u"Agents reach the internet by default. These hosts are let through when a profile limits its network."_s);
}

TEST(LibraryWordsTest, ReachesNamesTheHosts)
{
    EXPECT_EQ(LibraryWords::reaches({}), u"The internet, like the agent"_s);
    EXPECT_EQ(LibraryWords::reaches({ u"api.linear.app"_s }), u"The internet, like the agent \u00B7 api.linear.app"_s);
    EXPECT_EQ(LibraryWords::reaches({ u"a.dev"_s, u"b.dev"_s }), u"The internet, like the agent \u00B7 a.dev, b.dev"_s);
}

TEST(LibraryWordsTest, LooksLikeSecret)
{
    const QString sixteen = u"abcdefghijklmnop"_s;
    struct SecretCase
    {
        QString text;
        bool secret;
    };
    const QList<SecretCase> cases {
        { u"Bearer "_s + sixteen, true },
        { u"Bearer "_s + sixteen.left(15), false },
        { u"  \n Bearer "_s + sixteen + u"\n\t "_s, true },
        { u"Bearer "_s + sixteen + u" more"_s, false },
        { u"bearer "_s + sixteen, false },
        { u"Basic QWxhZGRpbjpvcGVuc2VzYW1l"_s, true },
        { u"Basic QWxhZGRpbjpvcGVuc2VzYW1l=="_s, true },
        { u"Basic QWxhZGRpbjpvcGVuc2VzYW1l==="_s, false },
        { u"Basic QWxhZGRpbjpv"_s, false },
        { u"sk-"_s + sixteen, true },
        { u"sk_live_"_s + sixteen, true },
        { u"pk_test_"_s + sixteen, true },
        { u"rk_live_"_s + sixteen, true },
        { u"ghp_"_s + sixteen + u"ABCDEF1234"_s, true },
        { u"gho_"_s + sixteen, true },
        { u"ghu_"_s + sixteen, true },
        { u"ghs_"_s + sixteen, true },
        { u"github_pat_"_s + sixteen, true },
        { u"xoxb-1234-5678-"_s + sixteen, true },
        { u"xoxp-"_s + sixteen, true },
        { u"xoxz-"_s + sixteen, false },
        { u"lin_api_"_s + sixteen, true },
        { u"glpat-"_s + sixteen, true },
        { u"ghp_short"_s, false },
        { u"sk-ant-api03-xy"_s, true },
        { u"sk-ant-api03-x"_s, false },
        { u"sk-ant-1234567"_s, false },
        { u"AKIAIOSFODNN7EXAMPLE"_s, true },
        { u"AKIAIOSFODNN7EXAMPL"_s, false },
        { u"AKIAiosfodnn7example"_s, false },
        { u"AIza"_s + QString(35, u'x'), true },
        { u"AIza"_s + QString(34, u'x'), false },
        { u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c"_s, true },
        { u"eyJhbGci.eyJzdWIi.short"_s, false },
        { u"abcdefghij.klmnopqrst.uvwxyzabcd"_s, false },
        { u"postgres://admin:hunter2@db.internal:5432/app"_s, true },
        { u"https://user:pass@example.com then anything"_s, true },
        { u"https://user@example.com"_s, false },
        { u"https://example.com/a:b@c"_s, false },
        { u"https://api.linear.app/mcp"_s, false },
        { u"my-team"_s, false },
        { QString(), false },
    };
    for (const SecretCase &row : cases)
        EXPECT_EQ(LibraryWords::looksLikeSecret(row.text), row.secret) << row.text.toStdString();
}

namespace {

// The platform's refusals of library and catalog calls name what to do next in the library's
// own words (its tabs, the part after @ of a GitHub address).
TEST(LibraryWordsTest, LibraryAndCatalogRefusalsSayWhatToDoNext)
{
    const std::pair<QString, QString> sentences[] = {
        { u"skill_not_found"_s, u"That skill isn't in your library any more. Reload Skills."_s },
        { u"skill_in_use"_s, u"Profiles or agents use this skill. Remove it from them first."_s },
        { u"mcp_not_found"_s, u"That connection isn't in your library any more. Reload Connections."_s },
        { u"mcp_invalid"_s,
            u"That connection's settings aren't valid. Check its address or package, its version and its inputs."_s },
        { u"mcp_in_use"_s, u"Profiles or agents use this connection. Remove it from them first."_s },
        { u"catalog_skill_ref_not_found"_s,
            u"That repository has no branch or tag by that name. Check the part after @."_s },
        { u"catalog_skills_unavailable"_s, u"GitHub didn\u2019t answer. Try again in a moment."_s },
        { u"catalog_skill_not_found"_s,
            u"That skill isn\u2019t in the repository at that commit any more. Look it up again."_s },
    };
    for (const auto &[code, sentence] : sentences) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(CloudWords::sentence(code), sentence);
    }
}

} // namespace

TEST(LibraryWordsTest, UploadFootCountsSkills)
{
    EXPECT_EQ(LibraryWords::uploadFoot(1), u"Adds 1 skill to your library, as your own."_s);
    EXPECT_EQ(LibraryWords::uploadFoot(4), u"Adds 4 skills to your library, as your own."_s);
    EXPECT_EQ(LibraryWords::uploadFoot(0), u"Adds 0 skills to your library, as your own."_s);
}
