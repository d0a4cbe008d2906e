/*
 * Feeds small JSON texts to the readers of four GitHub records and compares the results with
 * records built by hand. Answers from the platform are read leniently: a bad optional field is
 * dropped or given a default, while a missing key field refuses the record. The saved form of a
 * workspace repository is read strictly, so one field of the wrong kind refuses it all. An
 * operation has no refusal, and what isn't recognised becomes the running state. The tests share
 * the parsing helper but no state, so they can run in any order.
 */
#include "Files/PlatformGitHubOperation.h"
#include "Files/PlatformGitHubRepo.h"
#include "Files/PlatformGitHubStatus.h"
#include "Files/PlatformWorkspaceRepository.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QUrl>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Expects an object at the top level of the text, because value() has nothing to hand back
// otherwise. A new table row must keep to that form.
JSONValue::Object gitHubRecordObject(const QByteArray &text)
{
    return JSONValue::fromJSON(text).object().value();
}

// Whether there is a connection must come as a real boolean, since the record means nothing
// without it. Login and link are extras and drop out one by one.
TEST(PlatformGitHubStatusTest, ReadsTheConnectionLeniently)
{
    struct Case
    {
        const char *name;
        QByteArray json;
        // Empty means the reader refuses the object, which is a different answer from a status
        // that says not connected.
        std::optional<PlatformGitHubStatus> status;
    };
    const QUrl manage(u"https://github.com/settings/installations/1?tab=repos"_s);
    // With connected false, even a login and link that would pass by themselves are discarded. The
    // host in the last row merely begins with github.com, so the comparison has to cover the whole
    // host and not a prefix.
    const Case cases[] = {
        { "connected as a string", R"({"connected":"true","login":"ann"})", std::nullopt },
        { "no connected", R"({"login":"ann"})", std::nullopt },
        { "not connected drops login and link",
            R"({"connected":false,"login":"ann","manage":"https://github.com/settings"})",
            PlatformGitHubStatus(false, std::nullopt, std::nullopt) },
        { "connected with everything",
            R"({"connected":true,"login":"ann","manage":"https://github.com/settings/installations/1?tab=repos"})",
            PlatformGitHubStatus(true, u"ann"_s, manage) },
        { "login of another kind", R"({"connected":true,"login":7,"manage":3})",
            PlatformGitHubStatus(true, std::nullopt, std::nullopt) },
        { "link on another host", R"({"connected":true,"login":"ann","manage":"https://github.com.evil.example/x"})",
            PlatformGitHubStatus(true, u"ann"_s, std::nullopt) },
    };
    for (const Case &c : cases) {
        // The rows share one expectation line, so the trace is what tells which row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlatformGitHubStatus::fromJSON(gitHubRecordObject(c.json)), c.status);
    }
}

// A link is kept when its scheme is https and its host is exactly github.com, with no port and no
// user part; path and query are free.
TEST(PlatformGitHubStatusTest, KeepsOnlyPlainHttpsLinksOnGitHub)
{
    // Port 443 is refused although it is the default for https, and a bare @ is refused although
    // the user name before it is empty: writing the part at all is enough. Capital HTTPS passes
    // because schemes ignore case.
    const std::pair<QString, bool> links[] = {
        { u"https://github.com/settings/installations"_s, true },
        { u"https://github.com"_s, true },
        { u"http://github.com/settings"_s, false },
        { u"https://github.com:8443/settings"_s, false },
        { u"https://github.com:443/settings"_s, false },
        { u"https://ann@github.com/settings"_s, false },
        { u"https://ann:pw@github.com/settings"_s, false },
        { u"https://@github.com/settings"_s, false },
        { u"https://api.github.com/settings"_s, false },
        { u"https://evil.example/github.com"_s, false },
        { u"HTTPS://github.com/x"_s, true },
        { u"javascript:alert(1)"_s, false },
        { u"github.com/settings"_s, false },
        { QString(), false },
    };
    for (const auto &[text, kept] : links) {
        SCOPED_TRACE(text.toStdString());
        const std::optional<QUrl> link = PlatformGitHubStatus::page(text);
        EXPECT_EQ(link.has_value(), kept);
        // Guards the dereference: a link wrongly refused is already reported above, and reading an
        // empty optional would be undefined.
        if (link) {
            EXPECT_EQ(link->host(), u"github.com"_s);
        }
    }
    EXPECT_EQ(PlatformGitHubStatus::page(std::nullopt), std::nullopt);
}

// Just the full name is required. The other fields fall back separately: private to false, the
// default branch to absent and the size to 0.
TEST(PlatformGitHubRepoTest, ReadsEachRepositoryLeniently)
{
    struct Case
    {
        const char *name;
        QByteArray json;
        std::optional<PlatformGitHubRepo> repo;
    };
    // 1e30 is far above this limit of about 9.2e18, and converting such a double straight to
    // qint64 is undefined in C++, so the reader has to clamp first.
    const qint64 top = std::numeric_limits<qint64>::max();
    // Cutting toward zero differs from rounding down for negative sizes: -3.7 gives -3, not -4. A
    // negative size is kept as it is.
    const Case cases[] = {
        { "everything", R"({"fullName":"acme/tools","private":true,"defaultBranch":"main","sizeKB":2048})",
            PlatformGitHubRepo(u"acme/tools"_s, true, u"main"_s, 2048) },
        { "private as a string is public", R"({"fullName":"acme/a","private":"true"})",
            PlatformGitHubRepo(u"acme/a"_s, false, std::nullopt, 0) },
        { "fractional size is cut toward zero", R"({"fullName":"acme/a","sizeKB":12.9})",
            PlatformGitHubRepo(u"acme/a"_s, false, std::nullopt, 12) },
        { "negative fraction toward zero", R"({"fullName":"acme/a","sizeKB":-3.7})",
            PlatformGitHubRepo(u"acme/a"_s, false, std::nullopt, -3) },
        { "size as text", R"({"fullName":"acme/a","sizeKB":"12","defaultBranch":5})",
            PlatformGitHubRepo(u"acme/a"_s, false, std::nullopt, 0) },
        { "size beyond 64 bits is held at the top", R"({"fullName":"acme/a","sizeKB":1e30})",
            PlatformGitHubRepo(u"acme/a"_s, false, std::nullopt, top) },
        { "no full name", R"({"private":true,"sizeKB":1})", std::nullopt },
        { "full name of another kind", R"({"fullName":1})", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlatformGitHubRepo::fromJSON(gitHubRecordObject(c.json)), c.repo);
    }
}

// Counts are taken when they are whole numbers from 0 to 1,000,000. Outside that they become
// absent instead of being clamped, so a wrong count isn't shown as a real one.
TEST(PlatformWorkspaceRepositoryTest, ReadsThePlatformAnswerLeniently)
{
    struct Case
    {
        const char *name;
        QByteArray json;
        std::optional<PlatformWorkspaceRepository> repository;
    };
    // 3.0 counts as whole and reads as 3, while 2.5 is dropped, not cut to 2. A dirty of 1 is not
    // a boolean and reads as false.
    const Case cases[] = {
        { "everything",
            R"({"path":".","branch":"main","dirty":true,"origin":"https://github.com/acme/a.git","github":"acme/a","ahead":2,"behind":0})",
            PlatformWorkspaceRepository(u"."_s, u"main"_s, true, u"https://github.com/acme/a.git"_s, u"acme/a"_s, 2, 0) },
        { "largest count kept", R"({"path":"a","ahead":1000000,"behind":3.0})",
            PlatformWorkspaceRepository(u"a"_s, std::nullopt, false, std::nullopt, std::nullopt, 1'000'000, 3) },
        { "counts out of range or fractional", R"({"path":"a","ahead":1000001,"behind":-1})",
            PlatformWorkspaceRepository(u"a"_s, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt) },
        { "fraction and text counts", R"({"path":"a","ahead":2.5,"behind":"4","dirty":1,"branch":null})",
            PlatformWorkspaceRepository(u"a"_s, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt) },
        { "no path", R"({"branch":"main","dirty":true})", std::nullopt },
        { "path of another kind", R"({"path":["a"]})", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlatformWorkspaceRepository::fromJSON(gitHubRecordObject(c.json)), c.repository);
    }
}

TEST(PlatformWorkspaceRepositoryTest, SavedFormRoundTripsAndWritesOnlyWhatIsPresent)
{
    // Fills in every field, with unequal counts so that swapping ahead and behind would show;
    // behind sits on the upper limit to prove that it survives saving.
    const PlatformWorkspaceRepository full(u"web"_s, u"dev"_s, true, u"git@github.com:acme/web.git"_s,
        u"acme/web"_s, 4, 1'000'000);
    EXPECT_EQ(PlatformWorkspaceRepository::fromSaved(full.savedJSON()), full);

    const PlatformWorkspaceRepository bare(u"."_s, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt);
    // Comparing the text proves that absent fields leave no key, not even a null. dirty is written
    // although false, because the strict reader refuses a record without it.
    EXPECT_EQ(JSONValue(bare.savedJSON()).toJSON(), QByteArray(R"({"dirty":false,"path":"."})"));
    EXPECT_EQ(PlatformWorkspaceRepository::fromSaved(bare.savedJSON()), bare);
}

// Here a wrong kind refuses the record instead of costing one field: a dirty of 1 reads as false
// in a platform answer but gives no record at all here.
TEST(PlatformWorkspaceRepositoryTest, SavedFormIsReadStrictly)
{
    struct Case
    {
        const char *name;
        QByteArray json;
        std::optional<PlatformWorkspaceRepository> repository;
    };
    // Null equals absent for the optional fields alone; path may not be null.
    const Case cases[] = {
        { "nulls read as absent", R"({"path":"a","dirty":false,"branch":null,"ahead":null})",
            PlatformWorkspaceRepository(u"a"_s, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt) },
        { "no dirty", R"({"path":"a"})", std::nullopt },
        { "no path", R"({"dirty":true})", std::nullopt },
        { "null path", R"({"path":null,"dirty":true})", std::nullopt },
        { "dirty as a number", R"({"path":"a","dirty":1})", std::nullopt },
        { "branch of another kind", R"({"path":"a","dirty":true,"branch":3})", std::nullopt },
        { "origin of another kind", R"({"path":"a","dirty":true,"origin":false})", std::nullopt },
        { "github of another kind", R"({"path":"a","dirty":true,"github":{}})", std::nullopt },
        { "ahead as text", R"({"path":"a","dirty":true,"ahead":"2"})", std::nullopt },
        { "behind with a fraction", R"({"path":"a","dirty":true,"behind":1.5})", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlatformWorkspaceRepository::fromSaved(gitHubRecordObject(c.json)), c.repository);
    }
}

TEST(PlatformGitHubOperationTest, ReadsEveryStateExactly)
{
    struct Case
    {
        const char *name;
        QByteArray json;
        PlatformGitHubOperation operation;
    };
    // State words match exactly, so "Done" reads as running and its result is ignored. A failure
    // whose error is missing or isn't text gets the general code github_transfer_failed, so there
    // is still a code to report.
    const Case cases[] = {
        { "done with a result", R"({"state":"done","result":"pushed"})",
            PlatformGitHubOperation::done(JSONValue(u"pushed"_s)) },
        { "done with an object", R"({"state":"done","result":{"path":"a"}})",
            PlatformGitHubOperation::done(JSONValue::fromJSON(R"({"path":"a"})")) },
        { "done without result", R"({"state":"done"})", PlatformGitHubOperation::done(JSONValue()) },
        { "failed with a code", R"({"state":"failed","error":"push_rejected"})",
            PlatformGitHubOperation::failed(u"push_rejected"_s) },
        { "failed with a number", R"({"state":"failed","error":3})",
            PlatformGitHubOperation::failed(u"github_transfer_failed"_s) },
        { "failed without error", R"({"state":"failed"})",
            PlatformGitHubOperation::failed(u"github_transfer_failed"_s) },
        { "word in another case", R"({"state":"Done","result":"pushed"})", PlatformGitHubOperation::running() },
        { "state of another kind", R"({"state":true})", PlatformGitHubOperation::running() },
        { "running", R"({"state":"running"})", PlatformGitHubOperation::running() },
        { "empty", R"({})", PlatformGitHubOperation::running() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlatformGitHubOperation::fromJSON(gitHubRecordObject(c.json)), c.operation);
    }
    // The table proves equality only, and a comparison that called everything equal would pass it.
    // These two lines show that both the state and the result take part.
    EXPECT_NE(PlatformGitHubOperation::done(JSONValue()), PlatformGitHubOperation::running());
    EXPECT_NE(PlatformGitHubOperation::done(JSONValue(u"pushed"_s)), PlatformGitHubOperation::done(JSONValue()));
}

} // namespace
